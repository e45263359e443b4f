// The payment reminders page over the generated shop of 10^5 bills on a
// database file, with 500 more customers who owe for three bills each (a
// third of them overdue): the real page drawn offscreen. "open_page_ms" is from
// making the page to its first frame painted, with every customer who owes
// listed in order; "send_ms" from pressing Send on the first customer to the
// list drawn again with the reminder's date. The first run of a fresh graph
// is reported apart ("cold_*"), the median of the later runs on their own.
//
// The baseline reads the same ageing of dues on a graph of the same file and
// orders it as the page does, but draws nothing and keeps no date: what the
// page adds is the difference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/repositories/bill_input.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/party_commands.h"
#include "app/providers/live_views.h"
#include "features/reminders/owing_feed.h"
#include "features/reminders/payment_reminders_screen.h"
#include "features/reminders/reminders_rules.h"
#include "ui/look_list.h"
#include "bench_timing.h"
#include "open_screens.h"
#include "private_folder.h"
#include "report_shop.h"

namespace {

using namespace tamvio;

constexpr std::int64_t kNow = 1776234600000;  // 2026-04-15
const char* const kToday = "2026-04-15";

constexpr int kCustomers = 500;

using bench::median;
using bench::millisSince;

// The report shop and the customers who owe, written through the repository
// once per process on a copy of its file.
struct OwingShop {
  bench::PrivateFolder folder{"tamvio-reminders-bench"};
  std::filesystem::path path = folder.file("business.sqlite");

  OwingShop() {
    std::filesystem::copy_file(bench::ReportShop::once().path, path);
    bench::OpenScreens screens{{"owner", "billing", "collection"}, path, kNow, kToday};
    auto& books = *screens.graph.repository();
    for (int n = 0; n < kCustomers; ++n) {
      const std::string id = books.parties().addParty("Customer " + std::to_string(1000 + n), std::nullopt);
      for (int bill = 0; bill < 3; ++bill) {
        data::repositories::BillLine line;
        line.name = "Rice";
        line.unit = "kg";
        line.qtyMilli = 1000 + 1000 * bill;
        line.unitPricePaise = 5000 + 10 * n;
        data::repositories::BillRequest request;
        request.partyId = id;
        request.date = "2026-03-1" + std::to_string(bill);
        if (n % 3 == 0) request.dueDate = "2026-03-2" + std::to_string(bill);
        books.documents().createBill({line}, request);
      }
    }
  }
  static OwingShop& once() {
    static OwingShop made;
    return made;
  }
};

struct Open {
  bench::DeferredRecomputes recomputes;
  bench::OpenScreens screens{{"owner", "billing", "collection", "reports"}, OwingShop::once().path, kNow, kToday,
                             recomputes.later()};
  void settle() const { recomputes.settle(); }
};

struct Times {
  double open = 0;
  double send = 0;
  double listed = 0;
};

Times onThePage(Open& open) {
  Times times;
  const auto start = std::chrono::steady_clock::now();
  auto screen = std::make_unique<features::reminders::PaymentRemindersScreen>(open.screens.context);
  screen->resize(1100, 900);
  screen->show();
  open.settle();
  screen->repaint();
  times.open = millisSince(start);
  const auto ids = screen->shownIds();
  times.listed = static_cast<double>(ids.size());
  if (ids.empty()) return times;
  const auto sent = std::chrono::steady_clock::now();
  screen->send(ids.front());
  open.settle();
  if (screen->list() != nullptr) screen->list()->viewport()->repaint();
  times.send = millisSince(sent);
  open.screens.preferences.remove(features::reminders::remindedKey(ids.front()));
  return times;
}

Times baseline(Open& open) {
  Times times;
  const auto start = std::chrono::steady_clock::now();
  app::LiveView<std::vector<data::repositories::AgeingRow>> ageing(
      [&open] { return features::reminders::owingOn(open.screens.graph.database(), kToday); });
  auto listening = ageing.changed.listen([] {});
  const auto parties = open.screens.graph.views().parties("");
  auto partiesListening = parties->changed.listen([] {});
  open.settle();
  const auto owing =
      features::reminders::whoOwes(*ageing.value().value(), features::reminders::remindable(*app::valueNow(parties)));
  times.open = millisSince(start);
  times.listed = static_cast<double>(owing.size());
  return times;
}

template <typename Run>
void measure(benchmark::State& state, Run run) {
  bench::screenApplication();
  OwingShop::once();
  Open open;
  const Times cold = run(open);
  std::vector<double> opens, sends;
  for (auto _ : state) {
    const Times warm = run(open);
    opens.push_back(warm.open);
    sends.push_back(warm.send);
  }
  state.counters["cold_open_page_ms"] = cold.open;
  state.counters["cold_send_ms"] = cold.send;
  state.counters["open_page_ms"] = median(opens);
  state.counters["send_ms"] = median(sends);
  state.counters["customers_listed"] = cold.listed;
  if (cold.listed < kCustomers) state.SkipWithError("customers who owe are missing from the list");
}

void remindersOnThePage(benchmark::State& state) { measure(state, onThePage); }
BENCHMARK(remindersOnThePage)->Iterations(5)->Unit(benchmark::kMillisecond);

void remindersBaseline(benchmark::State& state) { measure(state, baseline); }
BENCHMARK(remindersBaseline)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
