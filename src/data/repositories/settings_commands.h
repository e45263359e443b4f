#pragma once
// The commands of settings: the business record's settings columns, loyalty,
// print setup, tax switches, bill fields, product settings, document names,
// charges, the bill and payment switches, closing the books, GST filed
// marks, tax groups, components and TDS/TCS rates, and a new business's
// set-up. Owned by the BillingRepository and reached through settings().
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json_object.h"
#include "data/repositories/settings_inputs.h"

namespace tamvio::domain::billing {
struct AdditionalCharges;
struct BillField;
struct TransactionSettingsChange;
}  // namespace tamvio::domain::billing
namespace tamvio::domain::loyalty {
struct LoyaltySettings;
}
namespace tamvio::domain::printing {
struct PrintSetup;
}

namespace tamvio::data::repositories {

class RepositoryGate;

class SettingsCommands {
public:
  explicit SettingsCommands(RepositoryGate& gate);
  SettingsCommands(const SettingsCommands&) = delete;
  SettingsCommands& operator=(const SettingsCommands&) = delete;

  // One bill or payment switch each; needs "settings".
  void saveAskSalesman(bool on);
  void saveLinkPayments(bool on);
  void saveOwnPurchaseNumber(bool on);
  // Numbers every document of the business on the server (on) or on each
  // computer's own series (off); the owner's choice, synced to every computer.
  void saveSharedNumbering(bool on);
  void saveShippingCharge(bool on);
  // The business record's settings columns. The closed-books date and the
  // firm and godown switches are not among them: they change only through
  // their own methods and checks.
  void updateBusiness(const core::JsonObject& columns);
  void saveLoyalty(const domain::loyalty::LoyaltySettings& settings);
  // The setup's own members replace the stored ones; other members stay.
  void savePrintSetup(const domain::printing::PrintSetup& setup);
  // The given tax switches set on the stored ones; switches not given stay.
  void saveTaxSettings(const std::vector<std::pair<std::string, bool>>& switches);
  void saveBillFields(const std::map<std::string, domain::billing::BillField, std::less<>>& fields);
  void saveProductSettings(const ProductSettingsChange& change);
  void saveShippingLabel(const std::string& label);
  void saveDocumentNames(const std::map<std::string, std::string, std::less<>>& titles,
                         std::optional<bool> billOfSupplyNoTax);
  void saveCharges(const domain::billing::AdditionalCharges& charges);
  // Needs "users" and "settings"; null reopens every date.
  void closeBooks(const std::optional<std::string>& date);
  // Owner only.
  void markGstFiled(const std::string& arn, const std::string& filedOn, const std::string& period,
                    const std::string& returnType);
  void unmarkGstFiled(const std::string& filingId);
  std::string addTaxGroup(const std::string& label, const std::vector<std::string>& componentIds,
                          const std::optional<std::string>& supplyKind);
  void updateTaxGroup(const std::string& groupId, const TaxGroupChange& change);
  std::string addTaxComponent(const std::string& kind, const std::string& label, std::int64_t rateMilliPct);
  void updateTaxComponent(const std::string& componentId, std::optional<bool> active,
                          const std::optional<std::string>& label);
  // Built-in components for a business that has none; false when nothing was made.
  bool ensureTaxParts();
  // A null id makes a new rate; returns the rate's id.
  std::string saveTdsTcsRate(const std::optional<std::string>& id, bool active, const std::string& kind,
                             std::int64_t rateMilliPct, const std::string& name);
  // The profile into the business row, the built-in tax components and
  // groups, and the device's first bill series: all or nothing.
  void prepareNewBusiness(const core::JsonObject& profile);

private:
  // Prefixes are saved by the document commands with the other transaction settings.
  friend class DocumentCommands;
  // One business update of the columns; no column list is applied here.
  void recordBusinessUpdate(core::JsonObject columns);
  // Needs "settings"; records the stored transaction settings with the change merged in.
  void saveTransactionSettings(const domain::billing::TransactionSettingsChange& change);
  std::int64_t checkGroup(const std::vector<std::string>& componentIds);

  RepositoryGate& gate_;
};

}  // namespace tamvio::data::repositories
