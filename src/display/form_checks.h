#pragma once
// The checks of common form fields, in the user's language. A check gives nothing when the value is
// acceptable and the text to show under the field otherwise; an absent
// value counts as empty.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamvio::l10n {
class DisplayTexts;
}

namespace tamvio::display {

using Text = std::optional<std::string_view>;

std::optional<std::string> requiredText(const l10n::DisplayTexts& texts, Text value);
// An amount as typed ("120", "1,250.50"); zero only when allowed.
std::optional<std::string> amountText(const l10n::DisplayTexts& texts, Text value, bool allowZero = false);
// The validators the forms share: a field that must not be blank, and an
// amount field that may be left empty (a typed amount may be 0).
std::optional<std::string> requiredValidator(const l10n::DisplayTexts& texts, Text value);
std::optional<std::string> optionalAmountValidator(const l10n::DisplayTexts& texts, Text value);
// Trimmed and upper-cased first. Steps: empty (refused only when required),
// shape, check character, a chosen state, the GSTIN's state against it.
std::optional<std::string> gstinError(const l10n::DisplayTexts& texts, Text value, Text chosenState,
                                      bool required = false);
// Empty, or six digits not starting with 0.
std::optional<std::string> pincodeError(const l10n::DisplayTexts& texts, Text value);
// The first three steps of `gstinError` alone: a GSTIN of any state passes.
std::optional<std::string> gstinShapeError(const l10n::DisplayTexts& texts, Text value, bool required = false);
// Ten digits starting with 6, 7, 8 or 9, "+91" allowed in front; blank fails.
std::optional<std::string> mobileError(const l10n::DisplayTexts& texts, Text value);

}  // namespace tamvio::display
