#pragma once
// The colour schemes generated from each look's seed, kept as constants so
// that no start-up computes them.
#include "app/theme/app_look.h"
#include "app/theme/color_scheme.h"

namespace tamvio::app {

const ColorScheme& seedScheme(AppLook look, bool dark);

}  // namespace tamvio::app
