#pragma once
// A store over a business with three items (two that track stock, one that
// does not), builders of invoice payloads and records, and the books of a
// database as compact text: what the invoice tests compare. `freshBooks`
// is the oracle for "the books net to the current version": the books (or
// the replaced versions kept) of a database where only the given records
// (the current content) were applied.
#include <string>
#include <vector>

#include "data/local/tables/gst_filings_table.h"
#include "data/local/tables/items_table.h"
#include "store_fixture.h"

namespace tamvio::data::local::testing {

inline constexpr const char* trackedItem = "item-t";
inline constexpr const char* serialItem = "item-s";
inline constexpr const char* untrackedItem = "item-n";

inline void seedItems(AppDatabase& database) {
  for (const auto& [id, tracks] :
       std::vector<std::pair<std::string, bool>>{{trackedItem, true}, {serialItem, true}, {untrackedItem, false}}) {
    sql::insert(database.connection(), ItemsCompanion{.id = id, .name = "Item " + id, .trackStock = tracks});
  }
}

inline std::string rowsText(AppDatabase& database, const std::string& select) {
  sql::Statement statement(database.connection(), select);
  std::string text;
  while (statement.step()) {
    if (!text.empty()) text += ' ';
    for (int column = 0; column + 1 < statement.columnCount(); ++column) {
      const std::string part = statement.isNull(column) ? "" : statement.text(column);
      if (column && part.empty()) continue;
      text += (column ? "/" : "") + part;
    }
    text += "=" + statement.text(statement.columnCount() - 1);
  }
  return text;
}

// Net debit minus credit per account and party, over every journal.
inline std::string ledgerText(AppDatabase& database) {
  return rowsText(database,
                  "SELECT account, party_id, sum(debit_paise - credit_paise) FROM ledger_entries GROUP BY 1, 2 "
                  "HAVING sum(debit_paise - credit_paise) <> 0 ORDER BY 1, 2");
}

// Stock per item (and godown and batch when there is one): the sum of its movements.
inline std::string stockText(AppDatabase& database) {
  return rowsText(database,
                  "SELECT item_id, godown_id, batch_id, sum(qty_delta_milli) FROM stock_movements GROUP BY 1, 2, 3 "
                  "HAVING sum(qty_delta_milli) <> 0 ORDER BY 1, 2, 3");
}

// The balance of each serial number that is not 0.
inline std::string serialText(AppDatabase& database) {
  return rowsText(database,
                  "SELECT item_id, serial, sum(direction) FROM serial_entries GROUP BY 1, 2 "
                  "HAVING sum(direction) <> 0 ORDER BY 1, 2");
}

// Ledger nets per document, stock and serials: equal texts, equal books.
inline std::string booksText(AppDatabase& database) {
  return "ledger: " +
         rowsText(database,
                  "SELECT source_id, account, party_id, sum(debit_paise - credit_paise) FROM ledger_entries "
                  "GROUP BY 1, 2, 3 HAVING sum(debit_paise - credit_paise) <> 0 ORDER BY 1, 2, 3") +
         "\nstock: " + stockText(database) + "\nserials: " + serialText(database);
}

// The replaced versions of bills that a database keeps, as text.
inline std::string versionsText(AppDatabase& database) {
  return rowsText(database, "SELECT invoice_id, version, replaced_by_name, replaced_at, snapshot FROM invoice_versions "
                            "ORDER BY invoice_id, version");
}

// `text` of that database: its books unless another text is asked for.
inline std::string freshBooks(const std::vector<SyncOp>& records, std::string (*text)(AppDatabase&) = booksText) {
  AppDatabase fresh(":memory:");
  seedItems(fresh);
  LocalStore store(fresh, [] { return fixedNow(); });
  for (const SyncOp& record : records) sql::inTransaction(fresh.connection(), [&] { store.apply(record); });
  return text(fresh);
}

struct LineDraft {
  std::string id;
  std::optional<std::string> itemId;
  std::int64_t qtyMilli = 1000;
  std::int64_t pricePaise = 10000;
  Json extra = Json::object();  // keys that replace or add to the built line
};

// A line at 18 % GST (9 % CGST + 9 % SGST); amounts exact for the test prices.
inline Json line(const LineDraft& draft) {
  const std::int64_t taxable = draft.qtyMilli * draft.pricePaise / 1000;
  const std::int64_t half = taxable * 900 / 10000;
  Json line = {{"id", draft.id},
               {"name", "Line " + draft.id},
               {"unit", "pcs"},
               {"qty_milli", draft.qtyMilli},
               {"unit_price_paise", draft.pricePaise},
               {"discount_paise", 0},
               {"price_includes_tax", false},
               {"tax_rate_bp", 1800},
               {"taxable_paise", taxable},
               {"cgst_paise", half},
               {"sgst_paise", half},
               {"igst_paise", 0},
               {"total_paise", taxable + 2 * half}};
  if (draft.itemId) line["item_id"] = *draft.itemId;
  line.update(draft.extra);
  return line;
}

// A document of the kind (no "type" key when kind is empty) for party-1 on
// 2026-03-10, its amounts the sums of its lines; `extra` replaces or adds keys.
inline Json bill(const std::string& kind, const std::vector<LineDraft>& lines, const Json& extra = Json::object()) {
  Json payload = Json::object();
  if (!kind.empty()) payload["type"] = kind;
  std::int64_t subtotal = 0, cgst = 0, sgst = 0;
  Json lineList = Json::array();
  for (const LineDraft& draft : lines) {
    Json built = line(draft);
    subtotal += built["taxable_paise"].get<std::int64_t>();
    cgst += built["cgst_paise"].get<std::int64_t>();
    sgst += built["sgst_paise"].get<std::int64_t>();
    lineList.push_back(std::move(built));
  }
  payload.update(Json{{"series_id", "series-a"},
                      {"number", 1},
                      {"finalized_at", "2026-03-10T11:00:00+05:30"},
                      {"invoice_date", "2026-03-10"},
                      {"party_id", "party-1"},
                      {"subtotal_paise", subtotal},
                      {"cgst_paise", cgst},
                      {"sgst_paise", sgst},
                      {"igst_paise", 0},
                      {"round_off_paise", 0},
                      {"total_paise", subtotal + cgst + sgst},
                      {"made_by_name", "Asha"},
                      {"lines", lineList}});
  payload.update(extra);
  return payload;
}

inline Json without(Json payload, const std::string& key) {
  payload.erase(key);
  return payload;
}

// Records of the document `id`, as the repository makes them (user "user-1").
inline SyncOp invoiceOp(const std::string& id, const std::string& opType, Json payload, const std::string& hlc,
                        std::string opId = "") {
  if (opId.empty()) opId = "op-invoice-" + id + "-" + opType + "-" + hlc;
  return SyncOp{std::move(opId), "invoice", id, opType, std::move(payload), hlc, std::string("user-1")};
}
inline SyncOp finalize(const std::string& id, const Json& payload) {
  return invoiceOp(id, "finalize", payload, stamp(1000));
}
inline SyncOp edit(const std::string& id, std::int64_t base, Json payload) {
  payload.update(Json{{"base_version", base}, {"edited_at", "2026-03-12T10:00:00Z"}, {"made_by_name", "Ravi"}});
  return invoiceOp(id, "edit", payload, stamp(2000 + base));
}
inline SyncOp cancel(const std::string& id, const std::string& at = "2026-03-31T20:00:00Z") {
  return invoiceOp(id, "cancel", {{"cancelled_at", at}, {"cancel_reason", "Wrong party"}}, stamp(3000));
}
inline SyncOp bin(const std::string& id, const std::string& opType, std::int64_t base) {
  Json payload = {{"base_version", base}, {"made_by_name", "Ravi"}};
  payload[opType == "delete" ? "deleted_at" : "restored_at"] = "2026-03-20T05:00:00Z";
  return invoiceOp(id, opType, payload, stamp(4000 + base));
}

class InvoiceTest : public StoreTest {
protected:
  void SetUp() override { seedItems(database); }

  // Empties every table and seeds the items again: one case of a table, one world.
  void resetBooks() {
    for (const TableInfo& table : AppDatabase::allTables()) db().exec("DELETE FROM \"" + std::string(table.name) + "\"");
    seedItems(database);
  }

  void addFiling(const std::string& period, bool live = true) {
    GstFilingsCompanion filing{.id = "filing-" + period, .period = period, .returnType = std::string("gstr1"),
                               .filedOn = std::string("2026-04-11")};
    if (!live) filing.deletedAt = std::optional<core::Moment>(fixedNow());
    sql::insert(db(), filing);
  }

  void setTracking(const std::string& itemId, bool tracks) {
    sql::update(db(), ItemsCompanion{.trackStock = tracks}, "\"id\" = ?1", {itemId});
  }

  // Every journal balances, and every serial's balance is what the movements
  // that carry it say.
  void expectSoundBooks() {
    EXPECT_EQ(count("SELECT count(*) FROM (SELECT journal_id FROM ledger_entries GROUP BY journal_id "
                    "HAVING sum(debit_paise) <> sum(credit_paise))"),
              0)
        << "unbalanced journal";
    EXPECT_EQ(rowsText(database,
                       "SELECT m.item_id, j.value, sum(CASE WHEN m.qty_delta_milli > 0 THEN 1 "
                       "WHEN m.qty_delta_milli < 0 THEN -1 ELSE 0 END) AS balance "
                       "FROM stock_movements m, json_each(m.serials) j WHERE m.serials IS NOT NULL "
                       "GROUP BY 1, 2 HAVING balance <> 0 ORDER BY 1, 2"),
              serialText(database))
        << "serial entries disagree with the movements";
  }

  std::string invoiceColumn(const std::string& id, const std::string& column) {
    sql::Statement select(db(), "SELECT " + column + " FROM invoices WHERE id = ?1");
    select.bind(1, id);
    if (!select.step()) return "";
    return select.isNull(0) ? "NULL" : select.text(0);
  }
};

}  // namespace tamvio::data::local::testing
