/*
 * Builds the list of settings tiles a user may see, gives the order in which settings stand in the
 * menu, and searches the tiles by text. allowedTiles() decides visibility from the rights and
 * facts it is given, and its result is what searchTiles() takes as input. Each tile carries two
 * word lists: the page's search reads words, while menuWords are kept apart for the menu. The
 * search result points into the tile list, so that list must outlive it and stay unchanged.
 */
#include "app/router/settings_pages.h"

#include <algorithm>

#include "core/text.h"
#include "domain/rights/held_rights.h"
#include "l10n/areas/app_router.h"

namespace tamvio::app {
namespace {

using domain::rights::holdsAnyRight;
using Words = std::vector<std::string>;

}  // namespace

// The order of the add() calls is the order of the tiles, which searchTiles() keeps both for an
// empty query and for matches. A new tile therefore has to be added at the place where it should
// appear.
std::vector<SettingsTile> allowedTiles(const l10n::AppRouterTexts& t, const TileFacts& facts) {
  const auto& rights = facts.visibleRights;
  std::vector<SettingsTile> tiles;
  // The title leads the page's words; the menu's words are its own (what a
  // person looking for the page from the menu types), beside the title.
  const auto add = [&](bool shown, TileId id, const char* key, std::optional<std::string> route, std::string title,
                       Words words, Words menuWords = {}) {
    if (!shown) return;
    // The title is copied here because the next statement moves it into the tile. As the first
    // word it makes a tile findable by its title even when no other words are given.
    words.insert(words.begin(), title);
    tiles.push_back(SettingsTile{id, key, std::move(route), std::move(title), std::move(words), std::move(menuWords),
                                 std::nullopt});
  };
  // The business's own name is a search word, so this tile needs the business to be loaded. No
  // route is given, as for the other tiles that pass std::nullopt.
  add(facts.businessLoaded, TileId::business, "business", std::nullopt, t.businessProfile(),
      {facts.businessName, "GSTIN", "UPI"});
  add(facts.businessLoaded, TileId::paymentTerms, "payment-terms", std::nullopt, t.paymentTerms(), {},
      {"due date", "credit days"});
  add(true, TileId::productSettings, "products", "/settings/products", t.productSettings(),
      {t.productSettingsHint(), t.psServices(), t.psPurchasePrice(), t.psShow_mrp(), t.psSaleDiscount(),
       t.psWholesale(), t.secondaryUnitLabel(), t.granularUnitLabel(), t.psShow_description(), t.locationLabel(),
       t.psBatches(), t.psShow_serials(), t.psCustomerPrices(), t.psMedicines(), t.psContainers(), t.psVariants(),
       t.psCustomFields(), t.units(), t.categories()},
      {"unit", "batch", "serial", "IMEI", t.psShow_mrp(), t.psWholesale(), t.secondaryUnitLabel(), t.psBatches(),
       t.psShow_serials(), t.psCustomFields(), t.units(), t.categories()});
  // "restore" is a menu word only: searchTiles() doesn't read that list, so there the tile is
  // found through its title or hint.
  add(holdsAnyRight(rights, {"users"}), TileId::backup, "backup", "/settings/backup", t.backupTitle(), {t.backupHint()},
      {"restore"});
  // One of the two rights is enough: a user with "bill_history" sees the tile without being an
  // owner.
  add(holdsAnyRight(rights, {"owner", "bill_history"}), TileId::billHistory, "bill-history", "/reports/bill-history",
      t.rBillHistory(), {t.rBillHistoryHint(), t.bhEdited(), t.bhCancelled()}, {t.bhEdited(), t.bhCancelled()});
  add(holdsAnyRight(rights, {"owner"}), TileId::gstFiled, "gst-filed", "/settings/gst-filed", t.gstFiledTitle(),
      {t.gstFiledHint(), "GSTR-1", "GSTR-3B"}, {"GSTR-1", "GSTR-3B"});
  add(holdsAnyRight(rights, {"users"}), TileId::closeYear, "close-year", "/settings/close-year", t.closeYearTitle(),
      {t.closeYearHint(), t.rYearEnd()}, {t.rYearEnd()});
  add(true, TileId::syncNow, "sync-now", std::nullopt, t.syncNow(), {});
  // With a count of 0 the tile is left out. The count is also passed to the title, so the list
  // must be built again when it changes.
  add(facts.refusedCount > 0, TileId::needsAttention, "needs-attention", std::nullopt,
      t.needsAttention(facts.refusedCount), {t.needsAttentionHint()});
  // The shown name of each language becomes a search word, so a person can find this tile by the
  // name of the language wanted, whatever language the texts are in.
  Words language;
  for (const LanguageChoice& choice : kLanguages) language.emplace_back(choice.shown);
  add(true, TileId::language, "language", std::nullopt, t.language(), std::move(language),
      {"English", "Hindi", "हिन्दी"});
  add(true, TileId::theme, "theme", "/settings/theme", t.theme(),
      {t.look(), t.textSize(), t.modeLight(), t.modeDark(), t.lookRoyal(), t.lookRuby(), t.lookOcean(), t.lookPlum(),
       t.lookCharcoal(), t.lookClassic()},
      {"colour", "color", "dark mode", t.look(), t.textSize(), t.modeLight(), t.modeDark()});
  // This reaches the theme tile only because that tile is added unconditionally just above. A
  // condition on it, or another add() in between, would hang the alias on the wrong tile. The
  // alias gives the same page a second title and word list for the menu, taken up by the entry
  // marked true in menuSettings().
  tiles.back().menuAlias = MenuAlias{t.look(), {"theme", "colour", "color", t.textSize()}};
  add(true, TileId::barcodeScanner, "barcode-scanner", std::nullopt, t.barcodeScanner(), {t.barcodeScannerHint()});
  add(true, TileId::scaleLabels, "scale-labels", std::nullopt, t.scaleTitle(), {t.scaleHint()}, {"weighing"});
  add(true, TileId::printing, "printing", std::nullopt, t.printing(), {t.printer(), t.printDirect()},
      {"paper", t.printer()});
  add(true, TileId::errorReport, "errors", "/settings/errors", t.errReportTitle(),
      {t.errReportHint(), t.errCopy(), "error"});
  add(true, TileId::transactions, "transactions", "/settings/transactions", t.trTitle(),
      {t.trSubtitle(), t.askSalesman(), t.dnTitle(), "Tax Invoice", "Bill of Supply"},
      {"prefix", "charges", "tax invoice", "bill of supply", "heading", t.trSubtitle(), t.askSalesman(), t.dnTitle()});
  add(holdsAnyRight(rights, {"settings"}), TileId::firmsGodowns, "firms", "/settings/firms", t.firmsGodownsTitle(),
      {t.firmsGodownsHint(), t.firmsTitle()}, {"firm", "company", "godown", "branch"});
  // Both conditions must hold: a user with the "stock" right gets no tile while multiGodown is
  // false.
  add(holdsAnyRight(rights, {"stock"}) && facts.multiGodown, TileId::godowns, "godowns", "/settings/godowns",
      t.godownsTitle(), {t.godownsHint(), t.transfersTitle()}, {"warehouse", t.transfersTitle()});
  add(true, TileId::loyalty, "loyalty", "/settings/loyalty", t.loyaltyTitle(), {t.loyaltySubtitle()}, {"points"});
  add(holdsAnyRight(rights, {"items", "parties", "attendance"}), TileId::recycleBin, "recycle-bin", "/settings/recycle-bin",
      t.binTitle(), {t.binSubtitle()}, {"deleted", "restore"});
  add(true, TileId::taxes, "taxes", "/settings/taxes", t.tgTitle(),
      {t.tgSubtitle(), t.tgRegistration(), t.tgHsn(), t.tgPlaceOfSupply(), "GST", "HSN"},
      {"GST", "HSN", "tax", t.tgRegistration()});
  add(true, TileId::printSetup, "print-setup", "/settings/print-setup", t.psTitle(), {t.psSubtitle(), t.ptTitle()},
      {"print", "design", "original", "duplicate", "logo", t.ptTitle()});
  // The "users" right governs this tile and the devices tile alike, so the two appear or vanish
  // together, and with them a divider in searchTiles().
  add(holdsAnyRight(rights, {"users"}), TileId::users, "users", "/settings/users", t.users(), {t.usersSubtitle()},
      {"staff login", "rights"});
  add(holdsAnyRight(rights, {"users"}), TileId::devices, "devices", "/settings/devices", t.devices(), {t.devicesSubtitle()},
      {"computer"});
  add(true, TileId::switchBusiness, "switch-business", std::nullopt, t.switchBusiness(), {});
  add(true, TileId::logout, "logout", std::nullopt, t.logout(), {});
  return tiles;
}

std::span<const MenuSetting> menuSettings() {
  // Static, so that the returned span stays valid after the call. The list is fixed and knows
  // nothing of rights: an id here, such as godowns, may have no tile in the result of
  // allowedTiles(). Theme stands in it twice, the second time marked true for its alias.
  static constexpr MenuSetting order[] = {
      {TileId::productSettings}, {TileId::printSetup}, {TileId::taxes},       {TileId::theme},
      {TileId::transactions},    {TileId::firmsGodowns}, {TileId::godowns},   {TileId::loyalty},
      {TileId::recycleBin},      {TileId::backup},     {TileId::closeYear},   {TileId::gstFiled},
      {TileId::billHistory},     {TileId::users},      {TileId::devices},     {TileId::theme, true},
      {TileId::printing},        {TileId::barcodeScanner}, {TileId::scaleLabels}, {TileId::language},
      {TileId::paymentTerms},    {TileId::syncNow},
  };
  return order;
}

SearchResult searchTiles(const std::vector<SettingsTile>& tiles, std::string_view query) {
  // A query of spaces alone counts as empty and shows the full list.
  const std::string wanted = core::lowerCase(core::trim(query));
  SearchResult result;
  if (wanted.empty()) {
    // Whether the list has a users or devices tile; only then does switchBusiness get a divider.
    // Without the "users" right both are missing, and just syncNow and language are marked.
    const bool team = std::any_of(tiles.begin(), tiles.end(), [](const SettingsTile& tile) {
      return tile.id == TileId::users || tile.id == TileId::devices;
    });
    for (const SettingsTile& tile : tiles) {
      const bool divider = tile.id == TileId::syncNow || tile.id == TileId::language ||
                           (tile.id == TileId::switchBusiness && team);
      // The address is that of the caller's element, so the loop must go by reference; a copy
      // would leave the pointer dangling.
      result.tiles.push_back(ShownTile{&tile, divider});
    }
    return result;
  }
  for (const SettingsTile& tile : tiles) {
    // The whole query must lie within one entry, in any letter case. " GST " becomes "gst" and is
    // found in "GSTIN", "GSTR-1" and "GST", so the business, gstFiled and taxes tiles match if
    // present. Entries are not joined: "gst hsn" doesn't match merely because "GST" and "HSN" are
    // both listed.
    const bool found = std::any_of(tile.words.begin(), tile.words.end(), [&](const std::string& word) {
      return core::lowerCase(word).find(wanted) != std::string::npos;
    });
    // Matches carry no dividers, since the groups they separate may be only partly there.
    if (found) result.tiles.push_back(ShownTile{&tile, false});
  }
  // Set only for a real query; the empty one has returned above.
  result.nothingFound = result.tiles.empty();
  return result;
}

}  // namespace tamvio::app
