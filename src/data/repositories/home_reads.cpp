// The home dashboard: one row of figures. The sales figures and the overdue
// figure are kept per sale (the final sales since the earlier of the week's
// Monday and the month's first day, and those due before the day) and kept
// summed, so that a save costs no walk over the kept sales; the party
// balances per party, so that a saved bill reads its own share and moves its
// party's balance by its new ledger entries, not every sale and ledger entry
// of the file (a changed or removed entry reads the party's again); the
// cash and bank balances are read from the account index each time. The
// overdue share looks up the sale's payments and credit notes by index: the
// "+" before the credit notes' type keeps SQLite off the type index there,
// which would read every credit note once per overdue sale.
#include <algorithm>
#include <chrono>
#include <set>

#include "core/date_text.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/payment_allocations_table.h"
#include "data/local/tables/payments_table.h"
#include "data/local/tables/stock_movements_table.h"
#include "data/repositories/kept_parts.h"
#include "data/repositories/home_reads.h"
#include "data/repositories/place_sql.h"
#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

namespace {

// ?1 the day, ?2 the earlier of its Monday and its month's first day.
constexpr std::string_view salesSql =
    "SELECT i.id AS id, i.invoice_date AS day, i.total_paise AS total, CASE WHEN i.due_date < ?1 THEN "
    "max(0, (i.total_paise - i.tds_paise + i.tcs_paise) - min((i.total_paise - i.tds_paise + i.tcs_paise), "
    "coalesce((SELECT sum(a.amount_paise) FROM payment_allocations a "
    "JOIN payments p ON p.id = a.payment_id AND p.status = 'active' WHERE a.invoice_id = i.id), 0)) "
    "- coalesce((SELECT sum(r.total_paise) FROM invoices r WHERE r.source_document_id = i.id AND r.status = 'final' "
    "AND +r.type = 'credit_note'), 0)) ELSE 0 END AS overdue "
    "FROM invoices i WHERE i.type = 'sale' AND i.status = 'final' AND (i.invoice_date >= ?2 OR i.due_date < ?1)";
constexpr std::string_view partiesSql =
    "SELECT party_id, sum(debit_paise - credit_paise) AS b FROM ledger_entries WHERE party_id IS NOT NULL";
constexpr std::string_view moneySql =
    "SELECT coalesce(sum(CASE WHEN account = 'cash' THEN debit_paise - credit_paise END), 0) AS cash, "
    "coalesce(sum(CASE WHEN account = 'bank' THEN debit_paise - credit_paise END), 0) AS bank "
    "FROM ledger_entries WHERE account IN ('cash', 'bank')";

// A sale's share of the dashboard's figures, worked out as it is read (the
// day is the view's own), so that the figures are the kept shares' sum.
struct SaleShare {
  std::int64_t today = 0;
  std::int64_t todayBills = 0;
  std::int64_t week = 0;
  std::int64_t month = 0;
  std::int64_t overdue = 0;

  SaleShare& operator+=(const SaleShare& other) {
    today += other.today;
    todayBills += other.todayBills;
    week += other.week;
    month += other.month;
    overdue += other.overdue;
    return *this;
  }
  SaleShare& operator-=(const SaleShare& other) {
    today -= other.today;
    todayBills -= other.todayBills;
    week -= other.week;
    month -= other.month;
    overdue -= other.overdue;
    return *this;
  }
};

struct DashboardParts {
  KeptParts<SaleShare> sales;
  KeptParts<std::int64_t> parties;  // each party's balance
};

}  // namespace

std::string HomeReads::mondayOf(std::string_view day) {
  const std::chrono::sys_days date(core::DateText::parse(day));
  const unsigned fromMonday = std::chrono::weekday(date).iso_encoding() - 1;
  return core::DateText::of(date - std::chrono::days(fromMonday));
}

LiveQuery<Dashboard> HomeReads::dashboard(std::string day, std::optional<std::string> place) const {
  const std::string monday = mondayOf(day);
  const std::chrono::year_month_day date = core::DateText::parse(day);
  const std::string monthStart = core::DateText::of(date.year() / date.month() / std::chrono::day(1));
  const PartsRead sales(scopedTo(salesSql, place), "", "i.id", {"i.type", "i.invoice_date"});
  const PartsRead parties(scopedTo(partiesSql, place), " GROUP BY party_id", "party_id", {});
  // The same sums over some new entries, found by their ids.
  const PartsRead entries(scopedTo(partiesSql, place), " GROUP BY party_id", "id", {});
  const std::string money = scopedTo(moneySql, place);
  const std::set<std::string> tables{std::string(local::Invoice::tableName), std::string(local::LedgerEntry::tableName),
                                     std::string(local::StockMovement::tableName), std::string(local::Payment::tableName),
                                     std::string(local::PaymentAllocation::tableName)};
  local::AppDatabase* database = database_;
  return keptView<Dashboard, DashboardParts>(
      *database_, tables,
      [database, sales, parties, entries, day, monday, start = std::min(monday, monthStart)](
          DashboardParts& parts, const TouchedDocuments::Touches* touches) {
        sql::Connection& connection = database->connection();
        parts.sales.update(touches ? &touches->documents : nullptr, [&](const std::vector<std::string>* keys, auto&& add) {
          std::vector<sql::SqlValue> arguments{day, start};
          const std::string_view month = std::string_view(day).substr(0, 7);
          eachRow(connection, sales.sql(keys, arguments), arguments, [&](const sql::Statement& row) {
            const std::string_view on = row.textView(1);
            const std::int64_t total = row.integer(2);
            SaleShare share;
            if (on == day) {
              share.today = total;
              share.todayBills = 1;
            }
            if (on >= monday && on <= day) share.week = total;
            if (on.substr(0, 7) == month) share.month = total;
            share.overdue = row.integer(3);
            add(row.text(0), share);
          });
        });
        const auto balances = [&](const PartsRead& read, const std::vector<std::string>* keys, auto&& add) {
          std::vector<sql::SqlValue> arguments;
          eachRow(connection, read.sql(keys, arguments), arguments,
                  [&](const sql::Statement& row) { add(row.text(0), row.integer(1)); });
        };
        parts.parties.update(touches ? &touches->parties : nullptr,
                             [&](const std::vector<std::string>* keys, auto&& add) { balances(parties, keys, add); });
        if (touches && !touches->entries.empty()) {
          parts.parties.addTo([&](const std::vector<std::string>*, auto&& add) { balances(entries, &touches->entries, add); });
        }
      },
      [database, money](const DashboardParts& parts) {
        Dashboard figures;
        const SaleShare& sales = parts.sales.total();
        figures.todaySalesPaise = sales.today;
        figures.todayBills = sales.todayBills;
        figures.weekSalesPaise = sales.week;
        figures.monthSalesPaise = sales.month;
        figures.overduePaise = sales.overdue;
        parts.parties.forEach([&](const std::string&, std::int64_t balance) {
          figures.toGetPaise += std::max<std::int64_t>(balance, 0);
          figures.toGivePaise += std::max<std::int64_t>(-balance, 0);
        });
        eachRow(database->connection(), money, {}, [&](const sql::Statement& row) {
          figures.cashPaise = row.integer(0);
          figures.bankPaise = row.integer(1);
        });
        return figures;
      });
}

}  // namespace tamvio::data::repositories
