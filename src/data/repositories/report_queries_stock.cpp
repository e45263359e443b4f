// The stock side of the reports: the FIFO book built from the stock
// movements, unit costs and stock value, serials and batches near expiry.
#include <chrono>
#include <set>

#include <nlohmann/json.hpp>

#include "core/date_text.h"
#include "core/deterministic_id.h"
#include "core/int_math.h"
#include "data/repositories/queries.h"
#include "data/repositories/query_support.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/report_sql.h"
#include "data/repositories/report_values.h"

namespace tamvio::data::repositories {

using core::IntMath;
using domain::costing::CostMove;
using domain::costing::CostStep;
using domain::costing::FifoBook;
using namespace report_values;

std::int64_t costOfQuantity(std::int64_t qtyMilli, std::int64_t unitCostPaise) {
  return IntMath::divHalfAway(IntMath::product(qtyMilli, unitCostPaise), 1000);
}

std::optional<std::int64_t> StockRow::valuePaise() const {
  if (qtyMilli <= 0) return std::nullopt;
  if (stockValuePaise) return stockValuePaise;
  if (unitCostPaise) return costOfQuantity(qtyMilli, *unitCostPaise);
  return std::nullopt;
}

namespace {

// One stock movement as the book's statement reads it, by column position.
struct MovementRow {
  std::string id, itemId, kind, date;
  std::optional<std::string> firmId, sourceId, batchId, undoneLine;
  std::int64_t q = 0;
  std::optional<std::int64_t> lineAmount, lineQty, sourceLineAmount, sourceLineQty, openingCost, priceBase;

  explicit MovementRow(const sql::Statement& row) {
    const auto optionalText = [&](int column) {
      return row.isNull(column) ? std::nullopt : std::optional<std::string>(row.text(column));
    };
    const auto optionalInteger = [&](int column) {
      return row.isNull(column) ? std::nullopt : std::optional<std::int64_t>(row.integer(column));
    };
    id = row.text(0);
    itemId = row.text(1);
    firmId = optionalText(2);
    q = row.isNull(3) ? 0 : row.integer(3);
    kind = row.text(4);
    sourceId = optionalText(5);
    batchId = optionalText(6);
    date = row.text(7);
    undoneLine = optionalText(8);
    lineAmount = optionalInteger(9);
    lineQty = optionalInteger(10);
    sourceLineAmount = optionalInteger(11);
    sourceLineQty = optionalInteger(12);
    openingCost = optionalInteger(13);
    priceBase = optionalInteger(14);
  }
};

// The part of a line's amount that a movement of |q| carries; none without
// an amount or a line quantity.
std::optional<std::int64_t> shareOfLine(std::optional<std::int64_t> paise, std::optional<std::int64_t> qty,
                                        std::int64_t q) {
  if (!paise || !qty || *qty == 0) return std::nullopt;
  const core::BigInt numerator = IntMath::product(*paise, q);
  // The line quantity is positive on every stored line; a negative one keeps the sign rule.
  return *qty > 0 ? IntMath::divHalfAway(numerator, *qty) : IntMath::divHalfAway(-numerator, -*qty);
}

// One stock movement of the book's statement as a cost move; none for a movement of nothing.
std::optional<CostMove> costMove(MovementRow&& row, const std::string& firstFirmId) {
  const std::int64_t q = row.q;
  if (q == 0) return std::nullopt;
  const std::int64_t size = q < 0 ? -q : q;
  if (row.firmId == firstFirmId) row.firmId.reset();
  CostMove move{.id = row.id,
                .key = FifoBook::firmKey(row.itemId, row.firmId),
                .date = std::move(row.date),
                .qtyMilli = size,
                .source = row.sourceId ? std::move(*row.sourceId) : row.id,
                .undoOf = std::nullopt,
                .costPaise = std::nullopt,
                .batchId = std::move(row.batchId),
                .label = "purchase"};
  const std::string& kind = row.kind;
  const bool in = q > 0;
  auto lotIn = [&](std::optional<std::int64_t> cost, const char* label) {
    move.step = CostStep::lotIn;
    move.costPaise = cost;
    move.label = label;
  };
  if (kind == "purchase" || kind == "purchase_cancel") {
    if (in) lotIn(shareOfLine(row.lineAmount, row.lineQty, size), "purchase");
    else move.step = CostStep::lotUndo;
  } else if (kind == "opening") {
    if (in) {
      const std::optional<std::int64_t> unitCost = row.openingCost;
      // The price base is at least 1 by the statement's own rule.
      const std::int64_t base = row.priceBase.value_or(1000);
      lotIn(unitCost ? std::optional(IntMath::divHalfAway(IntMath::product(size, *unitCost), base)) : std::nullopt,
            "opening");
    } else {
      move.step = CostStep::lotUndo;
    }
  } else if (kind == "debit_note" || kind == "debit_note_cancel") {
    if (in) {
      lotIn(shareOfLine(row.sourceLineAmount, row.sourceLineQty, size), "purchase");
    } else {
      move.step = CostStep::lotUndo;
      move.undoOf = std::move(row.undoneLine);
    }
  } else if (kind == "credit_note") {
    if (in) {
      move.step = CostStep::outUndo;
      move.undoOf = std::move(row.undoneLine);
    } else {
      move.step = CostStep::out;
    }
  } else if (kind == "adjustment") {
    if (in) lotIn(std::nullopt, "adjustment");
    else move.step = CostStep::out;
  } else if (kind == "invoice" || kind == "invoice_cancel" || kind == "challan" || kind == "challan_cancel" ||
             kind == "credit_note_cancel") {
    move.step = in ? CostStep::outUndo : CostStep::out;
  } else {
    if (in) lotIn(std::nullopt, "return");
    else move.step = CostStep::out;
  }
  return move;
}

struct BusinessFacts {
  std::string gstMode = "none";
  std::string firstFirmId;
};

}  // namespace

std::string ReportQueries::gstMode() const {
  const std::vector<ResultRow> business = rows("SELECT gst_mode FROM business LIMIT 1");
  return business.empty() ? std::string("none") : text(business.front(), "gst_mode");
}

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
    const std::vector<ResultRow> business = rows("SELECT id, gst_mode FROM business LIMIT 1");
    BusinessFacts facts;
    if (!business.empty()) {
      facts.gstMode = text(business.front(), "gst_mode");
      facts.firstFirmId = core::DeterministicId::firstFirm(text(business.front(), "id"));
    }
    const bool regular = facts.gstMode == "regular";
    // Only purchases and returns read their line: the join key is null for
    // every other movement, so the sales (nearly all of them) cost no lookup.
    const std::string sql =
        std::string("SELECT m.id, m.item_id, m.firm_id, m.qty_delta_milli AS q, m.kind, m.source_id, m.batch_id, "
                    "m.occurred_on, l.source_line_id AS src, ") +
        (regular ? "l.taxable_paise" : "l.total_paise") + " AS amt, " + report_sql::baseQty("l") + " AS lq, " +
        (regular ? "pl.taxable_paise" : "pl.total_paise") + " AS pamt, " + report_sql::baseQty("pl") +
        " AS plq, it.opening_unit_cost_paise AS oc, " + report_sql::priceBase("it") +
        " AS bs "
        "FROM stock_movements m JOIN items it ON it.id = m.item_id "
        "LEFT JOIN invoice_lines l ON l.id = CASE WHEN m.kind IN ('purchase', 'purchase_cancel', 'debit_note', "
        "'debit_note_cancel', 'credit_note') THEN m.source_id END "
        "LEFT JOIN invoice_lines pl ON pl.id = l.source_line_id "
        "WHERE m.occurred_on <= ? AND m.kind NOT LIKE 'transfer%'" +
        std::string(onlyItems ? " AND m.item_id IN (SELECT value FROM json_each(?))" : "");
    std::vector<sql::SqlValue> arguments{day};
    if (onlyItems) arguments.emplace_back(nlohmann::json(*onlyItems).dump());
    std::vector<CostMove> moves;
    std::set<std::string> items;
    eachRow(database_->connection(), scoped(sql), arguments, [&](const sql::Statement& row) {
      MovementRow movement(row);
      std::string item = movement.itemId;
      if (std::optional<CostMove> move = costMove(std::move(movement), facts.firstFirmId)) {
        items.insert(std::move(item));
        moves.push_back(std::move(*move));
      }
    });
    built.book = std::make_shared<const FifoBook>(FifoBook::run(moves));
    built.itemIds.assign(items.begin(), items.end());
  } catch (...) {
    built.failure = std::current_exception();
  }
  return built;
}

std::shared_ptr<const FifoBook> ReportQueries::fifoBook(const std::string& day) {
  const CachedFifoBook& cached = cachedBook(day);
  if (cached.failure) std::rethrow_exception(cached.failure);
  return cached.book;
}

std::optional<std::int64_t> ReportQueries::stockLotsUnitCost(const FifoBook& book, std::string_view itemId) {
  std::int64_t left = 0;
  for (const domain::costing::CostLot& lot : book.lotsOf(itemId)) left += lot.qtyLeftMilli;
  if (left <= 0) return book.nextUnitCost(itemId);
  const std::optional<std::int64_t> value = book.stockValue(itemId);
  if (!value) return std::nullopt;
  return IntMath::divHalfAway(IntMath::product(*value, 1000), left);
}

namespace {

std::map<std::string, std::int64_t> fifoUnitCosts(const CachedFifoBook& cached) {
  if (cached.failure) std::rethrow_exception(cached.failure);
  std::map<std::string, std::int64_t> costs;
  for (const std::string& item : cached.itemIds) {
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
  return stockRows(builtBook(day, &itemIds), day, place, &itemIds);
}

std::vector<StockRow> ReportQueries::stockRows(const CachedFifoBook& built, const std::string& day,
                                               const std::optional<std::string>& place,
                                               const std::vector<std::string>* onlyItems) {
  const std::map<std::string, std::int64_t> unitCosts = fifoUnitCosts(built);
  const FifoBook* book = place ? nullptr : built.book.get();
  std::string placeFilter;
  std::vector<sql::SqlValue> arguments{day};
  if (place) {
    const PlaceCondition condition = Queries::placeSql(*place, "m");
    placeFilter = " AND " + condition.condition;
    if (const auto mark = placeFilter.find('?'); mark != std::string::npos) placeFilter.replace(mark, 1, "?2");
    if (condition.id) arguments.emplace_back(*condition.id);
  }
  std::string movementsOfItems;
  std::string itemsOfItems;
  if (onlyItems) {
    arguments.emplace_back(nlohmann::json(*onlyItems).dump());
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
    if (book && book->stockMilli(item.itemId) == item.qtyMilli) item.stockValuePaise = book->stockValue(item.itemId);
    result.push_back(std::move(item));
  }
  return result;
}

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

std::vector<ExpiringRow> ReportQueries::expiringStock(const std::string& day) {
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
    if (auto cost = unitCosts.find(text(row, "item_id")); cost != unitCosts.end()) batch.unitCostPaise = cost->second;
    result.push_back(std::move(batch));
  }
  return result;
}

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
