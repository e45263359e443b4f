/*
 * Derives a copy with more printed details, or the tax figures, from a typed line that itself
 * stays unchanged.
 */
#include "data/repositories/bill_input.h"

namespace tamvio::data::repositories {

BillLine BillLine::withDetails(const core::JsonObject& entries) const {
  BillLine copy = *this;
  core::JsonObject merged = details ? core::jsonObject(*details) : core::JsonObject::object();
  for (const auto& [key, value] : entries.items()) merged[key] = value;
  // Set even when both sides are empty, so absent details become an empty object in the copy.
  copy.details = std::move(merged);
  return copy;
}

domain::tax::LineInput BillLine::input() const {
  return domain::tax::LineInput{
      .qtyMilli = qtyMilli,
      .unitPricePaise = unitPricePaise,
      .discountPaise = discountPaise,
      .taxRateBp = taxRateBp,
      .priceIncludesTax = priceIncludesTax,
  };
}

}  // namespace tamvio::data::repositories
