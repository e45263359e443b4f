/*
 * Turns what was entered in an open draft into the amounts and lines of a bill. The filled rows
 * are the common starting point: amounts() works out their nets and discount shares as parallel
 * lists, goods() reduces those to a value before tax, and lines() combines both with shipping and
 * charges. A row too large to work out stops this path with an exception, so rowTooLarge serves as
 * the test beforehand. The draft owns its rows and payments, and the lists of pointers it hands
 * out are valid only while those stay in it.
 */
#include "features/bill/rules/bill_draft.h"

#include <algorithm>

#include "core/int_math.h"
#include "core/money.h"
#include "core/text.h"
#include "data/repositories/product_line.h"
#include "domain/billing/additional_charges.h"
#include "domain/billing/bill_totals.h"
#include "domain/documents/document_kind.h"
#include "domain/tax/tax_calculator.h"
#include "domain/units/unit_conversion.h"

namespace tamvio::features::billpage {

using core::IntMath;
using data::repositories::BillLine;
using data::repositories::ProductLine;
using domain::billing::AdditionalCharges;

namespace {

bool blank(const std::string& text) { return core::trim(text).empty(); }

// qty x price / 1000, halves away from zero; only for rows that are not too large.
std::int64_t grossOfRow(const BillRow& row) {
  // A quantity of 1500 at 333 paise gives 499500, which is 499.5 after the division and rounds to
  // 500.
  return IntMath::divHalfAway(IntMath::product(row.qtyMilli, row.pricePaise), 1000);
}

core::JsonObject chargeDetails() {
  core::JsonObject details = core::JsonObject::object();
  details["charge"] = true;
  return details;
}

// One piece of size one, so the unit price is also the line's amount. The price is always without
// tax, whatever basis the draft's rows use.
BillLine extraLine(std::string name, std::int64_t pricePaise, std::int64_t rateBp, core::JsonObject details) {
  BillLine line;
  line.name = std::move(name);
  line.unit = "pcs";
  line.qtyMilli = 1000;
  line.unitPricePaise = pricePaise;
  line.taxRateBp = rateBp;
  line.priceIncludesTax = false;
  line.unitSizeMilli = 1000;
  line.details = std::move(details);
  return line;
}

}  // namespace

// ---- BillRow

bool BillRow::isEmpty() const { return !item.has_value() && blank(typedName); }

std::string BillRow::unitName() const {
  if (unitOverride) return *unitOverride;
  if (!item) return "pcs";
  return ProductLine::unitName(item->item, unitSizeMilli);
}

std::int64_t BillRow::stockQtyMilli() const { return domain::units::UnitConversion::stockQty(qtyMilli, unitSizeMilli); }

std::optional<std::int64_t> BillRow::stockQtyIfAny() const {
  try {
    return stockQtyMilli();
  } catch (const domain::units::UnitArgumentError&) {
    // Only the conversion's own refusal becomes none; any other exception passes through.
    return std::nullopt;
  }
}

void BillRow::setDetail(const std::string& key, const std::optional<core::JsonObject>& value) {
  core::JsonObject copy = details.value_or(core::JsonObject::object());
  // Absent, JSON null and the empty string all mean removal, while 0 and false are kept as values.
  if (!value || value->is_null() || (value->is_string() && value->get<std::string>().empty())) {
    copy.erase(key);
  } else {
    copy[key] = *value;
  }
  if (copy.empty()) {
    details.reset();
  } else {
    details = std::move(copy);
  }
}

std::string& BillRow::cellText(const std::string& key, const std::string& initial) {
  // An existing text is left as it is. The reference stays good while other keys are added,
  // because map entries do not move, but resetCells() ends it.
  return cellTexts_.try_emplace(key, initial).first->second;
}

bool rowTooLarge(const BillRow& row) {
  if (!row.stockQtyIfAny()) return true;
  const core::BigInt product = IntMath::product(row.qtyMilli, row.pricePaise);
  // The product is still in thousandths of a paisa, so the limit is scaled by 1000. The extra 499
  // is the most that still rounds down to the limit; 500 would round to one paisa above it.
  const core::BigInt limit = core::BigInt(domain::tax::TaxCalculator::maxLineAmountPaise) * 1000 + 499;
  return product > limit || product < -limit;
}

// ---- BillDraft

BillDraft::BillDraft(bool cashSale, DocumentKind documentKind, int tabNumber)
    : tab(tabNumber), kind(documentKind), cash(cashSale) {
  rows.push_back(std::make_unique<BillRow>());
  // paymentParts counts on there being at least one payment row.
  payments.push_back(std::make_unique<BillPayment>());
}

std::vector<BillRow*> BillDraft::filled() const {
  std::vector<BillRow*> result;
  for (const auto& row : rows) {
    if (row->item || !blank(row->typedName)) result.push_back(row.get());
  }
  return result;
}

bool BillDraft::started() const {
  if (partyId) return true;
  return std::any_of(rows.begin(), rows.end(), [](const auto& row) { return !row->isEmpty(); });
}

std::vector<BillRow*> BillDraft::typed() const {
  std::vector<BillRow*> result;
  for (BillRow* row : filled()) {
    if (!row->item && !row->sourceLineId && !row->lineId) result.push_back(row);
  }
  return result;
}

std::vector<std::int64_t> BillDraft::typedPayments() const {
  std::vector<std::int64_t> amounts;
  for (const auto& payment : payments) {
    // Unreadable text still adds an entry, which keeps each amount at the index of its payment
    // row.
    amounts.push_back(blank(payment->amountText) ? 0 : core::Money::parsePaise(payment->amountText).value_or(0));
  }
  return amounts;
}

std::optional<std::vector<PaymentShare>> BillDraft::paymentParts(std::int64_t amountPaise) const {
  std::vector<PaymentShare> parts;
  // A single row takes the whole amount whatever its own text says. With nothing paid the result
  // is an empty list, not none.
  if (payments.size() == 1) {
    if (amountPaise >= 1) parts.emplace_back(payments.front().get(), amountPaise);
    return parts;
  }
  const std::vector<std::int64_t> typedAmounts = typedPayments();
  // A cash bill's last row takes the rest; on credit every row says its own amount.
  const std::size_t told = cash ? typedAmounts.size() - 1 : typedAmounts.size();
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < told; ++i) {
    if (typedAmounts[i] < 1) return std::nullopt;
    sum = IntMath::add(sum, typedAmounts[i]);
    parts.emplace_back(payments[i].get(), typedAmounts[i]);
  }
  if (cash) {
    // For 1000 paid with 600 typed in the first of two rows, the last takes 400, whatever is typed
    // in it. If the first rows already use up the amount, the split is refused.
    if (amountPaise - sum <= 0) return std::nullopt;
    parts.emplace_back(payments.back().get(), amountPaise - sum);
  } else if (sum > amountPaise) {
    return std::nullopt;
  }
  return parts;
}

std::map<std::string, std::string> BillDraft::fieldValues(const std::vector<std::string>& keys) const {
  std::map<std::string, std::string> values;
  for (const std::string& key : keys) {
    const auto found = fieldTexts.find(key);
    if (found == fieldTexts.end()) continue;
    std::string value = core::trim(found->second);
    if (!value.empty()) values[key] = std::move(value);
  }
  return values;
}

void BillDraft::keepEmptyRow() {
  // The emptiness test comes first because back() needs at least one row; removeRow may have taken
  // the last one.
  if (rows.empty() || !rows.back()->isEmpty()) rows.push_back(std::make_unique<BillRow>());
}

std::size_t BillDraft::positionOf(const BillRow* row) const {
  const auto found = std::find_if(rows.begin(), rows.end(), [row](const auto& held) { return held.get() == row; });
  // Gives rows.size() for a row that is not in this draft, which clearRow and removeRow test for.
  return static_cast<std::size_t>(found - rows.begin());
}

std::unique_ptr<BillRow> BillDraft::clearRow(const BillRow* row) {
  const std::size_t at = positionOf(row);
  if (at == rows.size()) return nullptr;
  std::unique_ptr<BillRow> old = std::move(rows[at]);
  rows[at] = std::make_unique<BillRow>();
  return old;
}

std::unique_ptr<BillRow> BillDraft::removeRow(const BillRow* row) {
  const std::size_t at = positionOf(row);
  if (at == rows.size()) return nullptr;
  std::unique_ptr<BillRow> old = std::move(rows[at]);
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
  return old;
}

RowAmounts BillDraft::amounts() const {
  RowAmounts worked;
  for (BillRow* row : filled()) {
    // The row has not been added yet, so the list's size is its position among the filled rows.
    if (rowTooLarge(*row)) throw domain::tax::InvalidTaxInput("amount_too_large", worked.rows.size());
    const std::int64_t own = row->discount ? row->discount->paiseFor(row->qtyMilli, row->pricePaise) : 0;
    worked.rows.push_back(row);
    worked.nets.push_back(grossOfRow(*row) - own);
  }
  std::int64_t sum = 0;
  for (const std::int64_t net : worked.nets) sum = IntMath::add(sum, net);
  std::int64_t bill = 0;
  if (billDiscount) {
    // Percent is in basis points of the sum after the rows' own discounts: 250 on 20000 gives 500.
    bill = billDiscount->percent ? IntMath::divHalfAway(IntMath::product(billDiscount->value, sum), 10000)
                                 : billDiscount->value;
  }
  // Discount and points together cannot take the bill below zero: 250 plus 100 against nets of 300
  // counts as 300.
  worked.billDiscountPaise = std::min(sum, IntMath::add(bill, pointsValuePaise));
  worked.shares = domain::billing::BillTotals::shareDiscount(worked.billDiscountPaise, worked.nets);
  return worked;
}

std::int64_t BillDraft::goods(const RowAmounts& worked) const {
  std::vector<domain::billing::ChargeBaseLine> base;
  for (std::size_t i = 0; i < worked.rows.size(); ++i) {
    base.push_back({worked.nets[i] - worked.shares[i], worked.rows[i]->taxRateBp});
  }
  return AdditionalCharges::goodsBeforeTax(base, includesTax());
}

std::vector<BillLine> BillDraft::lines(const std::string& shippingName,
                                       const std::map<const BillRow*, std::string>& added) const {
  const RowAmounts worked = amounts();
  std::vector<BillLine> result;
  for (std::size_t i = 0; i < worked.rows.size(); ++i) {
    const BillRow& row = *worked.rows[i];
    BillLine line;
    line.id = row.lineId;
    line.sourceLineId = row.sourceLineId;
    if (row.item) {
      line.itemId = row.item->item.id;
      line.name = row.item->item.name;
    } else {
      // Products are looked up by the row's address, so the map must be keyed by this draft's own
      // rows. A typed row not found there is billed by name alone.
      if (const auto made = added.find(&row); made != added.end()) line.itemId = made->second;
      line.name = core::trim(row.typedName);
    }
    line.unit = row.unitName();
    line.hsnSac = row.hsnSac ? row.hsnSac : (row.item ? row.item->item.hsnSac : std::nullopt);
    line.qtyMilli = row.qtyMilli;
    line.unitPricePaise = row.pricePaise;
    // The row's own discount and its share of the bill discount become one figure: 50 of its own
    // and a share of 20 give 70.
    line.discountPaise = (row.discount ? row.discount->paiseFor(row.qtyMilli, row.pricePaise) : 0) + worked.shares[i];
    line.taxRateBp = row.taxRateBp;
    line.priceIncludesTax = includesTax();
    line.unitSizeMilli = row.unitSizeMilli;
    line.batchId = row.batchId;
    line.serials = row.serials;
    line.details = row.details;
    if (row.shownUnit) {
      // Works on a copy, so building the lines does not change the draft's row.
      core::JsonObject details = row.details.value_or(core::JsonObject::object());
      details["shown_unit"] = *row.shownUnit;
      if (row.shownPer) {
        details["shown_per"] = *row.shownPer;
      } else {
        // Written as null rather than left out, so shown_unit comes with a shown_per key even when
        // no ratio is set.
        details["shown_per"] = nullptr;
      }
      line.details = std::move(details);
    }
    result.push_back(std::move(line));
  }
  if (shippingPaise > 0) result.push_back(extraLine(shippingName, shippingPaise, shippingTaxRateBp, chargeDetails()));
  // Taken from the rows alone, after discounts, so neither shipping nor an earlier charge raises
  // the base of a percent charge.
  const std::int64_t goodsValue = charges.empty() ? 0 : goods(worked);
  for (const auto& charge : charges) {
    const std::int64_t amount = AdditionalCharges::amount(goodsValue, charge->percent, charge->value);
    // A charge that comes to nothing gets no line, so charge lines need not match the draft's
    // charges by position.
    if (amount <= 0) continue;
    core::JsonObject details = chargeDetails();
    if (charge->percent) details["charge_pct"] = charge->value;
    BillLine line = extraLine(charge->name, amount, charge->taxRateBp, std::move(details));
    line.hsnSac = charge->sac;
    result.push_back(std::move(line));
  }
  return result;
}

}  // namespace tamvio::features::billpage
