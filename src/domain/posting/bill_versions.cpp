#include "domain/posting/bill_versions.h"

#include <optional>

#include "core/deterministic_id.h"
#include "domain/documents/document_kind.h"
#include "domain/posting/source_type.h"

namespace tamvio::domain::posting {

namespace {

using core::DeterministicId;

std::optional<StockKind> ownStockKind(std::string_view documentKind) {
  using enum documents::DocumentKind;
  switch (documents::findDocumentKind(documentKind).value_or(quotation)) {
    case sale: return StockKind::invoice;
    case purchase: return StockKind::purchase;
    case deliveryChallan: return StockKind::challan;
    case creditNote: return StockKind::creditNote;
    case debitNote: return StockKind::debitNote;
    default: return std::nullopt;  // offers, orders and codes of no kind move no stock of their own
  }
}

// Every source type a document of the kind posts under its own id. The debit
// note lists its TCS journal too (goods-out records post TCS as debit notes),
// so that an edit or a move to the bin reverses it with the rest.
std::vector<SourceType> ownSourceTypes(std::string_view documentKind) {
  using enum documents::DocumentKind;
  switch (documents::findDocumentKind(documentKind).value_or(quotation)) {
    case sale: return {SourceType::invoice, SourceType::commission, SourceType::tds};
    case purchase: return {SourceType::purchase, SourceType::tcs};
    case creditNote: return {SourceType::creditNote, SourceType::commissionCancel};
    case debitNote: return {SourceType::debitNote, SourceType::tcs};
    default: return {};
  }
}

// The versioned form of an entry or movement id: it derives from the version-1
// id, never from the versioned journal id.
std::string versionedRowId(std::int64_t version, const std::string& id) {
  return DeterministicId::versioned(version, id);
}

}  // namespace

Posting BillVersions::versioned(const Posting& posting, std::int64_t version) {
  if (version <= 1) return posting;
  Posting result;
  if (posting.journal) {
    const JournalDraft& journal = *posting.journal;
    std::vector<EntryDraft> entries = journal.entries();
    for (EntryDraft& entry : entries) entry.id = versionedRowId(version, entry.id);
    result.journal.emplace(DeterministicId::versioned(version, journal.id()), journal.date(), journal.sourceType(),
                           journal.sourceId(), std::move(entries));
  }
  result.stockMovements = posting.stockMovements;
  for (StockMovementDraft& movement : result.stockMovements) movement.id = versionedRowId(version, movement.id);
  return result;
}

std::vector<std::string> BillVersions::movementIds(std::string_view documentKind,
                                                   const std::vector<std::string>& lineIds, std::int64_t version) {
  const std::optional<StockKind> kind = ownStockKind(documentKind);
  if (!kind) return {};
  std::vector<std::string> ids;
  ids.reserve(lineIds.size());
  for (const std::string& lineId : lineIds) {
    ids.push_back(DeterministicId::versioned(version, DeterministicId::stockMovement(code(*kind), lineId)));
  }
  return ids;
}

std::vector<std::string> BillVersions::journalIds(std::string_view documentKind, std::string_view documentId,
                                                  std::int64_t version) {
  std::vector<std::string> ids;
  for (SourceType sourceType : ownSourceTypes(documentKind)) {
    ids.push_back(DeterministicId::versioned(version, DeterministicId::journal(code(sourceType), documentId)));
  }
  return ids;
}

}  // namespace tamvio::domain::posting
