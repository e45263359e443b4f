#pragma once
// What saving a draft records, in order, through the repository: the party a
// typed name stands for, the products typed rows become, then the bill with
// its lines and amounts. The preview runs the same inside a transaction it
// rolls back, so the two can never differ.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/local/tables/business_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/repositories/item_stock.h"
#include "data/repositories/party_balance_rows.h"

namespace tamvio::data::repositories {
class BillingRepository;
}

namespace tamvio::features::billpage {

class BillDraft;

// What the bill needs besides the draft. The lookups are read where the
// making needs them, after what it recorded before.
struct BillMaking {
  std::int64_t owedPaise = 0;
  std::int64_t withheldPaise = 0;  // TDS or TCS on the bill
  std::int64_t subtotalPaise = 0;  // of the tax result, for the referrer's commission
  std::optional<std::string> salesmanId{};
  std::optional<std::string> godownId{};  // for the kinds that keep one
  std::optional<std::string> firmId{};
  std::string today{};  // yyyy-MM-dd
  std::string shippingName{};  // the shipping line's name
  std::optional<data::local::BusinessData> business{};
  std::vector<std::string> editRights{};
  std::function<std::vector<data::repositories::PartyBalance>()> parties{};
  std::function<std::vector<data::repositories::ItemStock>()> items{};
  std::function<std::vector<data::local::TaxRate>()> taxRates{};
};

// Records the draft as a bill and returns its id. No waiting anywhere, so that
// the preview's transaction is never left open.
//  1. The party: the draft's; else, for a name that makes one (partyFromName),
//     the party whose name matches by nameKey, else a new supplier or customer
//     with the typed phone and address.
//  2. The products: each typed row whose name no product has (by nameKey)
//     becomes one, when the user may add products; rows of the same name share it.
//  3. The bill: the draft's lines on those products, then the request.
// Throws what the repository throws.
std::string makeBill(data::repositories::BillingRepository& repository, const BillDraft& draft,
                     const BillMaking& making);

}  // namespace tamvio::features::billpage
