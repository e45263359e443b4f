/*
 * Turns the text of a location into a page request, a refusal or "not found", and decides where
 * the state of the session sends the user. Text is parsed into a normal path and a query map;
 * matchRoute takes the first table row whose pattern fits; resolve asks that row for its rights
 * and, when they are met, runs its builder. Builders fill in a page name and text arguments and
 * make no widget. The redirect stands apart from the table and looks at the session and the path
 * alone. The table and the right lists are constant, so no call depends on an earlier one.
 */
#include "app/router/route_table.h"

#include <QByteArray>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <array>

#include "data/repositories/document_rules.h"
#include "domain/documents/document_kind.h"
#include "ui/qt_text.h"

namespace tamvio::app {
namespace {

// Keeps "not given" apart from "given but empty": for "?party=" the result is an empty string, not
// nullopt, so a value_or fallback at the caller does not apply.
std::optional<std::string> given(const TextMap& map, const std::string& name) {
  const auto found = map.find(name);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// Copies the named query parameters that are given.
void copyQuery(const RouteMatch& match, PageRequest& request, std::initializer_list<const char*> names) {
  // A name that is not given leaves no key in args, so the page can tell it from an empty value.
  for (const char* name : names) {
    if (auto value = given(match.query, name)) request.args[name] = *value;
  }
}

// The keys are the names in the pattern without their colon: "/bill/b7" against "/bill/:id" gives
// args["id"] = "b7".
void copyParams(const RouteMatch& match, PageRequest& request) {
  for (const auto& [name, value] : match.params) request.args[name] = value;
}

// For pages that need nothing beyond the path; query parameters do not reach args here. The page
// name is a template argument so that each page gets its own function with the signature the table
// stores. Such an argument cannot be a string literal, which is why the names stand below as
// constant arrays.
template <const char* Page>
PageRequest plain(const RouteMatch& match, const RouteContext&) {
  PageRequest request{Page, {}, {}, match.route->area, match.route->tab};
  copyParams(match, request);
  return request;
}

// The common start of the builders that add arguments of their own. The path parameters go in
// first, so an argument set afterwards under the same name replaces the one from the path; import
// relies on that for "kind".
PageRequest named(const RouteMatch& match, std::string page) {
  PageRequest request{std::move(page), {}, {}, match.route->area, match.route->tab};
  copyParams(match, request);
  return request;
}

// The bill page for one kind of document, with the party and the document it
// starts from.
template <domain::documents::DocumentKind Kind>
PageRequest document(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, "BillPage");
  request.args["kind"] = std::string(domain::documents::codeOf(Kind));
  copyQuery(match, request, {"party", "from"});
  return request;
}

// An empty list means that no right is needed: resolve lets everyone through on it.
std::vector<std::string_view> always(const RouteMatch&) { return {}; }

// The list and its length are template arguments, so each list becomes a plain function that fits
// the table's rights column. Holding one right of the list is enough.
template <const std::string_view* Rights, std::size_t N>
std::vector<std::string_view> anyOf(const RouteMatch&) {
  return {Rights, Rights + N};
}

// The rights of a document list, as the menu shows its entry.
std::vector<std::string_view> documentRights(const RouteMatch& match) {
  // at() throws when the parameter is missing, so this function may stand only on a row whose
  // pattern has ":type". The same goes for moneyRights and ":direction".
  const std::string type = match.params.at("type");
  // Answered here because "cancelled" has its own pair of rights; the other types are left to the
  // repository's rules.
  if (type == "cancelled") return {"billing", "reports"};
  const auto rights = data::repositories::viewRightsFor(type);
  return {rights.begin(), rights.end()};
}

std::vector<std::string_view> moneyRights(const RouteMatch& match) {
  // Only the exact word "out" asks for the purchase right; every other direction takes the list
  // below.
  if (match.params.at("direction") == "out") return {"purchases"};
  return {"billing", "collection", "reports"};
}

// The right lists of the table rows. resolve looks for one match between a list and the rights
// held, so the order inside a list has no effect, while adding a name opens the page to more
// users.
constexpr std::string_view billingR[] = {"billing"};
constexpr std::string_view saleR[] = {"billing", "collection", "reports"};
// A document of any kind: the view checks the document's own kind.
constexpr std::string_view anyDocumentR[] = {"billing", "collection", "reports", "purchases", "orders"};
// Changing a document or returning goods: the kinds that can be changed; the
// repository checks the kind of the document itself.
constexpr std::string_view changeDocumentR[] = {"billing", "purchases", "orders"};
constexpr std::string_view returnR[] = {"billing", "purchases"};
constexpr std::string_view ordersR[] = {"orders", "billing"};
constexpr std::string_view purchasesR[] = {"purchases"};
constexpr std::string_view paymentR[] = {"billing", "collection", "purchases", "reports"};
constexpr std::string_view stockR[] = {"stock"};
constexpr std::string_view expensesR[] = {"expenses", "reports"};
constexpr std::string_view moneyAccountsR[] = {"reports", "settings"};
constexpr std::string_view attendanceR[] = {"attendance"};
constexpr std::string_view usersR[] = {"users"};
constexpr std::string_view settingsR[] = {"settings"};
// The bin shows bills by the grid's delete right, so the document rights open it too.
constexpr std::string_view binR[] = {"items", "parties", "attendance", "billing", "purchases", "orders"};
constexpr std::string_view ownerR[] = {"owner"};
// The activity log: administrators read it (the server gives it to no one
// else); a holder of the users right reaches its page and sees it locked.
constexpr std::string_view activityR[] = {"admin", "users"};
// The GSTR-2B check reads the purchase books, as the reports do.
constexpr std::string_view reportsR[] = {"reports"};

// Takes the length from the array itself, so a right added to a list is counted without touching
// the rows that use it.
#define ANY(list) (&anyOf<list, std::size(list)>)

constexpr char splashPage[] = "SplashPage";
constexpr char loginPage[] = "LoginScreen";
constexpr char startPage[] = "StartScreen";
constexpr char pinPage[] = "PinSetupScreen";
constexpr char lockPage[] = "LockScreen";
constexpr char printSetup[] = "PrintSetupScreen";
constexpr char taxes[] = "TaxesScreen";
constexpr char transactions[] = "TransactionsScreen";
constexpr char godowns[] = "GodownsScreen";
constexpr char firms[] = "FirmsScreen";
constexpr char recycleBin[] = "RecycleBinScreen";
constexpr char priceLists[] = "PriceListsScreen";
constexpr char serviceDue[] = "ServiceDueScreen";
constexpr char loyalty[] = "LoyaltyScreen";
constexpr char closeYear[] = "CloseYearScreen";
constexpr char gstFiled[] = "GstFiledScreen";
constexpr char priceList[] = "PriceListScreen";
constexpr char transfers[] = "TransfersScreen";
constexpr char transferForm[] = "TransferFormScreen";
constexpr char users[] = "UsersScreen";
constexpr char exportPage[] = "ExportScreen";
constexpr char backup[] = "BackupScreen";
constexpr char productSettings[] = "ProductSettingsScreen";
constexpr char devices[] = "DevicesScreen";
constexpr char theme[] = "ThemeScreen";
constexpr char errors[] = "ErrorReportScreen";
constexpr char documents[] = "DocumentsScreen";
constexpr char billScreen[] = "BillScreen";
constexpr char partyScreen[] = "PartyScreen";
constexpr char partyForm[] = "PartyFormScreen";
constexpr char productScreen[] = "ProductScreen";
constexpr char itemForm[] = "ItemFormScreen";
constexpr char categories[] = "CategoriesScreen";
constexpr char units[] = "UnitsScreen";
constexpr char bulkUpdate[] = "BulkUpdateScreen";
constexpr char barcodes[] = "BarcodeGeneratorScreen";
constexpr char expenses[] = "ExpensesScreen";
constexpr char staff[] = "StaffScreen";
constexpr char staffForm[] = "StaffFormScreen";
constexpr char staffMember[] = "StaffMemberScreen";
constexpr char payment[] = "PaymentScreen";
constexpr char money[] = "MoneyScreen";
constexpr char moneyAccounts[] = "MoneyAccountsScreen";
constexpr char reminders[] = "PaymentRemindersScreen";
constexpr char repeatBills[] = "RepeatBillsScreen";
constexpr char returnScreen[] = "ReturnScreen";
constexpr char home[] = "HomeScreen";
constexpr char parties[] = "PartiesScreen";
constexpr char items[] = "ItemsScreen";
constexpr char reports[] = "ReportsScreen";
constexpr char dashboard[] = "PhoneDashboard";
constexpr char phoneMenu[] = "PhoneMenu";

using domain::documents::DocumentKind;

PageRequest partyPrices(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, "PartyPricesScreen");
  copyQuery(match, request, {"party", "item"});
  return request;
}

// Each date not given is today's business date.
PageRequest gstr2b(const RouteMatch& match, const RouteContext& context) {
  PageRequest request = named(match, "Gstr2bScreen");
  // The two ends fall back separately: "?from=2024-04-01" alone keeps that start and ends today.
  // The report builder treats half a period differently.
  request.args["from"] = given(match.query, "from").value_or(context.today);
  request.args["to"] = given(match.query, "to").value_or(context.today);
  return request;
}

PageRequest activity(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, "ActivityScreen");
  copyQuery(match, request, {"user", "name"});
  return request;
}

// Cash "1" is a cash sale, "0" not one; any other value is no choice.
PageRequest billPage(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, "BillPage");
  request.args["kind"] = given(match.query, "kind").value_or("sale");
  copyQuery(match, request, {"party", "from"});
  // Three outcomes are possible: "true", "false" or no key at all. A parameter that is not given
  // equals neither literal, so it too leaves the key out.
  const auto cash = given(match.query, "cash");
  if (cash == "1") request.args["cash"] = "true";
  if (cash == "0") request.args["cash"] = "false";
  return request;
}

// "?share=1" opens the bill with sharing asked for (the share buttons of bill lists).
PageRequest billScreenPage(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, billScreen);
  if (given(match.query, "share") == "1") request.args["share"] = "true";
  return request;
}

// Names the same page and kind as a new sale; what sets the request apart is the "id" that named
// has copied from the path.
PageRequest editBill(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, "BillPage");
  request.args["kind"] = "sale";
  return request;
}

PageRequest newParty(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, partyForm);
  copyQuery(match, request, {"name"});
  return request;
}

PageRequest newItem(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, itemForm);
  copyQuery(match, request, {"barcode", "name"});
  return request;
}

PageRequest import(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, "ImportScreen");
  // Replaces the raw value copied from the path, so the page sees one of two words:
  // "/import/parties" gives "parties", and "/import/abc" gives "products".
  request.args["kind"] = match.params.at("kind") == "parties" ? "parties" : "products";
  return request;
}

// The search text is the page's identity: another q gives a fresh page.
PageRequest settings(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, "SettingsScreen");
  copyQuery(match, request, {"q"});
  // No q and an empty q share the empty key, though only the second puts "q" into args.
  request.key = given(match.query, "q").value_or("");
  return request;
}

// The period only when both ends are given; running low only for "1".
PageRequest report(const RouteMatch& match, const RouteContext&) {
  // The report's name comes from the path as args["key"]; request.key, which settings uses for the
  // page's identity, is not set here.
  PageRequest request = named(match, "ReportScreen");
  request.args["embedded"] = "false";
  request.args["low"] = given(match.query, "low") == "1" ? "true" : "false";
  copyQuery(match, request, {"party"});
  const auto from = given(match.query, "from");
  const auto to = given(match.query, "to");
  // One end alone is dropped rather than completed: "?from=2024-04-01" without "to" leaves both
  // dates out of args.
  if (from && to) {
    request.args["from"] = *from;
    request.args["to"] = *to;
  }
  return request;
}

// Serves both "/repeat-bills/new" and "/repeat-bills/:id/edit"; only the second has an "id" in
// args, and that is how the page can tell them apart.
PageRequest newRepeat(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, "NewBillScreen");
  request.args["mode"] = "repeat";
  return request;
}

// Gives the same page and arguments as "/bill-page?cash=1", where the kind falls back to "sale".
PageRequest counter(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, "BillPage");
  request.args["kind"] = "sale";
  request.args["cash"] = "true";
  return request;
}

PageRequest newReturn(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, "NewBillScreen");
  // The same screen as for repeat bills; the mode tells it which of the two to be.
  request.args["mode"] = "credit_note";
  copyQuery(match, request, {"party"});
  return request;
}

PageRequest moneyEntries(const RouteMatch& match, const RouteContext&) {
  PageRequest request = named(match, "MoneyEntriesScreen");
  request.args["kind"] = given(match.query, "kind").value_or("cash");
  copyQuery(match, request, {"id"});
  return request;
}

constexpr RouteArea E = RouteArea::entry;
constexpr RouteArea F = RouteArea::frame;
constexpr RouteArea T = RouteArea::tab;
constexpr bool leftOut = false;

// Each row holds the pattern, the area, the tab, the builder and the rights. The tab is 0 to 5 on
// the tab rows and -1 elsewhere. Order matters, because the first fitting row wins: a fixed word
// must stand above a parameter in the same place, as "/party/new" does above "/party/:id" and
// "/reports/export" above "/reports/:key". The other way round, "new" would be taken for an id.
const Route routes[] = {
    {"/splash", E, -1, &plain<splashPage>, &always},
    {"/login", E, -1, &plain<loginPage>, &always},
    {"/start", E, -1, &plain<startPage>, &always},
    {"/pin", E, -1, &plain<pinPage>, &always},
    {"/lock", E, -1, &plain<lockPage>, &always},

    {"/settings/print-setup", F, -1, &plain<printSetup>, &always},
    {"/settings/taxes", F, -1, &plain<taxes>, &always},
    {"/settings/transactions", F, -1, &plain<transactions>, &always},
    {"/settings/godowns", F, -1, &plain<godowns>, ANY(stockR)},
    {"/settings/firms", F, -1, &plain<firms>, ANY(settingsR)},
    {"/settings/recycle-bin", F, -1, &plain<recycleBin>, ANY(binR)},
    {"/items/party-prices", F, -1, &partyPrices, &always},
    {"/price-lists", F, -1, &plain<priceLists>, &always},
    {"/service-due", F, -1, &plain<serviceDue>, &always},
    {"/settings/loyalty", F, -1, &plain<loyalty>, &always},
    {"/settings/close-year", F, -1, &plain<closeYear>, &always},
    {"/settings/gst-filed", F, -1, &plain<gstFiled>, ANY(ownerR)},
    {"/gstr2b", F, -1, &gstr2b, ANY(reportsR)},
    {"/price-lists/:id", F, -1, &plain<priceList>, &always},
    {"/transfers", F, -1, &plain<transfers>, ANY(stockR)},
    {"/transfers/new", F, -1, &plain<transferForm>, ANY(stockR)},
    {"/settings/users", F, -1, &plain<users>, ANY(usersR)},
    {"/reports/activity", F, -1, &activity, ANY(activityR)},
    {"/reports/export", F, -1, &plain<exportPage>, ANY(reportsR)},
    {"/settings/backup", F, -1, &plain<backup>, ANY(usersR)},
    {"/settings/products", F, -1, &plain<productSettings>, &always},
    {"/settings/devices", F, -1, &plain<devices>, ANY(usersR)},
    {"/settings/theme", F, -1, &plain<theme>, &always},
    {"/settings/errors", F, -1, &plain<errors>, &always},

    {"/", T, 0, &plain<home>, &always},
    {"/parties", T, 1, &plain<parties>, &always},
    {"/items", T, 2, &plain<items>, &always},
    {"/reports", T, 3, &plain<reports>, &always},
    {"/dashboard", T, 4, &plain<dashboard>, &always},
    {"/menu", T, 5, &plain<phoneMenu>, &always},

    {"/bill-page", F, -1, &billPage, ANY(billingR)},
    {"/bill/new", F, -1, &document<DocumentKind::sale>, ANY(billingR)},
    {"/sale-order/new", F, -1, &document<DocumentKind::saleOrder>, ANY(ordersR)},
    {"/quotation/new", F, -1, &document<DocumentKind::quotation>, ANY(ordersR)},
    {"/challan/new", F, -1, &document<DocumentKind::deliveryChallan>, ANY(billingR)},
    {"/documents/:type", F, -1, &plain<documents>, &documentRights},
    {"/purchase/new", F, -1, &document<DocumentKind::purchase>, ANY(purchasesR)},
    {"/order/new", F, -1, &document<DocumentKind::purchaseOrder>, ANY(purchasesR)},
    {"/proforma/new", F, -1, &document<DocumentKind::proforma>, ANY(ordersR)},
    {"/bill/:id", F, -1, &billScreenPage, ANY(anyDocumentR)},
    {"/bill/:id/edit", F, -1, &editBill, ANY(changeDocumentR)},
    {"/party/new", F, -1, &newParty, &always},
    {"/party/:id", F, -1, &plain<partyScreen>, &always},
    {"/party/:id/edit", F, -1, &plain<partyForm>, &always},
    {"/item/new", F, -1, &newItem, &always},
    {"/item/:id", F, -1, &plain<productScreen>, &always},
    {"/item/:id/edit", F, -1, &plain<itemForm>, &always},
    {"/items/categories", F, -1, &plain<categories>, &always},
    {"/items/units", F, -1, &plain<units>, &always},
    {"/items/bulk-update", F, -1, &plain<bulkUpdate>, &always},
    {"/items/barcodes", F, -1, &plain<barcodes>, &always},
    {"/import/:kind", F, -1, &import, &always},
    {"/settings", F, -1, &settings, &always},
    {"/reports/:key", F, -1, &report, &always},  // the screen checks the report's own rights
    {"/expenses", F, -1, &plain<expenses>, ANY(expensesR)},
    {"/staff", F, -1, &plain<staff>, ANY(attendanceR)},
    {"/staff/new", F, -1, &plain<staffForm>, ANY(attendanceR)},
    {"/staff/:id", F, -1, &plain<staffMember>, ANY(attendanceR)},
    {"/staff/:id/edit", F, -1, &plain<staffForm>, ANY(attendanceR)},
    {"/payment/:id", F, -1, &plain<payment>, ANY(paymentR)},
    {"/money/:direction", F, -1, &plain<money>, &moneyRights},
    {"/money-accounts", F, -1, &plain<moneyAccounts>, ANY(moneyAccountsR)},
    {"/reminders", F, -1, &plain<reminders>, ANY(saleR)},
    {"/repeat-bills", F, -1, &plain<repeatBills>, ANY(billingR)},
    {"/repeat-bills/new", F, -1, &newRepeat, ANY(billingR)},
    {"/repeat-bills/:id/edit", F, -1, &newRepeat, ANY(billingR)},
    {"/counter", F, -1, &counter, ANY(billingR)},
    {"/return/new", F, -1, &newReturn, ANY(billingR)},
    {"/return/:billId", F, -1, &plain<returnScreen>, ANY(returnR)},
    {"/money-accounts/entries", F, -1, &moneyEntries, ANY(moneyAccountsR)},
};

// Splits at slashes and drops empty parts, so "//items///units/" gives "items" and "units", and
// "/" gives nothing. The parts are views into the path and must not outlive it.
std::vector<std::string_view> segments(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (at < path.size()) {
    if (path[at] == '/') {
      ++at;
      continue;
    }
    // find returns npos for the last segment; min turns that into the end of the path.
    const std::size_t end = std::min(path.find('/', at), path.size());
    parts.push_back(path.substr(at, end - at));
    at = end;
  }
  return parts;
}

// Returns the parameters, an empty map when the pattern has none, or nullopt when it does not fit.
// The number of segments must be equal, so "/bill/:id" does not take "/bill/b7/edit". Fixed words
// are compared exactly, with upper and lower case distinct.
std::optional<TextMap> matchPattern(std::string_view pattern, std::string_view path) {
  const auto want = segments(pattern);
  const auto have = segments(path);
  if (want.size() != have.size()) return std::nullopt;
  TextMap params;
  for (std::size_t i = 0; i < want.size(); ++i) {
    // A parameter takes whatever stands in its place; it cannot be empty, since segments drops
    // empty parts.
    if (want[i].starts_with(':')) {
      params[std::string(want[i].substr(1))] = std::string(have[i]);
    } else if (want[i] != have[i]) {
      return std::nullopt;
    }
  }
  return params;
}

}  // namespace

// Gives each path one spelling: "items//units/" becomes "/items/units", and both "" and "/" become
// "/". The redirect and isEntryPage compare whole strings and depend on it.
std::string Location::normalPath(std::string_view path) {
  std::string normal;
  for (const std::string_view segment : segments(path)) {
    normal += '/';
    normal += segment;
  }
  return normal.empty() ? std::string("/") : normal;
}

Location Location::parse(std::string_view text) {
  // A path of ours has no host: "//login" is the sign-in page, not a host "login".
  while (text.starts_with("//")) text.remove_prefix(1);
  const QUrl url(ui::qtext(text));
  Location location;
  // Decoding comes before the split into segments, so an encoded slash separates too:
  // "/party/a%2Fb" has three segments and does not fit "/party/:id".
  location.path = normalPath(url.path(QUrl::FullyDecoded).toStdString());
  const QUrlQuery query(url);
  for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
    location.query.emplace(name.toStdString(), value.toStdString());  // the first of repeated names
  }
  return location;
}

std::string Location::text() const {
  if (query.empty()) return path;
  QUrlQuery encoded;
  for (const auto& [name, value] : query) {
    // Encoded item by item, so that an "&" inside a value does not start a new parameter when the
    // text is parsed again.
    encoded.addQueryItem(QString::fromStdString(name), QString::fromStdString(value));
  }
  QUrl url;
  url.setPath(QString::fromStdString(path));
  url.setQuery(encoded);
  return url.toString(QUrl::FullyEncoded).toStdString();
}

std::span<const Route> routeTable() { return routes; }

// Looks only at the table: false for an unknown path, and no word on whether the user holds the
// rights, which resolve decides.
bool isOffered(std::string_view target) {
  const auto match = matchRoute(Location::parse(target));
  return match && match->route->offered;
}

std::optional<RouteMatch> matchRoute(const Location& location) {
  for (const Route& route : routes) {
    if (auto params = matchPattern(route.path, location.path)) {
      // The match points at the row in the constant table, so the pointer stays valid; the
      // parameters and the query are its own copies.
      return RouteMatch{&route, std::move(*params), location.query};
    }
  }
  return std::nullopt;
}

// Rights are checked before the builder runs, so a refused page is never built. With only
// "billing" held, "/money/in" finds it in its list and gives a page, while "/money/out" needs
// "purchases" and gives notAllowed.
Resolution resolve(const Location& location, const RouteContext& context) {
  const auto match = matchRoute(location);
  if (!match) return Resolution{Resolution::Kind::notFound, {}};
  const auto needed = match->route->rights(*match);
  const bool allowed = needed.empty() || std::any_of(needed.begin(), needed.end(), [&](std::string_view right) {
                         return std::find(context.rights.begin(), context.rights.end(), right) != context.rights.end();
                       });
  if (!allowed) {
    // The refusal names no page but keeps the area and the tab, so whoever shows it knows where
    // the page would have stood.
    PageRequest where;
    where.area = match->route->area;
    where.tab = match->route->tab;
    return Resolution{Resolution::Kind::notAllowed, where};
  }
  return Resolution{Resolution::Kind::page, match->route->build(*match, context)};
}

bool isEntryPage(std::string_view path) {
  // These are the table's rows with the entry area, listed a second time. A new entry row must be
  // added here as well, or the redirect would not lead a session with an open business away from
  // it.
  static constexpr std::array<std::string_view, 5> entries{"/splash", "/login", "/start", "/pin", "/lock"};
  return std::find(entries.begin(), entries.end(), Location::normalPath(path)) != entries.end();
}

// Returns the path to go to, or nullopt to stay. The checks run from the least complete session to
// the complete one, and each relies on those above having failed; a pending login, for example,
// leads to the PIN page even when there are no users yet.
std::optional<std::string> redirect(const SessionState& session, std::string_view typedPath) {
  const std::string path = Location::normalPath(typedPath);
  // Staying when the path is already the target ends the chain: running the redirect again on its
  // own result gives nullopt instead of the same jump. The paths in stays are left alone as well.
  const auto to = [&](std::string_view target, std::initializer_list<std::string_view> stays = {}) {
    if (path == target) return std::optional<std::string>();
    for (const std::string_view stay : stays) {
      if (path == stay) return std::optional<std::string>();
    }
    return std::optional<std::string>(target);
  };
  // A reload with an earlier value at hand skips this line, so the page on screen is not swapped
  // for the splash page.
  if (session.loading && !session.hasValue) return to("/splash");
  if (!session.hasValue) return to("/login");
  if (session.pendingLogin) return to("/pin");
  if (!session.hasUsers) return to("/login");
  // A locked session on "/items" is sent to "/lock", but one on "/login" may stay there.
  if (session.locked || !session.activeUser) return to("/lock", {"/login"});
  if (!session.businessOpen) return to("/start");
  // With a business open, the entry pages have nothing left to do and lead home. "/" is not among
  // them, so this cannot repeat.
  if (isEntryPage(path)) return std::string("/");
  return std::nullopt;
}

}  // namespace tamvio::app
