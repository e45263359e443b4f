// The heavy reports on a business of about 10^5 sale bills over a year
// (with purchases, notes, edits, cancels, payments, expenses and
// transfers, all applied through the local store): the day book for the
// year, the business position, the GST report for a month and the stock
// value with FIFO cost. Each iteration takes a new report object, so every
// FIFO book is built afresh, as in a report run.
//
// Beside them, the same postings written as a plain-text double-entry
// journal and balanced by the `ledger` program when it is on the PATH: our
// day book and position against its balance, timed, and checked to agree.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "../tests/data/repositories/report_business.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/repositories/report_queries.h"

namespace {

using tamvio::data::repositories::DateRange;
using tamvio::data::repositories::ReportQueries;
using tamvio::data::repositories::testing::ReportBusiness;

const DateRange year{"2026-04-01", "2027-03-31"};

// Built once for every benchmark: 365 days of 275 sales (fewer days with
// TAMVIO_REPORT_BENCH_DAYS, for a quick look).
ReportBusiness& business() {
  static std::unique_ptr<ReportBusiness> built = [] {
    auto made = std::make_unique<ReportBusiness>();
    const char* days = std::getenv("TAMVIO_REPORT_BENCH_DAYS");
    made->generate(20260401, days ? std::atoi(days) : 365, 275);
    return made;
  }();
  return *built;
}

void dayBookForAYear(benchmark::State& state) {
  ReportBusiness& shop = business();
  for (auto _ : state) {
    ReportQueries reports(shop.database, std::nullopt);
    benchmark::DoNotOptimize(reports.dayBook(year));
  }
  state.counters["bills"] = static_cast<double>(shop.docs.size());
}
BENCHMARK(dayBookForAYear)->Unit(benchmark::kMillisecond);

void businessPosition(benchmark::State& state) {
  ReportBusiness& shop = business();
  for (auto _ : state) {
    ReportQueries reports(shop.database, std::nullopt);
    benchmark::DoNotOptimize(reports.position(year.to));
  }
}
BENCHMARK(businessPosition)->Unit(benchmark::kMillisecond);

void gstForAMonth(benchmark::State& state) {
  ReportBusiness& shop = business();
  for (auto _ : state) {
    ReportQueries reports(shop.database, std::nullopt);
    benchmark::DoNotOptimize(reports.gst({"2026-10-01", "2026-10-31"}));
  }
}
BENCHMARK(gstForAMonth)->Unit(benchmark::kMillisecond);

void stockValueWithFifoCost(benchmark::State& state) {
  ReportBusiness& shop = business();
  for (auto _ : state) {
    ReportQueries reports(shop.database, std::nullopt);
    std::int64_t value = 0;
    for (const auto& row : reports.stock(year.to)) value += row.valuePaise().value_or(0);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(stockValueWithFifoCost)->Unit(benchmark::kMillisecond);

std::string rupees(std::int64_t paise) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", paise < 0 ? "-" : "", static_cast<long long>(std::llabs(paise) / 100),
                static_cast<long long>(std::llabs(paise) % 100));
  return text;
}

// Every journal as one transaction; the account code is the account name.
void writeJournal(const std::string& path) {
  std::map<std::string, std::vector<tamvio::data::local::LedgerEntry>> journals;
  for (auto& entry : tamvio::data::sql::selectRows<tamvio::data::local::LedgerEntry>(business().database.connection(),
                                                                                     "ORDER BY entry_date, rowid")) {
    journals[entry.journalId].push_back(std::move(entry));
  }
  std::ofstream out(path);
  for (const auto& [id, entries] : journals) {
    std::string date = entries.front().entryDate;
    for (char& c : date) c = c == '-' ? '/' : c;
    out << date << " " << id << "\n";
    for (const auto& entry : entries) {
      out << "    " << entry.account << "    INR " << rupees(entry.debitPaise - entry.creditPaise) << "\n";
    }
    out << "\n";
  }
}

// Our cash and bank at the end of the year against ledger's, and the times.
void againstLedger(benchmark::State& state) {
  const std::string path = "/tmp/tamvio_report_bench.ledger";
  writeJournal(path);
  if (std::system("command -v ledger > /dev/null 2>&1") != 0) {
    state.SkipWithError("ledger is not installed");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ReportQueries reports(business().database, std::nullopt);
    const auto book = reports.dayBook({"2000-01-01", year.to});
    const auto ours = std::chrono::steady_clock::now();
    const std::string command = "ledger -f " + path +
                                " bal --flat --no-total --balance-format '%(account) %(quantity(display_total))\\n'"
                                " cash bank";
    FILE* pipe = popen(command.c_str(), "r");
    std::map<std::string, std::string> theirs;
    char account[64], amount[64];
    while (pipe && std::fscanf(pipe, "%63s %63s", account, amount) == 2) theirs[account] = amount;
    if (pipe) pclose(pipe);
    const auto done = std::chrono::steady_clock::now();
    const double oursMs = std::chrono::duration<double, std::milli>(ours - start).count();
    const double ledgerMs = std::chrono::duration<double, std::milli>(done - ours).count();
    state.counters["ours_ms"] = oursMs;
    state.counters["ledger_ms"] = ledgerMs;
    state.counters["ratio"] = ledgerMs / oursMs;
    if (theirs["cash"] != rupees(book.closingCashPaise()) || theirs["bank"] != rupees(book.closingBankPaise())) {
      state.SkipWithError(("balances differ: cash " + theirs["cash"] + " vs " + rupees(book.closingCashPaise()) +
                           ", bank " + theirs["bank"] + " vs " + rupees(book.closingBankPaise()))
                              .c_str());
    }
  }
}
BENCHMARK(againstLedger)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
