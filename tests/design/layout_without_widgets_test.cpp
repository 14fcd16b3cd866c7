// A layout is read, printed and written back by a program that links the
// layout document's library alone: no widget library is linked (the
// widget_free_links test reads this program's dependencies), so none of it
// can make a widget.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>

#include "at_ppi.h"
#include "design/element_classes.h"
#include "design/label_object_filer.h"
#include "design/layout_document.h"
#include "every_kind.h"
#include "platform/home.h"
#include "print/print_job.h"
#include "../print/pdf_words.h"

using namespace design;

TEST(LayoutWithoutWidgets, EveryKindIsReadPrintedAndWrittenBack) {
  designtest::AtPpi at(96);
  QTemporaryDir home;
  platform::setHomeFolder(home.path().toStdString() + "/");
  std::string written;
  {
    // The fixture's elements stand on a document as on a panel: not printing.
    LayoutDocument fixture(QSize(816, 1056));
    fixture.SetPrinting(false);
    written = TGLabelObjectFiler::ElementList(designtest::everyKindElements(fixture.Owner(), &fixture));
  }
  const std::string path = home.filePath("BIN00001.L").toStdString();
  std::ofstream(path, std::ios::binary) << written;

  RegisterElementClasses();
  LayoutDocument layout(QSize(816, 1056));
  FixedRecord record;
  record.set({{"LNAME", "Cole"}, {"ZIP", "83702-1234"}, {"STREET", "12 Elm St"}, {"MEMO", "A memo line"}},
             {{"LNAME", 'C', "Last Name"}, {"ZIP", 'C', "Zip Code"}, {"STREET", 'C', "Street"},
              {"MEMO", 'M', "MEMO"}});
  layout.SetDataSet(&record);
  layout.LoadFromFile(path);
  EXPECT_EQ(layout.elements().size(), ElementClassNames().size() + 1);  // free text twice
  EXPECT_EQ(layout.Bytes(), written);

  const QString pdf = home.filePath("out.pdf");
  print::PrintJob job;
  job.onPrint = [&](print::Canvas& canvas) {
    layout.RefreshDataValues();
    layout.PrintElements(canvas, 0, 0);
  };
  ASSERT_TRUE(job.runToPdf(pdf));
  EXPECT_NE(printtest::findWord(printtest::pdfWords(pdf), QStringLiteral("Cole")), nullptr);
  platform::setHomeFolder("");
}
