/*
 * Builds the menu's entries from the user's rights and compares them with the search text. The
 * main groups are written out here entry by entry, while the settings entries are derived from the
 * settings page's own tiles, so both places agree on what a user may see. Both kinds pass through
 * `app::isOffered`, which drops entries without a page. A search first puts the typed text through
 * `menuQuery`, then asks each entry's `matches`. The layout rule and the element keys made from
 * paths are here too.
 */
#include "features/common/nav_groups.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <algorithm>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/router/route_table.h"
#include "app/router/settings_pages.h"
#include "domain/rights/held_rights.h"
#include "l10n/areas/common.h"
#include "ui/qt_text.h"

namespace tamvio::features {

using domain::rights::holdsRight;

namespace {

using Words = std::vector<std::string>;

using ui::qtext;

// Goes through QString so that letters beyond ASCII are lower-cased too, the same way as in
// `menuQuery`; the two must agree or `matches` would miss words.
std::string lowered(const std::string& text) { return qtext(text).toLower().toStdString(); }

// A settings entry that opens the settings page filtered by its own label.
NavDestination filteredSettings(std::string label, Words words) {
  // Encoded before the label is moved away below. The encoding keeps characters such as "&" inside
  // the q value: "Tax & print" becomes "Tax%20%26%20print".
  const QByteArray encoded = QUrl::toPercentEncoding(qtext(label));
  return {"/settings?q=" + encoded.toStdString(), "tune", std::move(label), std::move(words), true};
}

}  // namespace

// The limit itself counts as wide: 900 is wide, 899 is not.
bool isWideWidth(int width) { return width >= kWideLayoutWidth; }

// Measures the top-level window, so a narrow widget inside a wide window still gets the wide
// answer.
bool isWideLayout(const QWidget& widget) { return isWideWidth(widget.window()->width()); }

bool NavDestination::matches(const std::string& query) const {
  // A match anywhere in the text counts, so "oice" finds "invoice". An empty query matches every
  // entry.
  if (lowered(label).find(query) != std::string::npos) return true;
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& word) { return lowered(word).find(query) != std::string::npos; });
}

bool hasAnyRight(const std::vector<std::string>& rights, std::initializer_list<std::string_view> names) {
  // One right of the list is enough; an empty list gives false.
  return std::any_of(names.begin(), names.end(), [&](std::string_view name) { return holdsRight(rights, name); });
}

std::vector<NavGroup> navGroups(const l10n::CommonTexts& t, const std::vector<std::string>& rights,
                                bool multiGodown) {
  const auto any = [&](std::initializer_list<std::string_view> names) { return hasAnyRight(rights, names); };
  std::vector<NavGroup> groups;
  // An entry needs its rights and a page this application makes.
  const auto add = [](NavGroup& group, bool shown, NavDestination entry) {
    // The right and the route are separate conditions: a user with the right still gets no entry
    // when the route is not offered.
    if (shown && app::isOffered(entry.path)) group.entries.push_back(std::move(entry));
  };

  // The reference from `emplace_back` holds until the next group is appended, which may move the
  // vector's storage. Fill each group completely before creating the next one.
  NavGroup& top = groups.emplace_back(NavGroup{std::nullopt, std::nullopt, "", {}});
  add(top, true, {"/", "home", t.home(), {"dashboard"}});
  add(top, any({"billing"}), {"/counter", "point_of_sale", t.quickCounter(), {"F2", "counter", "POS", "billing"}});

  // The entries appear in the order of the `add` calls. The words are extra search terms beside
  // the label, so "invoice" finds the bills entry whatever language the label is in.
  NavGroup& sale = groups.emplace_back(NavGroup{"sale", t.kindSale(), "currency_rupee", {}});
  add(sale, any({"billing", "collection", "reports"}),
      {"/documents/sale", "receipt_long", t.bills(), {"sale", "invoice", t.saleBill()}});
  add(sale, any({"billing", "collection", "reports"}),
      {"/money/in", "call_received", t.receivePayment(), {"payment in", "receipt", "received"}});
  add(sale, any({"billing", "reports"}),
      {"/documents/credit_note", "assignment_return", t.customerReturns(), {"return", "credit note", "sale return"}});
  add(sale, any({"orders", "billing"}),
      {"/documents/quotation", "request_quote", t.quotations(), {"quotation", "estimate", "quote", t.quotation()}});
  add(sale, any({"orders", "billing"}), {"/documents/sale_order", "shopping_bag", t.saleOrders(), {"sale order", "order"}});
  add(sale, any({"billing"}),
      {"/documents/delivery_challan", "local_shipping", t.challans(), {"challan", "delivery", t.deliveryChallan()}});
  add(sale, any({"orders", "billing"}), {"/documents/proforma", "description", t.advanceBills(), {"proforma", "advance"}});
  add(sale, any({"billing"}), {"/repeat-bills", "event_repeat", t.repeatBills(), {"recurring", "repeat"}});
  add(sale, any({"billing", "reports"}), {"/documents/cancelled", "block", t.bhCancelled(), {"cancel"}});
  add(sale, any({"billing", "collection", "reports"}),
      {"/reminders", "notifications", t.paymentReminders(), {"reminder", "WhatsApp"}});

  NavGroup& purchase = groups.emplace_back(NavGroup{"purchase", t.navPurchase(), "shopping_cart", {}});
  add(purchase, any({"purchases"}),
      {"/documents/purchase", "inventory", t.purchases(), {"purchase", "supplier bill", "purchase bill", t.purchaseBill()}});
  add(purchase, any({"purchases"}),
      {"/money/out", "call_made", t.payOut(), {"payment out", "paid", "supplier payment"}});
  add(purchase, any({"purchases"}),
      {"/documents/debit_note", "keyboard_return", t.returnsToSupplier(), {"purchase return", "debit note", "return"}});
  add(purchase, any({"purchases"}),
      {"/documents/purchase_order", "list_alt", t.supplierOrders(), {"purchase order", "PO"}});

  NavGroup& products = groups.emplace_back(NavGroup{"products", t.items(), "inventory_2", {}});
  // Passing true means no right is asked for; the entry then depends on its route alone.
  add(products, true, {"/items", "category", t.items(), {"product", "item", "stock"}});
  // Needs both the stock right and a business with several godowns; either one missing hides the
  // entry.
  add(products, any({"stock"}) && multiGodown,
      {"/settings/godowns", "warehouse", t.godownManagement(), {"godown", "transfer", "store", "van"}});
  add(products, true, {"/items/barcodes", "qr_code_2", t.barcodeGenerator(), {"barcode", "sticker", "label", "tag"}});

  // A second group without id and title, so these entries stand at top level below the titled
  // groups above.
  NavGroup& more = groups.emplace_back(NavGroup{std::nullopt, std::nullopt, "", {}});
  add(more, true, {"/parties", "people", t.parties(), {"customer", "supplier", "party"}});
  add(more, any({"expenses", "reports"}), {"/expenses", "payments", t.expensesTitle(), {"expense", "kharcha"}});
  add(more, any({"reports", "settings"}),
      {"/money-accounts", "account_balance", t.moneyAccounts(), {"cash", "bank", "account"}});
  add(more, any({"attendance"}), {"/staff", "badge", t.staff(), {"attendance", "salary", "employee"}});
  add(more, true, {"/reports", "bar_chart", t.rightReports(), {"report", "GST", "profit"}});

  // Has a single entry, so without the "users" right the group is returned empty; whoever draws
  // the groups has to expect that.
  NavGroup& users = groups.emplace_back(NavGroup{"users", t.users(), "manage_accounts", {}});
  add(users, any({"users"}),
      {"/settings/users", "admin_panel_settings", t.users(),
       {"user", "role", "staff", "permission", "rights"}});
  return groups;
}

std::vector<NavGroup> navGroups(app::ProviderGraph& graph, const l10n::CommonTexts& texts) {
  // Reads the rights and the business row as they are at this moment; the result does not follow
  // later changes, so call again after one.
  return navGroups(texts, graph.rights(), businessHasGodowns(graph));
}

bool businessHasGodowns(app::ProviderGraph& graph) {
  if (!graph.activeBusiness()) return false;
  // Having no business open is an ordinary state for the menu, so the exception becomes the answer
  // false instead of reaching the caller.
  try {
    const auto& row = graph.views().business()->value().value();
    // Two levels can be empty, and both are tested before `multiGodown` is read.
    return row && *row && (*row)->multiGodown;
  } catch (const app::NoBusinessOpen&) {
    return false;
  }
}

NavDestination settingsDestination(const l10n::CommonTexts& texts) {
  // Takes no rights and makes no route check, so the entry is there for every user.
  return {"/settings", "settings", texts.settings(), {"setting"}};
}

std::vector<NavDestination> settingsEntries(const l10n::CommonTexts& t, const std::vector<std::string>& rights,
                                            bool multiGodown) {
  // The settings page's own list: the menu finds what the page would show
  // these rights (whatever the business record says), by the menu's words.
  const std::vector<app::SettingsTile> tiles = app::allowedTiles(t, app::TileFacts{rights, true, "", multiGodown, 0});
  std::vector<NavDestination> entries;
  // The order of the result comes from `menuSettings`, not from the tiles, which are just looked
  // up by id.
  for (const app::MenuSetting& setting : app::menuSettings()) {
    const auto tile = std::find_if(tiles.begin(), tiles.end(),
                                   [&](const app::SettingsTile& each) { return each.id == setting.tile; });
    // The tile is not among those allowed for these rights, so the search must not reveal it
    // either.
    if (tile == tiles.end()) continue;
    NavDestination entry;
    // An alias setting is a second way to find a tile under another label, and opens the settings
    // page filtered by that label. If the tile has no alias at present, the setting is skipped.
    // Otherwise a tile with its own route opens directly, and one without a route opens the
    // settings page filtered by its title.
    if (setting.alias && tile->menuAlias) {
      entry = filteredSettings(tile->menuAlias->label, tile->menuAlias->words);
    } else if (setting.alias) {
      continue;
    } else if (tile->route) {
      entry = {*tile->route, "tune", tile->title, tile->menuWords, true};
    } else {
      entry = filteredSettings(tile->title, tile->menuWords);
    }
    // Filtered entries carry a query here, so `isOffered` is asked about paths such as
    // "/settings?q=..." as well as plain ones.
    if (app::isOffered(entry.path)) entries.push_back(std::move(entry));
  }
  return entries;
}

std::string menuQuery(std::string_view text) {
  // Trimmed at the ends only; spaces between words stay and must match the label's own.
  return qtext(text).trimmed().toLower().toStdString();
}

std::string pathKey(std::string_view prefix, std::string_view path) {
  std::string key(prefix);
  // With the prefix "nav", the path "/settings?q=a%20b" gives "nav-settings-q-a-20b". Other
  // characters pass unchanged.
  for (const char c : path) key += (c == '/' || c == '?' || c == '=' || c == '%') ? '-' : c;
  return key;
}

}  // namespace tamvio::features
