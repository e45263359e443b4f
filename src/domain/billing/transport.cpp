/*
 * Carries a bill's transport details between the stored JSON text, the struct and the label and
 * value pairs to print. parse only picks the members out by key; the tidying happens on the way
 * out, in toJson. isEmpty asks toJson rather than the members, so a struct whose only text is a
 * blank transporter counts as empty. printed reads the members directly, so it shows them without
 * toJson's trimming and upper case.
 */
#include "domain/billing/transport.h"

#include "core/json_fields.h"
#include "core/regex.h"
#include "core/text.h"

namespace tamvio::domain::billing {

namespace {

void putTrimmed(core::JsonObject& object, const char* key, const std::optional<std::string>& text) {
  if (!text) return;
  std::string trimmed = core::trim(*text);
  if (!trimmed.empty()) object[key] = std::move(trimmed);
}

// "2025-04-03" as "03/04/2025": the parts between "-" reversed.
std::string dayFirst(const std::string& date) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dash = date.find('-', start);
    parts.push_back(date.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  std::string out;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (!out.empty()) out += '/';
    out += *part;
  }
  return out;
}

// The first character in upper case: "rail" gives "Rail".
std::string capitalised(const std::string& text) {
  if (text.empty()) return text;
  // Takes the UTF-8 continuation bytes (10xxxxxx) along with the lead byte, so a first character
  // of several bytes is not cut in two.
  std::size_t first = 1;
  while (first < text.size() && (static_cast<unsigned char>(text[first]) & 0xC0) == 0x80) ++first;
  return core::upperCase(text.substr(0, first)) + text.substr(first);
}

}  // namespace

Transport Transport::parse(std::optional<std::string_view> text) {
  const core::JsonObject object = core::jsonObjectText(text);
  return Transport{
      core::optionalText(object, "transporter"), core::optionalText(object, "vehicle_no"),
      core::optionalText(object, "lr_no"),       core::optionalText(object, "lr_date"),
      core::optionalText(object, "mode"),        core::optionalInteger(object, "distance_km"),
  };
}

core::JsonObject Transport::toJson() const {
  core::JsonObject object = core::JsonObject::object();
  putTrimmed(object, "transporter", transporter);
  if (vehicleNo) putTrimmed(object, "vehicle_no", core::upperCase(*vehicleNo));
  putTrimmed(object, "lr_no", lrNo);
  // Date, mode and distance are written as they stand once set; a distance of 0 still makes a key,
  // so isEmpty is then false.
  if (lrDate) object["lr_date"] = *lrDate;
  if (mode) object["mode"] = *mode;
  if (distanceKm) object["distance_km"] = *distanceKm;
  return object;
}

bool Transport::isEmpty() const { return toJson().empty(); }

// Lower case passes because toJson raises it. Neither parse nor toJson calls this check.
bool Transport::validVehicle(std::string_view text) {
  static const core::Regex shape = core::Regex::whole(R"([A-Za-z0-9 -]{1,20})");
  const std::string trimmed = core::trim(text);
  return trimmed.empty() || shape.matches(trimmed);
}

std::vector<std::pair<std::string, std::string>> Transport::printed() const {
  std::vector<std::pair<std::string, std::string>> lines;
  if (transporter) lines.emplace_back("Transporter", *transporter);
  if (vehicleNo) lines.emplace_back("Vehicle no.", *vehicleNo);
  // The date shows only beside a receipt number, and the distance below only beside a mode: "rail"
  // with 120 gives "Rail, 120 km", while 120 alone prints nothing.
  if (lrNo) lines.emplace_back("LR no.", lrDate ? *lrNo + " dated " + dayFirst(*lrDate) : *lrNo);
  if (mode) {
    const std::string shownMode = capitalised(*mode);
    lines.emplace_back("Mode", distanceKm ? shownMode + ", " + std::to_string(*distanceKm) + " km" : shownMode);
  }
  return lines;
}

}  // namespace tamvio::domain::billing
