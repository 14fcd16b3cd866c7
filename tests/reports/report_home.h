// A scratch home for report runs: an address file of given records (from
// the label tests' home), `quillvane report` run in-process, and user
// reports made as the designer saves them: a REPORT.DBF row and its ".R"
// file with data fields and texts on the bands.
#pragma once

#include <QObject>
#include <QStringList>

#include "../labels/label_home.h"
#include "data/system_files.h"
#include "design/element_classes.h"
#include "design/element_list_panel.h"
#include "design/elements/base_label.h"
#include "design/elements/data_label.h"
#include "print_run/layout_files.h"
#include "reports/report_command.h"
#include "reports/report_file.h"
#include "reports/report_rows.h"

namespace reporttest {

struct Placed {
  QString text;   // a data field's display label ("Last Name"), or a free text
  int left, top;  // design pixels
  bool field = true;
  int width = 150;   // design pixels
  int points = 0;    // the font's size; 0: the element's own
};

class ReportHome : public labeltest::LabelHome {
 public:
  ReportHome() { design::RegisterElementClasses(); }

  reports::CommandOutcome report(const QStringList& args) {
    platform::CommandArgs bytes;
    for (const QString& a : args) bytes.push_back(a.toStdString());
    return reports::reportCommand(bytes);
  }

  // Adds a report row and writes its layout file; returns the file's path.
  std::string userReport(const std::string& description, const reports::TReportRecord& settings,
                         const std::vector<Placed>& detail, const std::vector<Placed>& header = {},
                         const std::vector<Placed>& footer = {}) {
    QObject owner;
    design::ElementListPanel h, d, f;
    auto place = [&](design::ElementListPanel& band, const std::vector<Placed>& items) {
      for (const Placed& p : items) {
        design::TGGraphicControl* e;
        if (p.field) {
          auto* l = new design::TGPDLabel(&owner);
          l->SetDataFieldDescript(p.text);
          l->SetDataFieldName(p.text);
          e = l;
        } else {
          auto* l = new design::TGPLabel(&owner);
          l->SetCaption(p.text);
          e = l;
        }
        if (p.points > 0) {
          auto* l = static_cast<design::TGBaseLabel*>(e);
          design::ElementFont font = l->Font();
          font.setSize(p.points);
          l->SetFont(font);
        }
        e->SetPanel(&band);
        band.adopt(e);
        e->SetBounds(p.left, p.top, p.width, 18);
      }
    };
    place(h, header);
    place(d, detail);
    place(f, footer);
    xbase::Environment env;
    data::DataSet table(env);
    EXPECT_TRUE(data::openReportTable(table));
    reports::ReportRow row;
    row.descript = description;
    row.binary = print_run::nextLayoutFileName(print_run::LayoutKind::Report);
    const std::string path = print_run::layoutFilePath(print_run::LayoutKind::Report, row.binary);
    reports::saveReportFile(path, h, d, f, settings, 96);
    table.insert();
    reports::writeReportRow(table, row);
    EXPECT_TRUE(table.post());
    return path;
  }
};

}  // namespace reporttest
