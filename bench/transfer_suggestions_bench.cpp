// The product suggestions of the new-transfer form on a business of 10^5
// stock-kept products in a file, timed where the user waits: from a
// keystroke in the "Add product" field to the suggestions drawn. Cold runs
// open the file afresh through a new provider graph and a new form before
// the clock starts (the first keystroke on a fresh form, its caches cold);
// warm runs type on the same form. Three texts: one
// found at once ("rice 1"), one found far down the list ("zz 99"), and one
// found nowhere ("qqq"), which reads every name. Beside them, the same search
// over the same rows worked out the plain way, lower-casing every name at
// each keystroke, without drawing: what keeping the lower-case names saves.
// Goal: a keystroke under 50 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <QNetworkAccessManager>

#include <memory>
#include <string>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/text.h"
#include "data/account/session_notifier.h"
#include "data/local/app_database.h"
#include "data/remote/api_client.h"
#include "features/places/godowns/transfer_form_screen.h"
#include "platform/credential_store.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "open_screens.h"
#include "private_folder.h"
#include "raw_insert.h"
#include "report_shop.h"

namespace {

using namespace tamvio;
using bench::Insert;

constexpr int kProducts = 100000;
constexpr const char* kWords[] = {"Rice", "Soap", "Oil", "Dal", "Tea", "Biscuit", "Shampoo", "Salt", "Sugar", "Atta"};

// The products, two godowns, and both switches on, written once per run into a file of their own.
struct TransferShop {
  bench::PrivateFolder folder{"tamvio-transfer-shop"};
  std::string path = folder.file("business.sqlite").string();

  TransferShop() {
    data::local::AppDatabase database(path);
    sqlite3* db = database.connection().handle();
    bench::exec(db, "BEGIN");
    Insert business(db,
                    "INSERT INTO business (id, name, state_code, gst_mode, multi_firm, multi_godown) "
                    "VALUES (?, 'Asha Stores', '27', 'regular', 1, 1)");
    business.text(1, data::repositories::testing::reportBusinessId).run();
    bench::exec(db, "INSERT INTO godowns (id, name, kind) VALUES ('g-back', 'Back room', 'godown')");
    bench::exec(db, "INSERT INTO godowns (id, name, kind) VALUES ('g-van', 'Van', 'van')");
    Insert item(db, "INSERT INTO items (id, name, track_stock, barcode) VALUES (?, ?, 1, ?)");
    for (int n = 0; n < kProducts; ++n) {
      // The last thousand names are the only ones with "zz": found far down the list.
      const std::string word = n >= kProducts - 1000 ? "Zz" : kWords[(n * 7919) % 10];
      item.text(1, bench::idOf("itm", n)).text(2, word + " " + std::to_string((n * 31) % kProducts));
      item.text(3, std::to_string(8900000000000LL + n)).run();
    }
    bench::exec(db, "COMMIT");
  }

  static TransferShop& once() {
    static TransferShop built;
    return built;
  }
};

struct OpenShop : bench::OpenScreens {
  OpenShop() : OpenScreens({"stock", "owner"}, TransferShop::once().path, 1805000000000, "2027-03-14") {}
};

using Screen = std::unique_ptr<features::godowns::TransferFormScreen>;

Screen drawnForm(OpenShop& open) {
  auto screen = std::make_unique<features::godowns::TransferFormScreen>(open.context);
  screen->resize(1100, 800);
  QApplication::processEvents();
  benchmark::DoNotOptimize(screen->grab());
  return screen;
}

// One keystroke: the field's text changes, the suggestions are found and drawn.
void typeInto(features::godowns::TransferFormScreen& screen, const QString& text) {
  screen.findChild<QLineEdit*>("transfer-search")->setText(text);
  benchmark::DoNotOptimize(screen.grab());
}

void keystrokeCold(benchmark::State& state, const QString& text) {
  bench::screenApplication();
  TransferShop::once();
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<OpenShop>();
    Screen screen = drawnForm(*open);
    state.ResumeTiming();
    typeInto(*screen, text);
    state.PauseTiming();
    screen.reset();
    open.reset();
    state.ResumeTiming();
  }
}

// Alternates with the empty text, so every timed keystroke changes the suggestions.
void keystrokeWarm(benchmark::State& state, const QString& text) {
  bench::screenApplication();
  OpenShop open;
  Screen screen = drawnForm(open);
  for (auto _ : state) {
    typeInto(*screen, text);
    state.PauseTiming();
    typeInto(*screen, {});
    state.ResumeTiming();
  }
}

void FoundAtOnceCold(benchmark::State& state) { keystrokeCold(state, "rice 1"); }
void FoundAtOnceWarm(benchmark::State& state) { keystrokeWarm(state, "rice 1"); }
void FoundFarDownCold(benchmark::State& state) { keystrokeCold(state, "zz 99"); }
void FoundFarDownWarm(benchmark::State& state) { keystrokeWarm(state, "zz 99"); }
void FoundNowhereCold(benchmark::State& state) { keystrokeCold(state, "qqq"); }
void FoundNowhereWarm(benchmark::State& state) { keystrokeWarm(state, "qqq"); }

// The same rows as the form holds them, searched the plain way: every name
// lower-cased again at each keystroke, at most eight kept; nothing drawn.
void plainSearch(benchmark::State& state, const std::string& text) {
  bench::screenApplication();
  OpenShop open;
  const auto& items = **open.graph.views().sellableItems()->value().value();
  std::size_t found = 0;
  for (auto _ : state) {
    const std::string wanted = core::lowerCase(core::trim(text));
    found = 0;
    for (const auto& row : items) {
      if (found == 8) break;
      if (!row.item.trackStock) continue;
      if (core::lowerCase(row.item.name).find(wanted) != std::string::npos ||
          (row.item.barcode && *row.item.barcode == wanted)) {
        ++found;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["rows"] = static_cast<double>(items.size());
}

void PlainFoundAtOnce(benchmark::State& state) { plainSearch(state, "rice 1"); }
void PlainFoundFarDown(benchmark::State& state) { plainSearch(state, "zz 99"); }
void PlainFoundNowhere(benchmark::State& state) { plainSearch(state, "qqq"); }

}  // namespace

BENCHMARK(FoundAtOnceCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FoundAtOnceWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(FoundFarDownCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FoundFarDownWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(FoundNowhereCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FoundNowhereWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFoundAtOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFoundFarDown)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFoundNowhere)->Unit(benchmark::kMillisecond);
