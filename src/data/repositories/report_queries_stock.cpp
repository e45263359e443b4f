// The stock side of the reports: the FIFO book built from the stock
// movements, unit costs and stock value, serials and batches near expiry.
#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "core/date_text.h"
#include "core/deterministic_id.h"
#include "core/int_math.h"
#include "data/repositories/cost_moves.h"
#include "data/repositories/place_sql.h"
#include "data/repositories/query_support.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/report_sql.h"
#include "data/repositories/report_values.h"

namespace tamvio::data::repositories {

using core::IntMath;
using domain::costing::FifoBook;
using namespace report_values;

// Costs the stock by running its movements through a FIFO book and pairs the result with
// quantities summed in SQL. A book belongs to one day: whole books are kept in a cache, while a
// book for chosen items is built afresh for the call. A failed build is carried inside the cached
// entry and thrown when the book is used, so the failure must be checked before the book is
// touched. Serial balances and item names come straight from SQL, while expiring batches also take
// their item's unit cost from the book.
std::int64_t costOfQuantity(std::int64_t qtyMilli, std::int64_t unitCostPaise) {
  // Quantities are in thousandths, hence the division: 2500 at 400 paise gives 1000000, then 1000
  // paise.
  return IntMath::divHalfAway(IntMath::product(qtyMilli, unitCostPaise), 1000);
}

std::optional<std::int64_t> StockRow::valuePaise() const {
  // Zero or negative stock has no value, even when a unit cost is known.
  if (qtyMilli <= 0) return std::nullopt;
  // The book's own value goes first; quantity times unit cost is used only where stockRows could
  // not set it.
  if (stockValuePaise) return stockValuePaise;
  if (unitCostPaise) return costOfQuantity(qtyMilli, *unitCostPaise);
  return std::nullopt;
}

std::string ReportQueries::gstMode() const {
  const std::vector<ResultRow> business = rows("SELECT gst_mode FROM business LIMIT 1");
  // Without a business row the mode is none.
  return business.empty() ? std::string("none") : text(business.front(), "gst_mode");
}

// A failed build is kept as well, so asking again for that day repeats the failure without another
// pass over the movements.
const CachedFifoBook& ReportQueries::cachedBook(const std::string& day) {
  auto found = fifoBooks_.find(day);
  if (found != fifoBooks_.end()) return found->second;
  return fifoBooks_.emplace(day, builtBook(day, nullptr)).first->second;
}

// Each item's costing is its own (its keys, its lines): the book of some
// items is the whole book's for them.
CachedFifoBook ReportQueries::builtBook(const std::string& day, const std::vector<std::string>* onlyItems) {
  CachedFifoBook built;
  // Queries narrowed to some items cost those items alone, whatever is asked.
  if (onlyItems == nullptr && onlyItems_) onlyItems = &*onlyItems_;
  try {
    // The same facts shape the query and the reading of its rows, so one object must serve both.
    const CostFacts facts = CostFacts::of(database_->connection());
    // Kinds that begin with transfer do not enter the costing, though the quantity sum in
    // stockRows includes them.
    const std::string sql = cost_moves::select(facts) + "WHERE m.occurred_on <= ? AND m.kind NOT LIKE 'transfer%'" +
                            std::string(onlyItems ? " AND m.item_id IN (SELECT value FROM json_each(?))" : "");
    std::vector<sql::SqlValue> arguments{day};
    // The list is bound as one JSON text after the day, in the order of the marks.
    if (onlyItems) arguments.emplace_back(nlohmann::json(*onlyItems).dump());
    domain::costing::FifoMovesBuilder moves;
    if (!onlyItems) cost_moves::reserveForEvery(moves, database_->connection());
    // Rows go to the builder one at a time, so the movements are never held as a list of result
    // rows as well.
    eachRow(database_->connection(), scoped(sql), arguments,
            [&](const sql::Statement& row) { cost_moves::addMove(moves, row, facts); });
    const domain::costing::FifoMoves numbered = moves.build();
    // Every item with a move: those the book has a number for.
    const domain::costing::TextIds& items = numbered.texts()->items;
    built.itemIds.reserve(items.size());
    // The ids are copied into strings, because numbered ends with this block while the list is
    // returned.
    for (std::uint32_t item = 0; item < items.size(); ++item) built.itemIds.emplace_back(items[item]);
    std::sort(built.itemIds.begin(), built.itemIds.end());
    built.book = std::make_shared<const FifoBook>(FifoBook::run(numbered));
  } catch (...) {
    // The book pointer stays null in this case, so users of the entry look at the failure first.
    built.failure = std::current_exception();
  }
  return built;
}

// The pointer is shared, so a caller can hold on to the book on its own account.
std::shared_ptr<const FifoBook> ReportQueries::fifoBook(const std::string& day) {
  const CachedFifoBook& cached = cachedBook(day);
  if (cached.failure) std::rethrow_exception(cached.failure);
  return cached.book;
}

std::optional<std::int64_t> ReportQueries::stockLotsUnitCost(const FifoBook& book, std::string_view itemId) {
  return book.unitCostOfStock(itemId);
}

namespace {

std::map<std::string, std::int64_t> fifoUnitCosts(const CachedFifoBook& cached) {
  // Must come before the book is dereferenced below, since a failed build has none.
  if (cached.failure) std::rethrow_exception(cached.failure);
  std::map<std::string, std::int64_t> costs;
  for (const std::string& item : cached.itemIds) {
    // An item whose cost is unknown gets no entry instead of a 0, which would read as free stock.
    if (std::optional<std::int64_t> cost = ReportQueries::stockLotsUnitCost(*cached.book, item)) {
      costs.emplace(item, *cost);
    }
  }
  return costs;
}

}  // namespace

std::map<std::string, std::int64_t> ReportQueries::stockUnitCost(const std::string& day) {
  return fifoUnitCosts(cachedBook(day));
}

std::vector<StockRow> ReportQueries::stock(const std::string& day, const std::optional<std::string>& place) {
  return stockRows(cachedBook(day), day, place, nullptr);
}

std::vector<StockRow> ReportQueries::stockOfItems(const std::string& day, const std::vector<std::string>& itemIds,
                                                  const std::optional<std::string>& place) {
  // The list is given twice: once to narrow the costing and once to narrow the quantities. The
  // book is a temporary that lives until stockRows returns, which is long enough because the rows
  // keep no reference to it.
  return stockRows(builtBook(day, &itemIds), day, place, &itemIds);
}

std::vector<StockRow> ReportQueries::stockRows(const CachedFifoBook& built, const std::string& day,
                                               const std::optional<std::string>& place,
                                               const std::vector<std::string>* onlyItems) {
  // This also throws on a failed build, so the book below is present.
  const std::map<std::string, std::int64_t> unitCosts = fifoUnitCosts(built);
  // The book is not split by place, so for a single place its value is not used and the row relies
  // on the unit cost.
  const FifoBook* book = place ? nullptr : built.book.get();
  std::string placeFilter;
  std::vector<sql::SqlValue> arguments{day};
  if (place) {
    const PlaceCondition condition = placeSql(*place, "m");
    placeFilter = " AND " + condition.condition;
    // The mark from placeSql is pinned to ?2, the slot of the id added next, as ?1 is the day.
    // Only the first mark is replaced, so the condition may hold no more than one.
    if (const auto mark = placeFilter.find('?'); mark != std::string::npos) placeFilter.replace(mark, 1, "?2");
    if (condition.id) arguments.emplace_back(*condition.id);
  }
  std::string movementsOfItems;
  std::string itemsOfItems;
  if (onlyItems) {
    arguments.emplace_back(nlohmann::json(*onlyItems).dump());
    // The number is read after the list is added: ?3 when a place id is bound, otherwise ?2. A
    // numbered mark lets both filters share the one argument.
    const std::string list = "(SELECT value FROM json_each(?" + std::to_string(arguments.size()) + "))";
    movementsOfItems = " AND m.item_id IN " + list;
    itemsOfItems = " AND i.id IN " + list;
  }
  // One grouped pass over the movements rather than a sum per item.
  const std::string sql =
      "SELECT i.id, i.name, i.unit, i.category, i.brand, i.low_stock_milli, i.parent_item_id, coalesce(sm.q, 0) AS q "
      "FROM items i LEFT JOIN (SELECT m.item_id, sum(m.qty_delta_milli) AS q FROM stock_movements m "
      "WHERE m.occurred_on <= ?1" +
      placeFilter + movementsOfItems +
      " GROUP BY m.item_id) sm ON sm.item_id = i.id "
      "WHERE i.deleted_at IS NULL AND i.track_stock = 1 AND i.option_1 IS NULL" +
      itemsOfItems + " ORDER BY i.name COLLATE NOCASE";
  std::vector<StockRow> result;
  // Items without movements come back with 0 rather than being dropped. Deleted items, those that
  // do not track stock and those with option_1 set are left out.
  for (const ResultRow& row : rows(sql, arguments)) {
    StockRow item{.itemId = text(row, "id"),
                  .name = text(row, "name"),
                  .unit = text(row, "unit"),
                  .qtyMilli = intColumn(row, "q"),
                  .category = optText(row, "category"),
                  .brand = optText(row, "brand"),
                  .parentItemId = optText(row, "parent_item_id"),
                  .lowStockMilli = optInt(row, "low_stock_milli")};
    if (auto cost = unitCosts.find(item.itemId); cost != unitCosts.end()) item.unitCostPaise = cost->second;
    // The book's value is taken only when its quantity agrees with the summed movements. If the
    // book holds 3000 and the movements 2500, the value stays empty and valuePaise() falls back to
    // the unit cost.
    if (book && book->stockMilli(item.itemId) == item.qtyMilli) item.stockValuePaise = book->stockValue(item.itemId);
    result.push_back(std::move(item));
  }
  return result;
}

// The balance adds up the directions, so in, out and in again gives 1, with since at the later
// entry. Balances below zero are kept too, and since is empty for a serial that never came in.
std::vector<SerialRow> ReportQueries::serials(const std::string& day) {
  std::vector<SerialRow> result;
  for (const ResultRow& row :
       rows("SELECT i.name, i.model_no, e.serial, sum(e.direction) AS bal, "
            "max(CASE WHEN e.direction > 0 THEN e.occurred_on END) AS since "
            "FROM serial_entries e JOIN items i ON i.id = e.item_id "
            "WHERE e.occurred_on <= ? AND i.deleted_at IS NULL "
            "GROUP BY e.item_id, e.serial HAVING sum(e.direction) <> 0 "
            "ORDER BY i.name COLLATE NOCASE, e.serial",
            {day})) {
    result.push_back(SerialRow{.item = text(row, "name"),
                               .modelNo = optText(row, "model_no"),
                               .serial = text(row, "serial"),
                               .balance = intColumn(row, "bal"),
                               .since = optText(row, "since")});
  }
  return result;
}

// The window reaches 90 days past the given day, last day included. It has no lower bound, so
// batches that have already expired and still have stock are listed first.
std::vector<ExpiringRow> ReportQueries::expiringStock(const std::string& day) {
  // Costs are per item, so two batches of one item show the same unit cost.
  const std::map<std::string, std::int64_t> unitCosts = stockUnitCost(day);
  // Calendar days, so the window is the same length whatever the clock does.
  const std::string limit =
      core::DateText::of(std::chrono::sys_days(core::DateText::parse(day)) + std::chrono::days(90));
  std::vector<ExpiringRow> result;
  for (const ResultRow& row :
       rows("SELECT b.item_id, i.name, i.unit, b.number, b.expiry_on, sb.q "
            "FROM batches b JOIN items i ON i.id = b.item_id "
            "JOIN (SELECT m.batch_id, sum(m.qty_delta_milli) AS q FROM stock_movements m "
            "WHERE m.batch_id IS NOT NULL AND m.occurred_on <= ?1 GROUP BY m.batch_id) sb ON sb.batch_id = b.id "
            "WHERE i.deleted_at IS NULL AND b.expiry_on IS NOT NULL AND b.expiry_on <= ?2 AND sb.q > 0 "
            "ORDER BY b.expiry_on, i.name COLLATE NOCASE",
            {day, limit})) {
    ExpiringRow batch{.item = text(row, "name"),
                      .unit = text(row, "unit"),
                      .batch = text(row, "number"),
                      .expiryOn = text(row, "expiry_on"),
                      .qtyMilli = intColumn(row, "q")};
    // An item without a known cost leaves the batch's unit cost unset.
    if (auto cost = unitCosts.find(text(row, "item_id")); cost != unitCosts.end()) batch.unitCostPaise = cost->second;
    result.push_back(std::move(batch));
  }
  return result;
}

// An id without an item row is missing from the result, so callers must allow for that. Repeated
// ids give one entry.
std::map<std::string, std::string> ReportQueries::itemNames(const std::vector<std::string>& ids) const {
  std::map<std::string, std::string> names;
  if (ids.empty()) return names;
  // The ids go in as one bound JSON list, so the text stays the same for any number of them.
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& id : ids) list.push_back(id);
  for (const ResultRow& row :
       rows("SELECT id, name FROM items WHERE id IN (SELECT value FROM json_each(?))", {list.dump()})) {
    names.emplace(text(row, "id"), text(row, "name"));
  }
  return names;
}

}  // namespace tamvio::data::repositories
