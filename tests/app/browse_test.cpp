// The browse grid: the view in the current order, columns in the user's
// order kept in FIELDS.LST, tagging from the grid, moving the main window.
#include <QApplication>
#include <QHeaderView>

#include "../data/data_test_support.h"
#include "app/address_browse_form.h"
#include "app/address_main.h"
#include "data/system_files.h"
#include "platform/modal.h"

using app::TAddressMain;

namespace {

class Browse : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<TAddressMain>();
    window_->FormActivate();
    for (const char* name : {"Carter", "Adams", "Baker"}) {
      window_->AddButtonClick();
      window_->TableQVW().setText("LNAME", name);
      window_->TableQVW().setText("CITY", std::string(name) + "ville");
      window_->SaveButtonClick();
    }
    window_->RecordFirstClick();
    home_.prompts.clear();
  }
  void TearDown() override { platform::clearModalHandlers(); }
  // Opens the grid; `use` drives it while it is open.
  void browse(std::function<void(app::TAddressBrowseForm&)> use) {
    platform::setModalHandler("app::TAddressBrowseForm", [use](QDialog& d) {
      use(static_cast<app::TAddressBrowseForm&>(d));
      return int(QDialog::Accepted);
    });
    window_->BrowseButtonClick();
  }
  QString header(app::TAddressBrowseForm& f, int visual) {
    int logical = f.Grid->horizontalHeader()->logicalIndex(visual);
    return f.Model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
  }

  qvtest::TestHome home_;
  std::unique_ptr<TAddressMain> window_;
};

}  // namespace

TEST_F(Browse, TheViewInOrderAndTheColumnsAsTheUserLeftThem) {
  browse([&](app::TAddressBrowseForm& f) {
    EXPECT_EQ(f.windowTitle(), "Address Browse");
    EXPECT_EQ(f.Model->rowCount(), 3);
    EXPECT_EQ(header(f, 0), "Tagged");
    EXPECT_EQ(header(f, 1), "Last Name");
    EXPECT_EQ(f.Model->data(f.Model->index(0, 1), Qt::DisplayRole).toString(), "Adams");
    EXPECT_EQ(f.Model->data(f.Model->index(2, 1), Qt::DisplayRole).toString(), "Carter");
    // Move "City" to the front.
    QHeaderView* h = f.Grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v)
      if (header(f, v) == "City") h->moveSection(v, 0);
    EXPECT_EQ(header(f, 0), "City");
    f.moveTo(2);
  });
  EXPECT_EQ(window_->TableQVW().text("LNAME"), "Carter");  // the grid moved the main window
  std::vector<std::string> saved = data::readFieldsList();
  ASSERT_EQ(saved.size(), 28u);
  EXPECT_EQ(saved[0], "CITY");
  browse([&](app::TAddressBrowseForm& f) { EXPECT_EQ(header(f, 0), "City"); });
  // A line naming no field is skipped.
  data::writeFieldsList({"NOSUCH", "ZIP"});
  browse([&](app::TAddressBrowseForm& f) { EXPECT_EQ(header(f, 0), "Zip/Postal Code"); });
}

TEST_F(Browse, TaggingFromTheGridAndTheEnds) {
  browse([&](app::TAddressBrowseForm& f) {
    f.moveTo(0);
    f.TagButtonClick();
    EXPECT_EQ(f.Model->data(f.Model->index(0, 0), Qt::DisplayRole).toString(), "Yes");
    f.PriorButton->click();  // at the start: beep
    f.LastButton->click();
    f.NextButton->click();   // at the end: beep
  });
  EXPECT_EQ(home_.prompts.texts(), (std::vector<std::string>{"<beep>", "<beep>"}));
  window_->RecordFirstClick();
  EXPECT_EQ(window_->TableQVW().text("Tagged"), "Yes");
  // While editing the grid does not open.
  window_->EditButtonClick();
  bool opened = false;
  browse([&](app::TAddressBrowseForm&) { opened = true; });
  EXPECT_FALSE(opened);
  EXPECT_EQ(home_.prompts.texts().back(), "<beep>");
  window_->CancelButtonClick();
}

TEST_F(Browse, AFileOpenForViewingOffersNoTagging) {
  data::DataSet& t = window_->TableQVW();
  const std::string path = t.path();
  t.close();
  ASSERT_TRUE(t.openTableFile(path, xbase::OpenMode::SharedReadOnly));
  window_->RecordFirstClick();
  ASSERT_TRUE(window_->readOnly());
  bool opened = false;
  browse([&](app::TAddressBrowseForm& f) {
    opened = true;
    EXPECT_FALSE(f.TagButton->isEnabled());  // it does not look as though it would tag
    f.moveTo(0);
    f.TagButtonClick();  // nor does a double-click on a row
    EXPECT_EQ(f.Model->data(f.Model->index(0, 0), Qt::DisplayRole).toString(), "No");
  });
  EXPECT_TRUE(opened);
  window_->RecordFirstClick();
  EXPECT_EQ(t.text("Tagged"), "No");
}

// A view longer than a screen: the grid opens on its first rows and counts
// the rest while idle; the ends and Next reach rows not counted yet, and
// the rows, once counted, are the view in order.
TEST_F(Browse, TheGridOpensOnItsFirstRowsAndCountsTheRestBehindThem) {
  xbase::Table& table = window_->TableQVW().table();
  for (int i = 0; i < 700; ++i) {
    xbase::Record r = table.blankRecord();
    char name[16];
    std::snprintf(name, sizeof name, "Zane%04d", 699 - i);  // last-name order differs from file order
    r.setText("LNAME", name);
    table.append(r);
  }
  window_->RecordFirstClick();
  const std::vector<uint32_t> view = window_->TableQVW().cursor().viewSnapshot();
  ASSERT_EQ(view.size(), 703u);
  browse([&](app::TAddressBrowseForm& f) {
    EXPECT_FALSE(f.Model->complete());
    EXPECT_LT(f.Model->rowCount(), 703);
    EXPECT_EQ(f.Model->data(f.Model->index(0, 1), Qt::DisplayRole).toString(), "Adams");
    f.LastButton->click();  // before the counting ends
    EXPECT_TRUE(f.Model->complete());
    EXPECT_EQ(f.Model->rowCount(), 703);
    EXPECT_EQ(f.Grid->currentIndex().row(), 702);
    EXPECT_EQ(f.Model->data(f.Model->index(702, 1), Qt::DisplayRole).toString(), "Zane0699");
  });
  window_->RecordFirstClick();  // the grid moved it to the last row
  browse([&](app::TAddressBrowseForm& f) {
    EXPECT_FALSE(f.Model->complete());
    bool finished = false;
    QObject::connect(f.Model, &app::BrowseModel::countingFinished, [&] { finished = true; });
    for (int i = 0; i < 1000 && !f.Model->complete(); ++i) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(finished);
    ASSERT_EQ(f.Model->rowCount(), 703);
    for (int row = 0; row < 703; ++row) ASSERT_EQ(f.Model->recnoAt(row), view[std::size_t(row)]) << row;
  });
  // Opened on a record far down the view, the grid counts on to it.
  window_->TableQVW().go(view[650]);
  browse([&](app::TAddressBrowseForm& f) { EXPECT_EQ(f.Grid->currentIndex().row(), 650); });
}
