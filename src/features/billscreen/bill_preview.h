#pragma once
// The tax result of a draft as the bill page shows and saves it: the GST
// mode of the draft's firm for its kind, inter-state by the place of supply.
#include <optional>
#include <string>

#include "domain/tax/tax_calculator.h"

namespace tamvio::app {
class ProviderGraph;
}

namespace tamvio::features::billpage {

class BillDraft;

// The place of supply: picked by hand, else the chosen party's state, else the business's.
std::optional<std::string> placeOf(app::ProviderGraph& graph, const BillDraft& draft);
// The business's TDS switch on a sale, its TCS switch on a purchase; off on
// other kinds and without a business record.
bool withholdSwitch(app::ProviderGraph& graph, const BillDraft& draft);
// None without lines or for a line the calculator refuses; `shippingName` names the shipping line.
std::optional<domain::tax::InvoiceResult> billPreview(app::ProviderGraph& graph, const BillDraft& draft,
                                                      const std::string& shippingName);

}  // namespace tamvio::features::billpage
