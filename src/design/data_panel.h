// TGDataPanel: a design panel connected to the address file's records, so
// that data elements can show and print record values, and the common start
// of every element a drag creates.
#pragma once

#include <QLine>

#include "base_panel.h"

namespace design {

struct ElementKind;

enum class LineStyle;
// The direction of a line drawn by dragging from one end to the other:
// level, upright or sloping as the drag went; `click` for a mere click.
LineStyle LineStyleOfDrag(QLine drag, LineStyle click);

class TGDataPanel : public TGBasePanel {
  Q_OBJECT

 public:
  explicit TGDataPanel(QObject* owner = nullptr, QWidget* parent = nullptr);

  bool DisplayDataValues() const { return displayValues_; }
  void SetDisplayDataValues(bool value);
  // The data set (not owned); null for none.
  RecordSource* DataSet() const { return Document().DataSet(); }
  void SetDataSet(RecordSource* source) { Document().SetDataSet(source); }

  void RefreshDataValues() override;

  // ElementPanel: the data set's current record.
  std::optional<std::string> fieldText(const std::string& name) const override;
  const std::vector<DataField>& dataFields() const override;
  bool displayDataValues() const override { return displayValues_; }
  std::optional<long> recordNumber() const override;
  // The characters the data set's field holds (0: not known).
  int FieldSize(const std::string& name) const;
  // Takes back an element just placed whose placing the user cancelled.
  void DiscardElement(TGGraphicControl* element) { FreeElement(element); }

 protected:
  // The common start of every creation (a click gives 50 x 15), then the
  // element of `kind` with its initial values; report panels make report
  // shapes and horizontal lines.
  TGGraphicControl* CreateKind(const ElementKind& kind, QRect rect, bool reportPanel);

 private:
  bool displayValues_ = true;
};

}  // namespace design
