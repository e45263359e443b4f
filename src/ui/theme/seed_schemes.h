#pragma once
// The colour schemes generated from each look's seed, kept as constants so
// that no start-up computes them.
#include "ui/theme/app_look.h"
#include "ui/theme/color_scheme.h"

namespace tamvio::ui::theme {

const ColorScheme& seedScheme(AppLook look, bool dark);

}  // namespace tamvio::ui::theme
