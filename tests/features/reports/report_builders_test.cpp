// The builders' own rules on small businesses written straight into the
// tables: each case holds exactly the rows its rule is about.
#include <gtest/gtest.h>

#include "../../data/repositories/report_business.h"
#include "doc_text.h"
#include "features/reports/report_builders_internal.h"
#include "features/reports/report_defs.h"
#include "l10n/app_localizations.h"

namespace tamvio::features::reports {
namespace {

using data::repositories::testing::ReportBusiness;
using testing::cellText;

TEST(PreviousRange, StepsBackByMonthsOrByDays) {
  // A range that begins on the first of a month goes back by the calendar months it covers, with
  // the last day cut to fit: 30 March becomes 28 February. Other ranges go back by their length in
  // days and end the day before they began: 5 March to 4 April is 31 days, so the earlier one runs
  // from 2 February to 4 March.
  const struct {
    const char *from, *to, *prevFrom, *prevTo;
  } cases[] = {
      {"2025-04-01", "2025-06-30", "2025-01-01", "2025-03-31"},  // a quarter
      {"2025-06-01", "2025-06-14", "2025-05-01", "2025-05-14"},  // part of a month, same days
      {"2025-03-01", "2025-03-30", "2025-02-01", "2025-02-28"},  // the shorter month's last day
      {"2024-03-01", "2024-03-31", "2024-02-01", "2024-02-29"},  // a last day gives a last day
      {"2025-06-10", "2025-06-16", "2025-06-03", "2025-06-09"},  // seven days back
      {"2025-06-15", "2025-06-15", "2025-06-14", "2025-06-14"},  // one day
      {"2025-06-01", "2025-06-01", "2025-05-01", "2025-05-01"},  // a month's first day alone
      {"2025-01-01", "2025-12-31", "2024-01-01", "2024-12-31"},  // a year
      {"2025-03-05", "2025-04-04", "2025-02-02", "2025-03-04"},  // 31 days across February
  };
  for (const auto& c : cases) {
    EXPECT_EQ(builders::previousRange({c.from, c.to}), (DateRange{c.prevFrom, c.prevTo})) << c.from << " " << c.to;
  }
}

// GoogleTest makes a new fixture object for each test, so documents and numbers start afresh every
// time. Tests write rows with doc and party, run a report over them with build, and pick a keyed
// figure out of its summary with line.
class SmallBusiness : public ::testing::Test {
protected:
  ReportBusiness business;
  // Counts the documents of one test; it gives each its id, its bill number and a finalizing time
  // one step later than the one before.
  int number_ = 0;

  void SetUp() override { business.catalogue(); }

  // Amounts are in paise, so the defaults describe a sale of ₹100.00 plus ₹18.00 tax, dated inside
  // the May 2026 range that build falls back to. Tests name only the members that matter to them,
  // and designated initializers must keep this order.
  struct Doc {
    std::string type = "sale";
    std::string date = "2026-05-10";
    std::int64_t taxable = 10000;
    std::int64_t tax = 1800;
    std::optional<std::string> party{};
    bool taxInCost = false;
    std::string series = "series-INV";
  };

  // Writes only the invoice row, with no item lines or payments. The tax is halved into CGST and
  // SGST with the odd paisa going to SGST, so 1801 becomes 900 and 901 and the parts still add up
  // to the total.
  std::string doc(const Doc& d) {
    const std::string id = "doc-" + std::to_string(++number_);
    business.run("INSERT INTO invoices (id, type, series_id, number, status, party_id, invoice_date, subtotal_paise, "
                 "cgst_paise, sgst_paise, igst_paise, round_off_paise, total_paise, finalized_at, tax_in_cost) VALUES "
                 "(?, ?, ?, ?, 'final', ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)",
                 {id, d.type, d.series, std::int64_t{number_},
                  d.party ? data::sql::SqlValue(*d.party) : data::sql::SqlValue(), d.date, d.taxable, d.tax / 2,
                  d.tax - d.tax / 2, d.taxable + d.tax, std::int64_t{1775000000000 + number_},
                  std::int64_t{d.taxInCost ? 1 : 0}});
    return id;
  }

  // Every party is stored as a supplier; no GSTIN is stored as SQL NULL, not as an empty text.
  void party(const std::string& id, const std::string& name, const std::optional<std::string>& gstin) {
    business.run("INSERT INTO parties (id, name, type, gstin) VALUES (?, ?, 'supplier', ?)",
                 {id, name, gstin ? data::sql::SqlValue(*gstin) : data::sql::SqlValue()});
  }

  // Fills in May 2026 and its last day only where the caller left the range or today empty, but
  // sets seesAll whatever was passed. The key must be one of the report table's, because reportDef
  // gives a null pointer for others and the result is used directly.
  ReportDoc build(std::string_view key, ReportParams params = {}) {
    if (params.range.from.empty()) params.range = {"2026-05-01", "2026-05-31"};
    if (params.today.empty()) params.today = "2026-05-31";
    params.seesAll = true;
    ReportQueries queries(business.database, std::nullopt);
    static const auto en = l10n::lookupAppLocalizations("en");
    return reportDef(key)->build(queries, params, *en);
  }

  // Returns the first summary line with this key; lines without a key never match. "missing"
  // cannot be mistaken for a figure, since cellText begins with a kind letter and a colon.
  static std::string line(const ReportDoc& doc, std::string_view key) {
    for (const auto& l : doc.summary) {
      if (l.key == key) return cellText(l.cell);
    }
    return "missing";
  }
};

// A supplier bill whose tax the business counts in the cost is listed, but
// claims no input credit, as in the GST summary's input tax.
TEST_F(SmallBusiness, InputTaxCreditLeavesOutTaxCountedInTheCost) {
  party("sup-1", "Gupta Traders", "27AAPFU0939F1ZV");
  party("sup-2", "No GSTIN", std::nullopt);
  // In rupees: bills of 1,000 with tax 180, 500 with tax 90 counted in the cost, 700 with tax 126
  // from the supplier without a GSTIN, and a debit note of 100 with tax 18.
  doc({.type = "purchase", .taxable = 100000, .tax = 18000, .party = "sup-1", .series = "series-PUR"});
  doc({.type = "purchase", .taxable = 50000, .tax = 9000, .party = "sup-1", .taxInCost = true, .series = "series-PUR"});
  doc({.type = "purchase", .taxable = 70000, .tax = 12600, .party = "sup-2", .series = "series-PUR"});
  doc({.type = "debit_note", .taxable = 10000, .tax = 1800, .party = "sup-1", .series = "series-DN"});

  const ReportDoc gstr2 = build("gst-purchases");
  EXPECT_EQ(gstr2.sections[0].rows.size(), 2u) << "both bills of the registered supplier are listed";
  // The second section holds the debit note, which is why its columns are subtracted below.
  EXPECT_EQ(gstr2.sections[1].rows.size(), 1u);
  EXPECT_EQ(cellText(gstr2.summary[0].cell), "M:₹1,400.00") << "taxable: 1000 + 500 less 100";
  EXPECT_EQ(line(gstr2, "itc"), "M:₹162.00") << "credit: 180 less 18; the 90 counted in the cost is left out";
  EXPECT_EQ(line(gstr2, "itc-in-cost"), "M:₹90.00") << "the tax left out of the credit has its own line";
  // The headline lines add up to the tax columns of the rows.
  std::int64_t columns = 0;
  // Columns 5 to 7 are the tax columns and must be money cells, or std::get throws. Bills add
  // 18000 + 9000 and the debit note takes off 1800, giving 25200, which equals the credit of 16200
  // plus the 9000 in the cost.
  for (std::size_t s = 0; s < 2; ++s) {
    for (const auto& row : gstr2.sections[s].rows) {
      for (std::size_t c = 5; c < 8; ++c) columns += (s == 0 ? 1 : -1) * std::get<domain::reports::MoneyCell>(row[c].value()).paise;
    }
  }
  EXPECT_EQ(columns, 16200 + 9000);

  // The GST summary's input tax leaves out the same bill (and takes in the
  // supplier without a GSTIN): 180 + 126 less 18.
  const ReportDoc summary = build("gst");
  std::string credit = "missing";
  for (const auto& l : summary.summary) {
    if (l.label == "GST paid on supplier bills (credit)") credit = cellText(l.cell);
  }
  EXPECT_EQ(credit, "M:₹288.00");
}

TEST_F(SmallBusiness, ComparedWithThePreviousPeriodTonedBySalesAndNeutralForPurchases) {
  // With no tax the total equals the taxable value, so the change is (8750 - 10000) / 10000 =
  // -12.5% for sales and purchases alike; only the tone may differ.
  doc({.date = "2026-04-10", .taxable = 10000, .tax = 0});
  doc({.date = "2026-05-10", .taxable = 8750, .tax = 0});
  doc({.type = "purchase", .date = "2026-04-10", .taxable = 10000, .tax = 0, .series = "series-PUR"});
  doc({.type = "purchase", .date = "2026-05-10", .taxable = 8750, .tax = 0, .series = "series-PUR"});
  const ReportDoc sales = build("sales");
  const ReportDoc purchases = build("purchases");
  // The expected text uses the true minus sign U+2212, so an ordinary hyphen would not match.
  EXPECT_EQ(line(sales, "sales-change"), "P:\u221212.5%");
  // The comparison line stands fourth only when there is an earlier period to compare with;
  // without one that place belongs to "Bills", as the empty sales report in the next test shows.
  EXPECT_EQ(sales.summary[3].label, "Compared with 01/04/2026 to 30/04/2026");
  EXPECT_EQ(sales.summary[3].tone, domain::reports::Tone::bad);
  EXPECT_EQ(line(purchases, "purchases-change"), "P:\u221212.5%");
  EXPECT_EQ(purchases.summary[3].tone, domain::reports::Tone::normal);

  // This brings May to 8750 + 1250 = 10000, the same as April: no change counts as good, not as
  // neutral.
  doc({.date = "2026-05-11", .taxable = 1250, .tax = 0});
  const ReportDoc level = build("sales");
  EXPECT_EQ(line(level, "sales-change"), "P:0.0%");
  EXPECT_EQ(level.summary[3].tone, domain::reports::Tone::good);

  // Nothing sold before: no comparison line.
  EXPECT_EQ(line(build("sales", {.range = {"2026-04-01", "2026-04-30"}}), "sales-change"), "missing");
}

TEST_F(SmallBusiness, NoDocumentsGiveZerosAndTheFixedSections) {
  const ReportDoc sales = build("sales");
  // The blank second line is the empty subtitle. "[bills 0]" means the list of bill ids is present
  // but empty; docText would print nothing for an absent one. Sections keep their headers when
  // they have no rows.
  EXPECT_EQ(testing::docText(sales),
            "# Sales\n\n"
            "= Total sales | M:₹0.00 big {sales-total}\n"
            "= Received | M:₹0.00 {sales-received}\n"
            "= Balance due | M:₹0.00 {sales-pending}\n"
            "= Bills | N:0\n"
            "= Taxable value | M:₹0.00\n"
            "= GST | M:₹0.00\n"
            "## Bills and returns [searchable] [bills 0]\n"
            "| Date | Bill no. | Customer / supplier | Type | Paid by | Total | Balance due |\n"
            "## By day\n| Date | Bills | GST | Total |\n"
            "## Products\n| Product | Quantity | GST | Total |\n"
            "## Customers\n| Customer / supplier | Bills | Total |\n"
            "## By person\n| Person | Bills | Total |\n"
            "## By counter\n| Counter | Bills | Total |\n");
  const ReportDoc counter = build("counter");
  EXPECT_EQ(counter.summary.size(), 6u) << "bills, sales, three money-in lines, cash to hand over";
  // Unlike sales, these reports drop sections that have nothing to show, so screens and exports
  // cannot count on a fixed number.
  const ReportDoc tds = build("tds-tcs");
  EXPECT_TRUE(tds.sections.empty());
  const ReportDoc expenses = build("expenses");
  EXPECT_EQ(expenses.sections.size(), 2u) << "no monthly section";
  const ReportDoc byField = build("by-field");
  EXPECT_EQ(byField.summary.size(), 2u);
  EXPECT_TRUE(byField.sections.empty());
  const ReportDoc history = build("party-history");
  // No party was chosen in the parameters, so the report is a title and a note, with neither
  // summary nor sections.
  EXPECT_EQ(testing::docText(history), "# Customer history\n\n! Choose a customer or supplier\n");
}

TEST_F(SmallBusiness, StockRunningLowToBuyAndTheLowOnlyForm) {
  // Items of the catalogue: set stock levels through opening movements and levels.
  const auto item = [&](const std::string& name, std::int64_t qty, std::optional<std::int64_t> level) {
    // The id is derived from the name, so names must differ within the test; the movement's id
    // adds ":m" to it.
    const std::string id = ReportBusiness::uid("stock-case:" + name);
    business.run("INSERT INTO items (id, name, unit, track_stock, low_stock_milli, category) VALUES "
                 "(?, ?, 'pcs', 1, ?, 'case')",
                 {id, name, level ? data::sql::SqlValue(*level) : data::sql::SqlValue()});
    business.run("INSERT INTO stock_movements (id, item_id, qty_delta_milli, occurred_on, kind) VALUES "
                 "(?, ?, ?, '2026-05-01', 'adjustment')",
                 {id + ":m", id, qty});
  };
  // Quantities and levels are in thousandths: -2500 is minus 2.5 pieces and 5000 is a level of 5.
  item("A none at zero", 0, std::nullopt);
  item("B minus 2.5", -2500, std::nullopt);
  item("C level 5 at 4", 4000, 5000);
  item("D level 5 at 6", 6000, 5000);
  item("E level 2 at 3.2", 3200, 2000);
  item("F level 2 at 2", 2000, 2000);
  // All the items above carry the category "case", so asking for it keeps the catalogue's own
  // items out of the expected list.
  const ReportDoc stock = build("stock", {.category = "case"});
  std::string low;
  for (const auto& row : stock.sections[0].rows) low += row[0].display() + " buys " + row[3].display() + "; ";
  // Stock exactly at its level counts as low, so F is listed, while D and E stand above theirs.
  // The amounts for C and F match twice the level less the stock: 10 - 4 = 6 and 4 - 2 = 2.
  // Without a level, A at zero buys 1 and B rounds its shortage of 2.5 up to 3.
  EXPECT_EQ(low, "A none at zero buys 1; B minus 2.5 buys 3; C level 5 at 4 buys 6; F level 2 at 2 buys 2; ");
  EXPECT_EQ(stock.sections.size(), 4u);

  // The low-only form shows the same four items, but with its own title, a single count in the
  // summary and one section in place of four.
  const ReportDoc onlyLow = build("stock", {.category = "case", .lowOnly = true});
  EXPECT_EQ(onlyLow.title, "Running Low");
  ASSERT_EQ(onlyLow.summary.size(), 1u);
  EXPECT_EQ(line(onlyLow, "running-low"), "N:4");
  EXPECT_EQ(onlyLow.sections.size(), 1u);
}

}  // namespace
}  // namespace tamvio::features::reports
