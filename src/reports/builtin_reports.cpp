#include "builtin_reports.h"

#include <algorithm>
#include <cmath>

#include "data/data_set.h"
#include "data/short_date.h"
#include "memo_lines.h"
#include "platform/ansi_text.h"
#include "platform/counted.h"
#include "platform/home.h"
#include "print/canvas.h"
#include "print_run/fit_notices.h"

namespace reports {

QString todayText() {
  const platform::DateTime d = platform::now();
  return QString::fromStdString(data::formatShortDate(d.year, d.month, d.day, data::shortDateFormat()));
}

namespace {

struct Column {
  double width;
  const char* heading;
};

struct Layout {
  const char* tag;
  Column columns[4];
};

const Layout kLayouts[4] = {
    {"LNAME", {{1.75, "Name"}, {2.15, "Address"}, {2.0, "City/St/Zip"}, {1.5, "Phone"}}},
    {"LNAME", {{2.0, "Name"}, {2.5, "Organization"}, {1.5, "Phone"}, {1.35, "Fax"}}},
    {"ORG", {{2.5, "Organization"}, {2.0, "Name"}, {1.5, "Phone"}, {1.35, "Fax"}}},
    {"LNAME", {{0.5, ""}, {2.25, ""}, {3.0, ""}, {1.5, ""}}},
};

// Report 4's three heading lines, by column.
const char* const kReport4Headings[3][4] = {
    {"Name", "", "Title and Organization", ""},
    {"", "Street", "City/State/Zip", "Country"},
    {"", "Phone,Fax", "Email", "Date"},
};

constexpr double kLeftMargin = 1.0;
constexpr double kEdge = 0.5;  // the other three margins of the components

QString trimLeft(const QString& s) {
  int i = 0;
  while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
  return s.mid(i);
}

QString trimRight(QString s) {
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

class Run {
 public:
  Run(print::Canvas& c, const BuiltInInput& in) : c_(c), in_(in), layout_(kLayouts[in.report - 1]) {}

  QString field(const char* name) const {
    return trimRight(platform::fromFileText(in_.records->text(name)));
  }

  void setColumns() {
    c_.clearTabs();
    for (int i = 0; i < 4; ++i)
      c_.setTab(i == 0 ? kLeftMargin : print::Canvas::kAfterPrevious, layout_.columns[i].width, print::Justify::Left,
                0.02, false, false, false, false, 0);
  }

  void pageHeader() {
    c_.resetSection();
    print::FontSpec title{QStringLiteral("Times New Roman"), 14, true, false};
    c_.setFont(title);
    c_.home();
    const QString page = QStringLiteral("Page ") + QString::number(c_.pageNumber());
    c_.printLeft(titleBeside(page), c_.sectionLeft());
    c_.printRight(page, c_.sectionRight());
    c_.newLine();
    c_.printRight(in_.date, c_.sectionRight());
    c_.setFont(print::FontSpec{QStringLiteral("Arial"), 9, true, false});
    const double top = kEdge;
    c_.gotoXY(kLeftMargin, top + (in_.report == 4 ? 0.5 : 0.8));
    c_.newLine();
    // The pack's lines stand on their baselines: the heading's baseline is
    // where the move left it, so its line starts an ascent higher.
    c_.gotoXY(c_.x(), c_.y() - c_.ascent());
    if (in_.report == 4) {
      for (int line = 0; line < 3; ++line) {
        if (line) c_.newLine();
        for (const char* heading : kReport4Headings[line]) c_.tab(QString::fromLatin1(heading));
      }
    } else {
      for (const Column& col : layout_.columns) c_.tab(QString::fromLatin1(col.heading));
    }
    c_.setBold(false);
    c_.setItalic(false);
    // Right edge: paper width - left margin + right margin.
    c_.setSection(kLeftMargin, top + 1, c_.pageWidth() - kLeftMargin + kEdge, c_.pageHeight() - kEdge - 0.5);
    c_.moveTo(c_.sectionLeft(), c_.sectionTop());
    c_.lineTo(c_.sectionRight(), c_.sectionTop());
    c_.moveTo(c_.sectionLeft(), c_.sectionBottom());
    c_.lineTo(c_.sectionRight(), c_.sectionBottom());
    c_.home();
  }

  void newPage() {
    c_.newPage();
    pageHeader();
  }

  // The title as it fits left of the page number, a quarter inch before it,
  // in the title's font: a longer one ends in "…" there rather than being
  // cut at the edge, so the reader sees that it goes on.
  QString titleBeside(const QString& page) {
    const double room = c_.sectionRight() - c_.sectionLeft() - c_.textWidth(page) - 0.25;
    if (room == titleRoom_) return fittedTitle_;
    titleRoom_ = room;
    fittedTitle_ = elided(in_.title, room);
    return fittedTitle_;
  }

  // `text` as it fits `room` inches in the current font: whole, or its
  // longest start that fits with "…" after it (none may: then the ellipsis
  // alone). What is cut is not printed at all, so the page holds no text
  // the reader cannot see.
  QString elided(const QString& text, double room) {
    if (c_.textWidth(trimRight(text)) <= room) return text;
    const QString ellipsis(QChar(0x2026));
    auto shortened = [&](qsizetype n) {
      if (n > 0 && text[n - 1].isHighSurrogate()) --n;
      return trimRight(text.left(n)) + ellipsis;
    };
    qsizetype fits = 0, over = text.size();
    while (over - fits > 1) {
      const qsizetype mid = (fits + over) / 2;
      (c_.textWidth(shortened(mid)) <= room ? fits : over) = mid;
    }
    return shortened(fits);
  }

  // Prints into the current column, ending `width` - 0.2 inch after its
  // start: a longer value ends in "…" there (and counts as cut).
  void textRect(const QString& text, double width) {
    const double start = c_.tabStart() + 0.02;
    const double y = c_.y();
    const QString shown = elided(text, width - 0.2);
    if (shown.size() != text.size() || shown != text) recordCut_ = true;
    c_.textRect(start, y, start + width - 0.2, y + c_.lineHeight(), start, y, shown, c_.textWidth(shown));
  }
  void column(const QString& text, double width) {
    c_.nextTab();
    textRect(text, width);
  }

  void record() {
    switch (in_.report) {
      case 1: {
        if (c_.linesLeft() < 1) newPage();
        c_.setBold(false);
        column(reportName(field("LNAME"), field("FNAME"), field("MIDDLE")), 1.75);
        column(field("STREET"), 2.15);
        c_.nextTab();
        const QString city = report1CityLine(field("CITY"), field("STATE"), field("ZIP"));
        if (!city.isEmpty()) textRect(city, 2.0);
        column(field("PHONE"), 1.5);
        c_.newLine();
        break;
      }
      case 2:
      case 3: {
        if (c_.linesLeft() < 1) newPage();
        c_.setBold(false);
        const QString name = reportName(field("LNAME"), field("FNAME"), field("MIDDLE"));
        if (in_.report == 2) {
          column(name, 2.0);
          column(field("ORG"), 2.5);
        } else {
          column(field("ORG"), 2.5);
          column(name, 2.0);
        }
        column(field("PHONE"), 1.5);
        column(field("FAX"), 1.35);
        c_.newLine();
        break;
      }
      default:
        record4();
        return;
    }
    codesAndMemo();
  }

  void record4() {
    if (c_.linesLeft() < 3) newPage();
    c_.setBold(false);
    const QString lname = field("LNAME");
    c_.nextTab();
    if (!lname.isEmpty()) textRect(report4Name(lname, field("PREFIX"), field("FNAME"), field("MIDDLE")), 2.75);
    c_.nextTab();
    const QString org = field("ORG"), title = field("TITLE");
    column(org.isEmpty() ? QString() : title.isEmpty() ? org : title + QStringLiteral(", ") + org, 4.5);
    c_.newLine();
    c_.nextTab();
    column(field("STREET"), 2.25);
    c_.nextTab();
    const QString city = report4CityLine(field("CITY"), field("STATE"), field("ZIP"));
    if (!city.isEmpty()) textRect(city, 3);
    column(field("COUNTRY"), 1.5);
    c_.newLine();
    c_.nextTab();
    QString phones;
    const QString phone = field("PHONE"), fax = field("FAX");
    if (!phone.isEmpty()) phones += QStringLiteral("Ph: ") + phone + QStringLiteral("  ");
    if (!fax.isEmpty()) phones += QStringLiteral("Fax: ") + fax + QStringLiteral("  ");
    column(phones, 2.25);
    c_.nextTab();
    const QString email = field("EMAIL");
    if (!email.isEmpty()) textRect(email, 3);
    column(platform::fromFileText(in_.records->text("DATE")).trimmed(), 1.5);
    c_.newLine();
    codesAndMemo();
    if (c_.linesLeft() >= 4) {
      c_.setPen({QColor(192, 192, 192), print::PenStyle::Solid, print::PenMode::Copy, 0});
      c_.setSection(kLeftMargin, c_.sectionTop(), c_.pageWidth() - kLeftMargin + kEdge, c_.sectionBottom());
      c_.moveTo(c_.sectionLeft(), c_.y());
      c_.lineTo(c_.sectionRight(), c_.y());
      c_.setPen({Qt::black, print::PenStyle::Solid, print::PenMode::Copy, 0});
      c_.newLine();
    }
  }

  void wideTab(int shade) {
    c_.clearTabs();
    c_.setTab(kLeftMargin, c_.sectionRight() - c_.sectionLeft(), print::Justify::Left, 0.02, false, false, false,
              false, shade);
  }

  void codesAndMemo() {
    if (in_.printCodes) {
      const QString codes = field("CODES");
      if (!codes.isEmpty()) {
        if (c_.linesLeft() < 1) newPage();
        c_.pushTabs();
        wideTab(5);
        c_.tab(QStringLiteral("Codes: ") + codes);
        c_.newLine();
        c_.popTabs();
      }
    }
    if (in_.printMemo) {
      c_.pushTabs();
      wideTab(10);
      // Broken as the page measures the memo's font, a quarter inch inside the column.
      const QStringList lines = memoLines(platform::fromFileText(in_.records->text("MEMO")), c_.font(),
                                          c_.sectionRight() - c_.sectionLeft() - 0.25);
      // Room is looked for before every line, the first too: the record's
      // own lines may have filled the page down to its bottom rule.
      for (const QString& line : lines) {
        if (c_.linesLeft() < 1) {
          c_.popTabs();
          newPage();
          c_.pushTabs();
          wideTab(10);
        }
        c_.tab(line);
        c_.newLine();
      }
      c_.popTabs();
    }
  }

  BuiltInResult loop(const std::function<bool()>& keepGoing) {
    BuiltInResult result;
    c_.setMargins(kLeftMargin, kEdge, kEdge, kEdge);
    c_.setFont(print::FontSpec{QStringLiteral("Arial"), 9, false, false});
    c_.setPen({Qt::black, print::PenStyle::Solid, print::PenMode::Copy, 0});
    c_.setSection(kLeftMargin, kEdge + 1, c_.pageWidth() - kLeftMargin, c_.pageHeight() - kEdge - 1);
    setColumns();
    pageHeader();
    c_.home();
    data::DataSet& records = *in_.records;
    while (!records.eof()) {
      recordCut_ = false;
      record();
      ++result.records;
      fit_.add(false, recordCut_, records);
      if (!records.next()) break;
      if (keepGoing && !keepGoing()) {
        result.stopped = true;
        break;
      }
    }
    result.cut = fit_.cut();
    fit_.say(c_);
    if (in_.leftOut > 0 && !result.stopped) {
      const char* what = in_.report == 3 ? "organization" : "last name";
      c_.notice(QString::fromStdString(platform::counted(std::uint64_t(in_.leftOut), "record") +
                                       (in_.leftOut == 1 ? " is" : " are") + " not in this list: it leaves out records whose " +
                                       what + " is empty or begins with a blank or a punctuation mark"));
    }
    return result;
  }

 private:
  print::Canvas& c_;
  const BuiltInInput& in_;
  const Layout& layout_;
  double titleRoom_ = -1;  // the room the title was last fitted to, and the title that fits it
  QString fittedTitle_;
  bool recordCut_ = false;  // a value of the record being printed ended in "…"
  // Column values keep their size: those wider than their column are cut.
  print_run::FitNotices fit_{{QStringLiteral("column"), QStringLiteral("columns"), false}};
};

}  // namespace

QStringList builtInReportNames() {
  return {QStringLiteral("1. Name,Address,City,State,Zip,Phone"), QStringLiteral("2. Name,Organization,Phone,Fax"),
          QStringLiteral("3. Organization,Name,Phone,Fax "), QStringLiteral("4. All major fields (takes several lines)")};
}

const char* builtInReportTag(int report) { return kLayouts[std::clamp(report, 1, 4) - 1].tag; }

long positionBuiltIn(data::DataSet& records, int report, bool fromCurrent) {
  records.cursor().setOrder(builtInReportTag(report));
  // Reports 1 to 3 leave out what sorts below "0" (an empty last name or,
  // for report 3, an empty organisation, or one that begins with a blank or
  // a punctuation mark) whatever the selection.
  auto belowZero = [&] {
    const std::string key = records.text(report == 3 ? "ORG" : "LNAME");
    return key.empty() || static_cast<unsigned char>(key[0]) < '0';
  };
  long leftOut = 0;
  if (fromCurrent) {
    records.refresh();
    // From such a record the run starts at the first that sorts at or after "0".
    if (report == 4 || !belowZero()) return 0;
  } else {
    records.first();
    if (report == 4) return 0;
    // They stand first in the order: counted here, so that the run can say so.
    while (!records.eof() && belowZero()) {
      ++leftOut;
      if (!records.next()) break;  // the last record: next() stays on it
    }
  }
  xbase::Environment& env = records.environment();
  const bool soft = env.softSeek;
  env.softSeek = true;
  try {
    records.cursor().seek("0");
  } catch (...) {
    env.softSeek = soft;
    throw;
  }
  env.softSeek = soft;
  records.refresh();
  return leftOut;
}

BuiltInResult printBuiltInReport(print::Canvas& canvas, const BuiltInInput& input,
                                 const std::function<bool()>& keepGoing) {
  if (!input.records || !input.records->active() || input.report < 1 || input.report > 4) return {};
  Run run(canvas, input);
  return run.loop(keepGoing);
}

QString reportName(const QString& lname, const QString& fname, const QString& middle) {
  QString name = trimLeft(lname + QStringLiteral(", ")) + trimLeft(fname + QStringLiteral(" "));
  if (!middle.isEmpty()) name += trimLeft(middle + QStringLiteral("."));
  return name;
}

QString report4Name(const QString& lname, const QString& prefix, const QString& fname, const QString& middle) {
  QString name = trimLeft(lname) + QStringLiteral(", ");
  if (!(prefix + fname).isEmpty()) name += prefix + QStringLiteral(" ");
  name += trimLeft(fname + QStringLiteral(" "));
  if (!middle.isEmpty()) name += trimLeft(middle + QStringLiteral("."));
  return name;
}

QString report1CityLine(const QString& city, const QString& state, const QString& zip) {
  QString line;
  if (!city.isEmpty()) line += city + QStringLiteral(", ");
  if (!state.isEmpty()) line += state + QStringLiteral("  ");
  if (!zip.isEmpty()) line += zip + QStringLiteral(" ");
  return line;
}

QString report4CityLine(const QString& city, const QString& state, const QString& zip) {
  QString line = city;
  if (!state.isEmpty()) line += QStringLiteral(", ") + state;
  if (!zip.isEmpty()) line += QStringLiteral(", ") + zip;
  return line;
}

}  // namespace reports
