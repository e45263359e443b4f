// The table of the 28 reports, in the order the reports list offers them.
#include "features/reports/report_defs.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/date_text.h"
#include "features/reports/report_builders_internal.h"
#include "features/reports/workbook_exports.h"

namespace tamvio::features::reports {

namespace b = builders;
using Texts = ReportsTexts;

namespace {

// Builds the fixed table of reports once and answers lookups in it, and prepares what one run of a
// report needs. The first call of reportDefs fills the table, and reportDef searches it by key and
// hands out pointers into it. A row holds addresses of builders, text functions and workbook
// exports, so filling the table runs no report and picks no language. reportQueriesFor then
// settles which firms a run may read, and readBillFields turns the stored field text into a map.
std::vector<ReportDef> makeDefs() {
  // Each text is a lambda without captures, so that it is a plain function
  // of the catalogue given.
#define TEXT(member) [](const Texts& t) { return t.member(); }
  // The rights list shared by the rows that need just the "reports" right. Each such row takes its
  // own copy, so the local may end with the function.
  const std::vector<std::string> reports{"reports"};
  std::vector<ReportDef> defs;
  // The fields are named in the order in which ReportDef declares them, as C++20 designated
  // initialisers require. A field left out keeps its default, so this row takes a range of days
  // and has no filters, first part or workbook export.
  defs.push_back({.key = "counter", .icon = "point_of_sale", .title = TEXT(rCounter), .hint = TEXT(rCounterHint),
                  .rights = {"billing", "reports"}, .build = b::counter});
  // The export is held by address. That works because salesExcel returns a function-local static,
  // which is complete before this table is and lasts until the program ends.
  defs.push_back({.key = "sales", .icon = "trending_up", .title = TEXT(rSales), .hint = TEXT(rSalesHint),
                  .rights = reports, .build = b::sales, .firstPart = b::salesFirstPart, .saleFilters = true,
                  .excelExport = &salesExcel()});
  defs.push_back({.key = "purchases", .icon = "local_shipping", .title = TEXT(purchases), .hint = TEXT(rPurchasesHint),
                  .rights = {"reports", "purchases"}, .build = b::purchases, .firstPart = b::purchasesFirstPart,
                  .saleFilters = true,
                  .excelExport = &purchasesExcel()});
  // The tick and sort keys are what the builder gets in ReportParams::ticks and
  // ReportParams::sort, so a key changed here must change in the builder too. The third value of
  // the "purchases" tick sets needsReportsRight; the other two ticks leave it false. With no sort
  // chosen, "name" applies because it stands first.
  defs.push_back({.key = "item-sales",
                  .icon = "format_list_numbered",
                  .title = TEXT(rItemSales),
                  .hint = TEXT(rItemSalesHint),
                  .rights = reports,
                  .build = b::itemSales,
                  .saleFilters = true,
                  .excelExport = &itemSalesExcel(),
                  .categoryBrandChoices = true,
                  .ticks = {{"gst", TEXT(itemSalesWithGst)},
                            {"purchases", TEXT(itemSalesPurchases), true},
                            {"unsold", TEXT(itemSalesUnsold)}},
                  .sortChoices = {{"name", TEXT(colName)}, {"amount", TEXT(sortByAmount)}, {"qty", TEXT(sortByQty)}}});
  // accountFilter is set without saleFilters, which asks for the sales filters in their money
  // account form alone.
  defs.push_back({.key = "daybook", .icon = "menu_book", .title = TEXT(rDayBook), .hint = TEXT(rDayBookHint),
                  .rights = reports, .build = b::dayBook, .accountFilter = true});
  // With asOn, the report reads the single day in the range's `to`.
  defs.push_back({.key = "ageing", .icon = "hourglass_empty", .title = TEXT(rAgeing), .hint = TEXT(rAgeingHint),
                  .rights = {"reports", "collection"}, .build = b::ageing, .periodKind = PeriodKind::asOn});
  defs.push_back({.key = "party-history", .icon = "manage_search", .title = TEXT(rPartyHistory),
                  .hint = TEXT(rPartyHistoryHint), .rights = {"reports", "parties"}, .build = b::partyHistory,
                  .needsParty = true});
  defs.push_back({.key = "expiring", .icon = "event_busy", .title = TEXT(rExpiring), .hint = TEXT(rExpiringHint),
                  .rights = {"reports", "stock"}, .build = b::expiring, .periodKind = PeriodKind::asOn});
  // The feature switch comes on top of the rights: holding "stock" is not enough while the
  // "serials" switch is off.
  defs.push_back({.key = "serials", .icon = "qr_code", .title = TEXT(rSerials), .hint = TEXT(rSerialsHint),
                  .rights = {"reports", "stock"}, .build = b::serials, .periodKind = PeriodKind::asOn,
                  .featureSwitch = "serials"});
  defs.push_back({.key = "stock", .icon = "inventory_2", .title = TEXT(rStock), .hint = TEXT(rStockHint),
                  .rights = {"reports", "stock"}, .build = b::stock, .periodKind = PeriodKind::asOn,
                  .stockFilters = true});
  defs.push_back({.key = "gst", .icon = "account_balance", .title = TEXT(rGst), .hint = TEXT(rGstHint),
                  .rights = reports, .build = b::gst, .excelExport = &gstExcel()});
  defs.push_back({.key = "profit", .icon = "savings", .title = TEXT(rProfit), .hint = TEXT(rProfitHint),
                  .rights = reports, .build = b::profit});
  defs.push_back({.key = "bill-profit", .icon = "receipt_long", .title = TEXT(rBillProfit), .hint = TEXT(rBillProfitHint),
                  .rights = reports, .build = b::billProfit});
  defs.push_back({.key = "gst-purchases", .icon = "receipt", .title = TEXT(rGstPurchases),
                  .hint = TEXT(rGstPurchasesHint), .rights = reports, .build = b::gstPurchases});
  defs.push_back({.key = "containers", .icon = "propane_tank", .title = TEXT(rContainers), .hint = TEXT(rContainersHint),
                  .rights = {"reports", "billing"}, .build = b::containers, .periodKind = PeriodKind::asOn,
                  .featureSwitch = "containers"});
  defs.push_back({.key = "loyalty", .icon = "loyalty", .title = TEXT(loyaltyTitle), .hint = TEXT(rLoyaltyHint),
                  .rights = reports, .build = b::loyalty, .periodKind = PeriodKind::asOn});
  defs.push_back({.key = "pending-orders", .icon = "pending_actions", .title = TEXT(rPendingOrders),
                  .hint = TEXT(rPendingOrdersHint), .rights = {"reports", "orders", "billing"}, .build = b::pendingOrders,
                  .periodKind = PeriodKind::asOn});
  defs.push_back({.key = "by-field", .icon = "location_city", .title = TEXT(rByField), .hint = TEXT(rByFieldHint),
                  .rights = reports, .build = b::byField, .needsBillField = true});
  defs.push_back({.key = "schedule-register", .icon = "medication", .title = TEXT(rSchedule), .hint = TEXT(rScheduleHint),
                  .rights = {"reports", "billing"}, .build = b::scheduleRegister, .featureSwitch = "medicines"});
  defs.push_back({.key = "brands", .icon = "sell", .title = TEXT(rBrands), .hint = TEXT(rBrandsHint),
                  .rights = reports, .build = b::brands});
  defs.push_back({.key = "salesmen", .icon = "badge", .title = TEXT(rSalesmen), .hint = TEXT(rSalesmenHint),
                  .rights = reports, .build = b::salesmen});
  defs.push_back({.key = "commission", .icon = "handshake", .title = TEXT(rCommission), .hint = TEXT(rCommissionHint),
                  .rights = reports, .build = b::commission});
  // Icons may repeat, here the one of the "gst" row, because nothing is looked up by icon. Keys
  // must stay unique, since a second row with the same key would not be found.
  defs.push_back({.key = "position", .icon = "account_balance", .title = TEXT(rPosition), .hint = TEXT(rPositionHint),
                  .rights = reports, .build = b::position, .periodKind = PeriodKind::asOn});
  // Either kind is enough: a business with just "tcs" switched on still gets this report.
  defs.push_back({.key = "tds-tcs", .icon = "request_quote", .title = TEXT(ttTitle), .hint = TEXT(ttReportHint),
                  .rights = reports, .build = b::tdsTcs, .kinds = {"tds", "tcs"}});
  // The one row without the "reports" right. A user who holds "reports" but neither "owner" nor
  // "bill_history" is not offered it.
  defs.push_back({.key = "bill-history", .icon = "history_edu", .title = TEXT(rBillHistory),
                  .hint = TEXT(rBillHistoryHint), .rights = {"owner", "bill_history"}, .build = b::billHistory});
  defs.push_back({.key = "year-end", .icon = "menu_book", .title = TEXT(rYearEnd), .hint = TEXT(rYearEndHint),
                  .rights = reports, .build = b::yearEnd});
  // The one row with a month period; its builder can take the month from ReportParams::month(), as
  // "2024-03" from a range starting on 2024-03-01.
  defs.push_back({.key = "staff", .icon = "badge", .title = TEXT(rStaff), .hint = TEXT(rStaffHint),
                  .rights = {"reports", "attendance"}, .build = b::staff, .periodKind = PeriodKind::month});
  defs.push_back({.key = "expenses", .icon = "receipt", .title = TEXT(expensesTitle), .hint = TEXT(rExpensesHint),
                  .rights = {"reports", "expenses"}, .build = b::expenses});
#undef TEXT
  return defs;
}

}  // namespace

const std::vector<ReportDef>& reportDefs() {
  // A function-local static is built on the first call, and C++ makes that initialisation
  // thread-safe. The vector is const afterwards, so pointers to its rows stay valid while the
  // program runs.
  static const std::vector<ReportDef> defs = makeDefs();
  return defs;
}

const ReportDef* reportDef(std::string_view key) {
  // A linear search, which suits a table of this size. The pointer goes into the shared table, so
  // the caller must not delete it and must check for null when the key comes from outside, such as
  // a route.
  for (const ReportDef& def : reportDefs()) {
    if (def.key == key) return &def;
  }
  return nullptr;
}

std::chrono::year_month_day ReportDates::first() {
  using namespace std::chrono;
  return year_month_day{year{2000}, January, day{1}};
}

std::chrono::year_month_day ReportDates::last(std::chrono::year_month_day day) {
  // year_month_day has no arithmetic in days, so the sum is made on sys_days and turned back. It
  // counts days rather than a calendar year: 1 January 2025 gives 1 January 2026, but 1 January
  // 2024 gives 31 December 2024, because 2024 has 366 days.
  return std::chrono::year_month_day{std::chrono::sys_days{day} + std::chrono::days{365}};
}

ReportQueries reportQueriesFor(data::local::AppDatabase& database, const std::optional<std::string>& firm,
                               const std::vector<std::string>& userFirms) {
  // The order of the checks matters. An empty list means no limit, so it has to be handled before
  // the membership test, which would refuse any chosen firm. For a user limited to firms A and B,
  // no choice covers both, choosing B covers B, and choosing C throws before any queries object
  // exists.
  if (userFirms.empty()) return ReportQueries(database, firm);
  if (!firm) return ReportQueries(database, userFirms);
  if (std::find(userFirms.begin(), userFirms.end(), *firm) == userFirms.end()) {
    throw std::invalid_argument("The chosen firm is not one of the user's firms");
  }
  return ReportQueries(database, firm);
}

domain::billing::BillFieldMap readBillFields(std::optional<std::string_view> text) {
  try {
    // json::exception is the base class of the library's parse and type errors, so JSON of the
    // wrong shape that raises one of these also gives an empty map. Exceptions of other kinds
    // still reach the caller.
    return domain::billing::BillFields::parse(text);
  } catch (const nlohmann::json::exception&) {
    return {};
  }
}

}  // namespace tamvio::features::reports
