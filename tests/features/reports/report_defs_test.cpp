// The catalogue's rows, lookup, picker bounds and the lenient bill fields.
#include "features/reports/report_defs.h"

#include <gtest/gtest.h>

#include "core/date_text.h"
#include "l10n/app_localizations.h"

namespace tamvio::features::reports {
namespace {

// Joins with a bare comma and no space, as the rights and kinds appear in the expected table; an
// empty list gives an empty text.
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ",") + p;
  return out;
}

// One line per row: key, title and hint in English, rights, period, and the
// flags that are on, so that the whole table compares as one text.
std::string describe(const ReportDef& def, const l10n::ReportsTexts& en) {
  // Indexed by the number behind periodKind, so the order here must follow the enum's. A new
  // period kind needs its word added in the same place, or the lookup would run past the array.
  static const char* periods[] = {"range", "asOn", "month"};
  std::string line = def.key + " | " + def.title(en) + " | " + def.hint(en) + " | " + joined(def.rights) + " | " +
                     periods[static_cast<int>(def.periodKind)];
  // The flags are printed in this fixed order, whatever order the row sets them in, and the
  // expected table relies on it. A flag that is off prints nothing, so a plain report's line ends
  // with its period word.
  if (def.stockFilters) line += " stockFilters";
  if (def.needsParty) line += " needsParty";
  if (def.needsBillField) line += " needsBillField";
  if (def.featureSwitch) line += " switch:" + *def.featureSwitch;
  if (def.saleFilters) line += " saleFilters";
  if (def.accountFilter) line += " accountFilter";
  if (!def.kinds.empty()) line += " kinds:" + joined(def.kinds);
  if (def.categoryBrandChoices) line += " categoryBrand";
  for (const ReportTick& tick : def.ticks) {
    // "(reports)" marks a tick that needs the reports right on top of the rights that open the
    // report. Item-wise sales shows it on "Show purchases too" and not on its other two ticks.
    line += " tick:" + tick.key + "=" + tick.label(en) + (tick.needsReportsRight ? "(reports)" : "");
  }
  for (const ExcelOption& sort : def.sortChoices) line += " sort:" + sort.key + "=" + sort.label(en);
  return line;
}

TEST(ReportDefs, TheTwentyEightReportsInOrderWithTheirTextsRightsAndChoices) {
  const auto en = l10n::lookupAppLocalizations("en");
  // All rows become one text, so a report that is added, dropped, moved or reworded fails the
  // comparison. A deliberate change to the table needs the same change in the expected text, and a
  // moved row may also shift the positions used in the lookup test below.
  std::string table;
  for (const ReportDef& def : reportDefs()) table += describe(def, *en) + "\n";
  EXPECT_EQ(table,
            "counter | Counter closing | Today's sales and the money to hand over | billing,reports | range\n"
            "sales | Sales | By day, item, customer, person and counter | reports | range saleFilters\n"
            "purchases | Supplier bills | By supplier and item, with GST paid | reports,purchases | range saleFilters\n"
            "item-sales | Item-wise sales | Each product: quantity sold, average rate and amount | reports | range "
            "saleFilters categoryBrand tick:gst=Amount with GST tick:purchases=Show purchases too(reports) "
            "tick:unsold=Products with no sales sort:name=Name sort:amount=Amount, biggest first "
            "sort:qty=Quantity, biggest first\n"
            "daybook | Day register | All money in and out, with cash in hand | reports | range accountFilter\n"
            "ageing | Who owes you, whom you owe | Dues by how old they are | reports,collection | asOn\n"
            "party-history | Customer history | What one customer or supplier bought, paid and returned between two "
            "dates | reports,parties | range needsParty\n"
            "expiring | Expiring stock | Batches expired or expiring, with quantity and value | reports,stock | asOn\n"
            "serials | Serial numbers in stock | Each serial / IMEI number in stock, by product | reports,stock | asOn "
            "switch:serials\n"
            "stock | Stock in hand | Quantity and value of every item | reports,stock | asOn stockFilters\n"
            "gst | GST summary | GSTR-1 and GSTR-3B figures for your accountant | reports | range\n"
            "profit | Profit and loss | Sales, cost of goods, salaries and expenses | reports | range\n"
            "bill-profit | Profit per Bill | Profit and margin on each bill, lowest first | reports | range\n"
            "gst-purchases | Purchases (GSTR-2) | Supplier bills with GSTIN, GST paid and input tax credit | reports | "
            "range\n"
            "containers | Containers with customers | Who holds how many cylinders, crates or cans | reports,billing | "
            "asOn switch:containers\n"
            "loyalty | Loyalty points | Each customer's spend, points earned, used and left | reports | asOn\n"
            "pending-orders | Pending orders | What customers ordered and is still to deliver | "
            "reports,orders,billing | asOn\n"
            "by-field | Goods by bill field | What went out for each site, project or vehicle | reports | range "
            "needsBillField\n"
            "schedule-register | Schedule register | Every sale of a scheduled medicine with patient, doctor and batch "
            "| reports,billing | range switch:medicines\n"
            "brands | Sales by brand | Quantity, sales and profit for each brand | reports | range\n"
            "salesmen | Sales by salesman | Bills, sales, profit and incentive for each salesman | reports | range\n"
            "commission | Commission | What each referrer earned on the bills they brought, and what you owe them | "
            "reports | range\n"
            "position | Business Position | What the business has and owes on a day, and the owner's money | reports "
            "| asOn\n"
            "tds-tcs | TDS and TCS | TDS your customers cut and TCS you paid to suppliers, to match with Form 26AS | "
            "reports | range kinds:tds,tcs\n"
            "bill-history | Bill history | Bills edited after saving, edited after GST filing, months filed and "
            "cancelled bills, by bill date | owner,bill_history | range\n"
            "year-end | Year-end summary | Profit, what the shop has and owes, closing stock and who owes whom, in "
            "one file | reports | range\n"
            "staff | Attendance and salary | Month sheet for all staff | reports,attendance | month\n"
            "expenses | Expenses | By category and month | reports,expenses | range\n");
  // describe prints neither the icon nor the build function, so an unset one would not show in the
  // table comparison; they are checked here for each row.
  for (const ReportDef& def : reportDefs()) {
    EXPECT_FALSE(def.icon.empty()) << def.key;
    EXPECT_NE(def.build, nullptr) << def.key;
  }
}

TEST(ReportDefs, LookupIsByTheExactKey) {
  // An ASSERT, so the test stops here if even a plain key is not found.
  ASSERT_NE(reportDef("sales"), nullptr);
  // Compares addresses, not contents: lookup must hand out the table's own row and not a copy.
  // Positions count from 0, so 1 is the second report and 27 the twenty-eighth.
  EXPECT_EQ(reportDef("sales"), &reportDefs()[1]);
  EXPECT_EQ(reportDef("expenses"), &reportDefs()[27]);
  // Near misses must fail too: another letter case, a trailing space and the empty text.
  // "running-low" is the key of a summary line in the stock report, not of a report.
  for (const char* missing : {"Sales", "money-accounts", "", "sales ", "running-low"}) {
    EXPECT_EQ(reportDef(missing), nullptr) << missing;
  }
}

TEST(ReportDefs, MonthOfTheRangeAndPickerBounds) {
  // A month report has no month field of its own; the month is read from the range, here as year
  // and month without the day.
  EXPECT_EQ((ReportParams{.range = {"2025-02-01", "2025-02-28"}}).month(), "2025-02");
  using core::DateText;
  EXPECT_EQ(DateText::of(ReportDates::first()), "2000-01-01");
  // The last day on offer is 365 days after the given one, which is not always the same date a
  // year later. From 2024-01-01 it is 2024-12-31, because 2024 has 366 days, and from 2023-03-01
  // it is 2024-02-29.
  const struct {
    const char* day;
    const char* last;
  } cases[] = {{"2025-03-31", "2026-03-31"}, {"2024-01-01", "2024-12-31"}, {"2023-03-01", "2024-02-29"}};
  for (const auto& c : cases) EXPECT_EQ(DateText::of(ReportDates::last(DateText::parse(c.day))), c.last) << c.day;
}

TEST(ReportDefs, BillFieldsThatAreNotJsonReadAsNone) {
  // A missing value, broken JSON and an empty text all give an empty result and must not throw, so
  // a report can still be built when the stored setting is unreadable.
  EXPECT_TRUE(readBillFields(std::nullopt).empty());
  EXPECT_TRUE(readBillFields("not json {").empty());
  EXPECT_TRUE(readBillFields("").empty());
  // The fields are looked up by the JSON object's own keys, which stay texts: "2" is a key, not a
  // position, and need not start from "1".
  const auto fields = readBillFields(R"({"2": {"name": "Vehicle no.", "kinds": ["sale"]}})");
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields.at("2").name, "Vehicle no.");
}

}  // namespace
}  // namespace tamvio::features::reports
