/*
 * Counts, in one pass over a file's bytes, what reading it would produce, and says in words which
 * count passes a limit. measureRtf tracks brace depth. Once a group's first token shows its
 * content is not text, it ignores everything up to that group's closing brace. Bytes that are not
 * RTF get a line-based count instead. beyond compares a measure with a measure of limits and
 * reports only the first count over its limit, checked in the order bytes, paragraphs, fields,
 * longest run.
 */
#include "rtf_bounds.h"

#include <QLocale>
#include <algorithm>
#include <string_view>

#include "rtf_reader.h"

namespace platform::rtf {

namespace {

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Groups whose content is not text, when their first word names them.
bool notText(std::string_view w) {
  static constexpr std::string_view kWords[] = {
      "pict",     "fonttbl",  "colortbl", "stylesheet", "info",          "object",  "objdata",  "listtable",
      "listoverridetable",    "rsidtbl",  "generator",  "xmlnstbl",      "themedata", "datastore", "latentstyles",
      "fldinst",  "nonshppict", "revtbl", "filetbl",    "colorschememapping"};
  return std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
}

// Control words that end a paragraph, and those that only break a line or a run.
bool paragraphWord(std::string_view w) { return w == "par" || w == "page" || w == "sect" || w == "row"; }
bool breakWord(std::string_view w) { return w == "line" || w == "cell" || w == "tab" || w == "emspace" || w == "enspace"; }

// Every line feed starts a paragraph, so "ab cd\nefg" gives 2 paragraphs and a longest run of 3; a
// lone '\r' ends a run but not a paragraph.
RtfMeasure measurePlain(const QByteArray& bytes) {
  RtfMeasure m;
  m.bytes = bytes.size();
  m.paragraphs = 1;
  qint64 run = 0;
  for (char c : bytes) {
    if (c == '\n') ++m.paragraphs;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') run = 0;
    else m.longestRun = std::max(m.longestRun, ++run);
    if (c == '[') ++m.fields;
  }
  return m;
}

}  // namespace

RtfMeasure measureRtf(const QByteArray& bytes) {
  if (!looksLikeRtf(bytes)) return measurePlain(bytes);
  RtfMeasure m;
  m.bytes = bytes.size();
  const char* b = bytes.constData();
  const qsizetype n = bytes.size();
  qint64 depth = 0;
  qint64 skipFrom = -1;  // the depth of the group whose content is not text; -1: none
  // True only until the next token after '{', so only a group's first control word or its \* can
  // mark the group as not text.
  bool groupStart = false;
  qint64 run = 0;
  auto text = [&] {
    if (skipFrom < 0) m.longestRun = std::max(m.longestRun, ++run);
  };
  auto skipGroup = [&] {
    if (groupStart && skipFrom < 0) skipFrom = depth;
  };
  for (qsizetype i = 0; i < n; ++i) {
    const char c = b[i];
    if (c == '{') {
      ++depth;
      groupStart = true;
      continue;
    }
    if (c == '}') {
      // Only the brace that closes the skipped group itself ends the skip; groups nested inside it
      // close at greater depths and leave it in force.
      if (skipFrom == depth) skipFrom = -1;
      // A stray '}' at depth 0 keeps the depth at 0 instead of letting it go negative.
      if (depth > 0) --depth;
      groupStart = false;
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    if (c != '\\') {
      groupStart = false;
      if (skipFrom >= 0) continue;
      if (c == ' ' || c == '\t') run = 0;
      else text();
      if (c == '[') ++m.fields;  // a merge token begins
      continue;
    }
    // A backslash as the very last byte ends the scan.
    if (i + 1 >= n) break;
    const char s = b[i + 1];
    if (!letter(s)) {
      ++i;
      if (s == '*') skipGroup();
      else if (s == '\'') {
        // i now rests on the second hex digit, so the loop's ++i moves past the whole \'xx, which
        // counts as one character.
        i += 2;
        text();
      } else if (s == '\r' || s == '\n') {
        if (skipFrom < 0) ++m.paragraphs;
        run = 0;
      } else if (s == '-') {
        run = 0;  // an optional hyphen: a place to break
      } else {
        text();  // \\ \{ \} \~ \_ and the like
      }
      groupStart = false;
      continue;
    }
    qsizetype e = i + 1;
    while (e < n && letter(b[e]) && e - i <= 32) ++e;
    const std::string_view word(b + i + 1, std::size_t(e - i - 1));
    qint64 param = 0;
    bool negative = false;
    if (e < n && b[e] == '-') {
      negative = true;
      ++e;
    }
    // Only the first 10 digits make up the value, so a long number cannot overflow; the rest are
    // still consumed.
    for (int k = 0; e < n && digit(b[e]); ++e, ++k)
      if (k < 10) param = param * 10 + (b[e] - '0');
    if (e < n && b[e] == ' ') ++e;
    // The loop's ++i resumes at the first byte after the word, its parameter and one delimiting
    // space.
    i = e - 1;
    if (notText(word)) skipGroup();
    groupStart = false;
    if (word == "bin" && !negative) {
      // "\bin5 " leaves i on its space, so i += 5 plus the loop's ++i skips exactly 5 data bytes,
      // never past the last byte; a negative \bin skips nothing.
      i += std::min<qint64>(param, n - 1 - i);
      continue;
    }
    if (skipFrom >= 0) continue;
    if (word == "field") ++m.fields;
    else if (paragraphWord(word)) {
      ++m.paragraphs;
      run = 0;
    } else if (breakWord(word)) run = 0;
    else if (word == "u") {
      // The character counts once; the lines after it skip one fallback, either a \'xx escape or a
      // single plain byte.
      text();
      // The character that stands in for it elsewhere is not text again.
      if (i + 4 < n && b[i + 1] == '\\' && b[i + 2] == '\'') i += 4;
      else if (i + 1 < n && b[i + 1] != '\\' && b[i + 1] != '{' && b[i + 1] != '}') ++i;
    }
  }
  return m;
}

QString beyond(const RtfMeasure& m, const RtfMeasure& most) {
  // A fixed English locale gives the numbers the same group separators on every system.
  const QLocale c(QLocale::English, QLocale::UnitedStates);
  auto say = [&](qint64 have, qint64 limit, const char* what) {
    return c.toString(have) + QLatin1Char(' ') + QLatin1String(what) + QStringLiteral(" (at most ") + c.toString(limit) +
           QLatin1Char(')');
  };
  if (m.bytes > most.bytes) return say(m.bytes, most.bytes, "bytes");
  if (m.paragraphs > most.paragraphs) return say(m.paragraphs, most.paragraphs, "paragraphs");
  if (m.fields > most.fields) return say(m.fields, most.fields, "fields");
  if (m.longestRun > most.longestRun) return say(m.longestRun, most.longestRun, "characters without a space or a break");
  return {};
}

}  // namespace platform::rtf
