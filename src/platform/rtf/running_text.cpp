/*
 * Keeps headers and footers as child QTextDocuments of the document they belong to, each found
 * again by an object name built from its kind and pages, with a four-value setup held in a dynamic
 * property on the parent. Every place that makes or copies one gives it no document margin and
 * design metrics, so all copies lay out alike. runningTextFor reads the setup to choose which
 * child prints on a given page. withPageNumbers clones one child and writes numbers over its
 * page-field runs.
 */
#include "running_text.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "page_layout.h"

namespace platform::rtf {

namespace {

// Holds a list of four values in this order: titlePage, facingPages, headerY, footerY.
const char* const kSetupProperty = "qvRunningSetup";

QString nameOf(RunningKind kind, RunningPages pages) {
  // Rows are indexed by kind (0 for Header, 1 for Footer) and columns by the RunningPages order.
  // For example, Footer with Even gives "qvFooterEven".
  static const char* const names[2][3] = {{"qvHeader", "qvHeaderFirst", "qvHeaderEven"},
                                          {"qvFooter", "qvFooterFirst", "qvFooterEven"}};
  return QString::fromLatin1(names[kind == RunningKind::Footer][int(pages)]);
}

constexpr RunningKind kKinds[] = {RunningKind::Header, RunningKind::Footer};
constexpr RunningPages kPages[] = {RunningPages::All, RunningPages::First, RunningPages::Even};

}  // namespace

QTextDocument* runningText(const QTextDocument& doc, RunningKind kind, RunningPages pages) {
  // Only direct children are searched, so a header's own child objects are never taken for the
  // parent's.
  return doc.findChild<QTextDocument*>(nameOf(kind, pages), Qt::FindDirectChildrenOnly);
}

QTextDocument& makeRunningText(QTextDocument& doc, RunningKind kind, RunningPages pages) {
  if (QTextDocument* d = runningText(doc, kind, pages)) return *d;
  auto* d = new QTextDocument(&doc);
  d->setObjectName(nameOf(kind, pages));
  d->setDocumentMargin(0);
  d->setUseDesignMetrics(true);
  return *d;
}

void setRunningText(QTextDocument& doc, RunningKind kind, RunningPages pages, const QTextDocument* content) {
  // The old child is deleted before the copy is made, so each name stays on at most one child.
  // Deleting a null pointer does nothing.
  delete runningText(doc, kind, pages);
  if (!content || content->isEmpty()) return;
  QTextDocument* copy = content->clone(&doc);
  copy->setObjectName(nameOf(kind, pages));
  copy->setDocumentMargin(0);
  copy->setUseDesignMetrics(true);
}

void clearRunningText(QTextDocument& doc) {
  for (RunningKind k : kKinds)
    for (RunningPages p : kPages) delete runningText(doc, k, p);
  doc.setProperty(kSetupProperty, QVariant());
}

bool hasRunningText(const QTextDocument& doc) {
  for (RunningKind k : kKinds)
    for (RunningPages p : kPages)
      if (runningText(doc, k, p)) return true;
  return false;
}

RunningSetup runningSetupOf(const QTextDocument& doc) {
  const QList<QVariant> l = doc.property(kSetupProperty).toList();
  // A missing or malformed property gives the defaults: no title page, no facing pages, and 720
  // twips for each offset.
  if (l.size() != 4) return RunningSetup{};
  return RunningSetup{l[0].toBool(), l[1].toBool(), l[2].toInt(), l[3].toInt()};
}

void setRunningSetup(QTextDocument& doc, const RunningSetup& s) {
  // At 1440 twips to the inch, offsets are held to 0 through 100 inches. For example, a headerY of
  // -50 is stored as 0.
  const int most = 1440 * 100;
  doc.setProperty(kSetupProperty, QList<QVariant>{s.titlePage, s.facingPages, std::clamp(s.headerY, 0, most),
                                                  std::clamp(s.footerY, 0, most)});
}

QTextDocument* runningTextFor(const QTextDocument& doc, RunningKind kind, int page) {
  const RunningSetup s = runningSetupOf(doc);
  // A title page shows its own header, or none when it has none.
  if (page == 1 && s.titlePage) return runningText(doc, kind, RunningPages::First);
  // Without an Even child, an even page falls back to the All child. For example, page 4 with
  // facingPages and no Even header prints the All header.
  if (s.facingPages && page % 2 == 0)
    if (QTextDocument* even = runningText(doc, kind, RunningPages::Even)) return even;
  return runningText(doc, kind, RunningPages::All);
}

void forEachRunningText(const QTextDocument& doc, const std::function<void(QTextDocument&)>& f) {
  for (RunningKind k : kKinds)
    for (RunningPages p : kPages)
      if (QTextDocument* d = runningText(doc, k, p)) f(*d);
}

void copyPageSetup(const QTextDocument& from, QTextDocument& to) {
  setPageLayout(to, pageLayoutOf(from));
  setSpacingTakesTheLarger(to, spacingTakesTheLarger(from));
  // to's own headers and setup are cleared first, so the result replaces them rather than merging
  // with them.
  clearRunningText(to);
  for (RunningKind k : kKinds)
    for (RunningPages p : kPages)
      if (const QTextDocument* d = runningText(from, k, p)) {
        QTextDocument* copy = d->clone(&to);
        copy->setObjectName(nameOf(k, p));
        copy->setDocumentMargin(0);
        copy->setUseDesignMetrics(true);
      }
  // When from has no setup, to keeps the cleared state and reads back as the defaults.
  if (from.property(kSetupProperty).isValid()) setRunningSetup(to, runningSetupOf(from));
}

std::unique_ptr<QTextDocument> copyDocument(const QTextDocument& doc) {
  std::unique_ptr<QTextDocument> copy(doc.clone());
  copyPageSetup(doc, *copy);
  return copy;
}

std::unique_ptr<QTextDocument> withPageNumbers(const QTextDocument& running, int page, int pages) {
  std::unique_ptr<QTextDocument> copy(running.clone());
  copy->setDocumentMargin(0);
  copy->setUseDesignMetrics(true);
  struct Field {
    int position, length;
    PageField kind;
    QTextCharFormat format;
  };
  std::vector<Field> fields;
  for (QTextBlock b = copy->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const auto kind = PageField(f.charFormat().intProperty(kPageFieldProperty));
      if (kind == PageField::None) continue;
      // Runs of one field next to each other are one number.
      if (!fields.empty() && fields.back().kind == kind &&
          fields.back().position + fields.back().length == f.position()) {
        fields.back().length += f.length();
        continue;
      }
      fields.push_back({f.position(), f.length(), kind, f.charFormat()});
    }
  // Fields are replaced from last to first, so a replacement of a different length does not shift
  // the positions of fields still waiting.
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    QTextCursor c(copy.get());
    c.setPosition(it->position);
    c.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
    // The field's own format is reused, so the number keeps its styling and its page-field mark.
    c.insertText(QString::number(it->kind == PageField::Page ? page : pages), it->format);
  }
  return copy;
}

}  // namespace platform::rtf
