// The live unit cost of every item, for the bill and product pages.
#include "data/local/tables/all_tables.h"
#include "data/repositories/queries.h"
#include "data/repositories/query_support.h"
#include "data/repositories/report_queries.h"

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

LiveQuery<std::map<std::string, std::int64_t>> Queries::averageCosts() const {
  return LiveQuery<std::map<std::string, std::int64_t>>(
      *database_,
      tablesOf<local::Invoice, local::InvoiceLine, local::BusinessData, local::Item, local::TaxRate,
               local::StockMovement>(),
      [database = database_] {
        // Nothing is kept between runs: each one reads the rows as they are now.
        ReportQueries reports(*database, std::nullopt);
        const std::string allDays = "9999-12-31";
        std::map<std::string, std::int64_t> costs = reports.typedCost();
        for (const auto& [item, cost] : reports.averageCost(allDays)) costs[item] = cost;
        for (const auto& [item, cost] : reports.nextUnitCosts(allDays)) costs[item] = cost;
        return costs;
      });
}

}  // namespace tamvio::data::repositories
