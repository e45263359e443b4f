#include "features/billscreen/party_choice.h"

#include "features/billpage/bill_draft.h"

namespace tamvio::features::billpage {

// Stands in until the customer block is built: only the id is put on the draft.
QCoro::Task<void> setParty(BillPageHost&, BillDraft& draft, std::optional<std::string> partyId) {
  draft.partyId = std::move(partyId);
  co_return;
}

}  // namespace tamvio::features::billpage
