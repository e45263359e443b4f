#pragma once
// The loyalty page's form: the three boxes as rupee and point texts, their
// checks, and the settings a save stores. Qt-free.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/loyalty/loyalty_settings.h"

namespace tamvio::features::setup {

struct LoyaltyForm {
  // Paise as the box shows them: 10000 "100", 150 "1.50".
  static std::string rupees(std::int64_t paise);
  // The spend that earns a point: 1 to 100,000 rupees.
  static bool spendOk(std::string_view typed);
  // What a point is worth: 0.01 to 1,000 rupees.
  static bool valueOk(std::string_view typed);
  // The fewest points used at once: a whole number of points, digits only (a
  // sign is refused: no negative minimum is ever stored).
  static std::optional<std::int64_t> minPoints(std::string_view typed);

  // What Save stores from the page's settings and the boxes: `since` is set
  // once, to today, when points are first on, and never changed after; a box
  // that does not read keeps the page's value (the minimum: 0).
  static domain::loyalty::LoyaltySettings toStore(const domain::loyalty::LoyaltySettings& page, std::string_view spend,
                                                  std::string_view value, std::string_view minimum,
                                                  const std::string& today);
};

}  // namespace tamvio::features::setup
