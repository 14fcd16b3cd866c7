/*
 * Implements the Code 128 and QR code elements: their stored properties, the text each record's
 * symbol carries, and its drawing on screen and on a print canvas. RefreshData pulls the current
 * record's field or vCard into value_, and SymbolText picks either that or the fixed text. Layout
 * then encodes the text and places the bars and readable text in inches. Paint draws Layout's
 * result for the stored size scaled to the screen. PrintOn draws it at the element's place on the
 * page, or, when no bars come out, reports why through the canvas, with per-reason record counts
 * kept in missed_.
 */
#include "symbol_element.h"

#include <QFont>
#include <QPainter>
#include <cmath>

#include "design/elements/text_fit.h"
#include "design/layout_stream.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "print/canvas.h"

namespace design {

namespace {

// Indexed by SymbolSource's integer value, so the order must match Text, Field, VCard.
const char* const kSourceNames[] = {"ssText", "ssField", "ssVCard"};

constexpr double kReadablePoints = 8;       // the text under a Code 128
// Subtracted from the bottom of the box before the bars are laid out, so a readable Code 128 has
// bars 0.14 in shorter than its box.
constexpr double kReadableBand = 0.14;      // inches of the box it takes

// One writer for the whole program, held in a function-local static; while it is an empty
// std::function, the VCard source gets no value.
RecordCardWriter& cardWriter() {
  static RecordCardWriter writer;
  return writer;
}

const char* kindName(SymbolKind kind) { return kind == SymbolKind::Code128 ? "Code 128 barcode" : "QR code"; }

}  // namespace

void SetRecordCardWriter(RecordCardWriter writer) { cardWriter() = std::move(writer); }

TGSymbolBarCode::TGSymbolBarCode(QObject* owner, SymbolKind kind) : TGGraphicControl(owner), kind_(kind) {
  // Only a Code 128 starts with its text shown under the bars; a QR code starts square.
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
  // The Field and VCard sources read value_, which stays empty until RefreshData has run on a
  // panel.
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
  // Returns true for each property this class knows; any other name passes to TGGraphicControl.
  if (p.name == "Source") source_ = SymbolSource(enumOf(p.value, kSourceNames, 3));
  else if (p.name == "Text") text_ = text();
  else if (p.name == "DataFieldName") fieldName_ = text();
  else if (p.name == "DataFieldDescript") fieldDescript_ = text();
  else if (p.name == "HumanReadable") humanReadable_ = booleanOf(p.value);
  else return TGGraphicControl::ReadProperty(p);
  return true;
}

void TGSymbolBarCode::RefreshData() {
  ElementPanel* panel = Panel();
  if (!panel) return;
  // A missing field reads as an empty string, and trailing blanks are dropped before the value is
  // encoded.
  auto field = [panel](const char* name) {
    return TrimRight(platform::fromFileText(panel->fieldText(name).value_or(std::string()))).toStdString();
  };
  // Cleared first, so a VCard source with no card writer is left with an empty text, which
  // encodeSymbol refuses.
  value_.clear();
  if (source_ == SymbolSource::Field) value_ = field(fieldName_.toStdString().c_str());
  else if (source_ == SymbolSource::VCard && cardWriter()) value_ = cardWriter()(field);
  // While printing, the value changes per record without redrawing the designer.
  if (!panel->printing()) Repaint();
}

TGSymbolBarCode::Picture TGSymbolBarCode::Layout(const QRectF& box) const {
  Picture p;
  std::string problem;
  const auto modules = encodeSymbol(kind_, SymbolText(), &problem);
  // An encoding failure returns a Picture with no bars and only the problem set.
  if (!modules) {
    p.problem = QString::fromStdString(problem);
    return p;
  }
  const bool readable = kind_ == SymbolKind::Code128 && humanReadable_;
  const double band = readable ? kReadableBand : 0;
  const QRectF bars = box.adjusted(0, 0, 0, -band);
  // Only Code 128 is checked against the 0.0075 in floor, in inches because the box is in inches;
  // the 1e-9 lets a module of exactly that width pass.
  if (kind_ == SymbolKind::Code128 && moduleWidth(kind_, *modules, bars) < kSmallestModuleInches - 1e-9) {
    p.tooNarrow = true;
    p.problem = QStringLiteral("the code is too long for the barcode's box (its bars would be narrower than "
                               "0.0075 in, too thin to scan)");
    return p;
  }
  p.bars = symbolRects(kind_, *modules, bars);
  if (readable) {
    // As wide as the box at most: smaller, and at the smallest size cut with an ellipsis.
    print::FontSpec font;
    font.size = kReadablePoints;
    QString text = QString::fromStdString(SymbolText());
    // The text is fitted to the whole box width at 8 points or smaller; when even the smallest
    // size is too wide, characters are removed from the end until the text plus three dots fits or
    // nothing is left.
    const TextFit fit = FitCaption(text, font, box.width());
    font.size = fit.points;
    double width = print::measureTextWidth(font, text);
    if (fit.outcome == FitOutcome::Cut) {
      const QString ellipsis = QStringLiteral("...");
      while (!text.isEmpty() && width > box.width()) {
        text.chop(1);
        width = print::measureTextWidth(font, text + ellipsis);
      }
      text += ellipsis;
    }
    p.readable = text;
    p.readablePoints = font.size;
    // Clamped so the printed text is never treated as wider than the box.
    p.readableWidth = std::min(width, box.width());
    p.readableBand = QRectF(box.left(), box.bottom() - band, box.width(), band);
  }
  return p;
}

void TGSymbolBarCode::ResetCount() { missed_.clear(); }

// Returns the suffix that the not-printed notice appends after the symbol kind.
QString TGSymbolBarCode::CountMissed(const QString& problem) {
  ElementPanel* panel = Panel();
  const long record = panel ? panel->recordNumber().value_or(0) : 0;
  Missed& m = missed_[problem];
  // missed_ entries start with last at -1, so the first call always counts; a record number of 0
  // or less means the panel has none, and each such call counts.
  if (record <= 0 || record != m.last) {  // copies of one record count once
    m.last = record;
    ++m.records;
    // The first numbered record is remembered together with its LNAME field for the message.
    if (m.first == 0 && record > 0) {
      m.first = record;
      m.firstName = TrimRight(platform::fromFileText(panel->fieldText("LNAME").value_or(std::string())));
    }
  }
  // With no numbered record, one miss gives an empty suffix and three give " for 3 records"; four
  // misses whose first was record 12 with no name give " for 4 records (the first is record 12)".
  if (m.first == 0) return m.records == 1 ? QString() : QStringLiteral(" for %1 records").arg(m.records);
  QString first = QStringLiteral("record %1").arg(m.first);
  if (!m.firstName.isEmpty()) first += QStringLiteral(" (") + m.firstName + QLatin1Char(')');
  if (m.records == 1) return QStringLiteral(" for ") + first;
  return QStringLiteral(" for %1 records (the first is %2)").arg(m.records).arg(first);
}

void TGSymbolBarCode::Paint(QPainter& painter) {
  const QRect box = BoundsRect();
  const double ppi = PixelsPerInch();
  const QRect stored = StoredBounds();
  // The printed picture, in inches, scaled onto the screen: the same modules where the print has them.
  const Picture picture = Layout(QRectF(0, 0, stored.width() / ppi, stored.height() / ppi));
  // Inch coordinates from Layout are multiplied by this and offset by the element's on-screen top
  // left.
  const double pixelsPerInch = ppi * double(Scale());
  auto onScreen = [&](const QRectF& r) {
    return QRectF(box.left() + r.left() * pixelsPerInch, box.top() + r.top() * pixelsPerInch,
                  r.width() * pixelsPerInch, r.height() * pixelsPerInch);
  };
  painter.save();
  // Clipping keeps the bars and the text inside the element's box on screen.
  painter.setClipRect(box);
  // Only the dark modules, as printed: what lies under the symbol shows
  // between them, and what lies over it is drawn over it.
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const QRectF& r : picture.bars) painter.drawRect(onScreen(r));
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (!picture.readable.isEmpty()) {
    QFont font(QStringLiteral("Arial"));
    // Converts points to pixels: 8 points at 96 pixels per inch and scale 1 gives 8 / 72 * 96 ≈
    // 10.7, rounded to 11, and never less than 1.
    font.setPixelSize(std::max(1, int(std::lround(picture.readablePoints / 72 * pixelsPerInch))));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(onScreen(picture.readableBand), Qt::AlignHCenter | Qt::AlignTop, picture.readable);
  }
  // No bars means Layout failed, on encoding or as too narrow, and picture.problem holds the
  // reason.
  if (picture.bars.empty()) {
    // Said where the symbol would be: the designer shows why this record gets none.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, int(std::lround(kReadablePoints / 72 * pixelsPerInch))));
    painter.setFont(font);
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    // The red frame sits one pixel inside the right and bottom edges so it stays within the clip.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.drawText(box.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("No %1: %2").arg(QString::fromLatin1(kindName(kind_)), picture.problem));
  }
  painter.restore();
  // DrawMarks runs after restore, so the clip and pen settings above do not apply to it.
  DrawMarks(painter);
}

void TGSymbolBarCode::PrintOn(print::Canvas& target, double x0, double y0) {
  const double ppi = PixelsPerInch();
  // Element position and size are in pixels; dividing by pixels per inch and adding the origin
  // gives the box in page inches.
  const QRectF box(x0 + Left() / ppi, y0 + Top() / ppi, Width() / ppi, Height() / ppi);
  const Picture picture = Layout(box);
  if (picture.bars.empty()) {
    // Never a wrong symbol, and no unreadable one: none, and the run says
    // why, with how many records got none and the first of them.
    target.notice(QStringLiteral("symbol:%1:%2:").arg(objectName()).arg(quintptr(this)) + picture.problem,
                  QStringLiteral("%1 not printed%2: %3.")
                      .arg(QString::fromLatin1(kindName(kind_)), CountMissed(picture.problem), picture.problem));
    return;
  }
  // The bars go onto the canvas in the same inches that Layout computed.
  target.fillRects(picture.bars, Qt::black);
  if (!picture.readable.isEmpty()) {
    print::FontSpec font;
    font.size = picture.readablePoints;
    target.setFont(font);
    const QRectF& band = picture.readableBand;
    // The text is clipped to the band and starts where its fitted width is centred on the band,
    // 0.01 in below the band's top.
    target.textRect(band.left(), band.top(), band.right(), band.bottom(), band.center().x() - picture.readableWidth / 2,
                    band.top() + 0.01, picture.readable, picture.readableWidth);
  }
}

}  // namespace design
