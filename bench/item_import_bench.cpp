// Importing a sheet of 10^4 product rows (name, sale price, stock, GST,
// barcode) into a fresh database file: the sheet rules' check, then
// ItemCommands::importRows in chunks of 200 rows per transaction.
// Counters: "import_rows_per_s" (importRows alone) and "check_and_import_rows_per_s".
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "core/clock.h"
#include "data/local/app_database.h"
#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "domain/import/import_rules.h"
#include "private_folder.h"

namespace {

using namespace tamvio;
using namespace tamvio::data;
using domain::import::ImportKind;
using domain::import::ImportRules;

// Sizes the sheet, checks the number of products added and scales both rates, so the three stay in
// step when it changes.
constexpr int sheetRows = 10'000;
constexpr const char* businessId = "0190a1b2-0000-7000-8000-000000000001";

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

domain::import::SheetRows sheet() {
  // The header is row 0 and is matched to columns later through rows.front(), so the sheet holds
  // sheetRows + 1 rows.
  domain::import::SheetRows rows{{"Item name", "Sale price", "Stock", "GST %", "Barcode"}};
  for (int n = 1; n <= sheetRows; ++n) {
    // Row 3 reads "Product 3", "13.50", "3", "5", "890001000003". Names and barcodes differ on
    // every row, and adding 1'000'000 keeps every barcode at twelve digits. Every fortieth row has
    // a stock of 0.
    rows.push_back({"Product " + std::to_string(n), std::to_string(10 + n % 500) + ".50", std::to_string(n % 40),
                    n % 3 ? "18" : "5", "89000" + std::to_string(1'000'000 + n)});
  }
  return rows;
}

void importSheet(benchmark::State& state) {
  const tamvio::bench::PrivateFolder folder("tamvio-item-import-bench");
  int run = 0;
  const domain::import::SheetRows rows = sheet();
  double importing = 0, total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new file name for each iteration, so no run meets the products an earlier one added.
    const auto file = folder.file("business-" + std::to_string(++run) + ".sqlite");
    auto database = std::make_unique<local::AppDatabase>(file.string());
    database->connection().exec("INSERT INTO business (id, name, state_code, gst_mode) VALUES ('" +
                                std::string(businessId) + "', 'Asha Stores', '27', 'regular')");
    // The two rates named in the sheet's GST column, in basis points: 18% is 1800.
    database->connection().exec("INSERT INTO tax_rates (id, label, rate_bp, is_active) VALUES "
                                "('gst18', 'GST 18%', 1800, 1), ('gst5', 'GST 5%', 500, 1)");
    repositories::BillingRepository repository(businessId, true, *database, "device-1", "A", "Asha",
                                               {"items", "stock", "purchases"}, domain::rights::UserGrid{}, core::systemClock(),
                                               {.userId = "user-1"});
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    // Matching the headers and reading the import context happen inside this call's arguments, so
    // their time counts towards the check.
    const auto checked = ImportRules::check(ImportKind::products, rows,
                                            ImportRules::matchHeaders(rows.front(), ImportKind::products),
                                            repository.items().importContext(ImportKind::products));
    // The moment the check ended and the import begins, not when the import is done.
    const auto imported = std::chrono::steady_clock::now();
    const auto result = repository.items().importRows(ImportKind::products, checked, {}, false);
    importing += seconds(imported);
    // Counted from before the check, so total includes importing.
    total += seconds(start);
    if (result.added != sheetRows) state.SkipWithError("not every row was imported");
    state.PauseTiming();
    database.reset();
    state.ResumeTiming();
  }
  // Rows over all iterations: 3 runs make 30,000, which at 1.5 s of importing would give 20,000
  // rows per second.
  const double imported = static_cast<double>(state.iterations()) * sheetRows;
  state.counters["import_rows_per_s"] = imported / importing;
  state.counters["check_and_import_rows_per_s"] = imported / total;
}
BENCHMARK(importSheet)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
