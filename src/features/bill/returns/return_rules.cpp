/*
 * Works out return quantities, the credit-note deadline, the serial check and the arguments of a
 * save as plain functions that keep no state. The quantity functions share one rule: a result lies
 * between 0 and what can still come back, also when that is negative. The screen calls
 * serialShortfall before returnArguments, which itself checks no serial counts.
 */
#include "features/bill/returns/return_rules.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "core/int_math.h"
#include "core/text.h"
#include "domain/units/unit_conversion.h"

namespace tamvio::features::returns {
namespace {

constexpr std::int64_t kReturnUnit = 1000;

int returnDatePart(const std::string& date, std::size_t at, std::size_t length) {
  int value = 0;
  const char* first = date.data() + at;
  const auto [end, error] = std::from_chars(first, first + length, value);
  // Digits must fill the whole part, so "20a4" throws instead of reading as 20.
  if (error != std::errc() || end != first + length) throw std::invalid_argument("not a date: " + date);
  return value;
}

}  // namespace

std::string creditNoteDeadline(const std::string& billDate) {
  if (billDate.size() < 10) throw std::invalid_argument("not a date: " + billDate);
  const int year = returnDatePart(billDate, 0, 4);
  const int month = returnDatePart(billDate, 5, 2);
  // January to March close the financial year of the same calendar year: "2024-03-31" gives
  // "2024-11-30", "2024-04-01" gives "2025-11-30".
  return std::to_string(month <= 3 ? year : year + 1) + "-11-30";
}

bool lateForCreditNote(const std::string& today, const std::string& billDate) {
  // Text order is date order for zero-padded "yyyy-MM-dd"; the deadline day itself is not late.
  return today > creditNoteDeadline(billDate);
}

std::int64_t canReturnOf(const Returnable& returnable, const std::string& lineId) {
  const auto found = returnable.find(lineId);
  return found == returnable.end() ? 0 : found->second.first - found->second.second;
}

std::int64_t oneMore(std::int64_t quantity, std::int64_t canReturn) {
  // With 2500 left, 2000 steps to 2500, not 3000. The inner max keeps the upper bound at 0 or
  // more, as std::clamp needs.
  return std::clamp<std::int64_t>(std::min(canReturn, quantity + kReturnUnit), 0, std::max<std::int64_t>(canReturn, 0));
}

std::int64_t oneLess(std::int64_t quantity, std::int64_t canReturn) {
  const std::int64_t part = quantity % kReturnUnit;
  return std::clamp<std::int64_t>(quantity - (part != 0 ? part : kReturnUnit), 0, std::max<std::int64_t>(canReturn, 0));
}

std::int64_t quantityForSerials(std::size_t count, std::int64_t unitSizeMilli, std::int64_t quantity,
                                std::int64_t canReturn) {
  const std::int64_t size = std::max<std::int64_t>(unitSizeMilli, 1);
  // Scaled twice so that dividing by the size leaves thousandths: 24 serials in boxes of 12 give
  // 24000000 / 12000 = 2000, two boxes; 5 serials leave a remainder and change nothing.
  const std::int64_t stock = core::IntMath::mul(static_cast<std::int64_t>(count), kReturnUnit * kReturnUnit);
  if (stock % size != 0) return quantity;
  return std::clamp<std::int64_t>(stock / size, 0, std::max<std::int64_t>(canReturn, 0));
}

std::optional<SerialShortfall> serialShortfall(const std::vector<ReturnLine>& lines, const ReturnChoices& choices) {
  for (const ReturnLine& line : lines) {
    const auto quantity = choices.quantities.find(line.id);
    if (quantity == choices.quantities.end() || quantity->second == 0 || !line.carriesSerials) continue;
    const std::int64_t pieces =
        domain::units::UnitConversion::stockQty(quantity->second, std::max<std::int64_t>(line.unitSizeMilli, 1)) / kReturnUnit;
    const auto chosen = choices.serials.find(line.id);
    const std::size_t count = chosen == choices.serials.end() ? 0 : chosen->second.size();
    if (pieces != static_cast<std::int64_t>(count)) return SerialShortfall{line.name, pieces};
  }
  return std::nullopt;
}

ReturnArguments returnArguments(const ReturnChoices& choices, bool walkIn) {
  ReturnArguments arguments;
  for (const auto& [id, quantity] : choices.quantities) {
    // Lines put back to 0 are dropped together with their serials.
    if (quantity <= 0) continue;
    arguments.quantities[id] = quantity;
    const auto chosen = choices.serials.find(id);
    if (chosen != choices.serials.end() && !chosen->second.empty()) arguments.serials[id] = chosen->second;
  }
  arguments.reason = core::trim(choices.reason);
  if (walkIn || choices.refundNow) {
    arguments.refundMode = choices.refundMode;
    arguments.refundAccount = choices.refundAccount;
  }
  return arguments;
}

}  // namespace tamvio::features::returns
