/*
 * Answers small lookups for addresses: the state behind a GSTIN, the name behind a state code, and
 * an address joined with its PIN. State data comes from the GST state table in the tax code.
 */
#include "domain/places/places.h"

#include "core/text.h"
#include "domain/tax/gst_states.h"
#include "domain/tax/gstin.h"

namespace tamvio::domain::places {

using tax::Gstin;
using tax::GstStates;

std::optional<std::string> stateFromGstin(Text value) {
  const std::string gstin = core::upperCase((value ? core::trim(*value) : std::string()));
  if (!Gstin::isValid(gstin)) return std::nullopt;
  const std::string_view code = Gstin::stateOf(gstin);
  // A GSTIN can pass the validity check and still carry a code that the state table lacks.
  if (GstStates::of(code) == nullptr) return std::nullopt;
  return std::string(code);
}

const std::vector<std::pair<std::string, std::string>>& indianStates() {
  // Built once, on the first call, so the returned reference stays valid for later callers.
  static const std::vector<std::pair<std::string, std::string>> states = [] {
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& state : GstStates::all()) list.emplace_back(state.code, state.name);
    return list;
  }();
  return states;
}

std::string stateName(Text code) {
  if (!code) return "";
  for (const auto& [stateCode, name] : indianStates())
    if (stateCode == *code) return name;
  return "";
}

std::optional<std::string> addressLine(Text address, Text pincode) {
  // Presence decides, not content: an empty address still gets the comma, while an absent one with
  // "560001" gives "PIN 560001".
  if (!address && !pincode) return std::nullopt;
  std::string line = address ? std::string(*address) : std::string();
  if (pincode) {
    if (address) line += ", ";
    line += "PIN ";
    line += *pincode;
  }
  return line;
}

}  // namespace tamvio::domain::places
