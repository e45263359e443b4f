/*
 * Turns JSON payload values into typed C++ values, or fails with a core::FormatError that names
 * the key. Keys are looked up through `payloadValue`, which points into the payload instead of
 * copying, so the payload must outlive the result. The strict readers decide whether a missing or
 * null value fails or gives an empty or default result, then leave the type check to `integerOf`
 * and `merge::detail`. The merge templates of the header use those same checks.
 */
#include "data/local/store/payload_reader.h"

#include <algorithm>
#include <limits>

#include "core/domain_error.h"
#include "data/local/sql/table.h"

namespace tamvio::data::local {

// A payload that is no object counts as lacking the key. A key holding JSON null still gives a
// pointer, to that null, so callers that treat both alike must test `is_null` as well.
const Json* payloadValue(const Json& payload, std::string_view key) {
  if (!payload.is_object()) return nullptr;
  const auto found = payload.find(key);  // looked up by the view: no copy of the key
  return found == payload.end() ? nullptr : &*found;
}

void throwTypeError(std::string_view key, std::string_view expected) {
  throw core::FormatError("payload \"" + std::string(key) + "\": expected " + std::string(expected));
}

std::int64_t integerOf(const Json& value, std::string_view key) {
  if (value.is_number_unsigned()) {
    const auto unsignedValue = value.get<std::uint64_t>();
    // Checked before the cast, which would turn a larger value negative: 9223372036854775807
    // passes, 9223372036854775808 is refused.
    if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      throwTypeError(key, "an integer");
    }
    return static_cast<std::int64_t>(unsignedValue);
  }
  // A number written with a fraction is refused even when whole, such as 2.0, and so is the text
  // "2".
  if (!value.is_number_integer()) throwTypeError(key, "an integer");
  return value.get<std::int64_t>();
}

namespace merge::detail {

std::string text(const Json& value, std::string_view key) {
  if (!value.is_string()) throwTypeError(key, "a text");
  return value.get<std::string>();
}

bool boolean(const Json& value, std::string_view key) {
  if (!value.is_boolean()) throwTypeError(key, "true or false");
  return value.get<bool>();
}

}  // namespace merge::detail

core::Moment momentOf(const std::string& text, std::string_view key) {
  try {
    return core::parseMoment(text);
  } catch (const core::FormatError&) {
    // The parser's error is replaced by one that names the key; exceptions of other types pass
    // through.
    throwTypeError(key, "an ISO-8601 instant");
  }
}

namespace strict {

namespace {
// Missing and null fail alike here. The reference returned points into `payload`.
const Json& required(const Json& payload, std::string_view key, std::string_view expected) {
  const Json* value = payloadValue(payload, key);
  if (!value || value->is_null()) throwTypeError(key, expected);
  return *value;
}
}  // namespace

std::string text(const Json& payload, std::string_view key) {
  return merge::detail::text(required(payload, key, "a text"), key);
}

std::int64_t integer(const Json& payload, std::string_view key) {
  return integerOf(required(payload, key, "an integer"), key);
}

std::optional<std::string> textOrNull(const Json& payload, std::string_view key) {
  const Json* value = payloadValue(payload, key);
  if (!value || value->is_null()) return std::nullopt;
  // Absence is forgiven, a wrong type is not: null gives nullopt, the number 5 throws.
  return merge::detail::text(*value, key);
}

std::optional<std::int64_t> intOrNull(const Json& payload, std::string_view key) {
  const Json* value = payloadValue(payload, key);
  if (!value || value->is_null()) return std::nullopt;
  return integerOf(*value, key);
}

std::optional<bool> boolOrNull(const Json& payload, std::string_view key) {
  const Json* value = payloadValue(payload, key);
  if (!value || value->is_null()) return std::nullopt;
  return merge::detail::boolean(*value, key);
}

// Zero stands for missing or null alone; the text "0" still throws.
std::int64_t intOrZero(const Json& payload, std::string_view key) { return intOrNull(payload, key).value_or(0); }

bool boolOr(const Json& payload, std::string_view key, bool fallback) {
  return boolOrNull(payload, key).value_or(fallback);
}

std::string textOr(const Json& payload, std::string_view key, std::string_view fallback) {
  auto value = textOrNull(payload, key);
  return value ? std::move(*value) : std::string(fallback);
}

std::optional<std::string> json(const Json& payload, std::string_view key) {
  const Json* value = payloadValue(payload, key);
  if (!value || value->is_null()) return std::nullopt;
  // A text value keeps its JSON quotes in the result, since the whole value is serialized.
  return value->dump();
}

core::Moment moment(const Json& payload, std::string_view key) { return momentOf(text(payload, key), key); }

std::optional<core::Moment> momentOrNull(const Json& payload, std::string_view key) {
  // This first read settles missing, null and non-text values, so `moment` below can fail only on
  // a text that is no instant.
  if (!textOrNull(payload, key)) return std::nullopt;
  return moment(payload, key);
}

}  // namespace strict

std::optional<std::vector<std::string>> serialList(const Json* value) {
  // An empty array and a non-array both give nullopt, but a bad element throws: ["A1","A2"] gives
  // two serials, [] none, ["A1",7] a FormatError.
  if (!value || !value->is_array() || value->empty()) return std::nullopt;
  std::vector<std::string> serials;
  serials.reserve(value->size());
  for (const Json& element : *value) serials.push_back(merge::detail::text(element, "serials"));
  return serials;
}

std::vector<std::string> distinctIds(std::vector<std::string> ids) {
  std::sort(ids.begin(), ids.end());
  // `unique` drops adjacent repeats only, hence the sort before it: b, a, b becomes a, b, b and
  // then a, b.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::string serialListText(const std::vector<std::string>& serials) { return Json(serials).dump(); }

std::optional<std::vector<std::string>> storedSerialList(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // With exceptions turned off, a text that does not parse yields a discarded value, which is no
  // array, so `serialList` returns nullopt.
  const Json stored = Json::parse(*text, nullptr, false);  // a damaged list names no serials
  return serialList(&stored);
}

const Json& objectList(const Json& payload, std::string_view key) {
  const Json* list = payloadValue(payload, key);
  if (!list || !list->is_array()) throwTypeError(key, "an array of objects");
  // The whole list is checked before it is returned, so callers meet no bad element halfway
  // through their work.
  for (const Json& element : *list) {
    if (!element.is_object()) throwTypeError(key, "an array of objects");
  }
  return *list;
}

std::vector<const Json*> objectListOrNone(const Json& payload, std::string_view key) {
  const Json* list = payloadValue(payload, key);
  std::vector<const Json*> elements;
  if (!list || list->is_null()) return elements;
  // The pointers refer to elements inside `payload` and are valid while it lives unchanged. A
  // value that is neither null nor an array fails in `objectList`.
  for (const Json& element : objectList(payload, key)) elements.push_back(&element);
  return elements;
}

std::vector<std::string> textList(const Json& payload, std::string_view key) {
  const Json* value = payloadValue(payload, key);
  if (!value || value->is_null()) return {};
  if (!value->is_array()) throwTypeError(key, "an array of texts");
  std::vector<std::string> texts;
  for (const Json& element : *value) {
    if (!element.is_string()) throwTypeError(key, "an array of texts");
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

bool isTrue(const Json& payload, std::string_view key) {
  const Json* value = payloadValue(payload, key);
  // The type test must precede `get<bool>`, which throws on a value of another type.
  return value && value->is_boolean() && value->get<bool>();
}

std::optional<Json> nonEmptyObject(const Json& payload, std::string_view key) {
  const Json* value = payloadValue(payload, key);
  if (!value || !value->is_object() || value->empty()) return std::nullopt;
  // Returns a copy, which does not depend on the payload's lifetime.
  return *value;
}

}  // namespace tamvio::data::local
