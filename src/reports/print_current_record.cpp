/*
 * Shows a dialog in which the user ticks the fields of the current record to print, then prints or
 * previews that record through runRecordPrintout. The constructor makes one check box per entry of
 * recordFields(), all ticked, plus an "All" box, and wires the buttons. Chosen reads the boxes
 * back in recordFields() order. Print and Preview both pass that array and the data set given at
 * construction to DoPrint, which differ only in the printing flag.
 */
#include "print_current_record.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "print_run/printer_settings.h"
#include "print_run/printer_setup_dialog.h"
#include "report_run.h"

namespace reports {

TPrintCurrentRecord::TPrintCurrentRecord(data::DataSet& addresses, QWidget* parent)
    : QDialog(parent), addresses_(addresses) {
  setObjectName(QStringLiteral("TPrintCurrentRecord"));
  setWindowTitle(QStringLiteral("Print Current Record"));
  auto* layout = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Fields to Print"), this);
  auto* grid = new QGridLayout(box);
  const auto& fields = recordFields();
  for (int i = 0; i < kRecordFields; ++i) {
    auto* c = new QCheckBox(QLatin1String(fields[std::size_t(i)].checkBox), box);
    c->setObjectName(QStringLiteral("Check") + QLatin1String(fields[std::size_t(i)].field));
    c->setChecked(true);
    // Fields fill columns of 11 rows, top to bottom: index 13 lands in row 2 of column 1.
    grid->addWidget(c, i % 11, i / 11);
    FieldChecks[std::size_t(i)] = c;
  }
  AllCheck = new QCheckBox(QStringLiteral("All"), box);
  AllCheck->setObjectName(QStringLiteral("AllCheck"));
  // Ticked to match the field boxes, which all start ticked.
  AllCheck->setChecked(true);
  grid->addWidget(AllCheck, 10, 1);
  layout->addWidget(box);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QLatin1String(name));
    buttons->addWidget(b);
    return b;
  };
  CancelButton = button("CancelButton", "&Cancel");
  PrintNowButton = button("PrintNowButton", "&Print");
  PreviewButton = button("PreviewButton", "Pre&view");
  PrinterSetupButton = button("PrinterSetupButton", "Printer &Setup");
  HelpButton = button("HelpButton", "Help");
  CancelButton->setDefault(true);
  layout->addLayout(buttons);
  // clicked fires on the user's click, not on setChecked, so ticking field boxes one by one never
  // changes All.
  connect(AllCheck, &QCheckBox::clicked, this, &TPrintCurrentRecord::AllClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(PrintNowButton, &QPushButton::clicked, this, &TPrintCurrentRecord::PrintNowClick);
  connect(PreviewButton, &QPushButton::clicked, this, &TPrintCurrentRecord::PreviewbuttonClick);
  connect(PrinterSetupButton, &QPushButton::clicked, this, [this] {
    // Each click starts from a newly built PrinterSettings that lives only for this call.
    print_run::PrinterSettings printer;
    print_run::runPrinterSetup(printer, this);
  });
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    QWhatsThis::showText(HelpButton->mapToGlobal(QPoint(0, 0)),
                         QStringLiteral("Check the fields to print, then Print or Preview the current record."),
                         HelpButton);
  });
}

std::array<bool, kRecordFields> TPrintCurrentRecord::Chosen() const {
  std::array<bool, kRecordFields> chosen{};
  // Index i matches FieldChecks, which follows recordFields(), so the array lines up with the
  // record's fields.
  for (int i = 0; i < kRecordFields; ++i) chosen[std::size_t(i)] = FieldChecks[std::size_t(i)]->isChecked();
  return chosen;
}

void TPrintCurrentRecord::AllClick() {
  // Copies All's new state onto every field box.
  for (QCheckBox* c : FieldChecks) c->setChecked(AllCheck->isChecked());
}

// printing is true for Print and false for Preview.
void TPrintCurrentRecord::DoPrint(bool printing) { runRecordPrintout(addresses_, Chosen(), printing, this); }
void TPrintCurrentRecord::PrintNowClick() { DoPrint(true); }
void TPrintCurrentRecord::PreviewbuttonClick() { DoPrint(false); }

}  // namespace reports
