// The reports read straight from the ledger: the business position and the
// cash and bank day book.
#include <algorithm>
#include <array>

#include "data/repositories/report_queries.h"
#include "data/repositories/report_sql.h"
#include "data/repositories/report_values.h"
#include "data/repositories/sale_filter.h"
#include "domain/posting/account_code.h"

namespace tamvio::data::repositories {

using namespace report_values;
namespace posting = domain::posting;

// Turns debit minus credit sums of the ledger into two reports. position() takes the entries up to
// and including one day, collects a balance per account and then sends each balance to a figure
// chosen by its account kind. dayBook() takes a date range, makes one row per journal and reads
// the opening balances from the entries before the range. The closing and total figures are not
// stored but added up from those parts when asked for. Under this sign rule money held is
// positive, while income and equity come out negative and are turned round.
std::int64_t BusinessPosition::moneyPaise() const {
  std::int64_t sum = 0;
  for (const MoneyAccountBalance& account : money) sum += account.balancePaise;
  return sum;
}

// GST and the other balances count here just when they are positive: a gstPaise of -700 adds 0 and
// does not lower the sum. What is owed to parties, toGivePaise, is left out as well.
std::int64_t BusinessPosition::hasPaise() const {
  return moneyPaise() + toGetPaise + staffAdvancePaise + std::max<std::int64_t>(gstPaise, 0) + stockValuePaise +
         tdsTcsPaise + std::max<std::int64_t>(otherPaise, 0);
}

// Opening 10000 with rows of +2500 and -4000 closes at 8500. This holds because dayBook() reads
// the opening and the rows with the same account condition and with dates that meet without
// overlap.
std::int64_t DayBook::closingCashPaise() const {
  std::int64_t sum = openingCashPaise;
  for (const DayBookRow& row : rows) sum += row.cashPaise;
  return sum;
}

std::int64_t DayBook::closingBankPaise() const {
  std::int64_t sum = openingBankPaise;
  for (const DayBookRow& row : rows) sum += row.bankPaise;
  return sum;
}

// Returns SQL text together with the values for its placeholders, and the caller must bind those
// after its own earlier ones. The ledger flag picks the column names: account and money_account_id
// for ledger entries, mode and account_id otherwise. The alias goes into the SQL as it stands, so
// it has to be a fixed name from code.
AccountCondition SaleFilter::accountSql(const std::string& account, const std::string& alias, bool ledger) {
  const std::string a = alias + ".";
  if (account == "cash") {
    return {ledger ? a + "account = 'cash' AND " + a + "money_account_id IS NULL"
                   : a + "account_id IS NULL AND " + a + "mode = 'cash'",
            {}};
  }
  // Without a ledger the modes upi and bank both count as bank money, as long as the row names no
  // account.
  if (account == "bank") {
    return {ledger ? a + "account = 'bank' AND " + a + "money_account_id IS NULL"
                   : a + "account_id IS NULL AND " + a + "mode IN ('upi', 'bank')",
            {}};
  }
  // A text other than cash or bank is taken as the id of a money account and is bound, not written
  // into the SQL.
  return {ledger ? a + "money_account_id = ?" : a + "account_id = ?", {account}};
}

namespace {

// The kind of a stored account code; none for a text no code has.
std::optional<posting::AccountKind> kindOfAccount(std::string_view account) {
  if (auto code = posting::StoredCodes<posting::AccountCode>::table.find(account)) return posting::kindOf(*code);
  return std::nullopt;
}

}  // namespace

// The balances per account are read first because two later steps use them: the loop that sorts
// them by kind, and balanceOf.
BusinessPosition ReportQueries::position(const std::string& day) {
  BusinessPosition position;
  std::map<std::string, std::int64_t> balances;
  // Debits of 5000 and credits of 2000 give 3000. An account without entries up to the day has no
  // key in the map.
  for (const ResultRow& row : rows("SELECT account, sum(debit_paise - credit_paise) AS b FROM ledger_entries "
                                   "WHERE entry_date <= ? GROUP BY account",
                                   {day})) {
    balances[text(row, "account")] = intColumn(row, "b");
  }
  // Sums per money account in one pass, not one scan of the ledger per account.
  for (const ResultRow& row :
       rows("WITH e AS (SELECT account, money_account_id, sum(debit_paise - credit_paise) AS b FROM ledger_entries "
            "WHERE entry_date <= ?1 GROUP BY account, money_account_id) "
            "SELECT NULL AS id, 'cash' AS kind, NULL AS name, NULL AS last4, 0 AS ord, "
            "coalesce((SELECT sum(b) FROM e WHERE account = 'cash' AND money_account_id IS NULL), 0) AS b "
            "UNION ALL SELECT NULL, 'bank', NULL, NULL, 1, "
            "coalesce((SELECT sum(b) FROM e WHERE account = 'bank' AND money_account_id IS NULL), 0) "
            "UNION ALL SELECT a.id, a.kind, a.name, a.bank_last4, 2, "
            "coalesce((SELECT sum(b) FROM e WHERE e.money_account_id = a.id), 0) FROM money_accounts a "
            "WHERE a.deleted_at IS NULL OR a.id IN (SELECT money_account_id FROM ledger_entries "
            "WHERE money_account_id IS NOT NULL) "
            "ORDER BY ord, kind, name COLLATE NOCASE",
            {day})) {
    // The first two rows stand for cash and bank entries that name no money account, so their id
    // and name are NULL; ord keeps them ahead of the named accounts. A deleted account still
    // appears when a ledger entry names it, whatever the date of that entry, so its balance is not
    // lost from the total.
    position.money.push_back(MoneyAccountBalance{.accountId = optText(row, "id"),
                                                 .kind = text(row, "kind"),
                                                 .name = optText(row, "name"),
                                                 .last4 = optText(row, "last4"),
                                                 .balancePaise = intColumn(row, "b")});
  }
  // The inner query nets each party before the outer one splits by sign. A party with 3000 debit
  // and 5000 credit adds 2000 to give and nothing to get. Entries without a party are netted
  // together as if they were one party.
  const std::vector<ResultRow> parties =
      rows("SELECT sum(CASE WHEN b > 0 THEN b ELSE 0 END) AS get, sum(CASE WHEN b < 0 THEN -b ELSE 0 END) AS give FROM "
           "(SELECT sum(debit_paise - credit_paise) AS b FROM ledger_entries WHERE account = 'receivables' "
           "AND entry_date <= ? GROUP BY coalesce(party_id, ''))",
           {day});
  if (!parties.empty()) {
    position.toGetPaise = intColumn(parties.front(), "get");
    position.toGivePaise = intColumn(parties.front(), "give");
  }
  // Stock without a known value adds 0, and itemsWithoutCost counts the rows with quantity on hand
  // but no unit cost, so a reader can tell that the stock value is incomplete.
  for (const StockRow& row : stock(day)) {
    position.stockValuePaise += row.valuePaise().value_or(0);
    if (row.qtyMilli > 0 && !row.unitCostPaise) ++position.itemsWithoutCost;
  }
  // These accounts reach the position by another way: the money list, the party sums or balanceOf
  // below. Without this list the loop would add them to otherPaise too and count them twice. An
  // account given its own figure must be added here.
  static constexpr std::array<std::string_view, 6> shownApart{"cash",          "bank",           "receivables",
                                                               "staff_advance", "tds_receivable", "tcs_paid"};
  for (const auto& [account, balance] : balances) {
    const std::optional<posting::AccountKind> kind = kindOfAccount(account);
    // A code the table does not know still goes into otherPaise, so its balance does not drop out
    // of the position.
    if (!kind) {
      position.otherPaise += balance;
    } else if (*kind == posting::AccountKind::income || *kind == posting::AccountKind::expense) {
      // Income is held as a credit, so subtracting turns it positive: balances of -8000 for income
      // and 3000 for an expense give a profit of 5000.
      position.profitPaise -= balance;
    } else if (*kind == posting::AccountKind::equity) {
      position.capitalPaise -= balance;
    } else if (account.starts_with("gst_")) {
      // The gst_ accounts net into one figure: balances of 1800 and -2500 leave -700.
      position.gstPaise += balance;
    } else if (std::find(shownApart.begin(), shownApart.end(), account) == shownApart.end()) {
      position.otherPaise += balance;
    }
  }
  // Uses find and not the index operator, so an account without entries reads as 0 and is not
  // added to the map.
  auto balanceOf = [&](const char* account) {
    const auto found = balances.find(account);
    return found == balances.end() ? std::int64_t{0} : found->second;
  };
  position.staffAdvancePaise = balanceOf("staff_advance");
  position.tdsTcsPaise = balanceOf("tds_receivable") + balanceOf("tcs_paid");
  return position;
}

std::map<std::string, std::string> ReportQueries::sourceLabels(const DateRange& range) const {
  // Only the sources of the range's cash and bank entries, found through the account and date index.
  static const std::string in =
      " IN (SELECT source_id FROM ledger_entries WHERE account IN ('cash', 'bank') AND entry_date BETWEEN ? AND ?)";
  // Each statement must give the columns id and label and take exactly two dates, since one loop
  // runs them all with the same arguments. Joining text to NULL gives NULL in SQL, so the coalesce
  // keeps a bill's number when it has no party.
  const std::array<std::string, 5> statements{
      "SELECT i.id, " + report_sql::billNumber("s", "i") +
          " || coalesce(' ' || p.name, '') AS label FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
          "LEFT JOIN parties p ON p.id = i.party_id WHERE i.id" + in,
      "SELECT y.id, coalesce(p.name, '') AS label FROM payments y LEFT JOIN parties p ON p.id = y.party_id "
      "WHERE y.id" + in,
      "SELECT id, category || coalesce(': ' || note, '') AS label FROM expenses WHERE id" + in,
      "SELECT y.id, s.name AS label FROM staff_payments y JOIN staff s ON s.id = y.staff_id WHERE y.id" + in,
      "SELECT id, coalesce(note, '') AS label FROM money_movements WHERE id" + in,
  };
  // The sources of five tables share this one map, so the labels rely on an id not occurring in
  // two of them; a later statement would replace the earlier label.
  std::map<std::string, std::string> labels;
  for (const std::string& statement : statements) {
    for (const ResultRow& row : rows(statement, {range.from, range.to})) labels[text(row, "id")] = text(row, "label");
  }
  return labels;
}

DayBook ReportQueries::dayBook(const DateRange& range, const std::optional<std::string>& account) const {
  // Without an account the condition 1 = 1 keeps the text after AND valid and filters nothing.
  const AccountCondition condition = account ? SaleFilter::accountSql(*account, "e", true) : AccountCondition{"1 = 1", {}};
  std::vector<sql::SqlValue> arguments{range.from, range.to};
  // The condition stands after the two dates in the SQL, so its values must be bound after them.
  arguments.insert(arguments.end(), condition.arguments.begin(), condition.arguments.end());
  DayBook book;
  const std::map<std::string, std::string> labels = sourceLabels(range);
  // One journal becomes one row, even when it touches both sides: moving 5000 from cash to bank
  // shows cash -5000 and bank +5000. The lowest rowid keeps journals of the same day in the order
  // they were entered.
  for (const ResultRow& row :
       rows("SELECT e.journal_id, max(e.entry_date) AS d, max(e.source_type) AS kind, max(e.source_id) AS source, "
            "sum(CASE WHEN e.account = 'cash' THEN e.debit_paise - e.credit_paise ELSE 0 END) AS cash, "
            "sum(CASE WHEN e.account = 'bank' THEN e.debit_paise - e.credit_paise ELSE 0 END) AS bank "
            "FROM ledger_entries e WHERE e.account IN ('cash', 'bank') AND e.entry_date BETWEEN ? AND ? AND " +
                condition.condition + "\nGROUP BY e.journal_id ORDER BY d, min(e.rowid)",
            arguments)) {
    const auto label = labels.find(text(row, "source"));
    book.rows.push_back(DayBookRow{.date = text(row, "d"),
                                   .kind = text(row, "kind"),
                                   .label = label == labels.end() ? std::string() : label->second,
                                   .cashPaise = intColumn(row, "cash"),
                                   .bankPaise = intColumn(row, "bank")});
  }
  // The documents follow the date range but not the chosen account, and their status is not
  // filtered but passed on with each one.
  for (const ResultRow& row :
       rows("SELECT i.invoice_date, " + report_sql::billNumber("s", "i") +
                " AS number, i.type, coalesce(p.name, '') AS party, i.total_paise, i.status "
                "FROM invoices i JOIN invoice_series s ON s.id = i.series_id LEFT JOIN parties p ON p.id = i.party_id "
                "WHERE i.type IN ('sale', 'purchase', 'credit_note', 'debit_note') AND i.invoice_date BETWEEN ? AND ? "
                "ORDER BY i.invoice_date, i.finalized_at",
            {range.from, range.to})) {
    book.documents.push_back(DayBookDocument{.date = text(row, "invoice_date"),
                                             .number = text(row, "number"),
                                             .party = text(row, "party"),
                                             .status = text(row, "status"),
                                             .totalPaise = intColumn(row, "total_paise"),
                                             .type = text(row, "type")});
  }
  // Takes entries strictly before the first day, as the rows already include that day. The table
  // needs the alias e here because the shared condition was built with it.
  auto opening = [&](const char* code) {
    std::vector<sql::SqlValue> values{std::string(code), range.from};
    values.insert(values.end(), condition.arguments.begin(), condition.arguments.end());
    const std::vector<ResultRow> total = rows(
        "SELECT sum(debit_paise - credit_paise) AS b FROM ledger_entries e WHERE e.account = ? AND e.entry_date < ? "
        "AND " + condition.condition,
        values);
    return total.empty() ? std::int64_t{0} : intColumn(total.front(), "b");
  };
  book.openingCashPaise = opening("cash");
  book.openingBankPaise = opening("bank");
  return book;
}

}  // namespace tamvio::data::repositories
