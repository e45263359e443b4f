#pragma once
// Indian states by code and name, and one line of an address, as bills,
// forms and documents show them (in English, as printed).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamvio::domain::places {

using Text = std::optional<std::string_view>;

// The state code of a valid GSTIN (trimmed, upper-cased) whose state is known.
std::optional<std::string> stateFromGstin(Text value);

// Code and name of every state and territory, in the order they are offered.
const std::vector<std::pair<std::string, std::string>>& indianStates();
// The name of the state with the code; "" for none.
std::string stateName(Text code);

// "<address>, PIN <pin>", leaving out what is absent; nothing when both are.
std::optional<std::string> addressLine(Text address, Text pincode);

}  // namespace tamvio::domain::places
