// Devices that receive the same operation records, in whatever order sync
// delivers them, must end with the same books, and the books must add up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "op_generator.h"
#include "store_fixture.h"

namespace tamvio::data::local::testing {
namespace {

struct Device {
  AppDatabase database{":memory:"};
  LocalStore store{database, [] { return fixedNow(); }};

  // Pages of a few records, each in one transaction, as a pull applies them.
  void receive(const std::vector<SyncOp>& ops, HistoryGenerator& random) {
    std::size_t at = 0;
    while (at < ops.size()) {
      const std::size_t page = std::min(ops.size() - at, 1 + random.pick(40));
      sql::inTransaction(database.connection(), [&] {
        for (std::size_t i = at; i < at + page; ++i) store.apply(ops[i]);
      });
      at += page;
    }
  }
};

std::vector<std::string> rows(AppDatabase& database, const std::string& sql) {
  std::vector<std::string> found;
  sql::Statement select(database.connection(), sql);
  while (select.step()) found.push_back(select.text(0));
  return found;
}

// The books add up: every journal balances and holds no negative amount; a
// bill or payment that is cancelled or binned nets to nothing; a live sale
// bill's receivable is its total; each item's stock is its opening stock less
// what the live bills' current lines sold.
void expectBooksAddUp(AppDatabase& database) {
  EXPECT_EQ(rows(database, "SELECT journal_id FROM ledger_entries GROUP BY journal_id "
                           "HAVING sum(debit_paise) <> sum(credit_paise)"),
            std::vector<std::string>{});
  EXPECT_EQ(rows(database, "SELECT id FROM ledger_entries WHERE debit_paise < 0 OR credit_paise < 0"),
            std::vector<std::string>{});
  EXPECT_EQ(rows(database, "SELECT i.id || ' ' || e.account FROM invoices i JOIN ledger_entries e ON e.source_id = i.id "
                           "WHERE i.status <> 'final' GROUP BY i.id, e.account "
                           "HAVING sum(e.debit_paise - e.credit_paise) <> 0"),
            std::vector<std::string>{});
  EXPECT_EQ(rows(database, "SELECT i.id FROM invoices i WHERE i.status = 'final' AND i.total_paise <> "
                           "(SELECT coalesce(sum(e.debit_paise - e.credit_paise), 0) FROM ledger_entries e "
                           " WHERE e.source_id = i.id AND e.account = 'receivables' "
                           " AND e.source_type IN ('invoice', 'invoice_cancel'))"),
            std::vector<std::string>{});
  EXPECT_EQ(rows(database, "SELECT p.id || ' ' || e.account FROM payments p JOIN ledger_entries e ON e.source_id = p.id "
                           "WHERE p.status <> 'active' GROUP BY p.id, e.account "
                           "HAVING sum(e.debit_paise - e.credit_paise) <> 0"),
            std::vector<std::string>{});
  EXPECT_EQ(rows(database, "SELECT p.id FROM payments p WHERE p.status = 'active' AND -p.amount_paise <> "
                           "(SELECT coalesce(sum(e.debit_paise - e.credit_paise), 0) FROM ledger_entries e "
                           " WHERE e.source_id = p.id AND e.account = 'receivables')"),
            std::vector<std::string>{});
  EXPECT_EQ(rows(database,
                 "SELECT it.id FROM items it WHERE "
                 "(SELECT coalesce(sum(qty_delta_milli), 0) FROM stock_movements m WHERE m.item_id = it.id) <> "
                 "(SELECT coalesce(sum(qty_delta_milli), 0) FROM stock_movements m "
                 " WHERE m.item_id = it.id AND m.kind = 'opening') - "
                 "(SELECT coalesce(sum((l.qty_milli * l.unit_size_milli + 500) / 1000), 0) FROM invoice_lines l "
                 " JOIN invoices i ON i.id = l.invoice_id WHERE l.item_id = it.id AND it.track_stock = 1 "
                 " AND i.status = 'final')"),
            std::vector<std::string>{});
}

// The first line where two dumps differ, with its table, for a readable failure.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  std::string l, r, table;
  while (true) {
    const bool moreLeft = bool(std::getline(left, l)), moreRight = bool(std::getline(right, r));
    if (!moreLeft && !moreRight) return "";
    if (!moreLeft) l = "(end)";
    if (!moreRight) r = "(end)";
    if (l != r) return table + "\n  got:      " + l + "\n  expected: " + r;
    if (!l.empty() && l.front() == '[') table = l;
  }
}

int seedCount() {
  // A nightly run may ask for more: TAMVIO_CONVERGENCE_SEEDS=5000.
  const char* wanted = std::getenv("TAMVIO_CONVERGENCE_SEEDS");
  return wanted ? std::max(1, std::atoi(wanted)) : 300;
}

TEST(Convergence, DevicesReceivingOneHistoryInAnyOrderKeepTheSameBooks) {
  for (int seed = 1; seed <= seedCount(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    HistoryGenerator generator(static_cast<std::uint64_t>(seed));
    const History history = generator.generate();

    Device inOrder;
    inOrder.receive(history.all(), generator);
    const std::string expected = canonicalDump(inOrder.database);
    expectBooksAddUp(inOrder.database);
    // The history must reach the books, or the comparison proves nothing.
    ASSERT_FALSE(rows(inOrder.database, "SELECT id FROM invoices").empty());
    ASSERT_FALSE(rows(inOrder.database, "SELECT id FROM stock_movements WHERE kind = 'invoice'").empty());

    for (int device = 0; device < 2; ++device) {
      Device other;
      other.receive(generator.deliveryOrder(history), generator);
      const std::string dump = canonicalDump(other.database);
      ASSERT_EQ(firstDifference(dump, expected), "") << "device " << device;
    }
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace tamvio::data::local::testing
