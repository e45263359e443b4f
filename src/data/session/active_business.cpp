/*
 * Turns the open business into its stored object and back; both directions spell the same keys, so
 * a key changed in one must change in the other.
 */
#include "data/session/active_business.h"

#include <nlohmann/json.hpp>

namespace tamvio::data::session {

nlohmann::ordered_json ActiveBusiness::toJson() const {
  nlohmann::ordered_json json;
  json["id"] = id;
  json["name"] = name;
  json["device_id"] = deviceId;
  json["can_write"] = canWrite;
  json["series_code"] = seriesCode ? nlohmann::ordered_json(*seriesCode) : nlohmann::ordered_json();
  if (localCopy) json["local_copy"] = true;
  return json;
}

ActiveBusiness ActiveBusiness::fromJson(const nlohmann::ordered_json& json) {
  ActiveBusiness business;
  // Only the id must be there: at() throws without it, while value() fills in an absent key but
  // still throws on a wrong type.
  business.id = json.at("id").get<std::string>();
  business.name = json.value("name", std::string());
  business.deviceId = json.value("device_id", std::string());
  business.canWrite = json.value("can_write", false);
  if (const auto code = json.find("series_code"); code != json.end() && !code->is_null())
    business.seriesCode = code->get<std::string>();
  business.localCopy = json.value("local_copy", false);
  return business;
}

}  // namespace tamvio::data::session
