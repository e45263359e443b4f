#pragma once
// How far apart two colours are for the eye: the contrast ratio of their
// relative luminances (1:1 to 21:1), and a colour moved in tone until it
// stands far enough from its backgrounds. Text wants 4.5, the edges of
// controls and focus rings 3.
#include <QtGui/QRgb>

#include <initializer_list>

namespace tamvio::ui::theme {

inline constexpr double kTextContrast = 4.5;
inline constexpr double kEdgeContrast = 3.0;

// 0 (black) to 1 (white), from the sRGB channels; alpha is ignored.
double relativeLuminance(QRgb colour);
double contrastRatio(QRgb a, QRgb b);

// `top` laid over an opaque `bottom` with its alpha.
QRgb over(QRgb top, QRgb bottom);

// The colour itself when it stands at least `minimum` from every background,
// else the nearest tone of its hue and chroma that does (the darkest or
// lightest tone when none does). Backgrounds are opaque.
QRgb withContrast(QRgb colour, std::initializer_list<QRgb> backgrounds, double minimum);

}  // namespace tamvio::ui::theme
