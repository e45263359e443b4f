#pragma once
// The changes the settings pages hand to the settings commands.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json_object.h"
#include "domain/products/product_settings.h"

namespace tamvio::data::repositories {

// Each member given replaces its business column; none leaves it alone.
struct ProductSettingsChange {
  std::optional<std::int64_t> batchWarningDays{};
  std::optional<std::vector<domain::products::UnitConversionRule>> conversions{};
  std::optional<std::vector<domain::products::CustomField>> customFields{};
  std::optional<core::JsonObject> switches{};  // switch name -> bool
  std::optional<std::vector<domain::products::ShopUnit>> units{};
};

// A change of a tax group; a member left empty leaves its column alone.
struct TaxGroupChange {
  std::optional<bool> active{};
  bool clearSupplyKind = false;  // with supplyKind empty: clears the supply kind
  std::optional<std::string> label{};
  std::optional<std::vector<std::string>> partIds{};
  std::optional<std::string> supplyKind{};
};

}  // namespace tamvio::data::repositories
