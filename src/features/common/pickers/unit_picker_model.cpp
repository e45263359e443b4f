/*
 * Keeps the picker's state as plain values: a base unit, an optional secondary below it, an
 * optional granular below that, and the text of the two rates between them. Choosing a unit may
 * fill an empty rate field, typing replaces its text, and the rows and entries are worked out from
 * this state whenever they are asked for. Rates stay text until saved() turns them into
 * thousandths, and it gives nothing while a shown rate fails.
 */
#include "features/common/pickers/unit_picker_model.h"

#include <algorithm>

#include "core/quantity.h"
#include "core/text.h"
#include "l10n/areas/common_pickers.h"

namespace tamvio::features::pickers {

namespace {

using domain::units::UnitChoice;

// Empty or unreadable text reads as 0, so it fails the same check as a rate that is too small.
std::int64_t rateMilli(const std::string& text) { return core::Quantity::parseMilli(core::trim(text)).value_or(0); }

// Rates count in thousandths: "1" gives 1000 and is refused, "1.001" gives 1001 and passes.
bool rateAboveOne(const std::string& text) { return rateMilli(text) > 1000; }

std::string rateText(const std::optional<std::int64_t>& rate) { return rate ? core::Quantity::format(*rate) : ""; }

}  // namespace

// The two had flags stand before secondary_ and granular_ in the class, so they are set by the
// time those read them.
UnitPickerModel::UnitPickerModel(const domain::units::ProductUnits& units, domain::products::ProductSettings settings)
    : settings_(std::move(settings)),
      hadSecondary_(units.secondaryInUse()),
      hadGranular_(units.hasGranular()),
      base_(units.base),
      secondary_(hadSecondary_ ? units.secondary : std::nullopt),
      granular_(hadGranular_ ? units.granular : std::nullopt),
      baseRate_(rateText(units.baseRate)),
      secondaryRate_(rateText(units.secondaryRate)) {}

// The flag keeps the state at opening, so a product that came with a secondary unit keeps this row
// with the setting off, even after None is picked.
bool UnitPickerModel::secondaryRowShown() const { return settings_.on("second_unit") || hadSecondary_; }

bool UnitPickerModel::granularRowShown() const {
  return (settings_.on("granular_unit") || hadGranular_) && secondary_.has_value();
}

std::vector<UnitChoice> UnitPickerModel::entries(UnitLevel level) const {
  std::optional<std::string> current;
  std::vector<std::string> taken;
  const auto takeIf = [&](const std::optional<std::string>& code) {
    if (code) taken.push_back(*code);
  };
  switch (level) {
    case UnitLevel::base:
      current = base_;
      takeIf(secondary_);
      takeIf(granular_);
      break;
    case UnitLevel::secondary:
      current = secondary_;
      taken.push_back(base_);
      takeIf(granular_);
      break;
    case UnitLevel::granular:
      current = granular_;
      taken.push_back(base_);
      takeIf(secondary_);
      break;
  }
  const std::vector<UnitChoice> all = domain::units::unitChoices(settings_);
  std::vector<UnitChoice> shown;
  if (current &&
      std::none_of(all.begin(), all.end(), [&](const UnitChoice& choice) { return choice.code == *current; })) {
    shown.push_back({*current, *current});
  }
  for (const UnitChoice& choice : all) {
    // With PCS as base and BOX as secondary, the base list keeps PCS and drops BOX. A level's own
    // unit stays even when another level holds it too.
    const bool own = current && choice.code == *current;
    if (own || std::find(taken.begin(), taken.end(), choice.code) == taken.end()) shown.push_back(choice);
  }
  return shown;
}

void UnitPickerModel::chooseBase(std::string code) { base_ = std::move(code); }

void UnitPickerModel::chooseSecondary(std::optional<std::string> code) {
  secondary_ = std::move(code);
  // The granular unit is measured against the secondary one and cannot stand without it.
  if (!secondary_) granular_.reset();
  suggest(base_, secondary_, baseRate_);
}

void UnitPickerModel::chooseGranular(std::optional<std::string> code) {
  granular_ = std::move(code);
  suggest(secondary_, granular_, secondaryRate_);
}

// A typed rate is never overwritten; the first rule for exactly these two
// units fills an empty field.
void UnitPickerModel::suggest(const std::optional<std::string>& from, const std::optional<std::string>& to,
                              std::string& field) const {
  if (!from || !to || !core::trim(field).empty()) return;
  for (const domain::products::UnitConversionRule& rule : settings_.conversions()) {
    // Direction counts: a rule from BOX to PCS with sizeMilli 12000 fills in 12 for that pair, and
    // nothing for PCS to BOX.
    if (rule.unit == *from && rule.stockUnit == *to) {
      field = core::Quantity::format(rule.sizeMilli);
      return;
    }
  }
}

std::optional<std::string> UnitPickerModel::baseRateError(const l10n::CommonPickersTexts& texts) const {
  if (!baseRateShown() || rateAboveOne(baseRate_)) return std::nullopt;
  return texts.unitRateHint();
}

std::optional<std::string> UnitPickerModel::secondaryRateError(const l10n::CommonPickersTexts& texts) const {
  if (!secondaryRateShown() || rateAboveOne(secondaryRate_)) return std::nullopt;
  return texts.unitRateHint();
}

std::optional<domain::units::ProductUnits> UnitPickerModel::saved() const {
  if (baseRateShown() && !rateAboveOne(baseRate_)) return std::nullopt;
  if (secondaryRateShown() && !rateAboveOne(secondaryRate_)) return std::nullopt;
  domain::units::ProductUnits units{.base = base_, .secondary = secondary_, .granular = granular_};
  // A rate goes along only with its unit, so text left in the field after the unit was cleared is
  // not saved.
  if (secondary_) units.baseRate = rateMilli(baseRate_);
  if (granular_) units.secondaryRate = rateMilli(secondaryRate_);
  return units;
}

}  // namespace tamvio::features::pickers
