/*
 * Turns payload members into typed record fields and back, one key at a time as a record's static
 * fields list names them. On reading, each overload gets its member through find and then decides
 * between three outcomes: store the value, fall back to an absent form, or raise an error naming
 * the full key. find also carries state from one call to the next: the position where the next
 * search starts, and whether a value other than null has been seen, which group uses to tell a
 * present sub-record from an absent one.
 */
#include "data/local/records/record_fields.h"

#include "core/json_fields.h"
#include "data/local/store/payload_reader.h"

namespace tamvio::data::local::records {

void FieldWriter::put(std::string_view key, Json value) {
  // get_ref throws unless json_ already holds an object, so a writer must be built on
  // Json::object().
  auto& members = json_.get_ref<Json::object_t&>();
  if (prefix_.empty()) {
    members.emplace_back(std::string(key), std::move(value));
  } else {
    members.emplace_back(prefix_ + std::string(key), std::move(value));
  }
}

const Json* FieldReader::find(std::string_view key) {
  // On a payload that is no object each key counts as missing: optional fields read as none,
  // required ones raise the error.
  if (!json_.is_object()) return nullptr;
  // The members in their order (the ordered map is a vector of pairs).
  const auto* members = json_.get_ref<const Json::object_t&>().data();
  const std::size_t count = json_.size();
  const auto matches = [&](const std::string& name) {
    if (prefix_.empty()) return name == key;
    // Compares in place without building the joined key: with prefix "tax_" and key "id", only a
    // name of 4 + 2 = 6 characters can match. The size test also keeps a longer name with the same
    // start from matching.
    return name.size() == prefix_.size() + key.size() && name.starts_with(prefix_) &&
           std::string_view(name).substr(prefix_.size()) == key;
  };
  // One full turn from next_, so keys in another order are still found. With 3 members and next_
  // at 3, the steps try 0, 1, 2. An empty object skips the loop, so the modulo never divides by
  // zero.
  for (std::size_t step = 0; step < count; ++step) {
    const std::size_t at = (next_ + step) % count;
    if (!matches(members[at].first)) continue;
    // Moved only on a match: an omitted key leaves the start where it was, and the next key is
    // still tried there first.
    next_ = at + 1;
    const Json* value = &members[at].second;
    // Set before the caller checks the type, so within a group even a mistyped value that flag or
    // loose ignores marks the sub-record as present.
    if (!value->is_null()) anyValue_ = true;
    return value;
  }
  return nullptr;
}

std::string FieldReader::fullKey(std::string_view key) const { return prefix_ + std::string(key); }

namespace {

bool missing(const Json* value) { return value == nullptr || value->is_null(); }

}  // namespace

std::string FieldReader::text(const Json& value, std::string_view key) const {
  if (!value.is_string()) throwTypeError(fullKey(key), "a text");
  return value.get<std::string>();
}

std::int64_t FieldReader::integer(const Json& value, std::string_view key) const {
  if (!core::isInteger(value)) throwTypeError(fullKey(key), "an integer");
  return value.get<std::int64_t>();
}

bool FieldReader::boolean(const Json& value, std::string_view key) const {
  if (!value.is_boolean()) throwTypeError(fullKey(key), "true or false");
  return value.get<bool>();
}

// Presence is ignored: a text that is not optional must be there, though it may be empty.
void FieldReader::field(std::string_view key, std::string& value, Presence) {
  const Json* found = find(key);
  if (missing(found)) throwTypeError(fullKey(key), "a text");
  value = text(*found, key);
}

void FieldReader::field(std::string_view key, std::int64_t& value, Presence presence) {
  const Json* found = find(key);
  if (missing(found)) {
    if (presence == Presence::required) throwTypeError(fullKey(key), "an integer");
    // Mirrors the writer, which leaves out a 0 under ifSet.
    value = 0;
    return;
  }
  value = integer(*found, key);
}

void FieldReader::field(std::string_view key, std::optional<std::string>& value, Presence) {
  const Json* found = find(key);
  if (missing(found)) {
    value.reset();
  } else {
    value = text(*found, key);
  }
}

void FieldReader::field(std::string_view key, std::optional<std::int64_t>& value, Presence) {
  const Json* found = find(key);
  if (missing(found)) {
    value.reset();
  } else {
    value = integer(*found, key);
  }
}

void FieldReader::field(std::string_view key, std::optional<bool>& value, Presence) {
  const Json* found = find(key);
  if (missing(found)) {
    value.reset();
  } else {
    value = boolean(*found, key);
  }
}

void FieldReader::field(std::string_view key, bool& value, Presence) {
  const Json* found = find(key);
  if (!found || !found->is_boolean()) throwTypeError(fullKey(key), "true or false");
  value = found->get<bool>();
}

void FieldReader::field(std::string_view key, std::optional<Json>& value, Presence) {
  const Json* found = find(key);
  if (missing(found)) {
    value.reset();
    return;
  }
  if (!found->is_object()) throwTypeError(fullKey(key), "an object");
  value = *found;
}

// Unlike a list of records, a missing list of texts reads as empty even under required.
void FieldReader::field(std::string_view key, std::vector<std::string>& texts, Presence) {
  texts.clear();
  const Json* found = find(key);
  if (missing(found)) return;
  if (!found->is_array()) throwTypeError(fullKey(key), "an array of texts");
  texts.reserve(found->size());
  for (const Json& element : *found) {
    if (!element.is_string()) throwTypeError(fullKey(key), "an array of texts");
    texts.push_back(element.get<std::string>());
  }
}

void FieldReader::defaulted(std::string_view key, std::string& value, const std::string& fallback) {
  // Read through an optional so that a stored "" stays "" and only a missing or null value takes
  // the fallback.
  std::optional<std::string> read;
  field(key, read, Presence::ifSet);
  value = read ? std::move(*read) : fallback;
}

void FieldReader::defaulted(std::string_view key, std::int64_t& value, std::int64_t fallback) {
  std::optional<std::int64_t> read;
  field(key, read, Presence::ifSet);
  value = read.value_or(fallback);
}

void FieldReader::flag(std::string_view key, bool& value, bool fallback) {
  const Json* found = find(key);
  value = found && found->is_boolean() ? found->get<bool>() : fallback;
}

void FieldReader::loose(std::string_view key, std::optional<std::string>& value, Presence) {
  const Json* found = find(key);
  if (found && found->is_string()) {
    value = found->get<std::string>();
  } else {
    value.reset();
  }
}

void FieldReader::loose(std::string_view key, std::optional<std::int64_t>& value, Presence) {
  const Json* found = find(key);
  if (found && core::isInteger(*found)) {
    value = found->get<std::int64_t>();
  } else {
    value.reset();
  }
}

void FieldReader::loose(std::string_view key, std::optional<Json>& value, Presence) {
  const Json* found = find(key);
  // An empty object becomes none here, while field keeps it as a set value.
  if (found && found->is_object() && !found->empty()) {
    value = *found;
  } else {
    value.reset();
  }
}

void FieldReader::value(std::string_view key, std::optional<Json>& value) {
  const Json* found = find(key);
  if (missing(found)) {
    value.reset();
  } else {
    value = *found;
  }
}

void FieldReader::serials(std::string_view key, std::vector<std::string>& serials) {
  serials = serialList(find(key)).value_or(std::vector<std::string>());
}

const Json* FieldReader::objects(std::string_view key, Presence presence) {
  const Json* list = find(key);
  // A null under required passes this line and fails the array test below.
  if (missing(list) && presence != Presence::required) return nullptr;
  if (!list || !list->is_array()) throwTypeError(fullKey(key), "an array of objects");
  // Checked before any record is read, so a bad element is reported under the list's key and not
  // as a missing key inside it.
  for (const Json& element : *list) {
    if (!element.is_object()) throwTypeError(fullKey(key), "an array of objects");
  }
  return list;
}

}  // namespace tamvio::data::local::records
