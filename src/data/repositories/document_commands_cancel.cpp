// DocumentCommands: cancelling documents, the recycle bin and restoring.
#include <stdexcept>

#include "data/local/records/document_state_records.h"
#include "data/local/records/record_json.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/payments_table.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_rules.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/repository_gate.h"
#include "domain/documents/document_kind.h"

namespace tamvio::data::repositories {
namespace {

using domain::rights::UserGrid;
using local::records::InvoiceBinRecord;
using local::records::InvoiceCancelRecord;
using local::records::PaymentBinRecord;


// Whether a final document of the blocking kind was made from this one.
bool hasFinal(sql::Connection& connection, const std::string& id, std::string_view type) {
  sql::Statement select(
      connection, "SELECT 1 FROM invoices WHERE source_document_id = ? AND type = ? AND status = 'final' LIMIT 1");
  select.bind(1, id).bind(2, std::string(type));
  return select.step();
}

// The returns that keep a sale or supplier bill from being cancelled or binned.
std::optional<std::string_view> returnKind(std::string_view type) {
  const auto* traits = domain::documents::traitsOf(type);
  if (traits == nullptr || !traits->returnedAs) return std::nullopt;
  return domain::documents::codeOf(*traits->returnedAs);
}

}  // namespace

void DocumentCommands::cancelBill(const std::string& billId, const std::string& reason) {
  const local::Invoice bill = sql::requireById<local::Invoice>(gate_.database_.connection(), billId);
  const std::vector<std::string> rights = rightsFor(bill.type);
  gate_.require(rights);
  gate_.requireAction(UserGrid::documentRows(bill.type), "cancel", bill.firmId ? bill.firmId : gate_.firmId_);
  gate_.requireFirm(bill.firmId, rights);
  // Only a final document has postings to mirror; a second cancel, or one of
  // a binned document, would leave the books as they are but say otherwise.
  if (bill.status != "final") throw std::invalid_argument("This bill is not saved.");
  if (const auto returns = returnKind(bill.type); returns && hasFinal(gate_.database_.connection(), billId, *returns)) {
    throw BillHasReturns(false);
  }
  InvoiceCancelRecord cancel{.type = bill.type, .cancelledAt = local::records::utcText(gate_.now_())};
  if (!reason.empty()) cancel.cancelReason = reason;
  gate_.store_.record(gate_.op("invoice", "cancel", billId, cancel.toJson()));
}

void DocumentCommands::deleteBill(const std::string& billId) { bin(billId, true); }
void DocumentCommands::restoreBill(const std::string& billId) { bin(billId, false); }

void DocumentCommands::bin(const std::string& billId, bool deleting) {
  sql::Connection& connection = gate_.database_.connection();
  const local::Invoice bill = sql::requireById<local::Invoice>(connection, billId);
  const std::vector<std::string> rights = rightsFor(bill.type);
  gate_.require(rights);
  gate_.requireSavedChange(UserGrid::documentRows(bill.type), "delete", bill.firmId);
  gate_.requireFirm(bill.firmId, rights);
  if (bill.status != (deleting ? "final" : "deleted")) {
    throw std::invalid_argument(deleting ? "This bill is not saved." : "This bill is not in the Recycle bin.");
  }
  if (gate_.booksClosedUntil_ && bill.invoiceDate <= *gate_.booksClosedUntil_)
    throw PeriodClosed(*gate_.booksClosedUntil_);
  if (deleting) {
    if (domain::documents::findDocumentKind(bill.type) == domain::documents::DocumentKind::deliveryChallan &&
        hasFinal(connection, billId, "sale")) {
      throw SlipBilled();
    }
    if (const auto returns = returnKind(bill.type); returns && hasFinal(connection, billId, *returns)) {
      throw BillHasReturns(true);
    }
  }
  // The payments taken with the bill and set against it alone follow it.
  sql::Statement payments(
      connection,
      "SELECT p.id, p.version FROM payments p WHERE p.status = ? AND EXISTS (SELECT 1 FROM "
      "payment_allocations a WHERE a.payment_id = p.id AND a.invoice_id = ?) AND NOT EXISTS "
      "(SELECT 1 FROM payment_allocations a WHERE a.payment_id = p.id AND a.invoice_id <> ?) "
      "AND (p.with_bill = 1 OR (p.with_bill IS NULL AND p.receipt_number IS NULL AND p.paid_on = ?))");
  payments.bind(1, std::string(deleting ? "active" : "deleted"))
      .bind(2, billId)
      .bind(3, billId)
      .bind(4, bill.invoiceDate);
  std::vector<std::pair<std::string, std::int64_t>> found;
  while (payments.step()) found.emplace_back(payments.text(0), payments.integer(1));

  const std::string at = local::records::utcText(gate_.now_());
  InvoiceBinRecord change{.type = bill.type, .baseVersion = bill.version, .madeByName = gate_.madeByName_};
  (deleting ? change.deletedAt : change.restoredAt) = at;
  const std::string opType = deleting ? "delete" : "restore";
  std::vector<local::SyncOp> records{gate_.op("invoice", opType, billId, change.toJson())};
  for (const auto& [id, version] : found) {
    records.push_back(gate_.op("payment", opType, id, PaymentBinRecord{.baseVersion = version}.toJson()));
  }
  gate_.store_.recordAll(records);
}

void DocumentCommands::restore(std::string_view kind, const std::string& id) {
  if (kind == "party") {
    gate_.require({"parties"});
  } else if (kind == "item") {
    gate_.require({"items"});
  } else if (kind == "staff") {
    gate_.require({"attendance"});
  } else {
    throw std::invalid_argument("Nothing to restore: " + std::string(kind));
  }
  std::vector<local::SyncOp> records{gate_.op(std::string(kind), "restore", id, core::JsonObject::object())};
  if (kind == "item") {
    // The variants that went to the bin with their parent come back with it:
    // their bin stamp is not older than the parent's. One binned before on
    // its own has an older stamp and stays where it is.
    sql::Statement variants(
        gate_.database_.connection(),
        "SELECT v.id FROM items v JOIN items p ON p.id = v.parent_item_id "
        "WHERE p.id = ?1 AND v.id <> ?1 AND p.deleted_at IS NOT NULL AND v.deleted_at IS NOT NULL "
        "AND json_extract(v.field_hlcs, '$.deleted_at') >= json_extract(p.field_hlcs, '$.deleted_at') "
        "ORDER BY v.rowid");
    variants.bind(1, id);
    while (variants.step())
      records.push_back(gate_.op("item", "restore", variants.text(0), core::JsonObject::object()));
  }
  gate_.store_.recordAll(records);
}

}  // namespace tamvio::data::repositories
