/*
 * Turns a record's JSON payload into typed column values, guided by a key table. The row templates
 * walk a row's columns, find each column's key with `keyOfColumn`, and let the member's C++ type
 * pick the `readCreateValue` or `readUpdateValue` overload. Create readers settle missing keys by
 * fallback, NULL or a throw; update readers leave the member unset, so the stored value survives.
 * Nothing here touches the database or keeps state.
 */
#include "data/local/store/master_key.h"

#include <limits>
#include <vector>

#include "core/deterministic_id.h"
#include "data/local/store/staff_off_days.h"

namespace tamvio::data::local {

namespace {

// Fallbacks suit their column types: keysFitColumns checks every key table
// at compile time.
using Kind = KeyFallback::Kind;

// A payload's list of weekday numbers in its stored text form.
std::optional<std::string> offDaysText(const Json& list, std::string_view key) {
  std::vector<int> days;
  for (const Json& day : list) {
    const std::int64_t number = integerOf(day, key);
    // Checked before the cast, which would wrap: 4294967297 would turn into 1 and pass for a real
    // weekday.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
      throwTypeError(key, "weekday numbers");
    }
    days.push_back(static_cast<int>(number));
  }
  // The `local::` is needed: unqualified, the name finds this two-argument helper, which hides the
  // one from staff_off_days.h.
  return local::offDaysText(days);
}

}  // namespace

// The result points into the caller's table and lives as long as it does. Null is normal for
// columns such as "id", which no key may name; the row templates then leave the member unset.
const MasterKey* keyOfColumn(std::span<const MasterKey> keys, std::string_view column) {
  for (const MasterKey& key : keys) {
    if (key.columnName() == column) return &key;
  }
  return nullptr;
}

Json masterValues(const Json& payload, std::span<const MasterKey> keys) {
  Json values = Json::object();
  for (const MasterKey& key : keys) {
    // Identity keys must get no clock: {price_list_id, item_id, price_paise: 500} gives
    // {price_paise: 500}. Values stay under their payload names, because the update readers look
    // them up by those.
    if (key.fixed) continue;
    if (const Json* value = payloadValue(payload, key.key)) values[std::string(key.key)] = *value;
  }
  return values;
}

void readCreateValue(sql::Value<std::string>& member, const Json& payload, const MasterKey& key) {
  switch (key.shape) {
    case KeyShape::json: {
      const Json* value = payloadValue(payload, key.key);
      member = value ? value->dump() : std::string("null");
      return;
    }
    case KeyShape::batchNumber:
      member = core::DeterministicId::batchNumber(strict::text(payload, key.key));
      return;
    // An off-days key cannot get here, as `keysFitColumns` demands a nullable column for that
    // shape.
    case KeyShape::plain:
    case KeyShape::offDays:
      break;
  }
  member = key.fallback.kind == Kind::text ? strict::textOr(payload, key.key, key.fallback.text)
                                           : strict::text(payload, key.key);
}

void readCreateValue(sql::Value<std::optional<std::string>>& member, const Json& payload, const MasterKey& key) {
  switch (key.shape) {
    case KeyShape::json:
      member = strict::json(payload, key.key);
      return;
    case KeyShape::offDays: {
      // anything but a list means no off days
      const Json* value = payloadValue(payload, key.key);
      member = value && value->is_array() ? offDaysText(*value, key.key) : std::optional<std::string>();
      return;
    }
    case KeyShape::plain:
    case KeyShape::batchNumber:
      break;
  }
  member = strict::textOrNull(payload, key.key);
}

void readCreateValue(sql::Value<std::int64_t>& member, const Json& payload, const MasterKey& key) {
  // A missing "rate_paise" of a staff record becomes 0 through its fallback; a key without a
  // fallback goes to the strict reader instead.
  member = key.fallback.kind == Kind::integer ? strict::intOrNull(payload, key.key).value_or(key.fallback.integer)
                                              : strict::integer(payload, key.key);
}

void readCreateValue(sql::Value<std::optional<std::int64_t>>& member, const Json& payload, const MasterKey& key) {
  member = strict::intOrNull(payload, key.key);
}

void readCreateValue(sql::Value<bool>& member, const Json& payload, const MasterKey& key) {
  const std::optional<bool> value = strict::boolOrNull(payload, key.key);
  // Without this test a missing required key would be stored as false, the default of
  // `fallback.boolean`.
  if (!value && key.fallback.kind != Kind::boolean) throwTypeError(key.key, "true or false");
  member = value.value_or(key.fallback.boolean);
}

void readCreateValue(sql::Value<std::optional<bool>>& member, const Json& payload, const MasterKey& key) {
  member = strict::boolOrNull(payload, key.key);
}

void readUpdateValue(sql::Value<std::string>& member, const Json& payload, const MasterKey& key) {
  if (key.shape == KeyShape::json) {
    // Unlike the create, an absent key does not write "null" over the stored text.
    if (const Json* value = payloadValue(payload, key.key)) member = value->dump();
    return;
  }
  // Batch numbers need no normal form here: their keys are fixed, and `masterChanges` skips those.
  merge::str(member, payload, key.key);
}

void readUpdateValue(sql::Value<std::optional<std::string>>& member, const Json& payload, const MasterKey& key) {
  switch (key.shape) {
    case KeyShape::json:
      merge::njson(member, payload, key.key);
      return;
    case KeyShape::offDays:
      if (const Json* value = payloadValue(payload, key.key)) {
        if (!value->is_null() && !value->is_array()) throwTypeError(key.key, "a list of weekday numbers");
        // Null sets the member to an empty optional, which clears the column; an unset member
        // would keep it.
        member = value->is_null() ? std::optional<std::string>() : offDaysText(*value, key.key);
      }
      return;
    case KeyShape::plain:
    case KeyShape::batchNumber:
      break;
  }
  merge::nstr(member, payload, key.key);
}

void readUpdateValue(sql::Value<std::int64_t>& member, const Json& payload, const MasterKey& key) {
  merge::integer(member, payload, key.key);
}

void readUpdateValue(sql::Value<std::optional<std::int64_t>>& member, const Json& payload, const MasterKey& key) {
  merge::nint(member, payload, key.key);
}

// Fallbacks play no part in updates: a payload holding only "label" must not switch "is_active"
// back to true.
void readUpdateValue(sql::Value<bool>& member, const Json& payload, const MasterKey& key) {
  merge::boolean(member, payload, key.key);
}

// A column whose type fits no overload is passed over silently by the `requires` test in the row
// templates, so a new column type needs both a create and an update reader.
void readUpdateValue(sql::Value<std::optional<bool>>& member, const Json& payload, const MasterKey& key) {
  merge::nbool(member, payload, key.key);
}

}  // namespace tamvio::data::local
