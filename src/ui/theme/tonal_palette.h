#pragma once
// Colour schemes made from one seed colour: tonal palettes in the HCT colour
// space (the hue and chroma of the CAM16 appearance model, the tone of CIE
// L*), and the tonal-spot scheme over them. Only a few seeds are ever used:
// their schemes are kept as constants (seed_schemes.cpp), and a test checks
// that they still equal what this code makes.
#include <QtGui/QRgb>

#include "ui/theme/color_scheme.h"

namespace tamvio::ui::theme {

struct Hct {
  double hue = 0;     // degrees, 0 to below 360
  double chroma = 0;  // CAM16 chroma
  double tone = 0;    // L*, 0 (black) to 100 (white)
};

Hct hctOf(QRgb colour);

// The sRGB colour of the given hue and tone with the chroma nearest the given
// one that sRGB can show (less chroma where the given one is out of gamut).
QRgb colourOf(const Hct& hct);

// A hue and chroma, at any tone.
class TonalPalette {
public:
  TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}
  QRgb tone(double tone) const { return colourOf({hue_, chroma_, tone}); }

private:
  double hue_;
  double chroma_;
};

// The tonal-spot scheme of a seed at standard contrast: primary from the
// seed's hue at chroma 36, secondary at 16, tertiary 60 degrees on at 24,
// neutrals at 6 and 8, error at hue 25 and chroma 84; each role a fixed tone
// of its palette, one set of tones for light and one for dark.
ColorScheme schemeFromSeed(QRgb seed, bool dark);

}  // namespace tamvio::ui::theme
