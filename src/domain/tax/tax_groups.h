#pragma once
// Tax groups: the rate a user picks on an item or a line (GST 18 %), made of
// components (CGST and SGST or UTGST halves for sales within the state; a
// matching IGST component serves sales to other states). A group's rate is in
// basis points (1800 = 18 %), a component's in thousandths of a percent
// (9000 = 9 %): one basis point is ten thousandths of a percent.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>


namespace tamvio::domain::tax {

// One component inside a group. `kind` is one of the stored lower-case codes
// "cgst", "sgst", "utgst", "igst", "exempt".
struct TaxPart {
  std::string kind;
  std::int64_t rateMilliPct = 0;

  friend bool operator==(const TaxPart&, const TaxPart&) = default;
};

// Why a group cannot be saved, in the order the checks find them.
enum class TaxGroupProblem { zeroOnly, notHalves, uneven, sum, noIgst };

struct TaxGroups {
  // Thousandths of a percent as a percentage text: 18000 "18", 2500 "2.5",
  // 125 "0.125".
  static std::string percent(std::int64_t milliPct);
  // "CGST@9%", "IGST@18%"; "Exempt" for the exempt kind.
  static std::string label(std::string_view kind, std::int64_t milliPct);
  // The derived id of a built-in component, so every device that sets up the
  // same business gives it the same id.
  static std::string defaultId(std::string_view businessId, std::string_view kind, std::int64_t milliPct);
  // The group rate in basis points: the non-IGST, non-exempt parts summed and
  // divided by 10, remainder dropped.
  static std::int64_t rateOf(const std::vector<TaxPart>& parts);
  // The first problem of a group, or nothing when it can be saved. Steps, for a
  // rate above 0: exactly two parts, else notHalves; their kinds sorted are
  // cgst+sgst or cgst+utgst, else notHalves; equal rates, else uneven; the
  // rate x 10 twice a part's rate, else sum; an active IGST component at
  // rate x 10, else noIgst. For rate 0: any part not at 0 gives zeroOnly.
  static std::optional<TaxGroupProblem> problem(std::int64_t groupRateBp, const std::vector<TaxPart>& parts,
                                                bool activeIgstExists);
  // A typed component rate in thousandths of a percent: one to three digits,
  // optionally a point and one to three decimals, blanks around; 0 to 100 %
  // (0 is a rate: the exempt one). No comma, no sign. Not the TDS and TCS
  // reading, which also takes a comma and refuses 0.
  static std::optional<std::int64_t> parseComponentPercent(std::string_view text);
};

}  // namespace tamvio::domain::tax
