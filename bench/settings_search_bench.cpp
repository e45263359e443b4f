// A search typed into the settings page, one key at a time, on the real page
// drawn offscreen over a business file: each key's time runs from the text
// changing to the page drawn again ("key_median_ms", "key_max_ms"; goal:
// each under 16 ms). The first key after the page opened is reported apart
// ("cold_key_ms"), and so is the first drawing of the page ("open_page_ms").
//
// The baseline runs the same keys' searches (the same texts, the same tiles
// of the same rights) through the page's rule alone, with no widget: what
// showing and hiding the tiles adds is the difference.
#include <benchmark/benchmark.h>

#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/repositories/billing_repository.h"
#include "data/session/session.h"
#include "features/settings/settings_screen.h"
#include "features/settings/settings_tiles.h"
#include "open_screens.h"

namespace {

using namespace tamvio;

constexpr std::int64_t kNow = 1776234600000;  // 2026-04-15
const char* const kToday = "2026-04-15";
// Typed, then taken back, then another word: each step is one key.
const std::vector<std::string> kTyped{"g", "gs", "gst", "gs", "g", "", "b", "ba", "bac", "back", "backu", "backup"};

double millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct SettingsShop {
  bench::PrivateFolder folder{"tamvio-settings-bench"};
  std::filesystem::path path = folder.file("business.sqlite");

  SettingsShop() {
    data::local::AppDatabase database(path.string());
    data::repositories::BillingRepository books(data::repositories::testing::reportBusinessId, true, database,
                                                "device-1", "A", "Asha", data::session::Rights::all(),
                                                domain::rights::UserGrid{}, core::fixedClock(core::fromMillis(kNow)));
    books.prepareNewBusiness({{"name", "Asha Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
  }
  static SettingsShop& once() {
    static SettingsShop made;
    return made;
  }
};

void searchOnThePage(benchmark::State& state) {
  bench::screenApplication();
  bench::DeferredRecomputes recomputes;
  bench::OpenScreens open(data::session::Rights::all(), SettingsShop::once().path, kNow, kToday, recomputes.later());
  const auto start = std::chrono::steady_clock::now();
  auto screen = std::make_unique<features::settings::SettingsScreen>(open.context, "");
  screen->resize(1100, 900);
  screen->show();
  recomputes.settle();
  screen->repaint();
  state.counters["open_page_ms"] = millisSince(start);
  QLineEdit* field = screen->searchField();
  const auto key = [&](const std::string& text) {
    const auto pressed = std::chrono::steady_clock::now();
    field->setText(QString::fromStdString(text));
    recomputes.settle();
    screen->repaint();
    return millisSince(pressed);
  };
  state.counters["cold_key_ms"] = key(kTyped.front());
  std::vector<double> keys;
  for (auto _ : state) {
    for (const std::string& text : kTyped) keys.push_back(key(text));
  }
  state.counters["key_median_ms"] = median(keys);
  state.counters["key_max_ms"] = keys.empty() ? 0 : *std::max_element(keys.begin(), keys.end());
}
BENCHMARK(searchOnThePage)->Unit(benchmark::kMillisecond)->Iterations(20);

void searchBaseline(benchmark::State& state) {
  const auto texts = l10n::localizationsFor("en");
  const auto rights = data::session::Rights::all();
  const features::settings::TileFacts facts{{rights.begin(), rights.end()}, true, "Asha Stores", false, 0};
  const auto tiles = features::settings::allowedTiles(*texts, facts);
  std::vector<double> keys;
  bool first = true;
  for (auto _ : state) {
    for (const std::string& text : kTyped) {
      const auto pressed = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(features::settings::searchTiles(tiles, text));
      const double took = millisSince(pressed);
      if (first) state.counters["cold_key_ms"] = took;
      first = false;
      keys.push_back(took);
    }
  }
  state.counters["key_median_ms"] = median(keys);
  state.counters["key_max_ms"] = keys.empty() ? 0 : *std::max_element(keys.begin(), keys.end());
}
BENCHMARK(searchBaseline)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
