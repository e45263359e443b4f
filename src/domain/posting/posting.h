#pragma once
// What a posting rule returns and the local store inserts (with
// insert-or-ignore) into the two append-only tables of the books: ledger
// entries grouped in journals, and stock movements. Every id in them is
// derived, so every device derives the same rows from the same operation.
//
// Invariant of `JournalDraft`: it holds at least one entry, its debits add up
// to its credits, and no two of its entries share an id (a second row with the
// same id would be dropped on insert and leave the stored journal unbalanced).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/domain_error.h"
#include "domain/posting/account_code.h"
#include "domain/posting/source_type.h"

namespace tamvio::domain::posting {

// A journal that is empty or whose debits differ from its credits: only a
// faulty rule makes one; nothing of its posting may be written.
class JournalUnbalanced : public core::DomainError {
public:
  JournalUnbalanced() : core::DomainError("journal_unbalanced") {}
};

// One ledger line. Exactly one of debit and credit is non-zero in every entry
// the journal builder makes.
struct EntryDraft {
  std::string id;
  AccountCode account;
  std::optional<std::string> partyId;
  std::int64_t debitPaise = 0;
  std::int64_t creditPaise = 0;
  std::optional<std::string> moneyAccountId;

  friend bool operator==(const EntryDraft&, const EntryDraft&) = default;
};

// One balanced journal; every entry is stored with the journal's id, source
// type, source id and date.
class JournalDraft {
public:
  // Throws JournalUnbalanced when there is no entry or debits differ from
  // credits, std::logic_error when two entries share an id.
  JournalDraft(std::string id, std::string date, SourceType sourceType, std::string sourceId,
               std::vector<EntryDraft> entries);

  const std::string& id() const { return id_; }
  const std::string& date() const { return date_; }
  SourceType sourceType() const { return sourceType_; }
  const std::string& sourceId() const { return sourceId_; }
  const std::vector<EntryDraft>& entries() const { return entries_; }

  friend bool operator==(const JournalDraft&, const JournalDraft&) = default;

private:
  std::string id_;
  std::string date_;
  SourceType sourceType_;
  std::string sourceId_;
  std::vector<EntryDraft> entries_;
};

// One stock row: a signed quantity in thousandths of the item's stock unit,
// positive into stock, negative out of it.
struct StockMovementDraft {
  std::string id;
  std::string itemId;
  std::int64_t qtyDeltaMilli = 0;
  StockKind kind;
  std::string sourceId;
  std::string date;
  std::optional<std::string> batchId;
  std::optional<std::vector<std::string>> serialNumbers;
  std::optional<std::string> godownId;
  std::optional<std::string> firmId;

  friend bool operator==(const StockMovementDraft&, const StockMovementDraft&) = default;
};

struct Posting {
  std::optional<JournalDraft> journal;
  std::vector<StockMovementDraft> stockMovements;

  friend bool operator==(const Posting&, const Posting&) = default;
};

}  // namespace tamvio::domain::posting
