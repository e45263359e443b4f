// How long the window stops answering while long work runs, on the report
// shop (about 10^5 sale bills): a 2 ms heartbeat timer on the window's event
// loop, and the longest gap between two of its turns ("longest_block_ms",
// the goal under 50 ms), with the whole wait beside it ("wait_ms").
// - Importing 450 products from a CSV sheet on the import page: the sheet
//   read and checked ("read_*"), then imported in batches ("import_*").
//   The baseline does exactly the same work straight on this thread (the
//   file read, the sheet's rules, ItemCommands::importRows): what the window
//   would be held for if it ran there.
// - Printing a bill straight to a printer that does not answer (each job
//   held 1 s, then refused), three copies: from the press to the message
//   that it failed. The baseline lays out the same bill (the same headings,
//   borders and page breaks: the A4 invoice with every copy label) three
//   times and waits the printer's three seconds on this thread.
// Cold runs open the business afresh (a new provider graph, its fonts loaded
// again); warm runs repeat on the same screen. Three runs each.
#include <benchmark/benchmark.h>

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/printing/bill_pdf_makers.h"
#include "bench_timing.h"
#include "data/bill_pdf/stored_picture.h"
#include "data/import/sheet_reader.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "domain/import/import_rules.h"
#include "features/common/picked_file.h"
#include "features/common/sharing/bill_printing.h"
#include "features/import/import_screen.h"
#include "features/settings/setup/sample_bill.h"
#include "open_screens.h"
#include "ui/message_bar.h"

namespace {

using namespace tamvio;
using bench::millisSince;

constexpr std::int64_t kNow = 1790000000000;  // 2026-09-21
const char* const kToday = "2026-09-21";
constexpr int kProducts = 450;
constexpr int kCopies = 3;
constexpr auto kPrinterSilence = std::chrono::seconds(1);

// The window's event loop with a 2 ms timer on it: the longest gap between two turns.
class Heartbeat {
public:
  Heartbeat() {
    timer_.setInterval(2);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longest_ = std::max(longest_, since_.nsecsElapsed() / 1e6);
      since_.restart();
    });
  }
  void start() {
    longest_ = 0;
    since_.start();
    timer_.start();
  }
  // The gap up to now counts too: work that held the loop to the end.
  double stop() {
    longest_ = std::max(longest_, since_.nsecsElapsed() / 1e6);
    timer_.stop();
    return longest_;
  }

private:
  QTimer timer_;
  QElapsedTimer since_;
  double longest_ = 0;
};

void runUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

std::string productSheet(int run) {
  // Names of this process alone: a kept shop file (TAMVIO_REPORT_SHOP_FILE) holds the products of earlier runs.
  static const std::string process = std::to_string(QDateTime::currentMSecsSinceEpoch());
  std::string sheet = "Name,Sale price,Stock,Barcode\n";
  for (int n = 1; n <= kProducts; ++n) {
    const std::string tag = process + "-" + std::to_string(run) + "-" + std::to_string(n);
    sheet += "Imported product " + tag + "," + std::to_string(10 + n % 300) + ".50," + std::to_string(n % 40) +
             ",WW-" + tag + "\n";
  }
  return sheet;
}

struct Open {
  bench::DeferredRecomputes recomputes;
  bench::OpenScreens screens{{"owner", "items", "stock", "purchases", "settings", "sales"},
                             bench::ReportShop::once().path, kNow, kToday, recomputes.later()};
  bench::PrivateFolder folder{"tamvio-window-wait"};
};

// A new sheet for every run of the process, cold or warm: no row is already there.
int nextRun() {
  static int runs = 0;
  return ++runs;
}

// What the screen's message bar says, if anything: a failure shown there.
std::string told(const QWidget& screen) {
  const auto* bar = screen.findChild<ui::MessageBar*>();
  return bar != nullptr ? bar->text().toStdString() : std::string();
}

struct Measured {
  double longest = 0;
  double wait = 0;
};

// The import page over the open business, a new sheet each run (no row already there).
struct ImportRun {
  Measured read, import;
};
ImportRun importOnPage(Open& open) {
  const int number = nextRun();
  const std::string path = open.folder.file("products-" + std::to_string(number) + ".csv").string();
  {
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const std::string sheet = productSheet(number);
    file.write(sheet.data(), static_cast<qint64>(sheet.size()));
  }
  auto screen = std::make_unique<features::import::ImportScreen>(open.screens.context,
                                                                  domain::import::ImportKind::products);
  screen->resize(900, 820);
  screen->show();
  open.recomputes.settle();
  open.screens.services.openFileAnswer = QString::fromStdString(path);
  Heartbeat heartbeat;
  ImportRun run;

  heartbeat.start();
  auto start = std::chrono::steady_clock::now();
  screen->chooseFile();
  runUntil([&] { return !screen->state().reading; });
  run.read = {heartbeat.stop(), millisSince(start)};
  const auto counts = screen->state().counts();
  if (counts.importable != kProducts) {
    throw std::runtime_error("the sheet was not read whole: " + std::to_string(counts.importable) + " ready, " +
                             std::to_string(counts.problems) + " with problems, " + std::to_string(counts.existing) +
                             " already there; " + screen->state().error.value_or("") + told(*screen));
  }

  heartbeat.start();
  start = std::chrono::steady_clock::now();
  screen->runImport();
  runUntil([&] { return screen->state().done.has_value() || !screen->state().progress; });
  run.import = {heartbeat.stop(), millisSince(start)};
  if (!screen->state().done || screen->state().done->added != kProducts) throw std::runtime_error("not imported");
  screen.reset();
  open.recomputes.settle();
  return run;
}

void report(benchmark::State& state, const char* name, const std::vector<Measured>& runs) {
  double longestLow = 1e18, longestHigh = 0, waitLow = 1e18, waitHigh = 0;
  for (const Measured& run : runs) {
    longestLow = std::min(longestLow, run.longest);
    longestHigh = std::max(longestHigh, run.longest);
    waitLow = std::min(waitLow, run.wait);
    waitHigh = std::max(waitHigh, run.wait);
  }
  const std::string prefix = name;
  state.counters[prefix + "longest_block_ms_min"] = longestLow;
  state.counters[prefix + "longest_block_ms_max"] = longestHigh;
  state.counters[prefix + "wait_ms_min"] = waitLow;
  state.counters[prefix + "wait_ms_max"] = waitHigh;
}

// The read and import figures of a bench's runs.
struct ImportRuns {
  std::vector<Measured> reads, imports;
  void add(const ImportRun& run) {
    reads.push_back(run.read);
    imports.push_back(run.import);
  }
  void report(benchmark::State& state) const {
    ::report(state, "read_", reads);
    ::report(state, "import_", imports);
  }
};

void importCold(benchmark::State& state) {
  ImportRuns runs;
  bench::coldRuns<Open>(state, [&runs](Open& open) { runs.add(importOnPage(open)); });
  runs.report(state);
}
BENCHMARK(importCold)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void importWarm(benchmark::State& state) {
  bench::screenApplication();
  Open open;
  importOnPage(open);
  ImportRuns runs;
  for (auto _ : state) runs.add(importOnPage(open));
  runs.report(state);
}
BENCHMARK(importWarm)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file read, checked and imported in one go on this thread.
void importBaseline(benchmark::State& state) {
  bench::screenApplication();
  Open open;
  std::vector<Measured> runs;
  for (auto _ : state) {
    const int run = nextRun();
    const std::string path = open.folder.file("straight-" + std::to_string(run) + ".csv").string();
    {
      QFile file(QString::fromStdString(path));
      file.open(QIODevice::WriteOnly | QIODevice::Truncate);
      const std::string sheet = productSheet(run);
      file.write(sheet.data(), static_cast<qint64>(sheet.size()));
    }
    const auto start = std::chrono::steady_clock::now();
    auto& items = open.screens.graph.repository()->items();
    const std::string bytes = features::reports::readPickedFile(QString::fromStdString(path), 64 << 20);
    const auto rows = data::import::SheetReader::read(bytes, "products.csv");
    const auto context = items.importContext(domain::import::ImportKind::products);
    const auto columns = domain::import::ImportRules::matchHeaders(rows.front(), domain::import::ImportKind::products);
    const auto checked = domain::import::ImportRules::check(domain::import::ImportKind::products, rows, columns, context);
    const auto result = items.importRows(domain::import::ImportKind::products, checked, {}, false);
    const double taken = millisSince(start);
    if (result.added != kProducts) {
      state.SkipWithError("not imported");
      return;
    }
    runs.push_back({taken, taken});
    open.recomputes.settle();
  }
  report(state, "", runs);
}
BENCHMARK(importBaseline)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Direct printing to a printer that holds each job and then refuses it.
struct Printing : Open {
  QWidget page;
  data::repositories::BillDetail bill;

  Printing() {
    screens.preferences.setValue("print_format", "a4");
    screens.preferences.setValue("print_printer_url", "Counter");
    screens.preferences.setValue("print_direct", "true");
    screens.preferences.setValue("print_copies", std::to_string(kCopies));
    screens.services.printerNames = {"Counter"};
    screens.services.printAnswer = false;
    screens.services.printerWait = [] { std::this_thread::sleep_for(kPrinterSilence); };
    const auto business = screens.graph.views().business()->value().require();
    bill = features::setup::samplePrintBill(*business, std::nullopt, screens.clock);
    page.resize(900, 700);
    page.show();
  }
};

QCoro::Task<void> keepVoid(QCoro::Task<void> task, bool& done) {
  co_await std::move(task);
  done = true;
}

Measured printOnce(Printing& open) {
  Heartbeat heartbeat;
  bool done = false;
  const int before = open.screens.services.printJobs;
  heartbeat.start();
  const auto start = std::chrono::steady_clock::now();
  keepVoid(features::sharing::printBill(&open.page, open.screens.context, open.screens.graph.billPdfMakers(), open.bill),
           done);
  runUntil([&] { return done; });
  const Measured measured{heartbeat.stop(), millisSince(start)};
  if (open.screens.services.printJobs - before != kCopies) throw std::runtime_error("not every copy was sent");
  return measured;
}

void printCold(benchmark::State& state) {
  std::vector<Measured> runs;
  bench::coldRuns<Printing>(state, [&runs](Printing& open) { runs.push_back(printOnce(open)); });
  report(state, "", runs);
}
BENCHMARK(printCold)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void printWarm(benchmark::State& state) {
  bench::screenApplication();
  Printing open;
  printOnce(open);
  std::vector<Measured> runs;
  for (auto _ : state) runs.push_back(printOnce(open));
  report(state, "", runs);
}
BENCHMARK(printWarm)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same three A4 invoices with every copy label laid out, and the printer's silence waited, on this thread.
void printBaseline(benchmark::State& state) {
  bench::screenApplication();
  Printing open;
  const app::BillPdfMakers makers = app::billPdfMakers(
      [&open]() -> const print::Fonts& { return open.screens.graph.printFonts(); }, core::systemZone(),
      data::bill_pdf::storedPng);
  std::vector<Measured> runs;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int copy = 0; copy < kCopies; ++copy) {
      benchmark::DoNotOptimize(makers.invoice(open.bill, domain::printing::BillFormat::a4, true));
      std::this_thread::sleep_for(kPrinterSilence);
    }
    const double taken = millisSince(start);
    runs.push_back({taken, taken});
  }
  report(state, "", runs);
}
BENCHMARK(printBaseline)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
