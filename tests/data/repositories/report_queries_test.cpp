/*
 * Checks the report reads, kept stock values and unit costs against figures reached another way.
 * One set of tests shares a generated quarter of business, read but never written, and recomputes
 * totals from the generator's own documents and the raw ledger rows. The other builds a small
 * catalogue afresh for each test, adds a few documents, and compares exact paise amounts that can
 * be worked out by hand. Money is in whole paise and quantities in thousandths of a unit, so 10000
 * means ten. Dates are ISO text, which lets plain string comparison put them in calendar order.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/stock_movements_table.h"
#include "data/repositories/cost_moves.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/place_sql.h"
#include "data/repositories/queries.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/stored_stock_value.h"
#include "domain/posting/account_code.h"
#include "report_business.h"

namespace tamvio::data::repositories {
namespace {

using testing::DocState;
using testing::ReportBusiness;
using testing::wholesaleFirmId;
using testing::firstFirmId;

// The ninetieth day counted from 2026-04-01: 30 days of April, 31 of May and 29 of June. That
// matches the 90 passed to the generator, so the quarter and its day count have to change
// together.
const std::string lastDay = "2026-06-29";
const DateRange quarter{"2026-04-01", lastDay};
// A month in the middle of the quarter, so that April supplies opening balances and June supplies
// rows that a May report has to leave out.
const DateRange may{"2026-05-01", "2026-05-31"};

// The generated quarter, built once and only read by the tests.
class GeneratedBusiness : public ::testing::Test {
protected:
  // The test framework calls this once before the first test of the suite, and the tests share the
  // result. A test that wrote to this business would change the figures seen by tests after it;
  // tests that need to write use the small business instead.
  static void SetUpTestSuite() {
    business_ = new ReportBusiness();
    business_->generate(20260401, 90);
  }
  static void TearDownTestSuite() {
    delete business_;
    // Cleared after the delete so that no dangling pointer is left if the suite is set up again in
    // the same process.
    business_ = nullptr;
  }

  static ReportBusiness& business() { return *business_; }
  static local::AppDatabase& db() { return business_->database; }
  // Reads the whole table on each call, with no date or firm filter. Callers drop the rows after
  // the day they report on themselves.
  static std::vector<local::LedgerEntry> ledger() { return sql::selectRows<local::LedgerEntry>(db().connection()); }

  // The report firm keys that split the business in two.
  static std::vector<std::optional<std::string>> halves() {
    // The two prefixes differ in what they take: "firm1:" also covers rows that name no firm,
    // "firm:" only rows that name exactly that firm. Together they place such rows in one half and
    // never in both, which is what lets the halves be added up.
    return {"firm1:" + firstFirmId(), "firm:" + wholesaleFirmId};
  }
  // The generator-side counterpart of a report's firm filter. No key means the whole business. The
  // prefix lengths are cut off by position, 6 characters for "firm1:" and 5 for "firm:", so a key
  // of another form would be compared wrongly in the last line.
  static bool inFirm(const std::optional<std::string>& rowFirm, const std::optional<std::string>& key) {
    if (!key) return true;
    if (key->starts_with("firm1:")) return !rowFirm || *rowFirm == key->substr(6);
    return rowFirm && *rowFirm == key->substr(5);
  }

  // Final sales less final credit notes dated in the range, tax excluded, from the generator's own account.
  static std::int64_t netSales(const DateRange& range, const std::optional<std::string>& firm) {
    std::int64_t sum = 0;
    // Walks the generator's documents rather than the database, so a mistake in the report's SQL
    // cannot repeat itself in the expected figure. Both ends of the range are included. A credit
    // note counts on its own date here, not on the date of the sale it returns.
    for (const auto& [id, doc] : business().docs) {
      const auto& r = doc.record;
      if (doc.status != "final" || r.invoiceDate < range.from || r.invoiceDate > range.to || !inFirm(r.firmId, firm)) {
        continue;
      }
      // Document types other than these two add nothing, so purchases and orders pass through
      // without effect.
      if (r.type == "sale") sum += r.subtotalPaise;
      if (r.type == "credit_note") sum -= r.subtotalPaise;
    }
    return sum;
  }

private:
  static ReportBusiness* business_;
};

ReportBusiness* GeneratedBusiness::business_ = nullptr;

TEST_F(GeneratedBusiness, StockAgreesWithTheDocumentsAtEveryPlaceAndFirm) {
  ReportQueries whole(db(), std::nullopt);
  std::map<std::string, std::int64_t> expected, atGodown;
  // The generator keeps quantities by item and place. Summing over the places gives the business's
  // stock, while the second map keeps the share of one godown for the narrower report below.
  for (const auto& [key, qty] : business().stockMilli) {
    expected[key.first] += qty;
    if (key.second == testing::godownId) atGodown[key.first] += qty;
  }
  const std::vector<StockRow> rows = whole.stock(lastDay);
  std::set<std::string> listed;
  for (const StockRow& row : rows) {
    listed.insert(row.name);
    // Indexing the map yields 0 for an item the generator has no movements for, so an item listed
    // without movements is expected to show zero rather than to be missing.
    EXPECT_EQ(row.qtyMilli, expected[row.itemId]) << row.name;
  }
  // Untracked goods are never listed; names come in order.
  EXPECT_EQ(listed, (std::set<std::string>{"Milk", "Oil", "Pens", "Phone", "Rice", "Soap"}));
  EXPECT_EQ(rows.front().name, "Milk");
  // Asking for one place changes the quantities and also drops the lot values, since lots are
  // costed for the business and not by place.
  for (const StockRow& row : whole.stock(lastDay, testing::godownId)) {
    EXPECT_EQ(row.qtyMilli, atGodown[row.itemId]) << row.name;
    EXPECT_FALSE(row.stockValuePaise) << "a place has no lot values";
  }
  // Each firm's stock report plus the other's is the whole business's, item by item.
  std::map<std::string, std::int64_t> summed;
  // Sums over the halves by item id and compares afterwards. A movement counted in both halves, or
  // in neither, would show up as a difference for its item.
  for (const auto& firm : halves()) {
    ReportQueries half(db(), firm);
    for (const StockRow& row : half.stock(lastDay)) summed[row.itemId] += row.qtyMilli;
  }
  for (const StockRow& row : rows) EXPECT_EQ(summed[row.itemId], row.qtyMilli) << row.name;
}

TEST_F(GeneratedBusiness, OneBookPerDayServesEveryReportOfTheObject) {
  ReportQueries reports(db(), std::nullopt);
  // Holding the pointer keeps this book alive for the whole test. Without it the address could be
  // freed and reused, and the comparison below might succeed for a different book.
  const auto book = reports.fifoBook(lastDay);
  reports.stock(lastDay);
  // The quarter ends on the same day as the stock asked for above, so both reports can use the one
  // book.
  reports.profit(quarter);
  EXPECT_EQ(reports.fifoBook(lastDay).get(), book.get());
  // A book belongs to its day. Returning the held one for an earlier day would cost goods from
  // movements that had not yet happened.
  EXPECT_NE(reports.fifoBook("2026-05-01").get(), book.get());
}

// A user whose rights name some firms gets the documents of those firms
// only: both halves listed are the whole business, one listed is that firm.
TEST_F(GeneratedBusiness, ReportsNarrowedToAListOfFirmsCoverExactlyThoseFirms) {
  // Four objects over the same books: no filter, a list of both firms, a list of one, and the
  // single key itself. The list of both should match no filter, and the list of one should match
  // the single key.
  const std::string first = *halves()[0], second = *halves()[1];
  ReportQueries whole(db(), std::nullopt);
  ReportQueries both(db(), std::vector<std::string>{first, second});
  ReportQueries onlyFirst(db(), std::vector<std::string>{first});
  ReportQueries firstAlone(db(), first);
  EXPECT_EQ(both.profit(may).netSalesPaise, whole.profit(may).netSalesPaise);
  EXPECT_EQ(both.sales(may, {}).totalPaise, whole.sales(may, {}).totalPaise);
  EXPECT_EQ(both.dayBook(may).rows.size(), whole.dayBook(may).rows.size());
  EXPECT_EQ(onlyFirst.profit(may).netSalesPaise, netSales(may, first));
  EXPECT_EQ(onlyFirst.sales(may, {}).totalPaise, firstAlone.sales(may, {}).totalPaise);
  // Strictly less, so a filter that was silently ignored could not pass: the other firm's sales
  // are missing from this total.
  EXPECT_LT(onlyFirst.sales(may, {}).totalPaise, whole.sales(may, {}).totalPaise);
  // A list of one firm reduces to that firm's key. With two there is no single firm to name, so
  // the result is empty.
  EXPECT_EQ(onlyFirst.reportFirm(), first);
  EXPECT_FALSE(both.reportFirm());
  // An empty list means rights to no firm. Refusing it at construction keeps it from being read as
  // having no filter, which would show the whole business.
  EXPECT_THROW(ReportQueries(db(), std::vector<std::string>{}), std::invalid_argument);
  // The object is built outside the throw check, so construction has to succeed with the wrong id
  // in the list. The refusal comes once a report is asked for, even though the other key in the
  // list is valid.
  ReportQueries notAFirm(db(), std::vector<std::string>{first, testing::godownId});
  EXPECT_THROW(notAFirm.profit(may), NotAFirm);
}

TEST_F(GeneratedBusiness, ProfitNetSalesAndFirmHalvesAddUp) {
  ReportQueries whole(db(), std::nullopt);
  const ProfitReport report = whole.profit(may);
  EXPECT_EQ(report.netSalesPaise, netSales(may, std::nullopt));
  // Added up from the categories by hand and required to be above zero; otherwise the comparison
  // of the halves' expenses at the end could hold merely as zero equals zero.
  std::int64_t expenses = 0;
  for (const auto& [category, paise] : report.expenses) expenses += paise;
  EXPECT_GT(expenses, 0);
  std::int64_t sales = 0, halvesExpenses = 0;
  for (const auto& firm : halves()) {
    ReportQueries half(db(), firm);
    const ProfitReport part = half.profit(may);
    // Each half is checked against the generator as well as against the other, so two errors that
    // cancel out in the sum are still caught.
    EXPECT_EQ(part.netSalesPaise, netSales(may, firm));
    sales += part.netSalesPaise;
    halvesExpenses += part.expensesPaise();
  }
  EXPECT_EQ(sales, report.netSalesPaise);
  // Goods cost need not add up: a line without a FIFO cost falls back on the
  // average purchase cost, which each firm works out from its own bills.
  EXPECT_EQ(halvesExpenses, report.expensesPaise());
}

TEST_F(GeneratedBusiness, BillProfitsAreEachBillNetOfItsCreditNotes) {
  ReportQueries reports(db(), std::nullopt);
  std::map<std::string, std::int64_t> expected;
  // Sales are gathered in a first pass and notes subtracted in a second, because a note may be
  // visited before the sale it returns. In one pass such a note would find no entry and be lost.
  for (const auto& [id, doc] : business().docs) {
    if (doc.status != "final") continue;
    if (doc.record.type == "sale" && doc.record.invoiceDate >= may.from && doc.record.invoiceDate <= may.to) {
      expected[id] += doc.record.subtotalPaise;
    }
  }
  for (const auto& [id, doc] : business().docs) {
    // The note is matched by the bill it names, not by its own date. The type is tested before the
    // source is dereferenced, so a final credit note here must name a source document; a note
    // against a bill outside May is skipped.
    if (doc.status == "final" && doc.record.type == "credit_note" && expected.count(*doc.record.sourceDocumentId)) {
      expected[*doc.record.sourceDocumentId] -= doc.record.subtotalPaise;
    }
  }
  // The first argument is the day the costs are worked out to, the second picks a single bill, and
  // the range picks the bills to list. Leaving the second empty asks for all of May's.
  const std::vector<BillProfit> bills = reports.billProfits(may.to, std::nullopt, may);
  ASSERT_EQ(bills.size(), expected.size());
  for (const BillProfit& bill : bills) {
    EXPECT_EQ(bill.salesPaise, expected.at(bill.id)) << bill.number;
    EXPECT_TRUE(bill.costPaise) << bill.number << " every generated good has a cost";
  }
  // One bill alone gives the same figures as in the period's list.
  const std::vector<BillProfit> one = reports.billProfits(may.to, bills.front().id);
  // Asked by id without a range. Comparing the whole row catches a difference in any of its
  // fields, not just in sales and cost.
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one.front(), bills.front());
}

// The trial of the books: the day book's and the position's balances are the sums of the ledger rows.
TEST_F(GeneratedBusiness, DayBookAndPositionAgreeWithTheLedgerRows) {
  // Builds every expected balance in a single walk over the raw rows, then asks the reports.
  // Balances are kept as debit less credit, so money held and amounts owed to the business are
  // positive, while income and capital come out negative.
  const std::vector<local::LedgerEntry> entries = ledger();
  std::map<std::string, std::int64_t> byAccount, cashBefore, plain;
  std::map<std::string, std::int64_t> receivables;
  std::int64_t cashInMay = 0, bankInMay = 0, cashBeforeMay = 0, bankBeforeMay = 0, bankAccount = 0, unused = 0;
  for (const local::LedgerEntry& e : entries) {
    // Entries after the last day are dropped before anything is added, as the position is asked
    // for that day.
    if (e.entryDate > lastDay) continue;
    const std::int64_t change = e.debitPaise - e.creditPaise;
    byAccount[e.account] += change;
    // Rows without a party are gathered under an empty key so that their balance still takes part
    // in the totals to get and to give.
    if (e.account == "receivables") receivables[e.partyId.value_or("")] += change;
    // Plain cash and bank are the rows that name no money account. Money in a named bank account
    // also carries the account "bank", so it has to be kept apart here to match the separate lines
    // of the position.
    if ((e.account == "cash" || e.account == "bank") && !e.moneyAccountId) plain[e.account] += change;
    if (e.moneyAccountId == testing::bankAccountId) bankAccount += change;
    const bool before = e.entryDate < may.from, inMay = e.entryDate >= may.from && e.entryDate <= may.to;
    // The nested choice picks which variable receives the amount. A row of June belongs neither
    // before May nor in it, so it goes to a variable that is never read.
    if (e.account == "cash") (before ? cashBeforeMay : inMay ? cashInMay : unused) += change;
    if (e.account == "bank") (before ? bankBeforeMay : inMay ? bankInMay : unused) += change;
  }

  ReportQueries reports(db(), std::nullopt);
  const DayBook book = reports.dayBook(may);
  EXPECT_EQ(book.openingCashPaise, cashBeforeMay);
  EXPECT_EQ(book.openingBankPaise, bankBeforeMay);
  // The day book's opening takes in what came before the range, so closing less opening must be
  // exactly what moved within it.
  EXPECT_EQ(book.closingCashPaise() - book.openingCashPaise, cashInMay);
  EXPECT_EQ(book.closingBankPaise() - book.openingBankPaise, bankInMay);
  std::set<std::string> kinds;
  for (const DayBookRow& row : book.rows) kinds.insert(row.kind);
  EXPECT_TRUE(kinds.count("expense") && kinds.count("money_movement")) << "expenses and money moved are journals";

  const BusinessPosition position = reports.position(lastDay);
  // The order is fixed: plain cash, plain bank, then the named accounts. The size is asserted
  // first because the lines below index into the list.
  ASSERT_GE(position.money.size(), 3u);
  EXPECT_EQ(position.money[0].kind, "cash");
  EXPECT_EQ(position.money[0].balancePaise, plain["cash"]);
  EXPECT_EQ(position.money[1].kind, "bank");
  EXPECT_EQ(position.money[1].balancePaise, plain["bank"]);
  EXPECT_EQ(position.money[2].accountId, testing::bankAccountId);
  EXPECT_EQ(position.money[2].balancePaise, bankAccount);
  EXPECT_EQ(position.money[2].last4, "4321");
  // The total includes the named accounts, since their rows are part of the "bank" balance
  // gathered above.
  EXPECT_EQ(position.moneyPaise(), byAccount["cash"] + byAccount["bank"]);
  std::int64_t get = 0, give = 0;
  for (const auto& [party, balance] : receivables) {
    // Balances are split by sign for each party and not netted. One customer owing 500 and another
    // in credit by 200 give 500 to get and 200 to give, not 300 to get.
    if (balance > 0) get += balance;
    else give -= balance;
  }
  EXPECT_EQ(position.toGetPaise, get);
  EXPECT_EQ(position.toGivePaise, give);
  std::int64_t gst = 0, profit = 0, capital = 0;
  // Income and expense are both subtracted: sales standing at -1,000 and expenses at 300 give a
  // profit of 700. The account's kind is tested before its name, so the tax accounts are those
  // with the prefix that are not income, expense or equity. Their balance keeps its debit sign.
  for (const auto& [account, balance] : byAccount) {
    const auto kind = domain::posting::kindOf(domain::posting::from<domain::posting::AccountCode>(account));
    if (kind == domain::posting::AccountKind::income || kind == domain::posting::AccountKind::expense) profit -= balance;
    else if (kind == domain::posting::AccountKind::equity) capital -= balance;
    else if (account.starts_with("gst_")) gst += balance;
  }
  EXPECT_EQ(position.gstPaise, gst);
  EXPECT_EQ(position.profitPaise, profit);
  // What follows rests on double entry: debits and credits of the books are equal, so money, dues
  // and tax on one side match capital and profit on the other. Stock value is left out of that sum
  // and is checked on its own below.
  EXPECT_EQ(position.capitalPaise, capital);
  // Every balance of the ledger lands in exactly one place: the position balances.
  EXPECT_EQ(position.moneyPaise() + position.toGetPaise - position.toGivePaise + position.gstPaise +
                position.staffAdvancePaise + position.tdsTcsPaise + position.otherPaise,
            position.capitalPaise + position.profitPaise);
  std::int64_t stockValue = 0;
  // An item whose cost is unknown has no value and counts as zero. The check for a positive total
  // afterwards makes sure the two sides do not agree merely because nothing was costed.
  for (const StockRow& row : reports.stock(lastDay)) stockValue += row.valuePaise().value_or(0);
  EXPECT_EQ(position.stockValuePaise, stockValue);
  EXPECT_GT(stockValue, 0);
}

TEST_F(GeneratedBusiness, DayBookOfEachFirmAddsUpToTheWholeBusiness) {
  ReportQueries whole(db(), std::nullopt);
  const DayBook all = whole.dayBook(may);
  std::int64_t cash = 0, bank = 0, opening = 0;
  std::size_t rows = 0, documents = 0;
  // Openings, closings and the numbers of rows and documents are summed separately, so that an
  // entry moved from one firm to the other with no effect on the balance is not the only thing the
  // test can notice.
  for (const auto& firm : halves()) {
    ReportQueries half(db(), firm);
    const DayBook part = half.dayBook(may);
    cash += part.closingCashPaise();
    bank += part.closingBankPaise();
    opening += part.openingCashPaise;
    rows += part.rows.size();
    documents += part.documents.size();
  }
  EXPECT_EQ(cash, all.closingCashPaise());
  EXPECT_EQ(bank, all.closingBankPaise());
  EXPECT_EQ(opening, all.openingCashPaise);
  EXPECT_EQ(rows, all.rows.size());
  EXPECT_EQ(documents, all.documents.size());
  std::size_t expectedDocuments = 0;
  for (const auto& [id, doc] : business().docs) {
    // The comparison adds one for each document dated in May. There is no check of its status, so
    // drafts, cancelled and deleted documents count as well.
    expectedDocuments += doc.record.invoiceDate >= may.from && doc.record.invoiceDate <= may.to;
  }
  EXPECT_EQ(all.documents.size(), expectedDocuments) << "every status is listed";
}

TEST_F(GeneratedBusiness, DayBookNarrowedToOneAccount) {
  ReportQueries reports(db(), std::nullopt);
  const DayBook all = reports.dayBook(may);
  // The second argument takes either a plain kind, "bank" or "cash", or the id of a named account.
  // The plain kind stands for the entries that name no account and does not include the named one.
  const DayBook plainBank = reports.dayBook(may, "bank");
  const DayBook account = reports.dayBook(may, testing::bankAccountId);
  const DayBook plainCash = reports.dayBook(may, "cash");
  for (const DayBookRow& row : plainBank.rows) EXPECT_EQ(row.cashPaise, 0);
  // The two bank views share no entry and together make up the whole bank balance. If the plain
  // view also took in the named account, that account's money would be counted twice.
  EXPECT_EQ(plainBank.closingBankPaise() + account.closingBankPaise(), all.closingBankPaise());
  EXPECT_EQ(plainCash.closingCashPaise(), all.closingCashPaise());
  std::int64_t accountBeforeMay = 0;
  for (const local::LedgerEntry& e : ledger()) {
    // Worked out again from the rows because an account's opening has to include what was posted
    // to it before May, not just its starting balance.
    if (e.moneyAccountId == testing::bankAccountId && e.entryDate < may.from) accountBeforeMay += e.debitPaise - e.creditPaise;
  }
  EXPECT_EQ(account.openingBankPaise, accountBeforeMay);
  EXPECT_GE(accountBeforeMay, 2500000) << "its opening balance and April's payments into it";
  EXPECT_EQ(account.openingCashPaise, 0);
  EXPECT_EQ(plainBank.documents, all.documents) << "the documents ignore the account choice";
}

// ---- Exact figures on a small business: the catalogue's opening stock and a few documents.

class SmallBusiness : public ::testing::Test {
protected:
  // Each test gets an object of its own, so tests here may post documents and alter tables freely.
  // The catalogue's opening stock is in place before the test body runs.
  void SetUp() override { business.catalogue(); }

  ReportBusiness business;

  const testing::ItemSpec& item(const std::string& name) { return business.itemNamed(name); }

  // Posts one final document and returns its id, which later calls can give as the source of a
  // note or a cancel. Purchases and debit notes go to the first supplier, every other type to the
  // first customer.
  std::string document(const std::string& type, const std::string& day,
                       std::vector<local::records::InvoiceLineRecord> lines,
                       const std::optional<std::string>& source = std::nullopt) {
    local::records::InvoiceRecord record;
    record.type = type;
    record.invoiceDate = day;
    record.partyId = type == "purchase" || type == "debit_note" ? business.suppliers[0] : business.customers[0];
    record.sourceDocumentId = source;
    record.lines = std::move(lines);
    // The counter is raised first, so ids run from "small:1" within a test and repeat from run to
    // run. Two documents with the same number would share an id.
    const std::string id = ReportBusiness::uid("small:" + std::to_string(++serial));
    // Document, movements and ledger rows are committed together. Code that watches for changes is
    // told of them at this commit.
    sql::inTransaction(business.db(), [&] { business.finalize(record, id); });
    return id;
  }
  // A line of the named item; a note's line names the line it gives back.
  local::records::InvoiceLineRecord line(const std::string& id, const std::string& name, std::int64_t qty,
                                         std::int64_t price, std::optional<std::string> from = std::nullopt) {
    // The quantity is in thousandths and the price in paise per unit: 10000 at 100 is ten units
    // worth 1,000 paise before tax.
    local::records::InvoiceLineRecord built = ReportBusiness::line(id, item(name), qty, price);
    built.sourceLineId = std::move(from);
    return built;
  }
  StockRow stockOf(ReportQueries& reports, const std::string& day, const std::string& name) {
    // Runs the whole stock report to pick out one row. An unknown name throws instead of returning
    // an empty row, so a misspelt item cannot pass for one with no stock.
    for (const StockRow& row : reports.stock(day)) {
      if (row.name == name) return row;
    }
    throw std::out_of_range(name);
  }

  int serial = 0;
};

TEST_F(SmallBusiness, OpeningStockIsCostedPerPriceBase) {
  ReportQueries reports(business.database, std::nullopt);
  // Per stock unit, per box of ten, and per stock unit again where the stored box size is 0.
  const StockRow rice = stockOf(reports, "2026-04-01", "Rice");
  // 160,000 paise at 4,000 a unit is 40 units of opening stock. Later tests lean on these figures
  // when they sell Rice and Pens at a known cost.
  EXPECT_EQ(rice.stockValuePaise, 160000);
  EXPECT_EQ(rice.unitCostPaise, 4000);
  const StockRow pens = stockOf(reports, "2026-04-01", "Pens");
  // 15,000 at 500 is 30 pens. A cost per box taken as a cost per pen would make both figures ten
  // times as large.
  EXPECT_EQ(pens.stockValuePaise, 15000);
  EXPECT_EQ(pens.unitCostPaise, 500);
  const StockRow soap = stockOf(reports, "2026-04-01", "Soap");
  EXPECT_EQ(soap.stockValuePaise, 12000);
  EXPECT_EQ(soap.valuePaise(), 12000);
  // The same rule for the typed price: 1,416 with 18 % in it is 1,200 per piece.
  EXPECT_EQ(reports.typedCost().at(item("Soap").id), 1200);
  // With no purchases in the books, the average cost is that of the opening stock alone.
  EXPECT_EQ(reports.averageCost("2026-04-01").at(item("Soap").id), 1200);
  EXPECT_EQ(reports.averageCost("2026-04-01").at(item("Pens").id), 500);
  // No stock before the opening day, and no cost known yet.
  EXPECT_EQ(stockOf(reports, "2026-03-31", "Rice").qtyMilli, 0);
  // The item is still listed on the day before, with zero quantity. Its value is absent and not
  // zero, which keeps an unknown cost apart from goods that cost nothing.
  EXPECT_FALSE(stockOf(reports, "2026-03-31", "Rice").valuePaise());
}

// The cost read walks every movement: each finds its item in the item ids'
// index alone, and only an opening (keyed by its kind) reads the item's row
// for its cost. Reading the row for every movement doubled the scan's cost.
TEST_F(SmallBusiness, TheCostReadFindsEachMovementsItemInTheIdIndexAlone) {
  sql::Connection& connection = business.database.connection();
  // Asks for the plan of the cost read's own statement, not of a copy written here, so a change to
  // that statement is tested as well. The day stays unbound, since explaining a statement does not
  // run it.
  const std::string text = cost_moves::select(CostFacts::of(connection)) + "WHERE m.occurred_on <= ?1";
  std::vector<std::string> plan;
  // Column 3 of the result holds the readable description of each step. The checks look at how it
  // starts and ignore what the database adds after that.
  sql::Statement explain(connection, "EXPLAIN QUERY PLAN " + text);
  while (explain.step()) plan.push_back(explain.text(3));
  const auto has = [&](std::string_view start) {
    return std::any_of(plan.begin(), plan.end(), [&](const std::string& line) { return line.starts_with(start); });
  };
  EXPECT_TRUE(has("SCAN m"));
  // A covering index answers from the index itself without visiting the table row. The check below
  // rules out a full scan of the items, which would be repeated for each movement.
  EXPECT_TRUE(has("SEARCH ix USING COVERING INDEX"));
  EXPECT_FALSE(has("SCAN ix") || has("SCAN it"));
}

TEST_F(SmallBusiness, SalesReturnsAndCancelsAreCostedFromTheirLots) {
  // Oil: 10 bought at 100 (taxable 1,000, total 1,180), 4 sold, 2 of them returned, 3 sold and cancelled.
  document("purchase", "2026-04-02", {line("p1", "Oil", 10000, 100)});
  // Four units leave the lot bought at 100, so this sale costs 400. The return names line "s1" and
  // puts two of them back at that same cost, leaving a net cost of 200.
  const std::string sale = document("sale", "2026-04-03", {line("s1", "Oil", 4000, 150)});
  document("credit_note", "2026-04-04", {line("c1", "Oil", 2000, 150, "s1")}, sale);
  const std::string cancelled = document("sale", "2026-04-05", {line("s2", "Oil", 3000, 150)});
  sql::inTransaction(business.db(), [&] {
    // Cancelling puts the three units back in stock. That is why 8 units remain: 10 bought, 4
    // sold, 2 returned, and nothing for this bill.
    business.apply("invoice", cancelled, "cancel", {{"cancelled_at", "2026-04-05T12:00:00Z"}, {"cancel_reason", "x"}});
  });

  ReportQueries reports(business.database, std::nullopt);
  const auto bills = reports.billProfits("2026-04-30", std::nullopt, {"2026-04-01", "2026-04-30"});
  ASSERT_EQ(bills.size(), 1u);
  // Four units sold at 150 less two returned at 150.
  EXPECT_EQ(bills[0].salesPaise, 600 - 300);
  EXPECT_EQ(bills[0].costPaise, 400 - 200);
  const StockRow oil = stockOf(reports, "2026-04-30", "Oil");
  EXPECT_EQ(oil.qtyMilli, 8000);
  EXPECT_EQ(oil.stockValuePaise, 800);
  // Asking for the cancelled bill by its id gives no row, so naming a bill does not get round the
  // rule that it must be final.
  EXPECT_TRUE(reports.billProfits("2026-04-30", cancelled).empty());

  const ProfitReport profit = reports.profit({"2026-04-01", "2026-04-30"});
  EXPECT_EQ(profit.netSalesPaise, 300);
  EXPECT_EQ(profit.goodsCostPaise, 200);
  EXPECT_TRUE(profit.uncostedItems.empty());

  // Under another GST mode the lots cost what was paid, tax included.
  business.run("UPDATE business SET gst_mode = 'composition'");
  // A new object is needed because the earlier one keeps the book it has already worked out. With
  // tax the ten units cost 1,180, so 118 each, and the eight left are worth 944 instead of 800.
  ReportQueries composition(business.database, std::nullopt);
  EXPECT_EQ(stockOf(composition, "2026-04-30", "Oil").stockValuePaise, 944);
}

// The stock value kept in the file answers for the days up to the next
// movement, and every change to what it is worked out from forgets it.
TEST_F(SmallBusiness, TheKeptStockValueHoldsUntilItsMovementsItemsOrDaysChange) {
  local::AppDatabase& db = business.database;
  // The figure worked out in full, by a new report object each time, so that nothing kept from an
  // earlier call can slip into the expected value.
  const auto worked = [&](const std::string& day, const std::optional<std::string>& firm = std::nullopt) {
    ReportQueries reports(db, firm);
    std::int64_t total = 0;
    for (const StockRow& row : reports.stock(day)) total += row.valuePaise().value_or(0);
    return total;
  };
  // A stand-in figure shows whether an answer came from what was kept.
  const auto pretend = [&](const std::string& key) {
    // Changes the value alone and leaves the day and its limit as they were. The key must already
    // exist, so a figure has to be asked for before this is called.
    nlohmann::json kept = nlohmann::json::parse(*db.stateValue(key));
    kept["value"] = 7;
    db.setState(key, kept.dump());
  };
  document("purchase", "2026-04-15", {line("p1", "Oil", 10000, 100)});

  // This first call both returns the figure and stores it. The key ends in nothing for the whole
  // business and in the firm key for a firm.
  EXPECT_EQ(stockValueOn(db, "2026-04-10", std::nullopt), worked("2026-04-10"));
  const nlohmann::json kept = nlohmann::json::parse(*db.stateValue("stock_value:"));
  EXPECT_EQ(kept["day"], "2026-04-10");
  // The limit is the day of the next movement and is itself excluded: the figure holds from the
  // 10th through the 14th, and the purchase on the 15th ends it.
  EXPECT_EQ(kept["until"], "2026-04-15");
  pretend("stock_value:");
  // Getting 7 proves that the answer was read from the file and not worked out. The lines after it
  // expect the true figure, so there the kept one must have been passed over.
  EXPECT_EQ(stockValueOn(db, "2026-04-14", std::nullopt), 7);
  EXPECT_EQ(stockValueOn(db, "2026-04-09", std::nullopt), worked("2026-04-09"));  // before its day
  pretend("stock_value:");
  EXPECT_EQ(stockValueOn(db, "2026-04-15", std::nullopt), worked("2026-04-15"));  // the purchase's day
  EXPECT_GT(worked("2026-04-15"), worked("2026-04-10"));
  // No movement comes after the 15th, so the figure has no end date and would serve any later day.
  EXPECT_TRUE(nlohmann::json::parse(*db.stateValue("stock_value:"))["until"].is_null());

  // Each firm keeps its own figure.
  const std::string firm = "firm1:" + firstFirmId();
  // Asking for a firm stores under a key of its own and leaves the whole business's figure
  // untouched.
  EXPECT_EQ(stockValueOn(db, "2026-04-20", firm), worked("2026-04-20", firm));
  ASSERT_TRUE(db.stateValue("stock_value:" + firm));

  // A sale's movements and lines, an item's opening cost, the tax mode: each forgets every kept figure.
  const std::vector<std::function<void()>> changes{
      [&] { document("sale", "2026-04-16", {line("s1", "Oil", 4000, 150)}); },
      [&] { business.run("UPDATE items SET opening_unit_cost_paise = 5000 WHERE name = 'Rice'"); },
      [&] { business.run("UPDATE business SET gst_mode = 'composition'"); },
  };
  // Both figures are filled in again before each change, since the change before it has cleared
  // them. Without that, a missing key would prove nothing. The changes build on one another, so
  // the final comparison is always with the books as they then stand.
  for (const auto& change : changes) {
    stockValueOn(db, "2026-04-20", std::nullopt);
    stockValueOn(db, "2026-04-20", firm);
    change();
    EXPECT_FALSE(db.stateValue("stock_value:"));
    EXPECT_FALSE(db.stateValue("stock_value:" + firm));
    EXPECT_EQ(stockValueOn(db, "2026-04-20", std::nullopt), worked("2026-04-20"));
  }

  // Unreadable kept text is worked out again; inside a transaction nothing is kept.
  db.setState("stock_value:", "{\"day\": 3}");
  // The kept text parses as JSON but its day is a number and its other fields are absent. The call
  // has to recover by working the figure out, not fail on it.
  EXPECT_EQ(stockValueOn(db, "2026-04-20", std::nullopt), worked("2026-04-20"));
  business.run("DELETE FROM local_state WHERE key LIKE 'stock_value:%'");
  // The keys were deleted just above, so a key found afterwards could only have been written by
  // the call inside this transaction.
  sql::inTransaction(db.connection(), [&] { stockValueOn(db, "2026-04-20", std::nullopt); });
  EXPECT_FALSE(db.stateValue("stock_value:"));
}

// The figure kept in memory moves with the items each change touched: after
// every step of random histories (purchases and sales on days before, on and
// after the asked day, returns, edits, cancels, bins and restores, opening
// costs, the tax mode, later and earlier days asked) it equals the figure
// worked out in full, for the whole business and for a firm. A document of
// the asked day moves its item on by that day's moves alone, reading only
// its own new movement; one dated before works its item out again.
TEST_F(SmallBusiness, TheStockValueBookEqualsAFullPassOverRandomHistories) {
  local::AppDatabase& db = business.database;
  const std::string firm = "firm1:" + firstFirmId();
  // The yardstick for each step: a new report object and a full pass, either for the whole
  // business or for the firm key given.
  const auto worked = [&](const std::string& day, const std::optional<std::string>& place) {
    ReportQueries reports(db, place);
    std::int64_t total = 0;
    for (const StockRow& row : reports.stock(day)) total += row.valuePaise().value_or(0);
    return total;
  };
  const std::vector<std::string> names{"Rice", "Oil", "Pens", "Soap"};
  // Fixed seeds make a failure repeatable with the same standard library. The books are not reset
  // between seeds, so each later history starts from what the earlier ones left behind.
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // Gives a day from the 10th to the 24th, which has two digits without any padding.
    const auto someDay = [&] { return "2026-04-" + std::to_string(10 + below(15)); };
    // Both books live through all 80 steps of a seed. What is tested is the state they carry from
    // one step to the next, so building them inside the loop would defeat the test.
    StockValueBook whole(db, std::nullopt);
    StockValueBook ofFirm(db, firm);
    std::vector<std::string> documents;
    std::string asked = "2026-04-20";
    for (int step = 0; step < 80; ++step) {
      // The roll decides the kind of step: 30 in 100 are purchases, 35 sales, 10 returns, 13
      // changes, 5 opening costs, 2 tax modes and 5 a new day. While no document exists, the rolls
      // for returns and changes fall through to the opening cost.
      const int roll = below(100);
      std::string what;
      std::optional<std::string> dated;  // a new document's day
      // Seed and step together keep line ids unique across the seeds, which all write to the same
      // books.
      const std::string lineId = "r" + std::to_string(seed) + "-" + std::to_string(step);
      const std::string& name = names[std::size_t(below(int(names.size())))];
      if (roll < 30) {
        // Half of the purchases fall on the asked day itself, so that the cheaper path for
        // documents of that day is taken often and not by rare chance.
        dated = below(2) == 0 ? someDay() : asked;
        what = "a purchase on " + *dated;
        // From 1 to 20 whole units at 50 to 149 paise each.
        documents.push_back(document("purchase", *dated, {line(lineId, name, 1000 * (1 + below(20)), 50 + below(100))}));
      } else if (roll < 65) {
        dated = below(3) == 0 ? someDay() : asked;
        what = "a sale on " + *dated;
        documents.push_back(document("sale", *dated, {line(lineId, name, 1000 * (1 + below(8)), 150)}));
      } else if (roll < 75 && !documents.empty()) {
        what = "a return";
        const std::string& source = documents[std::size_t(below(int(documents.size())))];
        // A document that is no longer final cannot be returned against. The step is then skipped
        // whole, comparisons included, as nothing has changed.
        if (business.docs.at(source).status != "final") continue;
        sql::inTransaction(business.db(), [&] { business.note(source, below(2) == 0 ? asked : someDay()); });
      } else if (roll < 88 && !documents.empty()) {
        what = "an edit, cancel, bin or restore";
        const std::string& id = documents[std::size_t(below(int(documents.size())))];
        if (business.docs.at(id).status != "final") continue;
        sql::inTransaction(business.db(), [&] { business.change(id, someDay()); });
      } else if (roll < 93) {
        what = "an opening cost";
        // An opening cost has no date, so it can alter an item's lots from the very first one
        // onwards.
        business.run("UPDATE items SET opening_unit_cost_paise = ? WHERE name = ?",
                     {std::int64_t(100 + below(900)), name});
      } else if (roll < 95) {
        what = "the tax mode";
        business.run(below(2) == 0 ? "UPDATE business SET gst_mode = 'composition'"
                                   : "UPDATE business SET gst_mode = 'regular'");
      } else {
        // One time in three any day is asked, which may be earlier than the last. Otherwise the
        // day moves on by one to three, stopping at the 28th: from the 27th with a step of three
        // it becomes the 28th. The digits after position 8 are the day of the month.
        asked = below(3) == 0 ? someDay() : "2026-04-" + std::to_string(std::min(28, std::stoi(asked.substr(8)) + 1 + below(3)));
        what = "the day " + asked + " asked";
      }
      SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
      // This call also sets the run details read below, so it has to come before them. The firm's
      // book is a separate object and does not disturb them.
      EXPECT_EQ(whole.valueOn(asked), worked(asked, std::nullopt));
      EXPECT_EQ(ofFirm.valueOn(asked), worked(asked, firm));
      // Only a new purchase or sale has a predictable amount of work. The first step is left out
      // because nothing has been worked out before it, and a full pass is left out because its
      // counts say nothing about a single document.
      if (dated && step > 0 && !whole.lastRun().full) {
        const StockValueBook::Run& run = whole.lastRun();
        if (*dated == asked) {
          EXPECT_EQ(run, (StockValueBook::Run{.itemsMovedOn = 1, .movesRead = 1}));
        } else {
          // A document before the asked day changes the order in which lots are used up, so its
          // one item is worked out again. One after that day does not affect the figure, and no
          // item is worked out.
          EXPECT_EQ(run.itemsWorkedOut, *dated < asked ? 1 : 0);
        }
      }
      EXPECT_EQ(whole.valueOn(asked), worked(asked, std::nullopt));  // asked again with no change
      // With nothing written in between, the second answer must cost no work on any item.
      EXPECT_EQ(whole.lastItemsRun(), 0);
    }
  }
}

// A figure begun early, on a connection of its own, is the full pass's figure
// when it is taken, with what was written while it was worked out moved in;
// the file keeps it only when nothing was written meanwhile, so that no
// figure of the books as they were outlives the write that changed them.
TEST_F(SmallBusiness, AStockValueBegunEarlyIsTheFullFigureWithWhatWasWrittenMeanwhile) {
  // Enough history for the three later writes to matter: a lot of Oil partly sold on the asked
  // day, and Rice with both opening stock and a purchase.
  document("purchase", "2026-04-12", {line("e1", "Oil", 10000, 100), line("e2", "Rice", 5000, 40)});
  document("sale", "2026-04-15", {line("e3", "Oil", 4000, 150)});
  // The process id in the name keeps test runs going on at the same time from sharing a file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tamvio-early-stock-" + std::to_string(::getpid()) + ".sqlite");
  std::filesystem::remove(path);
  // Copies the in-memory books into a file, because an early figure is read on a second connection
  // and that needs a file to open. The statement refuses a target that already has content, hence
  // the removal just before it.
  sql::Statement copy(business.db(), "VACUUM INTO ?");
  copy.bindAll({path.string()});
  copy.run();
  local::AppDatabase db(path.string());
  const std::string day = "2026-04-15";
  const auto worked = [&] {
    ReportQueries reports(db, std::nullopt);
    std::int64_t total = 0;
    for (const StockRow& row : reports.stock(day)) total += row.valuePaise().value_or(0);
    return total;
  };
  const auto keptInFile = [&]() -> std::optional<std::int64_t> {
    // No key is a normal outcome here and is returned as empty. Callers must not take it for a
    // value of zero.
    const std::optional<std::string> text = db.stateValue("stock_value:");
    if (!text) return std::nullopt;
    return nlohmann::json::parse(*text)["value"].get<std::int64_t>();
  };
  {
    StockValueBook book(db, std::nullopt);
    // The plain case: nothing is written between the start and the question, so the figure is
    // taken from the early read and may also be kept in the file.
    book.startEarly(day);
    EXPECT_EQ(book.valueOn(day), worked());
    EXPECT_TRUE(book.lastRun().begunEarly);
    EXPECT_EQ(keptInFile(), worked());
  }
  const std::string oil = item("Oil").id;
  // One write for each way a figure can move: a movement on the asked day, one on an earlier day
  // that disturbs the lots after it, and a cost that changes without any movement.
  const std::vector<std::pair<std::string, std::string>> meanwhile{
      {"a movement of the day", "INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, occurred_on) "
                                "VALUES ('early-1', '" + oil + "', 2000, 'adjustment', '2026-04-15')"},
      {"a movement of an earlier day", "INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, occurred_on) "
                                       "VALUES ('early-2', '" + oil + "', -1000, 'adjustment', '2026-04-13')"},
      {"an opening cost", "UPDATE items SET opening_unit_cost_paise = 700 WHERE name = 'Rice'"},
  };
  // Written at once (most often before the other connection begins to read,
  // so that it reads the write and is told of it too) and after a pause (most
  // often after it read the books as they were): right either way.
  for (const bool pause : {false, true}) {
    for (const auto& [what, write] : meanwhile) {
      SCOPED_TRACE(what + (pause ? " after a pause" : ""));
      // A figure still in the file would leave nothing to begin, and the early path under test
      // would not be taken.
      db.connection().exec("DELETE FROM local_state WHERE key LIKE 'stock_value:%'");
      StockValueBook book(db, std::nullopt);
      book.startEarly(day);
      if (pause) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      db.connection().exec(write);
      EXPECT_EQ(book.valueOn(day), worked());
      EXPECT_TRUE(book.lastRun().begunEarly);
      // Whether the figure was kept depends on the timing of the two threads, so either outcome is
      // accepted. What is not accepted is a kept figure that differs from the books after the
      // write.
      if (const std::optional<std::int64_t> kept = keptInFile()) {
        EXPECT_EQ(*kept, worked());
      }
      EXPECT_EQ(book.valueOn(day), worked());
      // Removes the added movements so that the next case starts from the same stock. The Rice
      // cost of 700 stays, and the comparisons allow for it because each expected figure is worked
      // out anew.
      db.connection().exec("DELETE FROM stock_movements WHERE id LIKE 'early-%'");
    }
  }
  // A figure the file keeps is shown as it is, and each item's lots are
  // worked out beside it: the first change moves them on (it does not read
  // every movement again on the window's thread).
  {
    // Makes sure the file holds a figure that fits the present books, which the next book then
    // finds.
    StockValueBook keeping(db, std::nullopt);
    EXPECT_EQ(keeping.valueOn(day), worked());
    ASSERT_EQ(keptInFile(), worked());
    StockValueBook book(db, std::nullopt);
    book.startEarly(day);  // nothing to begin: the file keeps the figure
    EXPECT_EQ(book.valueOn(day), worked());
    // The first answer came straight from the file. After the insert the same flag turns true,
    // which shows that the lots prepared in the background were taken up then.
    EXPECT_FALSE(book.lastRun().begunEarly);
    db.connection().exec("INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, occurred_on) "
                         "VALUES ('early-3', '" + oil + "', 3000, 'adjustment', '2026-04-15')");
    EXPECT_EQ(book.valueOn(day), worked());
    EXPECT_TRUE(book.lastRun().begunEarly);
    db.connection().exec("DELETE FROM stock_movements WHERE id LIKE 'early-%'");
    // Taking the movement away again must bring the figure back as well, so lots are checked in
    // both directions.
    EXPECT_EQ(book.valueOn(day), worked());
  }
  // A book closed before its figure is asked for stops the read begun for
  // it, whenever that falls, and leaves the books as they were.
  for (const int pause : {0, 1, 5}) {
    // Cleared on each round so that there is really a read to stop. The inner block ends the
    // book's life while that read may be waiting, running or finished, depending on the pause.
    db.connection().exec("DELETE FROM local_state WHERE key LIKE 'stock_value:%'");
    {
      StockValueBook closed(db, std::nullopt);
      closed.startEarly(day);
      std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
    // A new book on the same database must still give the full figure, which shows that stopping
    // the read left no half-finished figure behind.
    EXPECT_EQ(StockValueBook(db, std::nullopt).valueOn(day), worked()) << pause;
  }
  // A database in memory has no other connection to read it on.
  StockValueBook inMemory(business.database, std::nullopt);
  // This uses the original in-memory business and not the file copy. Starting early is allowed but
  // has no effect, and the figure is worked out when it is asked for.
  inMemory.startEarly(day);
  ReportQueries reports(business.database, std::nullopt);
  std::int64_t total = 0;
  for (const StockRow& row : reports.stock(day)) total += row.valuePaise().value_or(0);
  EXPECT_EQ(inMemory.valueOn(day), total);
  EXPECT_FALSE(inMemory.lastRun().begunEarly);
  // Closed before the files are removed, and after the books that read from it have gone out of
  // scope. The database's write-ahead log and shared memory files sit beside it under the same
  // name, so they are removed too.
  db.close();
  for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + end);
}

// The unit costs and the sellable list's stock are moved forward by the items
// each commit touched: after every kind of change they equal what a fresh
// read of the whole file gives.
TEST_F(SmallBusiness, KeptCostsAndSellableStockEqualAFreshReadAfterEachChange) {
  local::AppDatabase& db = business.database;
  // Takes the first value a live query hands out and then lets go of it. The value is dereferenced
  // at once, so the query has to deliver during the subscribe call itself.
  const auto first = []<typename T>(const LiveQuery<T>& query) {
    std::optional<T> value;
    const Subscription once = query.subscribe([&](const T& now) {
      if (!value) value = now;
    });
    return *value;
  };
  // Reduces a list to quantities by item id, so the comparison does not depend on the order of the
  // rows.
  const auto stockOf = [](const auto& rows) {
    std::map<std::string, std::int64_t> stock;
    for (const ItemStock& row : rows) stock[row.item.id] = row.stockMilli;
    return stock;
  };
  // This object and its two subscriptions live through all the changes, so its values are the ones
  // moved forward step by step. The subscriptions must be held: dropping one would stop its
  // updates and leave an old value in the variable.
  Queries kept(db);
  std::map<std::string, std::int64_t> costs;
  std::shared_ptr<const ItemStockList> sellable;
  const Subscription costsShown = kept.items().averageCosts().subscribe([&](const auto& value) { costs = value; });
  const Subscription sellableShown =
      kept.items().sellableItems().subscribe([&](const auto& value) { sellable = value; });
  // Written as the application writes: in a transaction, whose commit tells the views of the table.
  const auto write = [&](std::string_view table, const std::string& text, const std::vector<sql::SqlValue>& values = {}) {
    sql::inTransaction(business.db(), [&] {
      business.run(text, values);
      // The raw SQL does not say which table it touched, so the table is named here, before the
      // transaction ends and its commit passes the change on.
      business.db().markChanged(table);
    });
  };
  // Filled in by the first change and used by the later one that cancels that purchase. The list
  // therefore has to run in this order, and each change adds to those before it.
  std::string bought;
  const std::vector<std::pair<std::string, std::function<void()>>> changes{
      {"a purchase", [&] { bought = document("purchase", "2026-04-05", {line("k1", "Oil", 5000, 100)}); }},
      {"a sale", [&] { document("sale", "2026-04-06", {line("k2", "Oil", 2000, 150)}); }},
      {"a purchase of goods kept without stock",
       [&] { document("purchase", "2026-04-06", {line("k3", "Repair", 2000, 9000)}); }},
      {"a second purchase at another price", [&] { document("purchase", "2026-04-07", {line("k4", "Oil", 5000, 300)}); }},
      {"an item's typed price", [&] { write("items", "UPDATE items SET purchase_price_paise = 2500 WHERE name = 'Oil'"); }},
      {"an opening cost", [&] { write("items", "UPDATE items SET opening_unit_cost_paise = 4500 WHERE name = 'Rice'"); }},
      {"a stock count", [&] {
         // Raises the opening movement of Pens by one unit in place. An existing row changes, so a
         // view that looked only for new rows would miss it.
         write("stock_movements", "UPDATE stock_movements SET qty_delta_milli = qty_delta_milli + 1000 WHERE item_id = ? "
                       "AND kind = 'opening'", {item("Pens").id});
       }},
      {"a purchase cancelled", [&] { write("invoices", "UPDATE invoices SET status = 'cancelled' WHERE id = ?", {bought}); }},
      {"a tax rate", [&] { write("tax_rates", "UPDATE tax_rates SET rate_bp = 500"); }},
      {"the tax mode", [&] { write("business", "UPDATE business SET gst_mode = 'composition'"); }},
      {"another business", [&] { write("business", "UPDATE business SET id = ?", {ReportBusiness::uid("another business")}); }},
      {"a sale rolled back", [&] {
         // The table is marked as changed and then the transaction fails. The stock set to zero is
         // undone, so the shown values must still equal the old ones; the exception is swallowed
         // because the comparison after the change is the test.
         try {
           sql::inTransaction(business.db(), [&] {
             business.run("UPDATE stock_movements SET qty_delta_milli = 0 WHERE item_id = ?", {item("Oil").id});
             business.db().markChanged("stock_movements");
             throw std::runtime_error("the save failed");
           });
         } catch (const std::runtime_error&) {
         }
       }},
      {"an item gone", [&] { write("stock_movements", "DELETE FROM stock_movements WHERE item_id = ?", {item("Soap").id}); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    // Built after the change, so it has nothing to carry over and has to read everything from the
    // file.
    Queries fresh(db);
    EXPECT_EQ(costs, first(fresh.items().averageCosts()));
    EXPECT_EQ(stockOf(*sellable), stockOf(*first(fresh.items().sellableItems())));
  }
}

TEST_F(SmallBusiness, DebitNoteTakesItsGoodsFromThePurchaseItReturns) {
  document("purchase", "2026-04-02", {line("p1", "Oil", 5000, 100)});
  const std::string second = document("purchase", "2026-04-03", {line("p2", "Oil", 5000, 200)});
  // The note's line names line "p2". Taken from the oldest lot instead, the same return would
  // leave 3 at 100 and 5 at 200, worth 1,300 and not the 1,100 expected below.
  document("debit_note", "2026-04-04", {line("d1", "Oil", 2000, 200, "p2")}, second);
  ReportQueries reports(business.database, std::nullopt);
  const StockRow oil = stockOf(reports, "2026-04-04", "Oil");
  // Five and five bought less two returned. Over these eight units the cost of 1,100 averages
  // 137.5, which the average cost below gives as 138.
  EXPECT_EQ(oil.qtyMilli, 8000);
  // 5 left at 100 and 3 at 200: the note came out of the second lot, not the oldest.
  EXPECT_EQ(oil.stockValuePaise, 500 + 600);
  // Average: (500 + 1,000 - 400) over 8 units.
  EXPECT_EQ(reports.averageCost("2026-04-04").at(item("Oil").id), 138);
}

TEST_F(SmallBusiness, UncostedGoodsAreListedAndAddNoCost) {
  // Oil has no purchase and no cost to fall back on in this test, so the sale has nothing to be
  // costed from.
  document("sale", "2026-04-03", {line("s1", "Oil", 2000, 150)});
  ReportQueries reports(business.database, std::nullopt);
  const ProfitReport profit = reports.profit({"2026-04-01", "2026-04-30"});
  EXPECT_EQ(profit.netSalesPaise, 300);
  // The known cost is zero while the item appears in the list beside it. Read without that list,
  // the whole 300 would look like profit.
  EXPECT_EQ(profit.goodsCostPaise, 0);
  ASSERT_EQ(profit.uncostedItems.size(), 1u);
  EXPECT_EQ(profit.uncostedItems[0], (Total{.label = "Oil", .qtyMilli = 2000, .amountPaise = 300}));
  const auto bills = reports.billProfits("2026-04-30", std::nullopt, {"2026-04-01", "2026-04-30"});
  ASSERT_EQ(bills.size(), 1u);
  // For a single bill the cost is left empty instead of zero, so that an unknown cost is not
  // mistaken for goods that were free.
  EXPECT_FALSE(bills[0].costPaise);
}

TEST_F(SmallBusiness, ExpiringStockLooksNinetyCalendarDaysAhead) {
  ReportQueries reports(business.database, std::nullopt);
  // 2026-04-01 + 90 days = 2026-06-30: batch M3 (2026-07-01) is a day too late.
  const std::vector<ExpiringRow> rows = reports.expiringStock("2026-04-01");
  // Both batches expire within the window, the first on 2026-06-29. The rows come in order of
  // expiry, and 8 units at 3,000 give the value of 24,000 checked below.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (ExpiringRow{.item = "Milk", .unit = "pcs", .batch = "M1", .expiryOn = "2026-06-29",
                                  .qtyMilli = 8000, .unitCostPaise = 3000}));
  EXPECT_EQ(rows[0].valuePaise(), 24000);
  EXPECT_EQ(rows[1].batch, "M2");
  // One day later the window reaches 2026-07-01, and the third batch comes in on its last day. The
  // end of the window is therefore included.
  EXPECT_EQ(reports.expiringStock("2026-04-02").size(), 3u);
  // Before the opening day no batch holds stock.
  EXPECT_TRUE(reports.expiringStock("2026-03-31").empty());
}

TEST_F(SmallBusiness, SerialsInStockAndItemNames) {
  ReportQueries reports(business.database, std::nullopt);
  // A serial is listed from the day it came into stock, so the day before the opening shows none.
  const std::vector<SerialRow> serials = reports.serials("2026-04-01");
  ASSERT_EQ(serials.size(), 2u);
  EXPECT_EQ(serials[0], (SerialRow{.item = "Phone", .serial = "SN-1", .balance = 1, .since = "2026-04-01"}));
  EXPECT_EQ(serials[1].serial, "SN-2");
  EXPECT_TRUE(reports.serials("2026-03-31").empty());

  // An empty set of ids gives an empty result, not every item.
  EXPECT_TRUE(reports.itemNames({}).empty());
  // An id that matches no item is left out of the result without an error. A caller looking up a
  // name must be ready not to find it.
  const auto names = reports.itemNames({item("Oil").id, "no-such-item"});
  EXPECT_EQ(names, (std::map<std::string, std::string>{{item("Oil").id, "Oil"}}));
}

TEST_F(SmallBusiness, EmptyBooksGiveAZeroPosition) {
  // A separate empty database and not the fixture's business, which already has opening stock. The
  // lines for plain cash and plain bank are present even so, each at zero.
  local::AppDatabase empty(":memory:");
  ReportQueries reports(empty, std::nullopt);
  const BusinessPosition position = reports.position("2026-04-01");
  EXPECT_EQ(position, (BusinessPosition{.money = {MoneyAccountBalance{.kind = "cash"}, MoneyAccountBalance{.kind = "bank"}}}));
  EXPECT_EQ(position.hasPaise(), 0);
}

TEST_F(SmallBusiness, ABookThatFailedStaysFailedForTheObject) {
  ReportQueries reports(business.database, std::nullopt);
  // Renaming the table makes the read fail in a way that can be undone. The report object was
  // built before this, so the failure belongs to the book and not to its construction.
  business.run("ALTER TABLE stock_movements RENAME TO stock_movements_away");
  EXPECT_THROW(reports.fifoBook("2026-04-01"), sql::SqlError);
  business.run("ALTER TABLE stock_movements_away RENAME TO stock_movements");
  // The table is back, yet the same object still throws: the failure is held just as a finished
  // book would be. To try again a caller has to make a new object, as the last lines do.
  EXPECT_THROW(reports.fifoBook("2026-04-01"), sql::SqlError);
  ReportQueries fresh(business.database, std::nullopt);
  EXPECT_NO_THROW(fresh.fifoBook("2026-04-01"));
}

}  // namespace
}  // namespace tamvio::data::repositories

namespace tamvio::data::repositories {
namespace {

TEST_F(GeneratedBusiness, EditedBillsAreOnlyTheReallyEditedOnes) {
  ReportQueries reports(db(), std::nullopt);
  std::map<std::string, const DocState*> edited;
  bool binnedAndBack = false;
  for (const auto& [id, doc] : business().docs) {
    // Keeps pointers into the generator's own documents, which stay valid because no test alters
    // that business.
    if (doc.edited) edited[id] = &doc;
    // A raised version alone does not mean an edit. Without such a bill in the data, a report that
    // judged by the version alone would pass unnoticed, so its presence is asserted first.
    binnedAndBack = binnedAndBack || (!doc.edited && doc.version > 1);
  }
  ASSERT_TRUE(binnedAndBack) << "the fixture must hold a bill whose version rose without an edit";
  const std::vector<EditedBill> bills = reports.editedBills(quarter);
  ASSERT_EQ(bills.size(), edited.size());
  for (const EditedBill& bill : bills) {
    // Asserted before the lookup, so that a bill wrongly listed is reported by its number instead
    // of ending the test with an exception.
    ASSERT_TRUE(edited.count(bill.id)) << bill.number;
    const DocState& doc = *edited.at(bill.id);
    EXPECT_EQ(bill.firstTotalPaise, doc.firstTotalPaise) << bill.number;
    EXPECT_EQ(bill.version, doc.version) << bill.number;
    EXPECT_EQ(bill.editedBy, "Owner");
    EXPECT_TRUE(bill.editedAt);
  }
  // Every cancelled document of the quarter, and no other.
  std::size_t cancelled = 0;
  // Counts over all the documents without a date check, as the generated days all lie within the
  // quarter that is asked for.
  for (const auto& [id, doc] : business().docs) cancelled += doc.status == "cancelled";
  const std::vector<CancelledBill> list = reports.cancelledBills(quarter);
  EXPECT_EQ(list.size(), cancelled);
  for (const CancelledBill& bill : list) {
    EXPECT_EQ(business().docs.at(bill.id).status, "cancelled");
    EXPECT_EQ(bill.reason, "typo");
    EXPECT_TRUE(bill.cancelledAt);
  }
}

TEST_F(GeneratedBusiness, ExpensesListAndTotalsLeaveCancelledOnesOut) {
  ReportQueries reports(db(), std::nullopt);
  const std::vector<local::Expense> list = reports.expenseList(may);
  std::map<std::string, std::int64_t> byCategory;
  // The expected sums are made from the table's rows by status and payment date. They have to
  // match both the list and the totals, which are two separate reads.
  for (const local::Expense& expense : sql::selectRows<local::Expense>(db().connection())) {
    if (expense.status == "active" && expense.paidOn >= may.from && expense.paidOn <= may.to) {
      byCategory[expense.category] += expense.amountPaise;
    }
  }
  std::map<std::string, std::int64_t> listed;
  for (const local::Expense& expense : list) {
    EXPECT_EQ(expense.status, "active");
    listed[expense.category] += expense.amountPaise;
  }
  EXPECT_EQ(listed, byCategory);
  const auto totals = reports.expenseTotals(may);
  ASSERT_EQ(totals.size(), byCategory.size());
  // Compares the largest and smallest ends of the list, as the totals come with the biggest
  // category first.
  EXPECT_GE(totals.front().second, totals.back().second);
  for (const auto& [category, paise] : totals) EXPECT_EQ(paise, byCategory.at(category));
  // Days may repeat: the check fails only if a later day comes before an earlier one.
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                             [](const local::Expense& a, const local::Expense& b) { return a.paidOn < b.paidOn; }));
}

TEST_F(SmallBusiness, StaffMonthCountsPayAndOutstandingAdvance) {
  const std::string staff = ReportBusiness::uid("staff:1");
  const std::string late = ReportBusiness::uid("staff:2");
  sql::inTransaction(business.db(), [&] {
    business.apply("staff", staff, "create", {{"name", "Gita"}, {"pay_type", "monthly"}, {"rate_paise", 3000000},
                                              {"joined_on", "2026-04-15"}});
    business.apply("staff", late, "create", {{"name", "Hari"}, {"pay_type", "daily"}, {"rate_paise", 50000},
                                             {"joined_on", "2026-05-01"}});
    // Adds the fields that both payments share. The payload is taken by value, so filling it in
    // does not change the caller's copy.
    auto pay = [&](const std::string& id, testing::Json payload) {
      payload.update(testing::Json{{"staff_id", staff}, {"mode", "cash"}, {"paid_on", "2026-04-30"}});
      business.apply("staff_payment", ReportBusiness::uid(id), "create", payload);
    };
    pay("advance", {{"kind", "advance"}, {"amount_paise", 5000}});
    // The salary is 10,000 in hand with 2,000 held back against the advance. The month therefore
    // counts 12,000 as paid, and of the 5,000 advance 3,000 is still outstanding. The advance
    // itself is not counted as pay.
    pay("salary", {{"kind", "salary"}, {"month", "2026-04"}, {"amount_paise", 10000}, {"advance_deducted_paise", 2000}});
  });
  ReportQueries reports(business.database, std::nullopt);
  const std::vector<StaffMonthRow> rows = reports.staffMonth("2026-04", "2026-04-30");
  ASSERT_EQ(rows.size(), 1u) << "one who joins next month is not listed";
  EXPECT_EQ(rows[0].name, "Gita");
  EXPECT_EQ(rows[0].paidPaise, 12000);
  EXPECT_EQ(rows[0].advancePaise, 3000);
  // The whole month's days, although Gita joined on the 15th.
  EXPECT_EQ(rows[0].result.daysInMonth, 30);
}

}  // namespace
}  // namespace tamvio::data::repositories

namespace tamvio::data::repositories {
namespace {

TEST(PendingPerLine, BilledGoodsAreUsedUpByTheLinesInTurn) {
  const std::optional<std::string> box = "box";
  // A line gives its item, its quantity in the order's unit and the stock quantity in one such
  // unit; a charge has a name in place of an item. Billed goods are in stock units. In the first
  // case 120 pieces are ordered and 60 billed, and the 60 left are turned back into 5 boxes.
  struct Case {
    std::vector<OrderLineQty> lines;
    std::map<std::string, std::int64_t> billed;
    std::vector<std::int64_t> pending;
    std::map<std::string, std::int64_t> billedFree{};  // lines without an item billed, by name
  };
  const std::vector<Case> cases{
      // 10 boxes of 12 with 60 pieces billed: 5 boxes to go.
      {{{box, 10000, 12000}}, {{"box", 60000}}, {5000}},
      // Two lines of 5 with 7 billed: the first is done, the second has 3 to go.
      {{{box, 5000, 1000}, {box, 5000, 1000}}, {{"box", 7000}}, {0, 3000}},
      // Billed beyond the order: nothing pending, never less.
      {{{box, 5000, 1000}, {box, 5000, 1000}}, {{"box", 99000}}, {0, 0}},
      // A line without an item stays pending whatever is billed.
      {{{std::nullopt, 2000, 1000}}, {{"box", 2000}}, {2000}},
      // A charge is used up whole by one billed line of its name, once.
      {{{std::nullopt, 1000, 1000, "Shipping"}}, {}, {0}, {{"Shipping", 1}}},
      {{{std::nullopt, 1000, 1000, "Shipping"}, {std::nullopt, 1000, 1000, "Shipping"}}, {}, {0, 1000}, {{"Shipping", 1}}},
      {{{std::nullopt, 1000, 1000, "Packing"}}, {}, {1000}, {{"Shipping", 1}}},
  };
  // One call covers the whole order, because what an earlier line uses up is no longer there for
  // the next line of the same item.
  for (const Case& c : cases) EXPECT_EQ(pendingPerLine(c.lines, c.billed, c.billedFree), c.pending);
}

TEST_F(SmallBusiness, PendingOrdersCoverEveryFinalOrder) {
  const testing::ItemSpec& oil = item("Oil");
  auto orderLine = [&](const std::string& id, std::int64_t qty) { return ReportBusiness::line(id, oil, qty, 100); };
  // The oldest order stays pending behind more than a thousand newer orders that are fully billed.
  const std::string oldest = document("sale_order", "2026-04-01", {orderLine("o0", 5000), orderLine("o0b", 5000)});
  auto billFrom = [&](const std::string& order, const std::string& lineId, std::int64_t qty) {
    return document("sale", "2026-04-03", {orderLine(lineId, qty)}, order);
  };
  // Seven units cover the first line of five and two of the second, leaving three. The further
  // bill of three would clear the order, but it is cancelled next and must stop counting.
  billFrom(oldest, "b0", 7000);
  const std::string cancelled = billFrom(oldest, "b0c", 3000);
  sql::inTransaction(business.db(), [&] {
    business.apply("invoice", cancelled, "cancel", {{"cancelled_at", "2026-04-03T12:00:00Z"}, {"cancel_reason", "x"}});
  });
  sql::inTransaction(business.db(), [&] {
    // Each round makes an order and a sale that bills it in full, all in one transaction. The
    // reads must look past these orders to the older one, so a limit on the newest thousand would
    // lose it.
    for (int n = 1; n <= 1000; ++n) {
      const std::string order = ReportBusiness::uid("order:" + std::to_string(n));
      local::records::InvoiceRecord record;
      record.type = "sale_order";
      record.invoiceDate = "2026-04-02";
      record.lines = {orderLine(order + ":l", 1000)};
      business.finalize(record, order);
      local::records::InvoiceRecord sale;
      sale.invoiceDate = "2026-04-02";
      // The link to the order is what makes the sale count as billing it. No type is set, so the
      // record's default applies.
      sale.sourceDocumentId = order;
      sale.lines = {orderLine(order + ":s", 1000)};
      business.finalize(sale, order + ":sale");
    }
  });
  document("sale_order", "2026-04-05", {orderLine("o9", 2000)});

  // A report firm does not narrow the orders.
  ReportQueries reports(business.database, "firm:" + wholesaleFirmId);
  // The report object is set to one firm, yet the orders of the business are expected.
  const std::vector<PendingOrderRow> rows = reports.pendingOrders();
  ASSERT_EQ(rows.size(), 2u);
  // The fully billed first line is not listed. The ordered quantity is that of this line alone, 5
  // and not the order's 10.
  EXPECT_EQ(rows[0], (PendingOrderRow{.number = "SO-0001", .date = "2026-04-01", .party = "Customer 0", .name = "Oil",
                                      .unit = "pcs", .pendingMilli = 3000, .orderedMilli = 5000}));
  // The thousand billed orders took the numbers between the two rows.
  EXPECT_EQ(rows[1].number, "SO-1002");
  EXPECT_EQ(rows[1].pendingMilli, 2000);
}

}  // namespace
}  // namespace tamvio::data::repositories

namespace tamvio::data::repositories {
namespace {

// Adds a customer with a GSTIN to the small business, and helpers that set the tax heads and the
// place of supply directly. The tests can then state the exact amounts each table of the return
// should hold.
class GstBusiness : public SmallBusiness {
protected:
  void SetUp() override {
    // The base set-up comes first, since the party is added to the business whose catalogue it
    // creates.
    SmallBusiness::SetUp();
    sql::inTransaction(business.db(), [&] {
      business.apply("party", registeredId, "create",
                     {{"name", "Kiran Traders"}, {"type", "customer"}, {"gstin", "27AAACK1234A1Z5"}});
    });
  }

  // A line at the rate: within the state CGST and SGST, else IGST.
  local::records::InvoiceLineRecord taxed(const std::string& id, std::int64_t taxable, std::int64_t rateBp,
                                          bool interState = false) {
    local::records::InvoiceLineRecord l = ReportBusiness::line(id, item("Rice"), 1000, taxable);
    // The rate is in hundredths of a percent: 10,000 at 1800 gives 1,800 of tax, split into 900
    // and 900 within the state. The integer division drops any fraction, and the amounts used in
    // these tests divide evenly, so the halves add up to the tax in the total.
    const std::int64_t tax = taxable * rateBp / 10000;
    l.taxRateBp = rateBp;
    l.cgstPaise = interState ? 0 : tax / 2;
    l.sgstPaise = interState ? 0 : tax / 2;
    l.igstPaise = interState ? tax : 0;
    l.totalPaise = taxable + tax;
    return l;
  }
  // Like the small business's helper, but the caller chooses the party and the place of supply. No
  // party means a walk-in buyer without a GSTIN, and no place leaves the supply in the home state.
  std::string bill(const std::string& type, const std::string& day, std::vector<local::records::InvoiceLineRecord> lines,
                   std::optional<std::string> party, std::optional<std::string> pos = std::nullopt,
                   std::optional<std::string> source = std::nullopt) {
    local::records::InvoiceRecord record;
    record.type = type;
    record.invoiceDate = day;
    record.partyId = std::move(party);
    record.placeOfSupply = std::move(pos);
    record.sourceDocumentId = std::move(source);
    record.lines = std::move(lines);
    const std::string id = ReportBusiness::uid("gst:" + std::to_string(++serial));
    sql::inTransaction(business.db(), [&] { business.finalize(record, id); });
    return id;
  }

  const std::string registeredId = ReportBusiness::uid("party:registered");
};

TEST_F(GstBusiness, SalesAndNotesFallIntoTheirTables) {
  const std::optional<std::string> walkIn = std::nullopt;
  // Two rates on one bill to a registered buyer. It later gives two lines with the same number,
  // each carrying the value of the whole bill, 10,500 plus 23,600.
  bill("sale", "2026-04-05", {taxed("a5", 10000, 500), taxed("a18", 20000, 1800)}, registeredId);
  // Inter-state to an unregistered buyer: exactly the threshold stays small, one paisa more is large.
  auto zeroRated = [&](const std::string& id, std::int64_t taxable, const char* kind) {
    // With no tax the bill's value equals its taxable amount, which allows it to be set to the
    // exact paisa of the threshold. Without a kind the line counts as nil-rated; "exempt" moves it
    // to the other total.
    local::records::InvoiceLineRecord l = taxed(id, taxable, 0, true);
    if (kind) l.details = testing::Json{{"supply_kind", kind}};
    return l;
  };
  bill("sale", "2026-05-02", {zeroRated("b1", 10'000'000, nullptr)}, walkIn, "29");
  const std::string large = bill("sale", "2026-05-03", {zeroRated("c1", 10'000'001, "exempt")}, walkIn, "29");
  const std::string april = bill("sale", "2026-04-20", {taxed("d1", 40000, 1800)}, walkIn);
  bill("sale", "2026-05-04", {taxed("e1", 30000, 500)}, walkIn);
  // Cancelled right below. Its 50,000 must appear in none of the amounts, though its number still
  // counts in the invoice series.
  const std::string cancelled = bill("sale", "2026-05-05", {taxed("f1", 50000, 1800)}, walkIn);
  sql::inTransaction(business.db(), [&] {
    business.apply("invoice", cancelled, "cancel", {{"cancelled_at", "2026-05-05T12:00:00Z"}, {"cancel_reason", "x"}});
  });
  // A credit note in May against the April bill lowers May's small line; one against the large bill is listed apart.
  bill("credit_note", "2026-05-10", {taxed("g1", 10000, 1800)}, walkIn, std::nullopt, april);
  // The table a note falls into follows the bill it returns: this one goes with the large bill,
  // although its own value is far below the threshold.
  bill("credit_note", "2026-05-11", {zeroRated("h1", 1'000'000, "exempt")}, walkIn, "29", large);
  bill("purchase", "2026-05-06", {taxed("p1", 100000, 1800)}, business.suppliers[0]);
  bill("debit_note", "2026-05-07", {taxed("q1", 10000, 1800)}, business.suppliers[0]);

  ReportQueries reports(business.database, std::nullopt);
  // April is asked for by itself, so the bill to the registered customer does not mix with May.
  // The notes of May against April's bill do not reach back into this report.
  const GstReport april30 = reports.gst({"2026-04-01", "2026-04-30"});
  ASSERT_EQ(april30.b2b.size(), 2u);
  EXPECT_EQ(april30.b2b[0].number, april30.b2b[1].number);
  EXPECT_EQ(april30.b2b[0].valuePaise, 10500 + 23600);
  for (const GstLine& line : april30.b2b) {
    EXPECT_EQ(line.gstin, "27AAACK1234A1Z5");
    EXPECT_EQ(line.place, "27");
    EXPECT_EQ(line.amounts.taxablePaise, line.rateBp == 500 ? 10000 : 20000);
  }

  const GstReport report = reports.gst({"2026-05-01", "2026-05-31"});
  EXPECT_EQ(report.gstMode, "regular");
  EXPECT_EQ(report.homeState, "27");
  ASSERT_EQ(report.b2cLarge.size(), 1u);
  EXPECT_EQ(report.b2cLarge[0].valuePaise, 10'000'001);
  EXPECT_EQ(report.b2cLarge[0].place, "29");
  ASSERT_EQ(report.creditNotesUnregistered.size(), 1u);
  EXPECT_EQ(report.creditNotesUnregistered[0].amounts.taxablePaise, 1'000'000);
  // Place 27 at 18 % (only the credit note: negative) sorts before 27 at 5 %, then 29.
  ASSERT_EQ(report.b2cSmall.size(), 3u);
  // The note of May is the only 18 % entry left here, as the bill it lowers belongs to April. The
  // row stays negative instead of being dropped or held at zero.
  EXPECT_EQ(report.b2cSmall[0], (GstLine{.place = "27", .rateBp = 1800, .amounts = {-10000, 0, -900, -900}}));
  EXPECT_EQ(report.b2cSmall[1], (GstLine{.place = "27", .rateBp = 500, .amounts = {30000, 0, 750, 750}}));
  EXPECT_EQ(report.b2cSmall[2], (GstLine{.place = "29", .rateBp = 0, .amounts = {10'000'000, 0, 0, 0}}));
  // The taxable output leaves out the two bills without tax, which are counted in the lines below.
  // The central and state tax come to -150 each, because the note returns more tax than May's sale
  // charged.
  EXPECT_EQ(report.output, (GstAmounts{30000 - 10000, 0, 750 - 900, 750 - 900}));
  EXPECT_EQ(report.nilRatedPaise, 10'000'000);
  // The exempt sale less its note. The note lowers this total even though it is listed in a table
  // of its own.
  EXPECT_EQ(report.exemptPaise, 10'000'001 - 1'000'000);
  EXPECT_EQ(report.nonGstPaise, 0);
  EXPECT_EQ(report.input, (GstAmounts{100000 - 10000, 0, 9000 - 900, 9000 - 900}));
  // Credit beyond the tax due leaves nothing to pay.
  EXPECT_EQ(report.cgstToPayPaise(), 0);
  // Tax to pay stops at zero. The central tax on purchases, 8,100, exceeds what is due on sales,
  // yet the result is not a negative amount.
  EXPECT_EQ(report.igstToPayPaise(), 0);
  ASSERT_EQ(report.series.size(), 2u);
  EXPECT_EQ(report.series[0], (SeriesRange{.series = "CN", .from = 1, .to = 2, .total = 2, .cancelled = 0}));
  // Numbers 2, 3, 5 and 6 are May's; 4 went to the April bill entered between them. The range
  // therefore spans 2 to 6 with a total of 4, and the cancelled number 6 is part of that total.
  EXPECT_EQ(report.series[1], (SeriesRange{.series = "INV", .from = 2, .to = 6, .total = 4, .cancelled = 1}));
  // HSN: the code's lines net of the notes, by code and rate.
  std::int64_t hsnTaxable = 0;
  // Summed over the lines, so the check does not depend on how they are grouped. It covers May's
  // three sales that stand, less both notes.
  for (const HsnLine& line : report.hsn) hsnTaxable += line.amounts.taxablePaise;
  EXPECT_EQ(hsnTaxable, 10'000'000 + 10'000'001 + 30000 - 10000 - 1'000'000);
}

TEST_F(GstBusiness, AUnionTerritoryBusinessPaysCentralAndTerritoryTax) {
  // The state code and the start of the GSTIN are changed together so that they go on naming the
  // same territory.
  business.run("UPDATE business SET state_code = '04', gstin = '04AAACK1234A1Z2'");
  // No place is given, so the sale falls to the home territory. The territory's share is carried
  // in the same field as state tax, which is why 900 is expected there.
  bill("sale", "2026-05-02", {taxed("u1", 10000, 1800)}, std::nullopt);
  // A sale to another state is charged integrated tax alone, just as from any state.
  bill("sale", "2026-05-03", {taxed("u2", 10000, 1800, true)}, std::nullopt, "27");
  ReportQueries reports(business.database, std::nullopt);
  const GstReport report = reports.gst({"2026-05-01", "2026-05-31"});
  EXPECT_EQ(report.homeState, "04");
  ASSERT_EQ(report.b2cSmall.size(), 2u);
  EXPECT_EQ(report.b2cSmall[0], (GstLine{.place = "04", .rateBp = 1800, .amounts = {10000, 0, 900, 900}}));
  EXPECT_EQ(report.b2cSmall[1], (GstLine{.place = "27", .rateBp = 1800, .amounts = {10000, 1800, 0, 0}}));
  EXPECT_EQ(report.sgstToPayPaise(), 900);
  EXPECT_EQ(report.igstToPayPaise(), 1800);
  // The report may raise other issues, but charging territory tax in the state field must not be
  // reported as the wrong kind of tax.
  for (const auto& issue : report.issues) EXPECT_NE(issue.problem, domain::tax::Gstr1Problem::wrongTaxHead);
}

TEST_F(GeneratedBusiness, GstReportOfEachFirmAddsUpToTheWholeBusiness) {
  ReportQueries reports(db(), std::nullopt);
  const GstReport all = reports.gst(may);
  GstAmounts output, input;
  std::int64_t small = 0, hsnTotal = 0, documents = 0;
  for (const auto& firm : halves()) {
    // The firm is given with each call here, so a single report object serves both halves and the
    // whole.
    const GstReport part = reports.gst(may, firm);
    output = output + part.output;
    input = input + part.input;
    for (const GstLine& line : part.b2cSmall) small += line.amounts.taxablePaise;
    for (const HsnLine& line : part.hsn) hsnTotal += line.totalPaise;
    // Documents are compared by count and not by range, since the same series may be split between
    // the firms with gaps in each part.
    for (const SeriesRange& range : part.series) documents += range.total;
  }
  EXPECT_EQ(output, all.output);
  EXPECT_EQ(input, all.input);
  std::int64_t allSmall = 0, allHsn = 0, allDocuments = 0;
  for (const GstLine& line : all.b2cSmall) allSmall += line.amounts.taxablePaise;
  for (const HsnLine& line : all.hsn) allHsn += line.totalPaise;
  for (const SeriesRange& range : all.series) allDocuments += range.total;
  EXPECT_EQ(small, allSmall);
  EXPECT_EQ(hsnTotal, allHsn);
  EXPECT_EQ(documents, allDocuments);
  // Output tax: final sales less final credit notes of the month, from the generator's own account.
  EXPECT_EQ(all.output.taxablePaise, netSales(may, std::nullopt));
}

}  // namespace
}  // namespace tamvio::data::repositories

namespace tamvio::data::repositories {
namespace {

TEST_F(GstBusiness, AgeingSpreadsTheBalanceOverTheNewestBills) {
  const std::string customer = business.customers[1];
  const std::string day = "2026-07-20";
  // This customer has bills of 900, 800 and 1,000, which are 100, 40 and 10 days old, and pays
  // 1,200. The 1,500 left is laid on the newest first: 1,000 on the last bill, 500 on the one
  // before, and nothing on the oldest.
  bill("sale", testing::plusDays(day, -100), {taxed("x1", 900, 0)}, customer);
  bill("sale", testing::plusDays(day, -40), {taxed("x2", 800, 0)}, customer);
  local::records::InvoiceRecord recent;
  recent.invoiceDate = testing::plusDays(day, -10);
  recent.partyId = customer;
  // Due the day before the report, so the bill counts as overdue while it is still in the first
  // bucket. Age runs from the invoice date and overdue from the due date.
  recent.dueDate = testing::plusDays(day, -1);
  recent.lines = {taxed("x3", 1000, 0)};
  sql::inTransaction(business.db(), [&] {
    business.finalize(recent, ReportBusiness::uid("recent"));
    local::records::PaymentRecord paid{.partyId = customer, .direction = "in", .mode = "cash", .amountPaise = 1200,
                                       .paidOn = day};
    business.apply("payment", ReportBusiness::uid("pay"), "create", paid.toJson());
    // A supplier the business owes: spread over its purchases, in positive buckets.
    local::records::InvoiceRecord bought;
    bought.type = "purchase";
    bought.invoiceDate = testing::plusDays(day, -31);
    bought.partyId = business.suppliers[1];
    bought.lines = {taxed("y1", 700, 0)};
    business.finalize(bought, ReportBusiness::uid("bought"));
  });
  ReportQueries reports(business.database, std::nullopt);
  const std::vector<AgeingRow> rows = reports.ageing(day);
  ASSERT_EQ(rows.size(), 2u);
  const AgeingRow& owes = rows[0];
  EXPECT_EQ(owes.balancePaise, 1500);
  EXPECT_EQ(owes.buckets, (std::array<std::int64_t, 4>{1000, 500, 0, 0}));
  // The 500 on the older bill is not overdue, as that bill was given no due date.
  EXPECT_EQ(owes.overduePaise, 1000);
  ASSERT_EQ(owes.dueBills.size(), 2u);
  EXPECT_EQ(owes.dueBills[1].amountPaise, 500);
  // The balance keeps its sign to show that the business owes it, while the buckets hold plain
  // amounts. The purchase is 31 days old here and so is in the second bucket; the check below asks
  // a day earlier, when it was 30 days old.
  const AgeingRow& owed = rows[1];
  EXPECT_EQ(owed.balancePaise, -700);
  EXPECT_EQ(owed.buckets, (std::array<std::int64_t, 4>{0, 700, 0, 0}));
  // The day a bill turns 31 days old it leaves the first bucket.
  EXPECT_EQ(reports.ageing(testing::plusDays(day, -1))[1].buckets[0], 700);
}

TEST_F(GeneratedBusiness, AgeingAndPartyHistoryAgreeWithTheLedgerRows) {
  std::map<std::string, std::int64_t> balances, beforeMay;
  for (const local::LedgerEntry& e : ledger()) {
    // Rows without a party belong to no one's account and are left out, as are those after the day
    // asked for.
    if (!e.partyId || e.entryDate > may.to) continue;
    balances[*e.partyId] += e.debitPaise - e.creditPaise;
    if (e.entryDate < may.from) beforeMay[*e.partyId] += e.debitPaise - e.creditPaise;
  }
  ReportQueries reports(db(), std::nullopt);
  const std::vector<AgeingRow> rows = reports.ageing(may.to);
  std::size_t nonZero = 0;
  // Parties whose debits and credits cancel out are not listed, so the expected number counts
  // those with a balance.
  for (const auto& [party, balance] : balances) nonZero += balance != 0;
  ASSERT_EQ(rows.size(), nonZero);
  for (const AgeingRow& row : rows) {
    EXPECT_EQ(row.balancePaise, balances.at(row.id)) << row.name;
    // The buckets must account for the whole balance with nothing left over, whichever side owes.
    EXPECT_EQ(row.buckets[0] + row.buckets[1] + row.buckets[2] + row.buckets[3], std::llabs(row.balancePaise));
  }
  // The largest balances come first by size and regardless of sign, so a large debt to a supplier
  // stands above a small one from a customer.
  for (std::size_t n = 1; n < rows.size(); ++n) EXPECT_GE(std::llabs(rows[n - 1].balancePaise), std::llabs(rows[n].balancePaise));

  const std::string customer = business().customers[0];
  const PartyHistory history = reports.partyHistory(customer, may);
  EXPECT_EQ(history.openingPaise, beforeMay[customer]);
  EXPECT_EQ(history.closingPaise, balances[customer]);
  std::int64_t sold = 0;
  std::size_t listed = 0;
  for (const auto& [id, doc] : business().docs) {
    const auto& r = doc.record;
    if (r.partyId != customer || r.invoiceDate < may.from || r.invoiceDate > may.to) continue;
    // A cancelled bill stays in the party's history but adds nothing to what was sold; a deleted
    // one does not appear at all. The amount sold includes tax here, unlike the net sales of the
    // profit report.
    listed += doc.status != "deleted";
    if (r.type == "sale" && doc.status == "final") sold += r.totalPaise;
  }
  EXPECT_EQ(history.documents.size(), listed);
  EXPECT_EQ(history.soldPaise(), sold);
  for (const PartyDocument& document : history.documents) EXPECT_NE(document.status, "deleted");
}

}  // namespace
}  // namespace tamvio::data::repositories

namespace tamvio::data::repositories {
namespace {

TEST(Incentive, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(incentiveOf(10001, 250), 250);  // 250.025
  EXPECT_EQ(incentiveOf(10020, 250), 251);  // 250.5
  // Without a rate there is no incentive, which is different from an incentive of zero.
  EXPECT_EQ((SalesmanTotal{.salesPaise = 10020}.incentivePaise()), std::nullopt);
}

TEST_F(SmallBusiness, SalesBySalesmanAndBrandPutTheKeylessGroupLast) {
  // Asha has a rate of 250, or 2.5 %, and Ravi has none. The items sold are given brands here
  // except Oil, which supplies the group without one.
  const std::string asha = ReportBusiness::uid("staff:asha"), ravi = ReportBusiness::uid("staff:ravi");
  sql::inTransaction(business.db(), [&] {
    business.apply("staff", asha, "create", {{"name", "Asha"}, {"pay_type", "monthly"}, {"rate_paise", 1}, {"incentive_bp", 250}});
    business.apply("staff", ravi, "create", {{"name", "Ravi"}, {"pay_type", "monthly"}, {"rate_paise", 1}});
    business.apply("item", item("Rice").id, "update", {{"brand", "Tata"}});
    business.apply("item", item("Pens").id, "update", {{"brand", "Reynolds"}});
  });
  auto sale = [&](const std::string& id, std::optional<std::string> salesman, const std::string& name, std::int64_t qty,
                  std::int64_t price) {
    local::records::InvoiceRecord record;
    record.invoiceDate = "2026-04-02";
    record.salesmanId = std::move(salesman);
    record.lines = {line(id, name, qty, price)};
    sql::inTransaction(business.db(), [&] { business.finalize(record, ReportBusiness::uid("bill:" + id)); });
  };
  // Three of the sales are of goods with a known opening cost. The Oil sale at the end has none,
  // and it is there to show what one unknown cost does to a whole group.
  sale("a", asha, "Rice", 5000, 10000);   // 50,000
  sale("r", ravi, "Pens", 10000, 8000);   // 80,000
  sale("n", std::nullopt, "Rice", 20000, 10000);  // 200,000, no salesman
  sale("o", asha, "Oil", 1000, 1000);     // an item never bought: no cost
  ReportQueries reports(business.database, std::nullopt);
  const DateRange april{"2026-04-01", "2026-04-30"};
  const std::vector<SalesmanTotal> salesmen = reports.salesBySalesman(april);
  ASSERT_EQ(salesmen.size(), 3u);
  EXPECT_EQ(salesmen[0].name, "Ravi");
  // Ten pens at the opening cost of 500 each.
  EXPECT_EQ(salesmen[0].costPaise, 10000 * 500 / 1000);
  EXPECT_EQ(salesmen[1].name, "Asha");
  EXPECT_EQ(salesmen[1].salesPaise, 51000);
  // The Rice in this group has a known cost, but the Oil does not, so the total is left empty
  // instead of being given too low.
  EXPECT_EQ(salesmen[1].costPaise, std::nullopt);
  // 51,000 at 2.5 %, worked out on sales before tax.
  EXPECT_EQ(salesmen[1].incentivePaise(), 1275);
  // The sales without a salesman are the largest at 200,000 and still come last: the order by
  // amount applies to the named ones.
  EXPECT_EQ(salesmen[2].staffId, std::nullopt);
  EXPECT_EQ(salesmen[2].salesPaise, 200000);

  const std::vector<BrandTotal> brands = reports.salesByBrand(april);
  ASSERT_EQ(brands.size(), 3u);
  // Both sales of Rice together: 25 units, and at the opening cost of 4,000 each the cost is
  // 100,000. The salesmen they belong to make no difference here.
  EXPECT_EQ(brands[0], (BrandTotal{.brand = "Tata", .qtyMilli = 25000, .taxablePaise = 250000, .costPaise = 100000}));
  EXPECT_EQ(brands[1].brand, "Reynolds");
  EXPECT_EQ(brands[2], (BrandTotal{.qtyMilli = 1000, .taxablePaise = 1000}));
}

TEST_F(SmallBusiness, GoodsByFieldCountChallanGoodsOnce) {
  sql::inTransaction(business.db(), [&] {
    local::records::InvoiceRecord challan;
    challan.type = "delivery_challan";
    challan.invoiceDate = "2026-04-02";
    // The field belongs to the document and not to its lines, so it is repeated on the sale made
    // from this challan.
    challan.customFields = testing::Json{{"vehicle", "MH12"}};
    challan.lines = {line("ch1", "Rice", 10000, 100)};
    business.finalize(challan, ReportBusiness::uid("challan"));
    local::records::InvoiceRecord sale;
    sale.invoiceDate = "2026-04-03";
    sale.customFields = testing::Json{{"vehicle", "MH12"}};
    sale.sourceDocumentId = ReportBusiness::uid("challan");
    // The line names the challan's line, which marks the goods as already delivered. Counted on
    // both documents, the Rice would come to 20 units and not the 10 expected below.
    sale.lines = {line("sl1", "Rice", 10000, 100, "ch1")};
    business.finalize(sale, ReportBusiness::uid("from-challan"));
    local::records::InvoiceRecord other;
    other.invoiceDate = "2026-04-03";
    other.customFields = testing::Json{{"vehicle", "mh12"}};
    other.lines = {line("sl2", "Pens", 2000, 100)};
    business.finalize(other, ReportBusiness::uid("other"));
  });
  ReportQueries reports(business.database, std::nullopt);
  const DateRange april{"2026-04-01", "2026-04-30"};
  // Values differing in case are two groups, side by side.
  EXPECT_EQ(reports.goodsByField(april, "vehicle"),
            (std::vector<FieldGoods>{{"mh12", "Pens", "pcs", 2000, 200}, {"MH12", "Rice", "pcs", 10000, 1000}}));
  // A key is a bound path: quotes in it find nothing rather than change the statement.
  EXPECT_TRUE(reports.goodsByField(april, "vehicle\") or \"x").empty());
  // Documents without the field form no group of their own, so a field that nobody filled in gives
  // an empty list.
  EXPECT_TRUE(reports.goodsByField(april, "driver").empty());
}

TEST_F(SmallBusiness, ScheduleRegisterListsScheduledDrugsOnly) {
  sql::inTransaction(business.db(), [&] {
    business.apply("item", item("Soap").id, "update", {{"drug_schedule", "H"}});
    local::records::InvoiceRecord sale;
    sale.invoiceDate = "2026-04-03";
    // Two lines on one bill, of which the Oil has no schedule. The register works by line, so the
    // bill appears with the Soap alone.
    sale.lines = {line("h1", "Soap", 2000, 3000), line("h2", "Oil", 1000, 100)};
    business.finalize(sale, ReportBusiness::uid("scheduled"));
  });
  ReportQueries reports(business.database, std::nullopt);
  const std::vector<ScheduleRow> rows = reports.scheduleRegister({"2026-04-01", "2026-04-30"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (ScheduleRow{.date = "2026-04-03", .number = "INV-0001", .item = "Soap", .schedule = "H",
                                  .qtyMilli = 2000, .unit = "pcs"}));
}

}  // namespace
}  // namespace tamvio::data::repositories
