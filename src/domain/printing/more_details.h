#pragma once
// The extra detail rows a business and each of its firms keep for their
// letterhead (a PAN, an FSSAI licence number, free pairs), each with a switch
// for printing. Stored as a JSON array of {"name", "value", "print"} in the
// `more_details` column; a text that cannot be read whole reads as no details.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tamvio::domain::printing {

struct MoreDetail {
  std::string name;
  std::string value;
  bool print = true;

  nlohmann::ordered_json toJson() const;

  friend bool operator==(const MoreDetail&, const MoreDetail&) = default;
};

struct MoreDetails {
  // The details in stored order; empty for null or empty text and for any text
  // with a fault anywhere in it (even after good elements), never an error.
  static std::vector<MoreDetail> parse(std::optional<std::string_view> text);
  // "name: value" for each detail to print, in order.
  static std::vector<std::string> printed(std::optional<std::string_view> text);
  // The firm's text when it gives at least one detail, else the business's.
  static std::optional<std::string> forFirm(std::optional<std::string_view> businessText,
                                            std::optional<std::string_view> firmText);
  // The value sent under "more_details": nothing (which clears the column) for
  // an empty list, else the array of detail objects.
  static std::optional<nlohmann::ordered_json> toPayload(const std::vector<MoreDetail>& details);

  static bool isPan(std::string_view name);
  // "pan" for a PAN name whose value is not a PAN, "fssai" for an FSSAI name
  // whose value is not fourteen digits, else nothing.
  static std::optional<std::string> formatError(std::string_view name, std::string_view value);
};

}  // namespace tamvio::domain::printing
