/*
 * Decides who may see costs, sale prices and profits, and turns margin figures into the words
 * shown for them. marginsFor looks up the cost of a line's item and leaves the arithmetic to
 * LineMargin; lineMarginWords and billMarginWords then choose texts and tones for finished
 * figures. Apart from ShowMargins, which keeps one stored preference, the functions hold no state.
 * Amounts are whole paise and unit sizes are thousandths.
 */
#include "features/common/margin_rules.h"

#include <algorithm>

#include "core/int_math.h"
#include "core/money.h"
#include "domain/rights/held_rights.h"
#include "l10n/areas/common.h"
#include "platform/preferences.h"

namespace tamvio::features::margins {

using domain::rights::holdsRight;

using core::IntMath;
using domain::billing::BillMargin;
using domain::billing::LineMargin;

namespace {

std::string money(std::int64_t paise) { return core::Money(paise).format(); }

}  // namespace

bool seesCost(const domain::rights::UserGrid& grid, const std::vector<std::string>& rights) {
  return grid.can("item_purchase_price", "view") && (holdsRight(rights, "purchases") || holdsRight(rights, "reports"));
}

bool seesSalePrice(const domain::rights::UserGrid& grid) { return grid.can("item_sale_price", "view"); }

bool seesProfit(const domain::rights::UserGrid& grid, const std::vector<std::string>& rights) {
  // The right "reports" already meets the second half of seesCost, so this comes down to the
  // grid's purchase price and "reports". Someone with just "purchases" sees costs but no profit.
  return seesCost(grid, rights) && holdsRight(rights, "reports");
}

bool marginsOn(bool seesCost, std::optional<bool> shown) { return seesCost && shown.value_or(true); }

// Any stored text other than "false" counts as shown, so toggle has to write exactly that word to
// hide margins.
ShowMargins::ShowMargins(platform::Preferences& preferences)
    : preferences_(preferences), value_(preferences.value(preferenceKey) != "false") {}

void ShowMargins::toggle() {
  const bool next = !value_.get();
  value_.set(next);
  preferences_.setValue(preferenceKey, next ? "true" : "false");
}

std::int64_t costPerUnit(std::int64_t stockUnitCostPaise, std::int64_t unitSizeMilli) {
  // Multiplying before dividing loses no fraction early: a cost of 333 paise and a unit of 500
  // thousandths give 166500, then 166.5, rounded to 167.
  return IntMath::divHalfAway(IntMath::product(stockUnitCostPaise, unitSizeMilli), 1000);
}

std::vector<std::optional<LineMargin>> marginsFor(const std::vector<data::repositories::BillLine>& lines,
                                                  const domain::tax::InvoiceResult& result,
                                                  const std::map<std::string, std::int64_t>& costs,
                                                  domain::tax::GstMode mode) {
  std::vector<std::optional<LineMargin>> margins;
  margins.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    const auto cost = line.itemId ? costs.find(*line.itemId) : costs.end();
    // An empty entry is still added, so that places keep matching the lines. A cost of 0 in the
    // map is a known cost and gets a margin.
    if (cost == costs.end() || i >= result.lines.size()) {
      margins.emplace_back();
      continue;
    }
    margins.emplace_back(LineMargin::of(mode, line.priceIncludesTax, line.qtyMilli, result.lines[i],
                                        costPerUnit(cost->second, line.unitSizeMilli)));
  }
  return margins;
}

LineMarginWords lineMarginWords(const l10n::CommonTexts& texts, const std::optional<LineMargin>& margin,
                                std::optional<std::int64_t> unitCostPaise, bool showProfit) {
  LineMarginWords words;
  if (!unitCostPaise) {
    words.plain = texts.costUnknown();
    words.plainTone = MarginTone::outline;
    return words;
  }
  words.plain = texts.costLine(money(*unitCostPaise));
  if (!margin) return words;
  words.plain += " · " + texts.sellAtLeast(money(margin->minPricePaise));
  if (!showProfit) return words;
  words.plain += " · ";
  // The sign goes into the wording, so a margin of -250 is shown as a loss of 250 paise. A margin
  // of exactly 0 counts as a profit.
  if (margin->marginPaise < 0) {
    words.emphasis = texts.lossLine(money(-margin->marginPaise));
    words.emphasisTone = MarginTone::loss;
  } else {
    const auto percent = margin->percentBp();
    words.emphasis =
        texts.profitLine(money(margin->marginPaise), percent ? domain::billing::percentText(*percent) : "-");
    words.emphasisTone = MarginTone::profit;
  }
  return words;
}

BillMarginWords billMarginWords(const l10n::CommonTexts& texts, const BillMargin& margin) {
  BillMarginWords words;
  // A total cost of 0 alone does not hide the bar: one line below cost is enough to show it.
  if (margin.costPaise == 0 && margin.belowCost.empty()) return words;
  words.shown = true;
  words.loss = margin.marginPaise < 0;
  words.headline = (words.loss ? texts.billLoss() : texts.billProfit()) + ": " +
                   money(words.loss ? -margin.marginPaise : margin.marginPaise);
  if (!words.loss) {
    if (const auto percent = margin.percentBp()) words.headline += " (" + domain::billing::percentText(*percent) + ")";
  }
  if (!margin.belowCost.empty()) {
    words.belowCost = texts.belowCostCount(static_cast<std::int64_t>(margin.belowCost.size()));
  }
  return words;
}

}  // namespace tamvio::features::margins
