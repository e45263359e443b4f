// The cost of goods sold and the profit figures: bill profits, profit and
// loss, and the three cost sources behind them (FIFO, average purchase cost,
// the purchase price typed on the item).
#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/int_math.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/report_sql.h"
#include "data/repositories/report_values.h"

namespace tamvio::data::repositories {

using core::IntMath;
using domain::costing::FifoBook;
using namespace report_values;

std::int64_t ProfitReport::expensesPaise() const {
  std::int64_t sum = 0;
  for (const auto& [category, paise] : expenses) sum += paise;
  return sum;
}

// Salary, commission and expenses are taken off separately, so an amount must sit in only one of
// them or it is subtracted twice. Items without a known cost add to the sales but not to
// goodsCostPaise, so the figure is too high by their cost while uncostedItems is not empty.
std::int64_t ProfitReport::netProfitPaise() const {
  return netSalesPaise + discountReceivedPaise - goodsCostPaise - salaryPaise - expensesPaise() -
         discountGivenPaise - commissionPaise;
}

namespace {

// In 'regular' mode the tax stays out of the purchase cost; in every other mode the full line
// total is the cost. The returned column expects the invoice lines under alias l.
std::string amountColumn(const std::string& gstMode) {
  return gstMode == "regular" ? "l.taxable_paise" : "l.total_paise";
}

// Builds the SQL for the typed price per 1000 milli-units, as whole paise. In 'regular' mode a
// price that includes tax is reduced to its net part: 11800 at a rate_bp of 1800 gives 11800 *
// 10000 / 11800 = 10000. The 1000.0 forces fractional division, so rounding happens once at the
// end. The query must supply alias it, and in 'regular' mode also tr.
std::string typedUnitSql(const std::string& gstMode) {
  const std::string perStockUnit = "it.purchase_price_paise * 1000.0 / " + report_sql::priceBase("it");
  if (gstMode == "regular") {
    return "CAST(round(CASE WHEN coalesce(it.purchase_price_includes_tax, 0) = 1 THEN " + perStockUnit +
           " * 10000.0 / (10000 + coalesce(tr.rate_bp, 0)) ELSE " + perStockUnit + " END) AS INTEGER)";
  }
  return "CAST(round(" + perStockUnit + ") AS INTEGER)";
}

}  // namespace

// Averages all final purchases up to the day, less debit notes, plus opening stock that has a
// cost. Purchases of 10000 milli-units for 50000 paise and a return of 2000 for 10000 leave 40000
// over 8000, which is 5000 per 1000 milli-units. Items whose net quantity is not above zero get no
// entry, which also rules out a division by zero.
std::map<std::string, std::int64_t> ReportQueries::averageCost(const std::string& day) const {
  const std::string cost = amountColumn(gstMode());
  const std::string base = report_sql::priceBase("it");
  // Adding half of the base before the integer division rounds the opening cost to the nearest
  // paisa; this works because only positive opening quantities are read. ?1 and ?2 each appear in
  // both halves of the UNION, so the numbered form lets one argument serve both.
  const std::string sql =
      "SELECT item_id, sum(cost) AS total_cost, sum(q) AS total_q FROM ("
      "SELECT l.item_id, CASE WHEN i.type = 'purchase' THEN 1 ELSE -1 END * " +
      cost + " AS cost, CASE WHEN i.type = 'purchase' THEN 1 ELSE -1 END * " + report_sql::baseQty("l") +
      " AS q FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id "
      "WHERE i.type IN ('purchase', 'debit_note') AND i.status = 'final' AND i.invoice_date <= ?1 "
      "AND l.item_id IS NOT NULL" + std::string(onlyItems_ ? " AND l.item_id IN (SELECT value FROM json_each(?2)) " : " ") +
      "UNION ALL "
      "SELECT m.item_id, (m.qty_delta_milli * it.opening_unit_cost_paise + " + base + " / 2) / " + base +
      ", m.qty_delta_milli FROM stock_movements m JOIN items it ON it.id = m.item_id "
      "WHERE m.kind = 'opening' AND m.qty_delta_milli > 0 AND it.opening_unit_cost_paise IS NOT NULL "
      "AND m.occurred_on <= ?1" + std::string(onlyItems_ ? " AND m.item_id IN (SELECT value FROM json_each(?2))" : "") +
      ") GROUP BY item_id HAVING sum(q) > 0";
  std::vector<sql::SqlValue> arguments{day};
  // The item list travels as one JSON text that json_each unpacks, so the number of placeholders
  // does not depend on its length.
  if (onlyItems_) arguments.emplace_back(nlohmann::json(*onlyItems_).dump());
  std::map<std::string, std::int64_t> costs;
  for (const ResultRow& row : rows(sql, arguments)) {
    // Multiplying by 1000 before dividing keeps the fraction that a plain paise-per-milli-unit
    // division would lose.
    costs.emplace(text(row, "item_id"),
                  IntMath::divHalfAway(IntMath::product(intColumn(row, "total_cost"), 1000), intColumn(row, "total_q")));
  }
  return costs;
}

// This price has no date: it is what the item holds now, whatever day the report is for. Items
// without a purchase price are left out, so a lookup that fails means no price was typed.
std::map<std::string, std::int64_t> ReportQueries::typedCost() const {
  std::map<std::string, std::int64_t> costs;
  for (const ResultRow& row : rows("SELECT it.id, " + typedUnitSql(gstMode()) +
                                   " AS unit FROM items it LEFT JOIN tax_rates tr ON tr.id = it.tax_rate_id "
                                   "WHERE it.purchase_price_paise IS NOT NULL" +
                                   std::string(onlyItems_ ? " AND it.id IN (SELECT value FROM json_each(?))" : ""),
                                   onlyItems_ ? std::vector<sql::SqlValue>{nlohmann::json(*onlyItems_).dump()}
                                              : std::vector<sql::SqlValue>{})) {
    costs.emplace(text(row, "id"), intColumn(row, "unit"));
  }
  return costs;
}

// Finds a cost for each line by trying the FIFO book, then the average up to the day, then the
// typed price. The rows must carry id, item_id, src, type and q. Costs of credit note lines are
// not negated here; the callers apply the sign.
std::map<std::string, LineCost> ReportQueries::lineCosts(const std::vector<ResultRow>& lines, const std::string& day,
                                                         const FifoBook& book) const {
  const std::map<std::string, std::int64_t> average = averageCost(day);
  const std::map<std::string, std::int64_t> typed = typedCost();
  std::map<std::string, LineCost> costs;
  for (const ResultRow& row : lines) {
    const std::string id = text(row, "id");
    const std::int64_t q = intColumn(row, "q");
    LineCost cost;
    if (kindAt(row) == domain::documents::DocumentKind::creditNote) {
      // A return is costed by what the book recorded for that return line; an entry marked unknown
      // falls through to the average or typed price.
      const auto& back = book.returnCosts();
      if (auto found = back.find(id); found != back.end() && !found->second.unknown) cost.cost = found->second.costPaise;
    } else {
      cost.cost = book.outCost(id);
      // When the book has no issue under the sale line itself, the line it was made from is tried.
      if (!cost.cost) cost.cost = book.outCost(text(row, "src"));
    }
    if (!cost.cost) {
      if (const std::optional<std::string> item = optText(row, "item_id")) {
        if (auto found = average.find(*item); found != average.end()) {
          cost.cost = costOfQuantity(q, found->second);
        } else if (auto price = typed.find(*item); price != typed.end()) {
          cost.cost = costOfQuantity(q, price->second);
          // The flag is set only when the typed price was really used, so a report can name the
          // items whose cost rests on it.
          cost.typed = true;
        }
      }
    }
    // Lines without any cost are stored too, with an empty cost. The callers look lines up with
    // at(), which would throw on a missing id.
    costs[id] = cost;
  }
  return costs;
}

// Gives the profit of one bill, or of the bills dated in the range when no billId is given. Credit
// notes count against the sale they came from, selected by the sale's date, so a note dated after
// the range still lowers its bill.
std::vector<BillProfit> ReportQueries::billProfits(const std::string& day, const std::optional<std::string>& billId,
                                                   const DateRange& range) {
  const std::string condition = billId ? "i.id = ?" : "i.invoice_date BETWEEN ? AND ?";
  const std::vector<sql::SqlValue> once =
      billId ? std::vector<sql::SqlValue>{*billId} : std::vector<sql::SqlValue>{range.from, range.to};
  std::vector<sql::SqlValue> twice = once;
  // The condition stands in both halves of the UNION with positional placeholders, so its
  // arguments must be passed twice.
  twice.insert(twice.end(), once.begin(), once.end());
  const std::string qty = report_sql::baseQty("l");
  const std::vector<ResultRow> lines =
      rows("SELECT i.id AS bill, l.id, l.item_id, l.source_line_id AS src, 'sale' AS type, " + qty +
               " AS q, l.taxable_paise AS t FROM invoices i JOIN invoice_lines l ON l.invoice_id = i.id "
               "WHERE i.type = 'sale' AND i.status = 'final' AND " +
               condition +
               " UNION ALL SELECT i.id, l.id, l.item_id, l.source_line_id, 'credit_note', " + qty +
               ", l.taxable_paise FROM invoices c JOIN invoices i ON i.id = c.source_document_id "
               "JOIN invoice_lines l ON l.invoice_id = c.id "
               "WHERE c.type = 'credit_note' AND c.status = 'final' AND i.type = 'sale' AND i.status = 'final' AND " +
               condition,
           twice);
  if (lines.empty()) return {};
  const std::map<std::string, LineCost> costs = lineCosts(lines, day, *fifoBook(day));
  struct Sums {
    std::int64_t sales = 0;
    // Starts as a known zero; it becomes empty as soon as the cost of the bill is not fully known.
    std::optional<std::int64_t> cost = 0;
  };
  std::map<std::string, Sums> bills;
  for (const ResultRow& row : lines) {
    const std::int64_t sign = kindAt(row) == domain::documents::DocumentKind::creditNote ? -1 : 1;
    Sums& sums = bills[text(row, "bill")];
    sums.sales += sign * intColumn(row, "t");
    const std::optional<std::int64_t>& cost = costs.at(text(row, "id")).cost;
    // One line without a cost empties the bill's cost for good, since a partial cost would
    // overstate the profit. With all costs known, a sale line of 600 and a returned line of 200
    // give 400.
    sums.cost = sums.cost && cost ? std::optional(*sums.cost + sign * *cost) : std::nullopt;
  }
  std::vector<BillProfit> result;
  for (const ResultRow& row :
       rows("SELECT i.id, " + report_sql::billNumber("s", "i") +
                " AS number, i.invoice_date, coalesce(p.name, '') AS party "
                "FROM invoices i JOIN invoice_series s ON s.id = i.series_id LEFT JOIN parties p ON p.id = i.party_id "
                "WHERE i.type = 'sale' AND i.status = 'final' AND " +
                condition,
            once)) {
    const auto found = bills.find(text(row, "id"));
    // A bill without lines has no sums and is left out.
    if (found == bills.end()) continue;
    result.push_back(BillProfit{.id = found->first,
                                .number = text(row, "number"),
                                .date = text(row, "invoice_date"),
                                .party = text(row, "party"),
                                .salesPaise = found->second.sales,
                                .costPaise = found->second.cost});
  }
  return result;
}

// Counts sales and credit notes by their own dates, so a note lowers the period it is dated in,
// not that of its sale as in billProfits. Ledger accounts supply the remaining amounts for the
// same range.
ProfitReport ReportQueries::profit(const DateRange& range) {
  const std::vector<ResultRow> lines =
      rows("SELECT l.id, l.item_id, l.source_line_id AS src, i.type, l.name, " + report_sql::baseQty("l") +
               " AS q, l.taxable_paise AS t FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id "
               "WHERE i.type IN ('sale', 'credit_note') AND i.status = 'final' AND i.invoice_date BETWEEN ? AND ?",
           {range.from, range.to});
  const std::map<std::string, LineCost> costs = lineCosts(lines, range.to, *fifoBook(range.to));
  struct Group {
    std::string name;
    std::int64_t cost = 0;
    std::int64_t qty = 0;
    std::int64_t taxable = 0;
    bool typed = false;
    bool missing = false;
  };
  std::vector<Group> groups;
  // Maps a key to a position rather than a pointer, because push_back may move the groups in
  // memory. The vector also keeps the order in which items first appear.
  std::map<std::string, std::size_t> byKey;
  for (const ResultRow& row : lines) {
    // Lines without an item are gathered under their name.
    const std::string key = optText(row, "item_id").value_or(text(row, "name"));
    auto [at, added] = byKey.emplace(key, groups.size());
    if (added) groups.push_back(Group{.name = text(row, "name")});
    Group& group = groups[at->second];
    const std::int64_t sign = kindAt(row) == domain::documents::DocumentKind::creditNote ? -1 : 1;
    const LineCost& cost = costs.at(text(row, "id"));
    group.cost += sign * cost.cost.value_or(0);
    group.qty += sign * intColumn(row, "q");
    group.taxable += sign * intColumn(row, "t");
    group.typed = group.typed || cost.typed;
    group.missing = group.missing || !cost.cost;
  }
  ProfitReport report;
  for (const Group& group : groups) {
    report.netSalesPaise += group.taxable;
    // A single uncosted line keeps the whole item out of the goods cost, including its lines with
    // a known cost. Its sales were already added above, and uncostedItems reports them.
    if (group.missing) {
      report.uncostedItems.push_back(Total{.label = group.name, .qtyMilli = group.qty, .amountPaise = group.taxable});
      continue;
    }
    report.goodsCostPaise += group.cost;
    if (group.typed) report.typedCostItems.push_back(Total{.label = group.name, .qtyMilli = group.qty, .amountPaise = group.cost});
  }
  // Largest sales first; a stable sort leaves equal amounts in order of first appearance.
  std::stable_sort(report.uncostedItems.begin(), report.uncostedItems.end(),
                   [](const Total& a, const Total& b) { return a.amountPaise > b.amountPaise; });
  auto balance = [&](const char* account) {
    const std::vector<ResultRow> total =
        rows("SELECT sum(debit_paise - credit_paise) AS t FROM ledger_entries WHERE account = ? "
             "AND entry_date BETWEEN ? AND ?",
             {std::string(account), range.from, range.to});
    return total.empty() ? std::int64_t{0} : intColumn(total.front(), "t");
  };
  report.salaryPaise = balance("salary");
  report.expenses = expenseTotals(range);
  report.discountGivenPaise = balance("discount_given");
  // This account grows on the credit side, so debit less credit is negative: a credit of 500 gives
  // -500, and the minus sign turns it into income of 500.
  report.discountReceivedPaise = -balance("discount_received");
  report.commissionPaise = balance("commission");
  return report;
}

}  // namespace tamvio::data::repositories
