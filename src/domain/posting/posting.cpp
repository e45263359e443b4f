/*
 * Enforces the journal invariant in the constructor, so a draft that fails a check is never handed
 * to the caller.
 */
#include "domain/posting/posting.h"

#include <stdexcept>
#include <unordered_set>

#include "core/int_math.h"

namespace tamvio::domain::posting {

JournalDraft::JournalDraft(std::string id, std::string date, SourceType sourceType, std::string sourceId,
                           std::vector<EntryDraft> entries)
    : id_(std::move(id)),
      date_(std::move(date)),
      sourceType_(sourceType),
      sourceId_(std::move(sourceId)),
      entries_(std::move(entries)) {
  // The checks read the member entries_, because the parameter of nearly the same name has already
  // been moved from.
  if (entries_.empty()) throw JournalUnbalanced();
  // Summed in 128 bits: a faulty rule must be reported as unbalanced, not wrap.
  core::BigInt debits = 0;
  core::BigInt credits = 0;
  std::unordered_set<std::string> ids;
  for (const EntryDraft& entry : entries_) {
    debits += entry.debitPaise;
    credits += entry.creditPaise;
    // Runs inside the summing loop, so a journal with both a repeated id and unequal totals
    // reports the repeated id.
    if (!ids.insert(entry.id).second) {
      throw std::logic_error("Journal " + id_ + " holds two lines with the entry id " + entry.id +
                             "; one of them would be lost when stored.");
    }
  }
  if (debits != credits) throw JournalUnbalanced();
}

}  // namespace tamvio::domain::posting
