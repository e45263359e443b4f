#pragma once
// A change to a business's transaction settings: each member that is set
// replaces its key in the stored object, and every member left unset (and
// every key no reader knows) stays as stored. See TransactionPrefixes::merged.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/json_object.h"
#include "domain/billing/additional_charges.h"

namespace tamvio::domain::billing {

// Kind of numbered document to its chosen prefix; an empty text is "no prefix".
using PrefixMap = std::map<std::string, std::string, std::less<>>;
// Kind of numbered document to the first number of its series.
using StartNumbers = std::map<std::string, std::int64_t, std::less<>>;

struct TransactionSettingsChange {
  std::optional<PrefixMap> prefixes{};
  std::optional<StartNumbers> startNumbers{};  // only numbers above 1 are written
  std::optional<bool> askSalesman{};
  std::optional<std::string> shippingLabel{};  // a blank label is written as null
  std::optional<AdditionalCharges> charges{};
  std::optional<bool> ownPurchaseNumber{};
  std::optional<bool> linkPayments{};
  std::optional<bool> shippingCharge{};
  std::optional<core::JsonObject> docNames{};  // as DocumentNames::toSettings gives it
  std::optional<bool> billOfSupplyNoTax{};
  std::optional<bool> sharedNumbers{};
};

}  // namespace tamvio::domain::billing
