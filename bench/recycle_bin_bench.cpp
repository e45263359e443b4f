// The recycle bin holding 10^4 deleted bills, in the generated shop of 10^5
// bills on a database file: the real page drawn offscreen. "open_page_ms" is
// from making the page to its first frame painted (goal: under 50 ms),
// "restore_ms" from pressing restore on the first bill to the list drawn
// again without it. The first run of a fresh graph is reported apart
// ("cold_*"), the median of the later runs on their own.
//
// The baseline runs the same query of the same 10^4 bills for the same
// owner, on a graph of the same file, and restores the same kind of bill
// through the repository with the list watched, but draws no page: what the
// page adds is the difference.
#include <benchmark/benchmark.h>

#include <QtWidgets/QListView>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/queries.h"
#include "features/settings/recycle_bin_screen.h"
#include "bench_timing.h"
#include "open_screens.h"
#include "raw_insert.h"

namespace {

using namespace tamvio;

constexpr int kDeleted = 10'000;
constexpr std::int64_t kNow = 1776234600000;  // 2026-04-15
const char* const kToday = "2026-04-15";

using bench::median;
using bench::millisSince;

// The report shop with 10^4 bills in the bin (its own few deleted ones and
// the newest final sales), binned at the moment they were made final; one
// copy per run. Each restore of the benchmarks is put back in the bin by the
// next run's `rebin`.
struct BinShop {
  bench::PrivateFolder folder{"tamvio-bin-bench"};
  std::filesystem::path path = folder.file("business.sqlite");

  BinShop() {
    std::filesystem::copy_file(bench::ReportShop::once().path, path);
    sqlite3* db = nullptr;
    sqlite3_open(path.string().c_str(), &db);
    // The generated shop has a few deleted bills of its own: the newest
    // final sales join them until the bin holds exactly kDeleted.
    bench::exec(db,
                "UPDATE invoices SET status = 'deleted', binned_at = finalized_at, binned_by_name = 'Asha' "
                "WHERE id IN (SELECT id FROM invoices WHERE type = 'sale' AND status = 'final' "
                "ORDER BY number DESC LIMIT 10000 - (SELECT count(*) FROM invoices WHERE status = 'deleted'))");
    sqlite3_close(db);
  }
  static BinShop& once() {
    static BinShop made;
    return made;
  }
};

struct Open {
  bench::DeferredRecomputes recomputes;
  bench::OpenScreens screens{{"owner", "billing", "items", "parties", "attendance"}, BinShop::once().path, kNow,
                             kToday, recomputes.later()};
  void settle() const { recomputes.settle(); }
  // Puts a restored bill back, as another counter deleting it would.
  void rebin(const std::string& id) {
    screens.graph.repository()->documents().deleteBill(id);
    settle();
  }
};

struct Times {
  double open = 0;
  double restore = 0;
  double listed = 0;  // bills listed after the restore: kDeleted - 1 when it worked
};

// The bill rows of the page's list (its headings and the other kinds' entries left out).
double billRows(const features::settings::BinModel& model) {
  int bills = 0;
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.row(row).kind == features::settings::BinRow::Kind::bill) ++bills;
  }
  return bills;
}

Times onThePage(Open& open) {
  Times times;
  const auto start = std::chrono::steady_clock::now();
  auto screen = std::make_unique<features::settings::RecycleBinScreen>(open.screens.context);
  screen->resize(1100, 900);
  screen->show();
  open.settle();
  screen->repaint();
  times.open = millisSince(start);
  const std::string id = screen->model().row(1).id;
  const auto restored = std::chrono::steady_clock::now();
  screen->restoreRow(1);
  open.settle();
  screen->list()->viewport()->repaint();
  times.restore = millisSince(restored);
  times.listed = billRows(screen->model());
  open.rebin(id);
  return times;
}

Times baseline(Open& open) {
  Times times;
  const auto start = std::chrono::steady_clock::now();
  app::LiveView<std::vector<data::repositories::BinnedBill>> bills(
      [&open] { return open.screens.graph.queries().documents().deletedBills(); });
  auto listening = bills.changed.listen([] {});
  open.settle();
  const auto& rows = *bills.value().value();
  times.open = millisSince(start);
  const std::string id = rows.front().id;
  const auto restored = std::chrono::steady_clock::now();
  open.screens.graph.repository()->documents().restoreBill(id);
  open.settle();
  times.restore = millisSince(restored);
  times.listed = static_cast<double>(bills.value().value()->size());
  open.rebin(id);
  return times;
}

template <typename Run>
void measure(benchmark::State& state, Run run) {
  bench::screenApplication();
  BinShop::once();
  Open open;
  const Times cold = run(open);
  std::vector<double> opens, restores;
  for (auto _ : state) {
    const Times warm = run(open);
    opens.push_back(warm.open);
    restores.push_back(warm.restore);
  }
  state.counters["cold_open_page_ms"] = cold.open;
  state.counters["cold_restore_ms"] = cold.restore;
  state.counters["open_page_ms"] = median(opens);
  state.counters["restore_ms"] = median(restores);
  state.counters["deleted_bills"] = kDeleted;
  state.counters["listed_after_restore"] = cold.listed;
  if (cold.listed != kDeleted - 1) state.SkipWithError("the restored bill is still listed, or others went missing");
}

void binOnThePage(benchmark::State& state) { measure(state, onThePage); }
BENCHMARK(binOnThePage)->Iterations(5)->Unit(benchmark::kMillisecond);

void binBaseline(benchmark::State& state) { measure(state, baseline); }
BENCHMARK(binBaseline)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
