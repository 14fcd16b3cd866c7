// Lexer, parser and operator nodes of the expression compiler. Function
// calls are built in expression_functions.cpp.
//
// Precedence, loosest first: .OR.; .AND.; .NOT. / !; the comparisons
// = == <> # != < <= > >= $; + and -; * / %; ^ and **; unary - and +.
// Operators of one level group left to right.

#include "expression.h"

#include <cctype>
#include <cmath>

#include "error.h"
#include "expression_nodes.h"
#include "field_codec.h"
#include "string_ops.h"
#include "table.h"

namespace xbase {

using expr::Node;
using expr::NodePtr;
using expr::Shape;

namespace {

// ---------------------------------------------------------------- lexer

enum class Tok {
  // Ne stands for all three spellings #, != and <>; Power stands for both ^ and **; Arrow is the
  // two-character ->.
  End, Number, String, Ident, LParen, RParen, Comma, Plus, Minus, Star, Slash, Percent, Power,
  Eq, EqEq, Ne, Lt, Le, Gt, Ge, Dollar, And, Or, Not, True, False, Arrow
};

// pos is 0-based here; both fail helpers add 1 before throwing, so error positions are 1-based.
// number is set only for Number tokens.
struct Token {
  Tok kind = Tok::End;
  std::size_t pos = 0;   // 0-based start in the text
  std::string text;      // identifier (upper case) or string contents
  double number = 0;
};

// Turns the whole source into tokens in one pass. src_ is what gets scanned, while whole_ is the
// text that errors are reported against. Both are held by reference or view, so the caller's
// string must outlive the lexer.
class Lexer {
 public:
  Lexer(std::string_view src, const std::string& whole) : src_(src), whole_(whole) {}

  // The End token is kept as the last element, so the parser's peek() always has a token to look
  // at, even after the last operand.
  std::vector<Token> run() {
    std::vector<Token> out;
    while (true) {
      Token t = next();
      out.push_back(t);
      if (t.kind == Tok::End) break;
    }
    return out;
  }

 private:
  // [[noreturn]] lets next() fall off its end after a call to fail without needing a return.
  [[noreturn]] void fail(std::size_t pos, const std::string& what) { throw ExpressionError(whole_, pos + 1, what); }

  // The cast to unsigned char keeps bytes above 127 from reaching the <cctype> functions as
  // negative values.
  static bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

  // Skips whitespace, then records where the token starts. At the end of the text it returns the
  // default End token, positioned at the text's length.
  Token next() {
    while (i_ < src_.size() && std::isspace(static_cast<unsigned char>(src_[i_]))) ++i_;
    Token t;
    t.pos = i_;
    if (i_ >= src_.size()) return t;
    char c = src_[i_];
    // two looks at the character after the current one without consuming it; simple sets the kind,
    // advances by len and returns a copy of t.
    auto two = [&](char second) { return i_ + 1 < src_.size() && src_[i_ + 1] == second; };
    auto simple = [&](Tok k, std::size_t len) {
      t.kind = k;
      i_ += len;
      return t;
    };
    // A dot starts a dotted word only when it is followed by letters and then a closing dot.
    // Otherwise it starts a number only when a digit follows at once, so ".5" lexes as a number
    // and ".abc" fails.
    if (c == '.') {
      // .T. .F. .Y. .N. .AND. .OR. .NOT., else a number such as .5
      std::size_t j = i_ + 1;
      while (j < src_.size() && std::isalpha(static_cast<unsigned char>(src_[j]))) ++j;
      if (j > i_ + 1 && j < src_.size() && src_[j] == '.') {
        std::string word(src_.substr(i_ + 1, j - i_ - 1));
        for (char& ch : word) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        Tok k = Tok::End;
        if (word == "T" || word == "Y") k = Tok::True;
        else if (word == "F" || word == "N") k = Tok::False;
        else if (word == "AND") k = Tok::And;
        else if (word == "OR") k = Tok::Or;
        else if (word == "NOT") k = Tok::Not;
        // j is the index of the closing dot, so j + 1 - i_ covers both dots. For ".T." at i_ = 0,
        // j is 2 and three characters are consumed.
        if (k != Tok::End) return simple(k, j + 1 - i_);
        fail(i_, "unknown word ." + word + ".");
      }
      if (j == i_ + 1 && j < src_.size() && std::isdigit(static_cast<unsigned char>(src_[j]))) return number(t);
      fail(i_, "expected an operand");
    }
    if (std::isdigit(static_cast<unsigned char>(c))) return number(t);
    // There are no escapes: the string ends at the first matching closer, so a string cannot
    // contain its own delimiter. For 'ab', text is ab and i_ moves past the closing quote.
    if (c == '"' || c == '\'' || c == '[') {
      char close = c == '[' ? ']' : c;
      std::size_t end = src_.find(close, i_ + 1);
      if (end == std::string_view::npos) fail(i_, "the string has no closing " + std::string(1, close));
      t.kind = Tok::String;
      t.text = std::string(src_.substr(i_ + 1, end - i_ - 1));
      i_ = end + 1;
      return t;
    }
    // Identifiers are upper-cased here; the field lookup in primary then compares them with
    // FieldDef::name exactly.
    if (identStart(c)) {
      std::size_t j = i_;
      while (j < src_.size() && identChar(src_[j])) ++j;
      t.text = std::string(src_.substr(i_, j - i_));
      for (char& ch : t.text) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      i_ = j;
      // alias.field, as Visual FoxPro writes it in index expressions: the
      // alias is dropped, as with alias->field. A dotted operator (A.AND.B)
      // is not an alias.
      if (j + 1 < src_.size() && src_[j] == '.' && identStart(src_[j + 1])) {
        // k scans the word after the dot. "A.NAME" becomes the single identifier NAME, "A.AND.B"
        // stays an operator, and "A.T" with no trailing dot is read as alias A and field T.
        std::size_t k = j + 1;
        while (k < src_.size() && identChar(src_[k])) ++k;
        std::string word(src_.substr(j + 1, k - j - 1));
        for (char& ch : word) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        bool dottedOperator = k < src_.size() && src_[k] == '.' &&
                              (word == "T" || word == "F" || word == "Y" || word == "N" || word == "AND" ||
                               word == "OR" || word == "NOT");
        // The alias token is replaced by the field word, so only one Ident token comes out and the
        // alias is not kept anywhere.
        if (!dottedOperator) {
          t.text = word;
          t.kind = Tok::Ident;
          i_ = k;
          return t;
        }
      }
      // The bare words AND, OR and NOT work as the dotted operators do.
      if (t.text == "AND") t.kind = Tok::And;
      else if (t.text == "OR") t.kind = Tok::Or;
      else if (t.text == "NOT") t.kind = Tok::Not;
      else t.kind = Tok::Ident;
      return t;
    }
    // Two-character forms are tested before their one-character prefixes. Because of this, a minus
    // directly followed by > is always read as the arrow, and a lone ! is Not.
    switch (c) {
      case '(': return simple(Tok::LParen, 1);
      case ')': return simple(Tok::RParen, 1);
      case ',': return simple(Tok::Comma, 1);
      case '+': return simple(Tok::Plus, 1);
      case '-': return two('>') ? simple(Tok::Arrow, 2) : simple(Tok::Minus, 1);
      case '*': return two('*') ? simple(Tok::Power, 2) : simple(Tok::Star, 1);
      case '/': return simple(Tok::Slash, 1);
      case '%': return simple(Tok::Percent, 1);
      case '^': return simple(Tok::Power, 1);
      case '$': return simple(Tok::Dollar, 1);
      case '#': return simple(Tok::Ne, 1);
      case '=': return two('=') ? simple(Tok::EqEq, 2) : simple(Tok::Eq, 1);
      case '!': return two('=') ? simple(Tok::Ne, 2) : simple(Tok::Not, 1);
      case '<':
        if (two('>')) return simple(Tok::Ne, 2);
        return two('=') ? simple(Tok::Le, 2) : simple(Tok::Lt, 1);
      case '>': return two('=') ? simple(Tok::Ge, 2) : simple(Tok::Gt, 1);
      default: break;
    }
    // Any character not handled above, such as @ or ;, ends lexing with an error at its own
    // position.
    fail(i_, "unexpected character '" + std::string(1, c) + "'");
  }

  // Takes digits and at most one dot. In "1.2.3" the second dot stops the number, and ".3" then
  // lexes as a second number, which the parser rejects. A trailing dot, as in "5.", stays in the
  // text given to parseNumber.
  Token number(Token& t) {
    std::size_t j = i_;
    bool point = false;
    while (j < src_.size() && (std::isdigit(static_cast<unsigned char>(src_[j])) || (src_[j] == '.' && !point))) {
      if (src_[j] == '.') {
        // "1.AND." style: a dot followed by a letter ends the number.
        if (j + 1 < src_.size() && std::isalpha(static_cast<unsigned char>(src_[j + 1]))) break;
        point = true;
      }
      ++j;
    }
    t.kind = Tok::Number;
    t.number = parseNumber(src_.substr(i_, j - i_));
    i_ = j;
    return t;
  }

  // The source view and the whole_ reference are only valid while the caller's string lives.
  // Parser runs the lexer to completion inside its own constructor.
  std::string_view src_;
  const std::string& whole_;
  std::size_t i_ = 0;
};

// ---------------------------------------------------------------- leaf nodes

struct NumberLiteral : Node {
  // constantNumber returns true with the value, so NegateNode, or any other caller, can know the
  // result without a record.
  explicit NumberLiteral(double v) : Node(ValueType::Numeric), value(v) {}
  double number(const EvalContext&) override { return value; }
  bool constantNumber(double& out) const override {
    out = value;
    return true;
  }
  double value;
};

// chars returns a view of the member string, valid as long as the node lives. width is its length
// in bytes, and constantText reports it as known in advance.
struct StringLiteral : Node {
  explicit StringLiteral(std::string v) : Node(ValueType::Character), value(std::move(v)) {}
  std::string_view chars(const EvalContext&) override { return value; }
  std::size_t width() const override { return value.size(); }
  bool constantText(std::string& out) const override {
    out = value;
    return true;
  }
  bool fixedWidth() const override { return true; }
  std::string value;
};

struct LogicalLiteral : Node {
  // Only logical is overridden; the other accessors keep whatever Node provides.
  explicit LogicalLiteral(bool v) : Node(ValueType::Logical), value(v) {}
  bool logical(const EvalContext&) override { return value; }
  bool value;
};

// Reads its value from the current record in the context. For memo fields the text is copied into
// the node's own buffer, so the returned view lasts only until the next chars call on this node.
// With no table in the context, a memo reads as empty.
struct FieldNode : Node {
  explicit FieldNode(const FieldDef& f) : Node(fieldValueType(f)), field(f) {}
  bool logical(const EvalContext& c) override { return fieldLogical(c.record, field); }
  double number(const EvalContext& c) override { return fieldNumber(c.record, field); }
  JulianDay date(const EvalContext& c) override { return fieldDate(c.record, field); }
  std::string_view chars(const EvalContext& c) override {
    if (field.isMemo()) {
      try {
        buffer = c.table ? c.table->memoText(c.record, field) : std::string();
      } catch (const CorruptFileError&) {
        buffer.clear();  // a damaged memo reads as empty here; reading the field itself reports it
      }
      return buffer;
    }
    // The view refers to record data, so it stays valid only while that record does.
    return rawField(c.record, field);  // full width, trailing blanks included
  }
  // A memo has no fixed length, so it reports width 0; ConcatNode sums this 0 into its own width.
  std::size_t width() const override { return field.isMemo() ? 0 : field.width; }
  // The field name is the basic piece that NotNode and Binary::joined build their printed forms
  // from.
  std::string form() const override { return field.name; }
  // Only non-memo Character fields report a fixed width; memos and all other field types report
  // false.
  bool fixedWidth() const override { return type == ValueType::Character && !field.isMemo(); }
  FieldDef field;
  std::string buffer;  // memo text
};

// ---------------------------------------------------------------- operators

struct Unary : Node {
  // Owns its single operand. The result type is chosen by the subclass, not taken from the
  // operand.
  Unary(ValueType t, NodePtr a) : Node(t), arg(std::move(a)) {}
  NodePtr arg;
};

// part(0) exposes the operand to code that walks the tree by shape. form is empty whenever the
// operand has no form, so one unprintable operand blanks the whole result.
struct NotNode : Unary {
  explicit NotNode(NodePtr a) : Unary(ValueType::Logical, std::move(a)) {}
  bool logical(const EvalContext& c) override { return !arg->logical(c); }
  Shape shape() const override { return Shape::Not; }
  const Node* part(std::size_t i) const override { return i == 0 ? arg.get() : nullptr; }
  std::string form() const override {
    std::string a = arg->form();
    return a.empty() ? a : "!(" + a + ")";
  }
};

// constantNumber folds through the negation: -(5) is known to be -5, but the negation of a field
// is not constant.
struct NegateNode : Unary {
  explicit NegateNode(NodePtr a) : Unary(ValueType::Numeric, std::move(a)) {}
  double number(const EvalContext& c) override { return -arg->number(c); }
  bool constantNumber(double& out) const override {
    if (!arg->constantNumber(out)) return false;
    out = -out;
    return true;
  }
};

// Owns both operands. part gives 0 for left and 1 for right; any other index gives nullptr.
struct Binary : Node {
  Binary(ValueType t, NodePtr a, NodePtr b) : Node(t), left(std::move(a)), right(std::move(b)) {}
  const Node* part(std::size_t i) const override { return i == 0 ? left.get() : i == 1 ? right.get() : nullptr; }
  // "(left op right)" when both sides have a form.
  std::string joined(const char* op) const {
    // Fields A and B joined with ".AND." give "(A.AND.B)". If either side's form is empty, the
    // result is empty too.
    std::string a = left->form(), b = right->form();
    return a.empty() || b.empty() ? std::string() : "(" + a + op + b + ")";
  }
  NodePtr left, right;
};

// The inherited constructor takes a ValueType, and the parser passes Logical. When left is false,
// right is never evaluated.
struct AndNode : Binary {
  using Binary::Binary;
  bool logical(const EvalContext& c) override { return left->logical(c) && right->logical(c); }
  Shape shape() const override { return Shape::And; }
  std::string form() const override { return joined(".AND."); }
};

// Short-circuits: when left is true, right is never evaluated.
struct OrNode : Binary {
  using Binary::Binary;
  bool logical(const EvalContext& c) override { return left->logical(c) || right->logical(c); }
  Shape shape() const override { return Shape::Or; }
  std::string form() const override { return joined(".OR."); }
};

enum class Arith { Add, Sub, Mul, Div, Mod, Pow };

struct ArithNode : Binary {
  ArithNode(Arith o, NodePtr a, NodePtr b) : Binary(ValueType::Numeric, std::move(a), std::move(b)), op(o) {}
  double number(const EvalContext& c) override {
    // Both operands are always evaluated before the operator is chosen.
    double a = left->number(c), b = right->number(c);
    switch (op) {
      case Arith::Add: return a + b;
      case Arith::Sub: return a - b;
      case Arith::Mul: return a * b;
      case Arith::Div: return b == 0 ? 0 : a / b;  // no exceptions mid-scan; xBase would stop with an error
      // This is floored modulo, so the sign follows the divisor. For 7 % -3, floor(-2.33) is -3
      // and the result is 7 - 9 = -2. For -7 % 3, the result is -7 + 9 = 2.
      case Arith::Mod: return b == 0 ? 0 : a - b * std::floor(a / b);
      case Arith::Pow: return std::pow(a, b);
    }
    // Reached only if op holds a value outside the enum.
    return 0;
  }
  Arith op;
};

// moving selects the "-" form, which goes through joinMovingBlanks; "+" appends the two texts as
// they are.
struct ConcatNode : Binary {
  ConcatNode(bool moveBlanks, NodePtr a, NodePtr b)
      : Binary(ValueType::Character, std::move(a), std::move(b)), moving(moveBlanks) {}
  std::string_view chars(const EvalContext& c) override {
    std::string_view a = left->chars(c);
    // The left view may live in a child's buffer; copy it before evaluating the right.
    scratch.assign(a.data(), a.size());
    std::string_view b = right->chars(c);
    // The result is a view of this node's scratch or buffer, so it is good only until this node's
    // chars is called again.
    if (moving) {
      joinMovingBlanks(scratch, b, buffer);
      return buffer;
    }
    scratch.append(b.data(), b.size());
    return scratch;
  }
  std::size_t width() const override { return left->width() + right->width(); }
  // Folds only when both sides are constant. It works in locals, so a const call leaves scratch
  // and buffer untouched.
  bool constantText(std::string& out) const override {
    std::string a, b;
    if (!left->constantText(a) || !right->constantText(b)) return false;
    if (moving) {
      joinMovingBlanks(a, b, out);
    } else {
      out = a + b;
    }
    return true;
  }
  std::string form() const override { return joined(moving ? "-" : "+"); }
  bool fixedWidth() const override { return left->fixedWidth() && right->fixedWidth(); }
  bool moving;
  std::string scratch, buffer;
};

// date + number, number + date, date - number
struct DateShiftNode : Binary {
  // dateLeft says which child holds the date. The parser never builds a subtraction with the
  // number first.
  DateShiftNode(bool dateFirst, bool subtract, NodePtr a, NodePtr b)
      : Binary(ValueType::Date, std::move(a), std::move(b)), dateLeft(dateFirst), minus(subtract) {}
  JulianDay date(const EvalContext& c) override {
    JulianDay d = dateLeft ? left->date(c) : right->date(c);
    double n = dateLeft ? right->number(c) : left->number(c);
    // An empty date, 0 or less, stays empty whatever the offset.
    if (d <= 0) return 0;
    // The offset is truncated toward zero, so date + 1.9 adds one day and date - 1.9 subtracts
    // one.
    double r = minus ? d - std::trunc(n) : d + std::trunc(n);
    // Results outside the Julian day range become 0, the empty date.
    return r >= kFirstJulianDay && r <= kLastJulianDay ? JulianDay(r) : 0;
  }
  bool dateLeft, minus;
};

struct DateDiffNode : Binary {
  using Binary::Binary;
  // Subtracts the two day numbers as they are. For example, day 2460000 minus day 2459990 gives
  // 10.
  double number(const EvalContext& c) override { return double(left->date(c)) - double(right->date(c)); }
};

enum class Rel { Eq, EqEq, Ne, Lt, Le, Gt, Ge };

// Maps a three-way result of -1, 0 or 1 to the relation. Eq and EqEq agree here; the exact == test
// for text is done in CompareNode before this is called.
bool relHolds(Rel r, int cmp) {
  switch (r) {
    case Rel::Eq: case Rel::EqEq: return cmp == 0;
    case Rel::Ne: return cmp != 0;
    case Rel::Lt: return cmp < 0;
    case Rel::Le: return cmp <= 0;
    case Rel::Gt: return cmp > 0;
    case Rel::Ge: return cmp >= 0;
  }
  return false;
}

// Uses only operator<, so for doubles a NaN on either side compares as equal (0).
template <typename T>
int order(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

struct CompareNode : Binary {
  CompareNode(Rel r, NodePtr a, NodePtr b) : Binary(ValueType::Logical, std::move(a), std::move(b)), rel(r) {}
  // Switches on the left type only; relExpr has already made sure the right type matches. For
  // logicals, false orders before true.
  bool logical(const EvalContext& c) override {
    switch (left->type) {
      case ValueType::Numeric: return relHolds(rel, order(left->number(c), right->number(c)));
      case ValueType::Date: return relHolds(rel, order(left->date(c), right->date(c)));
      case ValueType::Logical: return relHolds(rel, order(int(left->logical(c)), int(right->logical(c))));
      case ValueType::Character: {
        std::string_view a = left->chars(c);
        // Copied for the same reason as in ConcatNode. Without the copy, evaluating the right side
        // could overwrite the buffer the left view points into.
        scratch.assign(a.data(), a.size());
        std::string_view b = right->chars(c);
        // == is exact byte equality, trailing blanks included. The other relations go through
        // compareChars, with exact taken from the environment, or false when there is no
        // environment.
        if (rel == Rel::EqEq) return scratch == b;
        return relHolds(rel, compareChars(scratch, b, c.env && c.env->exact));
      }
    }
    return false;
  }
  // Exposes the relation so that tree walkers can tell the comparisons apart.
  Shape shape() const override {
    switch (rel) {
      case Rel::Eq: return Shape::Eq;
      case Rel::EqEq: return Shape::EqEq;
      case Rel::Ne: return Shape::Ne;
      case Rel::Lt: return Shape::Lt;
      case Rel::Le: return Shape::Le;
      case Rel::Gt: return Shape::Gt;
      case Rel::Ge: return Shape::Ge;
    }
    return Shape::Other;
  }
  Rel rel;
  std::string scratch;
};

// left $ right is true when left occurs inside right: "BC" $ "ABCD" holds, while an empty left is
// always false.
struct ContainsNode : Binary {
  using Binary::Binary;
  bool logical(const EvalContext& c) override {
    std::string_view a = left->chars(c);
    scratch.assign(a.data(), a.size());
    std::string_view b = right->chars(c);
    return !scratch.empty() && b.find(scratch) != std::string_view::npos;
  }
  std::string scratch;
};

// ---------------------------------------------------------------- parser


class Parser {
 public:
  // Lexes the whole text in the constructor. text_ and fields_ are references, so both must
  // outlive the parser.
  Parser(const std::string& text, const std::vector<FieldDef>& fields)
      : text_(text), fields_(fields), tokens_(Lexer(text, text).run()) {}

  // Rejects an empty expression, parses from the loosest level, then requires that every token was
  // used. usesMemo is written only when parsing succeeds; every failure throws instead.
  NodePtr parse(bool& usesMemo) {
    if (peek().kind == Tok::End) fail(peek().pos, "the expression is empty");
    NodePtr n = orExpr();
    if (peek().kind != Tok::End) fail(peek().pos, "expected an operator or the end of the expression");
    usesMemo = usesMemo_;
    return n;
  }

 private:
  [[noreturn]] void fail(std::size_t pos, const std::string& what) { throw ExpressionError(text_, pos + 1, what); }
  // peek never runs off the end: accept does not step past End, and primary fails right after
  // taking End.
  const Token& peek() const { return tokens_[k_]; }
  Token take() { return tokens_[k_++]; }
  bool accept(Tok kind) {
    if (peek().kind != kind) return false;
    ++k_;
    return true;
  }
  // Throws a message naming the operator and both types, positioned at the operator's token.
  void need(NodePtr& n, ValueType t, std::size_t pos, const char* op) {
    if (n->type != t)
      fail(pos, std::string(op) + " needs " + describe(t) + ", not " + describe(n->type));
  }

  // Bounds recursion so that deeply nested input cannot exhaust the stack.
  struct Depth {
    Parser& p;
    // The count is raised before the check. If the check throws, no destructor runs, but the whole
    // parse is being abandoned at that point anyway.
    explicit Depth(Parser& parser, std::size_t pos) : p(parser) {
      if (++p.depth_ > kMaxDepth) p.fail(pos, "the expression is nested too deeply");
    }
    ~Depth() { --p.depth_; }
  };
  // Guards sit in orExpr, notExpr and unary, so each level of parentheses costs three. The limit
  // is therefore reached at about 85 nested parentheses, or at 256 chained ! or unary minus signs.
  static constexpr int kMaxDepth = 256;

  // Both sides are parsed before their types are checked, so a type error points at the .OR.
  // itself. andExpr has no guard of its own because it is only entered from here.
  NodePtr orExpr() {
    Depth guard(*this, peek().pos);
    NodePtr left = andExpr();
    while (peek().kind == Tok::Or) {
      std::size_t pos = take().pos;
      NodePtr right = andExpr();
      need(left, ValueType::Logical, pos, ".OR.");
      need(right, ValueType::Logical, pos, ".OR.");
      left = std::make_unique<OrNode>(ValueType::Logical, std::move(left), std::move(right));
    }
    return left;
  }

  NodePtr andExpr() {
    NodePtr left = notExpr();
    while (peek().kind == Tok::And) {
      std::size_t pos = take().pos;
      NodePtr right = notExpr();
      need(left, ValueType::Logical, pos, ".AND.");
      need(right, ValueType::Logical, pos, ".AND.");
      left = std::make_unique<AndNode>(ValueType::Logical, std::move(left), std::move(right));
    }
    return left;
  }

  // NOT binds looser than the comparisons: ".NOT. a = b" means .NOT.(a = b). Repeated NOTs recurse
  // through here.
  NodePtr notExpr() {
    Depth guard(*this, peek().pos);
    if (peek().kind == Tok::Not) {
      std::size_t pos = take().pos;
      NodePtr arg = notExpr();
      need(arg, ValueType::Logical, pos, ".NOT.");
      return std::make_unique<NotNode>(std::move(arg));
    }
    return relExpr();
  }

  // The loop chains comparisons left to right. "1 < 2 = .T." is accepted as (1 < 2) = .T., while
  // "1 < 2 < 3" fails because it compares a logical with a number.
  NodePtr relExpr() {
    NodePtr left = addExpr();
    while (true) {
      Tok k = peek().kind;
      Rel rel;
      switch (k) {
        case Tok::Eq: rel = Rel::Eq; break;
        case Tok::EqEq: rel = Rel::EqEq; break;
        case Tok::Ne: rel = Rel::Ne; break;
        case Tok::Lt: rel = Rel::Lt; break;
        case Tok::Le: rel = Rel::Le; break;
        case Tok::Gt: rel = Rel::Gt; break;
        case Tok::Ge: rel = Rel::Ge; break;
        // $ needs Character on both sides and builds a ContainsNode, so it cannot share the common
        // path below.
        case Tok::Dollar: {
          std::size_t pos = take().pos;
          NodePtr right = addExpr();
          need(left, ValueType::Character, pos, "$");
          need(right, ValueType::Character, pos, "$");
          left = std::make_unique<ContainsNode>(ValueType::Logical, std::move(left), std::move(right));
          continue;
        }
        default: return left;
      }
      std::size_t pos = take().pos;
      NodePtr right = addExpr();
      // Compared values must have the same type; nothing is converted.
      if (left->type != right->type)
        fail(pos, std::string("cannot compare ") + describe(left->type) + " with " + describe(right->type));
      left = std::make_unique<CompareNode>(rel, std::move(left), std::move(right));
    }
  }

  // The type pairs decide the node. Number with number is arithmetic, text with text is
  // concatenation, and date ± number or number + date shifts a date. Date - date gives a day
  // count. Number - date is rejected, as is any other pair.
  NodePtr addExpr() {
    NodePtr left = mulExpr();
    while (peek().kind == Tok::Plus || peek().kind == Tok::Minus) {
      Token op = take();
      bool minus = op.kind == Tok::Minus;
      NodePtr right = mulExpr();
      ValueType a = left->type, b = right->type;
      if (a == ValueType::Numeric && b == ValueType::Numeric) {
        left = std::make_unique<ArithNode>(minus ? Arith::Sub : Arith::Add, std::move(left), std::move(right));
      } else if (a == ValueType::Character && b == ValueType::Character) {
        left = std::make_unique<ConcatNode>(minus, std::move(left), std::move(right));
      } else if (a == ValueType::Date && b == ValueType::Numeric) {
        left = std::make_unique<DateShiftNode>(true, minus, std::move(left), std::move(right));
      } else if (a == ValueType::Numeric && b == ValueType::Date && !minus) {
        left = std::make_unique<DateShiftNode>(false, false, std::move(left), std::move(right));
      } else if (a == ValueType::Date && b == ValueType::Date && minus) {
        left = std::make_unique<DateDiffNode>(ValueType::Numeric, std::move(left), std::move(right));
      } else {
        fail(op.pos, std::string("cannot ") + (minus ? "subtract " : "add ") + describe(b) +
                         (minus ? " from " : " to ") + describe(a));
      }
    }
    return left;
  }

  // All three operators need numbers on both sides, checked after the right operand is parsed.
  NodePtr mulExpr() {
    NodePtr left = powExpr();
    while (peek().kind == Tok::Star || peek().kind == Tok::Slash || peek().kind == Tok::Percent) {
      Token op = take();
      NodePtr right = powExpr();
      const char* name = op.kind == Tok::Star ? "*" : op.kind == Tok::Slash ? "/" : "%";
      need(left, ValueType::Numeric, op.pos, name);
      need(right, ValueType::Numeric, op.pos, name);
      Arith a = op.kind == Tok::Star ? Arith::Mul : op.kind == Tok::Slash ? Arith::Div : Arith::Mod;
      left = std::make_unique<ArithNode>(a, std::move(left), std::move(right));
    }
    return left;
  }

  // Exponents group left to right, as in xBase: 2^3^2 is 64.
  NodePtr powExpr() {
    // Unary minus binds tighter than ^, so -2^2 is (-2)^2 = 4, and 2^-1 is 0.5.
    NodePtr left = unary();
    while (peek().kind == Tok::Power) {
      std::size_t pos = take().pos;
      NodePtr right = unary();
      need(left, ValueType::Numeric, pos, "^");
      need(right, ValueType::Numeric, pos, "^");
      left = std::make_unique<ArithNode>(Arith::Pow, std::move(left), std::move(right));
    }
    return left;
  }

  // Unary plus only checks the type and returns its operand, adding no node. Chains such as --5
  // recurse.
  NodePtr unary() {
    Depth guard(*this, peek().pos);
    if (peek().kind == Tok::Minus || peek().kind == Tok::Plus) {
      Token op = take();
      NodePtr arg = unary();
      need(arg, ValueType::Numeric, op.pos, op.kind == Tok::Minus ? "unary -" : "unary +");
      if (op.kind == Tok::Plus) return arg;
      return std::make_unique<NegateNode>(std::move(arg));
    }
    return primary();
  }

  NodePtr primary() {
    // Always consumes one token. Parentheses return the inner node with no wrapper node around it.
    Token t = take();
    switch (t.kind) {
      case Tok::Number: return std::make_unique<NumberLiteral>(t.number);
      case Tok::String: return std::make_unique<StringLiteral>(t.text);
      case Tok::True: return std::make_unique<LogicalLiteral>(true);
      case Tok::False: return std::make_unique<LogicalLiteral>(false);
      case Tok::LParen: {
        NodePtr inner = orExpr();
        if (!accept(Tok::RParen)) fail(peek().pos, "expected ')'");
        return inner;
      }
      case Tok::Ident: {
        // Arguments are full expressions; "F()" gives an empty list. The name passed on is already
        // upper-case, and its position is kept for error messages.
        if (accept(Tok::LParen)) {
          std::vector<NodePtr> args;
          if (!accept(Tok::RParen)) {
            while (true) {
              args.push_back(orExpr());
              if (accept(Tok::RParen)) break;
              if (!accept(Tok::Comma)) fail(peek().pos, "expected ',' or ')'");
            }
          }
          return expr::makeFunction(text_, t.pos, t.text, std::move(args));
        }
        std::string name = t.text;
        std::size_t pos = t.pos;
        // alias->field: the alias is ignored, there is only one table.
        if (accept(Tok::Arrow)) {
          // The arrow must be followed by an identifier; anything else fails at that token's
          // position.
          Token f = take();
          if (f.kind != Tok::Ident) fail(f.pos, "expected a field name after ->");
          name = f.text;
          pos = f.pos;
        }
        // Field names are at most 10 characters in the file; a longer name (as
        // Visual FoxPro databases keep them) matches its first 10.
        if (name.size() > 10) name.resize(10);
        for (const FieldDef& f : fields_) {
          if (f.name == name) {
            // These three field types are refused even though the name matches.
            if (f.type == FieldType::NullFlags || f.type == FieldType::General || f.type == FieldType::Picture)
              fail(pos, "field " + name + " cannot be used in an expression");
            if (f.isMemo()) usesMemo_ = true;
            return std::make_unique<FieldNode>(f);
          }
        }
        fail(pos, "unknown field " + name);
      }
      case Tok::End: fail(t.pos, "expected an operand, found the end of the expression");
      default: fail(t.pos, "expected an operand");
    }
  }

  // tokens_ is owned; k_ indexes the next token, and usesMemo_ is set once any memo field is
  // referenced.
  const std::string& text_;
  const std::vector<FieldDef>& fields_;
  std::vector<Token> tokens_;
  std::size_t k_ = 0;
  bool usesMemo_ = false;
  int depth_ = 0;  // current recursion depth of the descent
};

}  // namespace

// The text is copied into e before parsing, so the parser's reference and every error message
// refer to that stored copy.
Expression Expression::compile(std::string_view text, const std::vector<FieldDef>& fields) {
  Expression e;
  e.text_ = std::string(text);
  Parser p(e.text_, fields);
  e.root_ = p.parse(e.usesMemo_);
  return e;
}

Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::~Expression() = default;

// These forward to the root node; a caller should use the accessor that matches type().
ValueType Expression::type() const { return root_->type; }
std::size_t Expression::width() const { return root_->width(); }
bool Expression::logical(const EvalContext& ctx) { return root_->logical(ctx); }
double Expression::number(const EvalContext& ctx) { return root_->number(ctx); }
JulianDay Expression::date(const EvalContext& ctx) { return root_->date(ctx); }
// The view may point into a node's buffer or the record, so it is good only until the next
// evaluation; evaluate copies it instead.
std::string_view Expression::characters(const EvalContext& ctx) { return root_->chars(ctx); }

// Chooses the accessor by the root's type. Character falls out of the switch, and its text is
// copied into the returned Value.
Value Expression::evaluate(const EvalContext& ctx) {
  switch (root_->type) {
    case ValueType::Numeric: return Value::numeric(root_->number(ctx));
    case ValueType::Logical: return Value::boolean(root_->logical(ctx));
    case ValueType::Date: return Value::dateValue(root_->date(ctx));
    case ValueType::Character: break;
  }
  return Value::character(std::string(root_->chars(ctx)));
}

}  // namespace xbase
