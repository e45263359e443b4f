#pragma once
// The business open on this computer, as the session keeps it.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace tamvio::data::session {

struct ActiveBusiness {
  std::string id;        // also names the business's database file
  std::string name;
  std::string deviceId;  // this computer's device id within the business
  bool canWrite = false; // false: view only
  // The short code the server gave this computer in the business: the clock's
  // node id (in lower case) and the prefix of its own numbering series.
  std::optional<std::string> seriesCode;
  // A test copy made on this computer alone: the server knows nothing of it,
  // so nothing syncs and no rights are fetched for it.
  bool localCopy = false;

  // The stored form: keys id, name, device_id, can_write, series_code, and
  // local_copy (absent: false).
  nlohmann::ordered_json toJson() const;
  // Throws nlohmann::json::exception when a key has the wrong type.
  static ActiveBusiness fromJson(const nlohmann::ordered_json& json);

  friend bool operator==(const ActiveBusiness&, const ActiveBusiness&) = default;
};

}  // namespace tamvio::data::session
