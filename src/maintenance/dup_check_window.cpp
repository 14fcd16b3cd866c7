/*
 * Runs the duplicate check window. A set-up face picks the kind of check, and "Perform" runs
 * findDuplicates as a cancellable task, puts every record found into a temporary index in the home
 * folder and switches the cursor to that index for the results grid. partners_ maps each found
 * record to the records it was paired with; it feeds the "Pairs with" column and is kept in step
 * when a record is deleted or merged away. The index is dropped, with order 0 restored, before a
 * new check, on Ok, on close or reject, and in the destructor.
 */
#include "dup_check_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "address_tables.h"
#include "platform/home.h"
#include "platform/prompts.h"
#include "platform/three_way_question.h"
#include "window_width.h"
#include "xbase/error.h"

namespace maintenance {

const char* const kPairsWithHeading = "Pairs with";

TDupCheck::TDupCheck(data::DataSet& dataSet, TagActions tags, QWidget* parent)
    : platform::TaskWindow(parent), dataSet_(dataSet), tags_(std::move(tags)) {
  setObjectName(QStringLiteral("TDupCheck"));
  setWindowTitle(QStringLiteral("Check and Repair Duplicates"));
  setCancelQuestion("Confirm", "Cancel operation?", false);

  SetupFace = new QWidget(this);
  SetupFace->setObjectName(QStringLiteral("SetupFace"));
  auto* setup = new QVBoxLayout(SetupFace);
  SetupTitle = new QLabel(QStringLiteral("Duplicate Record Check Setup"), SetupFace);
  QFont bold = SetupTitle->font();
  bold.setBold(true);
  SetupTitle->setFont(bold);
  setup->addWidget(SetupTitle);
  auto* group = new QGroupBox(QStringLiteral("What to check:"), SetupFace);
  auto* choices = new QVBoxLayout(group);
  rbName = new QRadioButton(QStringLiteral("&Last + First"), group);
  rbInitial = new QRadioButton(QStringLiteral("Last + &First Initial"), group);
  rbStreet = new QRadioButton(QStringLiteral("&Street Address"), group);
  rbName->setObjectName(QStringLiteral("rbName"));
  rbInitial->setObjectName(QStringLiteral("rbInitial"));
  rbSimilar = new QRadioButton(QStringLiteral("Similar &names and addresses"), group);
  rbStreet->setObjectName(QStringLiteral("rbStreet"));
  rbSimilar->setObjectName(QStringLiteral("rbSimilar"));
  for (QRadioButton* b : {rbName, rbInitial, rbStreet, rbSimilar}) choices->addWidget(b);
  rbName->setChecked(true);
  setup->addWidget(group);
  StreetCharsLabel = new QLabel(QStringLiteral("Check how many characters of street address (max 30)"), SetupFace);
  StreetChars = new QSpinBox(SetupFace);
  StreetChars->setObjectName(QStringLiteral("StreetChars"));
  StreetChars->setRange(1, 30);
  StreetChars->setValue(30);
  setup->addWidget(StreetCharsLabel);
  setup->addWidget(StreetChars);
  // The street length box shows only for the street check. The direct call after the connect sets
  // the starting state, since nothing has toggled rbStreet yet.
  auto streetShown = [this] {
    StreetCharsLabel->setVisible(rbStreet->isChecked());
    StreetChars->setVisible(rbStreet->isChecked());
  };
  connect(rbStreet, &QRadioButton::toggled, this, streetShown);
  streetShown();
  PerformButton = new QPushButton(QStringLiteral("&Perform Duplicate Check Now"), SetupFace);
  PerformButton->setObjectName(QStringLiteral("PerformButton"));
  setup->addWidget(PerformButton);
  connect(PerformButton, &QPushButton::clicked, this, &TDupCheck::PerformButtonClick);

  Results = new ResultsFace(dataSet_, QString(), this);
  DeleteButton = Results->addButton(QStringLiteral("&Delete"), "DeleteButton");
  SaveButton = Results->addButton(QStringLiteral("S&ave"), "SaveButton");
  UndoButton = Results->addButton(QStringLiteral("&Undo"), "UndoButton");
  TagButton = Results->addButton(QStringLiteral("&Tag"), "TagButton");
  TagAllButton = Results->addButton(QStringLiteral("Tag &All"), "TagAllButton");
  MergeButton = Results->addButton(QStringLiteral("&Merge"), "MergeButton");
  MergeButton->setToolTip(QStringLiteral("Make one record of the two selected (Shift+click the second)"));
  // Merging is offered only when a merge action was supplied.
  MergeButton->setVisible(bool(tags_.merge));
  // A pair is chosen by selecting its two rows.
  Results->Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(DeleteButton, &QPushButton::clicked, this, &TDupCheck::DeleteButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TDupCheck::SaveButtonClick);
  connect(UndoButton, &QPushButton::clicked, this, &TDupCheck::UndoButtonClick);
  connect(TagButton, &QPushButton::clicked, this, &TDupCheck::TagButtonClick);
  connect(TagAllButton, &QPushButton::clicked, this, &TDupCheck::TagAllButtonClick);
  connect(MergeButton, &QPushButton::clicked, this, &TDupCheck::MergeButtonClick);
  connect(Results->Grid, &RecordGrid::taggedDoubleClicked, this, &TDupCheck::TagButtonClick);
  // A file open for viewing can be checked; its records stay as they are.
  if (dataSet_.active() && dataSet_.table().readOnly())
    for (QPushButton* b : {DeleteButton, SaveButton, UndoButton, TagButton, TagAllButton, MergeButton})
      b->setEnabled(false);
  Results->hide();

  rows()->insertWidget(0, SetupFace);
  rows()->insertWidget(1, Results, 1);
  Gauge->hide();
  StatusLabel->clear();
  OkButton = new QPushButton(QStringLiteral("Ok"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  HelpButton->setObjectName(QStringLiteral("HelpButton"));
  buttons()->insertWidget(0, OkButton);
  buttons()->addWidget(HelpButton);
  CancelButton->hide();
  connect(OkButton, &QPushButton::clicked, this, &TDupCheck::OkButtonClick);
  keepTitleWhole(*this);
}

// The temporary index is dropped even when the window is destroyed without going through Ok or
// reject.
TDupCheck::~TDupCheck() { dropIndex(); }

// The similar check is tested first; with neither street nor initial checked, the kind falls back
// to Name.
DupKind TDupCheck::kind() const {
  if (rbSimilar->isChecked()) return DupKind::Similar;
  return rbStreet->isChecked() ? DupKind::Street : rbInitial->isChecked() ? DupKind::Initial : DupKind::Name;
}

void TDupCheck::dropIndex() {
  // The cursor goes back to order 0 before the index is released, so it is never left on the order
  // of a destroyed index. With the data set closed, only the index is released.
  if (!index_) return;
  if (dataSet_.active()) dataSet_.cursor().setOrder(0);
  index_.reset();
}

void TDupCheck::PerformButtonClick() {
  SetupFace->hide();
  HelpButton->hide();
  OkButton->hide();
  CancelButton->show();
  Gauge->setValue(0);
  Gauge->show();
  count_ = 0;
  StatusLabel->setText(QString::fromStdString(dupCountText(0)));
  // tables starts null, and the street length is passed for every kind even though only the street
  // check uses it.
  DupSettings settings{kind(), StreetChars->value()};
  // checked_ keeps the kind for forgetPartner, which treats similar pairs differently.
  checked_ = settings.kind;
  // Similar addresses are compared in the postal standard's form when its
  // tables are at hand.
  std::optional<AddressTables> tables;
  // The optional lives until this method returns, so the pointer stored in settings stays valid
  // while the task runs.
  if (settings.kind == DupKind::Similar && (tables = AddressTables::readIfThere(platform::sysdataFolder())))
    settings.tables = &*tables;
  bool failed = false;
  try {
    // Any index from an earlier check is dropped before a new one is made at the same path.
    dropIndex();
    index_ = std::make_unique<TempIndex>(dataSet_.table(), platform::homeFolder() + kDupIndexName,
                                         dupIndexExpression(settings.kind));
    partners_.clear();
    // The records found go into the index at once when the search is done:
    // one by one, writing the index for each, took many times the search.
    std::vector<uint32_t> found;
    runTask([&](xbase::Progress& progress) {
      // Each pair adds both record numbers to found and each record to the other's partner list,
      // so partners_ is symmetric. The middle record of a group 3, 5, 8 is pushed twice and gets
      // two partners.
      const auto outcome = findDuplicates(dataSet_.cursor(), settings, [&](uint32_t previous, uint32_t current) {
        found.push_back(previous);
        found.push_back(current);
        partners_[previous].push_back(current);
        partners_[current].push_back(previous);
      }, &progress);
      // A cancelled search still keeps the pairs found so far, and they go into the index below.
      count_ = outcome.count;
      stopped_ = outcome.cancelled;
    });
    index_->addAll(found);
    // Sorted lists give the Pairs with column in record order and let Merge take the
    // lowest-numbered partner.
    for (auto& [recno, others] : partners_) std::sort(others.begin(), others.end());
  } catch (const xbase::Error& e) {
    failed = true;
    // After a failure the index is dropped and the set-up face comes back for another try.
    dropIndex();
    platform::prompts().error(std::string("The duplicate check stopped: ") + e.what() +
                              "\r\nRebuild Indexes for this file from the File menu, then check again.");
  }
  Gauge->hide();
  CancelButton->hide();
  OkButton->show();
  HelpButton->show();
  showCount();
  if (failed) {
    SetupFace->show();
    return;
  }
  // With no pairs found, the window keeps only the count and its Ok and Help buttons, and the
  // set-up face stays hidden.
  if (count_ > 0) {
    // The view takes the temporary index's order, and first() moves to its first record.
    dataSet_.cursor().setOrder(index_->orderNumber());
    dataSet_.first();
    // For a street check, the STREET column is moved to position 1 so the compared text stands
    // near the front.
    if (settings.kind == DupKind::Street) Results->Grid->model()->moveColumn("STREET", 1);
    if (settings.kind == DupKind::Similar)
      Results->Grid->model()->setNoteColumn(kPairsWithHeading, [this](uint32_t recno) { return partnersText(recno); });
    Results->Grid->reload();
    if (settings.kind == DupKind::Similar) Results->Grid->resizeColumnToContents(0);
    Results->show();
    recentre(*this);
  }
}

// Builds a row's Pairs with text from its partner list. For example, partners 12 and 40 give "12
// JONES, ANN; 40 SMITH" when record 40 has no first name. A partner whose name cannot be read
// shows its number only.
QString TDupCheck::partnersText(uint32_t recno) const {
  auto it = partners_.find(recno);
  if (it == partners_.end()) return {};
  QString text;
  for (uint32_t other : it->second) {
    if (!text.isEmpty()) text += QStringLiteral("; ");
    text += QString::number(other);
    try {
      // The record in hand shows what is typed into it.
      const bool inHand = other == dataSet_.recno();
      const std::string last = inHand ? dataSet_.text("LNAME") : dataSet_.textOf(other, "LNAME");
      const std::string first = inHand ? dataSet_.text("FNAME") : dataSet_.textOf(other, "FNAME");
      const std::string name = first.empty() ? last : last.empty() ? first : last + ", " + first;
      if (!name.empty()) text += QLatin1Char(' ') + QString::fromLatin1(name.data(), int(name.size()));
    } catch (const xbase::Error&) {
    }
  }
  return text;
}

// Leaves out the name or address line when it is empty. For example, name "ANN JONES", no address
// and record 7 give "Delete this record?", a blank line, "ANN JONES", then "Record 7".
std::string deleteRecordQuestion(const std::string& name, const std::string& address, uint32_t recno) {
  std::string text = "Delete this record?\r\n\r\n";
  if (!name.empty()) text += name + "\r\n";
  if (!address.empty()) text += address + "\r\n";
  return text + "Record " + std::to_string(recno);
}

void TDupCheck::DeleteButtonClick() {
  // Nothing is done when there is no current record, or when the button is disabled for a
  // read-only file.
  if (dataSet_.recno() == 0 || !DeleteButton->isEnabled()) return;
  const uint32_t recno = dataSet_.recno();
  // Among near twins "this record" must say which one goes: what the user
  // sees of it, as typed (an edit in hand included).
  auto join = [](std::initializer_list<std::string> parts, const char* between) {
    std::string out;
    for (const std::string& p : parts)
      if (!p.empty()) out += (out.empty() ? "" : between) + p;
    return out;
  };
  const std::string name = join({dataSet_.text("FNAME"), dataSet_.text("LNAME")}, " ");
  const std::string place = join({dataSet_.text("STATE"), dataSet_.text("ZIP")}, " ");
  const std::string address =
      join({dataSet_.text("STREET"), dataSet_.text("STREET2"), join({dataSet_.text("CITY"), place}, " ")}, ", ");
  // No for an answer unless the user says otherwise: it takes the record away.
  if (!platform::prompts().ask("Confirm", deleteRecordQuestion(name, address, recno), true)) return;
  try {
    // A pending edit is discarded first, then ISDEL is set to "T" and posted. A failed post
    // returns before the deletion mark is set and before the grid moves.
    if (dataSet_.state() != data::DataSet::State::Browse) dataSet_.cancel();
    dataSet_.edit();
    dataSet_.setText("ISDEL", "T");
    if (!dataSet_.post()) return;
    dataSet_.table().setDeleted(recno, true);
  } catch (const xbase::Error& e) {
    platform::prompts().error(e.what());
  }
  // A deleted record pairs with no one any more: its partners stop naming it.
  if (dataSet_.table().isDeleted(recno)) forgetPartner(recno);
  // The record leaves the view: the grid shows the others.
  if (!dataSet_.next()) dataSet_.first();
  Results->Grid->reload();
}

// Removes recno from each partner's list and takes its pairs off count_, never going below zero.
// For name and street checks it then links its former partners in sequence. For example, with a
// group 3, 5, 8 paired as (3,5) and (5,8), forgetting 5 drops count_ from 2 to 0, then pairs 3
// with 8 and brings it back to 1.
void TDupCheck::forgetPartner(uint32_t recno) {
  auto it = partners_.find(recno);
  if (it == partners_.end()) return;
  for (uint32_t other : it->second) {
    auto o = partners_.find(other);
    if (o != partners_.end()) o->second.erase(std::remove(o->second.begin(), o->second.end(), recno), o->second.end());
  }
  count_ -= std::min<uint32_t>(count_, uint32_t(it->second.size()));
  // Records alike by name or street are alike with each other too: those
  // paired only through this one stay a pair. Similar records are not
  // (Jon is like John, John like Joan), and stand alone.
  const std::vector<uint32_t> others = it->second;
  partners_.erase(it);
  if (checked_ != DupKind::Similar)
    for (std::size_t i = 0; i + 1 < others.size(); ++i) {
      std::vector<uint32_t>& a = partners_[others[i]];
      // A pair already present is not added again, so it is not counted twice.
      if (std::find(a.begin(), a.end(), others[i + 1]) != a.end()) continue;
      a.push_back(others[i + 1]);
      partners_[others[i + 1]].push_back(others[i]);
      ++count_;
    }
  showCount();
}

void TDupCheck::showCount() {
  // A check stopped part-way says so: what it lists is not all there is.
  StatusLabel->setText(QString::fromStdString(stopped_ ? "Check stopped: " + dupCountText(count_) + " so far"
                                                       : dupCountText(count_)));
}

void TDupCheck::SaveButtonClick() {
  // Posting the edit and calling notesChanged let the Pairs with column read the names as saved.
  if (dataSet_.state() == data::DataSet::State::Edit || dataSet_.state() == data::DataSet::State::Insert) dataSet_.post();
  Results->Grid->model()->notesChanged();
  Results->Grid->viewport()->update();
}

void TDupCheck::UndoButtonClick() {
  // Cancelling the edit and refreshing the notes show the names as stored again.
  if (dataSet_.state() != data::DataSet::State::Browse) dataSet_.cancel();
  Results->Grid->model()->notesChanged();
  Results->Grid->viewport()->update();
}

void TDupCheck::TagButtonClick() {
  if (!TagButton->isEnabled()) return;
  // The toggle comes from the caller; the grid is only repainted, not reloaded.
  if (tags_.toggle) tags_.toggle();
  Results->Grid->viewport()->update();
}

void TDupCheck::TagAllButtonClick() {
  if (!TagAllButton->isEnabled()) return;
  if (!platform::prompts().ask("TAG ALL", "Tag all possible duplicates?", false)) return;
  if (tags_.tagAll) tags_.tagAll();
  Results->Grid->reload();
}

void TDupCheck::MergeButtonClick() {
  if (!MergeButton->isEnabled() || !tags_.merge || dataSet_.recno() == 0) return;
  std::vector<int> rows;
  // Selected rows are sorted so the two records come in grid order.
  for (const QModelIndex& i : Results->Grid->selectionModel()->selectedRows()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  std::vector<uint32_t> pair;
  for (int row : rows) pair.push_back(Results->Grid->model()->recnoAt(row));
  // With fewer than two rows selected, the pair is the current record and its lowest-numbered
  // partner. More than two selected rows, or a record with no partner, gets the instruction
  // instead.
  if (pair.size() < 2) {
    pair = {dataSet_.recno()};
    auto it = partners_.find(pair.front());
    if (it != partners_.end() && !it->second.empty()) pair.push_back(it->second.front());
  }
  if (pair.size() != 2) {
    platform::prompts().info("Select the two records to merge: click one, then Shift+click the other.");
    return;
  }
  // An edit in hand is kept before the two records are read side by side.
  if (dataSet_.state() != data::DataSet::State::Browse && !dataSet_.post()) return;
  // merge returns the record number merged away, or 0 when nothing was merged; the other record of
  // the pair is the one that stays.
  const uint32_t gone = tags_.merge(pair[0], pair[1], this);
  if (gone == 0) return;
  const uint32_t stays = gone == pair[0] ? pair[1] : pair[0];
  forgetPartner(gone);
  // The record merged away leaves the view; the one that stays shows its new values.
  if (!dataSet_.go(stays)) dataSet_.first();
  dataSet_.refresh();
  Results->Grid->model()->notesChanged();
  Results->Grid->reload();
}

void TDupCheck::OkButtonClick() {
  if (running()) return;
  if (dataSet_.state() != data::DataSet::State::Browse) dataSet_.post();
  dropIndex();
  accept();
}

// Settles an unsaved edit before the window goes: Yes continues only if the post succeeds, No
// cancels the edit, and Cancel keeps the window open. With no edit pending it returns true at
// once.
bool TDupCheck::settleEdit() {
  const auto state = dataSet_.state();
  if (state != data::DataSet::State::Edit && state != data::DataSet::State::Insert) return true;
  switch (platform::askYesNoCancel("Save", "Save changes to this record?")) {
    case platform::Answer::Yes:
      return dataSet_.post();
    case platform::Answer::No:
      dataSet_.cancel();
      return true;
    case platform::Answer::Cancel:
      break;
  }
  return false;
}

void TDupCheck::reject() {
  // While a check runs, Escape goes to the cancel question instead of closing the window.
  if (running()) {
    CancelButtonClick();
    return;
  }
  if (!settleEdit()) return;
  dropIndex();
  QDialog::reject();
}

void TDupCheck::closeEvent(QCloseEvent* event) {
  // Closing the window follows the same rules as reject: a running check is asked to cancel, and
  // an unsettled edit keeps the window open.
  if (running()) {
    event->ignore();
    CancelButtonClick();
    return;
  }
  if (!settleEdit()) {
    event->ignore();
    return;
  }
  dropIndex();
  QDialog::closeEvent(event);
}

}  // namespace maintenance
