// The billing switches and the merge of a change into the stored transaction
// settings; the prefix rules of the same object are in transaction_prefixes.cpp.
#include "domain/billing/transaction_settings.h"

#include "core/json_fields.h"
#include "core/text.h"
#include "domain/billing/transaction_prefixes.h"

namespace tamvio::domain::billing {

// The settings text is parsed afresh on each call, here and in the other switches, so a caller
// that needs several of them pays for several parses.
bool TransactionPrefixes::askSalesman(std::optional<std::string_view> text) {
  return core::storedTrue(core::jsonObjectText(text), "ask_salesman");
}

bool TransactionPrefixes::linkPayments(std::optional<std::string_view> text) {
  return core::storedTrue(core::jsonObjectText(text), "link_payments");
}

bool TransactionPrefixes::sharedNumbers(std::optional<std::string_view> text) {
  return core::storedTrue(core::jsonObjectText(text), "shared_numbers");
}

// A missing key counts as on, so settings stored without this key need no update.
bool TransactionPrefixes::ownPurchaseNumber(std::optional<std::string_view> text) {
  return core::notStoredFalse(core::jsonObjectText(text), "own_purchase_number");
}

bool TransactionPrefixes::shippingCharge(std::optional<std::string_view> text) {
  return core::notStoredFalse(core::jsonObjectText(text), "shipping_charge");
}

std::optional<std::string> TransactionPrefixes::shippingLabel(std::optional<std::string_view> text) {
  const core::JsonObject settings = core::jsonObjectText(text);
  const auto* label = core::jsonMember(settings, "shipping_label");
  // The null that `merged` stores for a cleared label ends here too, and reads as no label.
  if (label == nullptr || !label->is_string()) return std::nullopt;
  std::string trimmed = core::trim(label->get<std::string>());
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// Returns the new object and saves nothing itself. Settings absent from the change stay as they
// were stored.
core::JsonObject TransactionPrefixes::merged(std::optional<std::string_view> text,
                                             const TransactionSettingsChange& change) {
  // Assigning to a key of an ordered object keeps its place; a new key goes last.
  core::JsonObject settings = core::jsonObjectText(text);
  // The prefixes are replaced as a whole, not kind by kind. With "AB" stored for sales, a change
  // that lists only purchases removes it, and sales return to "INV". A caller must pass every
  // choice it wants to keep.
  if (change.prefixes) {
    core::JsonObject prefixes = core::JsonObject::object();
    for (const auto& [kind, prefix] : *change.prefixes) prefixes[kind] = prefix;
    settings["prefixes"] = std::move(prefixes);
  }
  if (change.startNumbers) {
    core::JsonObject numbers = core::JsonObject::object();
    for (const auto& [kind, number] : *change.startNumbers) {
      // 1 is what `startFor` returns for a missing kind, so storing it would add nothing. Leaving
      // it out also resets a kind, since this object replaces the old one whole.
      if (number > 1) numbers[kind] = number;
    }
    settings["start_numbers"] = std::move(numbers);
  }
  // The condition asks whether a value was given, not whether it is true, so a switch turned off
  // is stored as false. This matters most for the switches that are on by default, where a missing
  // key would read as on.
  if (change.askSalesman) settings["ask_salesman"] = *change.askSalesman;
  if (change.shippingLabel) {
    const std::string label = core::trim(*change.shippingLabel);
    // A default-built JSON value is null, so a blank label overwrites the old text while its key
    // keeps its place.
    settings["shipping_label"] = label.empty() ? core::JsonObject() : core::JsonObject(label);
  }
  if (change.charges) settings["charges"] = change.charges->toJson();
  if (change.ownPurchaseNumber) settings["own_purchase_number"] = *change.ownPurchaseNumber;
  if (change.linkPayments) settings["link_payments"] = *change.linkPayments;
  if (change.shippingCharge) settings["shipping_charge"] = *change.shippingCharge;
  // Stored as given, without trimming or a length check; `DocumentNames::toSettings` applies those
  // rules when it builds such an object.
  if (change.docNames) settings["doc_names"] = *change.docNames;
  if (change.billOfSupplyNoTax) settings["bill_of_supply_no_tax"] = *change.billOfSupplyNoTax;
  if (change.sharedNumbers) settings["shared_numbers"] = *change.sharedNumbers;
  return settings;
}

}  // namespace tamvio::domain::billing
