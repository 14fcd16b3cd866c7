/*
 * Holds the run's short date pattern, taken lazily from the LC_TIME locale, and converts between
 * that pattern form, strftime formats and calendar dates. shortDateFormat caches the first locale
 * result in a function-local string; setShortDateFormat replaces it, and an empty value makes the
 * next call read the locale again. formatShortDate and parseShortDate only look at the pattern's
 * letters, so any pattern works with both.
 */
#include "short_date.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>

namespace data {

namespace {

constexpr const char* kDefaultPattern = "M/d/yyyy";

std::string& current() {
  static std::string pattern;
  return pattern;
}

std::string fromLocale() {
  // The C and POSIX locales (C.UTF-8 too) say nothing about a user's preference.
  const char* name = std::setlocale(LC_TIME, nullptr);
  std::string previous = name ? name : "C";
  // LC_TIME is switched to the environment's locale so nl_langinfo reports the user's format; the
  // previous setting is restored just after, since this changes process-wide state.
  const char* chosen = std::setlocale(LC_TIME, "");
  std::string pattern;
  std::string locale = chosen ? chosen : "C";
  bool neutral = locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
  if (!neutral) pattern = patternFromStrftime(nl_langinfo(D_FMT));
  std::setlocale(LC_TIME, previous.c_str());
  return pattern.empty() ? kDefaultPattern : pattern;
}

}  // namespace

const std::string& shortDateFormat() {
  if (current().empty()) current() = fromLocale();
  return current();
}

void setShortDateFormat(const std::string& pattern) { current() = pattern; }

std::string patternFromStrftime(const std::string& format) {
  std::string out;
  bool day = false, month = false, year = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out.push_back(c);
      continue;
    }
    char f = format[++i];
    switch (f) {
      case 'd': out += "dd"; day = true; break;
      case 'e': out += "d"; day = true; break;
      case 'm': out += "MM"; month = true; break;
      case 'y': out += "yy"; year = true; break;
      case 'Y': out += "yyyy"; year = true; break;
      case 'D': out += "MM/dd/yy"; day = month = year = true; break;
      case 'F': out += "yyyy-MM-dd"; day = month = year = true; break;
      default: return {};  // names of months and the like: not a short date
    }
  }
  // For example "%d.%m.%Y" gives "dd.MM.yyyy", while "%m/%Y" lacks a day and gives "".
  return day && month && year ? out : std::string();
}

std::string formatShortDate(int year, int month, int day, const std::string& pattern) {
  std::string out;
  char buf[8];
  for (std::size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    if (c == 'd' || c == 'M') {
      int v = c == 'd' ? day : month;
      std::snprintf(buf, sizeof buf, run >= 2 ? "%02d" : "%d", v);
      out += buf;
    } else if (c == 'y') {
      std::snprintf(buf, sizeof buf, run >= 3 ? "%04d" : "%02d", run >= 3 ? year : year % 100);
      out += buf;
    } else {
      out.append(run, c);
    }
    i += run;
  }
  return out;
}

bool parseShortDate(const std::string& text, const std::string& pattern, int& year, int& month, int& day) {
  // The order of the three parts, as the pattern has them.
  std::string order;
  for (char c : pattern)
    if ((c == 'd' || c == 'M' || c == 'y') && order.find(c) == std::string::npos) order.push_back(c);
  // A pattern lacking one of the three letters falls back to month, day, year order.
  if (order.size() != 3) order = "Mdy";
  int values[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int part = -1;
  bool inNumber = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (!inNumber) {
        // A fourth number, or a fifth digit in one number, rejects the text.
        if (++part > 2) return false;
        inNumber = true;
      }
      if (++digits[part] > 4) return false;
      values[part] = values[part] * 10 + (c - '0');
    } else {
      if (c != ' ' && c != '/' && c != '-' && c != '.') return false;
      inNumber = false;
    }
  }
  // Exactly three numbers are required; separators may repeat, so "3//7//99" still parses.
  if (part != 2) return false;
  for (int i = 0; i < 3; ++i) {
    switch (order[std::size_t(i)]) {
      case 'd': day = values[i]; break;
      case 'M': month = values[i]; break;
      default:
        year = values[i];
        // Two-digit years: 29 becomes 2029 and 30 becomes 1930; a three- or four-digit year is
        // kept, so "099" stays 99 and is rejected below.
        if (digits[i] <= 2) year += year < 30 ? 2000 : 1900;
        break;
    }
  }
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace data
