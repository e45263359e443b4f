#include "features/bill/rules/row_rules.h"

#include <algorithm>

#include "core/int_math.h"
#include "core/money.h"
#include "core/text.h"
#include "core/typed_amount.h"
#include "data/repositories/product_line.h"
#include "domain/batches/batch_rules.h"
#include "domain/billing/bill_totals.h"

namespace tamvio::features::billpage {

using core::BigInt;
using core::IntMath;
using data::repositories::LastPrice;
using data::repositories::ProductLine;
using domain::billing::BillTotals;

namespace {

const LastPrice* knownPriceFor(const BillRow& row, const RowContext& context) {
  const auto found = std::find_if(context.knownPrices.begin(), context.knownPrices.end(), [&](const LastPrice& price) {
    return price.itemId == row.item->item.id && price.unitSizeMilli == row.unitSizeMilli;
  });
  return found == context.knownPrices.end() ? nullptr : &*found;
}

// Twelve rupee digits and two of paise: the most a money box reads.
constexpr std::int64_t largestTypedPaise = 99'999'999'999'999;

// n / d to the nearest integer, halves away from zero; d > 0.
BigInt divNearest(BigInt n, BigInt d) {
  const BigInt quotient = n / d;
  const BigInt rest = n % d;
  if (2 * (rest < 0 ? -rest : rest) >= d) return quotient + (n < 0 ? -1 : 1);
  return quotient;
}

}  // namespace

RowContext RowContext::of(const BillDraft& draft, const domain::products::ProductSettings& settings,
                          const PriceSources& sources, const BatchesByItem& more) {
  RowContext context;
  context.supplierSide = draft.supplierSide();
  context.pricesIncludeTax = draft.includesTax();
  context.settings = settings;
  if (draft.partyId) {
    if (!context.supplierSide && sources.listPrices) context.knownPrices = sources.listPrices(*draft.partyId);
    if ((context.supplierSide || settings.on("customer_prices")) && sources.lastPrices) {
      for (LastPrice& price : sources.lastPrices(*draft.partyId, context.supplierSide)) {
        context.knownPrices.push_back(std::move(price));
      }
    }
  }
  for (const BillRow* row : draft.filled()) {
    if (row->item && row->item->item.trackBatches && sources.batches) {
      context.batches[row->item->item.id] = sources.batches(row->item->item.id);
    }
  }
  for (const auto& [itemId, batches] : more) context.batches[itemId] = batches;
  return context;
}

void RowRules::choose(BillRow& row, const data::repositories::ItemStock& item, const RowContext& context) {
  row.item = item;
  row.typedName = item.item.name;
  row.hsnSac = item.item.hsnSac;
  row.unitSizeMilli = ProductLine::defaultSize(item.item);
  row.taxRateBp = item.rateBp;
  row.priceByHand = false;
  row.discountByHand = false;
  row.serials.clear();
  row.unitOverride.reset();
  row.shownUnit.reset();
  row.shownPer.reset();
  row.batchId.reset();
  row.resetCells();
  row.details = context.supplierSide ? std::nullopt
                                     : ProductLine::details(item.item, context.settings, row.unitSizeMilli);
  if (item.item.trackBatches && !context.supplierSide) {
    const auto held = context.batches.find(item.item.id);
    const auto picked =
        domain::batches::BatchRules::pick(held == context.batches.end() ? std::vector<domain::batches::BatchStock>{}
                                                                        : held->second);
    if (picked) row.batchId = picked->id;
  }
  refresh(row, context);
}

void RowRules::refresh(BillRow& row, const RowContext& context) {
  if (!row.item) return;
  // The wholesale test and a flat default discount count the quantity in
  // stock units; a quantity too large for that is refused (the row says so)
  // and the row keeps its price until the quantity is one that can be sold.
  if (!row.stockQtyIfAny()) return;
  const data::local::Item& item = row.item->item;
  const LastPrice* known = knownPriceFor(row, context);
  if (!row.priceByHand) {
    std::int64_t price = 0;
    bool includesTax = false;
    if (known) {
      price = known->unitPricePaise;
      includesTax = known->priceIncludesTax;
    } else if (context.supplierSide) {
      price = ProductLine::purchasePrice(item, row.unitSizeMilli).value_or(0);
      includesTax = item.purchasePriceIncludesTax.value_or(false);
    } else {
      price = ProductLine::salePrice(item, row.qtyMilli, row.unitSizeMilli);
      includesTax = ProductLine::saleIncludesTax(item, row.qtyMilli, row.unitSizeMilli);
    }
    if (includesTax != context.pricesIncludeTax) {
      price = BillTotals::convertPrice(price, row.taxRateBp, context.pricesIncludeTax);
    }
    row.pricePaise = price;
    row.priceText = plain(price);
  }
  if (!row.discountByHand) {
    row.discount = context.supplierSide || known ? std::nullopt
                                                 : ProductLine::discount(item, row.qtyMilli, row.unitSizeMilli);
    showDiscount(row);
  }
}

void RowRules::switchTax(BillDraft& draft, bool includesTax) {
  if (includesTax == draft.includesTax()) return;
  for (BillRow* row : draft.filled()) {
    if (row->taxRateBp != 0) {
      row->pricePaise = BillTotals::convertPrice(row->pricePaise, row->taxRateBp, includesTax);
      row->priceText = plain(row->pricePaise);
      if (row->discount && !row->discount->percent) {
        row->discount->value = BillTotals::convertPrice(row->discount->value, row->taxRateBp, includesTax);
      }
    }
    showDiscount(*row);
  }
  draft.pricesIncludeTax = includesTax;
}

void RowRules::showDiscount(BillRow& row) {
  if (!row.discount) {
    row.discountText.clear();
    row.discountPctText.clear();
    return;
  }
  // A line too large to work out has no amount to show; the row says why.
  if (rowTooLarge(row)) return;
  const std::int64_t amount = row.discount->paiseFor(row.qtyMilli, row.pricePaise);
  row.discountText = plain(amount);
  if (row.discount->percent) {
    row.discountPctText = plain(row.discount->value);
    return;
  }
  const std::int64_t gross = IntMath::divHalfAway(IntMath::product(row.qtyMilli, row.pricePaise), 1000);
  row.discountPctText = gross == 0 ? std::string() : plain(IntMath::divHalfAway(IntMath::product(amount, 10000), gross));
}

std::int64_t RowRules::priceForAmount(const BillRow& row, std::int64_t amountPaise,
                                      std::optional<std::int64_t> lineTotalPaise) {
  if (row.qtyMilli < 1 || rowTooLarge(row)) return row.pricePaise;
  const std::int64_t flat = row.discount && !row.discount->percent ? row.discount->value : 0;
  // The ratio total / E (E = the line before tax and bill discount, less the
  // flat discount) carries the line's tax, percent discount and bill
  // discount share. Worked as one fraction so that nothing is rounded twice:
  // price = (amount x E / total + flat) x 1000 / qty.
  const BigInt grossMilli = IntMath::product(row.qtyMilli, row.pricePaise);  // E x 1000 + flat x 1000
  const BigInt eMilli = grossMilli - BigInt(flat) * 1000;
  BigInt result = 0;
  if (lineTotalPaise && *lineTotalPaise >= 1 && eMilli > 0) {
    const BigInt total = *lineTotalPaise;
    result = divNearest(BigInt(amountPaise) * eMilli + BigInt(flat) * total * 1000, total * row.qtyMilli);
  } else {
    result = divNearest((BigInt(amountPaise) + flat) * 1000, row.qtyMilli);
  }
  // Never more than a price that can be typed, so that the row stays one
  // the tax switch can convert (the row then says it is too large).
  return static_cast<std::int64_t>(std::clamp<BigInt>(result, 0, largestTypedPaise));
}

std::optional<std::int64_t> RowRules::paise(std::string_view text) {
  if (core::trim(text).empty()) return std::nullopt;
  return core::Money::parsePaise(text);
}

std::string RowRules::plain(std::int64_t paise) { return core::typedHundredths(paise); }

}  // namespace tamvio::features::billpage
