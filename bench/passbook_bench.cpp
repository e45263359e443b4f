// An account's passbook of 10^5 entries (a bank account used for three
// years, beside as many entries of the plain cash), in a database file,
// timed where the user waits:
//
// - open_ms: from making the passbook page to its first page drawn, with
//   every query it subscribes to (the accounts and their balances, the
//   period's keys, the balance before the period) run; "all time" shows all
//   10^5 entries. Goal: under 100 ms.
// - scroll: the list moved down one screen at a time, each frame drawn; a
//   cold frame shows rows never read before (their page of entries is read
//   then), a warm one rows already read. Goal: each frame under 16 ms.
//
// Cold runs open the file afresh through a new provider graph before the
// clock starts, as the first look after opening the business; warm runs
// make the page again on the same graph (SQLite's pages and statements
// kept), as each later visit does. The baseline runs the same reads through
// the raw SQLite API (prepare, step every row, read every column: the keys
// of the period and the first page of entries): the floor that the query
// layer, the model and the drawing add to.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QListView>
#include <QScrollBar>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "features/money/money_entries_screen.h"
#include "features/money/passbook_model.h"
#include "open_screens.h"
#include "raw_insert.h"

namespace {

using namespace tamvio;

constexpr int kEntries = 100000;
constexpr std::int64_t kNow = 1776234600000;  // 2026-04-15
const char* const kToday = "2026-04-15";

using bench::median;
using bench::millisSince;

std::string dayOf(int n) {
  // Three years back from today, about 90 entries a day, the newest last.
  const int daysBack = (kEntries - 1 - n) * 1095 / kEntries;
  const auto day = std::chrono::sys_days{std::chrono::year{2026} / 4 / 15} - std::chrono::days{daysBack};
  const std::chrono::year_month_day ymd{day};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
  return text;
}

struct PassbookShop {
  bench::PrivateFolder folder{"tamvio-passbook-bench"};
  std::filesystem::path path = folder.file("business.sqlite");
  std::string accountId;

  PassbookShop() {
    {
      data::local::AppDatabase database(path.string());
      data::repositories::BillingRepository books(
          data::repositories::testing::reportBusinessId, true, database, "device-1", "A", "Asha",
          data::session::Rights::all(), domain::rights::UserGrid{}, core::fixedClock(core::fromMillis(kNow)));
      books.settings().prepareNewBusiness({{"name", "Asha Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
      accountId = books.money().addMoneyAccount(std::string("4321"), "bank", "HDFC current", 0);
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.string().c_str(), &db);
    bench::exec(db, "BEGIN");
    {
      bench::Insert insert(db,
                           "INSERT INTO ledger_entries (id, journal_id, source_type, source_id, account, "
                           "money_account_id, entry_date, debit_paise, credit_paise) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
      const char* sources[] = {"invoice", "payment", "expense", "money_movement", "payment_cancel"};
      for (int n = 0; n < 2 * kEntries; ++n) {
        const bool bank = n % 2 == 0;
        const int at = n / 2;
        const bool in = at % 3 != 0;
        insert.text(1, bench::idOf("entry", n))
            .text(2, bench::idOf("journ", n))
            .text(3, sources[at % 5])
            .text(4, bench::idOf("sourc", n))
            .text(5, bank ? "bank" : "cash");
        if (bank) {
          insert.text(6, accountId);
        } else {
          insert.null(6);
        }
        insert.text(7, dayOf(at)).integer(8, in ? 10000 + at % 997 : 0).integer(9, in ? 0 : 5000 + at % 499).run();
      }
    }
    bench::exec(db, "COMMIT");
    sqlite3_close(db);
  }
  static PassbookShop& once() {
    static PassbookShop made;
    return made;
  }
};

struct Open {
  bench::DeferredRecomputes recomputes;
  bench::OpenScreens screens{{"reports", "settings", "owner"}, PassbookShop::once().path, kNow, kToday,
                             recomputes.later()};
  void settle() const { recomputes.settle(); }
};

// The page made and shown at all time, until its first page of rows is drawn.
std::unique_ptr<features::money::MoneyEntriesScreen> openAllTime(Open& open) {
  auto screen = std::make_unique<features::money::MoneyEntriesScreen>(
      open.screens.context, "bank", PassbookShop::once().accountId, features::money::Period::allTime);
  screen->resize(1100, 900);
  screen->show();
  open.settle();
  benchmark::DoNotOptimize(screen->grab());
  return screen;
}

void passbookOpens(benchmark::State& state) {
  bench::screenApplication();
  PassbookShop::once();
  std::vector<double> cold;
  for (int i = 0; i < 3; ++i) {
    Open fresh;
    const auto start = std::chrono::steady_clock::now();
    auto screen = openAllTime(fresh);
    cold.push_back(millisSince(start));
    if (screen->entries()->rowCount() != kEntries) state.SkipWithError("not every entry listed");
  }
  Open open;
  openAllTime(open);
  std::vector<double> warm;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto screen = openAllTime(open);
    warm.push_back(millisSince(start));
  }
  state.counters["cold_open_ms"] = median(cold);
  state.counters["open_ms"] = median(warm);
  // Where the time goes: each query the page subscribes to, run alone (warm).
  auto& money = open.screens.graph.queries().money();
  const auto timed = [](auto&& run) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(run());
      times.push_back(millisSince(start));
    }
    return median(times);
  };
  state.counters["accounts_query_ms"] = timed([&] { return app::runOnce(money.moneyAccounts()).size(); });
  state.counters["keys_query_ms"] = timed([&] {
    return app::runOnce(money.moneyEntryKeys("bank", PassbookShop::once().accountId, std::nullopt, std::nullopt)).size();
  });
  state.counters["entries"] = kEntries;
}
BENCHMARK(passbookOpens)->Iterations(10)->Unit(benchmark::kMillisecond);

void passbookScrolls(benchmark::State& state) {
  bench::screenApplication();
  PassbookShop::once();
  Open open;
  auto screen = openAllTime(open);
  auto* list = screen->findChild<QListView*>("passbook-list");
  QScrollBar* bar = list->verticalScrollBar();
  const auto frames = [&] {
    std::vector<double> times;
    bar->setValue(0);
    open.settle();
    for (int step = 0; step < 60; ++step) {
      const auto start = std::chrono::steady_clock::now();
      bar->setValue(bar->value() + bar->pageStep());
      benchmark::DoNotOptimize(list->viewport()->grab());
      times.push_back(millisSince(start));
    }
    return times;
  };
  const std::vector<double> cold = frames();
  std::vector<double> warm;
  for (auto _ : state) {
    const auto times = frames();
    warm.insert(warm.end(), times.begin(), times.end());
  }
  state.counters["cold_frame_median_ms"] = median(cold);
  state.counters["cold_frame_max_ms"] = *std::max_element(cold.begin(), cold.end());
  state.counters["frame_median_ms"] = median(warm);
  state.counters["frame_max_ms"] = *std::max_element(warm.begin(), warm.end());
}
BENCHMARK(passbookScrolls)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same reads through the raw SQLite API: every key of the account, the
// first page of entries, and the balance before a date.
void passbookBaseline(benchmark::State& state) {
  PassbookShop::once();
  const auto reads = [&](sqlite3* db) {
    sqlite3_stmt* keys = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT e.rowid, e.debit_paise - e.credit_paise FROM ledger_entries e WHERE e.account = 'bank' "
                       "AND e.money_account_id = ? AND e.source_id NOT IN (SELECT id FROM invoices WHERE status = "
                       "'deleted') AND e.source_id NOT IN (SELECT id FROM payments WHERE status = 'deleted') "
                       "ORDER BY e.entry_date DESC, e.rowid DESC",
                       -1, &keys, nullptr);
    sqlite3_bind_text(keys, 1, PassbookShop::once().accountId.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::int64_t> rowIds;
    std::int64_t sum = 0;
    while (sqlite3_step(keys) == SQLITE_ROW) {
      rowIds.push_back(sqlite3_column_int64(keys, 0));
      sum += sqlite3_column_int64(keys, 1);
    }
    sqlite3_finalize(keys);
    sqlite3_stmt* page = nullptr;
    sqlite3_prepare_v2(db, "SELECT entry_date, source_type, source_id FROM ledger_entries WHERE rowid = ?", -1, &page,
                       nullptr);
    for (std::size_t at = 0; at < std::min<std::size_t>(64, rowIds.size()); ++at) {
      sqlite3_bind_int64(page, 1, rowIds[at]);
      if (sqlite3_step(page) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(page, 0));
      sqlite3_reset(page);
    }
    sqlite3_finalize(page);
    benchmark::DoNotOptimize(sum);
  };
  std::vector<double> cold;
  for (int i = 0; i < 3; ++i) {
    sqlite3* db = nullptr;
    sqlite3_open(PassbookShop::once().path.string().c_str(), &db);
    const auto start = std::chrono::steady_clock::now();
    reads(db);
    cold.push_back(millisSince(start));
    sqlite3_close(db);
  }
  sqlite3* db = nullptr;
  sqlite3_open(PassbookShop::once().path.string().c_str(), &db);
  reads(db);
  std::vector<double> warm;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    reads(db);
    warm.push_back(millisSince(start));
  }
  sqlite3_close(db);
  state.counters["cold_read_ms"] = median(cold);
  state.counters["read_ms"] = median(warm);
}
BENCHMARK(passbookBaseline)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
