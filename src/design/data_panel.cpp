#include "data_panel.h"

#include "design/forms/field_selection_box.h"

#include <algorithm>
#include <cstdlib>

#include "data/imail_settings.h"
#include "elements/address_label.h"
#include "elements/base_label.h"
#include "elements/counter_label.h"
#include "elements/data_label.h"
#include "elements/fim_element.h"
#include "elements/image_element.h"
#include "elements/imail_element.h"
#include "elements/multiline_label.h"
#include "elements/postnet_element.h"
#include "elements/return_address_label.h"
#include "elements/shape_elements.h"
#include "elements/stamp_labels.h"
#include "elements/symbol_element.h"
#include "elements/symbol_label.h"

namespace design {

TGDataPanel::TGDataPanel(QObject* owner, QWidget* parent) : TGBasePanel(owner, parent) {}

void TGDataPanel::SetDisplayDataValues(bool value) {
  displayValues_ = value;
  RefreshDataValues();
}

void TGDataPanel::RefreshDataValues() {
  if (!source_ || !source_->isOpen()) return;
  for (TGGraphicControl* e : elements()) e->RefreshData();
  processPendingEvents();
}

std::optional<std::string> TGDataPanel::fieldText(const std::string& name) const {
  if (!source_ || !source_->isOpen()) return std::nullopt;
  return source_->fieldText(name);
}

std::optional<long> TGDataPanel::recordNumber() const {
  if (!source_ || !source_->isOpen()) return std::nullopt;
  return source_->recordNumber();
}

std::vector<DataField> TGDataPanel::dataFields() const {
  if (!source_ || !source_->isOpen()) return {};
  return source_->fields();
}

LineStyle LineStyleOfDrag(QLine drag, LineStyle click) {
  const int dx = drag.dx(), dy = drag.dy();
  if (std::abs(dx) < 3 && std::abs(dy) < 3) return click;
  // Within about 22 degrees of level or upright it is level or upright.
  if (std::abs(dy) * 12 <= std::abs(dx) * 5) return LineStyle::Horizontal;
  if (std::abs(dx) * 12 <= std::abs(dy) * 5) return LineStyle::Vertical;
  // Up and to the right (or down and to the left) slopes up.
  return (dx > 0) != (dy > 0) ? LineStyle::AngleSlopingUp : LineStyle::AngleSlopingDown;
}

TGGraphicControl* TGDataPanel::CreateKind(ElementKind kind, QRect rect, bool reportPanel) {
  const QRect dragged = rect;
  if (rect.width() < 25) rect.setWidth(50);
  if (rect.height() < 15) rect.setHeight(15);
  QObject* owner = Owner();
  auto made = [&](TGGraphicControl* e) {
    e->BuildMenu();
    return e;
  };
  switch (kind) {
    case ElementKind::FreeText: {
      auto* e = new TGPLabel(owner);
      made(e);
      e->SetCaption(QStringLiteral("<text>"));
      e->ApplyFont(PanelFont());
      PlaceNewElement(e, rect);
      e->EditAfterCreate();
      e->AutoSize();
      return e;
    }
    case ElementKind::Counter: {
      auto* e = new TGCounterLabel(owner);
      made(e);
      e->SetStartingnumber(1000);
      e->SetTextBefore(QString());
      e->SetTextAfter(QString());
      e->ApplyFont(PanelFont());
      PlaceNewElement(e, rect);
      e->AutoSize();
      return e;
    }
    case ElementKind::Symbol: {
      auto* e = new TGSymbolLabel(owner);
      made(e);
      PlaceNewElement(e, rect);
      e->SelectSymbol();
      if (reportPanel) e->AutoSize();
      return e;
    }
    case ElementKind::DataField: {
      auto* e = new TGPDLabel(owner);
      made(e);
      e->SetDataFieldName(QStringLiteral("<field>"));
      e->ApplyFont(PanelFont());
      PlaceNewElement(e, rect);
      e->ChooseField();
      RefreshDataValues();
      e->AutoSize();
      // On a report band the field is as wide as the field's characters in
      // its font (within the band), not as the value shown just now: every
      // record's value has the room.
      if (reportPanel)
        if (const auto field = FindDataField(dataFields(), e->DataFieldDescript());
            field && source_ && source_->fieldSize(field->name) > 0) {
          const int wide = e->TextWidth(QString(source_->fieldSize(field->name), QLatin1Char('n')));
          const int room = std::max(e->Width(), SheetSize().width() - e->Left());
          e->SetBounds(e->Left(), e->Top(), std::min(std::max(e->Width(), wide), room), e->Height());
        }
      return e;
    }
    case ElementKind::MultiLine: {
      auto* e = new TGMultiLineLabel(owner);
      made(e);
      e->ApplyFont(PanelFont());
      PlaceNewElement(e, rect);
      e->EditText();
      e->SizeToContents();
      return e;
    }
    case ElementKind::Memo: {
      auto* e = new TGDMultiLineLabel(owner);
      made(e);
      e->SetDataFieldName(QStringLiteral("Memo"));
      e->SetDataFieldDescript(QStringLiteral("MEMO"));
      e->ApplyFont(PanelFont());
      PlaceNewElement(e, rect);
      RefreshDataValues();
      return e;
    }
    case ElementKind::Address: {
      auto* e = new TGDMultiLineAddressLabel(owner);
      made(e);
      e->ApplyFont(PanelFont());
      PlaceNewElement(e, rect);
      RefreshDataValues();
      e->SizeToContents();
      return e;
    }
    case ElementKind::ReturnAddress: {
      auto* e = new TGReturnAddressLabel(owner);
      made(e);
      e->ApplyFont(PanelFont());
      PlaceNewElement(e, rect);
      e->RefreshData();
      e->SizeToContents();
      return e;
    }
    case ElementKind::Rectangle:
    case ElementKind::Ellipse:
    case ElementKind::RoundRectangle: {
      TGLabelShapes* e = reportPanel ? new Trpshapes(owner) : new TGLabelShapes(owner);
      e->SetShape(kind == ElementKind::Rectangle ? ShapeType::Rectangle
                  : kind == ElementKind::Ellipse ? ShapeType::Ellipse
                                                 : ShapeType::RoundRect);
      made(e);  // after the shape: rounded ones get their rounding entries
      PlaceNewElement(e, rect);
      return e;
    }
    case ElementKind::Line: {
      auto* e = new TGLineShape(owner);
      // The line runs the way it was dragged; a click gives the kind's own.
      LineStyle style = reportPanel ? LineStyle::Horizontal : LineStyle::Vertical;
      const QLine drag = LastDrag();
      const bool fromDrag = std::min(drag.x1(), drag.x2()) == dragged.left() &&
                            std::min(drag.y1(), drag.y2()) == dragged.top() &&
                            std::abs(drag.dx()) == dragged.width() && std::abs(drag.dy()) == dragged.height();
      if (fromDrag) style = LineStyleOfDrag(drag, style);
      e->SetLineStyle(style);
      made(e);
      PlaceNewElement(e, rect);
      return e;
    }
    case ElementKind::Image: {
      auto* e = new TGImage(owner);
      made(e);
      PlaceNewElement(e, rect);
      return e;
    }
    case ElementKind::PostNet: {
      auto* e = new TGPostNetBarCode(owner);
      made(e);
      e->SetZipCodeField(QStringLiteral("ZIP"));
      e->SetAddressField(QStringLiteral("STREET"));
      PlaceNewElement(e, rect);
      RefreshDataValues();
      return e;
    }
    case ElementKind::IntelligentMail: {
      auto* e = new TGIntelligentMailBarCode(owner);
      made(e);
      e->TakeDefaults(data::readIntelligentMailDefaults(data::Settings()));
      e->SetZipCodeField(QStringLiteral("ZIP"));
      e->SetAddressField(QStringLiteral("STREET"));
      PlaceNewElement(e, rect);
      e->KeepInsideLabel();
      RefreshDataValues();
      // Cancelling the dialog cancels the placing: a code with unchecked
      // identifiers would print nothing.
      if (!e->EditSettings()) {
        FreeElement(e);
        return nullptr;
      }
      return e;
    }
    case ElementKind::Code128:
    case ElementKind::QRCode: {
      TGSymbolBarCode* e = kind == ElementKind::Code128 ? static_cast<TGSymbolBarCode*>(new TGCode128BarCode(owner))
                                                        : new TGQRCodeBarCode(owner);
      made(e);
      // A click (or a small drag) gives the kind's own size.
      QRect box = dragged;
      if (box.width() < 25 || box.height() < 15) box.setSize(e->StoredBounds().size());
      PlaceNewElement(e, box);
      // Placed near an edge it is moved onto the label, as far as the label allows:
      // a symbol cut at the edge cannot be read.
      const QSize sheet = SheetSize();
      QRect r = e->StoredBounds();
      r.moveLeft(std::max(0, std::min(r.left(), sheet.width() - r.width())));
      r.moveTop(std::max(0, std::min(r.top(), sheet.height() - r.height())));
      if (r != e->StoredBounds()) e->SetStoredBounds(r);
      RefreshDataValues();
      // Cancelling the dialog cancels the placing: a symbol needs something to carry.
      if (!e->EditSettings()) {
        FreeElement(e);
        return nullptr;
      }
      return e;
    }
    case ElementKind::Fim: {
      auto* e = new TGFIMBarCode(owner);
      made(e);
      PlaceNewElement(e, rect);
      return e;
    }
    case ElementKind::DateTime:
    case ElementKind::PageNumber: {
      TGBaseLabel* e = kind == ElementKind::DateTime ? static_cast<TGBaseLabel*>(new TGDateTimeLabel(owner))
                                                     : new TGPageNumberLabel(owner);
      made(e);
      e->ApplyFont(PanelFont());
      PlaceNewElement(e, rect);
      e->AutoSize();
      return e;
    }
  }
  return nullptr;
}

}  // namespace design
