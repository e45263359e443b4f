#pragma once
// The rules of the unit picker: which rows show, the entries of each unit
// dropdown, the rate suggested from the shop's conversions, the check of the
// rate fields and the units handed back. No Qt: the dialog only draws this.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/products/product_settings.h"
#include "domain/units/product_units.h"

namespace tamvio::l10n {
class CommonPickersTexts;
}

namespace tamvio::features::pickers {

enum class UnitLevel { base, secondary, granular };

class UnitPickerModel {
public:
  UnitPickerModel(const domain::units::ProductUnits& units, domain::products::ProductSettings settings);

  const std::string& base() const { return base_; }
  const std::optional<std::string>& secondary() const { return secondary_; }
  const std::optional<std::string>& granular() const { return granular_; }
  const std::string& baseRate() const { return baseRate_; }
  const std::string& secondaryRate() const { return secondaryRate_; }

  bool secondaryRowShown() const;
  bool granularRowShown() const;
  // Whether the rate field under the secondary (base rate) or the granular
  // (secondary rate) dropdown shows.
  bool baseRateShown() const { return secondaryRowShown() && secondary_.has_value(); }
  bool secondaryRateShown() const { return granularRowShown() && granular_.has_value(); }

  // The unit choices without the units chosen at the other two levels; a
  // current value that is no choice at all comes first, labelled by its code.
  // The "None" entry of the lower two levels is the dialog's own.
  std::vector<domain::units::UnitChoice> entries(UnitLevel level) const;

  void chooseBase(std::string code);
  // None also clears the granular unit. Suggests the base rate.
  void chooseSecondary(std::optional<std::string> code);
  // Suggests the secondary rate.
  void chooseGranular(std::optional<std::string> code);
  void typeBaseRate(std::string text) { baseRate_ = std::move(text); }
  void typeSecondaryRate(std::string text) { secondaryRate_ = std::move(text); }

  // The refusal of a shown rate field: none when it reads as more than 1.
  std::optional<std::string> baseRateError(const l10n::CommonPickersTexts& texts) const;
  std::optional<std::string> secondaryRateError(const l10n::CommonPickersTexts& texts) const;
  // The chosen units when every shown rate passes.
  std::optional<domain::units::ProductUnits> saved() const;

private:
  void suggest(const std::optional<std::string>& from, const std::optional<std::string>& to, std::string& field) const;

  domain::products::ProductSettings settings_;
  bool hadSecondary_ = false;
  bool hadGranular_ = false;
  std::string base_;
  std::optional<std::string> secondary_;
  std::optional<std::string> granular_;
  std::string baseRate_;
  std::string secondaryRate_;
};

}  // namespace tamvio::features::pickers
