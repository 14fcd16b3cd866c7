#include "pdf_chooser.h"

#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "data/files_read.h"
#include "data/settings.h"
#include "platform/prompts.h"

namespace print {

namespace {

// Most file systems take 255 bytes a name; a description is far shorter,
// but one of many accented letters could come near in UTF-8.
constexpr int kMostNameBytes = 240;

}  // namespace

QString proposedPdfName(const QString& description, const QString& kind) {
  QString name = description.simplified();
  // "labels" is named by "Avery 5160 Label" too, "report" by "Reports".
  const QString stem = kind.endsWith(QLatin1Char('s')) ? kind.chopped(1) : kind;
  if (!name.contains(stem, Qt::CaseInsensitive)) name = (name + QLatin1Char(' ') + kind).trimmed();
  QString safe;
  for (const QChar c : name) {
    // The braces of a placeholder ("{untitled}") are no part of a name either.
    const bool refused = c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|{}").contains(c);
    safe += refused ? QLatin1Char(' ') : c;
  }
  safe = safe.simplified();
  while (safe.startsWith(QLatin1Char('.'))) safe = safe.mid(1).trimmed();
  while (QFile::encodeName(safe).size() > kMostNameBytes) safe.chop(1);
  safe = safe.trimmed();
  if (safe.isEmpty()) safe = kind;
  return safe + QStringLiteral(".pdf");
}

QString lastPdfFolder() {
  const std::string kept = data::Settings().readString("Print", "LastPdfFolder", "");
  const QString folder = QFile::decodeName(QByteArray::fromStdString(kept));
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void rememberPdfFolder(const QString& pdfPath) {
  const QString folder = QFileInfo(pdfPath).absolutePath();
  data::Settings().writeString("Print", "LastPdfFolder", QFile::encodeName(folder).toStdString());
}

bool refusedAsPdfFile(const QString& path) {
  const std::string name = QFile::encodeName(path).toStdString();
  const std::string clash = data::FilesRead::openTables().outputClash(name);
  if (clash.empty()) return false;
  platform::prompts().error(data::outputRefusal(name, clash));
  return true;
}

PdfFileDialog::PdfFileDialog(QWidget* parent, const QString& proposedName)
    : QFileDialog(parent, QStringLiteral("Print to PDF file"), lastPdfFolder(), QStringLiteral("PDF files (*.pdf)")) {
  setAcceptMode(QFileDialog::AcceptSave);
  setDefaultSuffix(QStringLiteral("pdf"));
  setOption(QFileDialog::DontUseNativeDialog);
  if (!proposedName.isEmpty()) selectFile(proposedName);
  // A completion list would take Return for the file it offers: "Ann" typed
  // beside "Annual.pdf" must print to "Ann.pdf".
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->setCompleter(nullptr);
}

void PdfFileDialog::accept() {
  const QStringList files = selectedFiles();
  if (!files.isEmpty() && refusedAsPdfFile(files.first())) return;
  QFileDialog::accept();
}

}  // namespace print
