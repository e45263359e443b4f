#pragma once
// Typed reads of operation payload values. Create branches read strictly
// (`strict::`): a required value that is missing, null or of another type, and
// any value of the wrong type, is a core::FormatError; no default ever stands
// in for a wrong value. Update branches read through the merge readers (`merge::`),
// which set a partial-row member only when the key is present, so an absent
// key leaves its column untouched.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/moment.h"
#include "data/local/sql/connection.h"
#include "data/local/sql/sql_value.h"
#include "data/local/store/sync_op.h"

namespace tamvio::data::local {

// The value of a key, or null when the payload lacks it.
const Json* payloadValue(const Json& payload, std::string_view key);

// Throws core::FormatError naming the key and what it should have held.
[[noreturn]] void throwTypeError(std::string_view key, std::string_view expected);

// The integer of a JSON value (no fractions, nothing beyond 64 bits).
std::int64_t integerOf(const Json& value, std::string_view key);

// The instant of an ISO-8601 text read from the key; core::FormatError naming
// the key when it is no instant.
core::Moment momentOf(const std::string& text, std::string_view key);

namespace strict {

std::string text(const Json& payload, std::string_view key);
std::int64_t integer(const Json& payload, std::string_view key);
std::optional<std::string> textOrNull(const Json& payload, std::string_view key);
std::optional<std::int64_t> intOrNull(const Json& payload, std::string_view key);
std::optional<bool> boolOrNull(const Json& payload, std::string_view key);
std::int64_t intOrZero(const Json& payload, std::string_view key);
bool boolOr(const Json& payload, std::string_view key, bool fallback);
std::string textOr(const Json& payload, std::string_view key, std::string_view fallback);
// Any JSON value as its compact text; missing or null gives NULL.
std::optional<std::string> json(const Json& payload, std::string_view key);
// An ISO-8601 instant text (required / text or null).
core::Moment moment(const Json& payload, std::string_view key);
std::optional<core::Moment> momentOrNull(const Json& payload, std::string_view key);

}  // namespace strict

// A serial list as payloads carry it: the elements of a non-empty array (each
// must be text); anything else is no list. No trimming or checks.
std::optional<std::vector<std::string>> serialList(const Json* value);
inline std::optional<std::vector<std::string>> serialList(const Json& payload, std::string_view key) {
  return serialList(payloadValue(payload, key));
}
// The ids sorted (byte order, as SQLite's BINARY collation) and without repeats.
std::vector<std::string> distinctIds(std::vector<std::string> ids);
// Runs a statement whose parameter ?1 is one id once for each of the ids,
// sorted and without repeats, calling `each` on it at every result row: the
// rows come id by id in that order. Most lists hold one to three ids; a run
// per id costs less than reading them from a JSON array (or making a
// temporary index of them) on every run. The statement's other parameters
// are bound again before each run by `bindRest`.
template <typename Each, typename BindRest>
void forEachId(sql::Statement& statement, const std::vector<std::string>& ids, Each&& each, BindRest&& bindRest) {
  const std::vector<std::string> distinct = distinctIds(ids);
  for (const std::string& id : distinct) {
    statement.reset();
    statement.bindBorrowed(1, id);
    bindRest(statement);
    while (statement.step()) each(statement);
  }
  statement.reset();  // no binding outlives the ids
}
template <typename Each>
void forEachId(sql::Statement& statement, const std::vector<std::string>& ids, Each&& each) {
  forEachId(statement, ids, std::forward<Each>(each), [](sql::Statement&) {});
}
// A serial list as stored in a text column: compact JSON of the array.
std::string serialListText(const std::vector<std::string>& serials);
// The serial list of a stored `serials` column: the texts of a non-empty
// JSON array; none for NULL, an empty array or a damaged text.
std::optional<std::vector<std::string>> storedSerialList(const std::optional<std::string>& text);

// The array of objects under the key; core::FormatError for anything else.
const Json& objectList(const Json& payload, std::string_view key);
// The same, where a missing key or null is an empty list.
std::vector<const Json*> objectListOrNone(const Json& payload, std::string_view key);
// An array of texts; missing or null is an empty list; core::FormatError for anything else.
std::vector<std::string> textList(const Json& payload, std::string_view key);
// Whether the key holds the JSON value true (any other value is false).
bool isTrue(const Json& payload, std::string_view key);
// A JSON object with at least one key; anything else is no value (never a failure).
std::optional<Json> nonEmptyObject(const Json& payload, std::string_view key);

namespace merge {

namespace detail {
std::string text(const Json& value, std::string_view key);
bool boolean(const Json& value, std::string_view key);
}  // namespace detail

// Each sets `target` only when the key is present. T is the member's value
// type: the plain type for a not-null column, std::optional<> for a nullable one.
template <typename T>
void str(sql::Value<T>& target, const Json& payload, std::string_view key) {
  if (const Json* value = payloadValue(payload, key)) target = T(detail::text(*value, key));
}
template <typename T>
void nstr(sql::Value<std::optional<T>>& target, const Json& payload, std::string_view key) {
  if (const Json* value = payloadValue(payload, key)) {
    std::optional<T> read;
    if (!value->is_null()) read = detail::text(*value, key);
    target = std::move(read);
  }
}
template <typename T>
void integer(sql::Value<T>& target, const Json& payload, std::string_view key) {
  if (const Json* value = payloadValue(payload, key)) target = T(integerOf(*value, key));
}
template <typename T>
void nint(sql::Value<std::optional<T>>& target, const Json& payload, std::string_view key) {
  if (const Json* value = payloadValue(payload, key)) {
    std::optional<T> read;
    if (!value->is_null()) read = integerOf(*value, key);
    target = std::move(read);
  }
}
template <typename T>
void boolean(sql::Value<T>& target, const Json& payload, std::string_view key) {
  if (const Json* value = payloadValue(payload, key)) target = T(detail::boolean(*value, key));
}
template <typename T>
void nbool(sql::Value<std::optional<T>>& target, const Json& payload, std::string_view key) {
  if (const Json* value = payloadValue(payload, key)) {
    std::optional<T> read;
    if (!value->is_null()) read = detail::boolean(*value, key);
    target = std::move(read);
  }
}
template <typename T>
void njson(sql::Value<std::optional<T>>& target, const Json& payload, std::string_view key) {
  if (const Json* value = payloadValue(payload, key)) {
    std::optional<T> read;
    if (!value->is_null()) read = value->dump();
    target = std::move(read);
  }
}

}  // namespace merge

}  // namespace tamvio::data::local
