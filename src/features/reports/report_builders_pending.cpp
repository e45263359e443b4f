// Builders still to be written: each gives its report's title and period only.
#include "features/reports/report_builders_internal.h"

namespace tamvio::features::reports::builders {

namespace {
// Makes a report document that holds a title and a subtitle and nothing more. Each of the 28
// functions passes its own key to one shared helper, which finds the report's row in the table,
// calls the row's title function with the texts it was given, and takes params.periodLabel as the
// subtitle. The other parts of the document keep their defaults. The helper dereferences the row
// at once, and reportDef returns null for an unknown key, so a key here must equal the table's key
// letter for letter.
ReportDoc pending(std::string_view key, const ReportParams& params, const AppLocalizations& texts) {
  return {.title = reportDef(key)->title(texts), .subtitle = params.periodLabel};
}
}  // namespace

// The queries parameter has no name because nothing is read from the database. It stays in the
// signature because the table holds its builders under one function pointer type, ReportBuilder.
ReportDoc stock(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("stock", params, texts); }
ReportDoc expiring(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("expiring", params, texts); }
ReportDoc serials(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("serials", params, texts); }
// The keys are not spelled like the functions: partyHistory looks up "party-history", whose row
// gives the title from rPartyHistory. Renaming a function changes nothing here, while changing the
// key breaks the lookup.
ReportDoc partyHistory(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("party-history", params, texts); }
ReportDoc ageing(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("ageing", params, texts); }
ReportDoc sales(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("sales", params, texts); }
ReportDoc purchases(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("purchases", params, texts); }
ReportDoc counter(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("counter", params, texts); }
// This key is one word, "daybook", without the hyphen that the other two-word names take.
ReportDoc dayBook(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("daybook", params, texts); }
ReportDoc itemSales(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("item-sales", params, texts); }
ReportDoc brands(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("brands", params, texts); }
ReportDoc salesmen(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("salesmen", params, texts); }
ReportDoc commission(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("commission", params, texts); }
ReportDoc pendingOrders(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("pending-orders", params, texts); }
ReportDoc byField(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("by-field", params, texts); }
ReportDoc scheduleRegister(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("schedule-register", params, texts); }
ReportDoc containers(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("containers", params, texts); }
// The title text need not follow the key either: the row "loyalty" takes loyaltyTitle, and
// "tds-tcs" takes ttTitle.
ReportDoc loyalty(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("loyalty", params, texts); }
ReportDoc gst(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("gst", params, texts); }
ReportDoc gstPurchases(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("gst-purchases", params, texts); }
ReportDoc tdsTcs(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("tds-tcs", params, texts); }
ReportDoc billHistory(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("bill-history", params, texts); }
ReportDoc profit(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("profit", params, texts); }
ReportDoc billProfit(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("bill-profit", params, texts); }
// A report on the state of one day is handled like one over a range, since the period's wording
// arrives ready made in periodLabel and periodKind is not looked at.
ReportDoc position(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("position", params, texts); }
ReportDoc yearEnd(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("year-end", params, texts); }
ReportDoc staff(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("staff", params, texts); }
ReportDoc expenses(ReportQueries&, const ReportParams& params, const AppLocalizations& texts) { return pending("expenses", params, texts); }

}  // namespace tamvio::features::reports::builders
