// The data field, TGPDLabel: single-line text whose caption is one field of
// the current record (or the field's description in brackets while the
// designer hides values).
#pragma once

#include "design/elements/base_label.h"

namespace design {

class TGPDLabel : public TGBaseLabel {
  Q_OBJECT

 public:
  explicit TGPDLabel(QObject* owner);
  QString ClassName() const override { return QStringLiteral("TGPDLabel"); }

  QString DataFieldName() const { return fieldName_; }
  void SetDataFieldName(const QString& value);
  QString DataFieldDescript() const { return fieldDescript_; }
  void SetDataFieldDescript(const QString& value);
  int LengthOfText() const { return lengthOfText_; }
  void SetLengthOfText(int value) { lengthOfText_ = value; }

  void WriteProperties(LayoutWriter& writer) const override;
  bool ReadProperty(const StoredProperty& property) override;
  void RefreshData() override;
  void ClearData() override;
  void PrintOn(print::Canvas& target, double originLeft, double originTop) override;
  // Whether the value last printed kept its size (on a report band) and ran
  // past the field's end, where it is cut.
  bool LastValueCut() const { return cut_; }

 protected:
  // A value longer than the field's box prints smaller rather than cut,
  // unless its panel keeps data at its font size (a report band).
  bool ShrinksToFit() const override;

 private:
  QString fieldName_, fieldDescript_;
  int lengthOfText_ = 0;
  bool cut_ = false;  // the value last printed ran past the field's end at its own size
};

}  // namespace design
