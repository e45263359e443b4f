/*
 * Finds the version and status of a goods document by asking whether rows with certain derived ids
 * exist; their contents are not read. Evidence builds the ids that a posting, its mirror or a
 * cancellation would have left, and goodsState walks up from version 1 for as long as the next
 * step has rows. The cancellation is looked for last, whatever the walk found.
 */
#include "data/local/store/goods_state.h"

#include "core/deterministic_id.h"
#include "domain/documents/document_kind.h"
#include "domain/posting/account_code.h"
#include "domain/posting/bill_versions.h"
#include "domain/posting/source_type.h"

namespace tamvio::data::local {

namespace {

using core::DeterministicId;
using domain::posting::AccountCode;
using domain::posting::BillVersions;
using domain::posting::code;
using domain::posting::SourceType;
using domain::posting::StockKind;

// Holds references to the kind, the document id and the line ids, so the caller's strings and
// vector must outlive it; a temporary passed in would dangle.
class Evidence {
public:
  Evidence(StoreContext& context, const std::string& documentKind, const std::string& documentId,
           const std::vector<std::string>& lineIds)
      : context_(context), kind_(documentKind), documentId_(documentId), lineIds_(lineIds) {
    // The version 1 entry ids are built once, because posted() derives those of each version from
    // them.
    for (const std::string& journal : BillVersions::journalIds(kind_, documentId_, 1)) {
      firstEntries_.push_back(receivables(journal));
    }
  }

  // The rows version `version` of the document's own postings leaves.
  std::vector<std::string> posted(std::int64_t version) const {
    std::vector<std::string> ids;
    for (const std::string& entry : firstEntries_) ids.push_back(DeterministicId::versioned(version, entry));
    for (std::string& movement : BillVersions::movementIds(kind_, lineIds_, version)) ids.push_back(movement);
    return ids;
  }

  // The mirror rows that replacing version `version` leaves.
  std::vector<std::string> mirrored(std::int64_t version) const {
    std::vector<std::string> ids = posted(version);
    // Mirrors are named by the version they lead to: those of version 1 carry 2.
    for (std::string& id : ids) id = DeterministicId::editReversal(version + 1, id);
    return ids;
  }

  // The rows of the cancellation posting (its own source types and kinds, plain ids).
  std::vector<std::string> cancelled() const {
    // Any kind other than purchase is taken as a debit note.
    const bool purchase = domain::documents::findDocumentKind(kind_) == domain::documents::DocumentKind::purchase;
    const SourceType source = purchase ? SourceType::purchaseCancel : SourceType::debitNoteCancel;
    const StockKind stock = purchase ? StockKind::purchaseCancel : StockKind::debitNoteCancel;
    std::vector<std::string> ids{receivables(DeterministicId::journal(code(source), documentId_)),
                                 receivables(DeterministicId::journal(code(SourceType::tcsCancel), documentId_))};
    for (const std::string& line : lineIds_) ids.push_back(DeterministicId::stockMovement(code(stock), line));
    return ids;
  }

  bool anyFound(const std::vector<std::string>& ids) const {
    // The ids travel as one JSON array bound to ?1, so the cached SQL stays the same for any
    // number of them. An empty array matches nothing and gives false.
    auto select = context_.connection.cached("goods.anyFound", [] {
      return "SELECT 1 FROM ledger_entries WHERE id IN (SELECT value FROM json_each(?1)) "
             "UNION ALL SELECT 1 FROM stock_movements WHERE id IN (SELECT value FROM json_each(?1)) LIMIT 1";
    });
    select->bind(1, Json(ids).dump());
    const bool found = select->step();
    // The walk uses this cached statement again and again, so it is reset before returning.
    select->reset();
    return found;
  }

private:
  // Every journal of these documents has a receivables line whenever it has any line.
  static std::string receivables(const std::string& journalId) {
    return DeterministicId::entry(journalId, code(AccountCode::receivables), std::nullopt);
  }

  StoreContext& context_;
  const std::string& kind_;
  const std::string& documentId_;
  const std::vector<std::string>& lineIds_;
  std::vector<std::string> firstEntries_;
};

}  // namespace

GoodsState goodsState(StoreContext& context, const std::string& documentKind, const std::string& documentId,
                      const std::vector<std::string>& lineIds) {
  const Evidence evidence(context, documentKind, documentId, lineIds);
  GoodsState state;
  state.held = evidence.anyFound(evidence.posted(1));
  // Each step needs rows named by the next version, so the walk ends.
  for (;;) {
    // A document created, deleted and restored walks like this: mirrors of 1 are found but no
    // posting of 2, so it is deleted at 2; a posting of 3 makes it final at 3; no mirrors of 3 end
    // the loop.
    if (state.status == GoodsStatus::final) {
      if (!evidence.anyFound(evidence.mirrored(state.version))) break;
      ++state.version;
      state.status = evidence.anyFound(evidence.posted(state.version)) ? GoodsStatus::final : GoodsStatus::deleted;
    } else {
      if (!evidence.anyFound(evidence.posted(state.version + 1))) break;
      ++state.version;
      state.status = GoodsStatus::final;
    }
    // Reached only when a step found rows, so held becomes true even if the look for version 1
    // found none.
    state.held = true;
  }
  // Overrides final and deleted alike, but keeps the version the walk reached.
  if (evidence.anyFound(evidence.cancelled())) {
    state.status = GoodsStatus::cancelled;
    state.held = true;
  }
  return state;
}

}  // namespace tamvio::data::local
