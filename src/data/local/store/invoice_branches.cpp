// The apply branches of invoice-family documents. A document finalized here
// keeps the history of its change records, and its state and books follow the
// rule of document_history.h: concurrent edits, cancels and moves to the bin
// end the same on every computer. A document saved before histories were kept
// is changed by the version guards alone: edit, delete and restore replace the
// stored version V by V + 1 (only when the record was made against V); cancel
// posts the mirror of the current version once. Each record that finds the
// document in another state writes nothing, so replays and echoes are harmless.
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "data/local/records/document_state_records.h"
#include "data/local/sql/missing_row.h"
#include "data/local/store/branches.h"
#include "data/local/store/clock_merge.h"
#include "data/local/store/document_history.h"
#include "data/local/store/goods_posting.h"
#include "data/local/store/invoice_postings.h"
#include "data/local/store/invoice_rows.h"
#include "data/local/store/local_store.h"
#include "data/local/store/payload_reader.h"
#include "data/local/tables/invoice_versions_table.h"
#include "domain/documents/document_kind.h"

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

// Whether any live GST filing is held.
bool filingHeld(StoreContext& context) {
  auto statement = context.connection.cached("invoice.filingHeld", [] {
    return "SELECT 1 FROM gst_filings WHERE deleted_at IS NULL LIMIT 1";
  });
  return statement->step();
}

// {"invoice": <the row's JSON>, "lines": [<each line's JSON>]}, compact.
std::string snapshotText(const StoredInvoice& invoice) {
  std::string text = "{\"invoice\":";
  sql::appendJsonText(text, invoice.header);
  text += ",\"lines\":[";
  for (std::size_t i = 0; i < invoice.lines.size(); ++i) {
    if (i > 0) text += ',';
    sql::appendJsonText(text, invoice.lines[i]);
  }
  text += "]}";
  return text;
}

// Whether a value written to a column reads back as the stored one.
template <typename T>
bool sameAsStored(const T& wanted, const T& stored) {
  return wanted == stored;
}
inline bool sameAsStored(core::Moment wanted, core::Moment stored) { return sql::toSql(wanted) == sql::toSql(stored); }
template <typename T>
bool sameAsStored(const std::optional<T>& wanted, const std::optional<T>& stored) {
  return wanted.has_value() == stored.has_value() && (!wanted || sameAsStored(*wanted, *stored));
}

// The members of `wanted` whose values the stored row does not hold already:
// all that a write of it has to change.
template <typename Companion>
Companion changedColumns(const typename Companion::RowType& stored, const Companion& wanted) {
  const Companion held = Companion::of(stored);  // a nullable column holding nothing is absent
  std::array<const void*, Companion::columns.size()> heldFields{};
  std::array<const void*, Companion::columns.size()> wantedFields{};
  std::size_t i = 0;
  Companion::forEachField(held, [&](const auto&, const auto& field) { heldFields[i++] = &field; });
  i = 0;
  Companion::forEachField(wanted, [&](const auto&, const auto& field) { wantedFields[i++] = &field; });
  Companion changed;
  i = 0;
  Companion::forEachField(changed, [&](const auto&, auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    const Field& want = *static_cast<const Field*>(wantedFields[i]);
    const Field& have = *static_cast<const Field*>(heldFields[i]);
    ++i;
    if (!want.present()) return;
    using Stored = std::remove_cvref_t<decltype(want.value())>;
    const bool same = have.present() ? sameAsStored(want.value(), have.value()) : sameAsStored(want.value(), Stored{});
    if (!same) field = want;
  });
  return changed;
}

// A row as the table would keep it equals the stored one: a column holds
// whole seconds of a moment.
template <typename Row>
bool rowSameAsStored(const Row& wanted, const Row& stored) {
  bool same = true;
  std::array<const void*, Row::columns.size()> storedFields{};
  std::size_t i = 0;
  Row::forEachField(stored, [&](const auto&, const auto& field) { storedFields[i++] = &field; });
  i = 0;
  Row::forEachField(wanted, [&](const auto&, const auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    same = same && sameAsStored(field, *static_cast<const Field*>(storedFields[i++]));
  });
  return same;
}

// Writes the row and lines the chain leaves over those stored: only the
// columns and lines that differ, the lines it no longer has taken out.
void writeChangedInvoice(StoreContext& context, const std::optional<StoredInvoice>& stored,
                         const InvoicesCompanion& row, const std::vector<InvoiceLinesCompanion>& lines) {
  if (!stored) {  // the rows went with their firm and the history stayed
    sql::insert(context.connection, row, sql::OnConflict::Update);
    writeLines(context, lines);
    return;
  }
  const InvoicesCompanion changed = changedColumns(stored->header, row);
  if (!(changed == InvoicesCompanion{})) sql::update(context.connection, changed, "\"id\" = ?1", {stored->header.id});
  std::map<std::string, const InvoiceLine*> held;
  for (const InvoiceLine& line : stored->lines) held.emplace(line.id, &line);
  for (const InvoiceLinesCompanion& line : lines) {
    const auto found = held.find(line.id.value());
    if (found == held.end()) {
      sql::insert(context.connection, line, sql::OnConflict::Update);
      continue;
    }
    const InvoiceLinesCompanion lineChanges = changedColumns(*found->second, line);
    if (!(lineChanges == InvoiceLinesCompanion{})) {
      sql::update(context.connection, lineChanges, "\"id\" = ?1", {line.id.value()});
    }
    held.erase(found);
  }
  for (const auto& [id, line] : held) {
    auto statement = context.connection.cached("invoice.deleteLine", [] {
      return "DELETE FROM invoice_lines WHERE id = ?1";
    });
    statement->bind(1, id);
    statement->run();
    context.connection.markChanged("invoice_lines");
  }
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

// The ASCII case folding of SQLite's lower(), by which line ids are matched.
std::string foldedId(std::string id) {
  for (char& c : id) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return id;
}

// What a document holds in the tables, read once per record and shared by
// the checks and the write of its new state: its row and lines, on first
// use. Forgotten once the state is written: the tables changed.
class StoredDocument {
public:
  StoredDocument(StoreContext& context, std::string invoiceId)
      : context_(context), invoiceId_(std::move(invoiceId)) {}

  const std::optional<StoredInvoice>& invoice() {
    if (!invoice_) invoice_.emplace(readInvoice(context_, invoiceId_));
    return *invoice_;
  }

  void forget() { invoice_.reset(); }

private:
  StoreContext& context_;
  std::string invoiceId_;
  std::optional<std::optional<StoredInvoice>> invoice_;
};

// A line id is its document's for ever, whatever its case (the ids of its
// stock rows fold case): a record naming a line of another document would
// take that line (and its stock) over. Lines the document holds already
// (`own`) are its own: only the others are looked for.
void refuseForeignLines(StoreContext& context, const std::string& invoiceId,
                        const std::vector<InvoiceLinesCompanion>& lines, const StoredInvoice* own = nullptr) {
  std::set<std::string> held;
  if (own) {
    for (const InvoiceLine& line : own->lines) held.insert(foldedId(line.id));
  }
  std::vector<std::string> ids;
  for (const InvoiceLinesCompanion& line : lines) {
    if (!held.contains(foldedId(line.id.value()))) ids.push_back(line.id.value());
  }
  if (ids.empty()) return;
  auto statement = context.connection.cached("invoice.foreignLines", [] {
    return "SELECT l.id FROM invoice_lines AS l WHERE lower(l.id) = lower(?1) AND l.invoice_id <> ?2 LIMIT 1";
  });
  forEachId(
      *statement, ids,
      [](const sql::Statement& row) { throw RefusedRecord("line " + row.text(0) + " belongs to another document"); },
      [&](sql::Statement& query) { query.bindBorrowed(2, invoiceId); });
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
// The bill records of the entries, each read once (and kept with the entry's
// payload, for every later application that reads the same entry).
class ReadRecords {
public:
  const records::InvoiceRecord& of(const HistoryEntry& entry) {
    return entry.readAs<records::InvoiceRecord>(&records::InvoiceRecord::fromJson);
  }
};

// Version 1 of the document as its finalize record makes it.
InvoicesCompanion finalizedRow(const records::InvoiceRecord& record, const Json& rootPayload,
                               const std::optional<std::string>& createdBy, const std::string& invoiceId) {
  InvoicesCompanion row = invoiceHeader(record);
  row.id = invoiceId;
  row.type = record.type;
  row.seriesId = strict::text(rootPayload, "series_id");
  row.number = strict::integer(rootPayload, "number");
  row.finalizedAt = strict::moment(rootPayload, "finalized_at");
  row.createdBy = createdBy;
  row.createdByName = record.madeByName;
  row.version = 1;
  row.status = std::string(finalStatus);
  row.editedAfterFiling = false;
  // every mark present, so that writing the row clears those of a change that lost
  row.editedAt = std::optional<core::Moment>();
  row.editedBy = std::optional<std::string>();
  row.editedByName = std::optional<std::string>();
  row.binnedAt = std::optional<core::Moment>();
  row.binnedBy = std::optional<std::string>();
  row.binnedByName = std::optional<std::string>();
  row.cancelledAt = std::optional<core::Moment>();
  row.cancelReason = std::optional<std::string>();
  return row;
}

StoredInvoice storedForm(const InvoicesCompanion& row, const std::vector<InvoiceLinesCompanion>& lines) {
  StoredInvoice invoice{.header = row.toRow(), .lines = {}};
  for (const InvoiceLinesCompanion& line : lines) invoice.lines.push_back(line.toRow());
  return invoice;
}

// The content version of `content` (the finalize or an edit) over the finalized row.
StoredInvoice contentForm(ReadRecords& read, const HistoryEntry& root, const HistoryEntry& content,
                          const std::string& invoiceId) {
  const records::InvoiceRecord& record = read.of(content);
  InvoicesCompanion row = finalizedRow(read.of(root), root.payload(), root.userId, invoiceId);
  if (&content != &root) row = row.copyWith(invoiceHeader(record));
  return storedForm(row, invoiceLines(invoiceId, record));
}

std::vector<BookedPosting> booked(std::vector<domain::posting::Posting> postings, const StoredInvoice& invoice) {
  std::vector<BookedPosting> result;
  for (auto& posting : postings) {
    result.push_back({std::move(posting), PostingTarget{.firmId = invoice.header.firmId,
                                                        .invoiceId = invoice.header.id,
                                                        .firmFixed = true}});
  }
  return result;
}

// The document's row, lines and replaced versions as the chain leaves them.
// The versions replaced by records of the chain that the tables hold already
// (`already`) are kept as they are, and none is taken out when the chain only
// grew: the tables hold those of the chain written last and no others.
void writeInvoiceState(StoreContext& context, ReadRecords& read, StoredDocument& stored, const std::string& invoiceId,
                       const std::vector<const HistoryEntry*>& chain, std::size_t held, HeldState already = {}) {
  const HistoryEntry& root = *chain.front();
  InvoicesCompanion row = finalizedRow(read.of(root), root.payload(), root.userId, invoiceId);
  std::vector<InvoiceLinesCompanion> lines = invoiceLines(invoiceId, read.of(root));
  if (held == 1) {  // a new document: nothing of it to clear
    sql::insert(context.connection, row);
    writeLines(context, lines);
    return;
  }
  if (!stored.invoice()) already = {};  // the rows went with their firm: nothing of them is held
  std::int64_t version = 1;
  std::vector<InvoiceVersionsCompanion> replaced;  // the versions an edit on the chain replaced, to write
  std::vector<std::int64_t> keptVersions;          // those the tables hold already as written
  bool editedAfterFiling = false;
  std::optional<bool> anyFiling;  // whether a live filing is held at all: looked for once
  // as the change's maker found it; a record that does not say, by the filings held here
  const auto filed = [&](const std::optional<bool>& fixed, std::vector<std::string> dates) {
    if (editedAfterFiling) return;
    if (fixed) {
      editedAfterFiling = *fixed;
      return;
    }
    if (!anyFiling) anyFiling = filingHeld(context);
    editedAfterFiling = *anyFiling && filedMonth(context, dates);
  };
  for (std::size_t i = 1; i < chain.size(); ++i) {
    const HistoryEntry& step = *chain[i];
    const std::string oldDate = row.invoiceDate.value();
    if (step.opType == "edit") {
      const records::InvoiceRecord& record = read.of(step);
      const core::Moment editedAt = momentOrNow(context, record.editedAt, "edited_at");
      if (i < already.unchanged) {
        keptVersions.push_back(version);
      } else {
        replaced.push_back(InvoiceVersionsCompanion{
            .id = core::DeterministicId::invoiceVersion(invoiceId, version),
            .invoiceId = invoiceId,
            .version = version,
            .snapshot = snapshotText(storedForm(row, lines)),
            .replacedBy = step.userId,
            .replacedByName = record.madeByName,
            .replacedAt = editedAt,
        });
      }
      row = row.copyWith(invoiceHeader(record));
      row.editedAt = std::optional<core::Moment>(editedAt);
      row.editedBy = step.userId;
      row.editedByName = record.madeByName;
      lines = invoiceLines(invoiceId, record);
      filed(record.touchesFiledMonth, {oldDate, row.invoiceDate.value()});
    } else if (step.opType == "delete") {
      const records::InvoiceBinRecord change = records::InvoiceBinRecord::fromJson(step.payload());
      row.binnedAt = std::optional<core::Moment>(momentOrNow(context, change.deletedAt, "deleted_at"));
      row.binnedBy = step.userId;
      row.binnedByName = change.madeByName;
      row.status = std::string(deletedStatus);
      filed(change.touchesFiledMonth, {oldDate});
    } else if (step.opType == "restore") {
      row.binnedAt = std::optional<core::Moment>();
      row.binnedBy = std::optional<std::string>();
      row.binnedByName = std::optional<std::string>();
      row.status = std::string(finalStatus);
      filed(records::InvoiceBinRecord::fromJson(step.payload()).touchesFiledMonth, {oldDate});
    } else {  // the cancel that ends the chain; the version stays
      const records::InvoiceCancelRecord cancel = records::InvoiceCancelRecord::fromJson(step.payload());
      row.status = std::string(cancelledStatus);
      row.cancelledAt = std::optional<core::Moment>(momentOf(cancel.cancelledAt, "cancelled_at"));
      row.cancelReason = cancel.cancelReason;
      continue;
    }
    row.version = ++version;
  }
  row.editedAfterFiling = editedAfterFiling;
  writeChangedInvoice(context, stored.invoice(), row, lines);
  // the snapshots of the chain's edits, where they differ from those kept
  bool changed = false;
  for (const InvoiceVersionsCompanion& snapshot : replaced) {
    const std::optional<InvoiceVersion> kept = sql::findById<InvoiceVersion>(context.connection, snapshot.id.value());
    if (kept && rowSameAsStored(snapshot.toRow(), *kept)) continue;
    sql::insert(context.connection, snapshot, sql::OnConflict::Update);
    changed = true;
  }
  // those kept for edits that a later record took off the chain go (no
  // version can be higher than the count of records held)
  for (std::int64_t v = 1; v <= static_cast<std::int64_t>(held) && !already.extended; ++v) {
    if (std::any_of(replaced.begin(), replaced.end(), [v](const auto& r) { return r.version.value() == v; })) continue;
    if (std::find(keptVersions.begin(), keptVersions.end(), v) != keptVersions.end()) continue;
    auto statement = context.connection.cached("invoice.dropLostVersion", [] {
      return "DELETE FROM invoice_versions WHERE id = ?1";
    });
    statement->bind(1, core::DeterministicId::invoiceVersion(invoiceId, v));
    statement->run();
    changed = changed || context.connection.changes() > 0;
  }
  if (changed) context.connection.markChanged("invoice_versions");
  stored.forget();
}

// ---- Returns against a bill, decided alike on every computer.
// Returns of a line are taken in record order (the stamp, then the op id of
// their creating records) up to what the line sold in the bill as finalized;
// one that would take back more loses, whole. Every return counts against
// those after it, standing or not, so that a return once lost stays lost
// whatever arrives later. A bill that any return names can no longer be
// cancelled or binned: such a change loses, as on the computer that made
// the return it would have been refused. A return that loses is kept as a
// cancelled document that stands for nothing.

bool isReturnType(std::string_view type) {
  const auto* traits = domain::documents::traitsOf(type);
  return traits != nullptr && traits->returnNote;
}

// The returns of a bill are kept as "returns:" + bill id + ":" + return id,
// with the records: the rows of a document may go (a firm left out of this
// computer's scope) and come back, what the rules decided must not.
std::string returnsPrefix(const std::string& billId) { return "returns:" + billId + ":"; }

void keepReturnOf(StoreContext& context, const std::string& billId, const std::string& returnId) {
  context.database.setState(returnsPrefix(billId) + returnId, "");
}

// The documents that name the bill as the one they return, but `ignoring`.
std::vector<std::string> returnsOf(StoreContext& context, const std::string& billId,
                                   const std::optional<std::string>& ignoring) {
  auto statement = context.connection.cached("invoice.returnsOf", [] {
    return "SELECT substr(key, length(?1) + 1) FROM local_state WHERE key >= ?1 AND key < ?2";
  });
  const std::string from = returnsPrefix(billId);
  std::string to = from;
  to.back() = ';';  // the character after ':'
  statement->bind(1, from);
  statement->bind(2, to);
  std::vector<std::string> ids;
  while (statement->step()) {
    std::string id = statement->text(0);
    if (id != ignoring) ids.push_back(std::move(id));
  }
  return ids;
}

std::map<std::string, std::int64_t> returnedBySourceLine(const records::InvoiceRecord& record) {
  std::map<std::string, std::int64_t> quantities;
  for (const records::InvoiceLineRecord& line : record.lines) {
    if (line.sourceLineId) quantities[*line.sourceLineId] += line.qtyMilli;
  }
  return quantities;
}

// Whether the return (its creating record) takes back more of a line than
// the bill sold, after the returns of that bill before it.
bool returnLoses(StoreContext& context, ReadRecords& read, const HistoryEntry& root, const std::string& returnId,
                 const std::optional<std::string>& ignoring) {
  const records::InvoiceRecord& record = read.of(root);
  if (!isReturnType(record.type) || !record.sourceDocumentId || record.sourceDocumentId == ignoring) return false;
  const std::optional<HistoryEntry> bill = creatingRecord(context, "invoice", *record.sourceDocumentId);
  if (!bill) return false;  // a bill saved before histories were kept, or not held yet
  std::map<std::string, std::int64_t> left;
  for (const records::InvoiceLineRecord& line : read.of(*bill).lines) left[line.id] += line.qtyMilli;
  std::map<std::string, std::int64_t> wanted = returnedBySourceLine(record);
  std::vector<std::string> others = returnsOf(context, *record.sourceDocumentId, ignoring);
  for (const std::string& other : others) {
    if (other == returnId) continue;
    const std::optional<HistoryEntry> earlier = creatingRecord(context, "invoice", other);
    if (!earlier || std::tie(earlier->hlc, earlier->opId) >= std::tie(root.hlc, root.opId)) continue;
    for (const auto& [line, qty] : returnedBySourceLine(read.of(*earlier))) left[line] -= qty;
  }
  for (const auto& [line, qty] : wanted) {
    const auto sold = left.find(line);
    if (sold != left.end() && qty > sold->second) return true;
  }
  return false;
}

DocumentRules invoiceRules(StoreContext& context, const std::string& invoiceId,
                           const std::optional<std::string>& ignoring = std::nullopt,
                           std::shared_ptr<StoredDocument> stored = nullptr);

// Takes a held document again; one whose rows went with its firm (its kept
// records wait for their own finalize to come again) is left alone.
void reconsiderInvoice(StoreContext& context, const std::string& invoiceId, const std::string& ignoring) {
  if (!rowExists(context, Invoice::tableName, invoiceId)) return;
  reconsiderHistory(context, invoiceId, invoiceRules(context, invoiceId, ignoring), invoiceRules(context, invoiceId));
}

// Takes again, after the return `returnId` came, the bill it names and the
// returns of that bill after it in record order: what they decide may have changed.
void reconsiderAfterReturn(StoreContext& context, const std::string& returnId, const HistoryEntry& root,
                           const records::InvoiceRecord& record) {
  if (!isReturnType(record.type) || !record.sourceDocumentId) return;
  const std::string& billId = *record.sourceDocumentId;
  keepReturnOf(context, billId, returnId);
  reconsiderInvoice(context, billId, returnId);
  for (const std::string& other : returnsOf(context, billId, returnId)) {
    const std::optional<HistoryEntry> later = creatingRecord(context, "invoice", other);
    if (!later || std::tie(later->hlc, later->opId) < std::tie(root.hlc, root.opId)) continue;
    reconsiderInvoice(context, other, returnId);
  }
}

// Takes again, after the bill came, the returns that name it.
void reconsiderAfterBill(StoreContext& context, const std::string& billId) {
  for (const std::string& other : returnsOf(context, billId, std::nullopt)) reconsiderInvoice(context, other, billId);
}

DocumentRules invoiceRules(StoreContext& context, const std::string& invoiceId,
                           const std::optional<std::string>& ignoring, std::shared_ptr<StoredDocument> stored) {
  const auto read = std::make_shared<ReadRecords>();
  if (!stored) stored = std::make_shared<StoredDocument>(context, invoiceId);
  return DocumentRules{
      .entity = "invoice",
      .createType = "finalize",
      .postings =
          [&context, invoiceId, read](const HistoryEntry& root, const HistoryEntry& content) {
            const StoredInvoice invoice = contentForm(*read, root, content, invoiceId);
            const records::InvoiceRecord& record = read->of(content);
            std::optional<ReturnedCommission> commission;
            if (record.returnedCommissionPaise) {
              commission = ReturnedCommission{.referrerId = record.returnedCommissionReferrerId,
                                              .amountPaise = *record.returnedCommissionPaise};
            }
            return booked(contentPostings(context, invoice, fixedStockEffects(record), commission), invoice);
          },
      .rowIds =
          [&context, invoiceId, read](const HistoryEntry& root, const HistoryEntry& content) {
            std::vector<std::string> lineIds;
            for (const records::InvoiceLineRecord& line : read->of(content).lines) lineIds.push_back(line.id);
            const std::string& type = read->of(root).type;
            if (!context.histories) {
              return PostedRowIds{.journals = contentJournalIds(type, invoiceId),
                                  .movements = contentMovementIds(type, lineIds)};
            }
            // each name led by its length, so that no two lists of names make one key
            const std::string typeKey = std::to_string(type.size()) + ":" + type;
            std::string journalsKey = "journals:" + typeKey + ":" + invoiceId;
            std::string movementsKey = "movements:" + typeKey;
            for (const std::string& id : lineIds) movementsKey += ":" + std::to_string(id.size()) + ":" + id;
            return PostedRowIds{
                .journals = context.histories->derivedIds(std::move(journalsKey),
                                                          [&] { return contentJournalIds(type, invoiceId); }),
                .movements = context.histories->derivedIds(std::move(movementsKey),
                                                           [&] { return contentMovementIds(type, lineIds); }),
            };
          },
      .cancellation =
          [&context, invoiceId, read](const HistoryEntry& root, const HistoryEntry& content,
                                      const HistoryEntry& cancel, const RowIdMap& postedId) {
            const StoredInvoice invoice = contentForm(*read, root, content, invoiceId);
            const core::Moment when =
                momentOf(records::InvoiceCancelRecord::fromJson(cancel.payload()).cancelledAt, "cancelled_at");
            return booked(contentCancellation(context, invoice, fixedStockEffects(read->of(content)),
                                              core::BusinessDate::of(when), postedId),
                          invoice);
          },
      .writeState =
          [&context, invoiceId, read, stored](const std::vector<const HistoryEntry*>& chain, std::size_t held,
                                              HeldState already) {
            writeInvoiceState(context, *read, *stored, invoiceId, chain, held, already);
          },
      .rootRefused =
          [&context, invoiceId, read, ignoring](const HistoryEntry& root) {
            return returnLoses(context, *read, root, invoiceId, ignoring);
          },
      .blocked =
          [&context, invoiceId, ignoring](const HistoryEntry& entry) {
            return (entry.opType == "cancel" || entry.opType == "delete") &&
                   !returnsOf(context, invoiceId, ignoring).empty();
          },
      .writeRefused =
          [&context, invoiceId, read, stored](const HistoryEntry& root, std::size_t held) {
            // as finalized, written over whatever stood (held + 1: never as a new row)
            writeInvoiceState(context, *read, *stored, invoiceId, {&root}, held + 1);
            updateInvoice(context, InvoicesCompanion{.status = std::string(cancelledStatus)}, invoiceId);
          },
  };
}

void finalizeInvoice(StoreContext& context, const SyncOp& op) {
  const records::InvoiceRecord record = records::InvoiceRecord::fromJson(op.payload);
  const std::vector<InvoiceLinesCompanion> lines = invoiceLines(op.entityId, record);
  // read before anything is written: a malformed record is refused alike everywhere
  (void)finalizedRow(record, op.payload, op.userId, op.entityId);
  if (rowExists(context, Invoice::tableName, op.entityId)) return;
  refuseForeignLines(context, op.entityId, lines);
  forgetHistory(context, "invoice", op.entityId);  // of a document dropped with its firm
  applyToHistory(context, op, invoiceRules(context, op.entityId), record);
  // only a return has others to take again; its kept creating record is read back only then
  if (isReturnType(record.type) && record.sourceDocumentId) {
    if (const std::optional<HistoryEntry> root = creatingRecord(context, "invoice", op.entityId)) {
      reconsiderAfterReturn(context, op.entityId, *root, record);
    }
  }
  reconsiderAfterBill(context, op.entityId);
}

// A change of a document that keeps its history; false for one that keeps none.
bool changeByHistory(StoreContext& context, const SyncOp& op) {
  std::vector<HistoryEntry> held = heldHistory(context, "invoice", op.entityId);
  if (held.empty()) return false;
  // the rows the document holds, read once for the checks and the write of its state
  const auto stored = std::make_shared<StoredDocument>(context, op.entityId);
  // every record is read whole first, so that a malformed one is refused alike everywhere
  std::any read;  // an edit's record, kept with its entry
  if (op.opType == "edit") {
    records::InvoiceRecord record = records::InvoiceRecord::fromJson(op.payload);
    (void)momentOrNow(context, record.editedAt, "edited_at");
    const std::optional<StoredInvoice>& own = stored->invoice();
    refuseForeignLines(context, op.entityId, invoiceLines(op.entityId, record), own ? &*own : nullptr);
    read = std::move(record);
  } else if (op.opType == "cancel") {
    (void)momentOf(records::InvoiceCancelRecord::fromJson(op.payload).cancelledAt, "cancelled_at");
  } else {
    (void)momentOrNow(context, records::InvoiceBinRecord::fromJson(op.payload).deletedAt, "deleted_at");
  }
  applyToHistory(context, op, invoiceRules(context, op.entityId, std::nullopt, stored), std::move(held),
                 std::move(read));
  return true;
}

// Version V + 1 of a final document made against V: snapshot of V, mirrors of
// what V posted, the new header and lines, then the postings of V + 1.
void editInvoice(StoreContext& context, const SyncOp& op) {
  if (changeByHistory(context, op)) return;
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

  row.version = old.version + 1;
  row.editedAt = std::optional<core::Moment>(editedAt);
  row.editedBy = op.userId;
  row.editedByName = madeBy;
  row.editedAfterFiling = old.editedAfterFiling || record.touchesFiledMonth.value_or(filedMonth(
                                                       context, {old.invoiceDate, row.invoiceDate.value()}));
  // the stored row with the record's header over it: written where it
  // differs, and posted as it now stands without reading it back
  const InvoicesCompanion edited = InvoicesCompanion::of(old).copyWith(row);
  writeChangedInvoice(context, stored, edited, lines);
  postStoredVersion(context, storedForm(edited, lines), fixedStockEffects(record));
}

// The cancellation of a final document, once; the version stays. A cancel
// that finds the document cancelled or in the recycle bin (its postings
// already mirrored) writes nothing.
void cancelInvoice(StoreContext& context, const SyncOp& op) {
  if (changeByHistory(context, op)) return;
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
  if (changeByHistory(context, op)) return;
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
  row.editedAfterFiling = old.editedAfterFiling || change.touchesFiledMonth.value_or(filedMonth(context, {old.invoiceDate}));
  updateInvoice(context, row, op.entityId);
  if (!deleting) postStoredVersion(context, storedInvoice(context, op.entityId));
}

// The invoice date a held document has now; none when it is not held.
std::optional<std::string> heldInvoiceDate(StoreContext& context, const std::string& invoiceId) {
  auto statement = context.connection.cached("invoice.heldDate", [] {
    return "SELECT invoice_date FROM invoices WHERE id = ?1";
  });
  statement->bind(1, invoiceId);
  if (!statement->step()) return std::nullopt;
  return statement->text(0);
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

SyncOp withMakerChoices(StoreContext& context, const SyncOp& op) {
  if (op.entity == "goods_in" || op.entity == "goods_out") return withGoodsStockEffects(context, op);
  if (op.entity != "invoice") return op;
  SyncOp fixed = op;
  Json& payload = fixed.payload;
  if ((op.opType == "edit" || op.opType == "delete" || op.opType == "restore") &&
      !payload.contains("touches_filed_month")) {
    const std::optional<std::string> held = heldInvoiceDate(context, op.entityId);
    if (!held) return op;
    std::vector<std::string> dates{*held};
    if (op.opType == "edit") {
      if (const auto date = strict::textOrNull(payload, "invoice_date")) dates.push_back(*date);
    }
    payload["touches_filed_month"] = filedMonth(context, dates);
  } else if (op.opType == "finalize" && !payload.contains("returned_commission_paise") &&
             strict::textOrNull(payload, "type") == std::optional<std::string>("credit_note")) {
    const std::optional<std::string> source = strict::textOrNull(payload, "source_document_id");
    const std::optional<std::int64_t> subtotal = strict::intOrNull(payload, "subtotal_paise");
    if (!source || !subtotal) return op;
    const ReturnedCommission taken = returnedCommissionHere(context, *source, *subtotal);
    payload["returned_commission_paise"] = taken.amountPaise;
    if (taken.referrerId) payload["returned_commission_referrer_id"] = *taken.referrerId;
  }
  return fixed;
}

}  // namespace tamvio::data::local
