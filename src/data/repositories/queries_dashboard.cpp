// The home dashboard: one row of figures, recomputed whole whenever a table
// it reads changes. The sales figures come from one pass over the final
// sales since the earlier of the week's Monday and the month's first day,
// the party balances from one grouping of the ledger; the overdue figure
// looks up each overdue sale's payments and credit notes by index. The "+"
// before the credit notes' type keeps SQLite off the type index there,
// which would read every credit note once per overdue sale.
#include <chrono>
#include <set>

#include "core/date_text.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/payment_allocations_table.h"
#include "data/local/tables/payments_table.h"
#include "data/local/tables/stock_movements_table.h"
#include "data/repositories/queries.h"

namespace tamvio::data::repositories {

namespace {

// ?1 the day, ?2 its Monday, ?3 the earlier of the Monday and the month's first day.
constexpr std::string_view dashboardSql =
    "SELECT s.today_total, s.today_bills, s.week_total, s.month_total, pb.get, pb.give, lb.cash, lb.bank, od.overdue "
    "FROM (SELECT coalesce(sum(CASE WHEN invoice_date = ?1 THEN total_paise END), 0) AS today_total, "
    "count(CASE WHEN invoice_date = ?1 THEN 1 END) AS today_bills, "
    "coalesce(sum(CASE WHEN invoice_date BETWEEN ?2 AND ?1 THEN total_paise END), 0) AS week_total, "
    "coalesce(sum(CASE WHEN substr(invoice_date, 1, 7) = substr(?1, 1, 7) THEN total_paise END), 0) AS month_total "
    "FROM invoices WHERE type = 'sale' AND invoice_date >= ?3 AND status = 'final') s, "
    "(SELECT coalesce(sum(CASE WHEN account = 'cash' THEN debit_paise - credit_paise END), 0) AS cash, "
    "coalesce(sum(CASE WHEN account = 'bank' THEN debit_paise - credit_paise END), 0) AS bank "
    "FROM ledger_entries WHERE account IN ('cash', 'bank')) lb, "
    "(SELECT coalesce(sum(max(b, 0)), 0) AS get, coalesce(sum(max(-b, 0)), 0) AS give "
    "FROM (SELECT sum(debit_paise - credit_paise) AS b FROM ledger_entries WHERE party_id IS NOT NULL "
    "GROUP BY party_id)) pb, "
    "(SELECT coalesce(sum(max(0, (i.total_paise - i.tds_paise + i.tcs_paise) - min((i.total_paise - i.tds_paise + "
    "i.tcs_paise), coalesce((SELECT sum(a.amount_paise) FROM payment_allocations a "
    "JOIN payments p ON p.id = a.payment_id AND p.status = 'active' WHERE a.invoice_id = i.id), 0)) "
    "- coalesce((SELECT sum(r.total_paise) FROM invoices r WHERE r.source_document_id = i.id AND r.status = 'final' "
    "AND +r.type = 'credit_note'), 0))), 0) AS overdue "
    "FROM invoices i WHERE i.type = 'sale' AND i.status = 'final' AND i.due_date < ?1) od";

}  // namespace

std::string Queries::mondayOf(std::string_view day) {
  const std::chrono::sys_days date(core::DateText::parse(day));
  const unsigned fromMonday = std::chrono::weekday(date).iso_encoding() - 1;
  return core::DateText::of(date - std::chrono::days(fromMonday));
}

LiveQuery<Dashboard> Queries::dashboard(std::string day, std::optional<std::string> place) const {
  const std::string monday = mondayOf(day);
  const std::chrono::year_month_day date = core::DateText::parse(day);
  const std::string monthStart = core::DateText::of(date.year() / date.month() / std::chrono::day(1));
  std::string text = scopedTo(dashboardSql, place);
  const std::set<std::string> tables{std::string(local::Invoice::tableName), std::string(local::LedgerEntry::tableName),
                                     std::string(local::StockMovement::tableName), std::string(local::Payment::tableName),
                                     std::string(local::PaymentAllocation::tableName)};
  return LiveQuery<Dashboard>(
      *database_, tables,
      [database = database_, text = std::move(text),
       arguments = std::vector<sql::SqlValue>{day, monday, std::min(monday, monthStart)}] {
        auto statement = database->connection().cached(text, [&] { return text; });
        statement->bindAll(arguments);
        statement->step();  // one row, whatever the tables hold
        const auto at = [&](int column) { return statement->integer(column); };
        return Dashboard{.todaySalesPaise = at(0),
                         .todayBills = at(1),
                         .weekSalesPaise = at(2),
                         .monthSalesPaise = at(3),
                         .toGetPaise = at(4),
                         .toGivePaise = at(5),
                         .cashPaise = at(6),
                         .bankPaise = at(7),
                         .overduePaise = at(8)};
      });
}

}  // namespace tamvio::data::repositories
