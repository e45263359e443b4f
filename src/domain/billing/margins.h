#pragma once
// What a sold line and a whole bill earn over their cost, all in paise. The
// margin is negative when a line is sold below cost.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/tax/gst_mode.h"
#include "domain/tax/tax_calculator.h"

namespace tamvio::domain::billing {

struct LineMargin {
  std::int64_t costPaise = 0;
  std::int64_t marginPaise = 0;
  // The cost of one unit expressed like the unit price (with GST added when the
  // bill's prices include tax and the firm is GST-regular): the least price
  // to sell at.
  std::int64_t minPricePaise = 0;

  friend bool operator==(const LineMargin&, const LineMargin&) = default;

  // The margin in basis points of the cost, halves away from zero; nothing
  // when the cost is not above 0.
  std::optional<std::int64_t> percentBp() const;

  // Steps: cost = unit cost x qty / 1000 rounded half up; sale value = the
  // line's taxable value for a GST-regular firm, else its total (a firm that
  // keeps no GST earns the whole amount); margin = sale value - cost; least
  // price = the unit cost, with the line's applied rate added (half up) for a
  // regular firm whose prices include tax. `unitCostPaise` is the average
  // cost per stock unit scaled to the line's unit size.
  static LineMargin of(tax::GstMode mode, bool pricesIncludeTax, std::int64_t qtyMilli, const tax::LineResult& line,
                       std::int64_t unitCostPaise);
};

struct BillMargin {
  std::int64_t costPaise = 0;    // of the lines with a known cost
  std::int64_t marginPaise = 0;  // of the same lines
  std::vector<std::size_t> belowCost;  // positions of the lines with a negative margin

  friend bool operator==(const BillMargin&, const BillMargin&) = default;

  std::optional<std::int64_t> percentBp() const;

  // Lines without a known cost are nothing and count for neither total.
  static BillMargin of(const std::vector<std::optional<LineMargin>>& lines);
};

// Basis points as a percentage with one decimal, tenths rounded half away
// from zero: 1250 "12.5%", 1000 "10%", -4 "0%", -5 "-0.1%".
std::string percentText(std::int64_t bp);

}  // namespace tamvio::domain::billing
