#include "data/repositories/touched_documents.h"

#include <set>

namespace tamvio::data::repositories {

namespace {

// Each write and what it touches: `kind` 'document' (`key` an invoice),
// 'party' (a party to work out again), 'entry' (`key` a party, `rid` its new
// ledger entry) or '*'.
constexpr ChangeTracker::Write documentTouchingWrites[] = {
    // A document, and the bill a return names (its returned amount).
    {"invoices", "INSERT",
     "SELECT 'document' AS kind, NEW.id AS key, '' AS rid UNION SELECT 'document', NEW.source_document_id, ''"},
    {"invoices", "UPDATE",
     "SELECT 'document' AS kind, OLD.id AS key, '' AS rid UNION SELECT 'document', NEW.id, '' "
     "UNION SELECT 'document', OLD.source_document_id, '' UNION SELECT 'document', NEW.source_document_id, ''"},
    {"invoices", "DELETE",
     "SELECT 'document' AS kind, OLD.id AS key, '' AS rid UNION SELECT 'document', OLD.source_document_id, ''"},
    {"invoice_lines", "INSERT", "SELECT 'document' AS kind, NEW.invoice_id AS key, '' AS rid"},
    {"invoice_lines", "UPDATE",
     "SELECT 'document' AS kind, OLD.invoice_id AS key, '' AS rid UNION SELECT 'document', NEW.invoice_id, ''"},
    {"invoice_lines", "DELETE", "SELECT 'document' AS kind, OLD.invoice_id AS key, '' AS rid"},
    {"payment_allocations", "INSERT", "SELECT 'document' AS kind, NEW.invoice_id AS key, '' AS rid"},
    {"payment_allocations", "UPDATE",
     "SELECT 'document' AS kind, OLD.invoice_id AS key, '' AS rid UNION SELECT 'document', NEW.invoice_id, ''"},
    {"payment_allocations", "DELETE", "SELECT 'document' AS kind, OLD.invoice_id AS key, '' AS rid"},
    // A payment's status or mode decides how its allocations count.
    {"payments", "UPDATE",
     "SELECT DISTINCT 'document' AS kind, a.invoice_id AS key, '' AS rid FROM main.payment_allocations a "
     "WHERE a.payment_id IN (OLD.id, NEW.id)"},
    {"payments", "DELETE",
     "SELECT DISTINCT 'document' AS kind, a.invoice_id AS key, '' AS rid FROM main.payment_allocations a "
     "WHERE a.payment_id = OLD.id"},
    {"ledger_entries", "INSERT", "SELECT 'entry' AS kind, NEW.party_id AS key, NEW.id AS rid"},
    {"ledger_entries", "UPDATE",
     "SELECT 'party' AS kind, OLD.party_id AS key, '' AS rid UNION SELECT 'party', NEW.party_id, ''"},
    {"ledger_entries", "DELETE", "SELECT 'party' AS kind, OLD.party_id AS key, '' AS rid"},
    // Shown by name on every document's parts.
    {"invoice_series", "UPDATE OF prefix", "SELECT '*' AS kind, '' AS key, '' AS rid"},
    {"invoice_series", "DELETE", "SELECT '*' AS kind, '' AS key, '' AS rid"},
    {"items", "UPDATE OF id, name, category", "SELECT '*' AS kind, '' AS key, '' AS rid"},
    {"items", "DELETE", "SELECT '*' AS kind, '' AS key, '' AS rid"},
};

constexpr ChangeTracker::Tracked trackedDocuments{"documents", documentTouchingWrites, "*", ""};

}  // namespace

TouchedDocuments::TouchedDocuments(local::AppDatabase& database) : tracker_(database, trackedDocuments) {}

TouchedDocuments::Touches TouchedDocuments::touches() {
  Touches touched;
  std::set<std::string> reworked;
  std::vector<ChangeTracker::Touch> entries;
  for (ChangeTracker::Touch& touch : tracker_.touches()) {
    if (touch.kind == "document") {
      touched.documents.push_back(std::move(touch.key));
    } else if (touch.kind == "party") {
      reworked.insert(touch.key);
      touched.parties.push_back(std::move(touch.key));
    } else if (touch.kind == "entry") {
      entries.push_back(std::move(touch));
    } else {
      touched.everything = true;
    }
  }
  // A party worked out again counts its new entries already.
  for (ChangeTracker::Touch& entry : entries) {
    if (!reworked.contains(entry.key)) touched.entries.push_back(std::move(entry.row));
  }
  return touched;
}

void TouchedDocuments::forget() { tracker_.forget(); }

}  // namespace tamvio::data::repositories
