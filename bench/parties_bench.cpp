// The customers-and-suppliers list on a shop of 10^4 parties and 10^5 bills
// (the report shop's year of bills, payments and their ledger, and 10^4
// parties more with ledger lines of their own) in a file, timed where the
// user waits: from opening the list to its first rows drawn (every query the
// screen subscribes to answered: the parties with their balances), and from a
// keystroke in the search field to the rows drawn again. Cold runs open the
// file afresh through a new provider graph before the clock starts (the first
// look after opening the business; for a keystroke, the first one on a fresh
// list); warm runs repeat on the same graph and screen. Beside them, the same
// select by hand through the raw SQLite API, on a fresh connection and on a
// kept one: the floor the query layer, the model and the drawing add to.
// Goals: first rows under 100 ms, a keystroke under 50 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>

#include <filesystem>
#include <memory>
#include <string>

#include "data/local/app_database.h"
#include "features/parties/parties_screen.h"
#include "open_screens.h"
#include "private_folder.h"
#include "raw_insert.h"
#include "report_shop.h"

namespace {

using namespace tamvio;

constexpr int kParties = 10000;
constexpr std::int64_t kNow = 1805000000000;  // 2027-03-14
constexpr const char* kWords[] = {"Kirana", "Traders", "Medical", "Dairy", "Hardware", "Textiles", "Sweets", "Bakery"};

// The report shop copied into a file of its own, with the parties added, once per run.
struct PartyShop {
  bench::PrivateFolder folder{"tamvio-parties-shop"};
  std::string path = folder.file("business.sqlite").string();
  std::int64_t bills = 0;

  PartyShop() {
    std::filesystem::copy_file(bench::ReportShop::once().path, path, std::filesystem::copy_options::overwrite_existing);
    data::local::AppDatabase database(path);
    sqlite3* db = database.connection().handle();
    bench::exec(db, "BEGIN");
    bench::Insert party(db, "INSERT INTO parties (id, name, type, phone, state_code) VALUES (?, ?, ?, ?, '27')");
    bench::Insert line(db,
                       "INSERT INTO ledger_entries (id, journal_id, source_type, source_id, account, party_id, "
                       "entry_date, debit_paise, credit_paise) VALUES (?, ?, 'opening', ?, 'receivables', ?, "
                       "'2026-04-01', ?, ?)");
    for (int n = 0; n < kParties; ++n) {
      const std::string id = bench::idOf("pty", n);
      party.text(1, id)
          .text(2, std::string(kWords[(n * 7) % 8]) + " " + std::to_string((n * 7919) % kParties))
          .text(3, n % 5 == 0 ? "supplier" : n % 17 == 0 ? "both" : "customer")
          .text(4, "98" + std::to_string(10000000 + n * 13))
          .run();
      for (int k = 0; k < 2; ++k) {
        const std::string entry = bench::idOf(k == 0 ? "lga" : "lgb", n);
        line.text(1, entry).text(2, entry).text(3, id).text(4, id);
        line.integer(5, k == 0 ? 1000 + n % 90000 : 0).integer(6, k == 0 ? 0 : (n % 3) * 500).run();
      }
    }
    bench::exec(db, "COMMIT");
    data::sql::Statement count(database.connection(), "SELECT count(*) FROM invoices");
    if (count.step()) bills = count.integer(0);
  }
  static PartyShop& once() {
    static PartyShop made;
    return made;
  }
};

struct OpenShop : bench::OpenScreens {
  OpenShop() : OpenScreens({"parties", "billing", "owner"}, PartyShop::once().path, kNow, "2027-03-14") {}
};

using Screen = std::unique_ptr<features::parties::PartiesScreen>;

// The list made, laid out at a desktop size and drawn once its query answered.
Screen drawnList(OpenShop& open) {
  auto screen = std::make_unique<features::parties::PartiesScreen>(open.context);
  screen->resize(1100, 800);
  QApplication::processEvents();
  benchmark::DoNotOptimize(screen->grab());
  return screen;
}

// One keystroke: the field's text changes, the rows are chosen and drawn again.
void typeInto(features::parties::PartiesScreen& screen, const QString& text) {
  screen.findChild<QLineEdit*>("parties-search")->setText(text);
  benchmark::DoNotOptimize(screen.grab());
}

int rowsOf(features::parties::PartiesScreen& screen) {
  return screen.findChild<QListView*>("parties-list")->model()->rowCount();
}

void FirstRowsCold(benchmark::State& state) {
  bench::screenApplication();
  PartyShop::once();
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<OpenShop>();
    state.ResumeTiming();
    Screen screen = drawnList(*open);
    state.PauseTiming();
    rows = rowsOf(*screen);
    screen.reset();
    open.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  state.counters["bills"] = static_cast<double>(PartyShop::once().bills);
}

// The list opened again on the same graph: the file's pages are read, and
// the parties' view, let go with the last list, runs its query again.
void FirstRowsWarm(benchmark::State& state) {
  bench::screenApplication();
  OpenShop open;
  drawnList(open);  // the business opened and looked at once
  for (auto _ : state) {
    Screen screen = drawnList(open);
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  }
}

// The list opened while another one (the phone home's segment) keeps the parties' view: no query runs.
void FirstRowsWhileShownElsewhere(benchmark::State& state) {
  bench::screenApplication();
  OpenShop open;
  Screen kept = drawnList(open);
  for (auto _ : state) {
    Screen screen = drawnList(open);
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  }
}

const QString kTyped[] = {"k", "ki", "kir", "kira", "98", "981", "9810", ""};

void KeystrokeCold(benchmark::State& state) {
  bench::screenApplication();
  PartyShop::once();
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<OpenShop>();
    Screen screen = drawnList(*open);
    state.ResumeTiming();
    typeInto(*screen, "kir");
    state.PauseTiming();
    screen.reset();
    open.reset();
    state.ResumeTiming();
  }
}

void KeystrokeWarm(benchmark::State& state) {
  bench::screenApplication();
  OpenShop open;
  Screen screen = drawnList(open);
  std::size_t next = 0;
  for (auto _ : state) typeInto(*screen, kTyped[next++ % std::size(kTyped)]);
}

// The screen's one select by hand: every party with its balance, by name.
void rawParties(benchmark::State& state, bool cold) {
  PartyShop::once();
  const char* sql =
      "SELECT p.*, coalesce((SELECT sum(e.debit_paise - e.credit_paise) FROM ledger_entries e "
      "WHERE e.party_id = p.id), 0) AS balance FROM parties p "
      "WHERE p.deleted_at IS NULL AND p.name LIKE '%' ESCAPE '\\' ORDER BY p.name COLLATE NOCASE";
  sqlite3* kept = nullptr;
  if (!cold) sqlite3_open_v2(PartyShop::once().path.c_str(), &kept, SQLITE_OPEN_READONLY, nullptr);
  int rows = 0;
  for (auto _ : state) {
    sqlite3* db = kept;
    if (cold) sqlite3_open_v2(PartyShop::once().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
      benchmark::DoNotOptimize(sqlite3_column_int64(statement, sqlite3_column_count(statement) - 1));
      ++rows;
    }
    sqlite3_finalize(statement);
    if (cold) sqlite3_close(db);
  }
  if (kept != nullptr) sqlite3_close(kept);
  state.counters["rows"] = rows;
}

void FirstRowsRawCold(benchmark::State& state) { rawParties(state, true); }
void FirstRowsRawWarm(benchmark::State& state) { rawParties(state, false); }

}  // namespace

BENCHMARK(FirstRowsCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstRowsWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstRowsRawCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstRowsRawWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(KeystrokeCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(KeystrokeWarm)->Unit(benchmark::kMillisecond)->Iterations(16);
BENCHMARK(FirstRowsWhileShownElsewhere)->Unit(benchmark::kMillisecond)->Iterations(5);
