#pragma once
// The transport details of a bill (transporter, vehicle, lorry receipt, mode
// and distance), kept as a JSON text in the bill's `transport` column. Every
// member may be absent; texts are written trimmed and left out when blank.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json_object.h"

namespace tamvio::domain::billing {

struct Transport {
  std::optional<std::string> transporter;
  std::optional<std::string> vehicleNo;  // written trimmed and in upper case
  std::optional<std::string> lrNo;       // lorry receipt number
  std::optional<std::string> lrDate;     // yyyy-MM-dd
  std::optional<std::string> mode;       // "road", "rail", "air" or "ship"
  std::optional<std::int64_t> distanceKm;

  // Empty for null or empty text and for JSON that is not an object. Raises
  // the JSON parser's error for text that is not JSON and a type error for a
  // member of the wrong JSON type.
  static Transport parse(std::optional<std::string_view> text);
  core::JsonObject toJson() const;
  bool isEmpty() const;
  // Blank, or 1 to 20 of letters, digits, spaces and hyphens once trimmed.
  static bool validVehicle(std::string_view text);
  // (label, value) pairs to print, in order.
  std::vector<std::pair<std::string, std::string>> printed() const;

  friend bool operator==(const Transport&, const Transport&) = default;
};

}  // namespace tamvio::domain::billing
