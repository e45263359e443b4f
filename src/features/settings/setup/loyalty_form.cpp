/*
 * Converts between the paise and points in LoyaltySettings and the texts in the page's boxes. The
 * two amount checks share within(), which compares in paise and refuses text that does not parse.
 * toStore() repeats none of the range checks and leaves them to its caller.
 */
#include "features/settings/setup/loyalty_form.h"

#include "core/money.h"
#include "core/regex.h"
#include "core/text.h"

namespace tamvio::features::setup {

std::string LoyaltyForm::rupees(std::int64_t paise) {
  const std::string whole = std::to_string(paise / 100);
  const std::int64_t cents = paise % 100 < 0 ? -(paise % 100) : paise % 100;
  if (cents == 0) return whole;
  // The padding keeps two decimals: 1505 gives "15.05", not "15.5".
  return whole + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

namespace {
bool within(std::string_view typed, std::int64_t low, std::int64_t high) {
  const auto paise = core::Money::parsePaise(typed);
  return paise && *paise >= low && *paise <= high;
}
}  // namespace

bool LoyaltyForm::spendOk(std::string_view typed) { return within(typed, 100, 10'000'000); }

bool LoyaltyForm::valueOk(std::string_view typed) { return within(typed, 1, 100'000); }

std::optional<std::int64_t> LoyaltyForm::minPoints(std::string_view typed) {
  // Nine digits at most keep the value below one billion, so stoll cannot overflow.
  static const core::Regex digits = core::Regex::whole("[0-9]{1,9}");
  const std::string trimmed = core::trim(typed);
  if (!digits.matches(trimmed)) return std::nullopt;
  return std::stoll(trimmed);
}

domain::loyalty::LoyaltySettings LoyaltyForm::toStore(const domain::loyalty::LoyaltySettings& page,
                                                      std::string_view spend, std::string_view value,
                                                      std::string_view minimum, const std::string& today) {
  domain::loyalty::LoyaltySettings stored = page;
  if (!stored.since && stored.on) stored.since = today;
  // The fallbacks matter while points are off: LoyaltyScreen::check() passes the hidden boxes
  // unread, so text that does not parse can arrive here.
  stored.spendPerPointPaise = core::Money::parsePaise(spend).value_or(page.spendPerPointPaise);
  stored.pointValuePaise = core::Money::parsePaise(value).value_or(page.pointValuePaise);
  stored.minPoints = minPoints(minimum).value_or(0);
  return stored;
}

}  // namespace tamvio::features::setup
