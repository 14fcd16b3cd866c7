/*
 * Keeps a PageLayout on a QTextDocument as a dynamic property holding a list of six ints, and
 * sanitises it before storing. Reading it back gives the default letter page when the property is
 * missing or malformed. The paragraph-spacing flag is kept as a second property, and the default
 * tab stop lives in the document's default text option, converted between twips and document
 * units.
 */
#include "page_layout.h"

#include <QTextOption>
#include <QVariant>
#include <algorithm>

namespace platform::rtf {

namespace {
const char* const kProperty = "qvPageLayout";
const char* const kLargerSpacing = "qvLargerSpacing";
constexpr int kMinPaper = 1440;         // 1 inch
constexpr int kMaxPaper = 1440 * 200;   // 200 inches
constexpr int kMinText = 720;           // half an inch left for text, whatever the margins
}  // namespace

PageLayout sanitised(PageLayout l) {
  l.paperWidth = std::clamp(l.paperWidth, kMinPaper, kMaxPaper);
  l.paperHeight = std::clamp(l.paperHeight, kMinPaper, kMaxPaper);
  for (int* m : {&l.marginLeft, &l.marginRight, &l.marginTop, &l.marginBottom})
    *m = std::clamp(*m, 0, kMaxPaper);
  // Margins that leave no room for text shrink in proportion.
  auto fit = [](int paper, int& a, int& b) {
    if (paper - a - b >= kMinText) return;
    const int room = paper - kMinText;
    const long sum = long(a) + b;
    a = sum > 0 ? int(long(room) * a / sum) : 0;
    b = room - a;
  };
  // fit example: paper 12240, margins 7000 and 6000 leave less than 720, so room = 11520, left =
  // 11520*7000/13000 = 6203 and right = 5317, which leaves exactly 720 for text.
  fit(l.paperWidth, l.marginLeft, l.marginRight);
  fit(l.paperHeight, l.marginTop, l.marginBottom);
  return l;
}

PageLayout pageLayoutOf(const QTextDocument& doc) {
  const QVariant v = doc.property(kProperty);
  if (!v.isValid()) return PageLayout{};
  const QList<QVariant> l = v.toList();
  // Any list of another length is ignored as a whole; the order is width, height, left, right,
  // top, bottom.
  if (l.size() != 6) return PageLayout{};
  return PageLayout{l[0].toInt(), l[1].toInt(), l[2].toInt(), l[3].toInt(), l[4].toInt(), l[5].toInt()};
}

void setPageLayout(QTextDocument& doc, const PageLayout& layout) {
  const PageLayout l = sanitised(layout);
  doc.setProperty(kProperty, QList<QVariant>{l.paperWidth, l.paperHeight, l.marginLeft, l.marginRight,
                                              l.marginTop, l.marginBottom});
}

void setSpacingTakesTheLarger(QTextDocument& doc, bool larger) { doc.setProperty(kLargerSpacing, larger); }

bool spacingTakesTheLarger(const QTextDocument& doc) { return doc.property(kLargerSpacing).toBool(); }

void setDefaultTabStop(QTextDocument& doc, int twips) {
  QTextOption o = doc.defaultTextOption();
  // Clamped to between 15 twips (one document unit) and 20 inches.
  o.setTabStopDistance(unitsFromTwips(std::clamp(twips, 15, 1440 * 20)));
  doc.setDefaultTextOption(o);
}

// Rounded to whole twips, so a stored value may come back off by one.
int defaultTabStop(const QTextDocument& doc) { return twipsFromUnits(doc.defaultTextOption().tabStopDistance()); }

}  // namespace platform::rtf
