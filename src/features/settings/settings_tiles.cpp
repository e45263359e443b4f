#include "features/settings/settings_tiles.h"

#include <algorithm>
#include <initializer_list>

#include "core/text.h"
#include "l10n/app_localizations.h"

namespace tamvio::features::settings {
namespace {

using Words = std::vector<std::string>;

bool holds(const std::vector<std::string>& rights, std::initializer_list<std::string_view> any) {
  return std::any_of(any.begin(), any.end(), [&](std::string_view right) {
    return std::find(rights.begin(), rights.end(), right) != rights.end();
  });
}

}  // namespace

std::vector<SettingsTile> allowedTiles(const l10n::AppLocalizations& t, const TileFacts& facts) {
  const auto& rights = facts.visibleRights;
  std::vector<SettingsTile> tiles;
  const auto add = [&](bool shown, TileId id, const char* key, std::optional<std::string> route, Words words) {
    if (shown) tiles.push_back(SettingsTile{id, key, std::move(route), std::move(words)});
  };
  add(facts.businessLoaded, TileId::business, "business", std::nullopt,
      {facts.businessName, t.businessProfile(), "GSTIN", "UPI"});
  add(facts.businessLoaded, TileId::paymentTerms, "payment-terms", std::nullopt, {t.paymentTerms()});
  add(true, TileId::productSettings, "products", "/settings/products",
      {t.productSettings(), t.productSettingsHint(), t.psServices(), t.psPurchasePrice(), t.psShow_mrp(),
       t.psSaleDiscount(), t.psWholesale(), t.secondaryUnitLabel(), t.granularUnitLabel(), t.psShow_description(),
       t.locationLabel(), t.psBatches(), t.psShow_serials(), t.psCustomerPrices(), t.psMedicines(), t.psContainers(),
       t.psVariants(), t.psCustomFields(), t.units(), t.categories()});
  add(holds(rights, {"users"}), TileId::backup, "backup", "/settings/backup", {t.backupTitle(), t.backupHint()});
  add(holds(rights, {"owner", "bill_history"}), TileId::billHistory, "bill-history", "/reports/bill-history",
      {t.rBillHistory(), t.rBillHistoryHint(), t.bhEdited(), t.bhCancelled()});
  add(holds(rights, {"owner"}), TileId::gstFiled, "gst-filed", "/settings/gst-filed",
      {t.gstFiledTitle(), t.gstFiledHint(), "GSTR-1", "GSTR-3B"});
  add(holds(rights, {"users"}), TileId::closeYear, "close-year", "/settings/close-year",
      {t.closeYearTitle(), t.closeYearHint(), t.rYearEnd()});
  add(true, TileId::syncNow, "sync-now", std::nullopt, {t.syncNow()});
  add(facts.refusedCount > 0, TileId::needsAttention, "needs-attention", std::nullopt,
      {t.needsAttention(facts.refusedCount), t.needsAttentionHint()});
  Words language{t.language()};
  for (const LanguageChoice& choice : kLanguages) language.emplace_back(choice.shown);
  add(true, TileId::language, "language", std::nullopt, std::move(language));
  add(true, TileId::theme, "theme", "/settings/theme",
      {t.theme(), t.look(), t.textSize(), t.modeLight(), t.modeDark(), t.lookRoyal(), t.lookRuby(), t.lookOcean(),
       t.lookPlum(), t.lookCharcoal(), t.lookClassic()});
  add(true, TileId::barcodeScanner, "barcode-scanner", std::nullopt, {t.barcodeScanner(), t.barcodeScannerHint()});
  add(true, TileId::scaleLabels, "scale-labels", std::nullopt, {t.scaleTitle(), t.scaleHint()});
  add(true, TileId::printing, "printing", std::nullopt, {t.printing(), t.printer(), t.printDirect()});
  add(true, TileId::errorReport, "errors", "/settings/errors", {t.errReportTitle(), t.errReportHint(), t.errCopy(), "error"});
  add(true, TileId::transactions, "transactions", "/settings/transactions",
      {t.trTitle(), t.trSubtitle(), t.askSalesman(), t.dnTitle(), "Tax Invoice", "Bill of Supply"});
  add(holds(rights, {"settings"}), TileId::firmsGodowns, "firms", "/settings/firms",
      {t.firmsGodownsTitle(), t.firmsGodownsHint(), t.firmsTitle()});
  add(holds(rights, {"stock"}) && facts.multiGodown, TileId::godowns, "godowns", "/settings/godowns",
      {t.godownsTitle(), t.godownsHint(), t.transfersTitle()});
  add(true, TileId::loyalty, "loyalty", "/settings/loyalty", {t.loyaltyTitle(), t.loyaltySubtitle()});
  add(holds(rights, {"items", "parties", "attendance"}), TileId::recycleBin, "recycle-bin", "/settings/recycle-bin",
      {t.binTitle(), t.binSubtitle()});
  add(true, TileId::taxes, "taxes", "/settings/taxes",
      {t.tgTitle(), t.tgSubtitle(), t.tgRegistration(), t.tgHsn(), t.tgPlaceOfSupply(), "GST", "HSN"});
  add(true, TileId::printSetup, "print-setup", "/settings/print-setup", {t.psTitle(), t.psSubtitle(), t.ptTitle()});
  add(holds(rights, {"users"}), TileId::users, "users", "/settings/users", {t.users(), t.usersSubtitle()});
  add(holds(rights, {"users"}), TileId::devices, "devices", "/settings/devices", {t.devices(), t.devicesSubtitle()});
  add(true, TileId::switchBusiness, "switch-business", std::nullopt, {t.switchBusiness()});
  add(true, TileId::logout, "logout", std::nullopt, {t.logout()});
  return tiles;
}

SearchResult searchTiles(const std::vector<SettingsTile>& tiles, std::string_view query) {
  const std::string wanted = core::lowerCase(core::trim(query));
  SearchResult result;
  if (wanted.empty()) {
    const bool team = std::any_of(tiles.begin(), tiles.end(), [](const SettingsTile& tile) {
      return tile.id == TileId::users || tile.id == TileId::devices;
    });
    for (const SettingsTile& tile : tiles) {
      const bool divider = tile.id == TileId::syncNow || tile.id == TileId::language ||
                           (tile.id == TileId::switchBusiness && team);
      result.tiles.push_back(ShownTile{&tile, divider});
    }
    return result;
  }
  for (const SettingsTile& tile : tiles) {
    const bool found = std::any_of(tile.words.begin(), tile.words.end(), [&](const std::string& word) {
      return core::lowerCase(word).find(wanted) != std::string::npos;
    });
    if (found) result.tiles.push_back(ShownTile{&tile, false});
  }
  result.nothingFound = result.tiles.empty();
  return result;
}

std::string businessSummary(const l10n::AppLocalizations& t, std::string_view gstMode,
                            const std::optional<std::string>& gstin, const std::optional<std::string>& upiId) {
  std::string summary;
  if (gstMode == "regular") {
    summary = gstin && !gstin->empty() ? "GSTIN " + *gstin : t.gstinNotAdded();
  } else {
    summary = t.noGst();
  }
  if (upiId) summary += " · UPI " + *upiId;
  return summary;
}

std::string syncSummary(const l10n::AppLocalizations& t, std::int64_t pending,
                        const std::optional<std::string>& lastSyncTime) {
  std::string summary = pending < 1 ? t.synced() : t.pendingChanges(pending);
  if (lastSyncTime) summary += " · " + t.lastSynced(*lastSyncTime);
  return summary;
}

std::string paymentTermText(const l10n::AppLocalizations& t, int days) {
  return days < 0 ? t.paymentTermsOff() : t.daysCount(days);
}

int currentPaymentTerm(const std::optional<std::int64_t>& stored) {
  return stored ? static_cast<int>(*stored) : -1;
}

std::optional<core::JsonObject> paymentTermsChange(const std::optional<std::int64_t>& stored, int chosen) {
  if (chosen == currentPaymentTerm(stored)) return std::nullopt;
  core::JsonObject columns = core::JsonObject::object();
  columns["payment_terms_days"] = chosen < 0 ? core::JsonObject(nullptr) : core::JsonObject(chosen);
  return columns;
}

int languageIndex(std::string_view locale) {
  for (int i = 0; i < int(std::size(kLanguages)); ++i) {
    if (locale == kLanguages[i].code) return i;
  }
  return 0;
}

}  // namespace tamvio::features::settings
