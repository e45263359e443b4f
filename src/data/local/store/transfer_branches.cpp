// Stock transfers between the places of a business (the main place and its
// godowns): a document with lines that posts only stock movements, out of one
// place and into the other, and is cancelled at most once. The postings are
// always built from the stored rows, never from the payload, so the movements
// and their cancellation match the lines the transfer holds.
#include "core/business_date.h"
#include "data/local/sql/missing_row.h"
#include "data/local/store/branches.h"
#include "data/local/store/clock_merge.h"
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

std::vector<StockTransferLinesCompanion> readLines(const SyncOp& op) {
  const Json* lines = payloadValue(op.payload, "lines");
  if (!lines || !lines->is_array()) throwTypeError("lines", "an array of objects");
  std::vector<StockTransferLinesCompanion> rows;
  for (const Json& line : *lines) {
    if (!line.is_object()) throwTypeError("lines", "an array of objects");
    const auto serials = serialList(line, "serials");
    rows.push_back(StockTransferLinesCompanion{
        .id = strict::text(line, "id"),
        .transferId = op.entityId,
        .itemId = strict::text(line, "item_id"),
        .position = static_cast<std::int64_t>(rows.size()),
        .qtyMilli = strict::integer(line, "qty_milli"),
        .batchId = strict::textOrNull(line, "batch_id"),
        .serials = serials ? std::optional<std::string>(serialListText(*serials)) : std::optional<std::string>(),
    });
  }
  return rows;
}

// A stored serial list: a non-empty JSON array of texts, else none.
std::optional<std::vector<std::string>> storedSerials(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  Json stored;
  try {
    stored = Json::parse(*text);
  } catch (const Json::exception&) {
    return std::nullopt;  // a damaged list names no serial we could move
  }
  return serialList(&stored);
}

// The posting input of a stored transfer: its row (which must exist) and its
// lines in position order.
TransferDoc transferDoc(StoreContext& context, const std::string& id) {
  sql::Statement& header =
      context.connection.cached("transfer.header", [] { return "SELECT * FROM stock_transfers WHERE id = ?1"; });
  header.bind(1, id);
  if (!header.step()) throw sql::MissingRow("no row " + id + " in stock_transfers");
  const auto transfer = sql::mapRow<StockTransfer>(header);
  header.reset();
  TransferDoc doc{
      .id = transfer.id,
      .date = transfer.transferDate,
      .fromGodownId = transfer.fromGodownId,
      .toGodownId = transfer.toGodownId,
      .lines = {},
      .firmId = transfer.firmId,
  };
  sql::Statement& lines = context.connection.cached("transfer.lines", [] {
    return "SELECT * FROM stock_transfer_lines WHERE transfer_id = ?1 ORDER BY position";
  });
  lines.bind(1, id);
  while (lines.step()) {
    const auto line = sql::mapRow<StockTransferLine>(lines);
    doc.lines.push_back(TransferLineDoc{
        .id = line.id,
        .itemId = line.itemId,
        .qtyMilli = line.qtyMilli,
        .batchId = line.batchId,
        .serialNumbers = storedSerials(line.serials),
    });
  }
  return doc;
}

// Writes the transfer and its lines when the id is new, then posts its
// movements. A transfer once written is never rewritten by a create: its
// movements (insert-or-ignore) could not follow a changed line, and a later
// cancel, built from the rows, would then not net to zero.
void createTransfer(StoreContext& context, const SyncOp& op) {
  const Json& payload = op.payload;
  const StockTransfersCompanion header{
      .firmId = strict::textOrNull(payload, "firm_id"),
      .id = op.entityId,
      .number = strict::text(payload, "number"),
      .transferDate = strict::text(payload, "transfer_date"),
      .fromGodownId = strict::textOrNull(payload, "from_godown_id"),
      .toGodownId = strict::textOrNull(payload, "to_godown_id"),
      .note = strict::textOrNull(payload, "note"),
      .createdBy = op.userId,
  };
  const std::vector<StockTransferLinesCompanion> lines = readLines(op);
  if (rowExists(context, StockTransfer::tableName, op.entityId)) return;
  sql::insert(context.connection, header);
  // A line id that another transfer holds fails the record rather than
  // moving that line or dropping it.
  for (const auto& line : lines) sql::insert(context.connection, line);
  post(context, PostingRules::stockTransfer(transferDoc(context, op.entityId)));
}

// Cancels a held transfer once: a transfer this device lacks, or one already
// cancelled, is left alone (and its "cancelled_at" is not even read).
void cancelTransfer(StoreContext& context, const SyncOp& op) {
  sql::Statement& status =
      context.connection.cached("transfer.status", [] { return "SELECT status FROM stock_transfers WHERE id = ?1"; });
  status.bind(1, op.entityId);
  const bool held = status.step();
  const bool cancelled = held && status.text(0) == "cancelled";
  status.reset();
  if (!held || cancelled) return;
  const core::Moment when = strict::moment(op.payload, "cancelled_at");
  StockTransfersCompanion change;
  change.status = std::string("cancelled");
  change.cancelledAt = std::optional<core::Moment>(when);
  sql::update(context.connection, change, "\"id\" = ?1", {op.entityId});
  post(context, PostingRules::stockTransferCancelled(transferDoc(context, op.entityId), core::BusinessDate::of(when)));
}

constexpr BranchEntry branches[] = {
    {"stock_transfer", "create", createTransfer},
    {"stock_transfer", "cancel", cancelTransfer},
};

}  // namespace

std::span<const BranchEntry> transferBranches() { return branches; }

}  // namespace tamvio::data::local
