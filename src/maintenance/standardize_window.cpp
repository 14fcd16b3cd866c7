/*
 * Runs the proposal pass when the dialog is first shown, and again on Find Again or when the
 * capitals box is toggled. It keeps the results in proposals_ and shows them row for row in Grid,
 * so grid row r is proposals_[r]. Only Changed rows get a tick box, and ticked() and setTicked()
 * ignore every other row. left_ records, by record number, the Changed rows the user unticked, so
 * a new pass shows them unticked again. Apply copies the ticked proposals, asks the user, writes
 * them between undo begin and finish, refreshes the data set and closes the dialog.
 */
#include "standardize_window.h"

#include <QHeaderView>
#include <QLabel>

#include "platform/counted.h"
#include "platform/home.h"
#include "platform/prompts.h"
#include "window_width.h"
#include "write_ahead.h"
#include "xbase/error.h"
#include "zip_count.h"

namespace maintenance {

const char* const kUnparsableText = "Could not be read as an address; left as it is";
const char* const kTooLongText = "Its standard form is longer than the field holds; left as it is";

namespace {

// fromLatin1 maps each byte to the code point of the same value, so the field bytes appear one
// character each.
QString latin(const std::string& s) { return QString::fromLatin1(s.data(), int(s.size())); }

}  // namespace

// Builds the layout into the TaskWindow's rows and buttons. No pass runs here; firstShown starts
// the first one.
TStandardizeAddresses::TStandardizeAddresses(data::DataSet& dataSet, std::string, UndoStore* undo, QWidget* parent)
    : platform::TaskWindow(parent), dataSet_(dataSet), undo_(undo) {
  setObjectName(QStringLiteral("TStandardizeAddresses"));
  setWindowTitle(QStringLiteral("Standardize Addresses"));
  auto* intro = new QLabel(QStringLiteral("These addresses are written otherwise by the Postal Service's addressing "
                                          "standard. Tick the ones to change, then press Apply."),
                           this);
  intro->setWordWrap(true);
  UpperCaseBox = new QCheckBox(QStringLiteral("Write addresses in capitals, as the Postal Service does"), this);
  UpperCaseBox->setObjectName(QStringLiteral("UpperCaseBox"));
  Grid = new QTableWidget(0, 4, this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setHorizontalHeaderLabels({QStringLiteral("Change"), QStringLiteral("Record"), QStringLiteral("Now"),
                                   QStringLiteral("Standard form")});
  Grid->verticalHeader()->hide();
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->setMinimumSize(760, 300);
  rows()->insertWidget(0, intro);
  rows()->insertWidget(1, UpperCaseBox);
  rows()->insertWidget(2, Grid, 1);
  Gauge->hide();
  setCancellable(false);
  FindButton = new QPushButton(QStringLiteral("&Find Again"), this);
  AllButton = new QPushButton(QStringLiteral("&Tick All"), this);
  NoneButton = new QPushButton(QStringLiteral("Tick &None"), this);
  ApplyButton = new QPushButton(QStringLiteral("&Apply"), this);
  CloseButton = new QPushButton(QStringLiteral("Close"), this);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  FindButton->setObjectName(QStringLiteral("FindButton"));
  AllButton->setObjectName(QStringLiteral("AllButton"));
  NoneButton->setObjectName(QStringLiteral("NoneButton"));
  ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  int at = 0;
  for (QPushButton* b : {FindButton, AllButton, NoneButton, ApplyButton, CloseButton}) {
    b->setAutoDefault(false);
    buttons()->insertWidget(at++, b);
  }
  buttons()->addWidget(HelpButton);
  connect(FindButton, &QPushButton::clicked, this, &TStandardizeAddresses::FindButtonClick);
  // Toggling capitals reruns the whole pass, because upperCase is an argument of
  // proposeStandardAddresses and changes the standard form shown.
  connect(UpperCaseBox, &QCheckBox::toggled, this, &TStandardizeAddresses::FindButtonClick);
  connect(ApplyButton, &QPushButton::clicked, this, &TStandardizeAddresses::ApplyButtonClick);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  // Tick All and Tick None act on every row; setTicked passes over rows without a tick box, so
  // rows that are not Changed stay as they are.
  connect(AllButton, &QPushButton::clicked, this, [this] {
    for (std::size_t r = 0; r < proposals_.size(); ++r) setTicked(r, true);
  });
  connect(NoneButton, &QPushButton::clicked, this, [this] {
    for (std::size_t r = 0; r < proposals_.size(); ++r) setTicked(r, false);
  });
  // Apply stays disabled until fill finds at least one change.
  ApplyButton->setEnabled(false);
  keepTitleWhole(*this);
}

bool TStandardizeAddresses::ticked(std::size_t row) const {
  // A row beyond the grid, or one without the checkable flag, reads as not ticked.
  const QTableWidgetItem* item = row < std::size_t(Grid->rowCount()) ? Grid->item(int(row), 0) : nullptr;
  return item && (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked;
}

void TStandardizeAddresses::setTicked(std::size_t row, bool on) {
  QTableWidgetItem* item = row < std::size_t(Grid->rowCount()) ? Grid->item(int(row), 0) : nullptr;
  if (item && (item->flags() & Qt::ItemIsUserCheckable)) item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TStandardizeAddresses::FindButtonClick() {
  // A toggle or click while a pass is running is ignored, so two passes never overlap.
  if (running()) return;
  // A pending edit is posted first, so the pass reads the record as it was saved.
  if (dataSet_.state() != data::DataSet::State::Browse) dataSet_.post();
  // The records the user chose to leave stay left when the list is read
  // again (in capitals, or after an edit): a record is its number.
  for (std::size_t r = 0; r < proposals_.size(); ++r) {
    const uint32_t recno = proposals_[r].recno;
    if (ticked(r)) left_.erase(recno);
    else if (proposals_[r].verdict == AddressVerdict::Changed) left_.insert(recno);
  }
  // The proposals are cleared before the pass, so after an error the grid is emptied instead of
  // keeping rows that no longer match proposals_.
  proposals_.clear();
  StatusLabel->setText(QStringLiteral("Reading the addresses..."));
  Gauge->setValue(0);
  Gauge->show();
  try {
    // The tables are read before the task runs; a failure there and a failure in the pass both end
    // in the same error prompt.
    const AddressTables tables = AddressTables::read(platform::sysdataFolder());
    runTask([&](xbase::Progress& progress) {
      proposals_ = proposeStandardAddresses(dataSet_.cursor(), tables, UpperCaseBox->isChecked(), &progress);
    });
  } catch (const xbase::Error& e) {
    platform::prompts().error(std::string("The addresses cannot be standardized: ") + e.what());
  }
  Gauge->hide();
  fill();
}

void TStandardizeAddresses::fill() {
  // Setting the count to 0 first drops every old item, so each row is built afresh.
  Grid->setRowCount(0);
  Grid->setRowCount(int(proposals_.size()));
  uint32_t changes = 0;
  for (std::size_t r = 0; r < proposals_.size(); ++r) {
    const AddressProposal& p = proposals_[r];
    const bool changed = p.verdict == AddressVerdict::Changed;
    changes += changed;
    auto* tick = new QTableWidgetItem;
    if (changed) {
      tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
      // A Changed row starts ticked unless its record number is in left_.
      tick->setCheckState(left_.count(p.recno) ? Qt::Unchecked : Qt::Checked);
    } else {
      tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    Grid->setItem(int(r), 0, tick);
    Grid->setItem(int(r), 1, new QTableWidgetItem(QString::number(p.recno)));
    Grid->setItem(int(r), 2, new QTableWidgetItem(latin(addressText(p.before))));
    Grid->setItem(int(r), 3, new QTableWidgetItem(changed ? latin(addressText(p.after))
                                                  : QString::fromLatin1(p.verdict == AddressVerdict::TooLong
                                                                            ? kTooLongText
                                                                            : kUnparsableText)));
  }
  Grid->resizeColumnsToContents();
  StatusLabel->setText(QString::fromStdString(
      platform::counted(changes, "address", "addresses", platform::Digits::Grouped) + " to standardize" +
      leftAloneText(proposals_)));
  // Apply is enabled only when there is a change and the table is writable; when the data set is
  // not active, the read-only test is skipped.
  ApplyButton->setEnabled(changes > 0 && !(dataSet_.active() && dataSet_.table().readOnly()));
}

void TStandardizeAddresses::ApplyButtonClick() {
  // Also guards a call to this slot while a task runs or while Apply is disabled.
  if (running() || !ApplyButton->isEnabled()) return;
  std::vector<AddressProposal> chosen;
  for (std::size_t r = 0; r < proposals_.size(); ++r)
    if (ticked(r)) chosen.push_back(proposals_[r]);
  if (chosen.empty()) {
    platform::prompts().info("No address is ticked to be changed");
    return;
  }
  const std::string question = "Standardize " + platform::counted(chosen.size(), "address", "addresses", platform::Digits::Grouped) + "?" +
                               (undo_ ? "\r\n\r\nThis can be undone with \"Undo last bulk change\" in the Utilities menu."
                                      : "");
  if (!platform::prompts().ask("Standardize Addresses", question, true)) return;
  // Any open edit is posted before the bulk write starts.
  if (dataSet_.state() != data::DataSet::State::Browse) dataSet_.post();
  BulkOutcome outcome;
  Gauge->setValue(0);
  Gauge->show();
  try {
    // The undo entry is opened before any record is written and closed after the task returns, so
    // all the records written form one bulk change.
    if (undo_) undo_->begin(dataSet_.path(), "Standardize Addresses");
    runTask([&](xbase::Progress& progress) {
      outcome = applyStandardAddresses(dataSet_.table(), chosen, undo_, &progress);
    });
    if (undo_) undo_->finish();
  } catch (const xbase::Error& e) {
    outcome.error = e.what();
  }
  Gauge->hide();
  // applied_ counts the records written, even when an error or a cancel stopped the run.
  applied_ = outcome.records;
  // Refreshing lets the data set show the values just written.
  dataSet_.refresh();
  // After an error the count goes with it: no word of success follows.
  if (!outcome.error.empty()) platform::prompts().error(stoppedText("Standardizing", outcome, "address", "addresses"));
  else platform::prompts().info("Standardized " + platform::counted(outcome.records, "address", "addresses", platform::Digits::Grouped));
  // The dialog closes after any outcome, an error included.
  accept();
}

}  // namespace maintenance
