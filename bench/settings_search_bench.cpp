// A search typed into the settings page, key by key with QTest, on the real
// page drawn offscreen over a business file: each key's time runs from the
// key press to the page drawn again by Qt's own update (the frame the user
// sees; no extra full repaint). Each run opens a fresh page and types "gst",
// takes it back, types "backup" and takes that back: 18 keys, the first ones
// showing and hiding most of the 26 tiles.
//
// Reported apart: the process's first page ("first_open_page_ms",
// "first_key_ms"), the first key on each later fresh page ("cold_key_ms",
// median) and the other keys ("key_median_ms", "key_max_ms"; goal: each under
// 16 ms). "key_cpu_ms" is the median of the UI thread's own processor time for
// a key, "key_process_cpu_ms" that of every thread of the process: Qt's raster
// engine hands large fills to its pool of threads and waits for them, which
// is wall time beyond the UI thread's on a loaded machine.
//
// The baseline does the same keys' searches (the same texts, the same tiles
// of the same rights, made again for each run as the page makes them) through
// the page's rule alone, with no widget: what showing and hiding the tiles
// adds is the difference.
#include <benchmark/benchmark.h>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "data/session/session.h"
#include "features/settings/settings_screen.h"
#include "features/settings/settings_tiles.h"
#include "open_screens.h"

namespace {

using namespace tamvio;
using bench::median;
using bench::millisSince;

constexpr std::int64_t kNow = 1776234600000;  // 2026-04-15
const char* const kToday = "2026-04-15";

// One run's keys: a letter typed, or Backspace (0).
std::vector<char> typedKeys() {
  std::vector<char> keys;
  for (const std::string word : {"gst", "backup"}) {
    keys.insert(keys.end(), word.begin(), word.end());
    keys.insert(keys.end(), word.size(), '\0');
  }
  return keys;
}

// The search text after each key of typedKeys(), for the baseline.
std::vector<std::string> typedTexts() {
  std::vector<std::string> texts;
  std::string text;
  for (const char key : typedKeys()) {
    if (key == '\0') {
      text.pop_back();
    } else {
      text += key;
    }
    texts.push_back(text);
  }
  return texts;
}

double cpuMillis(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct SettingsShop {
  bench::PrivateFolder folder{"tamvio-settings-bench"};
  std::filesystem::path path = folder.file("business.sqlite");

  SettingsShop() {
    data::local::AppDatabase database(path.string());
    data::repositories::BillingRepository books(data::repositories::testing::reportBusinessId, true, database,
                                                "device-1", "A", "Asha", data::session::Rights::all(),
                                                domain::rights::UserGrid{}, core::fixedClock(core::fromMillis(kNow)));
    books.settings().prepareNewBusiness({{"name", "Asha Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
  }
  static SettingsShop& once() {
    static SettingsShop made;
    return made;
  }
};

// The times of the runs, split as the counters report them.
struct KeyTimes {
  std::vector<double> opens, coldKeys, keys, threadCpu, processCpu;
  double firstOpen = 0, firstKey = 0;
  bool first = true;

  void opened(double ms) {
    if (first) {
      firstOpen = ms;
    } else {
      opens.push_back(ms);
    }
  }
  void key(bool firstOfPage, double ms) {
    if (!firstOfPage) {
      keys.push_back(ms);
    } else if (first) {
      firstKey = ms;
    } else {
      coldKeys.push_back(ms);
    }
  }
  void report(benchmark::State& state) const {
    state.counters["first_open_page_ms"] = firstOpen;
    state.counters["first_key_ms"] = firstKey;
    state.counters["open_page_ms"] = median(opens);
    state.counters["cold_key_ms"] = median(coldKeys);
    state.counters["key_median_ms"] = median(keys);
    state.counters["key_max_ms"] = keys.empty() ? 0 : *std::max_element(keys.begin(), keys.end());
    if (!threadCpu.empty()) state.counters["key_cpu_ms"] = median(threadCpu);
    if (!processCpu.empty()) state.counters["key_process_cpu_ms"] = median(processCpu);
  }
};

void searchOnThePage(benchmark::State& state) {
  bench::screenApplication();
  bench::DeferredRecomputes recomputes;
  bench::OpenScreens open(data::session::Rights::all(), SettingsShop::once().path, kNow, kToday, recomputes.later());
  const std::vector<char> keys = typedKeys();
  KeyTimes times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto screen = std::make_unique<features::settings::SettingsScreen>(open.context, "");
    screen->resize(1100, 900);
    screen->show();
    recomputes.settle();
    times.opened(millisSince(start));
    QLineEdit* field = screen->searchField();
    field->setFocus();
    bool firstOfPage = true;
    for (const char key : keys) {
      const double threadStart = cpuMillis(CLOCK_THREAD_CPUTIME_ID);
      const double processStart = cpuMillis(CLOCK_PROCESS_CPUTIME_ID);
      const auto pressed = std::chrono::steady_clock::now();
      if (key == '\0') {
        QTest::keyClick(field, Qt::Key_Backspace);
      } else {
        QTest::keyClick(field, key);
      }
      recomputes.settle();  // the search, the layout and the update request's painting
      times.key(firstOfPage, millisSince(pressed));
      if (!firstOfPage) {
        times.threadCpu.push_back(cpuMillis(CLOCK_THREAD_CPUTIME_ID) - threadStart);
        times.processCpu.push_back(cpuMillis(CLOCK_PROCESS_CPUTIME_ID) - processStart);
      }
      firstOfPage = false;
    }
    if (field->text() != QString()) state.SkipWithError("the keys did not leave the search empty");
    times.first = false;
  }
  times.report(state);
}
BENCHMARK(searchOnThePage)->Unit(benchmark::kMillisecond)->Iterations(11);

void searchBaseline(benchmark::State& state) {
  const auto texts = l10n::localizationsFor("en");
  const auto rights = data::session::Rights::all();
  const std::vector<std::string> typed = typedTexts();
  KeyTimes times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const features::settings::TileFacts facts{{rights.begin(), rights.end()}, true, "Asha Stores", false, 0};
    const auto tiles = features::settings::allowedTiles(*texts, facts);
    times.opened(millisSince(start));
    bool firstOfPage = true;
    for (const std::string& text : typed) {
      const auto pressed = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(features::settings::searchTiles(tiles, text));
      times.key(firstOfPage, millisSince(pressed));
      firstOfPage = false;
    }
    times.first = false;
  }
  times.report(state);
}
BENCHMARK(searchBaseline)->Unit(benchmark::kMillisecond)->Iterations(11);

}  // namespace
