#pragma once
// This computer's weighing-scale label format, kept in its preferences.
#include <optional>

#include "domain/barcode/scale_format.h"

namespace tamvio::platform {
class Preferences;
}

namespace tamvio::features::billpage {

// None when no format is set or the stored one is damaged (no label is read then).
std::optional<domain::barcode::ScaleFormat> scaleFormatOf(const platform::Preferences& preferences);

}  // namespace tamvio::features::billpage
