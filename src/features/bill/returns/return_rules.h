#pragma once
// The rules of the return screen, without Qt: how the quantity buttons step,
// what chosen serial numbers make of the quantity, when a bill is late for a
// credit note, what stops a save and what the save is given. Quantities are
// thousandths of the line's unit.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamvio::features::returns {

// Per bill line: (sold, already returned).
using Returnable = std::map<std::string, std::pair<std::int64_t, std::int64_t>>;

// 30 November after the end of the financial year (April to March) of the
// bill's date "yyyy-MM-dd", as "yyyy-11-30".
std::string creditNoteDeadline(const std::string& billDate);
// Whether a bill of that date is past its credit-note deadline on `today`.
bool lateForCreditNote(const std::string& today, const std::string& billDate);

// What can still come back of a line; 0 for a line not in the map.
std::int64_t canReturnOf(const Returnable& returnable, const std::string& lineId);

// The quantity buttons, each clamped to 0 .. can return.
std::int64_t oneMore(std::int64_t quantity, std::int64_t canReturn);
// Takes off the part of a unit first: 2.5 goes to 2, 2 goes to 1.
std::int64_t oneLess(std::int64_t quantity, std::int64_t canReturn);

// The quantity after `count` serials were chosen on a line of that unit size
// (thousandths of the stock unit): that many pieces in the line's unit when
// they make a whole number of thousandths, else the quantity as it was.
std::int64_t quantityForSerials(std::size_t count, std::int64_t unitSizeMilli, std::int64_t quantity,
                                std::int64_t canReturn);

// One bill line as the save checks it.
struct ReturnLine {
  std::string id;
  std::string name;
  std::int64_t unitSizeMilli = 1000;
  bool carriesSerials = false;
};

// What the person chose on the screen.
struct ReturnChoices {
  std::map<std::string, std::int64_t> quantities{};
  std::map<std::string, std::vector<std::string>> serials{};
  std::string reason{};
  bool refundNow = false;
  std::string refundMode = "cash";
  std::optional<std::string> refundAccount{};
};

// The first line, in line order, whose chosen serials are not one per piece
// coming back: its name and its pieces.
struct SerialShortfall {
  std::string name;
  std::int64_t pieces = 0;
  friend bool operator==(const SerialShortfall&, const SerialShortfall&) = default;
};
std::optional<SerialShortfall> serialShortfall(const std::vector<ReturnLine>& lines, const ReturnChoices& choices);

// What the repository's createReturn is given.
struct ReturnArguments {
  std::map<std::string, std::int64_t> quantities;
  std::map<std::string, std::vector<std::string>> serials;
  std::string reason;
  std::optional<std::string> refundAccount;
  std::optional<std::string> refundMode;
  friend bool operator==(const ReturnArguments&, const ReturnArguments&) = default;
};
// Money moves now on a walk-in bill or when the refund is asked for; else
// the note changes the party's balance.
ReturnArguments returnArguments(const ReturnChoices& choices, bool walkIn);

}  // namespace tamvio::features::returns
