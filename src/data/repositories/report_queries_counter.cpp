// The counter closing, the stock lots of one item and the margin of a bill.
#include <algorithm>
#include <cmath>
#include <map>

#include "core/int_math.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/report_sql.h"
#include "data/repositories/report_values.h"

namespace tamvio::data::repositories {

using namespace report_values;

// Works out the margin of a bill, the totals for closing the counter and the stock lots of an item
// that still hold quantity. The margin comes from figures already held, while the other two read
// the database. counterClosing() runs its statements with one shared date and user filter, so
// their figures cover the same period and person. productLots() starts from the FIFO book and then
// looks up the bill and batch behind each lot.
std::optional<std::int64_t> BillProfit::marginBp() const {
  // Without a cost there is no margin to tell, and sales of 0 would divide by zero.
  if (!costPaise || salesPaise == 0) return std::nullopt;
  // The margin is a share of the sales, not of the cost: sales of 20000 with a cost of 15000 give
  // 5000 * 10000 / 20000 = 2500, which is 25 %.
  const std::int64_t product = core::IntMath::product(salesPaise - *costPaise, 10000);
  return static_cast<std::int64_t>(std::round(static_cast<double>(product) / static_cast<double>(salesPaise)));
}

CounterClosing ReportQueries::counterClosing(const DateRange& range, const std::optional<std::string>& userId) const {
  // The text is added after the two dates in each statement, so the user is bound third. Texts
  // that follow it must start with a space.
  const std::string user = userId ? "AND created_by = ?" : "";
  std::vector<sql::SqlValue> arguments{range.from, range.to};
  if (userId) arguments.emplace_back(*userId);
  CounterClosing closing;
  // An aggregate without GROUP BY returns one row even when no bill matches, so at(0) finds it.
  const ResultRow sales = rows("SELECT count(*) AS n, sum(total_paise) AS t FROM invoices WHERE type = 'sale' AND "
                               "status = 'final' AND invoice_date BETWEEN ? AND ? " + user,
                               arguments)
                              .at(0);
  closing.billCount = intColumn(sales, "n");
  closing.salesPaise = intColumn(sales, "t");
  for (const ResultRow& row : rows("SELECT mode, sum(amount_paise) AS t FROM payments WHERE direction = 'in' AND "
                                   "status = 'active' AND paid_on BETWEEN ? AND ? " + user + " GROUP BY mode",
                                   arguments)) {
    closing.moneyIn.emplace_back(text(row, "mode"), intColumn(row, "t"));
  }
  // The three tables are joined before grouping, so 500 cash paid to a party and 200 cash of
  // expenses show as one cash figure of 700. UNION ALL is needed because a plain UNION would drop
  // payments that look alike.
  for (const ResultRow& row :
       rows("SELECT mode, sum(amount_paise) AS t FROM (SELECT mode, amount_paise, paid_on, created_by FROM payments "
            "WHERE direction = 'out' AND status = 'active' UNION ALL SELECT mode, amount_paise, paid_on, created_by "
            "FROM expenses WHERE status = 'active' UNION ALL SELECT mode, amount_paise, paid_on, created_by FROM "
            "staff_payments WHERE status = 'active') WHERE paid_on BETWEEN ? AND ? " + user + " GROUP BY mode",
            arguments)) {
    closing.moneyOut.emplace_back(text(row, "mode"), intColumn(row, "t"));
  }
  // Grouping goes by the user's id, so bills saved under two spellings of a name stay in one row.
  // qtyMilli carries the plain number of bills here, not thousandths.
  for (const ResultRow& row : rows("SELECT coalesce(max(created_by_name), '') AS name, count(*) AS n, "
                                   "sum(total_paise) AS t FROM invoices WHERE type = 'sale' AND status = 'final' AND "
                                   "invoice_date BETWEEN ? AND ? " + user + " GROUP BY created_by ORDER BY t DESC",
                                   arguments)) {
    closing.byUser.push_back(
        Total{.label = text(row, "name"), .qtyMilli = intColumn(row, "n"), .amountPaise = intColumn(row, "t")});
  }
  return closing;
}

std::vector<LotRow> ReportQueries::productLots(const std::string& itemId, const std::string& day) {
  const std::vector<domain::costing::CostLot> lots = fifoBook(day)->lotsOf(itemId);
  std::vector<sql::SqlValue> sources;
  std::string marks;
  for (const domain::costing::CostLot& lot : lots) {
    // Several lots can share a source; each is asked for once, and the marks grow in step with the
    // values to bind.
    if (std::find(sources.begin(), sources.end(), sql::SqlValue(lot.source)) != sources.end()) continue;
    sources.emplace_back(lot.source);
    marks += marks.empty() ? "?" : ", ?";
  }
  std::map<std::string, ResultRow> bills;
  if (!sources.empty()) {
    for (ResultRow& row : rows("SELECT l.id, " + report_sql::billNumber("s", "i") +
                                   " AS number, i.invoice_date, coalesce(p.name, '') AS party FROM invoice_lines l "
                                   "JOIN invoices i ON i.id = l.invoice_id JOIN invoice_series s ON s.id = i.series_id "
                                   "LEFT JOIN parties p ON p.id = i.party_id WHERE l.id IN (" + marks + ")",
                                   sources)) {
      // The id is copied out before the row is moved into the map.
      const std::string id = text(row, "id");
      bills.emplace(id, std::move(row));
    }
  }
  std::map<std::string, std::string> batches;
  for (const ResultRow& row : rows("SELECT id, number FROM batches WHERE item_id = ?", {itemId})) {
    batches[text(row, "id")] = text(row, "number");
  }
  std::vector<LotRow> out;
  for (const domain::costing::CostLot& lot : lots) {
    // Lots that are used up are left out here, after the lookups.
    if (lot.qtyLeftMilli <= 0) continue;
    LotRow row{.lotKind = lot.label, .date = lot.date, .qtyMilli = lot.qtyLeftMilli, .costPaise = lot.costLeftPaise};
    // A lot whose source is not an invoice line finds no bill and keeps its number, party and bill
    // date empty.
    if (auto bill = bills.find(lot.source); bill != bills.end()) {
      row.number = optText(bill->second, "number");
      row.party = optText(bill->second, "party");
      row.billDate = optText(bill->second, "invoice_date");
    }
    if (lot.batchId) {
      if (auto batch = batches.find(*lot.batchId); batch != batches.end()) row.batchNumber = batch->second;
    }
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace tamvio::data::repositories
