/*
 * Computes the tax of a bill from its lines, in whole paise. Each line is checked, priced and
 * discounted, then split by one of two routes: tax added on top of the net amount, or tax taken
 * out of it. The bill's figures are sums of the already rounded line figures, so they agree with
 * the lines to the paisa. Only the optional rounding to a rupee works on the bill as a whole.
 */
#include "domain/tax/tax_calculator.h"

#include "core/int_math.h"

namespace tamvio::domain::tax {

using core::IntMath;

// The first argument stays the bare reason; only the second gets the position, counted from 0.
InvalidTaxInput::InvalidTaxInput(std::string reason, std::optional<std::size_t> line)
    : DomainError(reason, line ? reason + " (line " + std::to_string(*line) + ")" : reason), line_(line) {}

namespace {

// The net amount is the taxable value; the tax comes on top.
LineResult fromExclusive(std::int64_t amount, std::int64_t rate, bool interState) {
  LineResult r;
  r.taxablePaise = amount;
  r.taxRateBp = rate;
  if (interState) {
    // The two branches can differ by a paisa: 100 paise at 500 gives 5 of IGST, but 2.5 rounded up
    // to 3 for each half, 6 in all.
    r.igstPaise = IntMath::divHalfUp(IntMath::mul(amount, rate), 10000);
  } else {
    // Each half is rounded on its own, so CGST and SGST are always equal.
    r.cgstPaise = r.sgstPaise = IntMath::divHalfUp(IntMath::mul(amount, rate), 20000);
  }
  r.totalPaise = amount + r.cgstPaise + r.sgstPaise + r.igstPaise;
  return r;
}

// The gross amount already holds the tax; the line's total stays the gross.
LineResult fromInclusive(std::int64_t amount, std::int64_t rate, bool interState) {
  LineResult r;
  r.taxRateBp = rate;
  // Takes the tax out of the gross: 11800 at 1800 gives 11800 x 10000 / 11800 = 10000, leaving
  // 1800 as tax.
  r.taxablePaise = IntMath::divHalfUp(IntMath::mul(amount, 10000), 10000 + rate);
  std::int64_t tax = amount - r.taxablePaise;
  if (interState) {
    r.igstPaise = tax;
  } else {
    // Two equal halves: an odd paisa moves to the taxable value.
    if (tax % 2 != 0) {
      // 100 paise at 500 gives taxable 95 and tax 5; the odd paisa makes that 96 and 4, so 2 for
      // each half and still 100 in total.
      ++r.taxablePaise;
      --tax;
    }
    r.cgstPaise = r.sgstPaise = tax / 2;
  }
  r.totalPaise = amount;
  return r;
}

LineResult taxLine(GstMode mode, bool interState, const LineInput& line, std::size_t position) {
  if (line.qtyMilli <= 0) throw InvalidTaxInput("qty_not_positive", position);
  if (line.unitPricePaise < 0 || line.discountPaise < 0) throw InvalidTaxInput("negative_amount", position);
  // The rate is checked under every mode, even where it is replaced by 0 below.
  if (line.taxRateBp < 0 || line.taxRateBp > 10000) throw InvalidTaxInput("rate_out_of_range", position);
  std::int64_t amount = 0;
  try {
    amount = IntMath::divHalfUpBig(IntMath::product(line.qtyMilli, line.unitPricePaise), 1000);
  } catch (const core::IntegerOverflow&) {
    // An overflow is reported with the same reason as an amount over the limit, so callers see one
    // kind of failure.
    throw InvalidTaxInput("amount_too_large", position);
  }
  // With this cap and a rate of at most 10000, the products in the split stay within 10^15.
  if (amount > TaxCalculator::maxLineAmountPaise) throw InvalidTaxInput("amount_too_large", position);
  // Keeps the net amount from going below zero; a discount equal to the amount is allowed and
  // gives a line of 0.
  if (line.discountPaise > amount) throw InvalidTaxInput("discount_exceeds_amount", position);
  const std::int64_t net = amount - line.discountPaise;
  const std::int64_t rate = mode == GstMode::regular ? line.taxRateBp : 0;
  return line.priceIncludesTax ? fromInclusive(net, rate, interState) : fromExclusive(net, rate, interState);
}

}  // namespace

InvoiceResult TaxCalculator::calculate(GstMode mode, bool interState, const std::vector<LineInput>& lines,
                                       bool roundOff) {
  if (lines.empty()) throw InvalidTaxInput("no_lines", std::nullopt);
  InvoiceResult result;
  result.lines.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineResult& line = result.lines.emplace_back(taxLine(mode, interState, lines[i], i));
    result.subtotalPaise = IntMath::add(result.subtotalPaise, line.taxablePaise);
    result.cgstPaise = IntMath::add(result.cgstPaise, line.cgstPaise);
    result.sgstPaise = IntMath::add(result.sgstPaise, line.sgstPaise);
    result.igstPaise = IntMath::add(result.igstPaise, line.igstPaise);
  }
  const std::int64_t exact = IntMath::add(
      IntMath::add(result.subtotalPaise, result.cgstPaise), IntMath::add(result.sgstPaise, result.igstPaise));
  result.totalPaise = roundOff ? IntMath::roundToRupee(exact) : exact;
  result.roundOffPaise = result.totalPaise - exact;
  return result;
}

}  // namespace tamvio::domain::tax
