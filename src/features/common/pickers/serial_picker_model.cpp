/*
 * Turns the typed text into everything the serial dialog draws and keeps nothing between calls.
 * serialPickerView parses the text once; the numbers offered, the warnings, the count and the
 * refusal all come from that one list. withSerialAdded goes the other way and gives the new text
 * after a tap, one that can be parsed again.
 */
#include "features/common/pickers/serial_picker_model.h"

#include <algorithm>

#include <set>
#include <unordered_set>

#include "core/text.h"
#include "domain/serials/serials.h"
#include "l10n/areas/common_pickers.h"

namespace tamvio::features::pickers {

namespace {

using domain::serials::Serials;

std::string joined(const std::vector<std::string>& numbers) {
  std::string text;
  for (const std::string& number : numbers) {
    if (!text.empty()) text += ", ";
    text += number;
  }
  return text;
}

}  // namespace

std::string serialsText(const l10n::CommonPickersTexts& texts, const std::vector<std::string>& numbers) {
  // An empty list leaves this true and takes the IMEI label; a single number that is not an IMEI
  // switches the whole list to the serial label.
  bool allImei = true;
  for (const std::string& number : numbers) allImei = allImei && Serials::isImei(number);
  return allImei ? texts.imeiLabel(joined(numbers)) : texts.serialLabel(joined(numbers));
}

std::optional<std::string> serialRefusal(const l10n::CommonPickersTexts& texts, const std::vector<std::string>& typed) {
  // The views point into the strings of `typed`, which outlive this set.
  std::set<std::string_view> seen;
  for (const std::string& number : typed) {
    // Length is tested before repetition, so an over-long number typed twice is reported as too
    // long; 40 characters pass, 41 do not.
    if (core::characterCount(number) > kSerialMaxCharacters) return texts.serialTooLong();
    if (!seen.insert(number).second) return texts.serialTwice(number);
  }
  return std::nullopt;
}

SerialPickerView serialPickerView(const l10n::CommonPickersTexts& texts, const SerialPickerSetup& setup,
                                  std::string_view text, const std::vector<std::string>& inStock) {
  SerialPickerView view;
  view.typed = Serials::parse(text);
  const std::unordered_set<std::string> typed(view.typed.begin(), view.typed.end());
  const std::vector<std::string> none;
  // `none` is a named const vector so that every branch is the same kind of lvalue and `source`
  // refers to a list without copying it.
  const std::vector<std::string>& source = setup.choices ? *setup.choices
                                           : setup.flow == SerialFlow::out ? inStock
                                                                           : none;
  for (const std::string& number : source) {
    if (!typed.contains(number)) view.offered.push_back(number);
  }
  // With choices given, neither the stock nor the flow affects the warnings.
  if (setup.choices) {
    const std::unordered_set<std::string> chosen(setup.choices->begin(), setup.choices->end());
    for (const std::string& number : view.typed) {
      if (!chosen.contains(number)) view.warnings.push_back(texts.serialNotInStock(number));
    }
  } else {
    view.warnings = serialWarnings(texts, view.typed, inStock, setup.flow);
  }
  for (std::size_t at = 0; at < view.warnings.size(); ++at) view.warningLines.push_back({at, view.warnings[at]});
  // The smaller size keeps the end inside the list: 250 offered give 200 chips, 30 give 30.
  view.chips.assign(view.offered.begin(),
                    view.offered.begin() + static_cast<std::ptrdiff_t>(std::min(view.offered.size(), kSerialChipLimit)));
  const auto typedCount = static_cast<std::int64_t>(view.typed.size());
  view.count = setup.pieces ? std::to_string(typedCount) + " / " + std::to_string(*setup.pieces)
                            : texts.serialCount(typedCount);
  view.error = serialRefusal(texts, view.typed);
  view.offers = setup.choices.has_value() || setup.flow == SerialFlow::out;
  // When the only number in stock has been typed, nothing is left to offer, yet the heading must
  // not claim that there was none.
  view.offerHeading = !view.offered.empty() || !view.typed.empty() ? texts.serialsInStockTap() : texts.serialsNoneInStock();
  return view;
}

std::string withSerialAdded(std::string_view text, std::string_view number) {
  // Byte offset just past the last character that is not white space: "A1 " keeps 2 bytes, and
  // adding "B2" gives "A1", a line break, "B2". Blank text keeps 0, so the number stands alone.
  std::size_t keep = 0;
  core::forEachCodePoint(text, [&](char32_t c, std::size_t, std::size_t stop) {
    if (!core::isWhiteSpace(c)) keep = stop;
  });
  std::string result(text.substr(0, keep));
  if (!result.empty()) result += '\n';
  result += number;
  return result;
}

}  // namespace tamvio::features::pickers
