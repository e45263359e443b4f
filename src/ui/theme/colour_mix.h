#pragma once
// Colours of the looks are 32-bit ARGB values (0xAARRGGBB, as QRgb).
#include <QtGui/QRgb>

namespace tamvio::ui::theme {

// The per-channel linear interpolation from a (t = 0) to b (t = 1), alpha
// included; each channel is rounded to the nearest whole value.
QRgb mix(QRgb a, QRgb b, double t);

inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kBlack = 0xFF000000;

}  // namespace tamvio::ui::theme
