/*
 * Loads and stores the three Intelligent Mail defaults under one settings section; a key absent
 * from the file keeps the struct's initial value.
 */
#include "imail_settings.h"

namespace data {

namespace {
const char kSection[] = "Intelligent Mail";
}

IntelligentMailDefaults readIntelligentMailDefaults(const Settings& settings) {
  IntelligentMailDefaults d;
  d.barcodeId = settings.readString(kSection, "BarcodeIdentifier", d.barcodeId);
  d.serviceType = settings.readString(kSection, "ServiceType", d.serviceType);
  d.mailerId = settings.readString(kSection, "MailerIdentifier", d.mailerId);
  return d;
}

bool writeIntelligentMailDefaults(Settings& settings, const IntelligentMailDefaults& d) {
  // The && chain stops at the first failed write, so later keys are not attempted.
  return settings.writeString(kSection, "BarcodeIdentifier", d.barcodeId) &&
         settings.writeString(kSection, "ServiceType", d.serviceType) &&
         settings.writeString(kSection, "MailerIdentifier", d.mailerId);
}

}  // namespace data
