#pragma once
// One list of fields serves both directions of a flat record's JSON form.
// A record type declares its keys once, in a static `fields(io, record)`;
// `writeFields` walks that list to build the object and `readFields` walks
// the same list to read it, so a key cannot be renamed on one side only.
//
// How each field is written and read:
//   required  written always; reading: a missing, null or mistyped value is a core::FormatError
//   always    a list written always (even empty); reading: missing or null is empty
//   orNull    written as its value or null; reading: missing or null is none
//   ifSet     written only when set (an optional), not empty (a list) or not 0
//             (an integer); reading: missing or null is none, empty or 0
// A value of the wrong JSON type is a core::FormatError in every case, except
// for the few lenient forms below (`flag`, `loose`), which never refuse.
//
// Besides `field`:
//   defaulted(key, value, fallback)  written only when not the fallback; missing or null reads as it
//   flag(key, value, fallback)       written only when not the fallback; only the JSON value
//                                    opposite the fallback counts, anything else reads as the fallback
//   loose(key, value, presence)      written as `field`; read only when it has its type (an object:
//                                    with at least one key), else none
//   value(key, value)                any JSON value, written only when set; missing or null is none
//   serials(key, list)               written only when not empty; only a non-empty array counts
//   group(prefix, value)             a sub-record whose keys are "<prefix>_<key>" in this object:
//                                    written only when set; present when any of its keys holds a value
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/records/record_json.h"

namespace tamvio::data::local::records {

enum class Presence { required, always, orNull, ifSet };

class FieldWriter {
public:
  explicit FieldWriter(Json& json) : json_(json) {}

  void field(std::string_view key, const std::string& value, Presence = Presence::required) { put(key, value); }
  void field(std::string_view key, std::int64_t value, Presence presence = Presence::required) {
    if (presence != Presence::ifSet || value != 0) put(key, value);
  }
  void field(std::string_view key, bool value, Presence = Presence::required) { put(key, value); }
  template <typename T>
  void field(std::string_view key, const std::optional<T>& value, Presence presence) {
    if (value) {
      put(key, *value);
    } else if (presence == Presence::orNull) {
      put(key, nullptr);
    }
  }
  void field(std::string_view key, const std::vector<std::string>& texts, Presence presence) {
    if (presence != Presence::ifSet || !texts.empty()) put(key, texts);
  }
  template <typename Record>
  void field(std::string_view key, const std::vector<Record>& records, Presence) {
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(records.size());
    for (const Record& record : records) {
      Json object = Json::object();
      FieldWriter writer(object);
      Record::fields(writer, record);
      list.push_back(std::move(object));
    }
    put(key, std::move(list));
  }
  template <typename T>
  void defaulted(std::string_view key, const T& value, const T& fallback) {
    if (value != fallback) put(key, value);
  }
  void flag(std::string_view key, bool value, bool fallback) {
    if (value != fallback) put(key, value);
  }
  template <typename T>
  void loose(std::string_view key, const std::optional<T>& value, Presence presence) {
    field(key, value, presence);
  }
  void value(std::string_view key, const std::optional<Json>& value) { field(key, value, Presence::ifSet); }
  void serials(std::string_view key, const std::vector<std::string>& serials) {
    if (!serials.empty()) put(key, serials);
  }
  template <typename Record>
  void group(std::string_view prefix, const std::optional<Record>& record) {
    if (!record) return;
    FieldWriter writer(json_, prefix);
    Record::fields(writer, *record);
  }

private:
  FieldWriter(Json& json, std::string_view prefix) : json_(json), prefix_(std::string(prefix) + "_") {}

  // Keys are written once each, so a new key is appended without looking for
  // an earlier one (which would cost a walk over every key written so far).
  void put(std::string_view key, Json value);

  Json& json_;
  std::string prefix_;
};

class FieldReader {
public:
  explicit FieldReader(const Json& json) : json_(json) {}

  void field(std::string_view key, std::string& value, Presence = Presence::required);
  void field(std::string_view key, std::int64_t& value, Presence presence = Presence::required);
  void field(std::string_view key, std::optional<std::string>& value, Presence);
  void field(std::string_view key, std::optional<std::int64_t>& value, Presence);
  void field(std::string_view key, std::optional<bool>& value, Presence);
  void field(std::string_view key, bool& value, Presence = Presence::required);
  // An object, or none when missing or null; any other value is a core::FormatError.
  void field(std::string_view key, std::optional<Json>& value, Presence);
  void field(std::string_view key, std::vector<std::string>& texts, Presence);
  template <typename Record>
  void field(std::string_view key, std::vector<Record>& records, Presence presence) {
    records.clear();
    const Json* list = objects(key, presence);
    if (!list) return;
    records.reserve(list->size());
    for (const Json& object : *list) {
      Record record;
      FieldReader reader(object);
      Record::fields(reader, record);
      records.push_back(std::move(record));
    }
  }
  void defaulted(std::string_view key, std::string& value, const std::string& fallback);
  void defaulted(std::string_view key, std::int64_t& value, std::int64_t fallback);
  void flag(std::string_view key, bool& value, bool fallback);
  void loose(std::string_view key, std::optional<std::string>& value, Presence);
  void loose(std::string_view key, std::optional<std::int64_t>& value, Presence);
  void loose(std::string_view key, std::optional<Json>& value, Presence);
  void value(std::string_view key, std::optional<Json>& value);
  void serials(std::string_view key, std::vector<std::string>& serials);
  template <typename Record>
  void group(std::string_view prefix, std::optional<Record>& record) {
    Record read;
    FieldReader reader(json_, prefix);
    Record::fields(reader, read);
    if (reader.anyValue_) {
      record = std::move(read);
    } else {
      record.reset();
    }
  }

private:
  FieldReader(const Json& json, std::string_view prefix) : json_(json), prefix_(std::string(prefix) + "_") {}

  // The value under the key (with this reader's prefix), or null when missing.
  // Records are read in the order they are written, so the search starts
  // where the last one ended: one comparison per key in the usual case.
  const Json* find(std::string_view key);
  // The key as the payload names it, for error texts.
  std::string fullKey(std::string_view key) const;
  // The value as the field's type; core::FormatError naming the key otherwise.
  std::string text(const Json& value, std::string_view key) const;
  std::int64_t integer(const Json& value, std::string_view key) const;
  bool boolean(const Json& value, std::string_view key) const;
  // The array of objects under the key, or null for none (missing or null
  // when not required); anything else is a core::FormatError.
  const Json* objects(std::string_view key, Presence presence);

  const Json& json_;
  std::string prefix_;
  std::size_t next_ = 0;
  bool anyValue_ = false;  // whether any key read so far held a value other than null
};

template <typename Record>
Json writeFields(const Record& record) {
  Json json = Json::object();
  FieldWriter writer(json);
  Record::fields(writer, record);
  return json;
}

template <typename Record>
Record readFields(const Json& json) {
  Record record;
  FieldReader reader(json);
  Record::fields(reader, record);
  return record;
}

}  // namespace tamvio::data::local::records
