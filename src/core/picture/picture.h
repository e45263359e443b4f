#pragma once
// Pictures the user picks for the business profile (logo, signature).
#include <optional>
#include <string>
#include <string_view>

namespace tamvio::core {

}  // namespace tamvio::core
