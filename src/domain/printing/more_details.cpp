/*
 * Reads the extra name and value rows of a letterhead from stored JSON text, picks between the
 * firm's and the business's text, and turns rows into print lines or back into JSON. Printing and
 * choosing both go through the same parser, which yields an empty list for text it cannot read. A
 * separate check tests PAN and FSSAI values by the row's name.
 */
#include "domain/printing/more_details.h"

#include <array>
#include <exception>

#include "core/json_fields.h"
#include "core/regex.h"
#include "core/text.h"

namespace tamvio::domain::printing {

namespace {

// A name reduced to the letters a to z, lower case: "PAN No." gives "panno".
std::string nameKey(std::string_view name) {
  std::string key;
  for (char c : core::lowerCase(name)) {
    if (c >= 'a' && c <= 'z') key += c;
  }
  return key;
}

// Compares whole keys, so "FSSAI Licence No." matches as "fssailicenceno", but a name with further
// words does not.
bool isFssai(std::string_view name) {
  static constexpr std::array<std::string_view, 5> keys{"fssai", "fssaino", "fssainumber", "fssailicenceno",
                                                        "fssailicenseno"};
  const std::string key = nameKey(name);
  for (std::string_view k : keys) {
    if (k == key) return true;
  }
  return false;
}

// Throws when the name or value is absent; `parse` catches that and drops the whole list. A row
// without "print" counts as printed.
MoreDetail detailOf(const nlohmann::ordered_json& element) {
  const auto& object = core::requireObject(element, "more detail");
  const auto name = core::optionalText(object, "name");
  const auto value = core::optionalText(object, "value");
  if (!name || !value) core::throwJsonTypeError("a more detail needs a \"name\" and a \"value\" text");
  return MoreDetail{*name, *value, core::optionalBool(object, "print").value_or(true)};
}

}  // namespace

// The keys must stay those that `detailOf` reads. "print" is written even when true.
nlohmann::ordered_json MoreDetail::toJson() const {
  return nlohmann::ordered_json{{"name", name}, {"value", value}, {"print", print}};
}

std::vector<MoreDetail> MoreDetails::parse(std::optional<std::string_view> text) {
  if (!text || text->empty()) return {};
  // All or nothing: letterhead rows with a broken entry are not half printed.
  try {
    const auto array = nlohmann::ordered_json::parse(*text);
    std::vector<MoreDetail> details;
    for (const auto& element : core::requireArray(array, "more details")) details.push_back(detailOf(element));
    return details;
  } catch (const std::exception&) {
    return {};
  }
}

std::vector<std::string> MoreDetails::printed(std::optional<std::string_view> text) {
  std::vector<std::string> lines;
  for (const MoreDetail& detail : parse(text)) {
    if (detail.print) lines.push_back(detail.name + ": " + detail.value);
  }
  return lines;
}

std::optional<std::string> MoreDetails::forFirm(std::optional<std::string_view> businessText,
                                                std::optional<std::string_view> firmText) {
  // The firm's text counts only if it parses to at least one row, so a missing, empty or broken
  // one falls back to the business's. One whose rows are all unprinted still wins. The chosen text
  // is returned as it stands, not rebuilt.
  const auto chosen = parse(firmText).empty() ? businessText : firmText;
  if (!chosen) return std::nullopt;
  return std::string(*chosen);
}

std::optional<nlohmann::ordered_json> MoreDetails::toPayload(const std::vector<MoreDetail>& details) {
  // No rows give no payload, not an empty array.
  if (details.empty()) return std::nullopt;
  auto array = nlohmann::ordered_json::array();
  for (const MoreDetail& detail : details) array.push_back(detail.toJson());
  return array;
}

bool MoreDetails::isPan(std::string_view name) {
  const std::string key = nameKey(name);
  return key == "pan" || key == "panno" || key == "pannumber";
}

// Returns a short code for the failed format, or nothing when the value fits or the name is
// neither kind. An empty value under either name fails.
std::optional<std::string> MoreDetails::formatError(std::string_view name, std::string_view value) {
  static const core::Regex pan = core::Regex::whole(R"([A-Z]{5}[0-9]{4}[A-Z])");
  static const core::Regex fssai = core::Regex::whole(R"([0-9]{14})");
  const std::string trimmed = core::trim(value);
  if (isPan(name)) {
    // Upper-cased for the test alone: "abcde1234f" passes, and the caller's value keeps its case.
    if (!pan.matches(core::upperCase(trimmed))) return "pan";
    return std::nullopt;
  }
  if (isFssai(name) && !fssai.matches(trimmed)) return "fssai";
  return std::nullopt;
}

}  // namespace tamvio::domain::printing
