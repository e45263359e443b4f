#pragma once
// report_bench's business in memory, built once per run: 365 days of 275
// sales (about 10^5 bills) with their purchases, notes, edits, cancels,
// payments, expenses and transfers (fewer days with
// TAMVIO_REPORT_BENCH_DAYS, for a quick look).
#include <cstdlib>
#include <memory>

#include "../tests/data/repositories/report_business.h"

namespace tamvio::bench {

inline data::repositories::testing::ReportBusiness& reportYear() {
  static std::unique_ptr<data::repositories::testing::ReportBusiness> built = [] {
    auto made = std::make_unique<data::repositories::testing::ReportBusiness>();
    const char* days = std::getenv("TAMVIO_REPORT_BENCH_DAYS");
    made->generate(20260401, days ? std::atoi(days) : 365, 275);
    return made;
  }();
  return *built;
}

}  // namespace tamvio::bench
