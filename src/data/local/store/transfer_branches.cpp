// Stock transfers between the places of a business (the main place and its
// godowns): a document with lines that posts only stock movements, out of one
// place and into the other, and is cancelled at most once. The postings are
// always built from the stored rows, never from the payload, so the movements
// and their cancellation match the lines the transfer holds. A transfer
// created here keeps the history of its records and follows the rule of
// document_history.h: of two cancels made apart, the one with the lower stamp
// stands on every computer. One saved before histories were kept is
// cancelled once by its status.
#include "core/business_date.h"
#include "data/local/store/document_history.h"
#include "data/local/records/transfer_record.h"
#include "data/local/sql/missing_row.h"
#include "data/local/store/branches.h"
#include "data/local/store/clock_merge.h"
#include "data/local/store/money_documents.h"
#include "data/local/store/payload_reader.h"
#include "data/local/store/posting_writer.h"
#include "data/local/tables/stock_transfer_lines_table.h"
#include "data/local/tables/stock_transfers_table.h"
#include "domain/posting/posting_rules.h"

namespace tamvio::data::local {

namespace {

using domain::posting::PostingRules;
using domain::posting::TransferDoc;
using domain::posting::TransferLineDoc;

// The posting input of a stored transfer: its row (which must exist) and its
// lines in position order.
TransferDoc transferDoc(StoreContext& context, const std::string& id) {
  const std::optional<StockTransfer> stored = sql::findById<StockTransfer>(context.connection, id);
  if (!stored) throw sql::MissingRow("no stock transfer " + id);
  const StockTransfer& transfer = *stored;
  TransferDoc doc{
      .id = transfer.id,
      .date = transfer.transferDate,
      .fromGodownId = transfer.fromGodownId,
      .toGodownId = transfer.toGodownId,
      .lines = {},
      .firmId = transfer.firmId,
  };
  for (const StockTransferLine& line :
       sql::selectRows<StockTransferLine>(context.connection, "WHERE transfer_id = ?1 ORDER BY position", {id})) {
    doc.lines.push_back(TransferLineDoc{
        .id = line.id,
        .itemId = line.itemId,
        .qtyMilli = line.qtyMilli,
        .batchId = line.batchId,
        .serialNumbers = storedSerialList(line.serials),
    });
  }
  return doc;
}

// The transfer's status and cancel moment as the chain leaves it.
void writeTransferState(StoreContext& context, const std::string& id, const std::vector<const HistoryEntry*>& chain) {
  const HistoryEntry& last = *chain.back();
  const bool cancelled = last.opType == "cancel";
  StockTransfersCompanion change;
  change.status = std::string(cancelled ? "cancelled" : "final");
  change.cancelledAt =
      cancelled ? std::optional<core::Moment>(cancelMoment(last.payload())) : std::optional<core::Moment>();
  sql::update(context.connection, change, "\"id\" = ?1", {id});
}

DocumentRules transferRules(StoreContext& context, const std::string& id) {
  return DocumentRules{
      .entity = "stock_transfer",
      .createType = "create",
      .postings =
          [&context, id](const HistoryEntry&, const HistoryEntry&) {
            return std::vector<BookedPosting>{{PostingRules::stockTransfer(transferDoc(context, id)), {}}};
          },
      .rowIds =
          [&context, id](const HistoryEntry&, const HistoryEntry&) {
            PostedRowIds ids;
            for (const auto& movement : PostingRules::stockTransfer(transferDoc(context, id)).stockMovements) {
              ids.movements.push_back(movement.id);
            }
            return ids;
          },
      .cancellation =
          [&context, id](const HistoryEntry&, const HistoryEntry&, const HistoryEntry& cancel, const RowIdMap&) {
            const std::string date = core::BusinessDate::of(cancelMoment(cancel.payload()));
            return std::vector<BookedPosting>{
                {PostingRules::stockTransferCancelled(transferDoc(context, id), date), {}}};
          },
      .writeState =
          [&context, id](const std::vector<const HistoryEntry*>& chain, std::size_t held, HeldState) {
            if (held > 1) writeTransferState(context, id, chain);
          },
  };
}

// Writes the transfer and its lines when the id is new, then posts its
// movements. A transfer once written is never rewritten by a create: its
// movements (insert-or-ignore) could not follow a changed line, and a later
// cancel, built from the rows, would then not net to zero.
void createTransfer(StoreContext& context, const SyncOp& op) {
  const records::TransferRecord record = records::TransferRecord::fromJson(op.payload);
  const StockTransfersCompanion header{
      .firmId = record.firmId,
      .id = op.entityId,
      .number = record.number,
      .transferDate = record.transferDate,
      .fromGodownId = record.fromGodownId,
      .toGodownId = record.toGodownId,
      .note = record.note,
      .createdBy = op.userId,
  };
  std::vector<StockTransferLinesCompanion> lines;
  for (const records::TransferLineRecord& line : record.lines) {
    lines.push_back(StockTransferLinesCompanion{
        .id = line.id,
        .transferId = op.entityId,
        .itemId = line.itemId,
        .position = static_cast<std::int64_t>(lines.size()),
        .qtyMilli = line.qtyMilli,
        .batchId = line.batchId,
        .serials = line.serials.empty() ? std::nullopt : std::optional<std::string>(serialListText(line.serials)),
    });
  }
  if (rowExists(context, StockTransfer::tableName, op.entityId)) return;
  forgetHistory(context, "stock_transfer", op.entityId);  // of a transfer dropped with its firm
  sql::insert(context.connection, header);
  // A line id that another transfer holds fails the record rather than
  // moving that line or dropping it.
  for (const auto& line : lines) sql::insert(context.connection, line);
  applyToHistory(context, op, transferRules(context, op.entityId));
}

// Cancels a transfer that keeps its history by the rule; one saved before
// histories once by its status (one already cancelled is left alone, and its
// "cancelled_at" is not even read). A cancel of a transfer this computer
// lacks waits for the create.
void cancelTransfer(StoreContext& context, const SyncOp& op) {
  if (hasHistory(context, "stock_transfer", op.entityId)) {
    (void)cancelMoment(op.payload);  // read whole first, so that a malformed one is refused alike everywhere
    applyToHistory(context, op, transferRules(context, op.entityId));
    return;
  }
  auto status =
      context.connection.cached("transfer.status", [] { return "SELECT status FROM stock_transfers WHERE id = ?1"; });
  status->bind(1, op.entityId);
  const bool held = status->step();
  const bool cancelled = held && status->text(0) == "cancelled";
  status->reset();
  if (!held) throw NotYetApplicable("no stock transfer " + op.entityId);  // it waits for its create
  if (cancelled) return;
  const core::Moment when = cancelMoment(op.payload);
  StockTransfersCompanion change;
  change.status = std::string("cancelled");
  change.cancelledAt = std::optional<core::Moment>(when);
  sql::update(context.connection, change, "\"id\" = ?1", {op.entityId});
  post(context, PostingRules::stockTransferCancelled(transferDoc(context, op.entityId), core::BusinessDate::of(when)));
}

constexpr BranchEntry kTransferEntries[] = {
    {"stock_transfer", "create", createTransfer},
    {"stock_transfer", "cancel", cancelTransfer},
};

}  // namespace

std::span<const BranchEntry> transferBranches() { return kTransferEntries; }

}  // namespace tamvio::data::local
