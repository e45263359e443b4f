#pragma once
// Choosing (or clearing) the party of a draft: the customer block's rule,
// also used by the page when it fills a draft for editing or from a document.
#include <functional>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "data/local/tables/parties_table.h"
#include "data/local/tables/tds_tcs_rates_table.h"

namespace tamvio::app {
class ProviderGraph;
}

namespace tamvio::features::billpage {

class BillDraft;
class BillPageHost;

// The reads choosing a party waits for. Their answers may come after the
// user chose another party or closed the page; setParty then drops them.
struct PartyReads {
  // The party's row by id, deleted or not; none without one.
  std::function<QCoro::Task<std::optional<data::local::Party>>(std::string partyId)> party;
  // The withholding rate with that id while it is active; none otherwise.
  std::function<QCoro::Task<std::optional<data::local::TdsTcsRate>>(std::string rateId)> activeRate;
  // Whether TDS is switched on for the business.
  std::function<bool()> tdsOn;
};

// The reads from the open business's books.
PartyReads booksReads(app::ProviderGraph& graph);

// Chooses the party (none clears it) on the draft: resets what hangs on the
// party, prices the rows again for it, and once its row is read, puts its
// name in the name box, presets its TDS rate and fills the blank addresses.
QCoro::Task<void> setParty(BillPageHost& host, BillDraft& draft, std::optional<std::string> partyId);
QCoro::Task<void> setParty(BillPageHost& host, BillDraft& draft, std::optional<std::string> partyId,
                           PartyReads reads);

// Opens the new-party page with the name box's text as the name and, when it
// hands back a party while the page shows and the draft is still open,
// chooses that party on the draft. The name box keeps its text meanwhile.
QCoro::Task<void> addNewParty(BillPageHost& host, BillDraft& draft);
// The new-party page's path for the typed name ("/party/new" without one).
std::string newPartyPath(const std::string& typedName);

}  // namespace tamvio::features::billpage
