/*
 * Builds the list of units a stock count may be typed in, splits a quantity over such a list and
 * adds typed texts back up. Candidates pass through one collector that keeps the first level
 * offered for a unit or a size, so the order of the sources decides which one stays. Splitting
 * takes whole counts from the front of the list and therefore needs the largest-first order that
 * the builder returns.
 */
#include "domain/units/count_levels.h"

#include <algorithm>
#include <set>

#include "core/int_math.h"
#include "core/quantity.h"
#include "core/text.h"
#include "domain/units/everyday_units.h"
#include "domain/units/unit_conversion.h"

namespace tamvio::domain::units {

namespace {

// The levels found so far, with the keys of their units.
class LevelCollector {
public:
  // Own levels are copied without the checks in offer; their keys are recorded so that no later
  // offer repeats one of their units.
  explicit LevelCollector(const std::vector<CountLevel>& own) : levels_(own) {
    for (const CountLevel& level : own) seen_.insert(unitKey(level.unit));
  }

  // The size arrives as a wide integer, so a product that is too large is dropped here before it
  // is narrowed to 64 bits.
  void offer(const std::string& unit, core::BigInt size) {
    if (size <= 0 || size > core::IntMath::maxSafe) return;
    const auto sizeMilli = static_cast<std::int64_t>(size);
    const std::string key = unitKey(unit);
    if (seen_.contains(key)) return;
    if (std::any_of(levels_.begin(), levels_.end(), [&](const CountLevel& l) { return l.sizeMilli == sizeMilli; }))
      return;
    seen_.insert(key);
    levels_.push_back({unit, sizeMilli});
  }

  std::vector<CountLevel> largestFirst() && {
    std::stable_sort(levels_.begin(), levels_.end(),
                     [](const CountLevel& a, const CountLevel& b) { return a.sizeMilli > b.sizeMilli; });
    return std::move(levels_);
  }

private:
  std::vector<CountLevel> levels_;
  std::set<std::string, std::less<>> seen_;
};

}  // namespace

std::string unitKey(std::string_view name) {
  if (auto code = EverydayUnits::standard(name)) return *code;
  return core::lowerCase(core::trim(name));
}

std::vector<CountLevel> countLevelsOf(const std::vector<CountLevel>& units, std::string_view stockUnit,
                                      const std::vector<products::UnitConversionRule>& conversions,
                                      const std::vector<products::ShopUnit>& shopUnits) {
  LevelCollector result(units);
  for (const EverydayUnit& smaller : EverydayUnits::offersFor(stockUnit)) {
    // Sizes are whole thousandths, so only a divisor of 1000 fits: g beside a kg stock unit gets
    // 1000 / 1000 = 1.
    if (smaller.per && 1000 % *smaller.per == 0) result.offer(smaller.unit, 1000 / *smaller.per);
  }
  for (const products::UnitConversionRule& rule : conversions) {
    const std::string onto = unitKey(rule.stockUnit);
    const auto level =
        std::find_if(units.begin(), units.end(), [&](const CountLevel& l) { return unitKey(l.unit) == onto; });
    // With an own box level of 12000, a rule of 10 boxes gives 10000 x 12000 / 1000 = 120000. Only
    // the own levels are searched, so one rule cannot build on another.
    if (level != units.end()) result.offer(rule.unit, core::IntMath::product(rule.sizeMilli, level->sizeMilli) / 1000);
  }
  std::set<std::string, std::less<>> shopKeys;
  for (const products::ShopUnit& unit : shopUnits) {
    shopKeys.insert(unitKey(unit.name));
    shopKeys.insert(unitKey(unit.shortName));
  }
  for (const CountLevel& level : units) {
    for (const EverydayUnit& larger : EverydayUnits::offersFor(level.unit)) {
      // Offers carry standard codes and unitKey turns shop names into the same codes, so a shop
      // unit called "dz" admits dozen over pcs at 1000 x 12 = 12000.
      if (larger.holds && shopKeys.contains(larger.unit)) {
        result.offer(larger.unit, core::IntMath::product(level.sizeMilli, *larger.holds));
      }
    }
  }
  return std::move(result).largestFirst();
}

std::vector<std::string> MixedCount::texts(const std::vector<CountLevel>& levels, std::int64_t initialMilli) {
  std::vector<std::string> shown(levels.size());
  std::int64_t rest = std::max<std::int64_t>(initialMilli, 0);
  // Over levels of 12000 and 1000, a quantity of 31000 gives 2 whole and leaves 7000, which the
  // last level shows as 7.
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
    if (levels[i].sizeMilli <= 0) continue;
    const std::int64_t whole = rest / levels[i].sizeMilli;
    if (whole > 0) {
      shown[i] = std::to_string(whole);
      rest -= whole * levels[i].sizeMilli;
    }
  }
  if (!levels.empty() && rest > 0 && levels.back().sizeMilli > 0) {
    shown.back() = core::Quantity::format(
        core::IntMath::divHalfAway(core::IntMath::product(rest, 1000), levels.back().sizeMilli));
  }
  return shown;
}

std::optional<std::int64_t> MixedCount::stockMilli(const std::vector<CountLevel>& levels,
                                                   const std::vector<std::string>& texts) {
  std::int64_t total = 0;
  for (std::size_t i = 0; i < levels.size() && i < texts.size(); ++i) {
    const std::string typed = core::trim(texts[i]);
    if (typed.empty()) continue;
    const auto qty = core::Quantity::parseMilli(typed);
    if (!qty) return std::nullopt;
    // Each quantity is scaled by its own level before adding: 2 and 7 over levels of 12000 and
    // 1000 give 24000 + 7000 = 31000.
    total = core::IntMath::add(total, UnitConversion::stockQty(*qty, levels[i].sizeMilli));
  }
  return total;
}

}  // namespace tamvio::domain::units
