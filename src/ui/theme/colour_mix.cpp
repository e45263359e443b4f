/*
 * Blends two ARGB colours channel by channel; t is not clamped, so callers keep it between 0 and
 * 1.
 */
#include "ui/theme/colour_mix.h"

#include <cmath>

namespace tamvio::ui::theme {

QRgb mix(QRgb a, QRgb b, double t) {
  const auto channel = [t](int from, int to) {
    return static_cast<int>(std::lround(from + (to - from) * t));
  };
  return qRgba(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)),
               channel(qAlpha(a), qAlpha(b)));
}

}  // namespace tamvio::ui::theme
