// The layout document needs no widget: a layout of every element kind is
// read from its file, printed to PDF with a record's values and written back
// byte for byte, and no widget exists at any point.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>

#include "at_ppi.h"
#include "design/element_classes.h"
#include "design/label_object_filer.h"
#include "design/layout_document.h"
#include "every_kind.h"
#include "fake_panel.h"
#include "platform/home.h"
#include "print/print_job.h"
#include "../print/pdf_words.h"

using namespace design;

TEST(LayoutDocument, EveryKindIsReadPrintedAndWrittenBackWithoutAWidget) {
  designtest::AtPpi at(96);
  QTemporaryDir home;
  platform::setHomeFolder(home.path().toStdString() + "/");
  ASSERT_TRUE(QApplication::allWidgets().isEmpty());

  // The layout file, made from the every-kind fixture without menus.
  std::string written;
  {
    QObject owner;
    designtest::FakePanel fixture;
    written = TGLabelObjectFiler::ElementList(designtest::everyKind(&owner, &fixture, false));
  }
  const std::string path = home.filePath("BIN00001.L").toStdString();
  std::ofstream(path, std::ios::binary) << written;

  RegisterElementClasses();
  LayoutDocument layout(QSize(816, 1056));
  FixedRecord record;
  record.set({{"LNAME", "Cole"}, {"FNAME", "Ann"}, {"STREET", "12 Elm St"}, {"CITY", "Boise"}, {"STATE", "ID"},
              {"ZIP", "83702-1234"}, {"CODES", "A1"}, {"MEMO", "A memo line"}},
             {{"LNAME", 'C', "Last Name"}, {"FNAME", 'C', "First Name"}, {"STREET", 'C', "Street"},
              {"CITY", 'C', "City"}, {"STATE", 'C', "State"}, {"ZIP", 'C', "Zip Code"}, {"CODES", 'C', "Codes"},
              {"MEMO", 'M', "MEMO"}});
  layout.SetDataSet(&record);
  layout.LoadFromFile(path);
  EXPECT_EQ(layout.elements().size(), ElementClassNames().size() + 1);  // free text twice

  // Written back as read (text fits itself to its font as it prints, as on a panel).
  EXPECT_EQ(layout.Bytes(), written);
  const std::string again = home.filePath("BIN00002.L").toStdString();
  layout.SaveToFile(again);
  std::ifstream in(again, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), written);

  const QString pdf = home.filePath("out.pdf");
  print::PrintJob job;
  job.setPaper({8.5, 11});
  job.onPrint = [&](print::Canvas& canvas) {
    layout.RefreshDataValues();
    layout.PrintElements(canvas, 0, 0);
  };
  ASSERT_TRUE(job.runToPdf(pdf));
  const auto words = printtest::pdfWords(pdf);
  EXPECT_NE(printtest::findWord(words, QStringLiteral("Cole")), nullptr);
  EXPECT_NE(printtest::findWord(words, QStringLiteral("No.")), nullptr);

  EXPECT_TRUE(QApplication::allWidgets().isEmpty()) << QApplication::allWidgets().size() << " widgets";
  platform::setHomeFolder("");
}

TEST(LayoutDocument, AReadingErrorKeepsWhatCameBefore) {
  designtest::AtPpi at(96);
  RegisterElementClasses();
  std::string bytes;
  {
    QObject owner;
    designtest::FakePanel fixture;
    const auto all = designtest::everyKind(&owner, &fixture, false);
    bytes = TGLabelObjectFiler::ElementList({all[0], all[2]});
  }
  bytes.resize(bytes.size() - 40);  // the second element cut short
  LayoutDocument layout;
  LayoutReader reader(bytes);
  EXPECT_THROW(layout.Read(reader), LayoutError);
  ASSERT_EQ(layout.elements().size(), 1u);
  EXPECT_EQ(layout.elements()[0]->ClassName(), QStringLiteral("TGPLabel"));
  layout.DeleteAll();
  EXPECT_TRUE(layout.elements().empty());
  EXPECT_TRUE(QApplication::allWidgets().isEmpty());
}

// A print run reads its layout into a document of its own: a damaged file
// leaves the document empty, with the reason, never the elements read
// before the damage.
TEST(LayoutDocument, ADamagedLayoutLeavesARunNothing) {
  designtest::AtPpi at(96);
  RegisterElementClasses();
  QTemporaryDir dir;
  std::string bytes;
  {
    QObject owner;
    designtest::FakePanel fixture;
    const auto all = designtest::everyKind(&owner, &fixture, false);
    bytes = TGLabelObjectFiler::ElementList({all[0], all[2]});
  }
  const std::string path = dir.filePath("BIN00001.L").toStdString();
  std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() - 40);
  LayoutDocument layout;
  std::string problem;
  EXPECT_FALSE(layout.LoadForRun(path, problem));
  EXPECT_FALSE(problem.empty());
  EXPECT_TRUE(layout.elements().empty());
  std::ofstream(path, std::ios::binary) << bytes;
  EXPECT_TRUE(layout.LoadForRun(path, problem));
  EXPECT_EQ(layout.elements().size(), 2u);
  EXPECT_TRUE(QApplication::allWidgets().isEmpty());
}
