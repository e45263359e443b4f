// How long the report screen holds the window on a business of about 10^5
// sale bills in a file: the real screen offscreen, the catalogue's own
// builders, and a 2 ms heartbeat timer on the window's event loop that keeps
// the longest gap between two of its turns (blocked_ms, the goal: under
// 50 ms), while the user waits for the document (the time of each run, the
// first screenful of the year's sales report among them).
//
// The cases: the year's sales report opened (cold: a new provider graph and
// connection over the file, as the first report after opening the business;
// warm: Refresh on the same screen), the "Bills only" sale filter picked,
// "All time", "This year" and "This month" chosen, and the sale filters'
// choices read (from the screen made until they are offered, cold).
//
// Baseline: the very SQL each case ran, statement by statement with its
// bound values, as traced from the builders' own connection during an
// untimed run of the same case, run again straight through SQLite and every
// row stepped, on a new connection (cold) or on one that ran it before
// (warm). It is what the user would wait for with nothing else done; run on
// the window's thread, all of it would be blocked time.
//
// Three repetitions each, every one shown, then the mean, median, least and most.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "features/reportscreen/report_screen.h"
#include "open_screens.h"

namespace {

using namespace tamvio;
using features::reportscreen::ReportScreen;

const features::reportscreen::DateRange kYear{bench::reportShopYearFrom, bench::reportShopYearTo};

// ---- The SQL the builders run, traced off the window's thread

struct Trace {
  std::mutex lock;
  bool on = false;
  std::thread::id window = std::this_thread::get_id();
  std::vector<std::string> sql;
};
Trace& trace() {
  static Trace made;
  return made;
}

int traced(unsigned type, void*, void* statement, void* text) {
  if (type != SQLITE_TRACE_STMT) return 0;
  const char* sql = static_cast<const char*>(text);
  if (sql != nullptr && sql[0] == '-' && sql[1] == '-') return 0;  // a trigger's statement: part of its outer one
  Trace& t = trace();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!t.on || std::this_thread::get_id() == t.window) return 0;
  char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  if (expanded != nullptr) {
    t.sql.emplace_back(expanded);
    sqlite3_free(expanded);
  }
  return 0;
}

int traceEveryConnection(sqlite3* db, char**, const void*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traced, nullptr);
  return SQLITE_OK;
}

void traceConnections() {
  static const bool installed = [] {
    trace().window = std::this_thread::get_id();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceEveryConnection));
    return true;
  }();
  benchmark::DoNotOptimize(installed);
}

// What `act` made the builders run.
std::vector<std::string> sqlOf(const std::function<void()>& act) {
  traceConnections();
  {
    std::lock_guard<std::mutex> hold(trace().lock);
    trace().sql.clear();
    trace().on = true;
  }
  act();
  std::lock_guard<std::mutex> hold(trace().lock);
  trace().on = false;
  return std::move(trace().sql);
}

// Every statement prepared, stepped to its end and finalized.
void runRaw(sqlite3* db, const std::vector<std::string>& statements) {
  std::int64_t rows = 0;
  for (const std::string& sql : statements) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db));
    }
    while (sqlite3_step(statement) == SQLITE_ROW) ++rows;
    sqlite3_finalize(statement);
  }
  benchmark::DoNotOptimize(rows);
}

sqlite3* openRaw() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(bench::ReportShop::once().path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    throw std::runtime_error("The report shop would not open.");
  }
  return db;
}

// ---- The window's heartbeat

// Runs the event loop from `act` until `done`, ticking every 2 ms: the
// longest gap between two ticks is how long the window could not answer.
struct Waited {
  double blockedMs = 0;
  double untilDoneMs = 0;
};
Waited waitFor(const std::function<void()>& act, const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  beat.setInterval(2);
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longest = 0;
  qint64 finished = -1;
  const auto tick = [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
    if (finished < 0 && done()) {
      finished = now;
      loop.quit();
    }
  };
  QObject::connect(&beat, &QTimer::timeout, &loop, tick);
  clock.start();
  beat.start();
  QTimer::singleShot(0, &loop, act);
  loop.exec();
  return {static_cast<double>(longest) / 1e6, static_cast<double>(finished) / 1e6};
}

// ---- The screen

std::unique_ptr<bench::OpenScreens> openShop() {
  return std::make_unique<bench::OpenScreens>(std::vector<std::string>{"reports", "owner", "admin"},
                                              bench::ReportShop::once().path, bench::reportShopNow,
                                              bench::reportShopToday);
}

struct Shown {
  std::unique_ptr<bench::OpenScreens> open = openShop();
  features::reportscreen::SharedPeriod shared;
  std::unique_ptr<ReportScreen> screen;

  QWidget* body() const { return screen ? screen->findChild<QWidget*>("report-body") : nullptr; }
  bool offersFilters() const { return screen && screen->findChild<QWidget*>("sales-filter-kind") != nullptr; }
  void make() {
    features::reportscreen::ReportScreenInputs inputs;
    inputs.reportKey = "sales";
    inputs.embedded = true;
    inputs.range = kYear;
    screen = std::make_unique<ReportScreen>(open->context, shared, inputs);
    screen->resize(1100, 900);
    screen->show();
  }
  // The document drawn, and a new one since `old`.
  bool drawnAfter(QWidget* old) const {
    QWidget* now = body();
    return now != nullptr && now != old && now->isVisible();
  }
  Waited opened() {
    return waitFor([this] { make(); }, [this] { return drawnAfter(nullptr); });
  }
  // `act` on the shown screen, then until its new document is drawn.
  Waited after(const std::function<void()>& act) {
    QWidget* old = body();
    return waitFor(act, [this, old] { return drawnAfter(old); });
  }
  void settled() {
    waitFor([] {}, [this] { return body() != nullptr && offersFilters(); });
  }
};

// Qt's first-use costs (fonts, styles) paid once, untimed, as the program
// has paid them before any report opens.
void drawOnceUntimed() {
  static const bool drawn = [] {
    Shown once;
    once.opened();
    once.settled();
    return true;
  }();
  benchmark::DoNotOptimize(drawn);
}

void pickKind(ReportScreen& screen, const char* value) {
  auto* box = screen.findChild<QComboBox*>("sales-filter-kind");
  const int index = value != nullptr ? box->findData(QString::fromLatin1(value)) : 0;
  box->setCurrentIndex(index);
  emit box->activated(index);
}
void pickPeriod(ReportScreen& screen, const char* preset) {
  const QString name = QStringLiteral("period-") + QString::fromLatin1(preset);
  if (auto* chip = screen.findChild<QPushButton*>(name)) {
    chip->click();
    return;
  }
  screen.findChild<QAction*>(name)->trigger();  // among "More periods"
}
void pickYearRange(ReportScreen& screen) { pickPeriod(screen, "year"); }

double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double most(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

benchmark::internal::Benchmark* repeated(benchmark::internal::Benchmark* b) {
  return b->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(3)
      ->ComputeStatistics("least", least)
      ->ComputeStatistics("most", most);
}

void record(benchmark::State& state, const Waited& waited) {
  state.SetIterationTime(waited.untilDoneMs / 1000.0);
  state.counters["blocked_ms"] = waited.blockedMs;
}

// ---- The screen's cases

void OpenYearCold(benchmark::State& state) {
  bench::screenApplication();
  drawOnceUntimed();
  for (auto _ : state) {
    Shown shown;
    record(state, shown.opened());
    shown.settled();  // its choices read, untimed, before it closes
  }
}
BENCHMARK(OpenYearCold)->Apply([](auto* b) { repeated(b); });

void OpenYearWarm(benchmark::State& state) {
  bench::screenApplication();
  Shown shown;
  shown.opened();
  shown.settled();
  for (auto _ : state) {
    record(state, shown.after([&] { shown.screen->findChild<QPushButton*>("report-refresh")->click(); }));
  }
}
BENCHMARK(OpenYearWarm)->Apply([](auto* b) { repeated(b); });

void SaleChoicesCold(benchmark::State& state) {
  bench::screenApplication();
  drawOnceUntimed();
  for (auto _ : state) {
    Shown shown;
    record(state, waitFor([&] { shown.make(); }, [&] { return shown.offersFilters(); }));
  }
}
BENCHMARK(SaleChoicesCold)->Apply([](auto* b) { repeated(b); });

void BillsOnlyWarm(benchmark::State& state) {
  bench::screenApplication();
  Shown shown;
  shown.opened();
  shown.settled();
  for (auto _ : state) {
    record(state, shown.after([&] { pickKind(*shown.screen, "bills"); }));
    shown.after([&] { pickKind(*shown.screen, nullptr); });  // untimed: back to every bill
  }
}
BENCHMARK(BillsOnlyWarm)->Apply([](auto* b) { repeated(b); });

template <const char* preset>
void PeriodWarm(benchmark::State& state) {
  bench::screenApplication();
  Shown shown;
  shown.opened();
  shown.settled();
  // From the month, so that the year's own chip is a change.
  if (std::string(preset) != "month") shown.after([&] { pickPeriod(*shown.screen, "month"); });
  for (auto _ : state) {
    record(state, shown.after([&] { pickPeriod(*shown.screen, preset); }));
    shown.after([&] {  // untimed: away again
      if (std::string(preset) == "month") pickYearRange(*shown.screen);
      else pickPeriod(*shown.screen, "month");
    });
  }
}
constexpr char kAll[] = "all";
constexpr char kThisYear[] = "year";
constexpr char kThisMonth[] = "month";
BENCHMARK_TEMPLATE(PeriodWarm, kAll)->Name("AllTimeWarm")->Apply([](auto* b) { repeated(b); });
BENCHMARK_TEMPLATE(PeriodWarm, kThisYear)->Name("ThisYearWarm")->Apply([](auto* b) { repeated(b); });
BENCHMARK_TEMPLATE(PeriodWarm, kThisMonth)->Name("ThisMonthWarm")->Apply([](auto* b) { repeated(b); });

// ---- The baselines: the same SQL straight through SQLite

// The SQL of each case, traced once from an untimed run of it.
struct CaseSql {
  std::vector<std::string> openYear, saleChoices, billsOnly, allTime, thisYear, thisMonth;
};
const CaseSql& caseSql() {
  static const CaseSql made = [] {
    bench::screenApplication();
    CaseSql sql;
    Shown shown;
    std::vector<std::string> opening = sqlOf([&] {
      shown.opened();
      shown.settled();
    });
    sql.saleChoices = sqlOf([&] {
      Shown other;
      waitFor([&] { other.make(); }, [&] { return other.offersFilters(); });
    });
    sql.openYear = sqlOf([&] { shown.after([&] { shown.screen->findChild<QPushButton*>("report-refresh")->click(); }); });
    sql.billsOnly = sqlOf([&] { shown.after([&] { pickKind(*shown.screen, "bills"); }); });
    shown.after([&] { pickKind(*shown.screen, nullptr); });
    sql.allTime = sqlOf([&] { shown.after([&] { pickPeriod(*shown.screen, "all"); }); });
    sql.thisMonth = sqlOf([&] { shown.after([&] { pickPeriod(*shown.screen, "month"); }); });
    sql.thisYear = sqlOf([&] { shown.after([&] { pickPeriod(*shown.screen, "year"); }); });
    benchmark::DoNotOptimize(opening);
    return sql;
  }();
  return made;
}

void rawRuns(benchmark::State& state, const std::vector<std::string>& sql, bool cold) {
  sqlite3* kept = cold ? nullptr : openRaw();
  if (kept != nullptr) runRaw(kept, sql);  // warm: this connection ran it before
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    sqlite3* db = cold ? openRaw() : kept;
    runRaw(db, sql);
    if (cold) sqlite3_close(db);
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
  }
  state.counters["statements"] = static_cast<double>(sql.size());
  if (kept != nullptr) sqlite3_close(kept);
}

void RawOpenYearCold(benchmark::State& state) { rawRuns(state, caseSql().openYear, true); }
void RawOpenYearWarm(benchmark::State& state) { rawRuns(state, caseSql().openYear, false); }
void RawSaleChoicesCold(benchmark::State& state) { rawRuns(state, caseSql().saleChoices, true); }
void RawBillsOnlyWarm(benchmark::State& state) { rawRuns(state, caseSql().billsOnly, false); }
void RawAllTimeWarm(benchmark::State& state) { rawRuns(state, caseSql().allTime, false); }
void RawThisYearWarm(benchmark::State& state) { rawRuns(state, caseSql().thisYear, false); }
void RawThisMonthWarm(benchmark::State& state) { rawRuns(state, caseSql().thisMonth, false); }
BENCHMARK(RawOpenYearCold)->Apply([](auto* b) { repeated(b); });
BENCHMARK(RawOpenYearWarm)->Apply([](auto* b) { repeated(b); });
BENCHMARK(RawSaleChoicesCold)->Apply([](auto* b) { repeated(b); });
BENCHMARK(RawBillsOnlyWarm)->Apply([](auto* b) { repeated(b); });
BENCHMARK(RawAllTimeWarm)->Apply([](auto* b) { repeated(b); });
BENCHMARK(RawThisYearWarm)->Apply([](auto* b) { repeated(b); });
BENCHMARK(RawThisMonthWarm)->Apply([](auto* b) { repeated(b); });

}  // namespace
