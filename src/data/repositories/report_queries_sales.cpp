// Sales by salesman and brand, commission, the schedule register and goods by field.
#include <algorithm>

#include "core/int_math.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/staff_table.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/report_sql.h"
#include "data/repositories/report_values.h"

namespace tamvio::data::repositories {

using namespace report_values;

// Splits the sales of a period into report rows by salesman, by item brand, by commission party,
// by scheduled item line and by the value of a custom field. Figures are integers, money in paise
// and quantities in thousandths. Salesman and brand totals are grouped in memory, because their
// costs come from billProfits and the FIFO book, and both end in the same sorting helper. The
// other three leave the joining and summing to SQL. Returned goods are treated in each report's
// own way, so a change to how credit notes count must be made query by query.
std::int64_t incentiveOf(std::int64_t salesPaise, std::int64_t incentiveBp) {
  // Multiplying before dividing keeps the fraction until the end: 200000 paise at a rate of 150
  // gives 30000000, then 3000 paise.
  return core::IntMath::divHalfAway(core::IntMath::product(salesPaise, incentiveBp), 10000);
}

namespace {

// Those with a key first, largest first; the group without a key last.
template <typename Row, typename Key, typename Amount>
void largestFirstKeylessLast(std::vector<Row>& rows, Key key, Amount amount) {
  // The sort is stable, so groups with equal amounts keep the order in which they were first met.
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    // Amounts are compared only when both rows have a key or both lack one, so a large keyless
    // group still sorts last.
    if (key(a).has_value() != key(b).has_value()) return key(a).has_value();
    return amount(a) > amount(b);
  });
}

}  // namespace

// Puts together three sources in memory: the profit of each bill, the salesman of each bill, and
// the staff list for names and incentive rates.
std::vector<SalesmanTotal> ReportQueries::salesBySalesman(const DateRange& range) {
  const std::vector<BillProfit> bills = billProfits(range.to, std::nullopt, range);
  std::map<std::string, std::optional<std::string>> salesmen;
  for (const ResultRow& row : rows("SELECT id, salesman_id FROM invoices WHERE type = 'sale' AND status = 'final' "
                                   "AND invoice_date BETWEEN ? AND ?",
                                   {range.from, range.to})) {
    // A bill without a salesman is stored with an empty optional, which becomes the key of the
    // keyless group below.
    salesmen[text(row, "id")] = optText(row, "salesman_id");
  }
  std::map<std::string, local::StaffMember> staff;
  for (local::StaffMember& member : sql::selectRows<local::StaffMember>(database_->connection())) {
    // The pair builds its key before its value, so the id is copied before the member is moved
    // from.
    staff.emplace(member.id, std::move(member));
  }
  std::vector<SalesmanTotal> groups;
  std::map<std::optional<std::string>, std::size_t> index;
  for (const BillProfit& bill : bills) {
    const auto found = salesmen.find(bill.id);
    // A bill that the query above did not return falls into the same group as a bill without a
    // salesman.
    const std::optional<std::string> salesman = found == salesmen.end() ? std::nullopt : found->second;
    // The index holds positions, because pointers into groups would break when the vector grows.
    // On a new key groups.size() is the slot that the push_back below fills; on a known key
    // emplace changes nothing and gives the old position.
    auto [at, added] = index.emplace(salesman, groups.size());
    if (added) {
      // The cost starts at 0 and not empty, since an empty cost means unknown and would stay so
      // through every later sum.
      SalesmanTotal group{.staffId = salesman, .costPaise = 0};
      if (salesman) {
        // A salesman id with no staff row still gets a group, with its name and rate left as they
        // were.
        if (auto member = staff.find(*salesman); member != staff.end()) {
          group.name = member->second.name;
          group.incentiveBp = member->second.incentiveBp;
        }
      }
      groups.push_back(std::move(group));
    }
    // Taken after the push_back, which may move the elements.
    SalesmanTotal& group = groups[at->second];
    ++group.bills;
    group.salesPaise += bill.salesPaise;
    // One bill of unknown cost makes the whole group's cost unknown: costs of 300, none and 200
    // end as none, not as 500.
    group.costPaise = group.costPaise && bill.costPaise ? std::optional(*group.costPaise + *bill.costPaise) : std::nullopt;
  }
  largestFirstKeylessLast(groups, [](const SalesmanTotal& g) { return g.staffId; },
                          [](const SalesmanTotal& g) { return g.salesPaise; });
  return groups;
}

// Works line by line, since one bill can hold several brands. Credit note lines are subtracted in
// the period of the credit note's own date, whenever the sale was made.
std::vector<BrandTotal> ReportQueries::salesByBrand(const DateRange& range) {
  const std::vector<ResultRow> lines =
      rows("SELECT l.id, l.item_id, l.source_line_id AS src, i.type, it.brand, " + report_sql::baseQty("l") +
               " AS q, l.taxable_paise AS t FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id "
               "JOIN items it ON it.id = l.item_id "
               "WHERE i.type IN ('sale', 'credit_note') AND i.status = 'final' AND i.invoice_date BETWEEN ? AND ?",
           {range.from, range.to});
  // The book is the one for the last day of the period. fifoBook throws here if building it
  // failed, so no partial result is returned.
  const std::map<std::string, LineCost> costs = lineCosts(lines, range.to, *fifoBook(range.to));
  std::vector<BrandTotal> brands;
  std::map<std::optional<std::string>, std::size_t> index;
  for (const ResultRow& row : lines) {
    const std::optional<std::string> brand = optText(row, "brand");
    auto [at, added] = index.emplace(brand, brands.size());
    // Items without a brand share one group under the empty key.
    if (added) brands.push_back(BrandTotal{.brand = brand, .costPaise = 0});
    BrandTotal& total = brands[at->second];
    // The sign applies to quantity, taxable value and cost alike: a sale costing 400 and a return
    // costing 150 leave 250.
    const std::int64_t sign = kindAt(row) == domain::documents::DocumentKind::creditNote ? -1 : 1;
    total.qtyMilli += sign * intColumn(row, "q");
    total.taxablePaise += sign * intColumn(row, "t");
    // The lookup throws if a line is absent, so lineCosts must give an entry for each line passed
    // in, with an empty cost when it is unknown.
    const std::optional<std::int64_t>& cost = costs.at(text(row, "id")).cost;
    total.costPaise = total.costPaise && cost ? std::optional(*total.costPaise + sign * *cost) : std::nullopt;
  }
  largestFirstKeylessLast(brands, [](const BrandTotal& b) { return b.brand; },
                          [](const BrandTotal& b) { return b.taxablePaise; });
  return brands;
}

// Sales are the period's final bills less the final credit notes against them, whatever the date
// of the credit note. Earnings follow the ledger entry date within the period, while the balance
// sums receivables entries of all dates. Parties with a commission kind are listed even without a
// bill; others need a bill in the period that names them as referrer.
std::vector<CommissionTotal> ReportQueries::commissions(const DateRange& range) const {
  std::vector<CommissionTotal> totals;
  // Each figure is one grouped pass, joined to the parties, rather than a scan per party.
  for (const ResultRow& row : rows(
           "SELECT p.id, p.name, coalesce(b.bills, 0) AS bills, coalesce(b.sales, 0) - coalesce(c.returned, 0) AS sales, "
           "coalesce(e.earned, 0) AS earned, coalesce(r.balance, 0) AS balance FROM parties p "
           "LEFT JOIN (SELECT i.referrer_id AS id, count(*) AS bills, sum(i.subtotal_paise) AS sales FROM invoices i "
           "WHERE i.type = 'sale' AND i.status = 'final' AND i.invoice_date BETWEEN ?1 AND ?2 "
           "AND i.referrer_id IS NOT NULL GROUP BY i.referrer_id) b ON b.id = p.id "
           "LEFT JOIN (SELECT i.referrer_id AS id, sum(c.subtotal_paise) AS returned FROM invoices c "
           "JOIN invoices i ON i.id = c.source_document_id WHERE c.type = 'credit_note' AND c.status = 'final' "
           "AND i.status = 'final' AND i.invoice_date BETWEEN ?1 AND ?2 AND i.referrer_id IS NOT NULL "
           "GROUP BY i.referrer_id) c ON c.id = p.id "
           "LEFT JOIN (SELECT e.party_id AS id, -sum(e.debit_paise - e.credit_paise) AS earned FROM ledger_entries e "
           "WHERE e.account = 'receivables' AND e.source_type IN ('commission', 'commission_cancel') "
           "AND e.entry_date BETWEEN ?1 AND ?2 AND e.party_id IS NOT NULL GROUP BY e.party_id) e ON e.id = p.id "
           "LEFT JOIN (SELECT e.party_id AS id, sum(e.debit_paise - e.credit_paise) AS balance FROM ledger_entries e "
           "WHERE e.account = 'receivables' AND e.party_id IS NOT NULL GROUP BY e.party_id) r ON r.id = p.id "
           "WHERE p.commission_kind IS NOT NULL OR p.id IN (SELECT i.referrer_id FROM invoices i "
           "WHERE i.referrer_id IS NOT NULL AND i.invoice_date BETWEEN ?1 AND ?2)",
           {range.from, range.to})) {
    // Earned and balance have opposite signs: a commission credit of 500 and a cancelling debit of
    // 200 give 300 earned, and put -300 into the balance.
    totals.push_back(CommissionTotal{.name = text(row, "name"),
                                     .bills = intColumn(row, "bills"),
                                     .salesPaise = intColumn(row, "sales"),
                                     .earnedPaise = intColumn(row, "earned"),
                                     .balancePaise = intColumn(row, "balance")});
  }
  std::stable_sort(totals.begin(), totals.end(),
                   [](const CommissionTotal& a, const CommissionTotal& b) { return a.earnedPaise > b.earnedPaise; });
  return totals;
}

// Gives one row per bill line without summing. The batch is a left join, so a line sold without
// one stays in the register, and the quantity stays in the line's own unit rather than the item's
// base unit.
std::vector<ScheduleRow> ReportQueries::scheduleRegister(const DateRange& range) const {
  std::vector<ScheduleRow> register_;
  for (const ResultRow& row :
       rows("SELECT i.invoice_date, " + report_sql::billNumber("s", "i") +
                " AS number, l.name, it.drug_schedule, l.qty_milli, l.unit, b.number AS batch, i.prescription "
                "FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id JOIN invoice_series s ON s.id = i.series_id "
                "JOIN items it ON it.id = l.item_id LEFT JOIN batches b ON b.id = l.batch_id "
                "WHERE i.type = 'sale' AND i.status = 'final' AND it.drug_schedule IS NOT NULL "
                "AND i.invoice_date BETWEEN ? AND ? ORDER BY i.invoice_date, number, l.position",
            {range.from, range.to})) {
    register_.push_back(ScheduleRow{.date = text(row, "invoice_date"),
                                    .number = text(row, "number"),
                                    .item = text(row, "name"),
                                    .schedule = text(row, "drug_schedule"),
                                    .qtyMilli = intColumn(row, "qty_milli"),
                                    .unit = text(row, "unit"),
                                    .batch = optText(row, "batch"),
                                    .prescription = optText(row, "prescription")});
  }
  return register_;
}

// Sales and delivery challans add goods, and credit notes subtract them under the field value of
// the document they return, not their own. A line drawn from a challan line is left out: 10 pieces
// sent on a challan and billed later count as 10, not 20. Groups where both quantity and amount
// come to zero are dropped.
std::vector<FieldGoods> ReportQueries::goodsByField(const DateRange& range, const std::string& fieldKey) const {
  // The key goes in as a bound JSON path; a double quote inside it cannot close the quoted name.
  std::string escaped;
  for (char c : fieldKey) {
    // The backslash is escaped as well as the quote, since it would otherwise change the meaning
    // of the character after it: a"b becomes a\"b.
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  // The same expression serves both halves of the union, with a bare minus before it in the
  // second, so its text must negate correctly as a whole.
  const std::string qty = report_sql::baseQty("l");
  std::vector<FieldGoods> goods;
  for (const ResultRow& row : rows(
           "SELECT v, name, unit, sum(q) AS q, sum(t) AS t FROM ("
           "SELECT json_extract(i.custom_fields, ?1) AS v, it.name, it.unit, " + qty +
               " AS q, l.taxable_paise AS t FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id "
               "JOIN items it ON it.id = l.item_id "
               "WHERE i.type IN ('sale', 'delivery_challan') AND i.status = 'final' AND i.invoice_date BETWEEN ?2 AND ?3 "
               "AND NOT EXISTS (SELECT 1 FROM invoice_lines sl JOIN invoices si ON si.id = sl.invoice_id "
               "WHERE sl.id = l.source_line_id AND si.type = 'delivery_challan') "
               "UNION ALL SELECT json_extract(b.custom_fields, ?1), it.name, it.unit, -" + qty +
               ", -l.taxable_paise FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id "
               "JOIN invoices b ON b.id = i.source_document_id JOIN items it ON it.id = l.item_id "
               "WHERE i.type = 'credit_note' AND i.status = 'final' AND i.invoice_date BETWEEN ?2 AND ?3) "
               "WHERE v IS NOT NULL AND v <> '' GROUP BY v, name, unit HAVING sum(q) <> 0 OR sum(t) <> 0 "
               "ORDER BY v COLLATE NOCASE, name COLLATE NOCASE",
           {"$.\"" + escaped + "\"", range.from, range.to})) {
    goods.push_back(FieldGoods{.value = text(row, "v"),
                               .item = text(row, "name"),
                               .unit = text(row, "unit"),
                               .qtyMilli = intColumn(row, "q"),
                               .taxablePaise = intColumn(row, "t")});
  }
  return goods;
}

}  // namespace tamvio::data::repositories
