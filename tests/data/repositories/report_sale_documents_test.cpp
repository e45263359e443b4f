/*
 * Runs the sale, purchase, item, counter and stock reports against a seeded database and compares
 * the rows they return with hand-computed figures. A fixture seeds a catalogue, then its helpers
 * insert invoices, lines and payments by plain SQL, so a case controls status, date, tax and payer
 * directly. Document ids returned by one helper are passed to the others, which ties lines and
 * payments to their invoice. The report object is rebuilt for a query as needed, so rows added
 * midway through a case show up in the next read. Amounts are in paise and quantities in
 * thousandths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/report_queries.h"
#include "report_business.h"

namespace tamvio::data::repositories {
namespace {

using testing::ReportBusiness;

// A catalogue with documents written straight into the tables, so each
// case shows exactly the rows its rule is about.
class SaleDocuments : public ::testing::Test {
protected:
  ReportBusiness business;
  // One counter feeds document and payment ids as well as the printed document number, so a
  // payment inserted between two documents leaves a gap in the numbering. GoogleTest builds a new
  // fixture object for each test, so it restarts at 0.
  int number_ = 0;

  void SetUp() override { business.catalogue(); }

  // Defaults describe a final sale of 10000 taxable plus 1800 tax, 11800 in total, so a case names
  // only what differs. Designated initializers must follow the declaration order, so moving a
  // field breaks the callers that set it with others.
  struct Doc {
    std::string type = "sale";
    std::string date = "2026-05-10";
    std::int64_t taxable = 10000;
    std::int64_t tax = 1800;
    std::string status = "final";
    std::string series = "series-INV";
    std::optional<std::string> party{};
    std::optional<std::string> walkIn{};
    std::optional<std::string> user{};
    std::optional<std::string> userName{};
    std::optional<std::string> supplierBill{};
  };

  // Takes the next number for both the id and the invoice number, then returns the id for
  // attaching lines and payments. Tax is halved with the odd paisa going to SGST: 1801 would give
  // 900 and 901, so the parts still add up to the tax and to the stored total. Adding the number
  // to finalized_at makes later documents finalize later.
  std::string doc(const Doc& d) {
    const std::string id = "doc-" + std::to_string(++number_);
    business.run("INSERT INTO invoices (id, type, series_id, number, status, party_id, cash_customer_name, "
                 "invoice_date, subtotal_paise, cgst_paise, sgst_paise, igst_paise, round_off_paise, total_paise, "
                 "finalized_at, created_by, created_by_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, "
                 "?, ?)",
                 {id, d.type, d.series, std::int64_t{number_}, d.status, opt(d.party), opt(d.walkIn), d.date,
                  d.taxable, d.tax / 2, d.tax - d.tax / 2, d.taxable + d.tax, std::int64_t{1775000000000 + number_},
                  opt(d.user), opt(d.userName)});
    business.run("UPDATE invoices SET supplier_bill_number = ? WHERE id = ?", {opt(d.supplierBill), id});
    return id;
  }

  // Adds one line with its own amounts; nothing here reconciles them with the invoice header, so a
  // case that compares both must make them agree. A null item gives a free-text line known only by
  // its name.
  void line(const std::string& invoice, const std::optional<std::string>& item, const std::string& name,
            std::int64_t qtyMilli, std::int64_t taxable, std::int64_t tax,
            const std::optional<std::string>& details = std::nullopt) {
    // Static, so it keeps counting across tests in the same process. It keeps line ids distinct
    // and positions rising in insertion order, but the position is not the line's index within its
    // invoice.
    static int serial = 0;
    business.run("INSERT INTO invoice_lines (id, invoice_id, position, item_id, name, unit, qty_milli, "
                 "unit_size_milli, unit_price_paise, discount_paise, price_includes_tax, tax_rate_bp, taxable_paise, "
                 "cgst_paise, sgst_paise, igst_paise, total_paise) VALUES (?, ?, ?, ?, ?, 'pcs', ?, 1000, 0, 0, 0, "
                 "1800, ?, ?, ?, 0, ?)",
                 {invoice + "-line-" + std::to_string(++serial), invoice, std::int64_t{serial}, opt(item), name,
                  qtyMilli, taxable, tax / 2, tax - tax / 2, taxable + tax});
    // Uses the same serial as the insert above, so it must run before another line is added.
    business.run("UPDATE invoice_lines SET details = ? WHERE id = ?",
                 {opt(details), invoice + "-line-" + std::to_string(serial)});
  }

  // Records incoming money and allocates the full amount to one invoice. Nothing caps it at the
  // invoice total, which lets a case build an overpaid bill. The payment date is fixed inside the
  // May range, whatever the date of the invoice.
  void payment(const std::string& invoice, const std::string& mode, std::int64_t paise,
               const std::optional<std::string>& account = std::nullopt, const std::string& status = "active") {
    const std::string id = "pay-" + std::to_string(++number_);
    business.run("INSERT INTO payments (id, direction, mode, amount_paise, paid_on, account_id, status) VALUES "
                 "(?, 'in', ?, ?, '2026-05-10', ?, ?)",
                 {id, mode, paise, opt(account), status});
    business.run("INSERT INTO payment_allocations (id, payment_id, invoice_id, amount_paise) VALUES (?, ?, ?, ?)",
                 {id + "-a", id, invoice, paise});
  }

  // Turns an absent optional into a default-constructed SqlValue instead of an empty text, so a
  // missing name and a blank one stay different inputs.
  static sql::SqlValue opt(const std::optional<std::string>& text) {
    return text ? sql::SqlValue(*text) : sql::SqlValue();
  }

  // Builds a new query object over the same database on each call, so an assertion reads the rows
  // as they are at that moment.
  ReportQueries reports() { return ReportQueries(business.database, std::nullopt); }
};

const DateRange mayRange{"2026-05-01", "2026-05-31"};

// Checks the filter's own output without running a query: the boolean picks the purchase side, and
// kind narrows to bills or returns. An unknown kind yields an empty type list instead of falling
// back to both types.
TEST_F(SaleDocuments, FilterTypesAndConditions) {
  EXPECT_EQ(SaleFilter{}.types(false), "'sale', 'credit_note'");
  EXPECT_EQ(SaleFilter{}.types(true), "'purchase', 'debit_note'");
  EXPECT_EQ(SaleFilter{.kind = "bills"}.types(false), "'sale'");
  EXPECT_EQ(SaleFilter{.kind = "returns"}.types(true), "'debit_note'");
  EXPECT_EQ(SaleFilter{.kind = "other"}.types(false), "");
  const AccountCondition empty = SaleFilter{}.sql();
  EXPECT_EQ(empty.condition, "");
  EXPECT_TRUE(empty.arguments.empty());
  // Sets the fields together to pin the order of the bound arguments, which must match the order
  // of the placeholders. Only "f1" of the firm key is bound, the counter contributes its series
  // ids and not its letter, and the empty place becomes an IS NULL test with no argument.
  const AccountCondition all = SaleFilter{.firm = "firm1:f1", .counter = "B", .counterSeries = {"s1", "s2"},
                                          .place = "", .salesman = "m", .person = "u", .mode = "upi",
                                          .account = "acc"}
                                   .sql();
  EXPECT_EQ(all.arguments, (std::vector<sql::SqlValue>{"s1", "s2", "f1", "m", "u", "upi", "acc"}));
  EXPECT_NE(all.condition.find("i.godown_id IS NULL"), std::string::npos);
  // A counter without series still adds a condition. Dropping it would widen the report to every
  // counter, while this form finds no bill, as the summary case confirms.
  EXPECT_EQ(SaleFilter{.counter = "B"}.sql().condition, " AND i.series_id IN ('')");
}

// One document per rule: only the final May sale counts as a bill, the cancelled one is reported
// apart as 5000 + 900 = 5900, the deleted one appears nowhere, the credit note is subtracted only
// in the net figures, and the June sale is out of range.
TEST_F(SaleDocuments, SummaryCountsFinalBillsCancelledAndReturnsApart) {
  const std::string bill = doc({.taxable = 100000, .tax = 18000, .user = "u1", .userName = "Ravi"});
  line(bill, business.itemNamed("Rice").id, "Rice", 3000, 60000, 10800);
  line(bill, std::nullopt, "Bag", 1000, 40000, 7200);
  doc({.taxable = 5000, .tax = 900, .status = "cancelled"});
  doc({.taxable = 7000, .tax = 1260, .status = "deleted"});
  doc({.type = "credit_note", .taxable = 20000, .tax = 3600, .series = "series-CN"});
  doc({.date = "2026-06-01", .taxable = 99999, .tax = 0});

  const SalesReport report = reports().sales(mayRange, {});
  EXPECT_EQ(report.billCount, 1);
  EXPECT_EQ(report.taxablePaise, 100000);
  EXPECT_EQ(report.taxPaise, 18000);
  EXPECT_EQ(report.totalPaise, 118000);
  EXPECT_EQ(report.cancelledCount, 1);
  EXPECT_EQ(report.cancelledPaise, 5900);
  EXPECT_EQ(report.returnCount, 1);
  EXPECT_EQ(report.returnTotalPaise, 23600);
  EXPECT_EQ(report.netTotalPaise(), 118000 - 23600);
  EXPECT_EQ(report.netTaxPaise(), 18000 - 3600);
  ASSERT_EQ(report.byItem.size(), 2u);
  // Item amounts include tax: 60000 + 10800 = 70800 for Rice. The quantity is in thousandths, so
  // 3000 means three pieces.
  EXPECT_EQ(report.byItem[0], (Total{"Rice", business.itemNamed("Rice").id, 3000, 70800, 10800}));
  EXPECT_EQ(report.byItem[1], (Total{"Bag", std::nullopt, 1000, 47200, 7200}));
  // In the groupings by day, user and counter, the quantity field holds the plain number of bills,
  // so 1 here means one bill and not a thousandth.
  EXPECT_EQ(report.byDay, (std::vector<Total>{{"2026-05-10", std::nullopt, 1, 118000, 18000}}));
  EXPECT_EQ(report.byUser, (std::vector<Total>{{"Ravi", std::nullopt, 1, 118000, 18000}}));
  // A prefix without a counter letter is counter "A", as in the counter filter.
  EXPECT_EQ(report.byCounter, (std::vector<Total>{{"A", std::nullopt, 1, 118000, 18000}}));

  // With returns only, the bill figures, the cancelled count and the breakdowns are empty while
  // the return total stays. The bills filter below does the opposite.
  const SalesReport returns = reports().sales(mayRange, {.kind = "returns"});
  EXPECT_EQ(returns.billCount, 0);
  EXPECT_EQ(returns.cancelledCount, 0);
  EXPECT_TRUE(returns.byDay.empty() && returns.byItem.empty() && returns.byParty.empty() &&
              returns.byUser.empty() && returns.byCounter.empty());
  EXPECT_EQ(returns.returnTotalPaise, 23600);
  const SalesReport bills = reports().sales(mayRange, {.kind = "bills"});
  EXPECT_EQ(bills.billCount, 1);
  EXPECT_EQ(bills.returnCount, 0);
  EXPECT_EQ(bills.returnTotalPaise, 0);
  EXPECT_EQ(reports().sales(mayRange, {.counter = "B"}).billCount, 0);
}

// "Meena" and "  meena " join into one row of two bills worth 1000 + 2000 = 3000. A missing name
// and one made only of spaces share the blank row, 500 + 400 = 900. The label of the joined row is
// left unchecked, so neither spelling is promised. Rows are read by index, so their order matters
// too.
TEST_F(SaleDocuments, WalkInBillsGroupByTrimmedNameWithoutCase) {
  doc({.taxable = 1000, .tax = 0, .walkIn = "Meena"});
  doc({.taxable = 2000, .tax = 0, .walkIn = "  meena "});
  doc({.taxable = 500, .tax = 0});
  doc({.taxable = 400, .tax = 0, .walkIn = "   "});
  doc({.taxable = 9000, .tax = 0, .party = business.customers[0]});
  const SalesReport report = reports().sales(mayRange, {});
  ASSERT_EQ(report.byParty.size(), 3u);
  EXPECT_EQ(report.byParty[0], (Total{"Customer 0", std::nullopt, 1, 9000, 0}));
  EXPECT_EQ(report.byParty[1].amountPaise, 3000);
  EXPECT_EQ(report.byParty[1].qtyMilli, 2);
  EXPECT_EQ(report.byParty[2], (Total{"", std::nullopt, 2, 900, 0}));
}

// Each payment filter must find exactly one bill. The third bill also carries a cancelled cash
// payment, so counting cancelled money would make the cash filter return two.
TEST_F(SaleDocuments, PaymentFiltersAndChoices) {
  const std::string cash = doc({.user = "u2", .userName = "Zoya"});
  const std::string upi = doc({.user = "u1", .userName = "Anil"});
  const std::string account = doc({});
  doc({.status = "deleted"});
  payment(cash, "cash", 5000);
  payment(upi, "upi", 5000);
  payment(account, "bank", 5000, testing::bankAccountId);
  payment(account, "cash", 100, std::nullopt, "cancelled");
  EXPECT_EQ(reports().sales(mayRange, {.mode = "cash"}).billCount, 1);
  EXPECT_EQ(reports().sales(mayRange, {.account = "cash"}).billCount, 1);
  EXPECT_EQ(reports().sales(mayRange, {.account = "bank"}).billCount, 1);
  EXPECT_EQ(reports().sales(mayRange, {.account = testing::bankAccountId}).billCount, 1);
  EXPECT_EQ(reports().sales(mayRange, {.person = "u1"}).billCount, 1);

  // These prefixes cover how a counter letter is derived: the part after the dash in "INV-B" and
  // "X-AB", the whole of the two-letter "CD", and "A" for the plain three-letter "ABC". Each
  // series also gets a bill, because the comparison with the sales report below needs every
  // counter to have a row there.
  for (const auto& [prefix, id] : std::vector<std::pair<std::string, std::string>>{
           {"INV-B", "series-b"}, {"X-AB", "series-ab"}, {"CD", "series-cd"}, {"ABC", "series-abc"}}) {
    business.run("INSERT INTO invoice_series (id, prefix, owner_device_id) VALUES (?, ?, 'device-1')", {id, prefix});
    doc({.series = id});
  }
  const SaleFilterChoices choices = reports().saleFilterChoices(false);
  EXPECT_EQ(choices.counters,
            (std::vector<CounterChoice>{{"A", {"series-INV", "series-abc"}}, {"AB", {"series-ab"}}, {"B", {"series-b"}},
                                        {"CD", {"series-cd"}}}));
  // Bills without a godown give one choice with an empty key and no name; the same empty key is
  // what the place filter turns into its IS NULL test.
  EXPECT_EQ(choices.godowns, (std::vector<PlaceChoice>{{"", std::nullopt}}));
  EXPECT_EQ(choices.users, (std::vector<NamedChoice>{{"u1", "Anil"}, {"u2", "Zoya"}}));
  EXPECT_EQ(choices.modes, (std::vector<std::string>{"cash", "upi", "bank"}));
  EXPECT_TRUE(reports().saleFilterChoices(true).counters.empty());

  // "By counter" names each counter by the filter's letter: "INV" and "ABC"
  // are both counter "A", so they make one row that the filter's "A" finds.
  std::set<std::string> counters, letters;
  for (const Total& counter : reports().sales(mayRange, {}).byCounter) counters.insert(counter.label);
  for (const CounterChoice& choice : choices.counters) letters.insert(choice.letter);
  EXPECT_EQ(counters, letters);
  // Feeds each offered choice back as a filter. The series ids must go along with the letter,
  // since the letter alone selects nothing. Counter "A" should give one row of four bills: three
  // from series-INV and one from series-abc, the deleted bill left out.
  for (const CounterChoice& choice : choices.counters) {
    const SalesReport one = reports().sales(mayRange, {.counter = choice.letter, .counterSeries = choice.seriesIds});
    ASSERT_EQ(one.byCounter.size(), 1u) << choice.letter;
    EXPECT_EQ(one.byCounter[0].label, choice.letter);
    EXPECT_EQ(one.byCounter[0].qtyMilli, one.billCount) << choice.letter;
  }
}

TEST_F(SaleDocuments, TransactionsNumberPartyAndPayments) {
  const std::string purchase = doc({.type = "purchase", .series = "series-PUR", .supplierBill = "S-17"});
  const std::string debit = doc({.type = "debit_note", .series = "series-DN", .supplierBill = "S-18"});
  // Queries again on each call, so the same helper shows the numbers before and after the setting
  // changes.
  const auto numbers = [&] {
    std::vector<std::string> listed;
    for (const SaleTransaction& t : reports().saleTransactions(mayRange, {}, true)) listed.push_back(t.number);
    return listed;
  };
  EXPECT_EQ(numbers(), (std::vector<std::string>{"PUR-0001", "DN-0002"}));
  // With own numbering off, a purchase shows the supplier's bill number. The debit note keeps its
  // own number although it also carries a supplier number, S-18.
  business.run("UPDATE business SET transaction_settings = '{\"own_purchase_number\": false}'");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"S-17", "DN-0002"}));

  const std::string walkIn = doc({.taxable = 100000, .tax = 0, .walkIn = "   "});
  payment(walkIn, "cash", 50000);
  payment(walkIn, "upi", 30000);
  // A bill of 1000 that receives 5000. The paid figure must stop at the amount owed, while the
  // split by mode keeps the full 5000 received and leaves out the cancelled 700.
  const std::string overpaid = doc({.taxable = 1000, .tax = 0, .party = business.customers[1]});
  payment(overpaid, "cash", 5000);
  payment(overpaid, "bank", 700, std::nullopt, "cancelled");
  doc({.type = "credit_note", .series = "series-CN", .party = business.customers[1]});
  const std::vector<SaleTransaction> sales = reports().saleTransactions(mayRange, {});
  ASSERT_EQ(sales.size(), 3u);
  // A name of spaces is reported as an empty party but still flagged as a walk-in, so callers can
  // tell it from a named customer by the flag.
  EXPECT_EQ(sales[0].party, "");
  EXPECT_TRUE(sales[0].walkIn);
  EXPECT_EQ(sales[0].paidPaise, 80000);
  EXPECT_EQ(sales[0].paidByMode, (std::map<std::string, std::int64_t>{{"cash", 50000}, {"upi", 30000}}));
  EXPECT_EQ(sales[1].party, "Customer 1");
  EXPECT_FALSE(sales[1].walkIn);
  EXPECT_EQ(sales[1].paidPaise, sales[1].owedPaise);
  EXPECT_EQ(sales[1].paidByMode, (std::map<std::string, std::int64_t>{{"cash", 5000}}));
  // Returns carry a sign of -1 for callers that add up transactions.
  EXPECT_EQ(sales[2].sign(), -1);
  EXPECT_EQ(sales[1].sign(), 1);
  EXPECT_EQ(reports().saleTransactions(mayRange, {.kind = "bills"}, true).front().id, purchase);
  EXPECT_EQ(reports().saleTransactions(mayRange, {.kind = "returns"}, true).front().id, debit);
}

// Returns are subtracted per item: Rice is 3000 - 1000 = 2000 in quantity, 30000 - 10000 = 20000
// taxable and 5400 - 1800 = 3600 tax. "Bag" and "BAG" have no item id and are matched by name
// regardless of case; they cancel out, yet the row stays with zeros.
TEST_F(SaleDocuments, ItemTotalsNetOfReturnsWithoutCharges) {
  const std::string rice = business.itemNamed("Rice").id;
  const std::string bill = doc({});
  line(bill, rice, "Rice", 3000, 30000, 5400);
  // The charge entry in the details is what keeps Freight out of the item totals. A missing item
  // id is not enough, since Bag has none either and is still counted.
  line(bill, std::nullopt, "Freight", 1000, 5000, 0, R"({"charge": "freight"})");
  line(bill, std::nullopt, "Bag", 1000, 100, 18);
  const std::string credit = doc({.type = "credit_note", .series = "series-CN"});
  line(credit, rice, "Rice", 1000, 10000, 1800);
  line(credit, std::nullopt, "BAG", 1000, 100, 18);
  doc({.status = "deleted"});

  std::vector<ItemTotal> totals = reports().itemTotals(mayRange, std::nullopt, std::nullopt, {});
  // Sorted here so that the comparison does not depend on the order the query returns.
  std::sort(totals.begin(), totals.end(), [](const ItemTotal& a, const ItemTotal& b) { return a.name < b.name; });
  EXPECT_EQ(totals, (std::vector<ItemTotal>{{std::nullopt, "Bag", "pcs", 0, 0, 0}, {rice, "Rice", "pcs", 2000, 20000, 3600}}));
  EXPECT_TRUE(reports().itemTotals(mayRange, std::nullopt, std::nullopt, {.kind = "other"}).empty());
  EXPECT_TRUE(reports().itemTotals(mayRange, std::string("Nobrand"), std::nullopt, {}).empty());

  // The line listing is keyed by document id and, unlike the totals, keeps the charge line and the
  // name as written on each document.
  const auto lines = reports().saleTransactionLines(mayRange, {}, false);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines.at(bill).size(), 3u);
  EXPECT_EQ(lines.at(bill)[1].name, "Freight");
  EXPECT_EQ(lines.at(bill)[0].taxPaise, 5400);
  EXPECT_EQ(lines.at(credit)[1].name, "BAG");
}

TEST_F(SaleDocuments, CounterClosingHandsOverCashInLessCashOut) {
  // Writes outgoing money to one of three tables, each with its own columns. A table name other
  // than the first two falls through to staff payments, so a misspelt name would insert there.
  const auto money = [&](const std::string& table, const std::string& mode, std::int64_t paise,
                         const std::string& user, const std::string& status = "active") {
    const std::string id = table + "-" + std::to_string(++number_);
    if (table == "payments") {
      business.run("INSERT INTO payments (id, direction, mode, amount_paise, paid_on, status, created_by) VALUES "
                   "(?, 'out', ?, ?, '2026-05-11', ?, ?)",
                   {id, mode, paise, status, user});
    } else if (table == "expenses") {
      business.run("INSERT INTO expenses (id, category, amount_paise, mode, paid_on, status, created_by) VALUES "
                   "(?, 'Tea', ?, ?, '2026-05-11', ?, ?)",
                   {id, paise, mode, status, user});
    } else {
      business.run("INSERT INTO staff_payments (id, staff_id, kind, month, amount_paise, mode, paid_on, status, "
                   "created_by) VALUES (?, 'staff-1', 'salary', '2026-05', ?, ?, '2026-05-11', ?, ?)",
                   {id, paise, mode, status, user});
    }
  };
  // With no bills or payments yet, the closing must give zero cash.
  EXPECT_EQ(reports().counterClosing(mayRange, std::nullopt).cashToHandOverPaise(), 0);
  const std::string bill = doc({.taxable = 100000, .tax = 0, .user = "u1", .userName = "Ravi"});
  payment(bill, "cash", 100000);
  // Has no WHERE clause, so it must run while the bill's cash payment is the only one. Moved below
  // the next payment, it would credit u1 with the UPI receipt too.
  business.run("UPDATE payments SET created_by = 'u1'");
  payment(doc({.taxable = 40000, .tax = 0, .user = "u2", .userName = "Zoya"}), "upi", 40000);
  money("expenses", "cash", 20000, "u1");
  money("staff_payments", "cash", 30000, "u2");
  money("payments", "bank", 7000, "u1");
  money("expenses", "cash", 99900, "u1", "cancelled");
  money("staff_payments", "cash", 99900, "u1", "cancelled");
  money("payments", "cash", 99900, "u1", "cancelled");
  const CounterClosing all = reports().counterClosing(mayRange, std::nullopt);
  EXPECT_EQ(all.billCount, 2);
  EXPECT_EQ(all.salesPaise, 140000);
  // Cash in less cash out: 100000 - 20000 expense - 30000 staff pay = 50000. The UPI receipt and
  // the bank payment do not touch the drawer, and the three cancelled entries of 99900 are
  // ignored.
  EXPECT_EQ(all.cashToHandOverPaise(), 50000);
  EXPECT_EQ(all.byUser, (std::vector<Total>{{"Ravi", std::nullopt, 1, 100000, 0}, {"Zoya", std::nullopt, 1, 40000, 0}}));
  const CounterClosing ravi = reports().counterClosing(mayRange, std::string("u1"));
  EXPECT_EQ(ravi.billCount, 1);
  // For one user only that user's cash counts: 100000 - 20000 = 80000. The bank payment still
  // appears in the money-out list.
  EXPECT_EQ(ravi.cashToHandOverPaise(), 80000);
  EXPECT_EQ(ravi.moneyOut, (std::vector<std::pair<std::string, std::int64_t>>{{"bank", 7000}, {"cash", 20000}}));
  const CounterClosing zoya = reports().counterClosing(mayRange, std::string("u2"));
  // A user who paid out cash without taking in any ends below zero; the result is not clamped.
  EXPECT_EQ(zoya.cashToHandOverPaise(), -30000);
  EXPECT_EQ(zoya.byUser.size(), 1u);
}

// Margin is (sales - cost) * 10000 / sales, rounded to the nearest with halves away from zero: 1
// of 3 gives 3333, 2 of 3 gives 6667, and 1 of 20000 is exactly 0.5 and gives 1, or -1 for a loss.
// Zero sales or an unknown cost gives no margin instead of 0. With both negative, the signs cancel
// and the result is 1.
TEST(BillMargin, BasisPointsOfSales) {
  struct Case {
    std::int64_t sales;
    std::optional<std::int64_t> cost;
    std::optional<std::int64_t> margin;
  };
  for (const Case& c : std::vector<Case>{{10000, 7500, 2500},
                                         {10000, 12500, -2500},
                                         {0, 100, std::nullopt},
                                         {10000, std::nullopt, std::nullopt},
                                         {3, 2, 3333},
                                         {3, 1, 6667},
                                         {20000, 19999, 1},
                                         {20000, 20001, -1},
                                         {-20000, -19999, 1}}) {
    BillProfit bill;
    bill.salesPaise = c.sales;
    bill.costPaise = c.cost;
    EXPECT_EQ(bill.marginBp(), c.margin) << c.sales;
  }
}

// Opening stock becomes a lot without bill number, party, bill date or batch when the item has no
// batches. Milk yields one lot per batch, and Oil, having no opening stock, yields none.
TEST_F(SaleDocuments, ProductLotsFromOpeningStock) {
  ReportQueries queries = reports();
  const std::vector<LotRow> rice = queries.productLots(business.itemNamed("Rice").id, "2026-05-31");
  ASSERT_EQ(rice.size(), 1u);
  EXPECT_EQ(rice[0].lotKind, "opening");
  EXPECT_EQ(rice[0].date, "2026-04-01");
  EXPECT_EQ(rice[0].qtyMilli, 40000);
  EXPECT_EQ(rice[0].costPaise, 160000);
  EXPECT_FALSE(rice[0].number || rice[0].party || rice[0].billDate || rice[0].batchNumber);
  std::vector<std::optional<std::string>> batches;
  for (const LotRow& lot : queries.productLots(business.itemNamed("Milk").id, "2026-05-31")) batches.push_back(lot.batchNumber);
  EXPECT_EQ(batches, (std::vector<std::optional<std::string>>{"M1", "M2", "M3"}));
  EXPECT_TRUE(queries.productLots(business.itemNamed("Oil").id, "2026-05-31").empty());
}

TEST_F(SaleDocuments, AverageCostsPreferTheNextLotThenTheTypedPrice) {
  // Declared before the subscription because the callback writes to it by reference; locals are
  // destroyed in reverse order, so the subscription ends first. The checks read it straight after
  // subscribing, so the first value must arrive during that call.
  std::map<std::string, std::int64_t> costs;
  const Subscription subscription =
      Queries(business.database).items().averageCosts().subscribe([&](const auto& value) { costs = value; });
  // Agrees with the opening lot: 160000 paise for 40 pieces is 4000 each.
  EXPECT_EQ(costs.at(business.itemNamed("Rice").id), 4000);
  EXPECT_EQ(costs.at(business.itemNamed("Repair").id), 8000);
  // An item without a known cost is missing from the map, not listed at 0, which would look like
  // free stock.
  EXPECT_EQ(costs.count(business.itemNamed("Oil").id), 0u);
}

// The product page reads one item's cost and lots from that item's rows
// alone; each must be what the whole shop's book gives for it.
TEST_F(SaleDocuments, OneItemsCostAndLotsMatchTheWholeShopsBook) {
  // Oil has no opening lot, so this purchase brings a bill into the comparison. It is written
  // before subscribing so that the whole-shop costs are read with it in place.
  const std::string bought = doc({.type = "purchase", .date = "2026-05-02", .taxable = 50000, .tax = 0});
  line(bought, business.itemNamed("Oil").id, "Oil", 5000, 50000, 0);
  const Queries queries(business.database);
  std::map<std::string, std::int64_t> costs;
  const Subscription all = queries.items().averageCosts().subscribe([&](const auto& value) { costs = value; });
  ReportQueries whole = reports();
  for (const char* name : {"Rice", "Milk", "Oil", "Repair"}) {
    SCOPED_TRACE(name);
    const std::string id = business.itemNamed(name).id;
    // Starts at a value the read should not give, as does the single blank lot below. If a
    // callback never ran, the comparison would fail instead of passing by matching an empty
    // result.
    std::optional<std::int64_t> cost{-1};
    const Subscription one = queries.items().itemCost(id).subscribe([&](const auto& value) { cost = value; });
    const auto found = costs.find(id);
    // Translates absence from the whole-shop map into an empty optional, the form in which the
    // single-item read reports an unknown cost.
    EXPECT_EQ(cost, found == costs.end() ? std::nullopt : std::optional<std::int64_t>(found->second));
    std::vector<LotRow> lots{LotRow{}};
    const Subscription own =
        queries.items().itemLots(id, "2026-05-31").subscribe([&](const auto& value) { lots = value; });
    EXPECT_EQ(lots, whole.productLots(id, "2026-05-31"));
  }
}

}  // namespace
}  // namespace tamvio::data::repositories
