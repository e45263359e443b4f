/*
 * Turns a rule's signed lines into entries whose ids all derive from one journal id, then leaves
 * the balance check to the JournalDraft constructor; mirror flips the lines before that step.
 */
#include "domain/posting/journal_builder.h"

#include "core/deterministic_id.h"
#include "core/int_math.h"
#include "core/text.h"

namespace tamvio::domain::posting {

std::optional<JournalDraft> journal(SourceType sourceType, std::string_view sourceId, std::string_view date,
                                    const std::vector<AmountLine>& lines) {
  const std::string journalId = core::DeterministicId::journal(code(sourceType), sourceId);
  std::vector<EntryDraft> entries;
  for (const AmountLine& line : lines) {
    // Skipped before an id is derived, so a zero line cannot clash with another line of its
    // account.
    if (line.amountPaise == 0) continue;
    EntryDraft entry{
        .id = core::DeterministicId::entry(journalId, code(line.account), line.moneyAccountId),
        .account = line.account,
        .partyId = line.partyId,
        .debitPaise = line.amountPaise > 0 ? line.amountPaise : 0,
        .creditPaise = line.amountPaise < 0 ? -line.amountPaise : 0,
        .moneyAccountId = line.moneyAccountId,
    };
    entries.push_back(std::move(entry));
  }
  // Returns before the JournalDraft constructor, which throws JournalUnbalanced on an empty list.
  if (entries.empty()) return std::nullopt;
  return JournalDraft(journalId, std::string(date), sourceType, core::lowerCase(sourceId), std::move(entries));
}

// Works on its own copy: a 500 debit becomes -500, which journal() turns into a 500 credit.
std::vector<AmountLine> mirror(std::vector<AmountLine> lines) {
  // Amounts stay in the safe range, so their negation cannot overflow.
  for (AmountLine& line : lines) line.amountPaise = core::IntMath::checked(-core::BigInt(line.amountPaise));
  return lines;
}

}  // namespace tamvio::domain::posting
