#pragma once
// The tax result of a draft as the bill page shows and saves it: the same tax
// context as the save takes (domain/tax/tax_context.h), from the live rows.
#include <optional>
#include <string>

#include "domain/tax/tax_calculator.h"
#include "domain/tax/tax_context.h"

namespace tamvio::app {
class ProviderGraph;
}

namespace tamvio::features::billpage {

class BillDraft;

// The draft's tax context: its firm (else the current one), its party, the business.
domain::tax::TaxContext taxContextOf(app::ProviderGraph& graph, const BillDraft& draft);
// The place of supply: picked by hand, else the chosen party's state, else the seller's.
std::optional<std::string> placeOf(app::ProviderGraph& graph, const BillDraft& draft);
// The business's TDS switch on a sale, its TCS switch on a purchase; off on
// other kinds and without a business record.
bool withholdSwitch(app::ProviderGraph& graph, const BillDraft& draft);
// None without lines or for a line the calculator refuses; `shippingName` names the shipping line.
std::optional<domain::tax::InvoiceResult> billPreview(app::ProviderGraph& graph, const BillDraft& draft,
                                                      const std::string& shippingName);

}  // namespace tamvio::features::billpage
