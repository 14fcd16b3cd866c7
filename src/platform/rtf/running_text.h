// Headers and footers of a rich-text document: small documents of their own,
// kept as children of the document they belong to (so they go wherever it
// goes: the designer, the memo, a print run), with where they print. The
// page painter puts the header at the top and the footer at the bottom of
// every page, in the margins; their page-number fields show the page's
// number and the number of pages when painted.
#pragma once

#include <QTextDocument>
#include <QTextFormat>
#include <functional>
#include <memory>

namespace platform::rtf {

enum class RunningKind { Header, Footer };
// Which pages a header or footer is for: every page, the first page (only
// where the document has a title page) and the even pages (only where the
// document prints on facing pages).
enum class RunningPages { All, First, Even };

struct RunningSetup {
  bool titlePage = false;    // \titlepg: the first page has its own
  bool facingPages = false;  // \facingp: even pages have their own
  int headerY = 720;         // twips from the paper's top to the header's top
  int footerY = 720;         // twips from the paper's bottom to the footer's bottom
  bool operator==(const RunningSetup&) const = default;
};

// The character property that marks a page-number field's text.
constexpr int kPageFieldProperty = QTextFormat::UserProperty + 41;
enum class PageField { None = 0, Page = 1, NumPages = 2 };

// The header or footer for those pages; null when the document has none.
QTextDocument* runningText(const QTextDocument& doc, RunningKind kind, RunningPages pages);
// The same, made (empty) when missing.
QTextDocument& makeRunningText(QTextDocument& doc, RunningKind kind, RunningPages pages);
// Puts a copy of `content` in as that header or footer; null or an empty
// content removes it.
void setRunningText(QTextDocument& doc, RunningKind kind, RunningPages pages, const QTextDocument* content);
// Removes every header and footer and their setup.
void clearRunningText(QTextDocument& doc);
bool hasRunningText(const QTextDocument& doc);

RunningSetup runningSetupOf(const QTextDocument& doc);
void setRunningSetup(QTextDocument& doc, const RunningSetup& setup);

// What prints on page `page` (1 for the first): the header or footer the
// setup chooses for it, null for none (a title page's empty first header).
QTextDocument* runningTextFor(const QTextDocument& doc, RunningKind kind, int page);

// Calls `f` for every header and footer the document has.
void forEachRunningText(const QTextDocument& doc, const std::function<void(QTextDocument&)>& f);

// A copy of the document with its page layout, headers and footers (what
// QTextDocument::clone() leaves behind).
std::unique_ptr<QTextDocument> copyDocument(const QTextDocument& doc);
// Gives `to` the page layout, paragraph spacing, headers and footers of `from`.
void copyPageSetup(const QTextDocument& from, QTextDocument& to);

// A copy of a header or footer with its page-number fields showing `page` of `pages`.
std::unique_ptr<QTextDocument> withPageNumbers(const QTextDocument& running, int page, int pages);

}  // namespace platform::rtf
