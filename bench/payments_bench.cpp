// Taking money from a customer with 300 unpaid bills, in a database file
// with the views' recomputes on the event loop as in the program.
//
// "open_dialog_ms" is what the user waits for after Money In on one of the
// bills: from the call until the payment dialog is shown with every unpaid
// bill listed and the bill's due proposed (goal: under 200 ms). The baseline
// reads the same unpaid bills straight from the queries (one list of the
// party's sales with money due), with no views and no dialog: what the views
// and the dialog add is the difference. "money_list_ms" is the money list's
// first drawing with the newest 200 payments. The first run of each is
// reported apart ("cold_*").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "features/common/payments/record_payment.h"
#include "features/payments/money_screen.h"
#include "bench_timing.h"
#include "open_screens.h"

namespace {

using namespace tamvio;

constexpr int kBills = 300;
constexpr int kPayments = 250;
constexpr std::int64_t kNow = 1776234600000;  // 2026-04-15
const char* const kToday = "2026-04-15";

using bench::median;
using bench::millisSince;

// The shop: one customer with 300 bills on credit, paid in part by 250
// small payments of another customer; written once per run.
struct OwingShop {
  bench::PrivateFolder folder{"tamvio-payments-bench"};
  std::filesystem::path path = folder.file("business.sqlite");
  std::string customer;
  std::string lastBill;

  OwingShop() {
    // Opened as the program opens a business: the bootstrap writes its row.
    bench::screenApplication();
    bench::OpenScreens screens{data::session::Rights::all(), path, kNow, kToday};
    while (!screens.graph.bootstrap().hasValue()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    auto& books = *screens.graph.repository();
    books.settings().prepareNewBusiness({{"name", "Asha Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
    customer = books.parties().addParty("Meena Traders", std::nullopt, {.type = "customer"});
    const std::string other = books.parties().addParty("Ravi Kirana", std::nullopt, {.type = "customer"});
    for (int n = 0; n < kBills; ++n) {
      data::repositories::BillLine line;
      line.name = "Rice";
      line.qtyMilli = 1000;
      line.unitPricePaise = 10000 + n;
      data::repositories::BillRequest request;
      request.partyId = customer;
      request.date = "2025-" + std::string(n % 12 < 9 ? "0" : "") + std::to_string(n % 12 + 1) + "-1" +
                     std::to_string(n % 9);
      lastBill = books.documents().createBill({line}, request);
    }
    for (int n = 0; n < kPayments; ++n) books.money().receivePayment(1000 + n, std::nullopt, "cash", other);
  }
  static OwingShop& once() {
    static OwingShop made;
    return made;
  }
};

struct Open {
  bench::DeferredRecomputes recomputes;
  bench::OpenScreens screens{{"billing", "owner"}, OwingShop::once().path, kNow, kToday, recomputes.later()};
  void settle() const { recomputes.settle(); }
};

QDialog* shownDialog() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == "payment-dialog" && top->isVisible()) return qobject_cast<QDialog*>(top);
  }
  return nullptr;
}

// From Money In on the last bill until its dialog shows; the dialog is then closed.
double openDialog(Open& open, QWidget& screen) {
  const OwingShop& shop = OwingShop::once();
  const auto start = std::chrono::steady_clock::now();
  auto recording = features::payments::recordPayment(&screen, open.screens.context, true,
                                                     {.partyId = shop.customer, .forBill = shop.lastBill});
  while (shownDialog() == nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const double took = millisSince(start);
  shownDialog()->reject();
  open.settle();
  return took;
}

void openPaymentDialog(benchmark::State& state) {
  bench::screenApplication();
  OwingShop::once();
  Open open;
  QWidget screen;
  screen.resize(1100, 900);
  screen.show();
  open.settle();
  state.counters["cold_open_dialog_ms"] = openDialog(open, screen);
  std::vector<double> warm;
  for (auto _ : state) warm.push_back(openDialog(open, screen));
  state.counters["open_dialog_ms"] = median(warm);
  state.counters["bills"] = kBills;
}
BENCHMARK(openPaymentDialog)->Iterations(10)->Unit(benchmark::kMillisecond);

void unpaidBillsBaseline(benchmark::State& state) {
  bench::screenApplication();
  const OwingShop& shop = OwingShop::once();
  Open open;
  const auto read = [&] {
    const auto start = std::chrono::steady_clock::now();
    data::repositories::BillFilter filter;
    filter.partyId = shop.customer;
    filter.dueOnly = true;
    filter.limit = 100000;
    const auto bills = app::runOnce(open.screens.graph.queries().documents().bills(filter));
    benchmark::DoNotOptimize(bills.size());
    return millisSince(start);
  };
  state.counters["cold_open_dialog_ms"] = read();
  std::vector<double> warm;
  for (auto _ : state) warm.push_back(read());
  state.counters["open_dialog_ms"] = median(warm);
  state.counters["bills"] = kBills;
}
BENCHMARK(unpaidBillsBaseline)->Iterations(10)->Unit(benchmark::kMillisecond);

void openMoneyList(benchmark::State& state) {
  bench::screenApplication();
  OwingShop::once();
  Open open;
  const auto draw = [&] {
    const auto start = std::chrono::steady_clock::now();
    auto screen = std::make_unique<features::money::MoneyScreen>(open.screens.context, "in");
    screen->resize(1100, 900);
    screen->show();
    open.settle();
    screen->grab();
    return millisSince(start);
  };
  state.counters["cold_money_list_ms"] = draw();
  std::vector<double> warm;
  for (auto _ : state) warm.push_back(draw());
  state.counters["money_list_ms"] = median(warm);
  state.counters["payments"] = kPayments;
}
BENCHMARK(openMoneyList)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
