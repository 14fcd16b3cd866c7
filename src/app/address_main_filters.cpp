// The main window's filter commands: the filter dialog, clearing, saving and
// restoring .FLT files, and tagging every record the filter matches.
#include <QFileDialog>
#include <QFileInfo>

#include "address_main.h"
#include "address_query_form.h"
#include "hand_over.h"
#include "platform/home.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "tag_all_records.h"

namespace app {

// While a record is being edited the filter dialog does not open: the user hears a beep and
// nothing changes.
void TAddressMain::FilterButtonClick() {
  if (editing_) {
    platform::prompts().beep();
    return;
  }
  // Kept for a cancelled dialog: the form's callback below writes every trial into filter_.values,
  // so without this copy Cancel would leave the last trial in force.
  const data::FilterValues saved = filter_.values;
  // The form calls this to try values: they are applied to the table at once, the view moves to
  // its first record, and the form gets the match count, or no count when the values make no user
  // filter.
  TAddressQueryForm form([this](const data::FilterValues& v) -> std::optional<uint32_t> {
    filter_.values = v;
    uint32_t n = ApplyFilter();
    table_->first();
    if (filter_.userFilter.empty()) return std::nullopt;
    return n;
  }, this);
  form.setValues(filter_.values);
  filter_.values = platform::runModal(form) == QDialog::Accepted ? form.values() : saved;
  // Run again whichever way the dialog ended, since the last trial applied may differ from the
  // values kept.
  ApplyFilter();
  SetButtons();
}

void TAddressMain::ClearFilterClick() {
  data::clearQueryVars(filter_);
  ApplyFilter();
  table_->first();
  SetButtons();
}

// Starts in the folder of the last save, or else the home folder. The dialog's own overwrite
// question is off because the prompt below asks it once the suffix is settled: "list" becomes
// "list.FLT", "list.flt" stays as typed, and "list.txt" is refused.
void TAddressMain::mnuSaveFilterClick() {
  QFileDialog dialog(this, QStringLiteral("Save Filter"), filterFolder_.isEmpty() ? QString::fromStdString(platform::homeFolder()) : filterFolder_,
                     QStringLiteral("Filter files (*.FLT)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("FLT"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.selectFile(QStringLiteral("*.FLT"));
  if (platform::runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString name = dialog.selectedFiles().first();
  filterFolder_ = QFileInfo(name).absolutePath();
  QString suffix = QFileInfo(name).suffix();
  if (suffix.toUpper() != QStringLiteral("FLT")) {
    if (QFileInfo(name).fileName().contains(QLatin1Char('.'))) {
      platform::prompts().info("Must have a .FLT extension");
      return;
    }
    name += QStringLiteral(".FLT");
  }
  if (QFileInfo::exists(name) &&
      !platform::prompts().ask("Warning!", name.toStdString() + " already exists.\r\nDo you want to overwrite it?", true))
    return;
  if (std::string problem; !data::saveFilterTo(name.toLocal8Bit().toStdString(), filter_.values, &problem))
    platform::prompts().error(problem);
}

// Always starts in the home folder, not the last save's folder; the suffix test ignores case, so
// "a.flt" is read too.
void TAddressMain::mnuRestoreFilterClick() {
  QFileDialog dialog(this, QStringLiteral("Restore Filter"), QString::fromStdString(platform::homeFolder()),
                     QStringLiteral("Filter Files (*.flt *.FLT)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("FLT"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (platform::runModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    QString name = dialog.selectedFiles().first();
    if (QFileInfo(name).suffix().toUpper() != QStringLiteral("FLT")) {
      platform::prompts().info("Must be a Filter (.FLT) file");
    } else {
      const std::string path = name.toLocal8Bit().toStdString();
      std::string problem;
      if (data::restoreFilterFrom(path, filter_.values, &problem)) {
        ApplyFilter();
        SetButtons();
      } else {
        // The message names the problem the reader reported, or the path when it reported none.
        platform::prompts().info("Unable to read the filter " + (problem.empty() ? path : problem));
      }
    }
  }
  SetButtons();
}

void TAddressMain::mnuTagAllFilterMatchesClick() {
  if (!mayWrite()) return;
  if (!platform::prompts().ask("TAG ALL", "Tag all records matching filter?", false)) return;
  const uint32_t recno = table_->recno();
  bool failed = false;
  {
    HandOver frame(*this, HandOver::Full);
    TTagAllRecords window(*table_, prefs_.tagIdentifier, this);
    platform::runModal(window);
    failed = window.failed();
  }
  // After a failed tagging run the window goes back to the record it showed; after a full run it
  // goes to the first record.
  if (failed) table_->go(recno);
  else table_->first();
  SetButtons();
}

// The same tagging run with no question, no hand-over and no move afterwards: the state and zip
// check and the duplicate check call it from inside their own windows.
void TAddressMain::tagAllInView() {
  TTagAllRecords window(*table_, prefs_.tagIdentifier, this);
  platform::runModal(window);
}

}  // namespace app
