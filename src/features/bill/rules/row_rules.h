#pragma once
// The rules that give a bill row its unit price and default discount, keep
// its price and discount texts in step with it, move a draft's prices between
// with and without tax, and turn an amount typed for the whole line back into
// a unit price. They read only the row, the item it holds and a RowContext
// built afresh for each use; nothing here waits for storage.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/repositories/item_stock.h"
#include "data/repositories/price_rows.h"
#include "domain/batches/batch_stock.h"
#include "domain/products/product_settings.h"
#include "features/bill/rules/bill_draft.h"

namespace tamvio::features::billpage {

using BatchesByItem = std::map<std::string, std::vector<domain::batches::BatchStock>>;

// The values the page's providers hold right now (empty while loading).
struct PriceSources {
  // The party's own prices, then its price list's, one entry per unit.
  std::function<std::vector<data::repositories::LastPrice>(const std::string& partyId)> listPrices;
  // The party's last price per item and unit on its purchases or its sales.
  std::function<std::vector<data::repositories::LastPrice>(const std::string& partyId, bool supplierSide)> lastPrices;
  std::function<std::vector<domain::batches::BatchStock>(const std::string& itemId)> batches;
};

struct RowContext {
  bool supplierSide = false;
  bool pricesIncludeTax = true;
  domain::products::ProductSettings settings{};
  // Special prices first, then last prices: the first match wins.
  std::vector<data::repositories::LastPrice> knownPrices{};
  BatchesByItem batches{};

  // The context of a draft: the party's special prices on the customer side,
  // its last prices on the supplier side or with "customer_prices" on, the
  // batches of the batch-tracked items on the filled rows, then `more`.
  static RowContext of(const BillDraft& draft, const domain::products::ProductSettings& settings,
                       const PriceSources& sources, const BatchesByItem& more = {});
};

struct RowRules {
  // Puts an item on the row (its name, HSN/SAC, default unit, tax rate,
  // details and batch), clears what the last item left and prices the row.
  static void choose(BillRow& row, const data::repositories::ItemStock& item, const RowContext& context);
  // Prices the row again from its item, quantity and unit; a price or
  // discount set by hand stays. A row without an item, or whose quantity is
  // too large for its unit, is left as it is.
  static void refresh(BillRow& row, const RowContext& context);
  // Moves every filled row to the other tax basis and records it on the draft.
  static void switchTax(BillDraft& draft, bool includesTax);
  // Rewrites the two discount texts from the row's discount.
  static void showDiscount(BillRow& row);
  // The unit price that makes the line come to `amountPaise`, given the
  // line's current total (with tax) when the tax result has one. Exact; never
  // below 0; the current price for a row without quantity or one too large.
  static std::int64_t priceForAmount(const BillRow& row, std::int64_t amountPaise,
                                     std::optional<std::int64_t> lineTotalPaise);
  // A typed amount in paise (a percent in basis points); none when blank or no amount.
  static std::optional<std::int64_t> paise(std::string_view text);
  // An amount as typed back into a box: 12000 "120", 12050 "120.5", 7 "0.07".
  static std::string plain(std::int64_t paise);
};

}  // namespace tamvio::features::billpage
