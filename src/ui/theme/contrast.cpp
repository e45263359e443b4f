/*
 * Measures contrast between colours as WCAG defines it, and shifts a colour's tone until it reads
 * on given backgrounds. withContrast judges a candidate by its lowest ratio over the backgrounds,
 * each computed from two relative luminances. Alpha is ignored in these, so a translucent colour
 * needs flattening with over first.
 */
#include "ui/theme/contrast.h"

#include <algorithm>
#include <cmath>

#include "ui/theme/tonal_palette.h"

namespace tamvio::ui::theme {
namespace {

double linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double worstContrast(QRgb colour, std::initializer_list<QRgb> backgrounds) {
  // 21 is black on white, the highest ratio there is, so an empty list meets any minimum up to
  // that.
  double worst = 21;
  for (QRgb background : backgrounds) worst = std::min(worst, contrastRatio(colour, background));
  return worst;
}

}  // namespace

double relativeLuminance(QRgb colour) {
  return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double contrastRatio(QRgb a, QRgb b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QRgb over(QRgb top, QRgb bottom) {
  const double a = qAlpha(top) / 255.0;
  const auto channel = [a](int t, int b) { return static_cast<int>(std::lround(t * a + b * (1 - a))); };
  // The result is opaque, and the bottom colour's own alpha is not used.
  return qRgb(channel(qRed(top), qRed(bottom)), channel(qGreen(top), qGreen(bottom)),
              channel(qBlue(top), qBlue(bottom)));
}

QRgb withContrast(QRgb colour, std::initializer_list<QRgb> backgrounds, double minimum) {
  if (worstContrast(colour, backgrounds) >= minimum) return colour;
  const Hct start = hctOf(colour);
  // Tone by tone away from the start, lighter and darker alike: the first
  // that is enough is the least change of look.
  QRgb best = colour;
  double bestContrast = worstContrast(colour, backgrounds);
  for (double step = 0.5; step <= 100; step += 0.5) {
    // At equal distance the lighter tone is tried first: from 40 the order is 40.5, 39.5, 41, 39.
    for (double tone : {start.tone + step, start.tone - step}) {
      if (tone < 0 || tone > 100) continue;
      const QRgb candidate = colourOf({start.hue, start.chroma, tone});
      const double contrast = worstContrast(candidate, backgrounds);
      if (contrast >= minimum) return candidate;
      if (contrast > bestContrast) {
        best = candidate;
        bestContrast = contrast;
      }
    }
  }
  // No tone reached the minimum, so the caller gets the highest contrast found, which may be the
  // unchanged colour.
  return best;
}

}  // namespace tamvio::ui::theme
