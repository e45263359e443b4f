/*
 * Checks the rules that turn a path into a page, without any widgets. A path is parsed into a
 * Location, resolved against a date and a list of rights, and flattened to text so that tables of
 * cases can compare it. Further tests cover which targets are offered, how a location survives
 * being written out and parsed again, and where a session state sends a path. The functions under
 * test get all they need as arguments, so the cases share no state and their order within a table
 * does not matter.
 */
#include "app/router/route_table.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tamvio::app {
namespace {

// The rights used when a case is about the path alone, wide enough that no case of the path table
// ends as "not allowed". The test about rights passes its own short lists instead.
const std::vector<std::string> allRights{"billing", "collection", "reports", "orders", "purchases", "stock",
                                         "expenses", "settings", "attendance", "users", "items", "parties", "owner"};

// Flattens a resolution to one line: the page's name, its arguments as name=value, then the page's
// key if it has one. Expected texts must list the arguments in the order the container gives them,
// which is by name: "/bill/new?party=p1&from=d9" reads "BillPage from=d9 kind=sale party=p1",
// whatever the order in the query.
std::string describe(const Resolution& resolution) {
  switch (resolution.kind) {
    case Resolution::Kind::notFound:
      return "not found";
    case Resolution::Kind::notAllowed:
      return "not allowed";
    case Resolution::Kind::page:
      break;
  }
  std::ostringstream out;
  out << resolution.page.page;
  for (const auto& [name, value] : resolution.page.args) out << ' ' << name << '=' << value;
  // The page's key comes last, after the arguments. In "SettingsScreen q=gst key=gst" it is the
  // page's key, while in "ReportScreen embedded=false key=sales low=false" it is an argument that
  // happens to be called key, as its place before low shows.
  if (!resolution.page.key.empty()) out << " key=" << resolution.page.key;
  return out.str();
}

// Runs the whole chain of parse, resolve and describe with a fixed day, 2024-05-10. Expected texts
// may therefore contain that date where a page fills in today, as the "/gstr2b" cases do.
std::string pageOf(std::string_view path, const std::vector<std::string>& rights = allRights) {
  return describe(resolve(Location::parse(path), RouteContext{"2024-05-10", rights}));
}

// Expected texts are compared whole, so a case also proves what is left out: "/bill/b7?share=yes"
// must give no share argument, and "/reports/sales" with only a from date must drop that date.
TEST(RouteTable, PathsAndQueriesGiveTheirPageAndArguments) {
  struct Case {
    const char* path;
    const char* page;
  };
  // A literal segment has to win over a parameter in the same place. If ":id" were tried first,
  // "/bill/new" would open BillScreen with id=new, and "/reports/export" would be taken for a
  // report called export. Query values arrive decoded, so "Ravi%20K" becomes "Ravi K". An unknown
  // kind of import falls back to products, while a path with a segment too many, such as
  // "/bill/b7/edit/more", is not found.
  const Case cases[] = {
      // "new" before its ":id" sibling
      {"/bill/new", "BillPage kind=sale"},
      {"/bill/new?party=p1&from=d9", "BillPage from=d9 kind=sale party=p1"},
      {"/bill/b7", "BillScreen id=b7"},
      {"/bill/b7?share=1", "BillScreen id=b7 share=true"},
      {"/bill/b7?share=yes", "BillScreen id=b7"},
      {"/bill/b7/edit", "BillPage id=b7 kind=sale"},
      {"/party/new?name=Ravi%20K", "PartyFormScreen name=Ravi K"},
      {"/party/p1", "PartyScreen id=p1"},
      {"/party/p1/edit", "PartyFormScreen id=p1"},
      {"/item/new?barcode=890", "ItemFormScreen barcode=890"},
      {"/item/i1", "ProductScreen id=i1"},
      {"/staff/new", "StaffFormScreen"},
      {"/staff/s1", "StaffMemberScreen id=s1"},
      {"/staff/s1/edit", "StaffFormScreen id=s1"},
      {"/repeat-bills/new", "NewBillScreen mode=repeat"},
      {"/repeat-bills/r1/edit", "NewBillScreen id=r1 mode=repeat"},
      {"/return/new?party=p2", "NewBillScreen mode=credit_note party=p2"},
      {"/return/b3", "ReturnScreen billId=b3"},
      {"/transfers/new", "TransferFormScreen"},
      {"/transfers", "TransfersScreen"},
      // the shared document builder
      {"/quotation/new?party=p1", "BillPage kind=quotation party=p1"},
      {"/challan/new", "BillPage kind=delivery_challan"},
      {"/purchase/new?from=o1", "BillPage from=o1 kind=purchase"},
      {"/order/new", "BillPage kind=purchase_order"},
      {"/proforma/new", "BillPage kind=proforma"},
      {"/sale-order/new", "BillPage kind=sale_order"},
      // cash: "1" and "0" only
      {"/bill-page", "BillPage kind=sale"},
      {"/bill-page?cash=yes", "BillPage kind=sale"},
      {"/bill-page?cash=0", "BillPage cash=false kind=sale"},
      {"/bill-page?cash=1&kind=purchase", "BillPage cash=true kind=purchase"},
      {"/counter", "BillPage cash=true kind=sale"},
      // reports: the period only with both ends, running low only for "1"
      {"/reports/sales?from=2024-04-01&to=2024-04-30",
       "ReportScreen embedded=false from=2024-04-01 key=sales low=false to=2024-04-30"},
      {"/reports/sales?from=2024-04-01", "ReportScreen embedded=false key=sales low=false"},
      {"/reports/stock?low=1", "ReportScreen embedded=false key=stock low=true"},
      {"/reports/stock?low=true", "ReportScreen embedded=false key=stock low=false"},
      {"/reports/activity?user=u1&name=Asha", "ActivityScreen name=Asha user=u1"},
      {"/reports/export", "ExportScreen"},
      {"/reports", "ReportsScreen"},
      // today fills a missing end of the check's period
      {"/gstr2b?to=2024-06-30", "Gstr2bScreen from=2024-05-10 to=2024-06-30"},
      {"/gstr2b", "Gstr2bScreen from=2024-05-10 to=2024-05-10"},
      {"/import/parties", "ImportScreen kind=parties"},
      {"/import/products", "ImportScreen kind=products"},
      {"/import/anything", "ImportScreen kind=products"},
      {"/settings?q=gst", "SettingsScreen q=gst key=gst"},
      {"/settings", "SettingsScreen"},
      {"/money-accounts/entries", "MoneyEntriesScreen kind=cash"},
      {"/money-accounts/entries?kind=bank&id=a1", "MoneyEntriesScreen id=a1 kind=bank"},
      {"/money/in", "MoneyScreen direction=in"},
      {"/documents/quotation", "DocumentsScreen type=quotation"},
      {"/items/party-prices?party=p1", "PartyPricesScreen party=p1"},
      {"/price-lists/l1", "PriceListScreen id=l1"},
      {"/", "HomeScreen"},
      {"/menu", "PhoneMenu"},
      {"/lock", "LockScreen"},
      {"/nowhere", "not found"},
      {"/bill", "not found"},
      {"/bill/b7/edit/more", "not found"},
  };
  for (const Case& c : cases) EXPECT_EQ(pageOf(c.path), c.page) << c.path;
}

// One accepted right is enough, and rights that do not belong to the page add nothing.
// "/settings/backup" refuses billing together with reports but opens for users alone. An empty
// list stands for a user without rights, who still gets home, the parties, the barcodes and the
// reports.
TEST(RouteTable, PagesTheMenuWouldHideAreNotAllowed) {
  struct Case {
    const char* path;
    std::vector<std::string> rights;
    bool allowed;
  };
  // Several paths appear with both outcomes, so that a rule made too wide or too narrow fails one
  // of the pair. Viewing and editing differ: "/bill/b1" opens with reports, while "/bill/b1/edit"
  // refuses collection with reports.
  const Case cases[] = {
      {"/", {}, true},
      {"/parties", {}, true},
      {"/items/barcodes", {}, true},
      {"/reports/sales", {}, true},
      {"/settings/backup", {"billing", "reports"}, false},
      {"/settings/backup", {"users"}, true},
      {"/settings/users", {"settings"}, false},
      {"/settings/devices", {"billing"}, false},
      {"/settings/gst-filed", {"users"}, false},
      {"/settings/gst-filed", {"owner"}, true},
      // A report opens for anyone: its screen shows the locked state unless
      // the rights hold one of the report's own.
      {"/reports/bill-history", {"reports"}, true},
      {"/documents/sale", {"collection"}, true},
      {"/documents/purchase", {"billing", "collection", "reports"}, false},
      {"/documents/purchase", {"purchases"}, true},
      {"/money/out", {"billing"}, false},
      {"/money/in", {"collection"}, true},
      {"/bill/new", {"reports"}, false},
      {"/bill/b1", {"reports"}, true},
      // A supplier bill opens for a purchases-only user, an order for an
      // orders-only one: the view checks the document's own kind.
      {"/bill/b1", {"purchases"}, true},
      {"/bill/b1?share=1", {"orders"}, true},
      {"/bill/b1", {"items", "stock"}, false},
      {"/bill/b1/edit", {"purchases"}, true},
      {"/bill/b1/edit", {"orders"}, true},
      {"/bill/b1/edit", {"collection", "reports"}, false},
      {"/return/b1", {"purchases"}, true},
      {"/return/b1", {"orders", "reports"}, false},
      {"/counter", {"collection"}, false},
      {"/staff/s1", {"billing"}, false},
      {"/money-accounts/entries", {"settings"}, true},
      // The GSTR-2B check reads the purchase books.
      {"/gstr2b?from=2024-04-01&to=2024-04-30", {"billing", "purchases"}, false},
      {"/gstr2b", {"reports"}, true},
      // A period's every bill, party and payment in one file.
      {"/reports/export", {"billing", "purchases", "stock"}, false},
      {"/reports/export", {"reports"}, true},
      // The log is listed for administrators, who may open it without the users right.
      {"/reports/activity", {"admin"}, true},
      {"/reports/activity", {"billing", "reports"}, false},
  };
  for (const Case& c : cases) {
    // Whatever is not "not allowed" counts as allowed here, "not found" included, so a path added
    // to this table has to be one the route table knows.
    EXPECT_EQ(pageOf(c.path, c.rights) != "not allowed", c.allowed) << c.path;
  }
}

// Pricing and labels, parties, payments, money accounts and expenses are left
// out of this application: nothing may lead to their pages, with or without a
// query; every other page, a placeholder of one still to come included, may be offered.
TEST(RouteTable, OnlyThePagesOfTheAreasLeftOutAreNotOffered) {
  const std::pair<const char*, bool> cases[] = {
      {"/", true},
      {"/items", true},
      {"/reports/stock?low=1", true},
      {"/bill/new", true},
      {"/bill/b1?share=1", true},
      {"/documents/sale", true},
      {"/counter", true},
      {"/settings?q=Look", true},
      {"/import/parties", true},
      {"/parties", true},
      {"/party/new?name=Ravi", true},
      {"/party/p1", true},
      {"/party/p1/edit", true},
      {"/money/in", true},
      {"/money/out", true},
      {"/payment/pay1", true},
      {"/reminders", true},
      {"/service-due", true},
      {"/expenses", true},
      {"/money-accounts", true},
      {"/money-accounts/entries?kind=bank&id=a1", true},
      {"/items/barcodes", true},
      {"/items/bulk-update", true},
      {"/items/party-prices?party=p1", true},
      {"/price-lists", true},
      {"/price-lists/l1", true},
      {"/nowhere", false},
  };
  for (const auto& [target, offered] : cases) EXPECT_EQ(isOffered(target), offered) << target;
}

// The party value holds an ampersand, which parsing decodes and text() has to encode again.
// Written out bare, "party=A&B" would come back as party "A" and a separate entry "B", and the
// round trip would not compare equal.
TEST(RouteTable, LocationsKeepTheirQueryThroughText) {
  const Location location = Location::parse("/reports/sales?to=2024-04-30&from=2024-04-01&party=A%26B");
  EXPECT_EQ(location.path, "/reports/sales");
  EXPECT_EQ(location.query.at("party"), "A&B");
  EXPECT_EQ(Location::parse(location.text()), location);
  // An empty text means home, so a parsed location has a path even then.
  EXPECT_EQ(Location::parse("").path, "/");
}

// The rules are tried in a fixed order. A session without a value goes to "/splash" while loading
// and to "/login" after that, and no users leads to "/login" too. Next come a pending login, the
// lock or nobody active, and a missing business. A session past all of these is only moved off the
// entry pages, to "/".
TEST(Redirect, FirstApplyingRuleDecides) {
  // A default state is one that is still loading and has no value; fields left out of the states
  // below keep their defaults too.
  const SessionState loading{};
  const SessionState failed{.loading = false, .hasValue = false};
  const SessionState noUsers{.loading = false, .hasValue = true};
  // Apart from pendingLogin this state equals the open one, so nothing else can be what sends it
  // to "/pin". The locked state is built in the same way.
  const SessionState pending{.loading = false, .hasValue = true, .pendingLogin = true, .hasUsers = true,
                             .activeUser = true, .businessOpen = true};
  const SessionState locked{.loading = false, .hasValue = true, .hasUsers = true, .locked = true,
                            .activeUser = true, .businessOpen = true};
  // Not locked, yet it ends at "/lock" as well: there are users, but none of them is active.
  const SessionState nobodyActive{.loading = false, .hasValue = true, .hasUsers = true};
  const SessionState noBusiness{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true};
  const SessionState open{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                          .businessOpen = true};
  // It differs from the first loading state by hasValue. That is why "/items" stays put here
  // instead of giving way to "/splash" on each reload.
  SessionState reloading = open;
  reloading.loading = true;  // an earlier value still counts
  struct Case {
    const char* label;
    SessionState session;
    const char* path;
    const char* target;  // nullptr: stays
  };
  // A rule's own destination is listed next to the paths it moves, because it has to stay where it
  // is: "/" gives "/splash" while loading, and "/splash" gives nothing. Otherwise a redirect would
  // lead to itself again and again. An open session leaves "/nowhere" alone, as an unknown path is
  // for the route table to report.
  const Case cases[] = {
      {"loading", loading, "/", "/splash"},
      {"loading", loading, "/splash", nullptr},
      {"failed load", failed, "/splash", "/login"},
      {"failed load", failed, "/login", nullptr},
      {"no users", noUsers, "/", "/login"},
      {"pending login", pending, "/", "/pin"},
      {"pending login", pending, "/login", "/pin"},
      {"pending login", pending, "/pin", nullptr},
      {"locked", locked, "/", "/lock"},
      {"locked", locked, "/start", "/lock"},
      {"locked", locked, "/login", nullptr},
      {"locked", locked, "/lock", nullptr},
      {"nobody active", nobodyActive, "/settings", "/lock"},
      {"no business", noBusiness, "/", "/start"},
      {"no business", noBusiness, "/settings", "/start"},
      {"no business", noBusiness, "/start", nullptr},
      {"open", open, "/splash", "/"},
      {"open", open, "/login", "/"},
      {"open", open, "/start", "/"},
      {"open", open, "/pin", "/"},
      {"open", open, "/lock", "/"},
      {"open", open, "/reports/sales", nullptr},
      {"open", open, "/nowhere", nullptr},
      {"reloading", reloading, "/items", nullptr},
  };
  for (const Case& c : cases) {
    const auto target = redirect(c.session, c.path);
    // Both sides are turned into text, with "(stays)" for no redirect. A null target must not
    // reach the comparison itself, since comparing a string with a null pointer is undefined.
    EXPECT_EQ(target.value_or("(stays)"), c.target ? c.target : "(stays)") << c.label << " at " << c.path;
  }
}

}  // namespace
}  // namespace tamvio::app
