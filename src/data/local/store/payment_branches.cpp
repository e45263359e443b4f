// Payments: the payment row, its allocations against bills and its journal;
// a cancel posts the mirror on the cancel day; a move into the recycle bin
// reverses the current version, and a restore posts the next one. A payment
// created here keeps the history of its records, and its status and books
// follow the rule of document_history.h (a cancel wins over a concurrent move
// to the bin). One saved before histories were kept is guarded by status (and
// base version for the bin), so a replayed or late record never posts or
// reverses twice.
#include "core/deterministic_id.h"
#include "data/local/records/document_state_records.h"
#include "data/local/records/payment_record.h"
#include "data/local/store/branches.h"
#include "data/local/store/document_history.h"
#include "data/local/store/money_documents.h"
#include "data/local/store/payload_reader.h"
#include "data/local/store/posting_writer.h"
#include "data/local/tables/payment_allocations_table.h"
#include "data/local/tables/payments_table.h"
#include "domain/posting/bill_versions.h"
#include "domain/posting/posting_rules.h"

namespace tamvio::data::local {

namespace {

using domain::posting::BillVersions;
using domain::posting::code;
using domain::posting::from;
using domain::posting::PaymentDirection;
using domain::posting::PaymentDoc;
using domain::posting::PaymentMode;
using domain::posting::Posting;
using domain::posting::PostingRules;
using domain::posting::SourceType;

// A payment row and a payment record name these fields alike.
template <typename Source>
PaymentDoc paymentDoc(const Source& source, const std::string& id) {
  return PaymentDoc{
      .id = id,
      .partyId = source.partyId,
      .direction = from<PaymentDirection>(source.direction),
      .mode = from<PaymentMode>(source.mode),
      .amountPaise = source.amountPaise,
      .paidOn = source.paidOn,
      .discountPaise = source.discountPaise,
      .moneyAccountId = source.accountId,
      .tdsPaise = source.tdsPaise,
      .tcsPaise = source.tcsPaise,
  };
}

PaymentDoc paymentDoc(const Payment& row) { return paymentDoc(row, row.id); }


// The payment's status, version and cancel moment as the chain leaves them.
void writePaymentState(StoreContext& context, const std::string& id, const std::vector<const HistoryEntry*>& chain) {
  std::int64_t version = 1;
  for (const HistoryEntry* step : chain) {
    if (step->opType == "delete" || step->opType == "restore") ++version;
  }
  const std::string& last = chain.back()->opType;
  PaymentsCompanion change;
  change.version = version;
  change.status = std::string(last == "cancel"   ? statusCancelled
                              : last == "delete" ? statusDeleted
                                                 : statusActive);
  change.cancelledAt = last == "cancel" ? std::optional<core::Moment>(cancelMoment(chain.back()->payload()))
                                        : std::optional<core::Moment>();
  sql::update(context.connection, change, "\"id\" = ?1", {id});
}

DocumentRules paymentRules(StoreContext& context, const std::string& id) {
  const auto booked = [id](const HistoryEntry& root, const Posting& posting) {
    return BookedPosting{posting, PostingTarget{.firmId = records::PaymentRecord::fromJson(root.payload()).firmId}};
  };
  return DocumentRules{
      .entity = "payment",
      .createType = "create",
      .postings =
          [id, booked](const HistoryEntry& root, const HistoryEntry&) {
            const records::PaymentRecord record = records::PaymentRecord::fromJson(root.payload());
            return std::vector<BookedPosting>{booked(root, PostingRules::payment(paymentDoc(record, id)))};
          },
      .rowIds =
          [id](const HistoryEntry&, const HistoryEntry&) {
            return PostedRowIds{.journals = {core::DeterministicId::journal(code(SourceType::payment), id)},
                                .movements = {}};
          },
      .cancellation =
          [id, booked](const HistoryEntry& root, const HistoryEntry&, const HistoryEntry& cancel, const RowIdMap&) {
            const records::PaymentRecord record = records::PaymentRecord::fromJson(root.payload());
            const std::string date = core::BusinessDate::of(cancelMoment(cancel.payload()));
            return std::vector<BookedPosting>{booked(root, PostingRules::paymentCancelled(paymentDoc(record, id), date))};
          },
      .writeState = [&context, id](const std::vector<const HistoryEntry*>& chain, std::size_t, HeldState) {
        writePaymentState(context, id, chain);
      },
  };
}

// A change of a payment that keeps its history; false for one that keeps none.
bool paymentChangeByHistory(StoreContext& context, const SyncOp& op) {
  std::vector<HistoryEntry> held = heldHistory(context, "payment", op.entityId);
  if (held.empty()) return false;
  // read whole first, so that a malformed record is refused alike everywhere
  if (op.opType == "cancel") {
    (void)cancelMoment(op.payload);
  } else {
    (void)records::PaymentBinRecord::fromJson(op.payload);
  }
  applyToHistory(context, op, paymentRules(context, op.entityId), std::move(held));
  return true;
}

void createPayment(StoreContext& context, const SyncOp& op) {
  const records::PaymentRecord record = records::PaymentRecord::fromJson(op.payload);
  const PaymentsCompanion row{
      .firmId = record.firmId,
      .id = op.entityId,
      .partyId = record.partyId,
      .direction = record.direction,
      .mode = record.mode,
      .amountPaise = record.amountPaise,
      .discountPaise = record.discountPaise,
      .tdsPaise = record.tdsPaise,
      .tcsPaise = record.tcsPaise,
      .accountId = record.accountId,
      .paidOn = record.paidOn,
      .reference = record.reference,
      .note = record.note,
      .receiptNumber = record.receiptNumber,
      .withBill = record.withBill,
      .createdBy = op.userId,
      .createdByName = record.madeByName,
  };
  std::vector<PaymentAllocationsCompanion> allocations;
  for (const records::PaymentAllocationRecord& allocation : record.allocations) {
    allocations.push_back(PaymentAllocationsCompanion{
        .id = allocation.id,
        .paymentId = op.entityId,
        .invoiceId = allocation.invoiceId,
        .amountPaise = allocation.amountPaise,
    });
  }
  const bool existed = findRow<Payment>(context, op.entityId).has_value();
  if (!existed) forgetHistory(context, "payment", op.entityId);  // of a payment dropped with its firm
  // version, status and cancelled_at are left out: a row that exists keeps them
  // (a create sent again after a renumbering changes its receipt number)
  sql::insert(context.connection, row, sql::OnConflict::Update);
  for (const auto& allocation : allocations) sql::insert(context.connection, allocation, sql::OnConflict::Update);
  if (existed && hasHistory(context, "payment", op.entityId)) return;  // posted already
  if (!existed) {
    applyToHistory(context, op, paymentRules(context, op.entityId));
    return;
  }
  // The doc's columns were all just written from the payload. Version 1's
  // ids: a create replayed after a move to the bin finds them written.
  const Payment stored = requireRow<Payment>(context, op.entityId);
  post(context, PostingRules::payment(paymentDoc(stored)), PostingTarget{.firmId = stored.firmId});
}

// Only an active payment posts the cancel mirror. One in the recycle bin has
// had its postings reversed already: it is only marked, so that every device
// ends with a cancelled payment that nets to zero, whichever of the delete and
// the cancel it applied first. A second cancel changes nothing.
void cancelPayment(StoreContext& context, const SyncOp& op) {
  if (paymentChangeByHistory(context, op)) return;
  const core::Moment at = cancelMoment(op.payload);
  const Payment row = requireRow<Payment>(context, op.entityId);
  if (row.status == statusCancelled) return;
  markCancelled<PaymentsCompanion>(context, op.entityId, at);
  if (row.status != statusActive) return;
  post(context, PostingRules::paymentCancelled(paymentDoc(row), core::BusinessDate::of(at)),
       PostingTarget{.firmId = row.firmId});
}

// Delete: active -> deleted, version base reversed. Restore: deleted -> active,
// the payment posted again under version base + 1.
void binPayment(StoreContext& context, const SyncOp& op) {
  if (paymentChangeByHistory(context, op)) return;
  const std::optional<Payment> row = findRow<Payment>(context, op.entityId);
  if (!row) return;
  const std::int64_t base = records::PaymentBinRecord::fromJson(op.payload).baseVersion.value_or(1);
  if (base != row->version) return;
  const bool deleting = op.opType == "delete";
  if (row->status != (deleting ? statusActive : statusDeleted)) return;
  const std::int64_t next = base + 1;
  PaymentsCompanion change;
  change.version = next;
  change.status = std::string(deleting ? statusDeleted : statusActive);
  sql::update(context.connection, change, "\"id\" = ?1", {op.entityId});
  if (deleting) {
    const std::string journalId =
        core::DeterministicId::versioned(base, core::DeterministicId::journal(code(SourceType::payment), row->id));
    reverse(context, {journalId}, {}, next, row->id);
  } else {
    post(context, BillVersions::versioned(PostingRules::payment(paymentDoc(*row)), next),
         PostingTarget{.firmId = row->firmId});
  }
}

constexpr BranchEntry kPaymentEntries[] = {
    {"payment", "create", createPayment},
    {"payment", "cancel", cancelPayment},
    {"payment", "delete", binPayment},
    {"payment", "restore", binPayment},
};

}  // namespace

std::span<const BranchEntry> paymentBranches() { return kPaymentEntries; }

}  // namespace tamvio::data::local
