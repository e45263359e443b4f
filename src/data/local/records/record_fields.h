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
// A value of the wrong JSON type is a core::FormatError in every case.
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
    if (presence == Presence::orNull) {
      putOrNull(json_, key, value);
    } else {
      putIfSet(json_, key, value);
    }
  }
  void field(std::string_view key, const std::vector<std::string>& texts, Presence presence) {
    if (presence != Presence::ifSet || !texts.empty()) put(key, texts);
  }
  // A serial list: written only when not empty.
  void serials(std::string_view key, const std::vector<std::string>& serials) {
    if (!serials.empty()) put(key, serials);
  }
  template <typename Record>
  void field(std::string_view key, const std::vector<Record>& records, Presence) {
    Json list = Json::array();
    for (const Record& record : records) {
      Json object = Json::object();
      FieldWriter writer(object);
      Record::fields(writer, record);
      list.push_back(std::move(object));
    }
    put(key, std::move(list));
  }

private:
  void put(std::string_view key, Json value) { json_[std::string(key)] = std::move(value); }

  Json& json_;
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
  // A serial list: a non-empty array of texts; anything else is no serials.
  void serials(std::string_view key, std::vector<std::string>& serials);
  template <typename Record>
  void field(std::string_view key, std::vector<Record>& records, Presence presence) {
    records.clear();
    for (const Json* object : objects(key, presence)) {
      Record record;
      FieldReader reader(*object);
      Record::fields(reader, record);
      records.push_back(std::move(record));
    }
  }

private:
  std::vector<const Json*> objects(std::string_view key, Presence presence) const;

  const Json& json_;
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
