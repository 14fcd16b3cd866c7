#include "symbol_element.h"

#include <QFont>
#include <QMenu>
#include <QPainter>
#include <cmath>

#include "design/forms/symbol_barcode_form.h"
#include "design/layout_stream.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "platform/modal.h"
#include "platform/print/canvas.h"

namespace design {

namespace {

const char* const kSourceNames[] = {"ssText", "ssField", "ssVCard"};

constexpr double kReadablePoints = 8;       // the text under a Code 128
constexpr double kReadableBand = 0.14;      // inches of the box it takes

RecordCardWriter& cardWriter() {
  static RecordCardWriter writer;
  return writer;
}

const char* kindName(SymbolKind kind) { return kind == SymbolKind::Code128 ? "Code 128 barcode" : "QR code"; }

}  // namespace

void SetRecordCardWriter(RecordCardWriter writer) { cardWriter() = std::move(writer); }

TGSymbolBarCode::TGSymbolBarCode(QObject* owner, SymbolKind kind) : TGGraphicControl(owner), kind_(kind) {
  if (kind == SymbolKind::Code128) {
    SetInitialSize(190, 48);
    humanReadable_ = true;
  } else {
    SetInitialSize(96, 96);
  }
}

TGCode128BarCode::TGCode128BarCode(QObject* owner) : TGSymbolBarCode(owner, SymbolKind::Code128) {}
TGQRCodeBarCode::TGQRCodeBarCode(QObject* owner) : TGSymbolBarCode(owner, SymbolKind::QRCode) {}

std::string TGSymbolBarCode::SymbolText() const {
  return source_ == SymbolSource::Text ? text_.toStdString() : value_;
}

void TGSymbolBarCode::WriteProperties(LayoutWriter& w) const {
  TGGraphicControl::WriteProperties(w);
  w.identifier("Source", kSourceNames[int(source_)]);
  if (!text_.isEmpty()) w.string("Text", platform::toFileText(text_));
  if (!fieldName_.isEmpty()) w.string("DataFieldName", platform::toFileText(fieldName_));
  if (!fieldDescript_.isEmpty()) w.string("DataFieldDescript", platform::toFileText(fieldDescript_));
  w.boolean("HumanReadable", humanReadable_);
}

bool TGSymbolBarCode::ReadProperty(const StoredProperty& p) {
  auto text = [&] { return platform::fromFileText(stringOf(p.value)); };
  if (p.name == "Source") source_ = SymbolSource(enumOf(p.value, kSourceNames, 3));
  else if (p.name == "Text") text_ = text();
  else if (p.name == "DataFieldName") fieldName_ = text();
  else if (p.name == "DataFieldDescript") fieldDescript_ = text();
  else if (p.name == "HumanReadable") humanReadable_ = booleanOf(p.value);
  else return TGGraphicControl::ReadProperty(p);
  return true;
}

void TGSymbolBarCode::BuildMenu() {
  if (Menu()) return;
  TGGraphicControl::BuildMenu();
  Menu()->addSeparator();
  Menu()->addAction(QStringLiteral("Barcode Settings"), this, [this] { EditSettings(); });
}

void TGSymbolBarCode::RefreshData() {
  ElementPanel* panel = Panel();
  if (!panel) return;
  auto field = [panel](const char* name) {
    return TrimRight(platform::fromFileText(panel->fieldText(name).value_or(std::string()))).toStdString();
  };
  value_.clear();
  if (source_ == SymbolSource::Field) value_ = field(fieldName_.toStdString().c_str());
  else if (source_ == SymbolSource::VCard && cardWriter()) value_ = cardWriter()(field);
  if (!panel->printing()) Repaint();
}

bool TGSymbolBarCode::EditSettings() {
  TSymbolBarcodeForm form(*this);
  if (platform::runModal(form) != QDialog::Accepted) return false;
  form.ApplyTo(*this);
  RefreshData();
  NotifyChanged();
  return true;
}

void TGSymbolBarCode::Paint(QPainter& painter) {
  const QRect box = BoundsRect();
  std::string problem;
  const auto modules = encodeSymbol(kind_, SymbolText(), &problem);
  painter.save();
  painter.setClipRect(box);
  painter.fillRect(box, Qt::white);
  const double pixelsPerInch = PixelsPerInch() * double(Scale());
  const bool readable = kind_ == SymbolKind::Code128 && humanReadable_;
  const double band = readable ? kReadableBand * pixelsPerInch : 0;
  if (modules) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF& r : symbolRects(kind_, *modules, QRectF(box).adjusted(0, 0, 0, -band))) painter.drawRect(r);
  }
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(std::max(1, int(std::lround(kReadablePoints / 72 * pixelsPerInch))));
  painter.setFont(font);
  if (modules && readable) {
    painter.setPen(Qt::black);
    painter.drawText(QRectF(box.left(), box.bottom() + 1 - band, box.width(), band), Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromStdString(SymbolText()));
  }
  if (!modules) {
    // Said where the symbol would be: the designer shows why this record gets none.
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.drawText(box.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("No %1: %2").arg(QString::fromLatin1(kindName(kind_)), QString::fromStdString(problem)));
  }
  painter.restore();
  DrawMarks(painter);
}

void TGSymbolBarCode::PrintOn(print::Canvas& target, double x0, double y0) {
  std::string problem;
  const auto modules = encodeSymbol(kind_, SymbolText(), &problem);
  if (!modules) {
    // Never a wrong symbol: none, and the run says why (once).
    target.notice(QStringLiteral("%1 not printed: %2.").arg(QString::fromLatin1(kindName(kind_)),
                                                           QString::fromStdString(problem)));
    return;
  }
  const double ppi = PixelsPerInch();
  const QRectF box(x0 + Left() / ppi, y0 + Top() / ppi, Width() / ppi, Height() / ppi);
  const bool readable = kind_ == SymbolKind::Code128 && humanReadable_;
  const double band = readable ? kReadableBand : 0;
  target.fillRects(symbolRects(kind_, *modules, box.adjusted(0, 0, 0, -band)), Qt::black);
  if (readable) {
    print::FontSpec font;
    font.size = kReadablePoints;
    target.setFont(font);
    const QString text = QString::fromStdString(SymbolText());
    const double w = target.textWidth(text);
    target.textRect(box.left(), box.bottom() - band, box.right(), box.bottom(), box.center().x() - w / 2,
                    box.bottom() - band + 0.01, text, w);
  }
}

}  // namespace design
