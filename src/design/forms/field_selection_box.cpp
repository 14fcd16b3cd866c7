/*
 * Offers a list of field labels in a modal dialog and writes the chosen field's name and label
 * back into the caller's strings. ChooseDataField fills the list, runs the dialog and maps the
 * chosen line back to a field.
 */
#include "field_selection_box.h"

#include <QVBoxLayout>

#include "platform/modal.h"

namespace design {

TFieldSelectionBox::TFieldSelectionBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFieldSelectionBox"));
  setWindowTitle(QStringLiteral("Select Field"));
  auto* layout = new QVBoxLayout(this);
  FieldList = new QListWidget(this);
  layout->addWidget(FieldList);
  Buttons = addFormButtons(*this, *layout, 40007);
  // A double-click chooses the line and closes the dialog as Ok would.
  connect(FieldList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

bool ChooseDataField(const std::vector<DataField>& fields, const std::function<bool(const DataField&)>& listed,
                     QString& name, QString& descript) {
  TFieldSelectionBox form;
  for (const DataField& f : fields) {
    if (!listed(f)) continue;
    form.FieldList->addItem(f.label);
    // Each equal label overwrites the selection, so with duplicate labels the last one listed is
    // selected.
    if (f.label == descript) form.FieldList->setCurrentRow(form.FieldList->count() - 1);
  }
  if (form.FieldList->currentRow() < 0 && form.FieldList->count() > 0) form.FieldList->setCurrentRow(0);
  // Returns false on Cancel, and also when the list is empty, because no current item exists then.
  if (platform::runModal(form) != QDialog::Accepted || !form.FieldList->currentItem()) return false;
  const QString chosen = form.FieldList->currentItem()->text();
  // This scans every field, not only the listed ones, and never breaks, so the last field carrying
  // that label wins.
  for (const DataField& f : fields)
    if (f.label == chosen) {
      name = QString::fromStdString(f.name);
      descript = f.label;
    }
  return true;
}

}  // namespace design
