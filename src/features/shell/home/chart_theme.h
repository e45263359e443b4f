#pragma once
// The chart colours a theme gives: titles in its primary colour, labels in
// its muted text colour, grid lines in its outline-variant colour, cards on
// its low surface container.
#include "ui/theme/color_scheme.h"
#include "ui/charts/chart_views.h"

namespace tamvio::features::home {

ui::charts::ChartPalette chartPaletteOf(const ui::theme::ColorScheme& scheme);

}  // namespace tamvio::features::home
