// Money accounts and their entries, a month of expenses and the home
// dashboard's panels.
#include <algorithm>
#include <limits>
#include <map>
#include <optional>

#include "data/local/tables/all_tables.h"
#include "data/repositories/kept_parts.h"
#include "data/repositories/home_reads.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/place_sql.h"
#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

namespace {

// The money account condition on alias "e" and its argument, if any.
void moneyAccountFilter(std::string& sql, std::vector<sql::SqlValue>& arguments,
                        const std::optional<std::string>& moneyAccountId) {
  // A missing account needs IS NULL in the text: a bound null compared with = matches no row in
  // SQL, so the plain account would come out empty.
  if (moneyAccountId) {
    sql += " AND e.money_account_id = ?";
    arguments.emplace_back(*moneyAccountId);
  } else {
    sql += " AND e.money_account_id IS NULL";
  }
}

// An account's entries of the period on alias "e"; the caller adds which
// it leaves out and their order.
void periodEntries(std::string& sql, std::vector<sql::SqlValue>& arguments, std::string account,
                   const std::optional<std::string>& moneyAccountId, std::optional<std::string> from,
                   std::optional<std::string> to) {
  // The question marks are filled by position, so each piece of text is added together with its
  // argument and in the same order. A condition moved without its argument would compare the wrong
  // value.
  sql += " FROM ledger_entries e WHERE e.account = ?";
  arguments.emplace_back(std::move(account));
  moneyAccountFilter(sql, arguments, moneyAccountId);
  // Both ends of the period are inclusive, and a missing end leaves that side open.
  if (from) {
    sql += " AND e.entry_date >= ?";
    arguments.emplace_back(std::move(*from));
  }
  if (to) {
    sql += " AND e.entry_date <= ?";
    arguments.emplace_back(std::move(*to));
  }
}

}  // namespace

// Builds three blocks in one statement. The constant ord (0 cash, 1 bank, 2 named) keeps the plain
// accounts ahead of the named ones, whatever their kind or name. The left join and coalesce keep a
// named account without entries in the list, with a balance of 0.
LiveQuery<std::vector<MoneyAccountBalance>> MoneyReads::moneyAccounts() const {
  // The named accounts' balances come from one pass over their lines.
  static const std::string sql =
      "SELECT NULL AS id, 'cash' AS kind, NULL AS name, NULL AS bank_last4, NULL AS upi_id, 0 AS ord, "
      "coalesce((SELECT sum(debit_paise - credit_paise) FROM ledger_entries WHERE account = 'cash' "
      "AND money_account_id IS NULL), 0) AS balance "
      "UNION ALL SELECT NULL, 'bank', NULL, NULL, NULL, 1, "
      "coalesce((SELECT sum(debit_paise - credit_paise) FROM ledger_entries WHERE account = 'bank' "
      "AND money_account_id IS NULL), 0) "
      "UNION ALL SELECT a.id, a.kind, a.name, a.bank_last4, a.upi_id, 2, coalesce(b.balance, 0) FROM money_accounts a "
      "LEFT JOIN (SELECT money_account_id, sum(debit_paise - credit_paise) AS balance FROM ledger_entries "
      "WHERE money_account_id IS NOT NULL GROUP BY money_account_id) b ON b.money_account_id = a.id "
      "WHERE a.deleted_at IS NULL "
      "ORDER BY ord, kind, name COLLATE NOCASE";
  return liveView(*database_, tablesOf<local::LedgerEntry, local::MoneyAccount>(), [](sql::Connection& connection) {
    return mapRows(connection, sql, {}, [](const sql::Statement& row) {
      return MoneyAccountBalance{optionalText(row, "id"),         textOf(row, "kind"),
                                 optionalText(row, "name"),       optionalText(row, "bank_last4"),
                                 optionalText(row, "upi_id"),     integerOf(row, "balance")};
    });
  });
}

// Sums debit less credit over the same account condition as periodEntries. The date itself is
// excluded here and included there as the first day, so an entry of that day belongs to the period
// and is not counted twice.
LiveQuery<std::int64_t> MoneyReads::moneyBalanceBefore(std::string account, std::optional<std::string> moneyAccountId,
                                                       std::string date) const {
  std::string sql = "SELECT coalesce(sum(e.debit_paise - e.credit_paise), 0) AS b FROM ledger_entries e WHERE e.account = ?";
  std::vector<sql::SqlValue> arguments{std::move(account)};
  moneyAccountFilter(sql, arguments, moneyAccountId);
  sql += " AND e.entry_date < ?";
  arguments.emplace_back(std::move(date));
  // The text and its arguments are moved into the closure, because the view reads later than this
  // call and may read again.
  return liveView(*database_, tablesOf<local::LedgerEntry>(),
                  [sql = std::move(sql), arguments = std::move(arguments)](sql::Connection& connection) {
                    // A sum without GROUP BY gives exactly one row, and coalesce turns the null of
                    // an empty ledger into 0, so the callback runs once.
                    std::int64_t balance = 0;
                    eachRow(connection, sql, arguments, [&](const sql::Statement& row) { balance = row.integer(0); });
                    return balance;
                  });
}

// The party name and movement kind are looked up by subqueries rather than joins, so an entry
// stays one row. They are null when source_id is not that of a payment with a party, or of a money
// movement.
LiveQuery<std::vector<MoneyEntry>> MoneyReads::moneyEntries(std::string account,
                                                            std::optional<std::string> moneyAccountId,
                                                            std::optional<std::string> from,
                                                            std::optional<std::string> to) const {
  std::string sql =
      "SELECT e.entry_date, e.source_type, e.source_id, e.debit_paise - e.credit_paise AS amount, "
      "(SELECT pt.name FROM payments p JOIN parties pt ON pt.id = p.party_id WHERE p.id = e.source_id) AS party_name, "
      "(SELECT m.kind FROM money_movements m WHERE m.id = e.source_id) AS movement_kind";
  // The selected columns hold no placeholders, so the list starts empty and periodEntries adds its
  // first argument.
  std::vector<sql::SqlValue> arguments;
  periodEntries(sql, arguments, std::move(account), moneyAccountId, std::move(from), std::move(to));
  // The cap counts entries left after the binned documents are dropped, so they use up none of the
  // 5000. Within one day the higher rowid comes first, which gives entries of the same date a
  // fixed order.
  sql +=
      " AND NOT EXISTS (SELECT 1 FROM invoices x WHERE x.id = e.source_id AND x.status = 'deleted')"
      " AND NOT EXISTS (SELECT 1 FROM payments x WHERE x.id = e.source_id AND x.status = 'deleted')"
      " ORDER BY e.entry_date DESC, e.rowid DESC LIMIT 5000";
  // Parties, payments, movements and invoices are named along with the ledger, because a renamed
  // party or a binned bill changes these rows without any new entry.
  return liveView(*database_,
                  tablesOf<local::LedgerEntry, local::Payment, local::Party, local::MoneyMovement, local::Invoice>(),
                  [sql = std::move(sql), arguments = std::move(arguments)](sql::Connection& connection) {
                    return mapRows(connection, sql, arguments, [](const sql::Statement& row) {
                      return MoneyEntry{textOf(row, "entry_date"), textOf(row, "source_type"), textOf(row, "source_id"),
                                        integerOf(row, "amount"), optionalText(row, "party_name"),
                                        optionalText(row, "movement_kind")};
                    });
                  });
}

// Must keep the same filter and order as moneyEntries. NOT IN agrees with its NOT EXISTS only
// while source_id and the binned ids are not null: a null among them makes the condition null, and
// the entry drops out.
LiveQuery<std::vector<MoneyEntryKey>> MoneyReads::moneyEntryKeys(std::string account,
                                                                  std::optional<std::string> moneyAccountId,
                                                                  std::optional<std::string> from,
                                                                  std::optional<std::string> to) const {
  std::string sql = "SELECT e.rowid, e.debit_paise - e.credit_paise";
  std::vector<sql::SqlValue> arguments;
  periodEntries(sql, arguments, std::move(account), moneyAccountId, std::move(from), std::move(to));
  // The entries moneyEntries leaves out, but the binned documents read once
  // (uncorrelated: a few rows, the invoices through their partial index)
  // rather than looked up for each of 10^5 entries.
  sql +=
      " AND e.source_id NOT IN (SELECT id FROM invoices WHERE status = 'deleted')"
      " AND e.source_id NOT IN (SELECT id FROM payments WHERE status = 'deleted')"
      " ORDER BY e.entry_date DESC, e.rowid DESC";
  // Parties and money movements are not named here: the keys carry no name or kind, so a change to
  // those leaves them as they are.
  return liveView(*database_, tablesOf<local::LedgerEntry, local::Payment, local::Invoice>(),
                  [sql = std::move(sql), arguments = std::move(arguments)](sql::Connection& connection) {
                    std::vector<MoneyEntryKey> keys;
                    eachRow(connection, sql, arguments, [&](const sql::Statement& row) {
                      keys.push_back(MoneyEntryKey{row.integer(0), row.integer(1)});
                    });
                    return keys;
                  });
}

// Reads once on the connection, not as a live view. It has no condition on binned documents and
// relies on moneyEntryKeys having left them out, so an entry whose document was binned since is
// still given.
std::vector<std::optional<MoneyEntry>> MoneyReads::moneyEntriesAt(const std::vector<std::int64_t>& rowIds) const {
  static const std::string sql =
      "SELECT e.rowid, e.entry_date, e.source_type, e.source_id, e.debit_paise - e.credit_paise AS amount, "
      "(SELECT pt.name FROM payments p JOIN parties pt ON pt.id = p.party_id WHERE p.id = e.source_id) AS party_name, "
      "(SELECT m.kind FROM money_movements m WHERE m.id = e.source_id) AS movement_kind "
      "FROM ledger_entries e WHERE e.rowid IN (SELECT value FROM json_each(?))";
  // The ids travel as one JSON array in a single argument, so the statement stays the same for any
  // number of rows. Ids 7 and 3 give [7,3]; no ids give [], which matches nothing.
  std::string list = "[";
  for (std::size_t at = 0; at < rowIds.size(); ++at) {
    if (at > 0) list += ',';
    list += std::to_string(rowIds[at]);
  }
  list += ']';
  // The statement has no ORDER BY, so rows are gathered by rowid first and put in the order asked
  // afterwards.
  std::map<std::int64_t, MoneyEntry> found;
  eachRow(database_->connection(), sql, {list}, [&](const sql::Statement& row) {
    found.emplace(row.integer(0),
                  MoneyEntry{textOf(row, "entry_date"), textOf(row, "source_type"), textOf(row, "source_id"),
                             integerOf(row, "amount"), optionalText(row, "party_name"),
                             optionalText(row, "movement_kind")});
  });
  std::vector<std::optional<MoneyEntry>> entries;
  entries.reserve(rowIds.size());
  for (const std::int64_t rowId : rowIds) {
    const auto at = found.find(rowId);
    // One slot is added per id asked, found or not, so the result lines up with rowIds by
    // position. The entry is moved out of the map, not copied, so an id should be asked for once
    // per call.
    entries.push_back(at == found.end() ? std::nullopt : std::optional<MoneyEntry>(std::move(at->second)));
  }
  return entries;
}

LiveQuery<ExpenseMonth> MoneyReads::expenses(std::string month) const {
  return liveView(*database_, tablesOf<local::Expense>(), [month = std::move(month)](sql::Connection& connection) {
    ExpenseMonth result;
    // The dash closes the month in the prefix: 2025-04 searches for dates starting with 2025-04-.
    // The ESCAPE character belongs to the pattern that startsWithPattern builds. The id settles
    // the order within a day.
    result.expenses = sql::selectRows<local::Expense>(
        connection, "WHERE paid_on LIKE ? ESCAPE '\\' ORDER BY paid_on DESC, id DESC", {startsWithPattern(month + "-")});
    // Expenses that are not active stay in the list but add to no category. Active expenses of
    // fuel 500, rent 2000 and fuel 300 give fuel 800, then rent 2000. The list runs newest first,
    // so the category of the newest active expense leads.
    for (const local::Expense& expense : result.expenses) {
      if (expense.status != "active") continue;
      auto found = std::find_if(result.byCategory.begin(), result.byCategory.end(),
                                [&](const auto& entry) { return entry.first == expense.category; });
      if (found == result.byCategory.end()) {
        result.byCategory.emplace_back(expense.category, expense.amountPaise);
      } else {
        found->second += expense.amountPaise;
      }
    }
    return result;
  });
}

namespace {

// One sale's share of the "how paid" chart.
struct PaidPart {
  std::string prefix;
  std::int64_t cash = 0, upi = 0, bank = 0, unpaid = 0;
};

// One document line's (or one document's category's) share of a sales chart.
struct SoldPart {
  std::string group;  // the item id, or the category
  std::string name;
  // Negative for a credit note, so returns lower the group's sum.
  std::int64_t paise = 0;
};

// The sums the charts keep per group, moved by each part that comes or goes.
struct PaidByPrefix {
  static const std::string& of(const PaidPart& part) { return part.prefix; }
  // Only the amounts move. The prefix of the sum stays empty here and is filled from the group's
  // key when howPaid makes its rows.
  static void add(HowPaidRow& sum, const PaidPart& part, std::int64_t sign) {
    sum.cash += sign * part.cash;
    sum.upi += sign * part.upi;
    sum.bank += sign * part.bank;
    sum.unpaid += sign * part.unpaid;
  }
};
// A group's sum and how many of its parts carry each name (the name shown is
// the greatest, as SQL's max()).
struct SoldSum {
  std::int64_t paise = 0;
  // Counts are kept because a greatest name alone could not be undone. With Tea on two parts and
  // Tea Gold on one, Tea Gold is shown; once that part goes, Tea is still known and takes its
  // place.
  std::map<std::string, std::int64_t> names;
};
struct SoldByGroup {
  static const std::string& of(const SoldPart& part) { return part.group; }
  static void add(SoldSum& sum, const SoldPart& part, std::int64_t sign) {
    sum.paise += sign * part.paise;
    // A known name keeps its count, since try_emplace inserts the 0 only for a new one.
    const auto name = sum.names.try_emplace(part.name, 0).first;
    // A name no part carries any more must leave the map, or largestSums would go on showing it. A
    // removal that came before its matching addition would pass through -1 and also end at 0.
    if ((name->second += sign) == 0) sum.names.erase(name);
  }
};
struct TradeByDay {
  static const std::string& of(const DailyTradeRow& part) { return part.date; }
  // The date is not touched; dailyTrade fills it in from the group's key.
  static void add(DailyTradeRow& sum, const DailyTradeRow& part, std::int64_t sign) {
    sum.salesPaise += sign * part.salesPaise;
    sum.purchasesPaise += sign * part.purchasesPaise;
  }
};
using PaidParts = KeptParts<PaidPart, GroupSums<HowPaidRow, PaidByPrefix>>;
using SoldParts = KeptParts<SoldPart, GroupSums<SoldSum, SoldByGroup>>;
using TradeParts = KeptParts<DailyTradeRow, GroupSums<DailyTradeRow, TradeByDay>>;

// The groups' sums, largest first, those above nothing only; equal sums in
// the order of their group.
std::vector<SalesByRow> largestSums(const SoldParts& parts, std::size_t limit) {
  std::vector<SalesByRow> rows;
  for (const auto& [group, entry] : parts.total().groups()) {
    // Returns can outweigh sales: 500 sold and 700 credited leave -200, and the group is left out.
    if (entry.sum.paise <= 0) continue;
    // The map is sorted by name, so its last key is the greatest one.
    rows.push_back({entry.sum.names.empty() ? std::string() : entry.sum.names.rbegin()->first, entry.sum.paise});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const SalesByRow& a, const SalesByRow& b) { return a.paise > b.paise; });
  // The cut comes after the sort, so the largest sums are the ones that stay.
  if (rows.size() > limit) rows.resize(limit);
  return rows;
}

}  // namespace

// Kept per sale of the period: a save reads the saved bill's share alone.
LiveQuery<std::vector<HowPaidRow>> HomeReads::howPaid(std::string from, std::string to,
                                                      const std::optional<std::string>& scope) const {
  // A sale's allocations are summed by mode in one pass over them, joined
  // and grouped, rather than looked up once per mode.
  const auto byMode = [](std::string_view when) {
    // The condition is pasted in as SQL text, so it must be a fixed literal, as in the calls
    // below. A CASE without ELSE gives null, which sum skips, and coalesce makes 0 of a sale where
    // nothing matched.
    return "coalesce(sum(CASE WHEN " + std::string(when) + " THEN a.amount_paise END), 0)";
  };
  const std::string owed = "(i.total_paise - i.tds_paise + i.tcs_paise)";
  // `+r.type`: the returns are found by their bill, not among every credit note by type.
  const std::string returned =
      "coalesce((SELECT sum(r.total_paise) FROM invoices r WHERE r.source_document_id = i.id "
      "AND r.status = 'final' AND +r.type = 'credit_note'), 0)";
  // Unpaid is owed less what active payments cover, less returns, and not below 0. A total of 1000
  // with 10 tds owes 990; 600 allocated and 200 returned leave 190. The covered amount takes every
  // mode, so a mode other than the three lowers unpaid without showing in a column. The grouping
  // is passed apart from the statement, as a further condition has to stand before it.
  const PartsRead read(scopedTo(
      "SELECT i.id AS id, s.prefix AS prefix, " + byMode("p.mode = 'cash'") + " AS cash, " +
          byMode("p.mode = 'upi'") + " AS upi, " + byMode("p.mode = 'bank'") + " AS bank, max(0, " + owed +
          " - min(" + owed + ", " + byMode("p.id IS NOT NULL") + ") - " + returned + ") AS unpaid "
          "FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
          // Only active payments count: an allocation of another has no payment here and sums nowhere.
          "LEFT JOIN payment_allocations a ON a.invoice_id = i.id "
          "LEFT JOIN payments p ON p.id = a.payment_id AND p.status = 'active' "
          "WHERE i.type = 'sale' AND i.status = 'final' AND i.invoice_date BETWEEN ? AND ?",
      scope), " GROUP BY i.id", "i.id", {"i.type", "i.invoice_date"});
  // Copied to a local so that the closure captures the pointer itself and not this object, which
  // the view may outlive.
  local::AppDatabase* database = database_;
  return keptView<std::vector<HowPaidRow>, PaidParts>(
      *database_, tablesOf<local::Invoice, local::InvoiceSery, local::Payment, local::PaymentAllocation>(),
      [database, read, from = std::move(from), to = std::move(to)](PaidParts& parts,
                                                                     const TouchedDocuments::Touches* touches) {
        // Without touches the key list is null and the read is not narrowed to documents; with
        // them, only the touched documents are read again.
        parts.update(touches ? &touches->documents : nullptr, [&](const std::vector<std::string>* keys, auto&& add) {
          // The two dates go in first because the BETWEEN placeholders come first. The same list
          // is handed to read.sql, so the statement is built before it runs.
          std::vector<sql::SqlValue> arguments{from, to};
          const std::string sql = read.sql(keys, arguments);
          eachRow(database->connection(), sql, arguments, [&](const sql::Statement& row) {
            add(textOf(row, "id"), PaidPart{textOf(row, "prefix"), integerOf(row, "cash"), integerOf(row, "upi"),
                                            integerOf(row, "bank"), integerOf(row, "unpaid")});
          });
        });
      },
      [](const PaidParts& parts) {
        std::vector<HowPaidRow> rows;
        for (const auto& [prefix, entry] : parts.total().groups()) {
          // The kept sum has no prefix of its own, so the copy gets it from the group's key.
          rows.push_back(entry.sum);
          rows.back().prefix = prefix;
        }
        return rows;
      });
}

// Kept per document line (best products) or per document and category: a
// save reads the saved bill's lines alone. A document's lines of one
// category are summed as they come, one after another, rather than grouped
// by SQL, which would sort the month's lines first; a category met again
// later in the same document is a second part of it, which sums the same.
LiveQuery<std::vector<SalesByRow>> HomeReads::salesBy(std::string from, std::string to,
                                                      const std::optional<std::string>& scope, bool products) const {
  // The WHERE below lets in only sales and credit notes, so ELSE means a credit note: 500 sold and
  // 120 credited come to 380.
  const std::string amount = "CASE i.type WHEN 'sale' THEN l.total_paise ELSE -l.total_paise END";
  // Null, blank and missing categories, and lines without an item, all fall into one group with an
  // empty name. Trimming keeps a category typed with stray spaces from becoming a group of its
  // own.
  const std::string category = "coalesce(nullif(trim(it.category), ''), '')";
  // Products are grouped by item id, so two items of the same name stay apart and a renamed item
  // stays one. The item's present name is preferred to the one on the line. Lines without an item
  // count for categories but not for products.
  const PartsRead read(scopedTo(
      (products ? "SELECT i.id AS id, l.item_id AS grp, coalesce(it.name, l.name) AS name, "
                : "SELECT i.id AS id, " + category + " AS grp, " + category + " AS name, ") +
          amount + " AS t "
          "FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id LEFT JOIN items it ON it.id = l.item_id "
          "WHERE i.status = 'final' AND i.type IN ('sale', 'credit_note') AND i.invoice_date BETWEEN ? AND ?" +
          (products ? " AND l.item_id IS NOT NULL" : ""),
      scope), "", "i.id", {"i.type", "i.invoice_date"});
  local::AppDatabase* database = database_;
  return keptView<std::vector<SalesByRow>, SoldParts>(
      *database_, tablesOf<local::Invoice, local::InvoiceLine, local::Item>(),
      [database, read, products, from = std::move(from), to = std::move(to)](
          SoldParts& parts, const TouchedDocuments::Touches* touches) {
        parts.update(touches ? &touches->documents : nullptr, [&](const std::vector<std::string>* keys, auto&& add) {
          std::vector<sql::SqlValue> arguments{from, to};
          const std::string sql = read.sql(keys, arguments);
          std::optional<std::pair<std::string, SoldPart>> summing;  // a document's category so far
          eachRow(database->connection(), sql, arguments, [&](const sql::Statement& row) {
            SoldPart part{textOf(row, "grp"), textOf(row, "name"), integerOf(row, "t")};
            // For products each line is a part of its own, so one document id may be added several
            // times.
            if (products) {
              add(textOf(row, "id"), std::move(part));
              return;
            }
            // A view avoids copying the id for each line. It is used only while this row is
            // current, and is copied below before it is kept.
            const std::string_view id = row.textView(row.columnIndex("id"));
            // Only neighbouring lines are joined. Tea 100, Tea 50, Rice 30, Tea 20 in one bill
            // become the parts Tea 150, Rice 30 and Tea 20, and the group sum still gives Tea 170.
            if (summing && summing->first == id && summing->second.group == part.group) {
              summing->second.paise += part.paise;
              return;
            }
            // A new document or category ends the run, which is handed over before emplace puts
            // the next one in its place.
            if (summing) add(std::move(summing->first), std::move(summing->second));
            summing.emplace(std::string(id), std::move(part));
          });
          // No later row pushes out the last run, so it is added here; without this the last
          // category read would be lost. A read without rows leaves nothing to add.
          if (summing) add(std::move(summing->first), std::move(summing->second));
        });
      },
      [products](const SoldParts& parts) {
        // Products stop at the six largest; for categories the greatest possible limit means no
        // cut.
        return largestSums(parts, products ? 6 : std::numeric_limits<std::size_t>::max());
      });
}

// Kept per document of the period: a save reads the saved bill's row alone.
LiveQuery<std::vector<DailyTradeRow>> HomeReads::dailyTrade(std::string from, std::string to,
                                                            const std::optional<std::string>& scope) const {
  // Each document fills one side and gives 0 on the other, with notes counted against their side:
  // a purchase of 800 and a debit note of 300 on one day give purchases of 500. A day's figure can
  // be negative when notes exceed bills.
  const PartsRead read(
      scopedTo("SELECT i.id AS id, i.invoice_date AS day, CASE i.type WHEN 'sale' THEN i.total_paise "
               "WHEN 'credit_note' THEN -i.total_paise ELSE 0 END AS sales, CASE i.type WHEN 'purchase' THEN "
               "i.total_paise WHEN 'debit_note' THEN -i.total_paise ELSE 0 END AS purchases FROM invoices i "
               "WHERE i.status = 'final' AND i.type IN ('sale', 'credit_note', 'purchase', 'debit_note') "
               "AND i.invoice_date BETWEEN ? AND ?",
               scope),
      "", "i.id", {"i.type", "i.invoice_date"});
  local::AppDatabase* database = database_;
  return keptView<std::vector<DailyTradeRow>, TradeParts>(
      *database_, tablesOf<local::Invoice>(),
      [database, read, from = std::move(from), to = std::move(to)](TradeParts& parts,
                                                                   const TouchedDocuments::Touches* touches) {
        parts.update(touches ? &touches->documents : nullptr, [&](const std::vector<std::string>* keys, auto&& add) {
          std::vector<sql::SqlValue> arguments{from, to};
          eachRow(database->connection(), read.sql(keys, arguments), arguments, [&](const sql::Statement& row) {
            add(textOf(row, "id"), DailyTradeRow{textOf(row, "day"), integerOf(row, "sales"), integerOf(row, "purchases")});
          });
        });
      },
      [](const TradeParts& parts) {
        std::vector<DailyTradeRow> rows;
        for (const auto& [date, entry] : parts.total().groups()) {
          rows.push_back(entry.sum);
          // The sum was built from amounts alone, so the row gets its day from the group's key.
          rows.back().date = date;
        }
        return rows;
      });
}

}  // namespace tamvio::data::repositories
