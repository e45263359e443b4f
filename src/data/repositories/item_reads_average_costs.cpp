// The live unit cost of every item, for the bill and product pages.
#include "data/local/tables/all_tables.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/query_support.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/touched_items.h"

namespace tamvio::data::repositories {

std::map<std::string, std::int64_t> ReportQueries::nextUnitCosts(const std::string& day) {
  const CachedFifoBook& cached = cachedBook(day);
  if (cached.failure) std::rethrow_exception(cached.failure);
  std::map<std::string, std::int64_t> costs;
  for (const std::string& item : cached.itemIds) {
    if (std::optional<std::int64_t> cost = cached.book->nextUnitCost(item)) costs.emplace(item, *cost);
  }
  return costs;
}

namespace {

// The unit cost of the given items (all of them: none), typed cost under
// average under the FIFO next cost. Each item is costed from its own rows.
std::map<std::string, std::int64_t> unitCosts(local::AppDatabase& database,
                                              const std::optional<std::vector<std::string>>& items) {
  ReportQueries reports(database, std::nullopt);
  if (items) reports.narrowToItems(*items);
  const std::string allDays = "9999-12-31";
  std::map<std::string, std::int64_t> costs = reports.typedCost();
  for (const auto& [item, cost] : reports.averageCost(allDays)) costs[item] = cost;
  for (const auto& [item, cost] : reports.nextUnitCosts(allDays)) costs[item] = cost;
  return costs;
}

}  // namespace

LiveQuery<std::map<std::string, std::int64_t>> ItemReads::averageCosts() const {
  // The costs of the last run, moved forward by the items each commit touched.
  struct Kept {
    explicit Kept(local::AppDatabase& database) : touched(database) {}
    TouchedItems touched;
    std::optional<std::map<std::string, std::int64_t>> costs;
  };
  auto kept = std::make_shared<Kept>(*database_);
  return LiveQuery<std::map<std::string, std::int64_t>>(
      *database_,
      tablesOf<local::Invoice, local::InvoiceLine, local::BusinessData, local::Item, local::TaxRate,
               local::StockMovement>(),
      [database = database_, kept] {
        // Inside a transaction what is read may still be rolled back: nothing is kept.
        if (database->connection().inTransaction()) return unitCosts(*database, std::nullopt);
        const std::vector<std::string> changed = kept->touched.changes();
        if (!kept->costs || TouchedItems::everything(changed)) {
          kept->costs = unitCosts(*database, std::nullopt);
        } else if (!changed.empty()) {
          for (const std::string& item : changed) kept->costs->erase(item);
          kept->costs->merge(unitCosts(*database, changed));
        }
        kept->touched.forget(changed);
        return *kept->costs;
      });
}

}  // namespace tamvio::data::repositories
