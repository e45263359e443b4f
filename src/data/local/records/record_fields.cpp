#include "data/local/records/record_fields.h"

#include "data/local/store/payload_reader.h"

namespace tamvio::data::local::records {

void FieldReader::field(std::string_view key, std::string& value, Presence) { value = strict::text(json_, key); }

void FieldReader::field(std::string_view key, std::int64_t& value, Presence presence) {
  value = presence == Presence::required ? strict::integer(json_, key) : strict::intOrZero(json_, key);
}

void FieldReader::field(std::string_view key, std::optional<std::string>& value, Presence) {
  value = strict::textOrNull(json_, key);
}

void FieldReader::field(std::string_view key, std::optional<std::int64_t>& value, Presence) {
  value = strict::intOrNull(json_, key);
}

void FieldReader::field(std::string_view key, std::optional<bool>& value, Presence) {
  value = strict::boolOrNull(json_, key);
}

void FieldReader::field(std::string_view key, bool& value, Presence) {
  const Json* found = payloadValue(json_, key);
  if (!found || !found->is_boolean()) throwTypeError(key, "true or false");
  value = found->get<bool>();
}

void FieldReader::field(std::string_view key, std::optional<Json>& value, Presence) {
  const Json* found = payloadValue(json_, key);
  if (!found || found->is_null()) {
    value.reset();
    return;
  }
  if (!found->is_object()) throwTypeError(key, "an object");
  value = *found;
}

void FieldReader::field(std::string_view key, std::vector<std::string>& texts, Presence) {
  texts = textList(json_, key);
}

void FieldReader::serials(std::string_view key, std::vector<std::string>& serials) {
  serials = serialList(json_, key).value_or(std::vector<std::string>());
}

std::vector<const Json*> FieldReader::objects(std::string_view key, Presence presence) const {
  if (presence != Presence::required) return objectListOrNone(json_, key);
  std::vector<const Json*> elements;
  for (const Json& element : objectList(json_, key)) elements.push_back(&element);
  return elements;
}

}  // namespace tamvio::data::local::records
