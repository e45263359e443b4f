// Two processes of one device saving one-line sales into one business file
// for 60 s, each through its own BillingRepository, as two windows would.
// Counters: "saves" (bills both saved), "busy" (saves refused as busy after
// the timeout), "errors" (any other failure: should be 0), "duplicates"
// (bills sharing a number with another of their series: must be 0) and
// "missing" (saves reported but not in the file: must be 0).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>

#include "core/hlc.h"
#include "core/moment.h"
#include "data/local/app_database.h"
#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "private_folder.h"

namespace {

using namespace tamvio;
using namespace tamvio::data;

constexpr auto runFor = std::chrono::seconds(60);
constexpr const char* businessId = "0190a1b2-0000-7000-8000-000000000001";
constexpr const char* itemId = "0190a1b2-0000-7000-8000-000000000111";

core::Moment fixedNow() { return core::fromMillis(1775025000000); }

struct Tally {
  long saves = 0;
  long busy = 0;
  long errors = 0;
};

void seed(const std::string& file) {
  local::AppDatabase database(file);
  sql::Connection& db = database.connection();
  db.exec("INSERT INTO business (id, name, state_code, gstin, gst_mode) VALUES ('" + std::string(businessId) +
          "', 'Asha Stores', '27', '27AAPFU0939F1ZV', 'regular')");
  db.exec("INSERT INTO tax_rates (id, label, rate_bp, is_active) VALUES ('gst18', 'GST 18%', 1800, 1)");
  db.exec("INSERT INTO items (id, name, unit, tax_rate_id, sale_price_paise, track_stock) VALUES ('" +
          std::string(itemId) + "', 'Item', 'pcs', 'gst18', 10000, 1)");
}

// One writer process: saves until the time is up, then writes its tally to the pipe.
[[noreturn]] void writeBills(const std::string& file, const std::string& clockNode, int out) {
  Tally tally;
  {
    local::AppDatabase database(file);
    repositories::BillingRepository::Options options;
    options.hlc = std::make_shared<core::Hlc>(clockNode, fixedNow);
    options.userId = "user-1";
    repositories::BillingRepository repository(businessId, true, database, "device-1", "A", "Asha", {"billing"}, {},
                                               fixedNow, std::move(options));
    repositories::BillLine line;
    line.itemId = itemId;
    line.name = "Item";
    line.unit = "pcs";
    line.qtyMilli = 1000;
    line.unitPricePaise = 10000;
    line.taxRateBp = 1800;
    const auto until = std::chrono::steady_clock::now() + runFor;
    while (std::chrono::steady_clock::now() < until) {
      try {
        repository.documents().createBill({line});
        ++tally.saves;
      } catch (const sql::DatabaseBusy&) {
        ++tally.busy;
      } catch (...) {
        ++tally.errors;
      }
    }
  }
  const auto written = ::write(out, &tally, sizeof tally);
  ::_exit(written == static_cast<long>(sizeof tally) ? 0 : 1);
}

void BM_TwoWriterProcesses(benchmark::State& state) {
  const bench::PrivateFolder folder("tamvio-two-writers-bench");
  const std::string file = folder.file("business.sqlite").string();
  seed(file);  // closed again before the fork: no connection crosses it
  for (auto _ : state) {
    std::array<int, 2> pipes{};
    if (::pipe(pipes.data()) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    std::array<pid_t, 2> writers{};
    for (std::size_t i = 0; i < writers.size(); ++i) {
      writers[i] = ::fork();
      if (writers[i] == 0) writeBills(file, i == 0 ? "a" : "b", pipes[1]);
    }
    ::close(pipes[1]);
    Tally total;
    for (pid_t writer : writers) {
      Tally one;
      if (::read(pipes[0], &one, sizeof one) == static_cast<long>(sizeof one)) {
        total.saves += one.saves;
        total.busy += one.busy;
        total.errors += one.errors;
      } else {
        ++total.errors;
      }
      int status = 0;
      ::waitpid(writer, &status, 0);
    }
    ::close(pipes[0]);

    local::AppDatabase database(file);
    sql::Statement duplicates(database.connection(),
                              "SELECT count(*) - count(DISTINCT series_id || ':' || number) FROM invoices");
    duplicates.step();
    sql::Statement stored(database.connection(), "SELECT count(*) FROM invoices");
    stored.step();
    state.counters["saves"] = static_cast<double>(total.saves);
    state.counters["busy"] = static_cast<double>(total.busy);
    state.counters["errors"] = static_cast<double>(total.errors);
    state.counters["duplicates"] = static_cast<double>(duplicates.integer(0));
    state.counters["missing"] = static_cast<double>(total.saves - stored.integer(0));
  }
}
BENCHMARK(BM_TwoWriterProcesses)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
