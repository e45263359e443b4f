#pragma once
// Choosing (or clearing) the party of a draft: the customer block's rule,
// also used by the page when it fills a draft for editing or from a document.
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

namespace tamvio::features::billpage {

class BillDraft;
class BillPageHost;

QCoro::Task<void> setParty(BillPageHost& host, BillDraft& draft, std::optional<std::string> partyId);

}  // namespace tamvio::features::billpage
