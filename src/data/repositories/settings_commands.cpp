// SettingsCommands's business settings: the settings columns of the
// business record, the one-value writers over them, closing the books and
// marking GST returns as filed.
#include <algorithm>
#include <array>
#include <stdexcept>

#include "core/deterministic_id.h"
#include "core/json_object.h"
#include "core/text.h"
#include "data/local/sql/missing_row.h"
#include "data/repositories/billing_repository_reads.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/repository_gate.h"
#include "data/repositories/settings_commands.h"
#include "domain/billing/additional_charges.h"
#include "domain/billing/bill_fields.h"
#include "domain/billing/document_names.h"
#include "domain/billing/transaction_prefixes.h"
#include "domain/loyalty/loyalty_settings.h"
#include "domain/printing/print_setup.h"

namespace tamvio::data::repositories {
namespace {

using Json = nlohmann::ordered_json;
using domain::products::ProductSettings;

// The business columns the settings pages write. Left out on purpose: the
// closed-books date (closeBooks: "users" as well as "settings") and the firm
// and godown switches (their own methods test the firms, godowns and stock).
constexpr auto settingsColumns = std::to_array<std::string_view>({
    "name", "legal_name", "phone", "address", "pincode", "state_code", "gstin", "gst_mode", "upi_id", "bill_terms",
    "payment_terms_days", "item_settings", "item_custom_fields", "custom_units", "unit_conversions",
    "batch_warning_days", "print_settings", "email", "tagline", "bank_name", "bank_account", "bank_ifsc", "logo",
    "signature", "more_details", "tax_settings", "transaction_settings", "bill_fields", "loyalty_settings",
});

// A settings column as stored now, as an object: several areas own keys of
// one column, so each writer changes only its own keys on the stored object
// and keeps the others. A text that does not read counts as an empty object.
Json storedObject(const std::optional<std::string>& text) {
  try {
    return core::jsonObjectText(text);
  } catch (const Json::exception&) {
    return Json::object();
  }
}

// The business row now; MissingRow before set-up.
data::local::BusinessData storedBusiness(sql::Connection& connection) {
  auto business = BillingRepositoryReads::business(connection);
  if (!business) throw sql::MissingRow("no row in business");
  return std::move(*business);
}

Json single(std::string_view column, Json value) {
  Json columns = Json::object();
  columns[std::string(column)] = std::move(value);
  return columns;
}

}  // namespace

SettingsCommands::SettingsCommands(RepositoryGate& gate) : gate_(gate) {}

void SettingsCommands::recordBusinessUpdate(core::JsonObject columns) {
  gate_.require({"settings"});
  gate_.store_.record(gate_.op("business", "update", gate_.businessId_, std::move(columns)));
}

void SettingsCommands::updateBusiness(const core::JsonObject& columns) {
  gate_.require({"settings"});
  for (const auto& [key, value] : columns.items()) {
    if (std::find(settingsColumns.begin(), settingsColumns.end(), key) == settingsColumns.end()) {
      throw std::invalid_argument("Not a business setting: " + key);
    }
  }
  recordBusinessUpdate(columns);
}

void SettingsCommands::saveLoyalty(const domain::loyalty::LoyaltySettings& settings) {
  gate_.require({"settings"});
  updateBusiness(single("loyalty_settings", settings.toJson()));
}

// The setup's own members replace the stored ones (a member the setup leaves
// out, such as columns never chosen, is removed); members of other areas stay
// as stored now, not as the setup read them earlier.
void SettingsCommands::savePrintSetup(const domain::printing::PrintSetup& setup) {
  gate_.require({"settings"});
  Json stored = storedObject(storedBusiness(gate_.database_.connection()).printSettings);
  const auto& members = domain::printing::PrintSetup::ownMembers();
  for (const std::string_view own : members) stored.erase(std::string(own));
  const Json own = setup.toJson();
  for (const auto& [key, value] : own.items()) {
    if (std::find(members.begin(), members.end(), key) != members.end()) stored[key] = value;
  }
  updateBusiness(single("print_settings", std::move(stored)));
}

void SettingsCommands::saveTaxSettings(const std::vector<std::pair<std::string, bool>>& switches) {
  gate_.require({"settings"});
  Json stored = storedObject(storedBusiness(gate_.database_.connection()).taxSettings);
  for (const auto& [name, on] : switches) stored[name] = on;
  updateBusiness(single("tax_settings", std::move(stored)));
}

void SettingsCommands::saveBillFields(const std::map<std::string, domain::billing::BillField, std::less<>>& fields) {
  gate_.require({"settings"});
  Json slots = Json::object();
  for (const auto& [slot, field] : fields) slots[slot] = field.toJson();
  updateBusiness(single("bill_fields", std::move(slots)));
}

void SettingsCommands::saveProductSettings(const ProductSettingsChange& change) {
  Json columns = Json::object();
  if (change.batchWarningDays) columns["batch_warning_days"] = *change.batchWarningDays;
  if (change.switches) {
    // Switches this change does not name (another area's among them) stay as stored.
    gate_.require({"settings"});
    Json stored = storedObject(storedBusiness(gate_.database_.connection()).itemSettings);
    for (const auto& [name, on] : change.switches->items()) stored[name] = on;
    columns["item_settings"] = std::move(stored);
  }
  if (change.customFields) columns["item_custom_fields"] = ProductSettings::slotsJson(*change.customFields);
  if (change.units) columns["custom_units"] = ProductSettings::unitsJson(*change.units);
  if (change.conversions) columns["unit_conversions"] = ProductSettings::conversionsJson(*change.conversions);
  updateBusiness(columns);
}

void SettingsCommands::saveTransactionSettings(const domain::billing::TransactionSettingsChange& change) {
  gate_.require({"settings"});
  updateBusiness(
      single("transaction_settings", domain::billing::TransactionPrefixes::merged(
                                         storedBusiness(gate_.database_.connection()).transactionSettings, change)));
}

void SettingsCommands::saveShippingLabel(const std::string& label) {
  saveTransactionSettings({.shippingLabel = core::trim(label)});
}

void SettingsCommands::saveDocumentNames(const std::map<std::string, std::string, std::less<>>& titles,
                                          std::optional<bool> billOfSupplyNoTax) {
  saveTransactionSettings(
      {.docNames = domain::billing::DocumentNames::toSettings(titles), .billOfSupplyNoTax = billOfSupplyNoTax});
}

void SettingsCommands::saveCharges(const domain::billing::AdditionalCharges& charges) {
  saveTransactionSettings({.charges = charges});
}

void SettingsCommands::closeBooks(const std::optional<std::string>& date) {
  gate_.require({"users"});
  recordBusinessUpdate(single("books_closed_until", date ? Json(*date) : Json(nullptr)));
}

void SettingsCommands::markGstFiled(const std::string& arn, const std::string& filedOn, const std::string& period,
                                     const std::string& returnType) {
  if (!gate_.can("owner")) throw NotAllowed({"owner"});
  Json payload = Json::object();
  payload["period"] = period;
  payload["return_type"] = returnType;
  payload["filed_on"] = filedOn;
  if (std::string trimmed = core::trim(arn); !trimmed.empty()) payload["arn"] = std::move(trimmed);
  gate_.store_.record(
      gate_.op("gst_filing", "create", core::DeterministicId::gstFiling(period, returnType), std::move(payload)));
}

void SettingsCommands::unmarkGstFiled(const std::string& filingId) {
  if (!gate_.can("owner")) throw NotAllowed({"owner"});
  gate_.store_.record(gate_.op("gst_filing", "delete", filingId, Json::object()));
}

void SettingsCommands::saveAskSalesman(bool on) { saveTransactionSettings({.askSalesman = on}); }

void SettingsCommands::saveLinkPayments(bool on) { saveTransactionSettings({.linkPayments = on}); }

void SettingsCommands::saveOwnPurchaseNumber(bool on) { saveTransactionSettings({.ownPurchaseNumber = on}); }

void SettingsCommands::saveSharedNumbering(bool on) {
  if (!gate_.can("owner")) throw NotAllowed({"owner"});
  saveTransactionSettings({.sharedNumbers = on});
}

void SettingsCommands::saveShippingCharge(bool on) { saveTransactionSettings({.shippingCharge = on}); }

}  // namespace tamvio::data::repositories
