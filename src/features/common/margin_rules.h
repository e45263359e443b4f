#pragma once
// Who sees purchase costs on a bill, whether this computer shows them, and
// the texts of the margin displays, worked out without any widget. The
// arithmetic of one line and of a whole bill is LineMargin and BillMargin;
// this adds the cost lookup per line and the words around the figures.
//
// The choice to show margins belongs to this computer (the preference
// "bill_show_margin", never synced); everything else is derived from the
// user's rights and grid and from the cost map of the open business.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "data/repositories/bill_input.h"
#include "domain/billing/margins.h"
#include "domain/rights/user_grid.h"
#include "domain/tax/gst_mode.h"
#include "domain/tax/tax_calculator.h"

namespace tamvio::l10n {
class CommonTexts;
}
namespace tamvio::platform {
class Preferences;
}

namespace tamvio::features::margins {

// The grid lets the user view purchase prices and the rights hold "purchases" or "reports".
bool seesCost(const domain::rights::UserGrid& grid, const std::vector<std::string>& rights);
// The grid lets the user view sale prices; lists, pages, histories and files of items all ask this.
bool seesSalePrice(const domain::rights::UserGrid& grid);
// A bill's profit gives its cost away, so it needs what seeing costs needs and "reports" besides.
bool seesProfit(const domain::rights::UserGrid& grid, const std::vector<std::string>& rights);
// Margins show to a user who sees costs unless this computer hides them; a
// choice still loading (none) counts as shown.
bool marginsOn(bool seesCost, std::optional<bool> shown);

// This computer's choice to show margins: read from the preferences when
// made (shown when never set); `toggle` flips the value at once, tells the
// listeners, then writes it.
class ShowMargins {
public:
  static constexpr const char* preferenceKey = "bill_show_margin";

  explicit ShowMargins(platform::Preferences& preferences);

  bool value() const { return value_.get(); }
  void toggle();
  app::Notice& changed() { return value_.changed; }

private:
  platform::Preferences& preferences_;
  app::Cell<bool> value_;
};

// The cost of one unit of `unitSizeMilli` thousandths of the stock unit,
// halves away from zero. IntegerOverflow outside the safe range.
std::int64_t costPerUnit(std::int64_t stockUnitCostPaise, std::int64_t unitSizeMilli);

// One margin or none per line, in the order of the lines: none for a line
// without an item or whose item has no cost. `result` is the tax result of
// exactly these lines (its lines correspond by position).
std::vector<std::optional<domain::billing::LineMargin>> marginsFor(
    const std::vector<data::repositories::BillLine>& lines, const domain::tax::InvoiceResult& result,
    const std::map<std::string, std::int64_t>& costs, domain::tax::GstMode mode);

// The colour a piece of margin text takes.
enum class MarginTone { plain, outline, loss, profit };

// The small line under a bill row: the plain part, then, when shown, the
// semi-bold profit or loss part (empty when there is none).
struct LineMarginWords {
  std::string plain;
  MarginTone plainTone = MarginTone::plain;
  std::string emphasis;
  MarginTone emphasisTone = MarginTone::plain;

  friend bool operator==(const LineMarginWords&, const LineMarginWords&) = default;
};

// Steps: no cost: "Cost not known" in the outline colour; else the cost of one
// unit and, with a margin, "sell at least" its least price, joined by " · ";
// with `showProfit` and a margin, " · " and the loss (red) or the profit with
// its percent of the cost (green; "-" for a cost of 0).
LineMarginWords lineMarginWords(const l10n::CommonTexts& texts,
                                const std::optional<domain::billing::LineMargin>& margin,
                                std::optional<std::int64_t> unitCostPaise, bool showProfit);

// The bar under a bill's totals; nothing shows while `shown` is false.
struct BillMarginWords {
  bool shown = false;
  std::string headline;  // semi-bold, red for a loss, green otherwise
  bool loss = false;
  std::string belowCost;  // red with a warning icon; empty when no line is below cost

  friend bool operator==(const BillMarginWords&, const BillMarginWords&) = default;
};

// Steps: nothing when the total cost is 0 and no line is below cost; else
// "Profit on this bill" or "Loss on this bill", ": ", the size of the margin
// and, for a profit with a known percent, " (percent)"; under it the count of
// the lines below cost when there are any.
BillMarginWords billMarginWords(const l10n::CommonTexts& texts, const domain::billing::BillMargin& margin);

}  // namespace tamvio::features::margins
