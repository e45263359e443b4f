#include "data/repositories/touched_documents.h"

#include <cstdint>

#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

namespace {

// Each write and what it touches, as a SELECT giving the columns `kind`
// ('document', 'party' or '*') and `key`.
constexpr const char* documentTouchingWrites[][3] = {
    // A document, and the bill a return names (its returned amount).
    {"invoices", "INSERT",
     "SELECT 'document' AS kind, NEW.id AS key UNION SELECT 'document', NEW.source_document_id"},
    {"invoices", "UPDATE",
     "SELECT 'document' AS kind, OLD.id AS key UNION SELECT 'document', NEW.id "
     "UNION SELECT 'document', OLD.source_document_id UNION SELECT 'document', NEW.source_document_id"},
    {"invoices", "DELETE",
     "SELECT 'document' AS kind, OLD.id AS key UNION SELECT 'document', OLD.source_document_id"},
    {"invoice_lines", "INSERT", "SELECT 'document' AS kind, NEW.invoice_id AS key"},
    {"invoice_lines", "UPDATE",
     "SELECT 'document' AS kind, OLD.invoice_id AS key UNION SELECT 'document', NEW.invoice_id"},
    {"invoice_lines", "DELETE", "SELECT 'document' AS kind, OLD.invoice_id AS key"},
    {"payment_allocations", "INSERT", "SELECT 'document' AS kind, NEW.invoice_id AS key"},
    {"payment_allocations", "UPDATE",
     "SELECT 'document' AS kind, OLD.invoice_id AS key UNION SELECT 'document', NEW.invoice_id"},
    {"payment_allocations", "DELETE", "SELECT 'document' AS kind, OLD.invoice_id AS key"},
    // A payment's status or mode decides how its allocations count.
    {"payments", "UPDATE",
     "SELECT DISTINCT 'document' AS kind, a.invoice_id AS key FROM main.payment_allocations a "
     "WHERE a.payment_id IN (OLD.id, NEW.id)"},
    {"payments", "DELETE",
     "SELECT DISTINCT 'document' AS kind, a.invoice_id AS key FROM main.payment_allocations a "
     "WHERE a.payment_id = OLD.id"},
    {"ledger_entries", "INSERT", "SELECT 'party' AS kind, NEW.party_id AS key"},
    {"ledger_entries", "UPDATE", "SELECT 'party' AS kind, OLD.party_id AS key UNION SELECT 'party', NEW.party_id"},
    {"ledger_entries", "DELETE", "SELECT 'party' AS kind, OLD.party_id AS key"},
    // Shown by name on every document's parts.
    {"invoice_series", "UPDATE OF prefix", "SELECT '*' AS kind, '' AS key"},
    {"invoice_series", "DELETE", "SELECT '*' AS kind, '' AS key"},
    {"items", "UPDATE OF id, name, category", "SELECT '*' AS kind, '' AS key"},
    {"items", "DELETE", "SELECT '*' AS kind, '' AS key"},
};

}  // namespace

TouchedDocuments::TouchedDocuments(local::AppDatabase& database) : database_(database), alive_(database.changes()) {
  const void* self = this;
  name_ = "documents:" + std::to_string(reinterpret_cast<std::uintptr_t>(self));
}

TouchedDocuments::~TouchedDocuments() {
  if (!following_ || alive_.expired()) return;
  try {
    sql::Connection& connection = database_.connection();
    for (const char* text : {"DELETE FROM temp.touched_document_readers WHERE name = ?1",
                             "DELETE FROM temp.touched_documents WHERE reader = ?1"}) {
      sql::Statement statement(connection, text);
      statement.bindAll({name_});
      statement.run();
    }
  } catch (const std::exception&) {
    // The database closed first: its temporary tables went with it.
  }
}

void TouchedDocuments::follow() {
  if (following_) return;
  sql::Connection& connection = database_.connection();
  const auto run = [&](const std::string& text, std::vector<sql::SqlValue> arguments = {}) {
    sql::Statement statement(connection, text);
    statement.bindAll(arguments);
    statement.run();
  };
  run("CREATE TEMP TABLE IF NOT EXISTS touched_document_readers (name TEXT PRIMARY KEY) WITHOUT ROWID");
  run("CREATE TEMP TABLE IF NOT EXISTS touched_documents (reader TEXT NOT NULL, kind TEXT NOT NULL, "
      "key TEXT NOT NULL, PRIMARY KEY (reader, kind, key)) WITHOUT ROWID");
  int n = 0;
  for (const auto& [table, event, keys] : documentTouchingWrites) {
    run("CREATE TEMP TRIGGER IF NOT EXISTS touched_document_by_" + std::string(table) + "_" + std::to_string(n++) +
        " AFTER " + event + " ON main." + table +
        // No OR IGNORE: the statement that fires the trigger would impose its own conflict rule.
        " BEGIN INSERT INTO touched_documents (reader, kind, key) SELECT r.name, x.kind, x.key "
        "FROM touched_document_readers r, (" +
        keys + ") x WHERE x.key IS NOT NULL AND NOT EXISTS (SELECT 1 FROM touched_documents c "
        "WHERE c.reader = r.name AND c.kind = x.kind AND c.key = x.key); END");
  }
  run("INSERT OR IGNORE INTO temp.touched_document_readers (name) VALUES (?1)", {name_});
  following_ = true;
}

TouchedDocuments::Touches TouchedDocuments::touches() {
  follow();
  Touches touched;
  eachRow(database_.connection(), "SELECT kind, key FROM temp.touched_documents WHERE reader = ?1", {name_},
          [&](const sql::Statement& row) {
            const std::string_view kind = row.textView(0);
            if (kind == "document") {
              touched.documents.push_back(row.text(1));
            } else if (kind == "party") {
              touched.parties.push_back(row.text(1));
            } else {
              touched.everything = true;
            }
          });
  return touched;
}

void TouchedDocuments::forget() {
  if (!following_) return;
  sql::Statement statement(database_.connection(), "DELETE FROM temp.touched_documents WHERE reader = ?1");
  statement.bindAll({name_});
  statement.run();
}

}  // namespace tamvio::data::repositories
