/*
 * Checks form input and returns either nothing or the localised message to show. Blank input is
 * judged by each check on its own terms: requiredText refuses it, pincodeError accepts it and
 * gstinError leaves it to its `required` flag. The state helpers below serve the same forms, with
 * one shared list of codes and names behind them.
 */
#include "core/display/form_checks.h"

#include "core/money.h"
#include "core/regex.h"
#include "core/text.h"
#include "domain/tax/gst_states.h"
#include "domain/tax/gstin.h"
#include "l10n/app_localizations.h"

namespace tamvio::core::display {
namespace {

using domain::tax::GstStates;
using domain::tax::Gstin;

// An absent value and one of blanks alone both become "", so the checks need a single test for
// empty.
std::string trimmed(Text value) { return value ? trim(*value) : std::string(); }

}  // namespace

std::optional<std::string> requiredText(const l10n::AppLocalizations& texts, Text value) {
  if (trimmed(value).empty()) return texts.required();
  return std::nullopt;
}

std::optional<std::string> amountText(const l10n::AppLocalizations& texts, Text value, bool allowZero) {
  const auto paise = Money::parsePaise(value.value_or(""));
  // Unreadable text and a forbidden zero share one message; an absent value is read as "".
  if (!paise || (*paise == 0 && !allowZero)) return texts.invalidAmount();
  return std::nullopt;
}

std::optional<std::string> gstinError(const l10n::AppLocalizations& texts, Text value, Text chosenState,
                                      bool required) {
  // The order of the tests decides the message: shape first, then validity, then the state. A
  // typing error is therefore reported as such before the user is asked about the state.
  static const Regex shape = Regex::whole("[0-9]{2}[0-9A-Z]{13}");
  const std::string gstin = upperCase(trimmed(value));
  if (gstin.empty()) return required ? std::optional(texts.invalidGstin()) : std::nullopt;
  if (!shape.matches(gstin)) return texts.invalidGstin();
  if (!Gstin::isValid(gstin)) return texts.gstinTypo();
  if (!chosenState) return texts.chooseStateFirst();
  if (Gstin::stateOf(gstin) != *chosenState) return texts.gstinStateMismatch();
  return std::nullopt;
}

std::optional<std::string> pincodeError(const l10n::AppLocalizations& texts, Text value) {
  static const Regex pincode = Regex::whole("[1-9][0-9]{5}");
  const std::string code = trimmed(value);
  // A blank pincode passes, so a form that needs one must also call requiredText. "012345" fails,
  // as the first digit must be 1 to 9.
  if (code.empty() || pincode.matches(code)) return std::nullopt;
  return texts.invalidPincode();
}

std::optional<std::string> stateFromGstin(Text value) {
  const std::string gstin = upperCase(trimmed(value));
  if (!Gstin::isValid(gstin)) return std::nullopt;
  const std::string_view code = Gstin::stateOf(gstin);
  // A code that GstStates does not know gives nothing, so a returned code can be found there.
  if (GstStates::of(code) == nullptr) return std::nullopt;
  return std::string(code);
}

const std::vector<std::pair<std::string, std::string>>& indianStates() {
  // Built at the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<std::pair<std::string, std::string>> states = [] {
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& state : GstStates::all()) list.emplace_back(state.code, state.name);
    return list;
  }();
  return states;
}

std::string stateName(Text code) {
  if (!code) return "";
  for (const auto& [stateCode, name] : indianStates())
    if (stateCode == *code) return name;
  return "";
}

std::optional<std::string> addressLine(Text address, Text pincode) {
  if (!address && !pincode) return std::nullopt;
  std::string line = address ? std::string(*address) : std::string();
  if (pincode) {
    if (address) line += ", ";
    // "12 Main Road" and "123456" give "12 Main Road, PIN 123456"; a pincode alone gives "PIN
    // 123456".
    line += "PIN ";
    line += *pincode;
  }
  return line;
}

}  // namespace tamvio::core::display
