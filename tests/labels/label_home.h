// A scratch home for label runs: DATA and SYSDATA, an address file filled
// with numbered records, layouts made as the `labels --new` command makes
// them, and the words of a printed PDF page with their boxes.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../data/data_test_support.h"
#include "data/address_file.h"
#include "data/data_set.h"
#include "labels/labels_command.h"

namespace labeltest {

struct Address {
  std::string lname, fname, street, city, state, zip;
  bool deleted = false;
  std::map<std::string, std::string> more;  // further fields by name (TITLE, ORG, STREET2 ...)
};

// Record n (from 1) as the numbered tests use it: last name "Rec" + two digits.
inline Address numbered(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "Rec%02d", n);
  return {name, "Ann", std::to_string(n) + " Main St", "Boise", "ID", "83702"};
}

class LabelHome : public qvtest::TestHome {
 public:
  // Creates DATA/ADD0001.DBF with the records, in order.
  std::string addressFile(const std::vector<Address>& records, const std::string& name = "ADD0001.DBF") {
    const std::string path = data(name);
    EXPECT_TRUE(data::createAddressFile(path, data::defaultFieldWidths()));
    xbase::Environment env;
    data::DataSet ds(env);
    bool indexValid = false;
    EXPECT_TRUE(data::openAddressFile(ds, path, indexValid));
    for (const Address& a : records) {
      ds.insert();
      ds.setText("LNAME", a.lname);
      ds.setText("FNAME", a.fname);
      ds.setText("STREET", a.street);
      ds.setText("CITY", a.city);
      ds.setText("STATE", a.state);
      ds.setText("ZIP", a.zip);
      for (const auto& [field, value] : a.more) ds.setText(field, value);
      if (a.deleted) ds.setText("ISDEL", "T");
      EXPECT_TRUE(ds.post());
    }
    return path;
  }

  // Runs `quillvane labels` in-process, the arguments as the program gets them.
  ::labels::CommandOutcome labels(const QStringList& args) {
    platform::CommandArgs bytes;
    for (const QString& a : args) bytes.push_back(a.toStdString());
    return ::labels::labelsCommand(bytes);
  }
};

struct PdfWord {
  QString text;
  double x = 0, y = 0, right = 0, bottom = 0;  // inches from the page's top-left corner
};

// The words of page `page` (from 1) of a PDF.
inline std::vector<PdfWord> pageWords(const QString& pdf, int page) {
  QProcess p;
  p.start("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
  p.waitForFinished(60000);
  std::vector<PdfWord> words;
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
    auto m = it.next();
    words.push_back({m.captured(5), m.captured(1).toDouble() / 72, m.captured(2).toDouble() / 72,
                     m.captured(3).toDouble() / 72, m.captured(4).toDouble() / 72});
  }
  return words;
}

// The number of pages and the page size in inches, from pdfinfo.
struct PdfInfo {
  int pages = 0;
  double width = 0, height = 0;
};
inline PdfInfo pdfInfo(const QString& pdf) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  p.waitForFinished(60000);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  PdfInfo info;
  auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(out);
  if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
  auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
  if (size.hasMatch()) {
    info.width = size.captured(1).toDouble() / 72;
    info.height = size.captured(2).toDouble() / 72;
  }
  return info;
}

}  // namespace labeltest
