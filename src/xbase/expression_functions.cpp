// The functions an expression may call. Names are matched without regard to
// case and, as in xBase, may be shortened to their first four letters or more
// when that leaves no doubt.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "code_pages.h"
#include "error.h"
#include "expression_nodes.h"
#include "field_codec.h"
#include "string_ops.h"
#include "table.h"

namespace xbase::expr {

namespace {

// The functions as the evaluator's switches see them; several table spellings may share one value,
// as TRIM and RTRIM both map to Trim.
enum class Fn {
  Upper, Lower, Trim, Ltrim, Alltrim, Substr, Left, Right, Len, Empty, Deleted, Recno, Str, Val, Dtos,
  Dtoc, Ctod, Date, Iif, Space, At, Abs, Int, Round, Max, Min, Chr, Asc, Replicate, Padl, Padr, Padc,
  Year, Month, Day, Between, Inlist, Isblank
};

// One spelling of a function with the argument counts makeFunction accepts for it, both bounds
// inclusive.
struct FnInfo {
  const char* name;
  Fn fn;
  int minArgs, maxArgs;
};

// Searched in order by lookup, first for an exact name and then for a unique prefix; INLIST's 64
// counts the searched value among its arguments.
constexpr FnInfo kFunctions[] = {
    {"UPPER", Fn::Upper, 1, 1},     {"LOWER", Fn::Lower, 1, 1},       {"TRIM", Fn::Trim, 1, 1},
    {"RTRIM", Fn::Trim, 1, 1},      {"LTRIM", Fn::Ltrim, 1, 1},       {"ALLTRIM", Fn::Alltrim, 1, 1},
    {"SUBSTR", Fn::Substr, 2, 3},   {"LEFT", Fn::Left, 2, 2},         {"RIGHT", Fn::Right, 2, 2},
    {"LEN", Fn::Len, 1, 1},         {"EMPTY", Fn::Empty, 1, 1},       {"DELETED", Fn::Deleted, 0, 0},
    {"RECNO", Fn::Recno, 0, 0},     {"STR", Fn::Str, 1, 3},           {"VAL", Fn::Val, 1, 1},
    {"DTOS", Fn::Dtos, 1, 1},       {"DTOC", Fn::Dtoc, 1, 1},         {"CTOD", Fn::Ctod, 1, 1},
    {"DATE", Fn::Date, 0, 0},       {"IIF", Fn::Iif, 3, 3},           {"SPACE", Fn::Space, 1, 1},
    {"AT", Fn::At, 2, 2},           {"ABS", Fn::Abs, 1, 1},           {"INT", Fn::Int, 1, 1},
    {"ROUND", Fn::Round, 2, 2},     {"MAX", Fn::Max, 2, 2},           {"MIN", Fn::Min, 2, 2},
    {"CHR", Fn::Chr, 1, 1},         {"ASC", Fn::Asc, 1, 1},           {"REPLICATE", Fn::Replicate, 2, 2},
    {"PADL", Fn::Padl, 2, 3},       {"PADR", Fn::Padr, 2, 3},         {"PADC", Fn::Padc, 2, 3},
    {"YEAR", Fn::Year, 1, 1},       {"MONTH", Fn::Month, 1, 1},       {"DAY", Fn::Day, 1, 1},
    {"BETWEEN", Fn::Between, 3, 3}, {"INLIST", Fn::Inlist, 2, 64},    {"ISBLANK", Fn::Isblank, 1, 1},
};


// Counts as huge any length an argument might ask for; results are capped so
// that a stray SPACE(1e9) cannot exhaust memory.
constexpr double kMaxResult = 65535;

std::size_t clampLength(double n) {
  if (!(n > 0)) return 0;
  return std::size_t(std::min(std::trunc(n), kMaxResult));
}

// A number where the padding functions want text, as FoxPro pads one
// (PADL(COUNT, 8) in index keys): its digits without leading blanks, and its
// decimals only when it has some.
struct NumberAsText : Node {
  explicit NumberAsText(NodePtr n) : Node(ValueType::Character), arg(std::move(n)) {}
  // Formats with ten decimals, then strips trailing zeros and a bare point: 12.5 gives
  // "12.5000000000" and then "12.5", 42 gives "42", and a negative zero's "-0" becomes "0".
  std::string_view chars(const EvalContext& c) override {
    const double v = arg->number(c);
    char text[64];
    // Non-finite values and magnitudes of 1e18 or more are not formatted and yield a single "*".
    int n = std::isfinite(v) && std::fabs(v) < 1e18 ? std::snprintf(text, sizeof text, "%.10f", v) : -1;
    if (n <= 0 || n >= int(sizeof text)) {
      buffer.assign("*");
      return buffer;
    }
    buffer.assign(text, std::size_t(n));
    while (buffer.back() == '0') buffer.pop_back();
    if (buffer.back() == '.') buffer.pop_back();
    if (buffer == "-0") buffer = "0";
    return buffer;
  }
  // A fixed bound for key lengths, since the number's digits are known only at evaluation.
  std::size_t width() const override { return 20; }
  NodePtr arg;
  std::string buffer;
};

// One node per call; the evaluator methods switch on fn, only the one matching the type
// makeFunction chose gives a meaningful value, and the others fall to their defaults.
struct FunctionNode : Node {
  FunctionNode(Fn f, ValueType t, std::vector<NodePtr> a) : Node(t), fn(f), args(std::move(a)) {}

  // Only the functions of the record alone have a form: DATE() does not.
  std::string form() const override {
    // DATE() depends on the day, not the record, so it has no form; a call taking it as an
    // argument has none either, since it is neither a form nor a constant.
    if (fn == Fn::Date) return {};
    std::string out;
    // Takes the first table spelling for fn, so TRIM and RTRIM calls share the spelling "TRIM" and
    // their forms compare equal.
    for (const FnInfo& f : kFunctions)
      if (f.fn == fn) {
        out = f.name;
        break;
      }
    out += "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
      std::string a = args[i]->form();
      // Constants have no form of their own, so text is written as a quoted literal and numbers
      // with 17 significant digits, enough to tell any two doubles apart; any other argument
      // without a form leaves the whole call without one.
      if (a.empty()) {
        std::string text;
        double n = 0;
        if (args[i]->constantText(text)) {
          a = "\"";  // quoted, quotes doubled, to tell it from a name
          for (char ch : text) a += ch == '"' ? std::string("\"\"") : std::string(1, ch);
          a += "\"";
        } else if (args[i]->constantNumber(n)) {
          char digits[40];
          std::snprintf(digits, sizeof digits, "%.17g", n);
          a = digits;
        } else {
          return {};
        }
      }
      out += (i ? "," : "") + a;
    }
    return out + ")";
  }
  // Case changes keep the length, so only UPPER and LOWER of a fixed-width argument count as fixed
  // width.
  bool fixedWidth() const override {
    return (fn == Fn::Upper || fn == Fn::Lower) && args[0]->fixedWidth();
  }

  // Copies argument i into keep, so the returned view lives in this node's own storage rather than
  // in a child's buffer or the record, and stays put while the other arguments are evaluated.
  std::string_view str(std::size_t i, const EvalContext& c, std::string& keep) {
    std::string_view v = args[i]->chars(c);
    keep.assign(v.data(), v.size());
    return keep;
  }

  // EMPTY and ISBLANK share this test: text of only blanks, tabs, CRs and LFs (the empty string
  // included), a zero number, date 0, or false.
  bool isEmpty(const EvalContext& c) {
    const NodePtr& a = args[0];
    switch (a->type) {
      case ValueType::Character: {
        std::string_view v = a->chars(c);
        return std::all_of(v.begin(), v.end(), [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; });
      }
      case ValueType::Numeric: return a->number(c) == 0;
      case ValueType::Date: return a->date(c) == 0;
      case ValueType::Logical: return !a->logical(c);
    }
    return true;
  }

  // Three-way comparison of two arguments of the same type.
  int compareArgs(std::size_t i, std::size_t j, const EvalContext& c) {
    // makeFunction has given both arguments the same type, so switching on the first suffices.
    switch (args[i]->type) {
      case ValueType::Numeric: {
        double a = args[i]->number(c), b = args[j]->number(c);
        return a < b ? -1 : (a > b ? 1 : 0);
      }
      case ValueType::Date: {
        JulianDay a = args[i]->date(c), b = args[j]->date(c);
        return a < b ? -1 : (a > b ? 1 : 0);
      }
      case ValueType::Logical: return int(args[i]->logical(c)) - int(args[j]->logical(c));
      case ValueType::Character: {
        // The first argument is copied into scratch before the second is read; the Max and Min
        // character cases rely on scratch then holding the first value.
        std::string_view a = str(i, c, scratch);
        std::string_view b = args[j]->chars(c);
        // Text comparison follows the environment's exact switch; with no environment it is off.
        return compareChars(a, b, c.env && c.env->exact);
      }
    }
    return 0;
  }

  bool logical(const EvalContext& c) override {
    switch (fn) {
      case Fn::Empty: case Fn::Isblank: return isEmpty(c);
      // The deletion flag is record byte 0, '*' for a deleted record; with no record the result is
      // false.
      case Fn::Deleted: return c.record && c.record[0] == '*';
      case Fn::Iif: return args[0]->logical(c) ? args[1]->logical(c) : args[2]->logical(c);
      // Inclusive at both ends: BETWEEN(5, 1, 5) is true.
      case Fn::Between: return compareArgs(0, 1, c) >= 0 && compareArgs(0, 2, c) <= 0;
      case Fn::Inlist:
        for (std::size_t i = 1; i < args.size(); ++i)
          if (compareArgs(0, i, c) == 0) return true;
        return false;
      // With false ordered below true, the larger of two logicals is their OR and the smaller
      // their AND.
      case Fn::Max: return args[0]->logical(c) || args[1]->logical(c);
      case Fn::Min: return args[0]->logical(c) && args[1]->logical(c);
      default: return false;
    }
  }

  double number(const EvalContext& c) override {
    switch (fn) {
      case Fn::Len: return double(args[0]->chars(c).size());
      case Fn::Recno: return double(c.recno);
      case Fn::Val: return parseNumber(args[0]->chars(c));
      case Fn::At: {
        std::string_view needle = str(0, c, scratch);
        std::string_view hay = args[1]->chars(c);
        // An empty needle gives 0, not 1; a match gives a 1-based position, so AT("C", "ABC") is
        // 3.
        if (needle.empty()) return 0;
        std::size_t p = hay.find(needle);
        return p == std::string_view::npos ? 0 : double(p + 1);
      }
      case Fn::Iif: return args[0]->logical(c) ? args[1]->number(c) : args[2]->number(c);
      case Fn::Abs: return std::fabs(args[0]->number(c));
      case Fn::Int: return std::trunc(args[0]->number(c));
      case Fn::Round: {
        double v = args[0]->number(c);
        // Digits are cut to an integer within -18 to 18; negative digits round left of the point:
        // ROUND(1234, -2) scales by 0.01 to 12.34, rounds to 12 and gives 1200.
        int d = int(std::clamp(args[1]->number(c), -18.0, 18.0));
        double scale = std::pow(10.0, d);
        return std::round(v * scale) / scale;  // half away from zero, as xBase ROUND()
      }
      case Fn::Max: {
        double a = args[0]->number(c), b = args[1]->number(c);
        return a > b ? a : b;
      }
      case Fn::Min: {
        double a = args[0]->number(c), b = args[1]->number(c);
        return a < b ? a : b;
      }
      case Fn::Asc: {
        std::string_view s = args[0]->chars(c);
        return s.empty() ? 0 : double(static_cast<unsigned char>(s[0]));
      }
      case Fn::Year: case Fn::Month: case Fn::Day: {
        CalendarDate cd = fromJulian(args[0]->date(c));
        // A calendar year of 0 gives 0 for all three parts.
        if (cd.year == 0) return 0;
        return fn == Fn::Year ? cd.year : fn == Fn::Month ? cd.month : cd.day;
      }
      default: return 0;
    }
  }

  JulianDay date(const EvalContext& c) override {
    switch (fn) {
      case Fn::Ctod: {
        // Without an environment in the context, a default-constructed one supplies the date
        // settings.
        Environment fallback;
        return parseDate(std::string(args[0]->chars(c)), c.env ? *c.env : fallback);
      }
      case Fn::Date: {
        CalendarDate d = today();
        return toJulian(d.year, d.month, d.day);
      }
      case Fn::Iif: return args[0]->logical(c) ? args[1]->date(c) : args[2]->date(c);
      case Fn::Max: return std::max(args[0]->date(c), args[1]->date(c));
      case Fn::Min: {
        JulianDay a = args[0]->date(c), b = args[1]->date(c);
        return std::min(a, b);
      }
      default: return 0;
    }
  }

  std::string_view chars(const EvalContext& c) override {
    switch (fn) {
      case Fn::Upper: case Fn::Lower: {
        std::string_view v = args[0]->chars(c);
        buffer.assign(v.data(), v.size());
        // The code page is consulted only when a table is given; without one the whole buffer
        // changes case.
        if (c.table && doubleByteCodePage(c.table->header().codePage)) {
          // Bytes above 127 are halves of characters there: only a to z change case.
          for (char& ch : buffer)
            if (static_cast<unsigned char>(ch) < 128) ch = fn == Fn::Upper ? upperChar(ch) : lowerChar(ch);
        } else if (fn == Fn::Upper) {
          upperInPlace(buffer.data(), buffer.size());
        } else {
          lowerInPlace(buffer.data(), buffer.size());
        }
        return buffer;
      }
      case Fn::Trim: return trimRight(args[0]->chars(c));
      case Fn::Ltrim: {
        std::string_view v = args[0]->chars(c);
        std::size_t i = 0;
        while (i < v.size() && v[i] == ' ') ++i;
        return v.substr(i);
      }
      case Fn::Alltrim: return trimBlanks(args[0]->chars(c));
      case Fn::Substr: {
        std::string_view v = str(0, c, buffer);
        double start = std::trunc(args[1]->number(c));
        // The start is cut to an integer and must fall within the text, else the result is empty.
        // SUBSTR("ABCDE", 2, 3): from is 1, n is min(4, 3), giving "BCD"; a length asking for more
        // than is left gives the rest.
        if (start < 1 || start > double(v.size())) return {};
        std::size_t from = std::size_t(start) - 1;
        std::size_t n = v.size() - from;
        if (args.size() > 2) n = std::min(n, clampLength(args[2]->number(c)));
        return v.substr(from, n);
      }
      case Fn::Left: {
        std::string_view v = str(0, c, buffer);
        return v.substr(0, std::min(v.size(), clampLength(args[1]->number(c))));
      }
      case Fn::Right: {
        std::string_view v = str(0, c, buffer);
        std::size_t n = std::min(v.size(), clampLength(args[1]->number(c)));
        // RIGHT("ABC", 5) keeps all three characters, since n is capped at the text's length.
        return v.substr(v.size() - n);
      }
      case Fn::Str: {
        double v = args[0]->number(c);
        // Width defaults to 10 and decimals to 0; decimals are capped at 18.
        int width = args.size() > 1 ? int(clampLength(args[1]->number(c))) : 10;
        int decimals = args.size() > 2 ? int(std::min(clampLength(args[2]->number(c)), std::size_t(18))) : 0;
        if (width == 0) return {};
        // Too many decimals for the width: drop decimals before giving up.
        for (int d = decimals; d >= 0; --d) {
          // Decimals need width - 2 or more so that a digit and the point fit: STR(3.14159, 5, 4)
          // skips 4, tries 3 and yields "3.142". When no count fits, the result is width
          // asterisks: STR(123456, 3) gives "***".
          if (d > 0 && d > width - 2) continue;
          if (formatNumber(v, width, d, buffer)) return buffer;
        }
        buffer.assign(std::size_t(width), '*');
        return buffer;
      }
      case Fn::Dtos: {
        buffer = formatDtos(args[0]->date(c));
        return buffer;
      }
      case Fn::Dtoc: {
        Environment fallback;
        buffer = formatDate(args[0]->date(c), c.env ? *c.env : fallback);
        return buffer;
      }
      case Fn::Iif: return args[0]->logical(c) ? args[1]->chars(c) : args[2]->chars(c);
      case Fn::Space: {
        buffer.assign(clampLength(args[0]->number(c)), ' ');
        return buffer;
      }
      case Fn::Chr: {
        double n = args[0]->number(c);
        // Codes outside 0 to 255 give a NUL byte; fractions are cut, so CHR(65.7) is "A".
        buffer.assign(1, char(int(n >= 0 && n < 256 ? n : 0)));
        return buffer;
      }
      case Fn::Replicate: {
        std::string_view v = str(0, c, scratch);
        std::size_t times = clampLength(args[1]->number(c));
        buffer.clear();
        // The count is capped so the result stays within kMaxResult characters: REPLICATE("AB",
        // 1e6) repeats 32767 times, 65534 characters. An empty string gives an empty result
        // whatever the count.
        if (!v.empty()) times = std::min(times, std::size_t(kMaxResult) / v.size());
        for (std::size_t i = 0; i < times; ++i) buffer.append(v);
        return buffer;
      }
      case Fn::Padl: case Fn::Padr: case Fn::Padc: {
        std::string_view v = str(0, c, scratch);
        std::size_t width = clampLength(args[1]->number(c));
        char fill = ' ';
        if (args.size() > 2) {
          std::string_view f = args[2]->chars(c);
          // Only the first character of a fill argument counts; an empty fill keeps the blank.
          if (!f.empty()) fill = f[0];
        }
        // Text at least as long as the width is cut from the right to width characters.
        if (v.size() >= width) {
          buffer.assign(v.substr(0, width));
          return buffer;
        }
        std::size_t pad = width - v.size();
        // PADC puts the smaller half before: PADC("AB", 5, "*") has pad 3, one before, giving
        // "*AB**".
        std::size_t before = fn == Fn::Padl ? pad : fn == Fn::Padr ? 0 : pad / 2;
        buffer.assign(before, fill);
        buffer.append(v);
        buffer.append(pad - before, fill);
        return buffer;
      }
      case Fn::Max: case Fn::Min: {
        int cmp = compareArgs(0, 1, c);
        bool first = fn == Fn::Max ? cmp >= 0 : cmp <= 0;
        // Ties keep the first argument; scratch already holds its copy from compareArgs.
        if (first) return scratch;
        std::string_view b = args[1]->chars(c);
        buffer.assign(b.data(), b.size());
        return buffer;
      }
      default: return {};
    }
  }

  // A numeric argument's value when it is known at compile time.
  bool constant(std::size_t i, double& out) const { return i < args.size() && args[i]->constantNumber(out); }

  // A compile-time bound on the characters returned, used as the key length; only constant numeric
  // arguments sharpen it, otherwise it falls back to the first argument's width, or to 20 for STR
  // with a computed width and 0 for SPACE with a computed count.
  std::size_t width() const override {
    double n = 0, m = 0;
    std::size_t w0 = args.empty() ? 0 : args[0]->width();
    switch (fn) {
      case Fn::Upper: case Fn::Lower: case Fn::Trim: case Fn::Ltrim: case Fn::Alltrim: return w0;
      case Fn::Substr: {
        double start = 1;
        bool knownStart = constant(1, start);
        // A constant start past 1 lowers the bound by start - 1: SUBSTR of a 10-wide field from 3
        // gives 8, and with a constant length 4 gives 4.
        std::size_t rest = knownStart && start >= 1 ? (start - 1 < double(w0) ? w0 - std::size_t(start - 1) : 0) : w0;
        if (args.size() > 2 && constant(2, n)) return std::min(rest, clampLength(n));
        return rest;
      }
      case Fn::Left: case Fn::Right: return constant(1, n) ? std::min(w0, clampLength(n)) : w0;
      case Fn::Str: return args.size() > 1 ? (constant(1, n) ? clampLength(n) : 20) : 10;
      case Fn::Dtos: return 8;
      case Fn::Dtoc: return 10;
      case Fn::Iif: return std::max(args[1]->width(), args[2]->width());
      case Fn::Space: return constant(0, n) ? clampLength(n) : 0;
      case Fn::Chr: return 1;
      case Fn::Replicate: return constant(1, n) ? std::min<std::size_t>(w0 * clampLength(n), std::size_t(kMaxResult)) : w0;
      case Fn::Padl: case Fn::Padr: case Fn::Padc: return constant(1, m) ? clampLength(m) : w0;
      case Fn::Max: case Fn::Min: return std::max(w0, args[1]->width());
      default: return 0;
    }
  }

  Fn fn;
  std::vector<NodePtr> args;
  // buffer holds the node's results; scratch holds argument copies that must not share that
  // buffer.
  std::string buffer, scratch;  // results and copies of arguments
};

[[noreturn]] void failAt(const std::string& expression, std::size_t position, const std::string& what) {
  // Positions arrive 0-based and are reported 1-based.
  throw ExpressionError(expression, position + 1, what);
}

// An exact name wins first. Otherwise a name of four or more characters matches every table name
// it begins, and all matches must be one function or the name counts as ambiguous and yields null;
// REPL finds REPLICATE, and a name longer than a table name never matches it.
const FnInfo* lookup(const std::string& name) {
  for (const FnInfo& f : kFunctions)
    if (name == f.name) return &f;
  if (name.size() < 4) return nullptr;
  const FnInfo* found = nullptr;
  for (const FnInfo& f : kFunctions) {
    if (std::strncmp(f.name, name.c_str(), name.size()) == 0) {
      if (found && found->fn != f.fn) return nullptr;  // ambiguous
      found = &f;
    }
  }
  return found;
}

}  // namespace

NodePtr makeFunction(const std::string& expression, std::size_t position, const std::string& name,
                     std::vector<NodePtr> args) {
  auto fail = [&](const std::string& what) { failAt(expression, position, what); };
  const FnInfo* info = lookup(name);
  // Unknown and ambiguous names both fail here.
  if (!info) failAt(expression, position, "unknown function " + name + "()");
  int n = int(args.size());
  // The message gives the accepted count or range, as in "SUBSTR() takes 2 to 3 arguments, not 1".
  if (n < info->minArgs || n > info->maxArgs) {
    std::string want = info->minArgs == info->maxArgs
                           ? std::to_string(info->minArgs)
                           : std::to_string(info->minArgs) + " to " + std::to_string(info->maxArgs);
    fail(std::string(info->name) + "() takes " + want + " argument" + (info->maxArgs == 1 ? "" : "s") + ", not " +
         std::to_string(n));
  }
  // Rejects argument i unless its type is t, naming its 1-based position and both types.
  auto want = [&](int i, ValueType t) {
    if (args[std::size_t(i)]->type != t)
      fail(std::string(info->name) + "() argument " + std::to_string(i + 1) + " must be " + describe(t) + ", not " +
           describe(args[std::size_t(i)]->type));
  };
  auto sameAsFirst = [&](int from) {
    for (int i = from; i < n; ++i) want(i, args[0]->type);
  };
  using V = ValueType;
  // The result is character unless a case below sets another type.
  ValueType result = V::Character;
  switch (info->fn) {
    case Fn::Upper: case Fn::Lower: case Fn::Trim: case Fn::Ltrim: case Fn::Alltrim: want(0, V::Character); break;
    case Fn::Substr: want(0, V::Character); want(1, V::Numeric); if (n > 2) want(2, V::Numeric); break;
    case Fn::Left: case Fn::Right: case Fn::Replicate: want(0, V::Character); want(1, V::Numeric); break;
    case Fn::Padl: case Fn::Padr: case Fn::Padc:
      // A numeric first argument is wrapped in NumberAsText so the padding functions see text, as
      // in PADL(COUNT, 8).
      if (args[0]->type == V::Numeric) args[0] = std::make_unique<NumberAsText>(std::move(args[0]));
      want(0, V::Character); want(1, V::Numeric); if (n > 2) want(2, V::Character); break;
    case Fn::Len: case Fn::Val: case Fn::Asc: want(0, V::Character); result = V::Numeric; break;
    // EMPTY and ISBLANK accept an argument of any type; DELETED takes none.
    case Fn::Empty: case Fn::Isblank: case Fn::Deleted: result = V::Logical; break;
    case Fn::Recno: result = V::Numeric; break;
    case Fn::Str: for (int i = 0; i < n; ++i) want(i, V::Numeric); break;
    case Fn::Dtos: case Fn::Dtoc: want(0, V::Date); break;
    case Fn::Ctod: want(0, V::Character); result = V::Date; break;
    case Fn::Date: result = V::Date; break;
    case Fn::Iif:
      want(0, V::Logical);
      // Both branches must share a type, which becomes the result's type.
      want(2, args[1]->type);
      result = args[1]->type;
      break;
    case Fn::Space: case Fn::Chr: want(0, V::Numeric); break;
    case Fn::At: want(0, V::Character); want(1, V::Character); result = V::Numeric; break;
    case Fn::Abs: case Fn::Int: want(0, V::Numeric); result = V::Numeric; break;
    case Fn::Round: want(0, V::Numeric); want(1, V::Numeric); result = V::Numeric; break;
    // Every later argument must match the first, whose type is also the result's.
    case Fn::Max: case Fn::Min: sameAsFirst(1); result = args[0]->type; break;
    case Fn::Year: case Fn::Month: case Fn::Day: want(0, V::Date); result = V::Numeric; break;
    case Fn::Between: case Fn::Inlist:
      // INLIST still takes logical values, which it compares only for equality.
      if (args[0]->type == V::Logical && info->fn == Fn::Between) fail("BETWEEN() cannot order logical values");
      sameAsFirst(1);
      result = V::Logical;
      break;
  }
  return std::make_unique<FunctionNode>(info->fn, result, std::move(args));
}

}  // namespace xbase::expr
