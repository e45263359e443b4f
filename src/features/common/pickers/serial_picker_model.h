#pragma once
// What the serial number picker shows for the text typed so far and the
// item's numbers in stock, and the texts other screens show for a line's
// numbers. No Qt: the dialog only draws this. Numbers are in their normal
// form (Serials::parse) everywhere.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/bill/rules/serial_warnings.h"

namespace tamvio::l10n {
class CommonPickersTexts;
}

namespace tamvio::features::pickers {

// Which way the numbers move, and the warnings of typed numbers: the bill
// page's checks say the same, so the rule lives with them.
using billpage::SerialFlow;
using billpage::serialWarnings;

inline constexpr std::size_t kSerialMaxCharacters = 40;
inline constexpr std::size_t kSerialChipLimit = 200;

// What a caller asks the picker for.
struct SerialPickerSetup {
  std::string itemId{};
  std::string itemName{};
  std::vector<std::string> current{};  // the numbers already on the line
  SerialFlow flow = SerialFlow::out;
  // When given, the only numbers that belong here (a return takes back only what was sold).
  std::optional<std::vector<std::string>> choices{};
  std::optional<std::int64_t> pieces{};  // how many numbers the line needs
};

// A warning as the dialog lists it: its place names its row.
struct SerialWarningLine {
  std::size_t at = 0;
  std::string text;
};

struct SerialPickerView {
  std::vector<std::string> typed;
  // The numbers a tap adds: the choices, else the stock on the way out; less
  // those typed. All of them (the dialog draws the first kSerialChipLimit).
  std::vector<std::string> offered;
  // The first kSerialChipLimit of `offered`: the chips the dialog draws.
  std::vector<std::string> chips;
  std::vector<std::string> warnings;
  std::vector<SerialWarningLine> warningLines;
  std::string count;
  // The first refusal of "Done", if any.
  std::optional<std::string> error;
  // Whether the part with the numbers to tap shows, and its heading.
  bool offers = false;
  std::string offerHeading;
};

// The one-line text of a line's numbers: "IMEI …" when every one is an IMEI, else "S/N …".
std::string serialsText(const l10n::CommonPickersTexts& texts, const std::vector<std::string>& numbers);

// What stops "Done", tested in typed order: a number longer than 40
// characters (counted as characters, not bytes), then a number typed again.
std::optional<std::string> serialRefusal(const l10n::CommonPickersTexts& texts, const std::vector<std::string>& typed);

SerialPickerView serialPickerView(const l10n::CommonPickersTexts& texts, const SerialPickerSetup& setup,
                                  std::string_view text, const std::vector<std::string>& inStock);

// The text after tapping a number: trailing white space removed, then the
// number on a line of its own (alone when the text was empty).
std::string withSerialAdded(std::string_view text, std::string_view number);

}  // namespace tamvio::features::pickers
