/*
 * Gives each test an in-memory database and a Queries object that reads from it, so screen queries
 * run against real SQL. Rows go straight in through the connection, and no repository command runs
 * on the way. Documents, lines and stock movements are described in small structs filled by field
 * name, then copied into table rows by the fixture, while the other helpers take plain arguments.
 * Rows are not kept in step with each other: an invoice, its lines, its ledger entries and its
 * stock movements agree only when the test writes matching figures. A test seeds its rows first,
 * then reads a view's result through firstOf().
 */
#pragma once
// A small business database filled row by row for the screen queries: each
// helper writes one row with only what a case needs, the rest defaulted.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/tables/all_tables.h"
#include "data/repositories/queries.h"

namespace tamvio::data::repositories::testing {

// The four ids differ only in their last digit. As text they sort firmA, firmB, firmG, firmF,
// because firmG ends in e and firmF in f, which matters when a case expects rows in id order.
inline const std::string firmF = "0190a1b2-0000-7000-8000-00000000000f";
inline const std::string firmG = "0190a1b2-0000-7000-8000-00000000000e";
inline const std::string firmA = "0190a1b2-0000-7000-8000-00000000000a";
inline const std::string firmB = "0190a1b2-0000-7000-8000-00000000000b";
using Ids = std::vector<std::string>;

// The first result a view delivers.
template <typename T>
T firstOf(const LiveQuery<T>& view) {
  // Declared before the subscription so that it is destroyed after it, as the callback writes here
  // by reference.
  std::optional<T> result;
  const Subscription subscription = view.subscribe([&](const T& value) { result = value; });
  // Relies on subscribe() calling back before it returns, since an empty optional must not be
  // dereferenced. If several values arrived by then, the last one is returned.
  return *result;
}

// Amounts are whole paise. The defaults describe a finalized sale with no party, firm or source,
// so a case sets just the fields its query looks at.
struct Doc {
  std::string id;
  std::string type = "sale";
  std::string series = "s-inv";
  std::int64_t number = 1;
  std::string date = "2025-04-01";
  std::int64_t total = 0;
  std::string status = "final";
  std::optional<std::string> party{};
  std::optional<std::string> source{};
  std::int64_t finalizedAt = 0;  // seconds
  std::int64_t tds = 0;
  std::int64_t tcs = 0;
  std::optional<std::string> firm{};
  std::optional<std::string> customFields{};
  std::optional<std::string> dueDate{};
  std::optional<std::string> salesman{};
  std::optional<std::string> repeatBill{};
};

// Quantity and unit size are in thousandths, so qty 2500 means 2.5 units and the default 1000
// means one. The total is not worked out from qty and price; a case that reads both has to give
// both.
struct Line {
  std::string id;
  std::string invoice;
  std::optional<std::string> item{};
  std::int64_t position = 1;
  std::int64_t qty = 1000;
  std::string unit = "pcs";
  std::int64_t size = 1000;
  std::int64_t price = 0;
  std::int64_t total = 0;
  bool includesTax = false;
  std::optional<std::string> details{};
};

// qty is a signed change in thousandths and is stored as given. The kind does not set its sign, so
// a "sale" with qty 2000 adds two units unless the case writes -2000.
struct Move {
  std::string id;
  std::string item;
  std::int64_t qty = 0;
  std::string kind = "sale";
  std::optional<std::string> source{};
  std::string date = "2025-04-01";
  std::optional<std::string> godown{};
  std::optional<std::string> firm{};
  std::optional<std::string> batch{};
  std::optional<std::string> note{};
};

class ScreenQueriesTest : public ::testing::Test {
protected:
  void series(const std::string& id, const std::string& prefix, const std::string& device = "d") {
    sql::insert(db.connection(), local::InvoiceSeriesCompanion{.id = id, .prefix = prefix, .ownerDeviceId = device});
  }
  void party(const std::string& id, const std::string& name, std::optional<std::string> priceList = std::nullopt,
             bool deleted = false, std::optional<std::string> category = std::nullopt) {
    local::PartiesCompanion row{.id = id, .name = name};
    row.priceListId = priceList;
    row.category = category;
    // A deleted party is still inserted, with a deletion time of one second after the epoch, so a
    // case can check how a query treats such rows.
    if (deleted) row.deletedAt = std::optional(core::fromMillis(1000));
    sql::insert(db.connection(), row);
  }
  // Only builds the row. The test can set more columns on it before handing it to add(), which
  // does the insert.
  local::ItemsCompanion item(const std::string& id, const std::string& name) {
    return local::ItemsCompanion{.id = id, .name = name};
  }
  void add(const local::ItemsCompanion& row) { sql::insert(db.connection(), row); }
  // The document carries no tax: subtotal and total both take d.total and the tax and round-off
  // columns are zero, so the figures add up by themselves.
  void doc(const Doc& d) {
    local::InvoicesCompanion row{.id = d.id, .type = d.type};
    row.seriesId = d.series;
    row.number = d.number;
    row.status = d.status;
    row.partyId = d.party;
    row.sourceDocumentId = d.source;
    row.invoiceDate = d.date;
    row.subtotalPaise = d.total;
    row.cgstPaise = std::int64_t{0};
    row.sgstPaise = std::int64_t{0};
    row.igstPaise = std::int64_t{0};
    row.roundOffPaise = std::int64_t{0};
    row.totalPaise = d.total;
    row.tdsPaise = d.tds;
    row.tcsPaise = d.tcs;
    row.firmId = d.firm;
    row.customFields = d.customFields;
    row.dueDate = d.dueDate;
    row.salesmanId = d.salesman;
    row.repeatBillId = d.repeatBill;
    // Seconds become milliseconds, so 5 is stored as 5000. The time is set for every status, and a
    // case that leaves it out gets the epoch, not null.
    row.finalizedAt = core::fromMillis(d.finalizedAt * 1000);
    sql::insert(db.connection(), row);
  }
  void line(const Line& l) {
    local::InvoiceLinesCompanion row{.id = l.id, .invoiceId = l.invoice};
    row.itemId = l.item;
    row.position = l.position;
    // The name follows from the id, so line "l1" is found in a result as "line l1".
    row.name = std::string("line ") + l.id;
    row.unit = l.unit;
    row.qtyMilli = l.qty;
    row.unitSizeMilli = l.size;
    row.details = l.details;
    row.unitPricePaise = l.price;
    row.discountPaise = std::int64_t{0};
    row.priceIncludesTax = l.includesTax;
    row.taxRateBp = std::int64_t{0};
    row.taxablePaise = l.total;
    row.cgstPaise = std::int64_t{0};
    row.sgstPaise = std::int64_t{0};
    row.igstPaise = std::int64_t{0};
    row.totalPaise = l.total;
    sql::insert(db.connection(), row);
  }
  // Writes one payment and one allocation per part. Parts {"a", 300} and {"b", 200} on payment "p"
  // give a payment of 500 paise with allocations "p:a" and "p:b". Without parts the amount is 0.
  // An invoice may appear once per payment, because the allocation id is built from the two ids.
  void payment(const std::string& id, const std::string& status, const std::vector<std::pair<std::string, std::int64_t>>& parts,
               const std::string& mode = "cash", std::optional<std::string> partyId = std::nullopt,
               const std::string& direction = "in", const std::string& paidOn = "2025-04-20",
               std::optional<bool> withBill = false, std::optional<std::string> receipt = std::nullopt) {
    std::int64_t amount = 0;
    for (const auto& part : parts) amount += part.second;
    local::PaymentsCompanion row{.id = id, .partyId = partyId, .direction = direction, .mode = mode,
                                 .amountPaise = amount, .paidOn = paidOn, .status = status};
    row.withBill = withBill;
    row.receiptNumber = receipt;
    // The payment goes in before its allocations, which refer to it by id.
    sql::insert(db.connection(), row);
    for (const auto& [invoice, share] : parts) {
      sql::insert(db.connection(), local::PaymentAllocationsCompanion{
                                       .id = id + ":" + invoice, .paymentId = id, .invoiceId = invoice, .amountPaise = share});
    }
  }
  // Writes a single entry in a journal of its own, "j" plus the id, so debits and credits need not
  // balance. The source type stays "sale" whatever the source id names.
  void ledger(const std::string& id, const std::optional<std::string>& partyId, std::int64_t debit, std::int64_t credit,
              const std::string& source = "x", const std::string& date = "2025-04-01",
              const std::string& account = "receivables", std::optional<std::string> moneyAccount = std::nullopt) {
    sql::insert(db.connection(), local::LedgerEntriesCompanion{.id = id,
                                                                .journalId = "j" + id,
                                                                .sourceType = std::string("sale"),
                                                                .sourceId = source,
                                                                .account = account,
                                                                .partyId = partyId,
                                                                .moneyAccountId = moneyAccount,
                                                                .entryDate = date,
                                                                .debitPaise = debit,
                                                                .creditPaise = credit});
  }
  void move(const Move& m) {
    local::StockMovementsCompanion row{.id = m.id, .itemId = m.item};
    row.qtyDeltaMilli = m.qty;
    row.kind = m.kind;
    row.sourceId = m.source;
    row.batchId = m.batch;
    row.occurredOn = m.date;
    row.note = m.note;
    row.godownId = m.godown;
    row.firmId = m.firm;
    sql::insert(db.connection(), row);
  }
  // The id is fixed, so a test calls this at most once. The state code is fixed too; only the GST
  // mode varies.
  void business(const std::string& gstMode = "none") {
    local::BusinessCompanion row{.id = std::string("biz"), .name = std::string("Shop")};
    row.gstMode = gstMode;
    row.stateCode = std::optional<std::string>("27");
    sql::insert(db.connection(), row);
  }

  // Must stay above queries: members are built in declaration order, and queries is constructed
  // from db.
  local::AppDatabase db{":memory:"};
  Queries queries{db};
};

}  // namespace tamvio::data::repositories::testing
