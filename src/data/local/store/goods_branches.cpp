// Goods in and goods out: documents that exist only as postings, pulled from
// other clients. Goods in post like a purchase (with TCS), goods out like a
// debit note (never with TCS). All five op types of both entities go to one
// routine. A document created here keeps the history of its records, and its
// books follow the rule of document_history.h: concurrent edits, cancels and
// moves to the bin end the same on every computer, whatever the order. One
// whose postings predate histories applies each record only where the
// document stands in the books as the record expects (see goods_state.h), so
// a replay, a late duplicate or a record that crossed another never posts or
// reverses twice.
#include <map>
#include <memory>

#include "core/business_date.h"
#include "data/local/store/branches.h"
#include "data/local/store/document_history.h"
#include "data/local/store/goods_posting.h"
#include "data/local/store/goods_state.h"
#include "data/local/store/invoice_postings.h"
#include "data/local/store/posting_writer.h"
#include "domain/posting/bill_versions.h"
#include "domain/posting/posting_rules.h"

namespace tamvio::data::local {

namespace {

using domain::posting::BillVersions;
using domain::posting::Posting;
using domain::posting::PostingRules;

Posting ownPosting(const GoodsPosting& record) {
  return record.out ? PostingRules::debitNote(record.document) : PostingRules::purchaseFinalized(record.document);
}

// The TCS of goods in (nothing for goods out, without an amount or without a
// party): on the document date, or its mirror on the cancel date.
void postTcs(StoreContext& context, const GoodsPosting& record, bool cancelled, const std::string& cancelDate,
             std::int64_t version) {
  const auto& doc = record.document;
  if (record.out || record.tcsPaise <= 0 || !doc.partyId) return;
  const std::optional<Posting> tcs = cancelled
                                         ? PostingRules::tcsCancelled(doc.id, *doc.partyId, cancelDate, record.tcsPaise)
                                         : PostingRules::tcs(doc.id, *doc.partyId, doc.billDate, record.tcsPaise);
  if (tcs) post(context, BillVersions::versioned(*tcs, version), {.invoiceId = doc.id});
}

// Version `version` of the document as the record carries it, with its TCS.
void postVersion(StoreContext& context, const GoodsPosting& record, std::int64_t version) {
  post(context, BillVersions::versioned(ownPosting(record), version), {.invoiceId = record.document.id});
  postTcs(context, record, false, {}, version);
}

// The books of a document that keeps no history yet:
// 1. Read the record strictly (before any write) and where the document stands.
// 2. create: post version 1, unless the books hold the document already.
//    edit (final at the base B): mirror version B of the lines the document
//    had, post version B + 1 of the lines it has now; goods out by the debit
//    note's rules. delete (final at B): mirror version B. restore (deleted at
//    B): post version B + 1. cancel (final): post the cancellation of the
//    document as sent, plain ids, dated on the cancel day.
// 3. A record that finds the document standing elsewhere writes nothing.
void applyWithoutHistory(StoreContext& context, const SyncOp& op, const GoodsPosting& record) {
  const std::string kind = record.documentKind();
  const std::string& id = record.document.id;
  const std::int64_t base = record.baseVersion;
  std::vector<std::string> evidenceLines = record.lineIds();
  evidenceLines.insert(evidenceLines.end(), record.previousLineIds.begin(), record.previousLineIds.end());
  const GoodsState state = goodsState(context, kind, id, evidenceLines);
  const bool finalAtBase = state.status == GoodsStatus::final && state.version == base;

  if (op.opType == "create") {
    if (!state.held) postVersion(context, record, 1);
  } else if (op.opType == "edit") {
    if (!finalAtBase) return;
    reverse(context, BillVersions::journalIds(kind, id, base),
            BillVersions::movementIds(kind, record.previousLineIds, base), base + 1, id);
    postVersion(context, record, base + 1);
  } else if (op.opType == "delete") {
    if (!finalAtBase) return;
    reverse(context, BillVersions::journalIds(kind, id, base), BillVersions::movementIds(kind, record.lineIds(), base),
            base + 1, id);
  } else if (op.opType == "restore") {
    if (state.status != GoodsStatus::deleted || state.version != base) return;
    postVersion(context, record, base + 1);
  } else if (op.opType == "cancel") {
    if (state.status != GoodsStatus::final) return;
    const std::string date = core::BusinessDate::of(*record.cancelledAt);
    post(context,
         record.out ? PostingRules::debitNoteCancelled(record.document, date)
                    : PostingRules::purchaseCancelled(record.document, date),
         {.invoiceId = id});
    postTcs(context, record, true, date, 1);
  }
}

// The rows of a document have no firm in the ledger whatever this computer
// holds (no `invoices` row names it); its stock rows carry their own place.
PostingTarget goodsTarget(const std::string& id) {
  return PostingTarget{.firmId = std::nullopt, .invoiceId = id, .firmFixed = true};
}

DocumentRules goodsRules(StoreContext& context, const SyncOp& op) {
  // each record read once per application; lines named as the creating record says
  const auto read = std::make_shared<std::map<std::string, GoodsPosting>>();
  const auto of = [&context, read, entity = op.entity, id = op.entityId](
                      const HistoryEntry& root, const HistoryEntry& entry) -> const GoodsPosting& {
    auto found = read->find(entry.opId);
    if (found == read->end()) {
      const SyncOp record{entry.opId, entity, id, entry.opType, entry.payload(), entry.hlc, entry.userId};
      found = read->emplace(entry.opId, goodsPosting(context, record, root.linesNamedByDocument)).first;
    }
    return found->second;
  };
  return DocumentRules{
      .entity = op.entity,
      .createType = "create",
      .linesNamedByDocument = true,
      .postings =
          [of](const HistoryEntry& root, const HistoryEntry& content) {
            const GoodsPosting& record = of(root, content);
            const auto& doc = record.document;
            std::vector<BookedPosting> postings{{ownPosting(record), goodsTarget(doc.id)}};
            if (!record.out && record.tcsPaise > 0 && doc.partyId) {
              if (auto tcs = PostingRules::tcs(doc.id, *doc.partyId, doc.billDate, record.tcsPaise)) {
                postings.push_back({std::move(*tcs), goodsTarget(doc.id)});
              }
            }
            return postings;
          },
      .rowIds =
          [of](const HistoryEntry& root, const HistoryEntry& content) {
            const GoodsPosting& record = of(root, content);
            const std::string kind = record.documentKind();
            return PostedRowIds{.journals = BillVersions::journalIds(kind, record.document.id, 1),
                                .movements = BillVersions::movementIds(kind, record.lineIds(), 1)};
          },
      // the version that stands, as it posted (TCS by what it charged); the
      // cancel record's own copy of the document is not used
      .cancellation =
          [&context, of](const HistoryEntry& root, const HistoryEntry& content, const HistoryEntry& cancel,
                         const RowIdMap& postedId) {
            const GoodsPosting& record = of(root, content);
            const std::string date = core::BusinessDate::of(*of(root, cancel).cancelledAt);
            std::vector<BookedPosting> postings;
            for (Posting& posting :
                 postedCancellation(context, record.documentKind(), record.document, date, postedId)) {
              postings.push_back({std::move(posting), goodsTarget(record.document.id)});
            }
            return postings;
          },
      .writeState = [](const std::vector<const HistoryEntry*>&, std::size_t, HeldState) {},  // no rows of its own
  };
}

// Whether the books hold a posting of the document made before histories
// were kept. For a create, only the document's own journals tell: a stock
// row of its line id may be another document's that used the same id.
bool postedBefore(StoreContext& context, const SyncOp& op, const GoodsPosting& record) {
  std::vector<std::string> lines;
  if (op.opType != "create") {
    lines = record.lineIds();
    lines.insert(lines.end(), record.previousLineIds.begin(), record.previousLineIds.end());
  }
  return goodsState(context, record.documentKind(), record.document.id, lines).held;
}

void applyGoods(StoreContext& context, const SyncOp& op) {
  // read whole first, so that a malformed record is refused alike everywhere;
  // lines by their own ids, as documents posted before histories name them
  const GoodsPosting record = goodsPosting(context, op, false);
  // a new document keeps its history (a change of one not held yet waits for its create)
  if (hasHistory(context, op.entity, op.entityId) || !postedBefore(context, op, record)) {
    applyToHistory(context, op, goodsRules(context, op));
    return;
  }
  applyWithoutHistory(context, op, record);
}

constexpr BranchEntry kGoodsEntries[] = {
    {"goods_in", "create", applyGoods},   {"goods_in", "edit", applyGoods},    {"goods_in", "cancel", applyGoods},
    {"goods_in", "delete", applyGoods},   {"goods_in", "restore", applyGoods}, {"goods_out", "create", applyGoods},
    {"goods_out", "edit", applyGoods},    {"goods_out", "cancel", applyGoods}, {"goods_out", "delete", applyGoods},
    {"goods_out", "restore", applyGoods},
};

}  // namespace

std::span<const BranchEntry> goodsBranches() { return kGoodsEntries; }

void forgetGoodsBooks(StoreContext& context) {
  for (const std::string_view entity : {"goods_in", "goods_out"}) {
    for (const std::string& id : documentsWithHistory(context, entity)) {
      auto ledger = context.connection.cached("goods.forgetLedger", [] {
        return "DELETE FROM ledger_entries WHERE source_id = ?1";
      });
      ledger->bind(1, id);
      ledger->run();
      // stock rows are named by the document and the line, lower-cased
      auto stock = context.connection.cached("goods.forgetStock", [] {
        return "DELETE FROM stock_movements WHERE source_id >= lower(?1) || ':' AND source_id < lower(?1) || ';'";
      });
      stock->bind(1, id);
      stock->run();
      auto serials = context.connection.cached("goods.forgetSerials", [] {
        return "DELETE FROM serial_entries WHERE invoice_id = ?1";
      });
      serials->bind(1, id);
      serials->run();
      forgetHistory(context, entity, id);
    }
  }
  for (const char* table : {"ledger_entries", "stock_movements", "serial_entries"}) context.connection.markChanged(table);
}

}  // namespace tamvio::data::local
