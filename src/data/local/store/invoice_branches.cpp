// The apply branches of invoice-family documents: finalize writes a new
// document and posts version 1; edit, delete and restore replace the stored
// version V by V + 1 (only when the record was made against V); cancel posts
// the mirror of the current version once. Each record that finds the document
// in another state writes nothing, so replays and echoes are harmless.
#include <array>

#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "data/local/records/document_state_records.h"
#include "data/local/sql/missing_row.h"
#include "data/local/store/branches.h"
#include "data/local/store/clock_merge.h"
#include "data/local/store/invoice_postings.h"
#include "data/local/store/invoice_rows.h"
#include "data/local/store/local_store.h"
#include "data/local/store/payload_reader.h"
#include "data/local/tables/invoice_versions_table.h"

namespace tamvio::data::local {

namespace {

constexpr std::string_view finalStatus = "final";
constexpr std::string_view cancelledStatus = "cancelled";
constexpr std::string_view deletedStatus = "deleted";

// A record without a base version was made against version 1.
std::int64_t baseVersion(const std::optional<std::int64_t>& base) { return base.value_or(1); }

// The instant of a text read from the key; the applying device's now when it
// is missing or null. A text that is no instant is refused (core::FormatError):
// taking now for it would date the change wrongly without a word.
core::Moment momentOrNow(StoreContext& context, const std::optional<std::string>& text, std::string_view key) {
  return text ? momentOf(*text, key) : context.now();
}

// Whether a live GST filing covers the month (yyyy-MM) of one of the dates.
bool filedMonth(StoreContext& context, const std::vector<std::string>& dates) {
  std::vector<std::string> months;
  for (const std::string& date : dates) months.push_back(date.substr(0, 7));
  auto statement = context.connection.cached("invoice.filedMonth", [] {
    return "SELECT 1 FROM gst_filings WHERE deleted_at IS NULL "
           "AND period IN (SELECT value FROM json_each(?1)) LIMIT 1";
  });
  statement->bind(1, Json(months).dump());
  return statement->step();
}

std::string snapshotText(const StoredInvoice& invoice) {
  Json lines = Json::array();
  for (const InvoiceLine& line : invoice.lines) lines.push_back(sql::toJson(line));
  Json snapshot = Json::object();
  snapshot["invoice"] = sql::toJson(invoice.header);
  snapshot["lines"] = std::move(lines);
  return snapshot.dump();
}

void deleteLinesNotIn(StoreContext& context, const std::string& invoiceId,
                      const std::vector<InvoiceLinesCompanion>& kept) {
  std::vector<std::string> ids;
  for (const InvoiceLinesCompanion& line : kept) ids.push_back(line.id.value());
  auto statement = context.connection.cached("invoice.deleteDroppedLines", [] {
    return "DELETE FROM invoice_lines WHERE invoice_id = ?1 AND id NOT IN (SELECT value FROM json_each(?2))";
  });
  statement->bind(1, invoiceId);
  statement->bind(2, Json(ids).dump());
  statement->run();
  context.connection.markChanged("invoice_lines");
}

void updateInvoice(StoreContext& context, const InvoicesCompanion& row, const std::string& invoiceId) {
  sql::update(context.connection, row, "\"id\" = ?1", {invoiceId});
}

// A record made against a version this device does not hold yet cannot be
// applied now: it waits for the records before it.
void requireVersion(const StoredInvoice& stored, std::int64_t base) {
  if (base > stored.header.version) {
    throw NotYetApplicable("version " + std::to_string(base) + " of " + stored.header.id + " is not held yet");
  }
}

// A line id is its document's for ever: a record naming a line of another
// document would take that line (and its stock) over.
void refuseForeignLines(StoreContext& context, const std::string& invoiceId,
                        const std::vector<InvoiceLinesCompanion>& lines) {
  std::vector<std::string> ids;
  for (const InvoiceLinesCompanion& line : lines) ids.push_back(line.id.value());
  auto statement = context.connection.cached("invoice.foreignLines", [] {
    return "SELECT id FROM invoice_lines WHERE invoice_id <> ?1 AND id IN (SELECT value FROM json_each(?2)) LIMIT 1";
  });
  statement->bind(1, invoiceId);
  statement->bind(2, Json(ids).dump());
  if (statement->step()) throw RefusedRecord("line " + statement->text(0) + " belongs to another document");
}

StoredInvoice storedInvoice(StoreContext& context, const std::string& invoiceId) {
  std::optional<StoredInvoice> invoice = readInvoice(context, invoiceId);
  if (!invoice) throw sql::MissingRow("no row " + invoiceId + " in invoices");
  return std::move(*invoice);
}

// A new document and its version-1 postings. A document that exists already
// (our own record echoed back, a re-read after a scope change or a restore)
// is left as it is: rewriting it would take an edited bill back to version 1
// and away from its postings.
void finalizeInvoice(StoreContext& context, const SyncOp& op) {
  const records::InvoiceRecord record = records::InvoiceRecord::fromJson(op.payload);
  const std::vector<InvoiceLinesCompanion> lines = invoiceLines(op.entityId, record);
  InvoicesCompanion row = invoiceHeader(record);
  row.id = op.entityId;
  row.type = record.type;
  row.seriesId = strict::text(op.payload, "series_id");
  row.number = strict::integer(op.payload, "number");
  row.finalizedAt = strict::moment(op.payload, "finalized_at");
  row.createdBy = op.userId;
  row.createdByName = record.madeByName;
  if (rowExists(context, Invoice::tableName, op.entityId)) return;
  refuseForeignLines(context, op.entityId, lines);

  sql::insert(context.connection, row);
  writeLines(context, lines);
  postStoredVersion(context, storedInvoice(context, op.entityId), fixedStockEffects(record));
}

// Version V + 1 of a final document made against V: snapshot of V, mirrors of
// what V posted, the new header and lines, then the postings of V + 1.
void editInvoice(StoreContext& context, const SyncOp& op) {
  const records::InvoiceRecord record = records::InvoiceRecord::fromJson(op.payload);
  const std::vector<InvoiceLinesCompanion> lines = invoiceLines(op.entityId, record);
  const std::optional<StoredInvoice> stored = readInvoice(context, op.entityId);
  if (!stored) throw NotYetApplicable("no row " + op.entityId + " in invoices");
  const std::int64_t base = baseVersion(record.baseVersion);
  requireVersion(*stored, base);
  if (stored->header.status != finalStatus || base != stored->header.version) return;
  refuseForeignLines(context, op.entityId, lines);
  const Invoice& old = stored->header;
  InvoicesCompanion row = invoiceHeader(record);
  const std::optional<std::string> madeBy = record.madeByName;
  const core::Moment editedAt = momentOrNow(context, record.editedAt, "edited_at");

  sql::insert(context.connection,
              InvoiceVersionsCompanion{
                  .id = core::DeterministicId::invoiceVersion(op.entityId, old.version),
                  .invoiceId = op.entityId,
                  .version = old.version,
                  .snapshot = snapshotText(*stored),
                  .replacedBy = op.userId,
                  .replacedByName = madeBy,
                  .replacedAt = editedAt,
              },
              sql::OnConflict::Ignore);
  reverseStoredVersion(context, *stored);
  deleteLinesNotIn(context, op.entityId, lines);
  writeLines(context, lines);

  row.version = old.version + 1;
  row.editedAt = std::optional<core::Moment>(editedAt);
  row.editedBy = op.userId;
  row.editedByName = madeBy;
  row.editedAfterFiling = old.editedAfterFiling || filedMonth(context, {old.invoiceDate, row.invoiceDate.value()});
  updateInvoice(context, row, op.entityId);
  postStoredVersion(context, storedInvoice(context, op.entityId), fixedStockEffects(record));
}

// The cancellation of a final document, once; the version stays. A cancel
// that finds the document cancelled or in the recycle bin (its postings
// already mirrored) writes nothing.
void cancelInvoice(StoreContext& context, const SyncOp& op) {
  const records::InvoiceCancelRecord cancel = records::InvoiceCancelRecord::fromJson(op.payload);
  const core::Moment when = momentOf(cancel.cancelledAt, "cancelled_at");
  const StoredInvoice stored = storedInvoice(context, op.entityId);
  if (stored.header.status != finalStatus) return;

  updateInvoice(context,
                InvoicesCompanion{
                    .status = std::string(cancelledStatus),
                    .cancelledAt = std::optional<core::Moment>(when),
                    .cancelReason = cancel.cancelReason,
                },
                op.entityId);
  postCancellation(context, stored, core::BusinessDate::of(when));
}

// "delete" moves a final document to the recycle bin (mirrors of its current
// version); any other op type restores a binned one (its content posted again).
void binInvoice(StoreContext& context, const SyncOp& op) {
  const bool deleting = op.opType == "delete";
  const std::optional<StoredInvoice> stored = readInvoice(context, op.entityId);
  const std::string_view from = deleting ? finalStatus : deletedStatus;
  if (!stored) throw NotYetApplicable("no row " + op.entityId + " in invoices");
  const records::InvoiceBinRecord change = records::InvoiceBinRecord::fromJson(op.payload);
  const std::int64_t base = baseVersion(change.baseVersion);
  requireVersion(*stored, base);
  if (base != stored->header.version || stored->header.status != from) return;
  const Invoice& old = stored->header;
  InvoicesCompanion row{.version = old.version + 1};
  if (deleting) {
    row.binnedAt = std::optional<core::Moment>(momentOrNow(context, change.deletedAt, "deleted_at"));
    row.binnedBy = op.userId;
    row.binnedByName = change.madeByName;
    row.status = std::string(deletedStatus);
  } else {
    row.binnedAt = std::optional<core::Moment>();
    row.binnedBy = std::optional<std::string>();
    row.binnedByName = std::optional<std::string>();
    row.status = std::string(finalStatus);
  }

  if (deleting) reverseStoredVersion(context, *stored);
  row.editedAfterFiling = old.editedAfterFiling || filedMonth(context, {old.invoiceDate});
  updateInvoice(context, row, op.entityId);
  if (!deleting) postStoredVersion(context, storedInvoice(context, op.entityId));
}

constexpr std::array<BranchEntry, 5> branches{{
    {"invoice", "finalize", &finalizeInvoice},
    {"invoice", "edit", &editInvoice},
    {"invoice", "cancel", &cancelInvoice},
    {"invoice", "delete", &binInvoice},
    {"invoice", "restore", &binInvoice},
}};

}  // namespace

std::span<const BranchEntry> invoiceBranches() { return branches; }

}  // namespace tamvio::data::local
