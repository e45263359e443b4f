#pragma once
// Whether taking the focus draws a ring a person can see around a control:
// the same pixels before and after, compared as the eye would (contrast
// ratio), along each of its four sides.
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <string>

#include "ui/theme/contrast.h"

namespace tamvio::testing {

inline QImage picture(QWidget& window) {
  QApplication::processEvents();
  return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What is missing of a ring around `area` (in the window's pixels) between
// the two pictures: the sides along which too few places changed by at least
// 3:1 within `band` pixels of the edge (inside or out). Empty when the ring shows.
inline std::string missingRing(const QImage& before, const QImage& after, QRect area, int band = 4) {
  const auto changed = [&](int x, int y) {
    if (!before.rect().contains(x, y)) return false;
    return ui::theme::contrastRatio(before.pixel(x, y), after.pixel(x, y)) >= ui::theme::kEdgeContrast;
  };
  // Each place along a side counts when some pixel across the band changed enough.
  const auto share = [&](bool horizontal, int edge, int inward) {
    const int from = horizontal ? area.left() : area.top();
    const int to = horizontal ? area.right() : area.bottom();
    // Rounded corners left out: there the ring follows a curve.
    const int corner = std::min(16, std::min(area.width(), area.height()) / 2);
    int seen = 0, total = 0;
    for (int along = from + corner; along <= to - corner; ++along, ++total) {
      for (int across = -band; across <= band; ++across) {
        const int at = edge + inward * across;
        if (horizontal ? changed(along, at) : changed(at, along)) {
          ++seen;
          break;
        }
      }
    }
    return total == 0 ? 1.0 : double(seen) / total;
  };
  std::string missing;
  const std::pair<const char*, double> sides[] = {{"top", share(true, area.top(), 1)},
                                                  {"bottom", share(true, area.bottom(), -1)},
                                                  {"left", share(false, area.left(), 1)},
                                                  {"right", share(false, area.right(), -1)}};
  for (const auto& [side, seen] : sides) {
    if (seen < 0.9) missing += std::string(missing.empty() ? "" : ", ") + side;
  }
  return missing;
}

}  // namespace tamvio::testing
