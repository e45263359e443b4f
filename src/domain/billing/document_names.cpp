/*
 * Turns the settings text into a map of custom headings and turns typed headings back into the
 * object to store. Reading and writing apply the same limits: a known kind and a heading that is
 * not blank after trimming. Only writing shortens a heading, so a longer one already stored is
 * read in full. A title lookup parses the settings text again on each call; nothing is cached
 * between calls.
 */
#include "domain/billing/document_names.h"

#include <algorithm>

#include "core/json_fields.h"
#include "core/text.h"

namespace tamvio::domain::billing {

namespace {

bool isKind(std::string_view kind) {
  const auto& all = DocumentNames::kinds();
  return std::find(all.begin(), all.end(), kind) != all.end();
}

// The first `count` characters (code points) of UTF-8 text, never cutting
// inside a character.
std::string firstCharacters(const std::string& text, std::size_t count) {
  // Counts only bytes that start a character; UTF-8 continuation bytes look like 10xxxxxx and fail
  // the mask test. For "éa" (bytes C3 A9 61) and a count of 1, the third byte starts the second
  // character, so the first two bytes are returned.
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    // The count goes up only on a starting byte, because && skips the increment otherwise.
    if (starts && seen++ == count) return text.substr(0, i);
  }
  return text;
}

}  // namespace

const std::vector<std::string_view>& DocumentNames::kinds() {
  static const std::vector<std::string_view> all{
      "sale",     "purchase", "payment_in",       "payment_out", "sale_order", "purchase_order",
      "quotation", "proforma", "delivery_challan", "credit_note", "debit_note",
  };
  return all;
}

std::map<std::string, std::string, std::less<>> DocumentNames::parse(std::optional<std::string_view> settingsText) {
  std::map<std::string, std::string, std::less<>> names;
  const core::JsonObject settings = core::jsonObjectText(settingsText);
  const auto* stored = core::jsonMember(settings, "doc_names");
  if (stored == nullptr) return names;
  const core::JsonObject headings = core::jsonObject(*stored);
  for (const auto& [kind, value] : headings.items()) {
    // The type test must come before get<std::string>(), which throws for a value that is not
    // text. One bad entry is skipped and the others are still read.
    if (!isKind(kind) || !value.is_string()) continue;
    std::string heading = core::trim(value.get<std::string>());
    if (!heading.empty()) names[kind] = std::move(heading);
  }
  return names;
}

std::string DocumentNames::title(std::optional<std::string_view> settingsText, std::string_view kind,
                                 std::string_view defaultHeading) {
  const auto names = parse(settingsText);
  // The map's transparent std::less<> lets a string_view be looked up without building a string.
  const auto found = names.find(kind);
  return found != names.end() ? found->second : std::string(defaultHeading);
}

bool DocumentNames::billOfSupplyNoTax(std::optional<std::string_view> settingsText) {
  return core::storedTrue(core::jsonObjectText(settingsText), "bill_of_supply_no_tax");
}

core::JsonObject DocumentNames::toSettings(const std::map<std::string, std::string, std::less<>>& typed) {
  core::JsonObject names = core::JsonObject::object();
  // Walking the fixed kinds instead of the typed map gives the stored order and drops unknown
  // kinds in the same step.
  for (std::string_view kind : kinds()) {
    const auto found = typed.find(kind);
    if (found == typed.end()) continue;
    // Trimmed again after the cut, so that a stored heading never ends in a space.
    const std::string heading = core::trim(firstCharacters(core::trim(found->second), maxLength));
    if (!heading.empty()) names[std::string(kind)] = heading;
  }
  return names;
}

}  // namespace tamvio::domain::billing
