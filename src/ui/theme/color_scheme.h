/*
 * A plain value holding the colours of one theme and whether it is dark; AppTheme keeps one and
 * reads its mode from it.
 */
#pragma once
// The colour roles of one theme: what each part of a screen is painted with.
#include <QtGui/QRgb>

namespace tamvio::ui::theme {

struct ColorScheme {
  bool dark = false;
  // Zero is fully transparent black, so a role left unset has no opaque colour to fall back on.
  QRgb primary = 0, onPrimary = 0, primaryContainer = 0, onPrimaryContainer = 0;
  QRgb secondary = 0, onSecondary = 0, secondaryContainer = 0, onSecondaryContainer = 0;
  QRgb tertiary = 0, onTertiary = 0, tertiaryContainer = 0, onTertiaryContainer = 0;
  QRgb error = 0, onError = 0, errorContainer = 0, onErrorContainer = 0;
  QRgb surface = 0, onSurface = 0, onSurfaceVariant = 0;
  QRgb surfaceDim = 0, surfaceBright = 0;
  QRgb surfaceContainerLowest = 0, surfaceContainerLow = 0, surfaceContainer = 0, surfaceContainerHigh = 0,
       surfaceContainerHighest = 0;
  QRgb outline = 0, outlineVariant = 0;
  QRgb inverseSurface = 0, onInverseSurface = 0, inversePrimary = 0;
  QRgb shadow = 0, scrim = 0;

  // Compares all members, so a newly added role is included automatically.
  bool operator==(const ColorScheme&) const = default;
};

}  // namespace tamvio::ui::theme
