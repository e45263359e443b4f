#pragma once
// The one place where the GST of a bill is computed. The repository stores
// exactly these numbers and the screens show the same ones live, so what the
// user sees before saving is what is saved. All amounts are paise, all
// arithmetic exact.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/domain_error.h"
#include "domain/tax/gst_mode.h"

namespace tamvio::domain::tax {

struct LineInput {
  std::int64_t qtyMilli = 0;        // > 0, thousandths of the line's unit
  std::int64_t unitPricePaise = 0;  // >= 0
  std::int64_t discountPaise = 0;   // on the whole line; 0..line amount
  std::int64_t taxRateBp = 0;       // 0..10000 (1800 = 18 %)
  bool priceIncludesTax = false;
};

struct LineResult {
  std::int64_t taxablePaise = 0;
  std::int64_t taxRateBp = 0;  // the rate applied: the input's under regular, else 0
  std::int64_t cgstPaise = 0;
  std::int64_t sgstPaise = 0;  // SGST or UTGST: GstStates::stateTaxName says which
  std::int64_t igstPaise = 0;
  std::int64_t totalPaise = 0;  // taxable value plus all tax of the line

  friend bool operator==(const LineResult&, const LineResult&) = default;
};

struct InvoiceResult {
  std::vector<LineResult> lines;  // in input order
  std::int64_t subtotalPaise = 0;
  std::int64_t cgstPaise = 0;
  std::int64_t sgstPaise = 0;
  std::int64_t igstPaise = 0;
  std::int64_t roundOffPaise = 0;  // rounded minus exact total: -49..+50
  std::int64_t totalPaise = 0;

  friend bool operator==(const InvoiceResult&, const InvoiceResult&) = default;
};

// A bill that cannot be taxed. reason is one of "no_lines", "qty_not_positive",
// "negative_amount", "rate_out_of_range", "amount_too_large",
// "discount_exceeds_amount"; line is the offending line's position from 0.
class InvalidTaxInput : public core::DomainError {
public:
  InvalidTaxInput(std::string reason, std::optional<std::size_t> line);
  const std::optional<std::size_t>& line() const noexcept { return line_; }

private:
  std::optional<std::size_t> line_;
};

struct TaxCalculator {
  // The largest line amount (qty x price) allowed: one hundred crore rupees.
  static constexpr std::int64_t maxLineAmountPaise = 100'000'000'000;

  // Steps:
  //  1. No lines: "no_lines".
  //  2. Each line in order: its checks (the first failure throws with its
  //     position), line amount = qty x price / 1000 rounded half up, net =
  //     amount - discount, rate = the line's under regular else 0, then the
  //     exclusive or inclusive split.
  //  3. Totals summed exactly (IntegerOverflow past the safe range).
  //  4. Grand total rounded to the rupee (halves up) when roundOff; the
  //     round-off is the difference.
  // `mode` is already adjusted with forDocument; `interState` comes from
  // PlaceOfSupply::isInterState.
  static InvoiceResult calculate(GstMode mode, bool interState, const std::vector<LineInput>& lines,
                                 bool roundOff = true);
};

}  // namespace tamvio::domain::tax
