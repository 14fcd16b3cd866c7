// "Check and Repair Duplicates" (TDupCheck): the setup face (what to check,
// how many street characters), the check itself in the window's gauge and
// count line with "Cancel" and its question, and the results face: the
// records found, through the temporary index "_chkdup.idx" in the home, with
// "&Delete", "S&ave", "&Undo", "&Tag", "Tag &All" and "&Merge" (two records
// made one). Similar names sort apart, so their grid names each record's
// partners ("Pairs with").
#pragma once

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <map>
#include <memory>
#include <vector>

#include "data/data_set.h"
#include "dup_check.h"
#include "platform/task_window.h"
#include "results_face.h"
#include "temp_index.h"

namespace maintenance {

// The heading of the similar-names grid's first column.
extern const char* const kPairsWithHeading;

// "Delete this record?", then the record's name, address and number, each
// on its own line (an empty name or address left out).
std::string deleteRecordQuestion(const std::string& name, const std::string& address, uint32_t recno);

class TDupCheck : public platform::TaskWindow {
  Q_OBJECT

 public:
  // The data set's query is the main window's "!ISDEL"; the window leaves
  // its order on natural order when it closes, for the main window to set.
  TDupCheck(data::DataSet& dataSet, TagActions tags, QWidget* parent = nullptr);
  ~TDupCheck() override;

  QWidget* SetupFace;
  QLabel* SetupTitle;
  QRadioButton *rbName, *rbInitial, *rbStreet, *rbSimilar;
  QLabel* StreetCharsLabel;
  QSpinBox* StreetChars;
  QPushButton* PerformButton;
  ResultsFace* Results;
  QPushButton *DeleteButton, *SaveButton, *UndoButton, *TagButton, *TagAllButton, *MergeButton;
  QPushButton *OkButton, *HelpButton;

  uint32_t count() const { return count_; }
  // The records each record found pairs with, in record order (after
  // "Similar names and addresses" the grid's "Pairs with" column).
  const std::map<uint32_t, std::vector<uint32_t>>& partners() const { return partners_; }
  // The temporary index's file, while it exists.
  std::string tempIndexPath() const { return index_ ? index_->path() : std::string(); }

 public slots:
  void PerformButtonClick();
  void DeleteButtonClick();
  void SaveButtonClick();
  void UndoButtonClick();
  void TagButtonClick();
  void TagAllButtonClick();
  // The two rows selected (or the current record and the first it pairs
  // with) made one in "Merge Records"; the record merged away leaves the grid.
  void MergeButtonClick();
  void OkButtonClick();
  // Escape and the close box: an edit typed into the grid is saved,
  // dropped or kept open as the user says; never lost unasked.
  void reject() override;

 protected:
  void idleCancel() override {}
  void closeEvent(QCloseEvent* event) override;

 private:
  DupKind kind() const;
  // "12 Muller, Hans; 40 Müller, Hans": the record numbers and names of the
  // records `recno` pairs with.
  QString partnersText(uint32_t recno) const;
  void dropIndex();
  // Asks about an edit in hand; true when none is left.
  bool settleEdit();
  // Takes a deleted record out of the pairs, and the pairs it made out of
  // the count the window shows.
  void forgetPartner(uint32_t recno);
  void showCount();

  data::DataSet& dataSet_;
  TagActions tags_;
  std::unique_ptr<TempIndex> index_;
  uint32_t count_ = 0;
  bool stopped_ = false;  // the last check was cancelled part-way
  DupKind checked_ = DupKind::Name;  // what the last check compared
  std::map<uint32_t, std::vector<uint32_t>> partners_;
};

}  // namespace maintenance
