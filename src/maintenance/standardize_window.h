// "Standardize Addresses" (TStandardizeAddresses): finds the records whose
// address the postal standard writes otherwise and shows them in a grid,
// the address as it is beside its standard form, each ticked to be changed
// or left; addresses that could not be read are listed and left alone.
// "Apply" writes the ticked ones as a bulk change that "Undo last bulk
// change" puts back.
#pragma once

#include <QCheckBox>
#include <QTableWidget>
#include <set>
#include <vector>

#include "data/data_set.h"
#include "platform/task_window.h"
#include "standardize.h"
#include "undo_store.h"

namespace maintenance {

// What the grid's last column says of an address that could not be read.
extern const char* const kUnparsableText;
extern const char* const kTooLongText;

class TStandardizeAddresses : public platform::TaskWindow {
  Q_OBJECT

 public:
  // `filter`: the main window's user filter (the data set's query is set to
  // it); records marked deleted are passed over.
  TStandardizeAddresses(data::DataSet& dataSet, std::string filter, UndoStore* undo, QWidget* parent = nullptr);

  QCheckBox* UpperCaseBox;
  QTableWidget* Grid;  // "Change", "Record", "Now", "Standard form"
  QPushButton *FindButton, *AllButton, *NoneButton, *ApplyButton, *CloseButton, *HelpButton;

  const std::vector<AddressProposal>& proposals() const { return proposals_; }
  // Whether the grid's row of a proposal is ticked.
  bool ticked(std::size_t row) const;
  void setTicked(std::size_t row, bool on);
  uint32_t applied() const { return applied_; }

 public slots:
  void FindButtonClick();
  void ApplyButtonClick();

 protected:
  void firstShown() override { FindButtonClick(); }

 private:
  void fill();

  data::DataSet& dataSet_;
  UndoStore* undo_;
  std::vector<AddressProposal> proposals_;
  std::set<uint32_t> left_;  // records unticked by the user, kept unticked when the list is read again
  uint32_t applied_ = 0;
};

}  // namespace maintenance
