#pragma once
// The one way a journal is built, shared by every posting rule: a rule lists
// signed amount lines (positive debits, negative credits), and the builder
// skips zero lines, derives every id and checks the balance. A cancellation
// posts the mirror of the lines its event posted.
//
// An entry's id depends only on the journal, the account and the money
// account, so a rule must never give two lines for the same account and money
// account; the journal refuses it (see JournalDraft).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/posting/posting.h"

namespace tamvio::domain::posting {

struct AmountLine {
  AccountCode account;
  std::optional<std::string> partyId;
  std::int64_t amountPaise = 0;  // positive: debit; negative: credit
  std::optional<std::string> moneyAccountId;

  friend bool operator==(const AmountLine&, const AmountLine&) = default;
};

// The journal of the lines, or nothing when every amount is 0.
// 1. journal id = DeterministicId::journal(source type code, source id);
// 2. each non-zero line becomes an entry with id DeterministicId::entry(journal
//    id, account code, money account id), its amount on the debit or credit side;
// 3. the draft gets the source id in lower case; its balance check applies.
// Throws JournalUnbalanced when the lines do not add up to zero.
std::optional<JournalDraft> journal(SourceType sourceType, std::string_view sourceId, std::string_view date,
                                    const std::vector<AmountLine>& lines);

// The same lines in the same order with every amount negated.
std::vector<AmountLine> mirror(std::vector<AmountLine> lines);

}  // namespace tamvio::domain::posting
