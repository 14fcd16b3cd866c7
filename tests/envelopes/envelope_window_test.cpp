// The Print Envelope window's layout list, its picture and navigator, the
// Envelope Size dialog and the envelope designer, driven headless through
// the prompt and modal seams, and the main window's hand-over to them.
#include <QApplication>
#include <QFontDialog>
#include <QTest>
#include <fstream>

#include "../labels/labels_test_support.h"
#include "data/ini_file.h"
#include "envelopes/new_envelope.h"
#include "data/return_address.h"
#include "data/system_files.h"
#include "design/elements/address_label.h"
#include "design/elements/fim_element.h"
#include "design/elements/fim_marks.h"
#include "design/elements/imail_code.h"
#include "design/elements/imail_element.h"
#include "design/elements/postnet_code.h"
#include "design/elements/postnet_element.h"
#include "design/forms/intelligent_mail_form.h"
#include "design/elements/return_address_label.h"
#include "design/forms/return_address_form.h"
#include "design/forms/text_forms.h"
#include "envelopes/choose_envelope_layout.h"
#include "envelopes/envelope_design_screen.h"
#include "envelopes/envelope_pre_print.h"
#include "envelopes/envelope_rows.h"
#include "envelopes/envelope_sizes.h"
#include "envelopes/qv_envelopes.h"
#include "labels/label_design_screen.h"
#include "print_run/calibrate_dialog.h"
#include "print_run/layout_files.h"
#include "print/printers.h"
#include "xbase/file.h"

#include <filesystem>
#include "../xbase/disk_full.h"

using namespace envelopes;
using labelstest::Answer;

namespace {

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The size dialog's row of a code.
int rowOf(int code) {
  for (std::size_t i = 0; i < envelopeSizes().size(); ++i)
    if (envelopeSizes()[i].code == code) return int(i);
  return -1;
}

// The last element of a class on the panel; null when there is none.
design::TGGraphicControl* lastOfClass(design::TEnvelopePanel& panel, const char* className) {
  design::TGGraphicControl* found = nullptr;
  for (design::TGGraphicControl* e : panel.elements())
    if (e->ClassName() == QLatin1String(className)) found = e;
  return found;
}

// Change Size in the designer, the size of `code` chosen in its dialog.
void changeSizeTo(TEnvelopeDesignScreen& d, int code) {
  Answer<TChooseEnvelopeLayout> choose([code](TChooseEnvelopeLayout& c) {
    c.SizeList->setCurrentRow(rowOf(code));
    c.accept();
    return c.result();
  });
  d.ChangeSizeButtonClick();
}

class EnvelopeWindow : public labelstest::WithAddresses {
 protected:
  void SetUp() override {
    labelstest::WithAddresses::SetUp();
    print::setCurrentPrinter(print::kPdfPrinter);
  }
  std::unique_ptr<TQVEnvelopes> open() {
    auto w = std::make_unique<TQVEnvelopes>(addresses(), window_.get());
    EXPECT_TRUE(w->OpenLayouts());
    w->FormShow();
    return w;
  }
  // Makes a layout with "New" on the size of `code`, typing `description` in the designer.
  void makeNew(TQVEnvelopes& w, const QString& description, int code = 20) {
    data::Settings s;
    if (data::printedReturnAddress(data::readReturnAddress(s)).empty())
      data::writeReturnAddress(s, {"Ann Sender", "9 Home Rd", "Boise, ID 83702"});
    Answer<TChooseEnvelopeLayout> size([code](TChooseEnvelopeLayout& c) {
      c.SizeList->setCurrentRow(rowOf(code));
      c.accept();
      return c.result();
    });
    Answer<TEnvelopeDesignScreen> save([&](TEnvelopeDesignScreen& d) {
      d.FormActivate();
      d.DescriptionEdit->setText(description);
      d.SaveButtonClick();
      return d.result();
    });
    w.NewButtonClick();
  }
};

}  // namespace

TEST_F(EnvelopeWindow, NewMonarchOpensTheDesignerAtItsSizeWithAReturnAddressAndAnAddressBlock) {
  auto w = open();
  EXPECT_TRUE(w->Layouts().isEmpty());
  for (QWidget* b : std::initializer_list<QWidget*>{w->ModifyButton, w->DeleteButton, w->CloneButton, w->PrintButton,
                                                    w->PreviewButton, w->EnvelopeGrid})
    EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(w->NewButton->isEnabled());
  EXPECT_TRUE(w->rbQCurrent->isChecked());

  int presetRow = -1;
  Answer<TChooseEnvelopeLayout> size([&](TChooseEnvelopeLayout& c) {
    presetRow = c.SizeList->currentRow();
    EXPECT_EQ(c.windowTitle(), "Envelope Size");
    c.SizeList->setCurrentRow(rowOf(37));
    c.accept();
    return c.result();
  });
  // A user who never gave a return address is asked for it before the first envelope.
  int asked = 0;
  Answer<design::TReturnAddressForm> sender([&](design::TReturnAddressForm& f) {
    ++asked;
    EXPECT_EQ(f.Lines.size(), 5u);
    f.Lines[0]->setText(QStringLiteral("Ann Sender"));
    f.Lines[1]->setText(QStringLiteral("9 Home Rd"));
    f.Lines[2]->setText(QStringLiteral("Boise, ID 83702"));
    f.accept();
    return f.result();
  });
  QSize panel;
  QString caption, title, description, layoutCaption;
  QRect returnRect, addressRect;
  QStringList returnLines;
  bool saveHidden = false, artHidden = false;
  Answer<TEnvelopeDesignScreen> designer([&](TEnvelopeDesignScreen& d) {
    d.FormActivate();
    title = d.windowTitle();
    description = d.DescriptionEdit->text();
    layoutCaption = d.LayoutCaption->text();
    panel = d.EnvelopePanel()->size();
    saveHidden = d.SaveButton->isHidden();
    artHidden = d.ShowArtButton->isHidden();
    for (design::TGGraphicControl* e : d.EnvelopePanel()->elements()) {
      if (auto* r = dynamic_cast<design::TGReturnAddressLabel*>(e)) {
        returnRect = r->BoundsRect();
        returnLines = r->Items();
      }
      if (dynamic_cast<design::TGDMultiLineAddressLabel*>(e)) addressRect = e->BoundsRect();
    }
    EXPECT_EQ(d.EnvelopePanel()->elements().size(), 2u);
    d.DescriptionEdit->setText(QStringLiteral("Office"));
    d.SaveButtonClick();
    return d.result();
  });
  w->NewButtonClick();
  EXPECT_EQ(presetRow, rowOf(20)) << "a table without rows starts from #10";
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(title, "Envelope Design Screen");
  EXPECT_EQ(layoutCaption, "Layout: (new layout)");
  EXPECT_EQ(description, "<New envelope>");
  EXPECT_EQ(panel, QSize(720, 372));  // 7.5 x 3.875 inches at 96 pixels per inch
  EXPECT_FALSE(saveHidden) << "the elements made for a new layout can be saved as they are";
  EXPECT_TRUE(artHidden);
  // Inside the postal template's return-address area (1, 1)-(W div 2, min(H - 264, H div 3))
  // and address area (48, H - 264)-(W - 48, H - 60).
  EXPECT_TRUE(QRect(QPoint(1, 1), QPoint(360, 108)).contains(returnRect)) << returnRect.x() << "," << returnRect.y();
  EXPECT_TRUE(QRect(QPoint(48, 108), QPoint(672, 312)).contains(addressRect)) << addressRect.x() << "," << addressRect.y();
  EXPECT_EQ(returnLines, (QStringList{"Ann Sender", "9 Home Rd", "Boise, ID 83702"}));
  EXPECT_TRUE(home_.prompts.texts().empty()) << "no information box for a new envelope";

  ASSERT_EQ(w->Layouts(), QStringList{"Office"});
  const EnvelopeRow row = readEnvelopeRow(w->EnvelopeTable());
  EXPECT_EQ(row.descript, "Office");
  EXPECT_EQ(row.number, 37);
  EXPECT_EQ(row.binary, "BIN00001.E");
  // The layout keeps where the return address goes, never its lines.
  const std::string layout = bytesOf(home_.sysdata("BIN00001.E"));
  EXPECT_NE(layout.find("TGReturnAddressLabel"), std::string::npos);
  EXPECT_EQ(layout.find("Ann Sender"), std::string::npos);
  for (QWidget* b : std::initializer_list<QWidget*>{w->ModifyButton, w->DeleteButton, w->CloneButton, w->PrintButton,
                                                    w->PreviewButton, w->EnvelopeGrid})
    EXPECT_TRUE(b->isEnabled());

  // The picture: the layout at 30 %, with the current record's values.
  design::TEnvelopePanel* picture = w->Picture();
  EXPECT_FALSE(picture->isHidden());
  EXPECT_EQ(picture->size(), QSize(216, 112));
  EXPECT_FLOAT_EQ(picture->GetScale(), 0.3f);
  ASSERT_EQ(picture->elements().size(), 2u);
  auto* block = dynamic_cast<design::TGDMultiLineAddressLabel*>(picture->elements()[1]);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->Items().value(0).trimmed(), "John Baker");
}

TEST_F(EnvelopeWindow, TheSizeDialogSelectsTheGivenCodeOrTheFirstEntry) {
  TChooseEnvelopeLayout c4(30);
  EXPECT_EQ(c4.SizeList->currentItem()->text(), "Envelope C4  229 x 324 mm");
  EXPECT_EQ(c4.Code(), 30);
  c4.SizeList->setCurrentRow(rowOf(27));
  EXPECT_EQ(c4.Code(), 27);
  c4.SizeList->clearSelection();
  EXPECT_EQ(c4.Code(), 30) << "no entry selected: the code given";
  TChooseEnvelopeLayout unknown(99);
  EXPECT_EQ(unknown.SizeList->currentRow(), 0);
  EXPECT_EQ(unknown.Code(), 19);
  EXPECT_EQ(unknown.SizeList->count(), 16);
  EXPECT_EQ(unknown.SizeList->item(6)->text(), "Envelope C5 162 x 229 mm ");
}

TEST_F(EnvelopeWindow, PanelsHaveTheEnvelopesTrueSize) {
  struct Case {
    int code;
    QSize pixels;
  };
  // Round(96 x inches): C4 is 12.76 x 9.02 inches, DL 8.66 x 4.33.
  const Case cases[] = {{30, {1225, 866}}, {27, {831, 416}}, {20, {912, 396}}, {35, {665, 472}}, {38, {624, 348}}};
  for (const Case& c : cases) {
    TEnvelopeDesignScreen d;
    d.SetSizeCode(c.code);
    d.FormActivate();
    EXPECT_EQ(d.EnvelopePanel()->size(), c.pixels) << c.code;
  }
}

TEST_F(EnvelopeWindow, CloneCopiesTheLayoutFileAndDeleteTakesRowAndFile) {
  auto w = open();
  makeNew(*w, QStringLiteral("Office"), 22);
  home_.prompts.clear();

  // No changes nothing; Yes: "Clone of " and the description, the same size, a copy of the file.
  w->CloneButtonClick();
  EXPECT_EQ(home_.prompts.shown().back(), (platform::ScriptedPrompts::Shown{"ask", "CLONE", "Clone \"Office\"?"}));
  EXPECT_EQ(w->Layouts(), QStringList{"Office"});
  home_.prompts.answer(true);
  w->CloneButtonClick();
  EXPECT_EQ(w->Layouts(), (QStringList{"Clone of Office", "Office"}));
  const EnvelopeRow clone = readEnvelopeRow(w->EnvelopeTable());
  EXPECT_EQ(clone.descript, "Clone of Office");
  EXPECT_EQ(clone.number, 22);
  EXPECT_EQ(clone.binary, "BIN00002.E");
  EXPECT_EQ(bytesOf(home_.sysdata("BIN00002.E")), bytesOf(home_.sysdata("BIN00001.E")));
  EXPECT_FALSE(bytesOf(home_.sysdata("BIN00001.E")).empty());

  // Delete asks; No keeps, Yes takes the row and its file.
  w->SetCurrentLayout(1);
  home_.prompts.clear();
  w->DeleteButtonClick();
  EXPECT_EQ(home_.prompts.shown().back(), (platform::ScriptedPrompts::Shown{"ask", "DELETE", "Delete \"Office\"?"}));
  EXPECT_EQ(w->Layouts().size(), 2);
  home_.prompts.answer(true);
  w->DeleteButtonClick();
  EXPECT_EQ(w->Layouts(), QStringList{"Clone of Office"});
  EXPECT_FALSE(xbase::fileExists(home_.sysdata("BIN00001.E")));
  EXPECT_TRUE(xbase::fileExists(home_.sysdata("BIN00002.E")));
}

// A row whose file went: Clone copies nothing and names no file, so that two
// such clones never end up sharing one; Modify starts an empty design under
// a new name; Delete deletes the row only.
TEST_F(EnvelopeWindow, ALayoutWhoseFileIsMissing) {
  auto w = open();
  makeNew(*w, QStringLiteral("Gone"));
  std::remove(home_.sysdata("BIN00001.E").c_str());
  w->FormShow();
  EXPECT_TRUE(w->Picture()->elements().empty()) << "the picture shows an empty envelope";
  EXPECT_FALSE(w->Picture()->isHidden());
  home_.prompts.answer(true);
  w->CloneButtonClick();
  home_.prompts.answer(true);
  w->SetCurrentLayout(0);
  w->CloneButtonClick();
  EXPECT_EQ(w->Layouts(), (QStringList{"Clone of Clone of Gone", "Clone of Gone", "Gone"}));
  EXPECT_EQ(readEnvelopeRow(w->EnvelopeTable()).binary, "");
  EXPECT_FALSE(xbase::fileExists(home_.sysdata("BIN00001.E")));

  w->SetCurrentLayout(2);
  std::size_t elements = 99;
  Answer<TEnvelopeDesignScreen> designer([&](TEnvelopeDesignScreen& d) {
    d.FormActivate();
    elements = d.EnvelopePanel()->elements().size();
    d.DescriptionEdit->setText(QStringLiteral("Back"));
    d.SaveButtonClick();
    return d.result();
  });
  w->ModifyButtonClick();
  EXPECT_EQ(elements, 0u);
  EXPECT_EQ(readEnvelopeRow(w->EnvelopeTable()).binary, "BIN00001.E");
  EXPECT_TRUE(xbase::fileExists(home_.sysdata("BIN00001.E")));
  home_.prompts.clear();
}

TEST_F(EnvelopeWindow, ChangeSizeMovesElementsWhollyOntoTheEnvelopeAndIsStoredOnSave) {
  auto w = open();
  makeNew(*w, QStringLiteral("Office"));
  QRect before, after;
  QSize panel;
  QString layoutCaption;
  Answer<TEnvelopeDesignScreen> designer([&](TEnvelopeDesignScreen& d) {
    d.FormActivate();
    layoutCaption = d.LayoutCaption->text();  // the layout being changed
    design::TGGraphicControl* e = d.EnvelopePanel()->elements().back();
    e->SetBounds(900, 380, 60, 15);  // near the right and bottom edges of #10 (912 x 396)
    before = e->BoundsRect();
    Answer<TChooseEnvelopeLayout> size([](TChooseEnvelopeLayout& c) {
      EXPECT_EQ(c.SizeList->currentRow(), rowOf(20));
      c.SizeList->setCurrentRow(rowOf(19));
      c.accept();
      return c.result();
    });
    EXPECT_EQ(d.EnvelopePanel()->PageWidth, 912);
    d.ChangeSizeButtonClick();
    panel = d.EnvelopePanel()->size();
    after = e->BoundsRect();
    // The printer's page follows: the #9 paper in landscape.
    EXPECT_EQ(d.EnvelopePanel()->PageWidth, 852);
    EXPECT_EQ(d.EnvelopePanel()->PageHeight, 372);
    EXPECT_FALSE(d.SaveButton->isHidden());
    d.SaveButtonClick();
    return d.result();
  });
  w->ModifyButtonClick();
  EXPECT_EQ(layoutCaption, "Layout: Office");
  EXPECT_EQ(panel, QSize(852, 372));
  EXPECT_EQ(before.topLeft(), QPoint(900, 380));
  // Wholly on the new envelope, its size kept, and nothing to say.
  EXPECT_EQ(after, QRect(852 - 60, 372 - 15, 60, 15));
  EXPECT_TRUE(home_.prompts.texts().empty());
  EXPECT_EQ(readEnvelopeRow(w->EnvelopeTable()).number, 19);
}

TEST_F(EnvelopeWindow, ChangeSizeToASmallerEnvelopeLeavesNoElementCutAtTheNewEdge) {
  auto w = open();
  makeNew(*w, QStringLiteral("Office"));
  struct Case {
    const char* what;
    QRect onTen;    // on #10 (912 x 396 px)
    QRect onSix;    // on 6 3/4 (624 x 348 px)
  };
  const Case cases[] = {
      {"POSTNET at the bottom right", {560, 370, 283, 14}, {624 - 283, 348 - 14, 283, 14}},
      {"right edge only", {600, 100, 100, 40}, {524, 100, 100, 40}},
      {"bottom edge only", {10, 340, 80, 30}, {10, 318, 80, 30}},
      {"already on the smaller envelope", {20, 20, 100, 40}, {20, 20, 100, 40}},
      {"wider than the smaller envelope", {100, 200, 700, 20}, {0, 200, 700, 20}},
  };
  QStringList texts;
  Answer<TEnvelopeDesignScreen> designer([&](TEnvelopeDesignScreen& d) {
    d.FormActivate();
    design::TEnvelopePanel& panel = *d.EnvelopePanel();
    panel.DeleteAll();
    for (const Case& c : cases) {
      panel.SetPanelState(design::TEnvelopePanel::psRectangle);
      panel.CreateElementInRect(c.onTen);
      panel.elements().back()->SetBounds(c.onTen.left(), c.onTen.top(), c.onTen.width(), c.onTen.height());
    }
    Answer<TChooseEnvelopeLayout> size([](TChooseEnvelopeLayout& c) {
      c.SizeList->setCurrentRow(rowOf(38));
      c.accept();
      return c.result();
    });
    d.ChangeSizeButtonClick();
    EXPECT_EQ(panel.size(), QSize(624, 348));
    for (std::size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(panel.elements()[i]->BoundsRect(), cases[i].onSix) << cases[i].what;
    return d.result();
  });
  w->ModifyButtonClick();
  // The one too large for the new envelope is named.
  const auto shown = home_.prompts.texts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "The shape is larger than the new envelope and could not be placed wholly on it: make it smaller or "
            "choose a larger envelope.");
}

// Save appears once there is a change, and the buttons beside it stay
// where they were: a click aimed at Change Size or a record button never
// lands on another.
TEST_F(EnvelopeWindow, TheBottomRowStaysPutWhenSaveAppears) {
  auto w = open();
  makeNew(*w, QStringLiteral("Office"));
  Answer<TEnvelopeDesignScreen> designer([&](TEnvelopeDesignScreen& d) {
    d.FormActivate();
    d.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(d.SaveButton->isHidden());
    const QPoint change = d.ChangeSizeButton->mapTo(&d, QPoint()), first = d.FirstButton->mapTo(&d, QPoint());
    Q_EMIT d.DescriptionEdit->textEdited(QStringLiteral("Office 2"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.SaveButton->isHidden());
    EXPECT_EQ(d.ChangeSizeButton->mapTo(&d, QPoint()), change);
    EXPECT_EQ(d.FirstButton->mapTo(&d, QPoint()), first);
    d.reject();
    return d.result();
  });
  w->ModifyButtonClick();
  home_.prompts.clear();
}

// With the mouse as a user works: a drag of the return address shows Save;
// an element placed with a tool is the one selected, so Delete takes it and
// not what was selected before, with no click in between.
TEST_F(EnvelopeWindow, ADraggedElementShowsSaveAndAPlacedOneTakesTheKeys) {
  auto w = open();
  makeNew(*w, QStringLiteral("Office"));
  Answer<TEnvelopeDesignScreen> designer([&](TEnvelopeDesignScreen& d) {
    d.FormActivate();
    d.show();
    QCoreApplication::processEvents();
    design::TEnvelopePanel& panel = *d.EnvelopePanel();
    design::TGGraphicControl* ret = lastOfClass(panel, "TGReturnAddressLabel");
    if (!ret) {
      ADD_FAILURE() << "no return address";
      return int(QDialog::Rejected);
    }
    EXPECT_TRUE(d.SaveButton->isHidden());
    const QRect was = ret->StoredBounds();
    const QPoint grip = ret->BoundsRect().center();
    QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::qWait(200);
    QTest::mouseMove(&panel, grip + QPoint(20, 10));
    QTest::mouseMove(&panel, grip + QPoint(40, 20));
    QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 20));
    QCoreApplication::processEvents();
    EXPECT_NE(ret->StoredBounds().topLeft(), was.topLeft());
    EXPECT_FALSE(d.SaveButton->isHidden());

    const std::size_t before = panel.elements().size();
    EXPECT_EQ(panel.selectedElements(), std::vector<design::TGGraphicControl*>{ret});
    panel.SetPanelState(design::TEnvelopePanel::psRectangle);
    const QPoint empty(panel.width() * 3 / 4, panel.height() / 8);
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, empty);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.elements().size(), before + 1);
    EXPECT_EQ(panel.selectedElements().size(), 1u);
    EXPECT_TRUE(panel.selectedElements().empty() || panel.selectedElements().front() != ret);
    EXPECT_TRUE(panel.hasFocus() || QApplication::focusWidget() == &panel);
    QTest::keyClick(&panel, Qt::Key_Delete);
    EXPECT_EQ(panel.elements().size(), before);
    EXPECT_EQ(lastOfClass(panel, "TGReturnAddressLabel"), ret);
    d.reject();
    return d.result();
  });
  w->ModifyButtonClick();
  home_.prompts.clear();
}

// Text keeps out of the zones kept clear for the postal marks after Change
// Size: a return address as wide as on #10 is narrowed to the room left of
// the FIM zone (the top 5/8 inch from 3 inches left of the right edge) and
// nothing of the text lies in the barcode clear zone (the bottom 5/8 inch,
// 4 3/4 inches from the right edge).
TEST_F(EnvelopeWindow, ChangeSizeKeepsTextOutOfThePostalZones) {
  auto w = open();
  makeNew(*w, QStringLiteral("Office"));
  Answer<TEnvelopeDesignScreen> designer([&](TEnvelopeDesignScreen& d) {
    d.FormActivate();
    design::TEnvelopePanel& panel = *d.EnvelopePanel();
    design::TGGraphicControl* ret = lastOfClass(panel, "TGReturnAddressLabel");
    if (!ret) {
      ADD_FAILURE() << "no return address";
      return int(QDialog::Rejected);
    }
    ret->SetBounds(20, 10, 425, 100);  // 4.43 inches wide on #10
    panel.SetPanelState(design::TEnvelopePanel::psFIMBarCode);
    panel.CreateElementInRect(QRect(660, 0, 60, 60));
    panel.SetPanelState(design::TEnvelopePanel::psPostNetBarCode);
    panel.CreateElementInRect(QRect(520, 370, 271, 16));
    // A free text at the bottom right of #10.
    Answer<design::TGetLabelText> text([](design::TGetLabelText& f) {
      f.Text->setText("Printed matter, please forward");
      return int(QDialog::Accepted);
    });
    panel.SetPanelState(design::TEnvelopePanel::psLabel);
    panel.CreateElementInRect(QRect(600, 360, 0, 0));
    for (int code : {38, 31}) {
      SCOPED_TRACE(code);
      changeSizeTo(d, code);
      const QSize sheet = panel.SheetSize();
      const QRect fimZone(QPoint(sheet.width() - 288, 0), QPoint(sheet.width() - 1, 59));
      const QRect barZone(QPoint(sheet.width() - 456, sheet.height() - 60), QPoint(sheet.width() - 1, sheet.height() - 1));
      for (design::TGGraphicControl* e : panel.elements()) {
        const QString kind = e->ClassName();
        if (kind == "TGFIMBarCode" || kind == "TGPostNetBarCode") continue;
        const QRect r = e->StoredBounds();
        EXPECT_FALSE(r.intersects(fimZone)) << kind.toStdString() << " " << r.x() << "," << r.y() << " " << r.width();
        EXPECT_FALSE(r.intersects(barZone)) << kind.toStdString() << " " << r.x() << "," << r.y() << " " << r.width();
        EXPECT_TRUE(QRect(QPoint(), sheet).contains(r)) << kind.toStdString();
      }
      // Narrowed, not pushed below the zone: the return address keeps its corner.
      EXPECT_EQ(ret->StoredBounds().topLeft(), QPoint(20, 10));
      EXPECT_EQ(ret->StoredBounds().right() + 1, fimZone.left());
    }
    d.reject();
    return d.result();
  });
  w->ModifyButtonClick();
  home_.prompts.clear();
}

// Change Size to a taller envelope: the address block goes down into the
// area the postal service reads addresses in (the bottom 2 3/4 inches), as a
// new layout of that size places it; it keeps its place otherwise.
TEST_F(EnvelopeWindow, ChangeSizeKeepsTheAddressBlockInTheReadingArea) {
  auto w = open();
  makeNew(*w, QStringLiteral("Growing"));
  Answer<TEnvelopeDesignScreen> designer([&](TEnvelopeDesignScreen& d) {
    d.FormActivate();
    design::TEnvelopePanel& panel = *d.EnvelopePanel();
    design::TGGraphicControl* block = lastOfClass(panel, "TGDMultiLineAddressLabel");
    if (!block) {
      ADD_FAILURE() << "no address block";
      return int(QDialog::Rejected);
    }
    for (int code : {38, 31}) {  // 6 3/4, then C6
      SCOPED_TRACE(code);
      const QRect before = block->StoredBounds();
      changeSizeTo(d, code);
      const QSize sheet = panel.SheetSize();
      const int readTop = sheet.height() - int(std::lround(2.75 * 96));
      const QRect r = block->StoredBounds();
      EXPECT_GE(r.top(), readTop) << r.y() << " on a sheet " << sheet.height() << " high";
      EXPECT_LE(r.bottom(), sheet.height() - 1);
      EXPECT_EQ(r.left(), std::min(before.left(), sheet.width() - r.width()));
      if (before.top() >= readTop) {
        EXPECT_EQ(r.top(), std::min(before.top(), sheet.height() - r.height()));
      }
      // Where a new 6 3/4 layout puts it: above C6's reading area.
      if (code == 38) block->SetStoredBounds(QRect(QPoint(r.left(), addressBlockArea(sheet).top()), r.size()));
    }
    d.reject();
    return d.result();
  });
  w->ModifyButtonClick();
  home_.prompts.clear();
}

// Postal marks follow Change Size into their zones of the new envelope:
// the FIM's rightmost bar 2 inches (within 1/8) from the right edge and its
// bars in the top 5/8 inch; a barcode's leftmost bar 3 7/8 to 4 1/4 inches
// from the right edge, its bars ending a quarter inch (within 1/16) above
// the bottom; and a POSTNET element as wide as the widest code it prints.
TEST_F(EnvelopeWindow, ChangeSizePutsPostalMarksInTheirZones) {
  auto w = open();
  makeNew(*w, QStringLiteral("Office"));
  struct Size {
    int code;
    double width, height;
  };
  std::vector<Size> sizes;
  for (int code : {38, 37, 31, 27, 20}) sizes.push_back({code, envelopeSize(code)->width, envelopeSize(code)->height});
  Answer<TEnvelopeDesignScreen> designer([&](TEnvelopeDesignScreen& d) {
    d.FormActivate();
    design::TEnvelopePanel& panel = *d.EnvelopePanel();
    panel.DeleteAll();
    // On #10 (912 x 396 px), where a user puts them.
    panel.SetPanelState(design::TEnvelopePanel::psFIMBarCode);
    panel.CreateElementInRect(QRect(660, 0, 60, 60));
    design::TGGraphicControl* fim = panel.elements().back();
    panel.SetPanelState(design::TEnvelopePanel::psPostNetBarCode);
    panel.CreateElementInRect(QRect(520, 370, 271, 16));
    design::TGGraphicControl* postnet = panel.elements().back();
    Answer<design::TIntelligentMailForm> identifiers([](design::TIntelligentMailForm& form) {
      form.BarcodeIdentifier->setText("00");
      form.ServiceType->setText("300");
      form.MailerIdentifier->setText("567094");
      form.SerialSource->setCurrentIndex(int(design::ImbSerialSource::RecordNumber));
      return int(QDialog::Accepted);
    });
    panel.SetPanelState(design::TEnvelopePanel::psIntelligentMailBarCode);
    panel.CreateElementInRect(QRect(500, 330, 283, 14));
    EXPECT_EQ(panel.elements().back()->ClassName(), "TGIntelligentMailBarCode");
    design::TGGraphicControl* imb = panel.elements().back();
    // A new POSTNET element and the picture the designer shows are as wide as the code prints.
    const design::TGPostNetBarCode fresh(nullptr);
    EXPECT_GE(fresh.StoredBounds().width() / 96.0, design::kPostNetCodeWidth);
    EXPECT_GE(design::TGPostNetBarCode::BarcodePicture().width() / 96.0, design::kPostNetCodeWidth);
    for (const Size& size : sizes) {
      SCOPED_TRACE(size.code);
      Answer<TChooseEnvelopeLayout> choose([&](TChooseEnvelopeLayout& c) {
        c.SizeList->setCurrentRow(rowOf(size.code));
        c.accept();
        return c.result();
      });
      panel.Handle()->ClearSelection();
      panel.Handle()->Select(fim);
      d.ChangeSizeButtonClick();
      const QRect f = fim->StoredBounds(), p = postnet->StoredBounds(), m = imb->StoredBounds();
      // The FIM stays selected, and Left and Top read where it went.
      EXPECT_EQ(panel.Handle()->Selection(), std::vector<design::TGGraphicControl*>{fim});
      EXPECT_EQ(d.LeftCaption->text(), QStringLiteral("Left: ") + QString::number(f.left() / 96.0, 'f', 2));
      EXPECT_EQ(d.TopCaption->text(), QStringLiteral("Top: ") + QString::number(f.top() / 96.0, 'f', 2));
      EXPECT_NEAR(size.width - (f.left() / 96.0 + 17 * design::kFimColumn), 2.0, 0.125);
      EXPECT_GE(f.top(), 0);
      EXPECT_LE(f.top() / 96.0 + design::kFimHeight, 0.625);
      for (const auto& [bar, depth] : {std::pair{p, design::kPostNetTall}, std::pair{m, design::kImbFullBar}}) {
        EXPECT_GE(size.width - bar.left() / 96.0, 3.875);
        EXPECT_LE(size.width - bar.left() / 96.0, 4.25);
        EXPECT_NEAR(size.height - (bar.top() / 96.0 + depth), 0.25, 1.0 / 16);
        EXPECT_LE(bar.right() + 1, int(std::lround(size.width * 96)));
      }
      EXPECT_GE(p.width() / 96.0, design::kPostNetCodeWidth);
    }
    return d.result();
  });
  w->ModifyButtonClick();
}

TEST_F(EnvelopeWindow, DesignerZoomTogglesPaletteAndTheFontKeptOutOfTheSettings) {
  auto w = open();
  makeNew(*w, QStringLiteral("Office"));
  Answer<TEnvelopeDesignScreen> designer([&](TEnvelopeDesignScreen& d) {
    d.FormActivate();
    // Zoom steps of 0.1 between 0.5 and 1.5.
    for (int i = 0; i < 10; ++i) d.ZoomOut();
    EXPECT_DOUBLE_EQ(d.Zoom(), 0.5);
    for (int i = 0; i < 15; ++i) d.ZoomIn();
    EXPECT_DOUBLE_EQ(d.Zoom(), 1.5);
    EXPECT_EQ(d.EnvelopePanel()->width(), 1368);
    for (int i = 0; i < 5; ++i) d.ZoomOut();
    EXPECT_DOUBLE_EQ(d.Zoom(), 1.0);
    EXPECT_EQ(d.EnvelopePanel()->size(), QSize(912, 396));

    // The template and the printer's unprintable areas as toggles.
    EXPECT_EQ(d.TemplateButton->toolTip(), "Show USPS Automation Template");
    EXPECT_EQ(d.UnprintableButton->toolTip(),
              "Show current printer 's \"unprintable' \nareas (shown as red dotted line)");
    d.TemplateButton->click();
    EXPECT_TRUE(d.EnvelopePanel()->ShowTemplate);
    d.TemplateButton->click();
    EXPECT_FALSE(d.EnvelopePanel()->ShowTemplate);
    d.UnprintableButton->click();
    EXPECT_TRUE(d.EnvelopePanel()->ShowUnprintable);
    // The PDF printer's page, as the envelope is printed: #10 in landscape.
    EXPECT_EQ(d.EnvelopePanel()->PageWidth, 912);
    EXPECT_EQ(d.EnvelopePanel()->PageHeight, 396);
    EXPECT_EQ(d.EnvelopePanel()->MarginLeft, 0);

    // The palette: FIM, both postal barcodes and the return address; no counters, symbols, memos or art.
    QStringList names;
    for (QToolButton* b : d.PaletteButtons) names << b->objectName();
    EXPECT_EQ(names, (QStringList{"Pointerbutton", "DrawLabelButton", "DrawMLTextButton", "DrawRectanglebutton",
                                  "DrawEllipseButton", "DrawRoundrectbutton", "DrawLinebutton", "DrawImageButton",
                                  "DrawPostNetBarCodeButton", "DrawIntelligentMailBarCodeButton",
                                  "DrawFIMBarcodeButton", "DrawFieldButton", "DrawAddressButton",
                                  "DrawReturnAddressButton"}));
    EXPECT_EQ(d.PaletteButtons[10]->toolTip(), "FIM Barcode tool");
    EXPECT_EQ(d.PaletteButtons[10]->text(), "FIM");
    // The FIM tool: the next click makes a FIM mark and the selection tool comes back.
    d.PaletteClick(10);
    EXPECT_EQ(d.EnvelopePanel()->PanelState(), design::TEnvelopePanel::psFIMBarCode);
    d.EnvelopePanel()->CreateElementInRect(QRect(600, 2, 10, 10));
    QRect dropped;
    d.EnvelopePanel()->DroppedObjectEvent(dropped);
    EXPECT_EQ(d.EnvelopePanel()->PanelState(), design::TEnvelopePanel::psPointing);
    EXPECT_EQ(d.EnvelopePanel()->elements().back()->ClassName(), "TGFIMBarCode");

    // The default font: chosen for this designer only, the caption rebuilt.
    Answer<QFontDialog> font([](QFontDialog& f) {
      f.setCurrentFont(QFont(QStringLiteral("Liberation Serif"), 14));
      f.accept();
      return f.result();
    });
    d.FontButtonClick();
    EXPECT_EQ(d.FontButton->text(), "Default Font: Liberation Serif, 14 pt ");
    return int(QDialog::Rejected);
  });
  w->ModifyButtonClick();
  const data::IniFile ini(data::settingsPath());
  EXPECT_TRUE(ini.keys("Envelope").empty());
  EXPECT_EQ(ini.get("Label", "DefaultFontName"), std::nullopt);
  TEnvelopeDesignScreen fresh;
  EXPECT_EQ(fresh.FontButton->text(), "Default Font: Arial, 10 pt ");
}

TEST_F(EnvelopeWindow, ALayoutOfAnUnknownSizeAsksForOneBeforeTheDesigner) {
  auto w = open();
  makeNew(*w, QStringLiteral("Odd"));
  data::DataSet& t = w->EnvelopeTable();
  t.edit();
  t.setText("NUMBER", "99");
  ASSERT_TRUE(t.post());
  w->FormShow();
  EXPECT_TRUE(w->Picture()->isHidden()) << "no page size to draw";
  home_.prompts.clear();
  int designers = 0;
  Answer<TEnvelopeDesignScreen> designer([&](TEnvelopeDesignScreen& d) {
    ++designers;
    d.FormActivate();
    EXPECT_EQ(d.EnvelopePanel()->size(), QSize(624, 348));
    return int(QDialog::Rejected);
  });
  {
    Answer<TChooseEnvelopeLayout> cancel([](TChooseEnvelopeLayout&) { return int(QDialog::Rejected); });
    w->ModifyButtonClick();
  }
  EXPECT_EQ(designers, 0);
  EXPECT_EQ(home_.prompts.texts(),
            std::vector<std::string>{"The envelope size of this layout (code 99) is not a known envelope size.\r\n"
                                     "Choose its size now."});
  Answer<TChooseEnvelopeLayout> size([](TChooseEnvelopeLayout& c) {
    c.SizeList->setCurrentRow(rowOf(38));
    c.accept();
    return c.result();
  });
  w->ModifyButtonClick();
  EXPECT_EQ(designers, 1);
}

TEST_F(EnvelopeWindow, TheNavigatorMovesTheAddressFileAndThePictureFollows) {
  auto w = open();
  makeNew(*w, QStringLiteral("Office"));
  EXPECT_EQ(w->FirstText->text(), "John");
  EXPECT_EQ(w->LastText->text(), "Baker");
  EXPECT_EQ(w->CityText->text(), "Springfield");
  w->NextRecordButton->click();
  EXPECT_EQ(w->LastText->text(), "Chen");
  EXPECT_EQ(addresses().text("LNAME").substr(0, 4), "Chen");
  auto* block = dynamic_cast<design::TGDMultiLineAddressLabel*>(w->Picture()->elements()[1]);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->Items().value(0).trimmed(), "Wei Chen");
  w->LastRecordButton->click();
  EXPECT_EQ(w->LastText->text(), "Dunn");
  w->NextRecordButton->click();
  EXPECT_EQ(w->LastText->text(), "Dunn");
  w->FirstRecordButton->click();
  EXPECT_EQ(w->LastText->text(), "Baker");

  // A changed return address shows at once.
  Answer<design::TReturnAddressForm> sender([](design::TReturnAddressForm& f) {
    EXPECT_EQ(f.Lines[0]->text(), "Ann Sender");
    f.Lines[0]->setText(QStringLiteral("Bea Sender"));
    f.accept();
    return f.result();
  });
  w->ReturnAddressButtonClick();
  auto* from = dynamic_cast<design::TGReturnAddressLabel*>(w->Picture()->elements()[0]);
  ASSERT_NE(from, nullptr);
  EXPECT_EQ(from->Items().value(0), "Bea Sender");
}

TEST_F(EnvelopeWindow, MainWindowHandsOverAndRestores) {
  addresses().next();
  const uint32_t record = addresses().recno();
  print::setCurrentPrinter(print::kPdfPrinter);
  bool extra = false, currentChecked = false;
  QString title;
  Answer<TQVEnvelopes> envelopes([&](TQVEnvelopes& w) {
    extra = addresses().extraFields();
    title = w.windowTitle();
    currentChecked = w.rbQCurrent->isChecked();
    w.NextRecordButton->click();
    return int(QDialog::Accepted);
  });
  window_->actions["Print Envelopes"]->trigger();
  EXPECT_TRUE(extra);
  EXPECT_EQ(title, "Print Envelope");
  EXPECT_TRUE(currentChecked);
  EXPECT_FALSE(addresses().extraFields());
  // The navigator moved the main window's record, and it stays there.
  EXPECT_NE(addresses().recno(), record);
  EXPECT_EQ(print::currentPrinter(), print::kPdfPrinter);
  EXPECT_TRUE(xbase::fileExists(home_.sysdata("ENVELOPE.DBF")));
}

TEST_F(EnvelopeWindow, LongDescriptionsShowWholeInTheList) {
  auto w = open();
  // Sixty characters, the description's full width, and a short one.
  const QString longest = QStringLiteral("Quarterly statements to the regional offices, window envelope");
  makeNew(*w, longest.left(60));
  makeNew(*w, QStringLiteral("Office"));
  w->resize(w->minimumSizeHint());
  w->show();
  QApplication::processEvents();
  QTableWidget& grid = *w->EnvelopeGrid;
  ASSERT_EQ(grid.rowCount(), 2);
  for (int row = 0; row < grid.rowCount(); ++row) {
    const QTableWidgetItem* item = grid.item(row, 0);
    EXPECT_EQ(item->toolTip(), item->text());
    // Wide enough for the whole text with the cell's margins: never cut with "...".
    EXPECT_GE(grid.columnWidth(0), grid.fontMetrics().horizontalAdvance(item->text()) + 6) << item->text().toStdString();
  }
}

TEST_F(EnvelopeWindow, TheFimMarkShowsInTheThirtyPercentPicture) {
  // The picture's panel with a FIM mark of each type, drawn as the window draws it.
  for (design::FimType type : {design::FimType::A, design::FimType::B, design::FimType::C}) {
    design::TEnvelopePanel panel(nullptr);
    panel.SetShape(design::LabelShape::Rectangle);
    panel.resize(912, 396);
    auto* fim = new design::TGFIMBarCode(panel.Owner());
    fim->SetFIMType(type);
    panel.PlaceNewElement(fim, QRect(600, 0, 60, 60));
    panel.SetScale(0.3f);
    panel.resize(274, 119);
    const QImage shown = panel.grab().toImage();
    // Each bar shows as a dark column of its own within the mark's place.
    int bars = 0;
    bool inBar = false;
    for (int x = 170; x < 210 && x < shown.width(); ++x) {
      const bool dark = qGray(shown.pixel(x, 8)) < 100;
      if (dark && !inBar) ++bars;
      inBar = dark;
    }
    EXPECT_EQ(bars, int(design::fimBarColumns(type).size())) << int(type);
  }
}

// A layout file that cannot be read says so where its picture would be, at
// once and without a box (the list may be scrolled through many rows), and
// Print and Preview stay off until another layout is chosen.
TEST_F(EnvelopeWindow, ADamagedLayoutFileSaysSoInThePictureAndCannotBePrinted) {
  auto w = open();
  makeNew(*w, QStringLiteral("Office"));
  makeNew(*w, QStringLiteral("Second"));
  const std::string damaged = home_.sysdata("BIN00001.E");
  {
    std::ofstream out(damaged, std::ios::binary | std::ios::trunc);
    out << "not a layout";
  }
  home_.prompts.clear();
  w->FormShow();
  ASSERT_EQ(w->Layouts(), (QStringList{"Office", "Second"}));
  struct Case {
    int row;
    std::string problem;  // "" for a layout that shows
  };
  const Case cases[] = {
      {0, "The envelope layout \"Office\" cannot be read from " + damaged + ": Invalid stream format"},
      {1, ""},
      {0, "The envelope layout \"Office\" cannot be read from " + damaged + ": Invalid stream format"},
  };
  for (const Case& c : cases) {
    w->SetCurrentLayout(c.row);
    EXPECT_EQ(w->PictureProblem(), c.problem) << c.row;
    const bool readable = c.problem.empty();
    EXPECT_EQ(w->PictureMessage->isHidden(), readable) << c.row;
    if (!readable) {
      EXPECT_TRUE(w->PictureMessage->text().remove(QChar(0x200B)).startsWith(QString::fromStdString(c.problem)));
      // What Modify does with it, as it then does.
      EXPECT_TRUE(w->PictureMessage->text().endsWith(
          QStringLiteral("Print and Preview stay off until the layout is designed again: Modify starts a new "
                         "design for it from what could be read, saved to a new file.")))
          << w->PictureMessage->text().toStdString();
      EXPECT_TRUE(w->Picture()->elements().empty()) << "nothing of a damaged layout is shown";
    }
    EXPECT_EQ(w->Picture()->isHidden(), !readable) << c.row;
    EXPECT_EQ(w->PrintButton->isEnabled(), readable) << c.row;
    EXPECT_EQ(w->PreviewButton->isEnabled(), readable) << c.row;
    EXPECT_TRUE(w->ModifyButton->isEnabled()) << "the layout can be designed again";
  }
  EXPECT_TRUE(home_.prompts.texts().empty()) << "no box while moving through the list";
  // Print on the damaged one runs nothing.
  int prePrints = 0;
  Answer<TEnvelopePrePrint> prePrint([&](TEnvelopePrePrint&) {
    ++prePrints;
    return int(QDialog::Rejected);
  });
  w->PrintButtonClick();
  w->PreviewButtonClick();
  EXPECT_EQ(prePrints, 0);
  EXPECT_TRUE(home_.prompts.texts().empty());

  // Saved again with Modify, it shows and prints.
  std::size_t readElements = 99;
  Answer<TEnvelopeDesignScreen> designer([&](TEnvelopeDesignScreen& d) {
    readElements = d.EnvelopePanel()->elements().size();
    d.FormActivate();
    d.SaveButtonClick();
    return d.result();
  });
  w->ModifyButtonClick();
  EXPECT_EQ(readElements, 0u) << "nothing of this file could be read: the design starts empty";
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"The envelope layout \"Office\" cannot be read from " +
                                                            damaged + ": Invalid stream format"});
  EXPECT_TRUE(xbase::fileExists(damaged)) << "the damaged file is left as it is";
  EXPECT_TRUE(xbase::fileExists(home_.sysdata("BIN00003.E"))) << "the new design is saved to a new file";
  home_.prompts.clear();
  EXPECT_EQ(w->Layouts(), (QStringList{"Office", "Second"}));
  EXPECT_EQ(w->CurrentLayout(), 0);
  EXPECT_EQ(w->PictureProblem(), "");
  EXPECT_TRUE(w->PictureMessage->isHidden());
  EXPECT_TRUE(w->PrintButton->isEnabled());
}

// The description edits of both designers take no more than the layout
// tables keep, so that what was typed is what is saved.
TEST_F(EnvelopeWindow, DescriptionsTakeNoMoreThanTheTableKeeps) {
  const QString typed = QStringLiteral("Quarterly statements to the regional offices, window envelope");
  ASSERT_GT(typed.size(), 50);
  TEnvelopeDesignScreen envelope;
  labels::TLabelDesignScreen label;
  for (design::TDesignScreen* d : std::initializer_list<design::TDesignScreen*>{&envelope, &label}) {
    d->DescriptionEdit->clear();
    d->DescriptionEdit->insert(typed);  // as typing would
    EXPECT_EQ(d->DescriptionEdit->text(), typed.left(50)) << d->objectName().toStdString();
    EXPECT_EQ(d->Description(), typed.left(50).toStdString());
  }
  auto w = open();
  makeNew(*w, typed);
  EXPECT_EQ(readEnvelopeRow(w->EnvelopeTable()).descript, typed.left(50).toStdString());
}

// Typed letters the files' code page lacks are stored in their closest form
// and said, never as the SUB byte: a layout description, and the return
// address, where a letter without any closest form is asked about first and
// No leaves the form open with nothing written.
TEST_F(EnvelopeWindow, TypedLettersTheCodePageLacksTakeTheirClosestForm) {
  auto w = open();
  home_.prompts.clear();
  makeNew(*w, QStringLiteral("\u0141ucja Dvo\u0159\u00E1k"));
  EXPECT_EQ(readEnvelopeRow(w->EnvelopeTable()).descript, "Lucja Dvor\xE1k");
  ASSERT_EQ(home_.prompts.shown().size(), 1u);
  EXPECT_EQ(home_.prompts.shown()[0].kind, "info");
  EXPECT_NE(home_.prompts.shown()[0].text.find("The description"), std::string::npos);
  EXPECT_NE(QString::fromStdString(home_.prompts.shown()[0].text).indexOf(QStringLiteral("\u0141 as L, \u0159 as r")), -1)
      << home_.prompts.shown()[0].text;

  {
    data::Settings s;
    data::writeReturnAddress(s, {"Ann Sender"});
  }
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    home_.prompts.clear();
    home_.prompts.answer(yes);
    design::TReturnAddressForm form;
    form.Lines[0]->setText(QStringLiteral("\u0141ucja \u015Awi\u0105tek"));
    form.Lines[1]->setText(QStringLiteral("\u6771\u4EAC 1"));
    form.accept();
    const std::vector<std::string> stored = data::readReturnAddress(data::Settings());
    ASSERT_FALSE(home_.prompts.shown().empty());
    EXPECT_EQ(home_.prompts.shown()[0].kind, "ask");
    EXPECT_NE(QString::fromStdString(home_.prompts.shown()[0].text).indexOf(QStringLiteral("\u6771 \u4EAC")), -1)
        << home_.prompts.shown()[0].text;
    // The same box names the letters stored in their closest form.
    EXPECT_NE(QString::fromStdString(home_.prompts.shown()[0].text).indexOf(QStringLiteral("\u0141 as L")), -1)
        << home_.prompts.shown()[0].text;
    if (!yes) {
      EXPECT_EQ(form.result(), int(QDialog::Rejected));
      EXPECT_EQ(stored[0], "Ann Sender");
      continue;
    }
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(stored[0], "Lucja Swiatek");
    EXPECT_EQ(stored[1], "?? 1");
    // One box, not the question and then the same letters again.
    EXPECT_EQ(home_.prompts.shown().size(), 1u);
  }
  // Letters that all have a closest form: stored so at once, and said.
  home_.prompts.clear();
  design::TReturnAddressForm form;
  form.Lines[0]->setText(QStringLiteral("\u0141ucja \u015Awi\u0105tek"));
  form.accept();
  EXPECT_EQ(data::readReturnAddress(data::Settings())[0], "Lucja Swiatek");
  ASSERT_EQ(home_.prompts.shown().size(), 1u);
  EXPECT_EQ(home_.prompts.shown()[0].kind, "info");
  EXPECT_NE(home_.prompts.shown()[0].text.find("The return address"), std::string::npos);
}

// Calibrate from Print Envelope: the printer envelopes go to, the sheet on
// the page an envelope run asks for, the offsets kept for that printer.
TEST_F(EnvelopeWindow, CalibrateMeasuresTheEnvelopePrinter) {
  auto w = open();
  makeNew(*w, QStringLiteral("Office"), 37);
  EXPECT_EQ(w->CalibrateButton->text(), "Calibrate...");
  EXPECT_TRUE(w->CalibrateButton->isEnabled());
  QString title, printer;
  QSizeF paper;
  Answer<print_run::TCalibrateDialog> calibrate([&](print_run::TCalibrateDialog& c) {
    title = c.windowTitle();
    printer = c.Printer();
    paper = c.Paper();
    c.HorizontalEdit->setText(QStringLiteral("0.1"));
    c.VerticalEdit->setText(QStringLiteral("-0.05"));
    c.OkButtonClick();
    return c.result();
  });
  w->CalibrateButton->click();
  EXPECT_EQ(title, "Printer Calibration");
  EXPECT_EQ(printer, print::kPdfPrinter);
  // The Monarch paper turned as the default feed turns it.
  EXPECT_NEAR(paper.width(), 7.5, 0.01);
  EXPECT_NEAR(paper.height(), 3.875, 0.01);
  EXPECT_EQ(data::Settings().readString("Printer Offsets", "PDF file", ""), "0.100,-0.050");
}

// A layout whose save the disk refuses is kept: the designer opens again
// with it, and the table is browsing again; saved once there is room.
TEST_F(EnvelopeWindow, ARefusedSaveOpensTheDesignerAgainWithTheWork) {
  auto w = open();
  data::Settings s;
  if (data::printedReturnAddress(data::readReturnAddress(s)).empty())
    data::writeReturnAddress(s, {"Ann Sender", "9 Home Rd", "Boise, ID 83702"});
  const std::string table = w->EnvelopeTable().table().path();
  auto full = std::make_unique<qvtest::DiskFull>(std::filesystem::file_size(table));
  Answer<TChooseEnvelopeLayout> size([](TChooseEnvelopeLayout& c) {
    c.SizeList->setCurrentRow(rowOf(20));
    c.accept();
    return c.result();
  });
  int opened = 0;
  QString seenAgain;
  Answer<TEnvelopeDesignScreen> save([&](TEnvelopeDesignScreen& d) {
    if (++opened == 1) {
      d.FormActivate();
      d.DescriptionEdit->setText(QStringLiteral("Typed on a full disk"));
    } else {
      seenAgain = d.DescriptionEdit->text();
      EXPECT_EQ(w->EnvelopeTable().state(), data::DataSet::State::Browse);
      full->lift();  // room was made
    }
    d.SaveButtonClick();
    return d.result();
  });
  w->NewButtonClick();
  full.reset();
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(seenAgain, QStringLiteral("Typed on a full disk"));
  EXPECT_EQ(w->EnvelopeTable().state(), data::DataSet::State::Browse);
  EXPECT_EQ(w->Layouts(), QStringList{QStringLiteral("Typed on a full disk")});
}

// The record box shows the record's letters as the file holds them
// (Windows-1252) before, during and after a print, and the "Envelope Print"
// dialog leaves the box in sight (its frame once hid the box's top row of
// pixels, accents and all).
TEST_F(EnvelopeWindow, TheCurrentRecordKeepsItsAccentsInSightThroughAPrint) {
  data::DataSet& t = addresses();
  t.edit();
  t.setText("FNAME", "Zo\xEB");
  t.setText("LNAME", "Bront\xEB-Smith");
  t.setText("CITY", "Montr\xE9" "al");
  ASSERT_TRUE(t.post());
  auto w = open();
  makeNew(*w, QStringLiteral("Office"));
  const QString first = QStringLiteral("Zo\u00EB"), last = QStringLiteral("Bront\u00EB-Smith");
  EXPECT_EQ(w->FirstText->text(), first);
  EXPECT_EQ(w->LastText->text(), last);
  w->show();
  QApplication::processEvents();
  QStringList during;
  QRect dialog, box;
  Answer<TEnvelopePrePrint> cancel([&](TEnvelopePrePrint& pre) {
    pre.show();
    QApplication::processEvents();
    during << w->FirstText->text() << w->LastText->text() << w->CityText->text();
    dialog = pre.frameGeometry();
    box = QRect(w->CurrentRecordBox->mapToGlobal(QPoint(0, 0)), w->CurrentRecordBox->size());
    pre.hide();
    return int(QDialog::Rejected);
  });
  w->PrintButtonClick();
  EXPECT_EQ(during, (QStringList{first, last, QStringLiteral("Montr\u00E9al")}));
  EXPECT_FALSE(box.isEmpty());
  EXPECT_FALSE(dialog.intersects(box)) << "the dialog covers the record box";
  EXPECT_EQ(w->FirstText->text(), first);
  EXPECT_EQ(w->LastText->text(), last);
}
