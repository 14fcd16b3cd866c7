/*
 * Renders layout bytes to a PDF on a Letter page, with the data elements filled from one record
 * built from the given fields. The order of calls matters. The pixel density and element classes
 * are set before the layout is read. The record and its field list go to the panel before the
 * elements are read into it. The print callback runs inside runToPdf, where it refreshes and
 * prints each element.
 */
#include "layout_render.h"

#include <QObject>
#include <QString>
#include <map>

#include "data/data_set.h"
#include "design/element_classes.h"
#include "design/element_list_panel.h"
#include "design/label_object_filer.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "print/print_job.h"

namespace qvlayout {

namespace {

// The record is an address record: every field of the address file, with
// its label and type, empty unless given; other given names are character
// fields labelled by their names.
std::vector<design::DataField> addressRecord(std::map<std::string, std::string>& record) {
  std::vector<design::DataField> fields;
  for (const data::DataField& d : data::DataSet::addressRecordView()) {
    if (d.calculated) continue;
    // A field with no type becomes a character field. try_emplace keeps a given value and adds an
    // empty one only where none was given.
    fields.push_back({d.name, d.type ? d.type : 'C', QString::fromStdString(d.label), 0, d.visible});
    record.try_emplace(d.name);
  }
  for (const auto& [name, value] : record) {
    bool known = false;
    for (const design::DataField& f : fields) known = known || f.name == name;
    if (!known) fields.push_back({name, 'C', QString::fromStdString(name), 0, true});
  }
  return fields;
}

}  // namespace

bool renderLayout(const std::string& bytes, const std::string& pdfPath, const RecordFields& given, int ppi,
                  std::vector<std::string>* notices) {
  design::SetPixelsPerInch(ppi);
  design::RegisterElementClasses();
  std::map<std::string, std::string> record;
  for (const auto& [name, value] : given)
    record[QString::fromStdString(name).toUpper().toStdString()] = platform::toFileText(QString::fromUtf8(value));
  // At 96 ppi the panel is 816 by 1056 pixels.
  design::ElementListPanel panel(QSize(int(8.5 * ppi), 11 * ppi));
  std::vector<design::DataField> fields = addressRecord(record);
  panel.setRecord(record, std::move(fields));
  QObject owner;
  design::LayoutReader reader(bytes);
  design::TGLabelObjectFiler::ReadElements(reader, &owner, panel);
  print::PrintJob job;
  job.setPaper({8.5, 11});
  // RefreshData comes before PrintOn so that each element prints the record's current value. The
  // lambda holds panel by reference, which is sound only because runToPdf calls it while
  // renderLayout is still running.
  job.onPrint = [&](print::Canvas& canvas) {
    for (design::TGGraphicControl* e : panel.elements()) {
      e->RefreshData();
      e->PrintOn(canvas, 0, 0);
    }
  };
  const bool written = job.runToPdf(QString::fromStdString(pdfPath));
  // Notices are passed on whether or not the PDF was written.
  if (notices)
    for (const QString& n : job.notices()) notices->push_back(n.toStdString());
  return written;
}

}  // namespace qvlayout
