// 10^5 invoice lines inserted through the typed table layer against the same
// rows through one hand-written prepared statement, on the same kind of file,
// in one run. The counter "ratio" is typed time over raw time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "data/local/sql/table.h"
#include "data/local/tables/invoice_lines_table.h"
#include "private_folder.h"

namespace {

using namespace tamvio::data;

constexpr int rows = 100'000;

// Must stay equal to the values bound by hand in the raw half, or the two halves insert different
// rows. The amounts agree with each other: 2000 thousandths at 45000 paise is 90000, 500 basis
// points of that is 4500, split 2250 + 2250, so the total is 94500.
local::InvoiceLinesCompanion lineAt(int i) {
  return {.id = "line-" + std::to_string(i), .invoiceId = std::string("inv-1"), .position = std::int64_t(i),
          .name = std::string("Basmati rice 5 kg"), .unit = std::string("bag"), .qtyMilli = std::int64_t(2000),
          .unitPricePaise = std::int64_t(45000), .discountPaise = std::int64_t(0), .priceIncludesTax = false,
          .taxRateBp = std::int64_t(500), .taxablePaise = std::int64_t(90000), .cgstPaise = std::int64_t(2250),
          .sgstPaise = std::int64_t(2250), .igstPaise = std::int64_t(0), .totalPaise = std::int64_t(94500)};
}

// Deletes the file before opening it, so the connection of the previous half must already be
// closed; the inner scopes in the benchmark loop see to that. A missing file is no error here.
std::unique_ptr<sql::Connection> freshFile(const std::filesystem::path& path) {
  std::filesystem::remove(path);
  auto db = std::make_unique<sql::Connection>(path.string());
  db->exec(sql::createTableSql<local::InvoiceLine>());
  return db;
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void insertInvoiceLines(benchmark::State& state) {
  const tamvio::bench::PrivateFolder folder("tamvio-insert-bench");
  const auto path = folder.file("lines.sqlite");
  double typed = 0, raw = 0;
  for (auto _ : state) {
    {
      auto db = freshFile(path);
      // Started after the table exists and read after inTransaction returns, so file setup is left
      // out and the end of the transaction is counted.
      const auto start = std::chrono::steady_clock::now();
      sql::inTransaction(*db, [&] {
        for (int i = 0; i < rows; ++i) sql::insert(*db, lineAt(i));
      });
      typed += seconds(start);
    }
    {
      auto db = freshFile(path);
      const auto start = std::chrono::steady_clock::now();
      sql::inTransaction(*db, [&] {
        // Prepared inside the timed part, once for all rows, and destroyed before inTransaction
        // returns.
        sql::Statement insert(*db,
                              "INSERT INTO invoice_lines (id, invoice_id, position, name, unit, qty_milli, "
                              "unit_price_paise, discount_paise, price_includes_tax, tax_rate_bp, taxable_paise, "
                              "cgst_paise, sgst_paise, igst_paise, total_paise) VALUES "
                              "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
        for (int i = 0; i < rows; ++i) {
          // SQLite refuses new bindings on a statement that has been stepped and not reset.
          insert.reset();
          insert.bindAll({"line-" + std::to_string(i), std::string("inv-1"), std::int64_t(i),
                          std::string("Basmati rice 5 kg"), std::string("bag"), std::int64_t(2000),
                          std::int64_t(45000), std::int64_t(0), std::int64_t(0), std::int64_t(500),
                          std::int64_t(90000), std::int64_t(2250), std::int64_t(2250), std::int64_t(0),
                          std::int64_t(94500)});
          insert.run();
        }
      });
      raw += seconds(start);
    }
  }
  const double runs = static_cast<double>(state.iterations());
  // Seconds summed over all runs become microseconds per row: 1.5 s over 3 runs of 100,000 rows
  // gives 5.
  state.counters["typed_us_per_row"] = typed / runs / rows * 1e6;
  state.counters["raw_us_per_row"] = raw / runs / rows * 1e6;
  state.counters["ratio"] = typed / raw;
}
// The time the library reports covers both halves and the file setup, so compare the counters
// instead.
BENCHMARK(insertInvoiceLines)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
