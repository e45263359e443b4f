// One item's unit cost and lots, for the product page: the cost book is run
// over that item's movements only, which is what it would hold for the item
// when run over the whole shop (FIFO never mixes items).
#include "data/local/tables/all_tables.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/query_support.h"
#include "data/repositories/report_queries.h"

namespace tamvio::data::repositories {
namespace {

auto itemCostTables() {
  return tablesOf<local::Invoice, local::InvoiceLine, local::BusinessData, local::Item, local::TaxRate,
                  local::StockMovement>();
}

}  // namespace

LiveQuery<std::optional<std::int64_t>> ItemReads::itemCost(std::string itemId) const {
  return LiveQuery<std::optional<std::int64_t>>(
      *database_, itemCostTables(), [database = database_, itemId]() -> std::optional<std::int64_t> {
        ReportQueries reports(*database, std::nullopt);
        reports.narrowToItem(itemId);
        const std::string allDays = "9999-12-31";
        if (auto next = reports.nextUnitCosts(allDays); next.contains(itemId)) return next.at(itemId);
        if (auto average = reports.averageCost(allDays); average.contains(itemId)) return average.at(itemId);
        if (auto typed = reports.typedCost(); typed.contains(itemId)) return typed.at(itemId);
        return std::nullopt;
      });
}

LiveQuery<std::vector<LotRow>> ItemReads::itemLots(std::string itemId, std::string day) const {
  return LiveQuery<std::vector<LotRow>>(*database_, itemCostTables(), [database = database_, itemId, day] {
    ReportQueries reports(*database, std::nullopt);
    reports.narrowToItem(itemId);
    return reports.productLots(itemId, day);
  });
}

}  // namespace tamvio::data::repositories
