// The main window's side of the imports and the export: the hand-over of
// the open address file to each dialog and what is restored afterwards.
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "address_main.h"
#include "hand_over.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "tools/ascii_import_window.h"
#include "tools/copy_out_window.h"
#include "tools/dbf_import_window.h"
#include "tools/import_older_window.h"

namespace app {

// The main table is closed and the dialog gets its own data set on the same file; afterwards the
// file is opened again with its sort order, filter and first record. A non-empty source is
// preselected in the dialog, as for a dropped file.
template <typename Dialog>
void TAddressMain::runFileImport(const QString& source) {
  if (!table_->active()) {
    platform::prompts().info("You need to have a database file open first");
    return;
  }
  HandOver frame(*this, HandOver::Full);
  // Taken before the close: the current folder is put back after the dialog, and the path and sort
  // order reopen the file as it was.
  const QString directory = QDir::currentPath();
  const QString path = currentFile_;
  const QString sortedBy = orderName_;
  // Closed so that the dialog's data set can open the same file exclusively.
  table_->close();
  {
    // The dialog's own table on the same file, exclusive, with the record
    // view's labels and visibility.
    data::DataSet destination(env_);
    destination.declare(data::DataSet::addressRecordView());
    // If the file will not open, no dialog runs, but the main window still tries to reopen the
    // file below.
    if (!destination.openTableFile(path.toLocal8Bit().toStdString())) {
      platform::prompts().info("Unknown error. Unable to do ASCII import at this time");
    } else {
      Dialog dialog(destination, this);
      if (!source.isEmpty()) dialog.selectFile(source);
      platform::runModal(dialog);
      destination.close();
    }
  }
  QDir::setCurrent(directory);
  OpenQVWDBF(path);
  // Only a file that opened again gets its order, filter and first record back; SetButtons runs
  // either way.
  if (table_->active()) {
    SetOrderTo(sortedBy);
    ApplyFilter();
    table_->first();
  }
  SetButtons();
}

void TAddressMain::mnuImportASCIIClick() { ImportAddresses(); }

void TAddressMain::ImportAddresses() { runFileImport<tools::TAsciiImport>(); }

void TAddressMain::mnuImportDBFClick() { runFileImport<tools::TDBFImport>(); }

void TAddressMain::runImportOlder(bool version2) {
  if (!table_->active()) {
    platform::prompts().info("You need to have a database file open first");
    return;
  }
  HandOver frame(*this, HandOver::Full);
  const QString directory = QDir::currentPath();
  const QString sortedBy = orderName_;
  // This import works on the main table itself, left open with its query cleared; ApplyFilter
  // below sets the query again.
  table_->cursor().setQuery("");
  {
    tools::TImportOlder dialog(*table_, version2, this);
    platform::runModal(dialog);
  }
  QDir::setCurrent(directory);
  SetOrderTo(sortedBy);
  ApplyFilter();
  table_->first();
  SetButtons();
}

namespace {

enum class Dropped { Nothing, Opened, Imported };

// What a file dropped on the window becomes, by its name.
Dropped droppedKind(const QString& path) {
  // The suffix is compared in lower case: "Book.VCF" is imported, "Names.DBF" is opened,
  // "sheet.xls" is refused.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("dbf")) return Dropped::Opened;
  for (const char* text : {"csv", "txt", "prn", "vcf", "vcard"})
    if (suffix == QLatin1String(text)) return Dropped::Imported;
  return Dropped::Nothing;
}

// The one local file a drop carries; "" for anything else.
QString droppedFile(const QMimeData* data) {
  // Only a drop of exactly one local file qualifies; several files, or a link that is not a local
  // file, give an empty string.
  if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile()) return {};
  const QString path = data->urls().front().toLocalFile();
  return droppedKind(path) == Dropped::Nothing ? QString() : path;
}

}  // namespace

void TAddressMain::dragEnterEvent(QDragEnterEvent* event) {
  // Left unaccepted while editing or for any other drop, so the drop is refused.
  if (!editing_ && !droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TAddressMain::dropEvent(QDropEvent* event) {
  const QString path = droppedFile(event->mimeData());
  if (editing_ || path.isEmpty()) return;
  event->acceptProposedAction();
  // The import's windows are modal: they open once the drop is over.
  QTimer::singleShot(0, this, [this, path] {
    if (droppedKind(path) == Dropped::Opened) {
      openGivenFile(path);
    } else if (!editing_ && !QApplication::activeModalWidget()) {
      guarded([&] { runFileImport<tools::TAsciiImport>(path); });
    }
  });
}

void TAddressMain::mnuImportOlder1Click() { runImportOlder(false); }

void TAddressMain::mnuImportOlder2Click() { runImportOlder(true); }

void TAddressMain::mnuExportClick() {
  if (!table_->active() || table_->cursor().count() == 0) {
    platform::prompts().info("No active records for current filter. Nothing to copy");
    return;
  }
  HandOver frame(*this, HandOver::Full);
  const uint32_t record = table_->recno();
  const QString directory = QDir::currentPath();
  {
    tools::TCopyOut dialog(*table_, this);
    platform::runModal(dialog);
  }
  QDir::setCurrent(directory);
  SetCurrentOrder(currentOrder_);
  // A record number of 0, no current record, falls back to the first record.
  if (record) table_->go(record);
  else table_->first();
  SetButtons();
}

}  // namespace app
