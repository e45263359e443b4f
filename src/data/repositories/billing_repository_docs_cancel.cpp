// BillingRepository: cancelling documents, the recycle bin and restoring.
#include <stdexcept>

#include "data/local/records/document_state_records.h"
#include "data/local/records/record_json.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/payments_table.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_rules.h"
#include "data/repositories/repository_errors.h"

namespace tamvio::data::repositories {
namespace {

using domain::rights::UserGrid;
using local::records::InvoiceBinRecord;
using local::records::InvoiceCancelRecord;
using local::records::PaymentBinRecord;

constexpr std::string_view paymentRows[] = {"sale_invoice", "sale_docs", "counter", "purchase_docs"};

// Whether a final document of the blocking kind was made from this one.
bool hasFinal(sql::Connection& connection, const std::string& id, std::string_view type) {
  sql::Statement select(connection,
                        "SELECT 1 FROM invoices WHERE source_document_id = ? AND type = ? AND status = 'final' LIMIT 1");
  select.bind(1, id).bind(2, std::string(type));
  return select.step();
}

// The returns that keep a sale or supplier bill from being cancelled or binned.
std::optional<std::string_view> returnKind(std::string_view type) {
  if (type == "sale") return "credit_note";
  if (type == "purchase") return "debit_note";
  return std::nullopt;
}

}  // namespace

void BillingRepository::requireSavedChange(std::span<const std::string_view> rows, std::string_view action,
                                           const std::optional<std::string>& firm) const {
  if (can("owner")) return;
  // A grid without a permission map allows everything else, but not this.
  if (grid_.permissions.has_value() && grid_.forFirm(firm).canAny(rows, action)) return;
  throw NotAllowed(std::vector<std::string>(rows.begin(), rows.end()));
}

void BillingRepository::cancelBill(const std::string& billId, const std::string& reason) {
  const local::Invoice bill = sql::requireById<local::Invoice>(database_.connection(), billId);
  const std::vector<std::string> rights = rightsFor(bill.type);
  require(rights);
  requireAction(UserGrid::documentRows(bill.type), "cancel", bill.firmId ? bill.firmId : firmId_);
  requireFirm(bill.firmId, rights);
  // Only a final document has postings to mirror; a second cancel, or one of
  // a binned document, would leave the books as they are but say otherwise.
  if (bill.status != "final") throw std::invalid_argument("This bill is not saved.");
  if (const auto returns = returnKind(bill.type); returns && hasFinal(database_.connection(), billId, *returns)) {
    throw BillHasReturns(false);
  }
  InvoiceCancelRecord cancel{.type = bill.type, .cancelledAt = local::records::utcText(now_())};
  if (!reason.empty()) cancel.cancelReason = reason;
  store_.record(op("invoice", "cancel", billId, cancel.toJson()));
}

void BillingRepository::deleteBill(const std::string& billId) { bin(billId, true); }
void BillingRepository::restoreBill(const std::string& billId) { bin(billId, false); }

void BillingRepository::bin(const std::string& billId, bool deleting) {
  sql::Connection& connection = database_.connection();
  const local::Invoice bill = sql::requireById<local::Invoice>(connection, billId);
  const std::vector<std::string> rights = rightsFor(bill.type);
  require(rights);
  requireSavedChange(UserGrid::documentRows(bill.type), "delete", bill.firmId);
  requireFirm(bill.firmId, rights);
  if (bill.status != (deleting ? "final" : "deleted")) {
    throw std::invalid_argument(deleting ? "This bill is not saved." : "This bill is not in the Recycle bin.");
  }
  if (booksClosedUntil_ && bill.invoiceDate <= *booksClosedUntil_) throw PeriodClosed(*booksClosedUntil_);
  if (deleting) {
    if (bill.type == "delivery_challan" && hasFinal(connection, billId, "sale")) throw SlipBilled();
    if (const auto returns = returnKind(bill.type); returns && hasFinal(connection, billId, *returns)) {
      throw BillHasReturns(true);
    }
  }
  // The payments taken with the bill and set against it alone follow it.
  sql::Statement payments(connection,
                          "SELECT p.id, p.version FROM payments p WHERE p.status = ? AND EXISTS (SELECT 1 FROM "
                          "payment_allocations a WHERE a.payment_id = p.id AND a.invoice_id = ?) AND NOT EXISTS "
                          "(SELECT 1 FROM payment_allocations a WHERE a.payment_id = p.id AND a.invoice_id <> ?) "
                          "AND (p.with_bill = 1 OR (p.with_bill IS NULL AND p.receipt_number IS NULL AND p.paid_on = ?))");
  payments.bind(1, std::string(deleting ? "active" : "deleted")).bind(2, billId).bind(3, billId).bind(4, bill.invoiceDate);
  std::vector<std::pair<std::string, std::int64_t>> found;
  while (payments.step()) found.emplace_back(payments.text(0), payments.integer(1));

  const std::string at = local::records::utcText(now_());
  InvoiceBinRecord change{.type = bill.type, .baseVersion = bill.version, .madeByName = madeByName_};
  (deleting ? change.deletedAt : change.restoredAt) = at;
  const std::string opType = deleting ? "delete" : "restore";
  std::vector<local::SyncOp> records{op("invoice", opType, billId, change.toJson())};
  for (const auto& [id, version] : found) {
    records.push_back(op("payment", opType, id, PaymentBinRecord{.baseVersion = version}.toJson()));
  }
  store_.recordAll(records);
}

void BillingRepository::deletePayment(const std::string& paymentId) { binMoney(paymentId, true); }
void BillingRepository::restorePayment(const std::string& paymentId) { binMoney(paymentId, false); }

void BillingRepository::binMoney(const std::string& paymentId, bool deleting) {
  const local::Payment payment = sql::requireById<local::Payment>(database_.connection(), paymentId);
  // Money received is the counter's and the collector's; money paid out is
  // the purchases side's.
  std::vector<std::string> rights =
      payment.direction == "out" ? std::vector<std::string>{"purchases"} : std::vector<std::string>{"billing", "collection"};
  require(rights);
  requireSavedChange(paymentRows, "delete", payment.firmId);
  requireFirm(payment.firmId, std::move(rights));
  if (payment.status != (deleting ? "active" : "deleted")) {
    throw std::invalid_argument(deleting ? "This payment is not active." : "This payment is not in the Recycle bin.");
  }
  if (booksClosedUntil_ && payment.paidOn <= *booksClosedUntil_) throw PeriodClosed(*booksClosedUntil_);
  const PaymentBinRecord change{.baseVersion = payment.version, .madeByName = madeByName_};
  store_.record(op("payment", deleting ? "delete" : "restore", paymentId, change.toJson()));
}

void BillingRepository::restore(std::string_view kind, const std::string& id) {
  if (kind == "party") {
    require({"parties"});
  } else if (kind == "item") {
    require({"items"});
  } else if (kind == "staff") {
    require({"attendance"});
  } else {
    throw std::invalid_argument("Nothing to restore: " + std::string(kind));
  }
  std::vector<local::SyncOp> records{op(std::string(kind), "restore", id, core::JsonObject::object())};
  if (kind == "item") {
    // The variants that went to the bin with their parent come back with it:
    // their bin stamp is not older than the parent's. One binned before on
    // its own has an older stamp and stays where it is.
    sql::Statement variants(database_.connection(),
                            "SELECT v.id FROM items v JOIN items p ON p.id = v.parent_item_id "
                            "WHERE p.id = ?1 AND v.id <> ?1 AND p.deleted_at IS NOT NULL AND v.deleted_at IS NOT NULL "
                            "AND json_extract(v.field_hlcs, '$.deleted_at') >= json_extract(p.field_hlcs, '$.deleted_at') "
                            "ORDER BY v.rowid");
    variants.bind(1, id);
    while (variants.step()) records.push_back(op("item", "restore", variants.text(0), core::JsonObject::object()));
  }
  store_.recordAll(records);
}

}  // namespace tamvio::data::repositories
