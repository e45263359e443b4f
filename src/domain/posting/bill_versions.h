#pragma once
// Ids of the versions of an edited bill. Ledger and stock rows are never
// changed: an edit (or a move to the recycle bin) reverses what the current
// version posted, and the new version (or a restore) posts again under ids of
// its own, the same on every device. Version 1 keeps the plain ids of the
// posting rules; version N > 1 derives each id once more, from the version-1
// id and N only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domain/posting/posting.h"

namespace tamvio::domain::posting {

struct BillVersions {
  // The posting of version N: for N <= 1 the posting itself; else the journal
  // id becomes DeterministicId::versioned(N, id) and every entry and movement
  // id uuid5("v" + N + ":" + id), all else unchanged. The journal's checks run
  // again.
  static Posting versioned(const Posting& posting, std::int64_t version);

  // The stock movement ids that version N of a document's own posting made
  // for those lines (its sale, purchase, challan or note movements, not those
  // of a cancellation); empty for a kind that moves no stock.
  static std::vector<std::string> movementIds(std::string_view documentKind, const std::vector<std::string>& lineIds,
                                              std::int64_t version);

  // The ids of every journal the postings of version N of a document may have
  // written, whether or not they were (an id that was never written finds no
  // rows): sale: invoice, commission, tds; purchase: purchase, tcs;
  // credit_note: credit note, commission cancel; debit_note: debit note, tcs.
  static std::vector<std::string> journalIds(std::string_view documentKind, std::string_view documentId,
                                             std::int64_t version);
};

}  // namespace tamvio::domain::posting
