// The home dashboard and the reservations on a business of about 10^5 sale
// bills over a year (the generated report business), plus a few hundred
// sale orders partly billed. Each iteration computes the view afresh, as on
// every change to the tables it watches. TAMVIO_HOME_BENCH_DAYS: fewer days,
// for a quick look.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../tests/data/repositories/report_business.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/home_reads.h"
#include "data/repositories/queries.h"

namespace {

using tamvio::data::repositories::Dashboard;
using tamvio::data::repositories::Queries;
using tamvio::data::repositories::testing::ReportBusiness;
namespace records = tamvio::data::local::records;

// Built on the first call and kept for the rest of the process, so the benchmarks here share one
// business and whichever runs first pays for it, ahead of its timed loop.
ReportBusiness& business() {
  static std::unique_ptr<ReportBusiness> built = [] {
    auto made = std::make_unique<ReportBusiness>();
    const char* days = std::getenv("TAMVIO_HOME_BENCH_DAYS");
    // Unset means 365 days, and 365 x 275 = 100375 gives the year's 10^5 bills. atoi turns text
    // that is not a number into 0 days; the 500 orders below are added whatever the count.
    made->generate(20260401, days ? std::atoi(days) : 365, 275);
    const auto& oil = made->itemNamed("Oil");
    // One transaction spans all 750 finalize calls: 500 orders and 250 sales.
    tamvio::data::sql::inTransaction(made->db(), [&] {
      for (int n = 0; n < 500; ++n) {
        const std::string order = ReportBusiness::uid("bench-order:" + std::to_string(n));
        records::InvoiceRecord record;
        record.type = "sale_order";
        record.invoiceDate = "2026-09-01";
        record.partyId = made->customers[0];
        record.lines = {ReportBusiness::line(order + ":l", oil, 4000, 100)};
        made->finalize(record, order);
        // Even n stay wholly unbilled. Odd n go on to a sale of 1000 against the order's 4000,
        // leaving 3000, so no order is billed in full.
        if (n % 2 == 0) continue;
        records::InvoiceRecord sale;
        sale.type = "sale";
        sale.invoiceDate = "2026-09-02";
        // Ties the sale to its order by id, so the order has to be finalized first.
        sale.sourceDocumentId = order;
        sale.lines = {ReportBusiness::line(order + ":s", oil, 1000, 100)};
        made->finalize(sale, order + ":sale");
      }
    });
    return made;
  }();
  return *built;
}

void dashboard(benchmark::State& state, std::optional<std::string> place) {
  ReportBusiness& shop = business();
  const Queries queries(shop.database);
  for (auto _ : state) {
    // Declared before the subscription, whose callback writes to it by reference, so it is
    // destroyed after it.
    Dashboard seen;
    // Subscribing anew in each iteration makes the view compute again; ending the subscription is
    // timed too.
    const auto subscription =
        queries.home().dashboard("2027-03-15", place).subscribe([&](const Dashboard& d) { seen = d; });
    benchmark::DoNotOptimize(seen);
  }
  state.counters["bills"] = static_cast<double>(shop.docs.size());
}
void dashboardWholeBusiness(benchmark::State& state) { dashboard(state, std::nullopt); }
void dashboardOneFirm(benchmark::State& state) { dashboard(state, "firm:" + tamvio::data::repositories::testing::wholesaleFirmId); }
BENCHMARK(dashboardWholeBusiness)->Unit(benchmark::kMillisecond);
BENCHMARK(dashboardOneFirm)->Unit(benchmark::kMillisecond);

void reservedByItem(benchmark::State& state) {
  const Queries queries(business().database);
  for (auto _ : state) benchmark::DoNotOptimize(queries.documents().reservedByItem("2027-03-15"));
}
BENCHMARK(reservedByItem)->Unit(benchmark::kMillisecond);

void openOrders(benchmark::State& state) {
  const Queries queries(business().database);
  for (auto _ : state) benchmark::DoNotOptimize(queries.documents().openOrders());
}
BENCHMARK(openOrders)->Unit(benchmark::kMillisecond);

}  // namespace
