#pragma once
// The rules of batches that carry no state: which batch a new bill line takes
// (first expiry, first out), the natural order of batch numbers, and expiry
// texts. Dates are "yyyy-MM-dd" texts; today is the business date.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/batches/batch_stock.h"

namespace tamvio::domain::batches {

struct BatchRules {
  // The first batch in stock by the batch order; when none is in stock, the
  // last of all batches by that order (the latest expiring, or one without an
  // expiry). Nothing for an empty list. The order of the list does not matter.
  static std::optional<BatchStock> pick(const std::vector<BatchStock>& batches);

  // The batch order: equal expiries (both missing counts as equal) by
  // naturalCompare of the numbers; a batch without an expiry after one with
  // one; else the earlier expiry first. True when a comes before b.
  static bool before(const BatchStock& a, const BatchStock& b);

  // Negative, zero or positive. Runs of digits compare as numbers (B2 before
  // B10), other runs as text by code point (upper case before lower case);
  // when every compared run is equal, the number with fewer runs comes first.
  static int naturalCompare(std::string_view a, std::string_view b);

  // A typed "MM/YY" (one- or two-digit month, white space allowed around each
  // part) as the last day of that month of 20YY; nothing for any other text.
  static std::optional<std::string> expiryFromMonth(std::string_view typed);

  // "MM/YY" of a stored date text of at least 7 characters.
  static std::string monthYear(std::string_view date);

  // Whether an expiry is given and lies before today.
  static bool expired(const std::optional<std::string>& expiry, std::string_view today);
  // Whether an expiry is given, has not passed, and lies on or before today
  // plus the warning days. Throws FormatError when today is not a date text.
  static bool expiringSoon(const std::optional<std::string>& expiry, std::string_view today,
                           std::int64_t warningDays);
};

}  // namespace tamvio::domain::batches
