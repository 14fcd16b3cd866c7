// The Intelligent Mail barcode's defaults kept in the settings file,
// section "Intelligent Mail": the barcode identifier, service type and
// mailer identifier a new barcode starts with. The barcode dialog writes
// them back, so a mailer identifier is typed once.
#pragma once

#include <string>

#include "settings.h"

namespace data {

struct IntelligentMailDefaults {
  std::string barcodeId = "00";     // "Intelligent Mail"/BarcodeIdentifier
  std::string serviceType = "300";  // ServiceType: First-Class Mail without extra services
  std::string mailerId;             // MailerIdentifier: the mailer's own, none until given
  bool operator==(const IntelligentMailDefaults&) const = default;
};

IntelligentMailDefaults readIntelligentMailDefaults(const Settings& settings);
// False when the settings file could not be written.
bool writeIntelligentMailDefaults(Settings& settings, const IntelligentMailDefaults& defaults);

}  // namespace data
