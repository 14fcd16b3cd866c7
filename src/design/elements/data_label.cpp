#include "data_label.h"

#include "design/fonts.h"
#include "design/layout_stream.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "print/canvas.h"

namespace design {

// The caption starts empty, as it is after reading a layout (where an empty
// caption is not stored): a field that is not found prints nothing.
TGPDLabel::TGPDLabel(QObject* owner) : TGBaseLabel(owner) { SetCaptionQuietly(QString()); }

void TGPDLabel::SetDataFieldName(const QString& value) {
  if (value == fieldName_) return;
  fieldName_ = value;
  Repaint();
}

void TGPDLabel::SetDataFieldDescript(const QString& value) {
  if (value == fieldDescript_) return;
  fieldDescript_ = value;
  Repaint();
}

void TGPDLabel::WriteProperties(LayoutWriter& w) const {
  TGBaseLabel::WriteProperties(w);
  if (!fieldName_.isEmpty()) w.string("DataFieldName", platform::toFileText(fieldName_));
  if (!fieldDescript_.isEmpty()) w.string("DataFieldDescript", platform::toFileText(fieldDescript_));
  w.integer("LengthOfText", lengthOfText_);
}

bool TGPDLabel::ReadProperty(const StoredProperty& p) {
  if (p.name == "DataFieldName") SetDataFieldName(platform::fromFileText(stringOf(p.value)));
  else if (p.name == "DataFieldDescript") SetDataFieldDescript(platform::fromFileText(stringOf(p.value)));
  else if (p.name == "LengthOfText") lengthOfText_ = integerIn(p.value, 0, 254);
  else return TGBaseLabel::ReadProperty(p);
  return true;
}

void TGPDLabel::RefreshData() {
  ElementPanel* panel = Panel();
  if (!panel) return;
  const bool printing = panel->printing();
  const auto field = FindDataField(panel->dataFields(), fieldDescript_);
  QString caption = Caption();
  if (field) {
    if (panel->displayDataValues() || printing) {
      caption = platform::fromFileText(panel->fieldText(field->name).value_or(std::string()));
      if (Trim(caption).isEmpty() && !printing) caption = QStringLiteral("<blank field>");
    } else {
      caption = QLatin1Char('[') + fieldDescript_ + QLatin1Char(']');
    }
  } else if (!printing) {
    caption = QStringLiteral("<undefined field>");
  }
  // Record values are not edits of the layout: no change is reported.
  SetCaptionQuietly(TrimRight(caption));
  if (!printing) Repaint();
}

bool TGPDLabel::ShrinksToFit() const {
  const ElementPanel* panel = Panel();
  return !panel || panel->shrinksDataToFit();
}

void TGPDLabel::ClearData() { SetCaptionQuietly(QString()); }

void TGPDLabel::PrintOn(print::Canvas& target, double originLeft, double originTop) {
  TGBaseLabel::PrintOn(target, originLeft, originTop);
  cut_ = false;
  // A value that shrinks says so itself; turned text is always cut at its box.
  if (ShrinksToFit() || Angle() != 0) return;
  // How far it reaches past the end of its box, measured as it printed (the
  // canvas is left in the element's font); glyph widths are measured to a
  // thousandth of an inch or so.
  constexpr double kTolerance = 0.005;
  const double width = target.textWidth(TrimRight(glyphText(Font().name, Caption())));
  cut_ = width > 0 && double(MainOrigin().x() - MainRect().right) / PixelsPerInch() + width > kTolerance;
}

}  // namespace design
