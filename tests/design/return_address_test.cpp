// The return address element: the lines of the settings file, blank lines
// left out; the field name in brackets when field names show; read once a
// run while printing; never stored in a layout; and its form.
#include <gtest/gtest.h>

#include "design/element_menus.h"
#include "design/element_forms.h"
#include "../data/data_test_support.h"
#include "answer_form.h"
#include "data/return_address.h"
#include "design/element_classes.h"
#include "design/elements/return_address_label.h"
#include "design/forms/return_address_form.h"
#include "design/label_object_filer.h"
#include "design/panel_kinds.h"
#include "fake_panel.h"
#include "printed_ops.h"

using namespace design;
using designtest::Answer;
using designtest::FakePanel;

namespace {

// The lines are written to the settings that the element reads. The ASSERT only ends this helper,
// not the test.
void setLines(const std::vector<std::string>& lines) {
  data::Settings s;
  ASSERT_TRUE(data::writeReturnAddress(s, lines));
}

// Clipped texts are collected first and plain texts after them, so the result groups the texts by
// kind rather than keeping print order.
std::vector<QString> printedTexts(TGGraphicControl& e) {
  std::vector<QString> texts;
  const auto page = designtest::printedOps([&](print::Canvas& c) { e.PrintOn(c, 0, 0); });
  for (const auto& t : designtest::opsOf<print::op::ClippedText>(page)) texts.push_back(t.text);
  for (const auto& t : designtest::opsOf<print::op::Text>(page)) texts.push_back(t.text);
  return texts;
}

}  // namespace

TEST(ReturnAddress, TheSettingsLinesWithoutBlankOnes) {
  qvtest::TestHome home;
  // Both the empty line and the line holding a single space are left out.
  setLines({"Ann Sender", "", "9 Home Rd", " ", "Boise, ID 83702"});
  FakePanel panel;
  auto* e = panel.place<TGReturnAddressLabel>();
  e->RefreshData();
  EXPECT_EQ(e->Items(), (QStringList{"Ann Sender", "9 Home Rd", "Boise, ID 83702"}));
  // With field values hidden, the element shows its field name in brackets.
  panel.showValues = false;
  e->RefreshData();
  EXPECT_EQ(e->Items(), QStringList{"[Return Address]"});
  e->ClearData();
  EXPECT_TRUE(e->Items().isEmpty());
}

TEST(ReturnAddress, APrintingRunReadsTheLinesOnce) {
  qvtest::TestHome home;
  setLines({"Ann Sender"});
  FakePanel panel;
  // While printing, the first print reads the settings. A later refresh in the same run keeps
  // those lines, and only ClearData starts a new run that reads them again.
  panel.isPrinting = true;
  auto* e = panel.place<TGReturnAddressLabel>();
  e->SetBounds(0, 0, 200, 60);
  // Printed before any refresh: the lines are taken then.
  EXPECT_EQ(printedTexts(*e), std::vector<QString>{"Ann Sender"});
  setLines({"Bea Sender"});
  e->RefreshData();
  EXPECT_EQ(printedTexts(*e), std::vector<QString>{"Ann Sender"}) << "the run's lines stay the run's";
  e->ClearData();  // a new run
  e->RefreshData();
  EXPECT_EQ(printedTexts(*e), std::vector<QString>{"Bea Sender"});
  // Out of printing, every refresh reads them.
  panel.isPrinting = false;
  setLines({"Cal Sender"});
  e->RefreshData();
  EXPECT_EQ(e->Items(), QStringList{"Cal Sender"});
}

TEST(ReturnAddress, ALayoutKeepsThePlaceNotTheLines) {
  qvtest::TestHome home;
  setLines({"Ann Sender", "9 Home Rd"});
  TEnvelopePanel panel;
  panel.resize(912, 396);
  panel.SetPanelState(TEnvelopePanel::psReturnAddress);
  panel.CreateElementInRect(QRect(24, 24, 300, 80));
  ASSERT_EQ(panel.elements().size(), 1u);
  EXPECT_EQ(panel.elements()[0]->ClassName(), "TGReturnAddressLabel");
  EXPECT_EQ(design::MenuOf(panel.elements()[0])->actions().last()->text(), "Word Wrap");
  const std::string path = home.sysdata("BIN00001.E");
  panel.SaveToFile(path);
  const std::string bytes = qvtest::readFile(path);
  EXPECT_NE(bytes.find("TGReturnAddressLabel"), std::string::npos);
  // The saved layout names the element's class but holds none of the address lines.
  EXPECT_EQ(bytes.find("Ann Sender"), std::string::npos);

  setLines({"Bea Sender"});
  TEnvelopePanel again;
  again.LoadFromFile(path);
  ASSERT_EQ(again.elements().size(), 1u);
  auto* e = dynamic_cast<TGReturnAddressLabel*>(again.elements()[0]);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->BoundsRect().topLeft(), QPoint(24, 24));
  // The loaded element prints the settings' current lines, "Bea Sender", without a refresh being
  // called first.
  EXPECT_EQ(printedTexts(*e), std::vector<QString>{"Bea Sender"});
}

TEST(ReturnAddress, TheFormWritesTheFiveLines) {
  qvtest::TestHome home;
  setLines({"Ann Sender", "9 Home Rd"});
  FakePanel panel;
  auto* e = panel.place<TGReturnAddressLabel>();
  e->RefreshData();
  {
    // Cancelling the form returns false and leaves both the element's lines and the settings as
    // they were.
    Answer<TReturnAddressForm> cancel([](TReturnAddressForm& f) { f.Lines[0]->setText(QStringLiteral("Nobody")); },
                                      QDialog::Rejected);
    EXPECT_FALSE(design::EditReturnAddress(*e));
  }
  EXPECT_EQ(e->Items().value(0), "Ann Sender");
  Answer<TReturnAddressForm> ok([](TReturnAddressForm& f) {
    EXPECT_EQ(f.windowTitle(), "Return Address");
    EXPECT_EQ(f.Lines[1]->text(), "9 Home Rd");
    f.Lines[0]->setText(QStringLiteral("Bea Sender"));
    f.Lines[4]->setText(QStringLiteral("USA"));
    f.accept();
  });
  EXPECT_TRUE(design::EditReturnAddress(*e));
  EXPECT_EQ(e->Items(), (QStringList{"Bea Sender", "9 Home Rd", "USA"}));
  EXPECT_EQ(data::readReturnAddress(data::Settings()),
            (std::vector<std::string>{"Bea Sender", "9 Home Rd", "", "", "USA"}));
}
