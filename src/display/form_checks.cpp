/*
 * Checks typed form values and returns the text to show under the field, or nothing when the value
 * passes. Except for amounts, which go to the money parser as typed, values are trimmed before
 * they are judged. The GSTIN checks build on each other: the shape check runs first, and the state
 * is compared only for a number that passed it. The patterns are static, so each is built once, on
 * first use.
 */
#include "display/form_checks.h"

#include "core/money.h"
#include "core/regex.h"
#include "core/text.h"
#include "domain/tax/gst_states.h"
#include "domain/tax/gstin.h"
#include "l10n/areas/display.h"

namespace tamvio::display {
namespace {

using core::Money;
using core::Regex;
using core::trim;
using core::upperCase;
using domain::tax::GstStates;
using domain::tax::Gstin;

std::string trimmed(Text value) { return value ? trim(*value) : std::string(); }

}  // namespace

std::optional<std::string> requiredText(const l10n::DisplayTexts& texts, Text value) {
  if (trimmed(value).empty()) return texts.required();
  return std::nullopt;
}

// An absent value is parsed as an empty string. Zero is tested apart from the parse result because
// it parses correctly and is refused only by the allowZero rule.
std::optional<std::string> amountText(const l10n::DisplayTexts& texts, Text value, bool allowZero) {
  const auto paise = Money::parsePaise(value.value_or(""));
  if (!paise || (*paise == 0 && !allowZero)) return texts.invalidAmount();
  return std::nullopt;
}

std::optional<std::string> requiredValidator(const l10n::DisplayTexts& texts, Text value) {
  return requiredText(texts, value);
}

std::optional<std::string> optionalAmountValidator(const l10n::DisplayTexts& texts, Text value) {
  // Blank input must return here, before the amount check, since an empty field is acceptable
  // while unreadable text is not.
  if (trimmed(value).empty()) return std::nullopt;
  return amountText(texts, value, true);
}

std::optional<std::string> gstinError(const l10n::DisplayTexts& texts, Text value, Text chosenState,
                                      bool required) {
  if (auto shape = gstinShapeError(texts, value, required)) return shape;
  const std::string gstin = upperCase(trimmed(value));
  // The shape check also returns nothing for an empty optional field, so emptiness is tested
  // again; without this line a blank field would ask for a state.
  if (gstin.empty()) return std::nullopt;
  if (!chosenState) return texts.chooseStateFirst();
  if (Gstin::stateOf(gstin) != *chosenState) return texts.gstinStateMismatch();
  return std::nullopt;
}

std::optional<std::string> pincodeError(const l10n::DisplayTexts& texts, Text value) {
  // The whole text must match: 110001 passes, 010001 fails on its first digit, and a seventh digit
  // fails too.
  static const Regex pincode = Regex::whole("[1-9][0-9]{5}");
  const std::string code = trimmed(value);
  if (code.empty() || pincode.matches(code)) return std::nullopt;
  return texts.invalidPincode();
}

std::optional<std::string> gstinShapeError(const l10n::DisplayTexts& texts, Text value, bool required) {
  static const Regex shape = Regex::whole("[0-9]{2}[0-9A-Z]{13}");
  const std::string gstin = upperCase(trimmed(value));
  if (gstin.empty()) return required ? std::optional(texts.invalidGstin()) : std::nullopt;
  // Two different messages: a wrong length or character is an invalid GSTIN, while 15 characters
  // of the right form that fail isValid are reported as a typing mistake.
  if (!shape.matches(gstin)) return texts.invalidGstin();
  if (!Gstin::isValid(gstin)) return texts.gstinTypo();
  return std::nullopt;
}

std::optional<std::string> mobileError(const l10n::DisplayTexts& texts, Text value) {
  // Only "+91" is optional: "91" without the plus fails, and so does a space between the digits.
  static const Regex mobile = Regex::whole("(\\+91)?[6-9][0-9]{9}");
  if (mobile.matches(trimmed(value))) return std::nullopt;
  return texts.invalidPhone();
}

}  // namespace tamvio::display
