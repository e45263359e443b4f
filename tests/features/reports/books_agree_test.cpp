// One small shop saved through the repository as the screens save it, and
// every figure the screens and reports show of it checked against the ledger
// and the stock movements, to the paisa: for every party, item, day and
// month. Where two figures rightly differ the check says which rule makes
// them differ (the list under "Allowed differences" below), so a new
// difference is a fault until a rule explains it.
//
// The shop: two products bought on a supplier bill (Item 1) and on one whose
// GST the shop counts in the cost (Item 2, bought while it was under the
// composition scheme), a third never bought but stocked at opening with a
// typed purchase price (Rice bag); a credit sale on 31 March partly paid, a
// return of one bag of it and a paid counter sale on 1 April, and a paid
// walk-in bill cancelled on 1 April.
//
// Allowed differences (each asserted where it shows):
// - A register row shows the bill's balance as owed less paid, unsigned; the
//   bills list's due also takes the bill's returns off, and the return's own
//   row carries them. So the register's balance line takes a return off in
//   the period the return was made, the bills list in the bill's.
// - The grouped parts of the sales register (by day, products, customers)
//   count bills only; the returns are in its summary lines.
// - The stock report values only stock bought on a supplier bill (or opening
//   stock with an opening cost); the product page also counts the purchase
//   price typed on the product.
// - Tax counted in the cost is listed on the GSTR-2 rows but is no input
//   credit: it has its own line beside the credit.
// - The stock's cost follows the business's present GST mode (taxable values
//   while it is regular), while the ledger booked a composition-months bill
//   with its tax in the cost.
// - Cancelling a bill keeps the money taken with it: the till still holds it
//   and the walk-in receivable goes below zero until it is handed back.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "data/repositories/live_query.h"
#include "../../data/repositories/billing_repository_fixture.h"
#include "../../data/repositories/report_business.h"
#include "../../data/repositories/screen_queries_fixture.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/home_reads.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "doc_text.h"
#include "features/reports/report_defs.h"
#include "l10n/app_localizations.h"

namespace tamvio::features::reports {
namespace {

namespace fixture = data::repositories::testing;
using data::repositories::BillFilter;
using data::repositories::BillLine;
using data::repositories::BillRequest;
using data::repositories::Queries;
using domain::reports::MoneyCell;
using domain::reports::ReportSection;
using domain::reports::QtyCell;

struct Period {
  const char* label;
  DateRange range;
};
const Period periods[] = {
    {"31 March", {"2026-03-31", "2026-03-31"}},
    {"1 April", {"2026-04-01", "2026-04-01"}},
    {"March", {"2026-03-01", "2026-03-31"}},
    {"April", {"2026-04-01", "2026-04-30"}},
    {"both months", {"2026-03-01", "2026-04-30"}},
};

// Ledger source types and stock kinds (the same codes) of each side.
constexpr const char* billsMade = "'invoice', 'invoice_cancel'";
constexpr const char* salesSide = "'invoice', 'invoice_cancel', 'credit_note', 'credit_note_cancel'";
constexpr const char* buyingSide = "'purchase', 'purchase_cancel', 'debit_note', 'debit_note_cancel'";

// Reads over one business's database: its ledger, the reference, and the
// reports as the report screen builds them.
class Books {
public:
  explicit Books(data::local::AppDatabase& books) : books_(&books) {}

  std::int64_t ledger(const std::string& where, const std::vector<data::sql::SqlValue>& values) const {
    data::sql::Statement select(books_->connection(),
                                "SELECT coalesce(sum(debit_paise - credit_paise), 0) FROM ledger_entries WHERE " + where);
    select.bindAll(values);
    return select.step() ? select.integer(0) : 0;
  }
  // `documents`: a condition on the entry's document (alias i), when only
  // some documents count.
  std::int64_t ledgerIn(const DateRange& range, const std::string& accounts, const std::string& sources,
                        const std::string& documents = {}) const {
    return ledger("entry_date BETWEEN ? AND ? AND account IN (" + accounts + ") AND source_type IN (" + sources + ")" +
                      (documents.empty() ? std::string()
                                         : " AND source_id IN (SELECT i.id FROM invoices i WHERE " + documents + ")"),
                  {range.from, range.to});
  }

  ReportDoc build(std::string_view key, const DateRange& range, std::set<std::string> ticks = {}) const {
    ReportParams params;
    params.range = range;
    params.today = range.to;
    params.seesAll = true;
    params.ticks = std::move(ticks);
    data::repositories::ReportQueries queries(*books_, std::nullopt);
    static const auto en = l10n::lookupAppLocalizations("en");
    return reportDef(key)->build(queries, params, *en);
  }
  static std::int64_t money(const domain::reports::Cell& cell) { return std::get<MoneyCell>(cell.value()).paise; }
  static std::int64_t line(const ReportDoc& doc, std::string_view key) {
    for (const auto& l : doc.summary) {
      if (l.key == key) return money(l.cell);
    }
    ADD_FAILURE() << "no summary line " << key << " in " << doc.title;
    return 0;
  }
  static std::optional<std::int64_t> labelled(const ReportDoc& doc, std::string_view label) {
    for (const auto& l : doc.summary) {
      if (l.label.rfind(label, 0) == 0) return money(l.cell);
    }
    return std::nullopt;
  }
  static const ReportSection& section(const ReportDoc& doc, std::string_view title) {
    for (const auto& s : doc.sections) {
      if (s.title == title) return s;
    }
    throw std::out_of_range(std::string(title));
  }
  std::vector<data::repositories::BillSummary> bills(const std::string& type, const DateRange& range) const {
    Queries queries(*books_);
    return fixture::firstOf(queries.documents().bills(
        BillFilter{.type = type, .from = range.from, .to = range.to, .limit = 1000000}));
  }

  // Checks that hold on any business: each party's balance, the till and the
  // bank on the home page, and the sales and purchase registers and the GST
  // figures of each period, against the ledger.
  void partiesAndTillFollowTheLedger(const std::string& today) const {
    Queries queries(*books_);
    std::int64_t toGet = 0, toGive = 0;
    for (const auto& row : fixture::firstOf(queries.parties().parties())) {
      const std::int64_t booked = ledger("party_id = ?", {data::sql::SqlValue(std::string(row.party.id))});
      EXPECT_EQ(row.balancePaise, booked) << row.party.name;
      (booked > 0 ? toGet : toGive) += booked > 0 ? booked : -booked;
    }
    const auto home = fixture::firstOf(queries.home().dashboard(today));
    EXPECT_EQ(home.cashPaise, ledger("account = 'cash'", {}));
    EXPECT_EQ(home.bankPaise, ledger("account = 'bank'", {}));
    EXPECT_EQ(home.toGetPaise, toGet);
    EXPECT_EQ(home.toGivePaise, toGive);
  }
  void registersAndGstFollowTheLedger(const DateRange& range) const;

private:
  data::local::AppDatabase* books_;
};

// A cancelled or binned document leaves the registers and the GST figures of
// its own day, while the ledger keeps its rows on that day and mirrors them
// on the day it was cancelled or binned: so the ledger's side counts the
// documents that stand. GSTR-2 lists suppliers with a GSTIN only.
void Books::registersAndGstFollowTheLedger(const DateRange& range) const {
  const std::string standing = "i.status = 'final'";
  const ReportDoc sales = build("sales", range);
  EXPECT_EQ(line(sales, "sales-total"), ledgerIn(range, "'receivables'", salesSide, standing));
  EXPECT_EQ(labelled(sales, "Taxable value"), -ledgerIn(range, "'sales'", salesSide, standing));
  const ReportDoc purchases = build("purchases", range);
  EXPECT_EQ(line(purchases, "purchases-total"), -ledgerIn(range, "'receivables'", buyingSide, standing));
  const auto gst = data::repositories::ReportQueries(*books_, std::nullopt).gst(range);
  EXPECT_EQ(gst.output.taxablePaise, -ledgerIn(range, "'sales'", salesSide, standing));
  EXPECT_EQ(gst.output.cgstPaise, -ledgerIn(range, "'gst_out_cgst'", salesSide, standing));
  EXPECT_EQ(gst.output.sgstPaise, -ledgerIn(range, "'gst_out_sgst'", salesSide, standing));
  EXPECT_EQ(gst.output.igstPaise, -ledgerIn(range, "'gst_out_igst'", salesSide, standing));
  EXPECT_EQ(gst.input.cgstPaise, ledgerIn(range, "'gst_in_cgst'", buyingSide, standing));
  EXPECT_EQ(gst.input.sgstPaise, ledgerIn(range, "'gst_in_sgst'", buyingSide, standing));
  EXPECT_EQ(gst.input.igstPaise, ledgerIn(range, "'gst_in_igst'", buyingSide, standing));
  EXPECT_EQ(line(build("gst-purchases", range), "itc"),
            ledgerIn(range, "'gst_in_cgst', 'gst_in_sgst', 'gst_in_igst'", buyingSide,
                     standing + " AND i.party_id IN (SELECT id FROM parties WHERE coalesce(gstin, '') <> '')"));
}

class BooksAgree : public fixture::BillingFixture, public Books {
public:
  BooksAgree() : Books(database) {}

  std::string rice;
  std::string creditSale;
  std::string counterSale;
  std::string cancelledSale;

  void SetUp() override {
    BillingFixture::SetUp();
    run("UPDATE parties SET gstin = '27AAPFU0939F1ZV' WHERE id = ?", {std::string(fixture::supplierId)});
    const auto shop = repository({.rights = {"billing", "purchases", "owner", "parties", "items", "stock", "reports"}});

    data::repositories::NewItem bag;
    bag.name = "Rice bag";
    bag.salePricePaise = 30000;
    bag.taxRateId = fixture::gst18;
    bag.trackStock = true;
    bag.openingStockMilli = 10000;
    bag.openingDate = "2026-03-01";
    bag.priceIncludesTax = false;
    bag.extra["purchase_price_paise"] = 23000;
    rice = shop->items().addItem(bag);

    BillRequest purchase{.type = "purchase", .partyId = std::string(fixture::supplierId), .date = "2026-03-31"};
    purchase.supplierBillNumber = "S-77";
    BillLine bought = line(1, 10);
    bought.unitPricePaise = 6000;
    shop->documents().createBill({bought}, purchase);

    // Bought while the shop was under the composition scheme: the GST goes
    // into the cost.
    run("UPDATE business SET gst_mode = 'composition'");
    purchase.supplierBillNumber = "S-78";
    BillLine inCost = line(2, 5);
    inCost.unitPricePaise = 8000;
    shop->documents().createBill({inCost}, purchase);
    run("UPDATE business SET gst_mode = 'regular'");

    BillRequest credit{.partyId = std::string(fixture::customerId), .date = "2026-03-31"};
    credit.receivedNowPaise = 10000;
    BillLine bags = line(1, 2);
    bags.itemId = rice;
    bags.name = "Rice bag";
    bags.unitPricePaise = 30000;
    creditSale = shop->documents().createBill({line(1, 4), bags}, credit);
    const std::string bagLine =
        text("SELECT id FROM invoice_lines WHERE invoice_id = ? AND item_id = ?", {creditSale, rice});
    shop->documents().createReturn(creditSale, {{bagLine, 1000}}, "torn", std::nullopt, std::nullopt);

    BillRequest counter{.date = "2026-04-01"};
    counter.receivedNowPaise = 23600;
    counterSale = shop->documents().createBill({line(2, 1)}, counter);
    cancelledSale = shop->documents().createBill({line(2, 1)}, counter);
    shop->documents().cancelBill(cancelledSale, "typed twice");
  }

  // ---- The reference beside the ledger: the stock movements

  std::int64_t moved(const std::string& item, const DateRange& range, const std::string& kinds) {
    return integer("SELECT coalesce(sum(qty_delta_milli), 0) FROM stock_movements WHERE item_id = ? AND "
                   "occurred_on BETWEEN ? AND ? AND kind IN (" + kinds + ")",
                   {item, range.from, range.to});
  }
  std::vector<std::pair<std::string, std::string>> items() {
    std::vector<std::pair<std::string, std::string>> out;
    data::sql::Statement select(db(), "SELECT id, name FROM items ORDER BY name");
    while (select.step()) out.emplace_back(select.text(0), select.text(1));
    return out;
  }

  static std::string text(const domain::reports::Cell& cell) { return cell.csv(); }
  using BillingFixture::text;
  using BillingFixture::line;
  using Books::line;
};

TEST_F(BooksAgree, PartyBalancesBillsAndTheDashboardFollowTheLedger) {
  Queries queries(database);
  const auto parties = fixture::firstOf(queries.parties().parties());
  ASSERT_EQ(parties.size(), 2u);
  std::int64_t toGet = 0, toGive = 0;
  for (const auto& row : parties) {
    SCOPED_TRACE(row.party.name);
    const std::int64_t booked = ledger("party_id = ?", {data::sql::SqlValue(std::string(row.party.id))});
    EXPECT_EQ(row.balancePaise, booked);
    (booked > 0 ? toGet : toGive) += booked > 0 ? booked : -booked;
    // What the bills list says is still due on the party's bills.
    const bool customer = row.party.id == fixture::customerId;
    std::int64_t due = 0;
    for (const auto& bill : bills(customer ? "sale" : "purchase", periods[4].range)) {
      if (bill.invoice.partyId == row.party.id) due += bill.duePaise();
    }
    EXPECT_EQ(customer ? due : -due, booked);
  }
  EXPECT_GT(toGet, 0);
  EXPECT_GT(toGive, 0);

  // The bill view shows each bill as the list does, its lines add up to its
  // total, and its party's balance is the ledger's.
  for (const char* type : {"sale", "purchase", "credit_note"}) {
    for (const auto& listed : bills(type, periods[4].range)) {
      SCOPED_TRACE(listed.billNumber);
      const auto view = queries.documents().billNow(listed.invoice.id);
      ASSERT_TRUE(view.has_value());
      EXPECT_EQ(view->summary, listed);
      std::int64_t lines = 0;
      for (const auto& l : view->lines) lines += l.totalPaise;
      EXPECT_EQ(lines + listed.invoice.roundOffPaise, listed.invoice.totalPaise);
      if (listed.invoice.partyId) {
        EXPECT_EQ(view->partyBalancePaise, ledger("party_id = ?", {data::sql::SqlValue(*listed.invoice.partyId)}));
      }
    }
  }

  const auto home = fixture::firstOf(queries.home().dashboard("2026-04-01"));
  EXPECT_EQ(home.cashPaise, ledger("account = 'cash'", {}));
  EXPECT_EQ(home.bankPaise, ledger("account = 'bank'", {}));
  EXPECT_EQ(home.toGetPaise, toGet);
  EXPECT_EQ(home.toGivePaise, toGive);
  // Sales figures are bills at their totals, returns not taken off: the
  // ledger's receivable debits of the day's and the month's bills.
  EXPECT_EQ(home.todaySalesPaise, ledgerIn(periods[1].range, "'receivables'", billsMade));
  EXPECT_EQ(home.monthSalesPaise, ledgerIn(periods[3].range, "'receivables'", billsMade));
  EXPECT_EQ(home.todayBills, 1);

  // The cancelled walk-in bill's money stays in the till and shows as owed
  // back to no party.
  EXPECT_EQ(ledger("account = 'receivables' AND party_id IS NULL", {}), -23600);
  EXPECT_EQ(ledger("account = 'cash' AND source_type = 'payment'", {}), 10000 + 2 * 23600);
}

TEST_F(BooksAgree, SalesAndPurchaseRegistersFollowTheLedgerInEveryPeriod) {
  for (const Period& period : periods) {
    SCOPED_TRACE(period.label);
    const DateRange& range = period.range;
    const ReportDoc sales = build("sales", range);
    const std::string saleSources = salesSide;
    EXPECT_EQ(line(sales, "sales-total"), ledgerIn(range, "'receivables'", saleSources));
    EXPECT_EQ(labelled(sales, "Taxable value"), -ledgerIn(range, "'sales'", saleSources));
    EXPECT_EQ(labelled(sales, "GST"), -ledgerIn(range, "'gst_out_cgst', 'gst_out_sgst', 'gst_out_igst'", saleSources));

    // The balance line and the bills list's dues agree; the rows show the
    // bill's own balance and the return's own total, unsigned.
    std::int64_t due = 0;
    std::map<std::string, const data::repositories::BillSummary*> byId;
    const auto list = bills("sale", range);
    for (const auto& bill : list) {
      due += bill.duePaise();
      byId[bill.invoice.id] = &bill;
    }
    // The balance line takes a return off in the period it was made, the
    // bills list off the bill it returns from: the two meet once the period
    // holds both.
    std::int64_t returnedOnListed = 0, returnsMade = 0;
    for (const auto& bill : list) {
      if (bill.invoice.status == "final") returnedOnListed += bill.returnedPaise;
    }
    for (const auto& note : bills("credit_note", range)) {
      if (note.invoice.status == "final") returnsMade += note.invoice.totalPaise - note.paidPaise;
    }
    EXPECT_EQ(line(sales, "sales-pending"), due + returnedOnListed - returnsMade);
    if (std::string_view(period.label) == "both months") EXPECT_EQ(line(sales, "sales-pending"), due);
    const ReportSection& rows = section(sales, "Bills and returns");
    ASSERT_TRUE(rows.billIds.has_value());
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
      const auto& row = rows.rows[r];
      const std::string& id = (*rows.billIds)[r];
      const std::string type = text(row[3]);
      if (type == "Customer return") {
        EXPECT_GT(money(row[5]), 0) << "a return shows its own total";
        continue;
      }
      ASSERT_TRUE(byId.contains(id)) << text(row[1]);
      const auto& bill = *byId.at(id);
      EXPECT_EQ(money(row[5]), bill.invoice.totalPaise) << text(row[1]);
      EXPECT_EQ(money(row[6]) - bill.returnedPaise, bill.duePaise()) << text(row[1]);
    }

    // By day: bills only, each day at the ledger's receivable debits of its
    // bills.
    std::int64_t byDay = 0;
    for (const auto& row : section(sales, "By day").rows) {
      const std::string shown = text(row[0]);  // dd/mm/yyyy
      const std::string day = shown.substr(6, 4) + "-" + shown.substr(3, 2) + "-" + shown.substr(0, 2);
      const DateRange one{day, day};
      EXPECT_EQ(money(row[3]), ledgerIn(one, "'receivables'", billsMade)) << text(row[0]);
      byDay += money(row[3]);
    }
    EXPECT_EQ(byDay, ledgerIn(range, "'receivables'", billsMade));
    const auto before = labelled(sales, "Bills before returns");
    if (before) EXPECT_EQ(*before, byDay);

    const ReportDoc purchases = build("purchases", range);
    const std::string buySources = buyingSide;
    EXPECT_EQ(line(purchases, "purchases-total"), -ledgerIn(range, "'receivables'", buySources));
    std::int64_t owed = 0;
    for (const auto& bill : bills("purchase", range)) owed += bill.duePaise();
    EXPECT_EQ(line(purchases, "purchases-pending"), owed);
  }
}

TEST_F(BooksAgree, ItemFiguresFollowTheStockMovementsInEveryPeriod) {
  const std::string sold = billsMade;
  for (const Period& period : periods) {
    SCOPED_TRACE(period.label);
    std::map<std::string, std::int64_t> itemWise, registerWise;
    const ReportDoc itemSales = build("item-sales", period.range);
    const ReportDoc sales = build("sales", period.range);
    for (const auto& row : section(itemSales, "Item-wise sales").rows) {
      itemWise[text(row[1])] = std::get<QtyCell>(row[2].value()).milli;
    }
    for (const auto& row : section(sales, "Products").rows) {
      registerWise[text(row[0])] = 1;
    }
    for (const auto& [id, name] : items()) {
      SCOPED_TRACE(name);
      const std::int64_t net = -moved(id, period.range, salesSide);
      const std::int64_t bills = -moved(id, period.range, sold);
      // Item-wise sales take the returns off; the register's products part
      // counts bills only.
      EXPECT_EQ(itemWise.contains(name) ? itemWise[name] : 0, net);
      EXPECT_EQ(registerWise.contains(name), bills != 0);
    }
  }
}

TEST_F(BooksAgree, StockReportFollowsTheMovementsAndTheCostOfWhatWasBought) {
  for (const char* day : {"2026-03-31", "2026-04-01"}) {
    SCOPED_TRACE(day);
    const ReportDoc stock = build("stock", {day, day});
    std::map<std::string, const std::vector<domain::reports::Cell>*> rows;
    for (const auto& row : section(stock, "Stock in hand").rows) rows[text(row[0])] = &row;
    std::int64_t value = 0;
    for (const auto& [id, name] : items()) {
      SCOPED_TRACE(name);
      const std::int64_t left = integer(
          "SELECT coalesce(sum(qty_delta_milli), 0) FROM stock_movements WHERE item_id = ? AND occurred_on <= ?",
          {id, std::string(day)});
      if (!rows.contains(name)) {
        EXPECT_EQ(left, 0);
        continue;
      }
      const auto& row = *rows.at(name);
      EXPECT_EQ(std::get<QtyCell>(row[2].value()).milli, left);
      const auto& cost = row[row.size() - 1];
      if (id == rice) {
        // Never bought on a supplier bill and no opening cost: no value here,
        // although the product page counts its typed purchase price.
        EXPECT_EQ(text(cost), "");
        continue;
      }
      if (left <= 0) continue;
      // One lot each: its cost in the ledger spread over what was bought. The
      // stock is costed by the business's present GST mode: taxable values
      // while it is regular, so the GST that a bill of the composition months
      // put into the cost is not in the stock's cost.
      const std::int64_t lot =
          ledger("account = 'purchases' AND source_type = 'purchase' AND source_id IN "
                 "(SELECT invoice_id FROM invoice_lines WHERE item_id = ?)",
                 {id}) -
          integer("SELECT coalesce(sum(cgst_paise + sgst_paise + igst_paise), 0) FROM invoices WHERE tax_in_cost = 1 "
                  "AND id IN (SELECT invoice_id FROM invoice_lines WHERE item_id = ?)",
                  {id});
      const std::int64_t bought = moved(id, {"2026-03-01", day}, "'purchase'");
      EXPECT_EQ(money(cost), lot * left / bought);
      value += money(cost);
    }
    EXPECT_EQ(line(stock, "stock-value"), value);
  }
}

TEST_F(BooksAgree, GstFiguresFollowTheTaxAccountsInEveryPeriod) {
  const std::string out = salesSide;
  const std::string in = buyingSide;
  for (const Period& period : periods) {
    SCOPED_TRACE(period.label);
    const DateRange& range = period.range;
    data::repositories::ReportQueries queries(database, std::nullopt);
    const auto gst = queries.gst(range);
    EXPECT_EQ(gst.output.taxablePaise, -ledgerIn(range, "'sales'", out));
    EXPECT_EQ(gst.output.cgstPaise, -ledgerIn(range, "'gst_out_cgst'", out));
    EXPECT_EQ(gst.output.sgstPaise, -ledgerIn(range, "'gst_out_sgst'", out));
    EXPECT_EQ(gst.output.igstPaise, -ledgerIn(range, "'gst_out_igst'", out));
    EXPECT_EQ(gst.input.cgstPaise, ledgerIn(range, "'gst_in_cgst'", in));
    EXPECT_EQ(gst.input.sgstPaise, ledgerIn(range, "'gst_in_sgst'", in));
    EXPECT_EQ(gst.input.igstPaise, ledgerIn(range, "'gst_in_igst'", in));

    // GSTR-2: the credit is the input tax of the ledger; with the tax counted
    // in the cost beside it, it adds up to the rows' tax columns.
    const ReportDoc gstr2 = build("gst-purchases", range);
    const std::int64_t credit = ledgerIn(range, "'gst_in_cgst', 'gst_in_sgst', 'gst_in_igst'", in);
    EXPECT_EQ(line(gstr2, "itc"), credit);
    std::int64_t columns = 0;
    for (std::size_t s = 0; s < 2; ++s) {
      for (const auto& row : gstr2.sections[s].rows) {
        for (std::size_t c = 5; c < 8; ++c) columns += (s == 0 ? 1 : -1) * money(row[c]);
      }
    }
    const auto inCost = labelled(gstr2, "GST counted in the cost");
    EXPECT_EQ(credit + inCost.value_or(0), columns);
  }
  // The shop did buy with the tax in the cost in March.
  EXPECT_EQ(integer("SELECT count(*) FROM invoices WHERE type = 'purchase' AND tax_in_cost = 1"), 1);
}

// The report shop's generator at a small size: two firms, edits, cancels,
// the recycle bin, returns both ways, payments, expenses, money moved to the
// bank and godown transfers, all as the local store applies them.
class GeneratedBooksAgree : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    shop_ = new data::repositories::testing::ReportBusiness();
    shop_->generate(20261218, 75);
  }
  static void TearDownTestSuite() {
    delete shop_;
    shop_ = nullptr;
  }
  static data::repositories::testing::ReportBusiness* shop_;
};
data::repositories::testing::ReportBusiness* GeneratedBooksAgree::shop_ = nullptr;

TEST_F(GeneratedBooksAgree, EveryPartyTheTillAndEachDayAndMonthFollowTheLedger) {
  const Books books(shop_->database);
  books.partiesAndTillFollowTheLedger("2026-06-14");
  for (const DateRange& month : {DateRange{"2026-04-01", "2026-04-30"}, DateRange{"2026-05-01", "2026-05-31"},
                                 DateRange{"2026-06-01", "2026-06-30"}, DateRange{"2026-04-01", "2026-06-30"}}) {
    SCOPED_TRACE(month.from + " to " + month.to);
    books.registersAndGstFollowTheLedger(month);
  }
  for (int d = 0; d < 75; d += 4) {
    const std::string day = data::repositories::testing::plusDays("2026-04-01", d);
    SCOPED_TRACE(day);
    books.registersAndGstFollowTheLedger({day, day});
  }
}

}  // namespace
}  // namespace tamvio::features::reports
