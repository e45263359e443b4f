#include "features/shell/home/chart_theme.h"

namespace tamvio::features::home {

ui::charts::ChartPalette chartPaletteOf(const ui::theme::ColorScheme& scheme) {
  return {.primary = QColor(scheme.primary),
          .onSurface = QColor(scheme.onSurface),
          .onSurfaceVariant = QColor(scheme.onSurfaceVariant),
          .outlineVariant = QColor(scheme.outlineVariant),
          .surface = QColor(scheme.surfaceContainerLow)};
}

}  // namespace tamvio::features::home
