// "Print to PDF file", the one way every kind of output (labels, envelopes,
// letters, reports) asks where its PDF goes: it starts in the folder the last
// PDF was written to (kept in the settings as [Print] LastPdfFolder) with a
// name made from the layout or report ("Avery 5160 labels.pdf"), and Return
// takes the name as typed, never a file whose name merely starts with it.
#pragma once

#include <QFileDialog>
#include <QString>

namespace print {

// The description followed by the kind of output ("labels", "envelopes",
// "letters", "report") unless it names that kind already, with ".pdf",
// made safe for a file name: no folder separators, braces or characters other
// systems refuse, no leading dot, not longer than a file name may be.
QString proposedPdfName(const QString& description, const QString& kind);

// The folder the last chosen PDF went to, while it is still a folder; the
// account's home folder otherwise.
QString lastPdfFolder();
// Keeps the folder of `pdfPath` for the next PDF.
void rememberPdfFolder(const QString& pdfPath);

// Says so and returns true when `path` is a file the program must not write
// a PDF over (one it has open, one another program holds).
bool refusedAsPdfFile(const QString& path);

// The chooser (a QFileDialog to the modal runner, so tests answer it as one):
// the program's own dialog, whose file name field has no completion list.
// A refused file keeps it open; an accepted one is remembered.
class PdfFileDialog : public QFileDialog {
 public:
  PdfFileDialog(QWidget* parent, const QString& proposedName);
  void accept() override;
};

}  // namespace print
