// The Intelligent Mail barcode element of the label and envelope panels:
// the tracking code from its own identifiers and a serial number (a record
// field, the record number or a counter of printed pieces), the routing
// code from the record's ZIP code and street line. It shows a fixed
// picture on screen and prints the record's 65 bars; a code that cannot
// be made prints no bars and is reported once in the run's status.
#pragma once

#include <QImage>

#include "design/elements/imail_code.h"
#include "design/graphic_control.h"

namespace data {
struct IntelligentMailDefaults;
}

namespace design {

// Where the serial number comes from.
enum class ImbSerialSource { Field, RecordNumber, Counter };

class TGIntelligentMailBarCode : public TGGraphicControl {
  Q_OBJECT

 public:
  explicit TGIntelligentMailBarCode(QObject* owner);
  QString ClassName() const override { return QStringLiteral("TGIntelligentMailBarCode"); }

  QString BarcodeIdentifier() const { return barcodeId_; }
  void SetBarcodeIdentifier(const QString& v) { barcodeId_ = v; }
  QString ServiceType() const { return serviceType_; }
  void SetServiceType(const QString& v) { serviceType_ = v; }
  QString MailerIdentifier() const { return mailerId_; }
  void SetMailerIdentifier(const QString& v) { mailerId_ = v; }
  ImbSerialSource SerialSource() const { return serialSource_; }
  void SetSerialSource(ImbSerialSource v) { serialSource_ = v; }
  QString SerialField() const { return serialField_; }
  void SetSerialField(const QString& name) { serialField_ = name; }
  int SerialStart() const { return serialStart_; }
  void SetSerialStart(int v) { serialStart_ = v; }
  QString ZipCodeField() const { return zipField_; }
  void SetZipCodeField(const QString& name) { zipField_ = name; }
  QString AddressField() const { return addressField_; }
  void SetAddressField(const QString& name) { addressField_ = name; }
  ImbRouting RoutingCode() const { return routing_; }
  void SetRoutingCode(ImbRouting v) { routing_ = v; }
  bool HumanReadable() const { return humanReadable_; }
  void SetHumanReadable(bool v) { humanReadable_ = v; }

  // The identifiers a new barcode starts with.
  void TakeDefaults(const data::IntelligentMailDefaults& defaults);

  // The current record's code: the tracking and routing codes, or why
  // there is none (`problem` set, the codes empty).
  struct Code {
    std::string tracking, routing, problem;
  };
  Code RecordCode() const;
  // The serial number field's description ("Comment 1"), for messages.
  std::string SerialFieldLabel() const;
  // The routing code the current record gives ("" for none).
  std::string RecordRouting() const;

  void WriteProperties(LayoutWriter& writer) const override;
  bool ReadProperty(const StoredProperty& property) override;
  void RefreshData() override;
  void Advance() override { ++printed_; }
  void ResetCount() override { printed_ = 0; }
  void Paint(QPainter& painter) override;
  void PrintOn(print::Canvas& target, double originLeft, double originTop) override;

  // After the barcode dialog's Ok: the box takes the readable line in or
  // leaves it out at once, stays on the label, the identifiers become the
  // defaults of new barcodes, and the record's code is made again.
  void SettingsEdited();

  // The 283 x 14 picture shown on screen, and with the readable line below.
  static const QImage& BarcodePicture();
  static const QImage& ReadablePicture();

  // Whether the printed code (its readable line too) lies on the label,
  // which the panel's size gives; a code that does not prints no bars, and
  // the designer frames it in red.
  bool InsideLabel() const;
  // Moves the element onto the label with the sides' clearance, as far as
  // the label allows (placing it).
  void KeepInsideLabel();

 private:
  QString barcodeId_, serviceType_, mailerId_;
  ImbSerialSource serialSource_ = ImbSerialSource::Counter;
  QString serialField_;
  int serialStart_ = 1;
  QString zipField_, addressField_;
  ImbRouting routing_ = ImbRouting::ElevenDigit;
  bool humanReadable_ = false;

  // The current record's texts, refreshed by RefreshData.
  std::string zip_, street_, serialText_;
  std::optional<long> recordNumber_;
  long printed_ = 0;  // pieces printed since the run began (the counter's step)
};

}  // namespace design
