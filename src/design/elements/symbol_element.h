// The Code 128 barcode (TGCode128BarCode) and the QR code (TGQRCodeBarCode)
// elements of label panels: asset tags, badges, a QR code with the record's
// card. Each carries a fixed text, one field of the current record, or (the
// QR code) the record's vCard. The designer shows the current record's
// symbol; a record whose text the symbology cannot carry prints no symbol
// and the run says so once.
#pragma once

#include <QImage>
#include <map>

#include "design/elements/symbol_code.h"
#include "design/graphic_control.h"

namespace design {

// What the symbol carries.
enum class SymbolSource { Text, Field, VCard };

class TGSymbolBarCode : public TGGraphicControl {
  Q_OBJECT

 public:
  TGSymbolBarCode(QObject* owner, SymbolKind kind);

  SymbolKind Kind() const { return kind_; }
  SymbolSource Source() const { return source_; }
  void SetSource(SymbolSource v) { source_ = v; }
  QString Text() const { return text_; }
  void SetText(const QString& v) { text_ = v; }
  QString DataFieldName() const { return fieldName_; }
  void SetDataFieldName(const QString& v) { fieldName_ = v; }
  QString DataFieldDescript() const { return fieldDescript_; }
  void SetDataFieldDescript(const QString& v) { fieldDescript_ = v; }
  // The text printed under a Code 128's bars.
  bool HumanReadable() const { return humanReadable_; }
  void SetHumanReadable(bool v) { humanReadable_ = v; }

  // The text the current record's symbol carries (UTF-8).
  std::string SymbolText() const;

  void WriteProperties(LayoutWriter& writer) const override;
  bool ReadProperty(const StoredProperty& property) override;
  void RefreshData() override;
  void Paint(QPainter& painter) override;
  void PrintOn(print::Canvas& target, double originLeft, double originTop) override;
  bool PrintsInsideBounds() const override { return true; }

  // The current record's symbol laid into a box (inches): what prints, and
  // what the designer draws, scaled to the screen.
  struct Picture {
    std::vector<QRectF> bars;  // dark modules; none when no symbol prints
    QString problem;           // why not, then
    bool tooNarrow = false;    // encodable, but its modules would be too narrow to scan
    QString readable;          // the text under a Code 128's bars, as printed
    double readablePoints = 0;
    double readableWidth = 0;  // inches
    QRectF readableBand;       // where the text goes; it never reaches past the box
  };
  Picture Layout(const QRectF& box) const;
  void ResetCount() override;

 private:
  SymbolKind kind_;
  SymbolSource source_ = SymbolSource::Text;
  QString text_, fieldName_, fieldDescript_;
  bool humanReadable_ = false;
  std::string value_;  // the current record's text (field or card), refreshed by RefreshData
  // Records of this run that got no symbol, by the reason: how many, the
  // first (its number and last name) and the last counted.
  struct Missed {
    long records = 0, first = 0, last = -1;
    QString firstName;
  };
  std::map<QString, Missed> missed_;
  // Counts the current record as one that got no symbol for `problem`; the
  // records so far as the notice names them (" for record 5 (Cole)").
  QString CountMissed(const QString& problem);
};

class TGCode128BarCode : public TGSymbolBarCode {
  Q_OBJECT

 public:
  explicit TGCode128BarCode(QObject* owner);
  QString ClassName() const override { return QStringLiteral("TGCode128BarCode"); }
};

class TGQRCodeBarCode : public TGSymbolBarCode {
  Q_OBJECT

 public:
  explicit TGQRCodeBarCode(QObject* owner);
  QString ClassName() const override { return QStringLiteral("TGQRCodeBarCode"); }
};

// The record's vCard, as the export writes it, for QR codes that carry it.
// `field` gives a field's value (UTF-8) by its name. The program sets the
// writer once at start; without one there is no card.
using RecordCardWriter = std::function<std::string(const std::function<std::string(const char* field)>& field)>;
void SetRecordCardWriter(RecordCardWriter writer);

}  // namespace design
