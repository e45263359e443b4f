// Devices that receive the same operation records, in whatever order sync
// delivers them, must end with the same books, and the books must add up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

#include "core/hlc.h"
#include "data/local/sql/missing_row.h"
#include "data/local/store/document_history.h"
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
  EXPECT_EQ(rows(database, "SELECT i.id FROM invoices i WHERE i.status = 'final' AND i.type = 'sale' AND i.total_paise <> "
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
  // the stock that bills and returns moved: what the live ones' current lines sold and took back
  EXPECT_EQ(rows(database,
                 "SELECT it.id FROM items it WHERE "
                 "(SELECT coalesce(sum(qty_delta_milli), 0) FROM stock_movements m WHERE m.item_id = it.id "
                 " AND m.kind IN ('opening', 'invoice', 'invoice_cancel', 'credit_note', 'credit_note_cancel')) <> "
                 "(SELECT coalesce(sum(qty_delta_milli), 0) FROM stock_movements m "
                 " WHERE m.item_id = it.id AND m.kind = 'opening') - "
                 "(SELECT coalesce(sum(CASE i.type WHEN 'credit_note' THEN -1 ELSE 1 END * "
                 "  (l.qty_milli * l.unit_size_milli + 500) / 1000), 0) FROM invoice_lines l "
                 " JOIN invoices i ON i.id = l.invoice_id WHERE l.item_id = it.id AND it.track_stock = 1 "
                 " AND i.status = 'final')"),
            std::vector<std::string>{});
  // returns take back no more of a line than its bill sold as finalized, and keep their bill standing
  EXPECT_EQ(rows(database,
                 "SELECT l.source_line_id FROM invoice_lines l JOIN invoices r ON r.id = l.invoice_id "
                 "WHERE r.type IN ('credit_note', 'debit_note') AND r.status = 'final' AND l.source_line_id IS NOT NULL "
                 "GROUP BY r.source_document_id, l.source_line_id HAVING sum(l.qty_milli) > coalesce("
                 " (SELECT json_extract(j.value, '$.qtyMilli') FROM invoice_versions v, json_each(v.snapshot, '$.lines') j "
                 "  WHERE v.invoice_id = r.source_document_id AND v.version = 1 "
                 "  AND json_extract(j.value, '$.id') = l.source_line_id), "
                 " (SELECT b.qty_milli FROM invoice_lines b WHERE b.id = l.source_line_id))"),
            std::vector<std::string>{});
  EXPECT_EQ(rows(database, "SELECT b.id FROM invoices b JOIN invoices r ON r.source_document_id = b.id "
                           "WHERE r.type IN ('credit_note', 'debit_note') AND b.status <> 'final'"),
            std::vector<std::string>{});
  // a transfer only moves stock between places; a cancelled one nets each place to nothing
  EXPECT_EQ(rows(database, "SELECT item_id FROM stock_movements WHERE kind LIKE 'transfer%' GROUP BY item_id "
                           "HAVING sum(qty_delta_milli) <> 0"),
            std::vector<std::string>{});
  EXPECT_EQ(rows(database, "SELECT t.id FROM stock_transfers t JOIN stock_transfer_lines l ON l.transfer_id = t.id "
                           "JOIN stock_movements m ON m.source_id = lower(l.id) AND m.kind LIKE 'transfer%' "
                           "WHERE t.status = 'cancelled' GROUP BY t.id, m.item_id, m.godown_id "
                           "HAVING sum(m.qty_delta_milli) <> 0"),
            std::vector<std::string>{});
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

// ---- Computers that change the same documents while apart

// One computer of the shop: its file, its store (made again on a restart, as
// the program does at open) and its clock, which may run ahead of the others.
// One that sends goods records as other clients do names only the version
// each was made on, never the record.
class Computer {
public:
  Computer(std::string node, std::int64_t skewMillis, bool goodsWithoutBaseRecord = false)
      : node_(std::move(node)), skew_(skewMillis), goodsWithoutBaseRecord_(goodsWithoutBaseRecord) {
    restart();
  }

  void restart() {
    store_ = std::make_unique<LocalStore>(database, [] { return fixedNow(); });
    hlc_ = std::make_unique<core::Hlc>(node_, [this] { return core::fromMillis(wall_ + skew_); });
    if (const auto highest = store_->highestStamp()) hlc_->observe(*highest);
  }

  // An own change: stamped by this computer's clock and recorded as the
  // repository records it.
  SyncOp make(const std::string& entity, const std::string& id, const std::string& opType, Json payload) {
    wall_ += 7;
    SyncOp op{core::DeterministicId::uuid5(node_ + ":op:" + std::to_string(serial_++)), entity, id, opType,
              std::move(payload), hlc_->next(), std::string("user-" + node_)};
    if (goodsWithoutBaseRecord_ && entity.starts_with("goods_")) {
      sql::inTransaction(database.connection(), [&] { store_->apply(op); });
      return op;
    }
    store_->record(op);
    // the store keeps the record as it queued it (with the version it was made on)
    sql::Statement queued(database.connection(), "SELECT payload FROM outbox WHERE op_id = ?1");
    queued.bind(1, op.opId);
    if (queued.step()) op.payload = Json::parse(queued.text(0));
    return op;
  }

  // Pages of the records in the order given; a record that cannot be applied
  // yet waits and is tried again after every page, as a pull does.
  void receive(const std::vector<SyncOp>& ops, HistoryGenerator& random) {
    std::size_t at = 0;
    while (at < ops.size()) {
      const std::size_t page = std::min(ops.size() - at, 1 + random.pick(12));
      sql::inTransaction(database.connection(), [&] {
        for (std::size_t i = at; i < at + page; ++i) {
          hlc_->observe(ops[i].hlc);
          if (!tryApply(ops[i])) waiting_.push_back(ops[i]);
        }
        for (bool progress = true; progress;) {
          progress = false;
          std::vector<SyncOp> still;
          for (const SyncOp& op : waiting_) {
            if (tryApply(op)) {
              progress = true;
            } else {
              still.push_back(op);
            }
          }
          waiting_ = std::move(still);
        }
      });
      at += page;
    }
  }

  std::size_t waiting() const { return waiting_.size(); }

private:
  // False for a record that needs a row this computer lacks yet.
  bool tryApply(const SyncOp& op) {
    try {
      return store_->apply(op);
    } catch (const sql::MissingRow&) {
      return false;
    }
  }

public:

  // The status and version of a document; none when this computer lacks it.
  std::optional<std::pair<std::string, std::int64_t>> stateOf(const std::string& table, const std::string& id) {
    if (table == "goods_in" || table == "goods_out") {  // no rows of their own: where the records leave them
      const std::function<core::Moment()> now = [] { return fixedNow(); };
      StoreContext context{database, database.connection(), now};
      const std::optional<DocumentStanding> standing = standingOf(context, table, id);
      if (!standing) return std::nullopt;
      const std::string& last = standing->lastOpType;
      return std::make_pair(std::string(last == "cancel" ? "cancelled" : last == "delete" ? "deleted" : "final"),
                            standing->version);
    }
    const std::string version = table == "stock_transfers" ? "1" : "version";
    sql::Statement select(database.connection(), "SELECT status, " + version + " FROM " + table + " WHERE id = ?1");
    select.bind(1, id);
    if (!select.step()) return std::nullopt;
    return std::make_pair(select.text(0), select.integer(1));
  }

  AppDatabase database{":memory:"};

private:
  std::string node_;
  std::int64_t skew_;
  bool goodsWithoutBaseRecord_;
  std::int64_t wall_ = 1775000000000;
  std::uint64_t serial_ = 0;
  std::unique_ptr<LocalStore> store_;
  std::unique_ptr<core::Hlc> hlc_;
  std::vector<SyncOp> waiting_;
};

// A goods document nets to nothing in the ledger and the stock once it is
// cancelled or in the bin, and to its current version's total while it stands.
void expectGoodsAddUp(Computer& computer, const std::vector<SyncOp>& goods) {
  for (const SyncOp& create : goods) {
    const auto state = computer.stateOf(create.entity, create.entityId);
    ASSERT_TRUE(state.has_value()) << create.entityId;
    const std::string ledger = "SELECT coalesce(sum(debit_paise - credit_paise), 0) FROM ledger_entries "
                               "WHERE source_id = '" + create.entityId + "' AND account = 'purchases'";
    const std::vector<std::string> net = rows(computer.database, ledger);
    if (state->first != "final") {
      EXPECT_EQ(net, std::vector<std::string>{"0"}) << create.entityId << " " << state->first;
    } else {
      EXPECT_NE(net, std::vector<std::string>{"0"}) << create.entityId;
    }
  }
}

int concurrentSeedCount() {
  const char* wanted = std::getenv("TAMVIO_CONVERGENCE_SEEDS");
  return wanted ? std::max(1, std::atoi(wanted)) : 200;
}

TEST(Convergence, ComputersChangingTheSameDocumentsWhileApartEndAlike) {
  // changes that lost to another, by kind of document: the rule was reached for each
  std::map<std::string, std::int64_t> lost;
  for (int seed = 1; seed <= concurrentSeedCount(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    HistoryGenerator random(static_cast<std::uint64_t>(seed));
    const History history = random.generate(4);
    std::vector<SyncOp> shared = history.itemCreates;
    shared.insert(shared.end(), history.masters.begin(), history.masters.end());
    std::vector<SyncOp> finalizes;
    for (const SyncOp& op : history.documents) {
      if (op.opType == "finalize") finalizes.push_back(op);
    }
    shared.insert(shared.end(), finalizes.begin(), finalizes.end());
    SharedDocuments documents;
    documents.finalizes = finalizes;
    for (const SyncOp& op : random.goodsAndTransfers()) {
      shared.push_back(op);
      if (op.entity == "stock_transfer") {
        documents.transfers.push_back(op.entityId);
      } else {
        documents.goods.push_back(op);
      }
    }

    // two or three computers; one clock runs minutes ahead of the others; on
    // a quarter of the seeds one of them sends its goods records as other
    // clients do, on another quarter all of them do
    const int count = 2 + seed % 2;
    std::vector<std::unique_ptr<Computer>> computers;
    for (int c = 0; c < count; ++c) {
      const bool goodsWithoutBaseRecord = seed % 4 == 0 || (seed % 4 == 1 && c == seed % count);
      computers.push_back(std::make_unique<Computer>(std::string(1, char('a' + c)), c == 1 ? 4 * 60000 : 0,
                                                     goodsWithoutBaseRecord));
      computers.back()->receive(shared, random);
    }

    // Rounds apart, each followed by a partial exchange; then everything.
    std::vector<SyncOp> log;  // what the server holds, in the order it got it
    int serial = seed * 1000;
    for (int round = 0; round < 3; ++round) {
      for (auto& computer : computers) {
        const int changes = 1 + static_cast<int>(random.pick(4));
        std::vector<SyncOp> made;
        const DocumentView view{
            .stateOf = [&](const std::string& table, const std::string& id) { return computer->stateOf(table, id); },
            .make =
                [&](const std::string& entity, const std::string& id, const std::string& opType, Json payload) {
                  made.push_back(computer->make(entity, id, opType, std::move(payload)));
                },
        };
        for (int i = 0; i < changes; ++i) changeSomething(view, documents, random, ++serial);
        log.insert(log.end(), made.begin(), made.end());
      }
      for (auto& computer : computers) {
        if (random.chance(30)) computer->restart();
        if (random.chance(50)) {
          std::vector<SyncOp> some(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(random.pick(log.size() + 1)));
          computer->receive(some, random);
        }
      }
    }
    for (auto& computer : computers) {
      // everything, in an order of its own, with repeats, then a re-read from the start
      std::vector<SyncOp> all = log;
      for (const SyncOp& op : log) {
        if (random.chance(20)) all.push_back(op);
      }
      std::shuffle(all.begin(), all.end(), std::mt19937_64(static_cast<std::uint64_t>(seed * 7 + serial)));
      ++serial;
      computer->receive(all, random);
      if (random.chance(30)) computer->restart();
      computer->receive(log, random);
      ASSERT_EQ(computer->waiting(), 0u) << "records that never applied";
    }

    const std::string expected = canonicalDump(computers[0]->database);
    expectBooksAddUp(computers[0]->database);
    expectGoodsAddUp(*computers[0], documents.goods);
    {
      sql::Statement select(computers[0]->database.connection(),
                            "SELECT entity, entity_id FROM sync_rejections WHERE reason = 'superseded'");
      while (select.step()) {
        const std::string id = select.text(1);
        const bool isReturn =
            std::find(documents.returns.begin(), documents.returns.end(), id) != documents.returns.end();
        ++lost[isReturn ? "return" : select.text(0)];
      }
    }
    for (int c = 1; c < count; ++c) {
      ASSERT_EQ(firstDifference(canonicalDump(computers[c]->database), expected), "") << "computer " << c;
    }
    if (::testing::Test::HasFailure()) return;
  }
  for (const char* kind : {"invoice", "payment", "return", "goods_in", "goods_out", "stock_transfer"}) {
    EXPECT_GT(lost[kind], 0) << kind;
  }
}

}  // namespace
}  // namespace tamvio::data::local::testing
