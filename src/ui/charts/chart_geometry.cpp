/*
 * Turns amounts and a plot rectangle into rectangles, paths and angles for axis, bar, column,
 * area, donut and stacked charts. An axis chart takes its plot and scale from axisFrame and passes
 * the plot and an axis maximum to the mark functions, so that bars and grid lines share one scale.
 * The progress argument runs from 0 to 1 and only shapes the growth: at 1 the marks have their
 * full size. The functions keep no state, so each frame can be worked out afresh.
 */
#include "ui/charts/chart_geometry.h"

#include <algorithm>
#include <cmath>

#include "ui/charts/chart_motion.h"

namespace tamvio::ui::charts {

namespace {

// The height of a value on the plot, before its growth share.
double heightOf(std::int64_t value, const QRectF& plot, std::int64_t axisMax) {
  // An axis without a positive maximum gives flat marks instead of a division by zero.
  return axisMax <= 0 ? 0.0 : double(value) * plot.height() / double(axisMax);
}

// Screen y grows downwards, so the top edge is the bottom less the height; a growing bar stays on
// the base line.
QRectF riseFromBottom(const QRectF& plot, double x, double width, double height) {
  return QRectF(x, plot.bottom() - height, width, height);
}

}  // namespace

AxisFrame axisFrame(QSizeF size, std::size_t buckets, std::int64_t largest) {
  AxisFrame frame;
  // The size is floored at zero, so a widget smaller than its margins gets an empty plot, not a
  // negative one.
  frame.plot = QRectF(axisLabelWidth, plotTop, std::max(0.0, size.width() - axisLabelWidth),
                      std::max(0.0, size.height() - plotBottomRoom - plotTop));
  frame.scale = niceScale(largest);
  const double bottom = frame.plot.bottom();
  for (std::int64_t v = 0; v <= frame.scale.maximum; v += frame.scale.step) {
    frame.grid.push_back({bottom - double(v) * (bottom - plotTop) / double(frame.scale.maximum), v});
    // Compares the room left rather than v + step, which could exceed the 64-bit range near the
    // top.
    if (frame.scale.maximum - v < frame.scale.step) break;  // the next step would pass the top (or overflow)
  }
  if (buckets > 0) {
    // Rounds up to keep at most ten labels: 10 buckets give every 1, 11 give 2 (six labels), 25
    // give 3 (nine labels).
    const std::size_t every = (buckets + 9) / 10;
    const double slot = frame.plot.width() / double(buckets);
    for (std::size_t i = 0; i < buckets; i += every) {
      // A label is centred on its own bucket but may be as wide as the buckets it stands for.
      frame.labels.push_back({i, frame.plot.left() + double(i) * slot + slot / 2, double(every) * slot});
    }
  }
  return frame;
}

std::vector<Mark> groupedBarMarks(const QRectF& plot, std::int64_t axisMax,
                                  const std::vector<std::vector<std::int64_t>>& series, double progress) {
  std::vector<Mark> marks;
  if (series.empty() || series.front().empty()) return marks;
  const std::size_t n = series.front().size();
  const double s = double(series.size());
  const double w = plot.width() / double(n);
  // Bars take up to 70% of the slot and at most 18 pixels each. With slots of 60 and two series,
  // 21 is cut to 18, and the group of 36 is centred with 12 free on either side.
  const double b = std::min(0.7 * w / s, 18.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double share = groupShare(i, n, progress);
    const double x = plot.left() + double(i) * w + (w - s * b) / 2;
    for (std::size_t j = 0; j < series.size(); ++j) {
      // The first series sets the number of buckets; a shorter one counts as 0 where it ends.
      const std::int64_t value = i < series[j].size() ? series[j][i] : 0;
      // The drawn width is b - 1, so at b of 1 or less nothing would remain. Skipped bars keep
      // their place in the group.
      if (value <= 0 || b <= 1) continue;
      marks.push_back({riseFromBottom(plot, x + double(j) * b, b - 1, heightOf(value, plot, axisMax) * share), j});
    }
  }
  return marks;
}

std::vector<Mark> columnMarks(const QRectF& plot, std::int64_t axisMax, const std::vector<std::int64_t>& values,
                              double progress) {
  std::vector<Mark> marks;
  const std::size_t n = values.size();
  if (n == 0) return marks;
  const double w = plot.width() / double(n);
  const double c = std::min(0.55 * w, 28.0);
  for (std::size_t i = 0; i < n; ++i) {
    // A skipped value still uses up its slot, and the colour index stays the value's position.
    if (values[i] <= 0) continue;
    const double height = heightOf(values[i], plot, axisMax) * groupShare(i, n, progress);
    marks.push_back({riseFromBottom(plot, plot.left() + double(i) * w + (w - c) / 2, c, height), i});
  }
  return marks;
}

AreaShape areaShape(const QRectF& plot, std::int64_t axisMax, const std::vector<std::int64_t>& values,
                    double progress) {
  AreaShape shape;
  const std::size_t n = values.size();
  if (n == 0) return shape;
  const double w = plot.width() / double(n);
  const double rise = easeOutCubic(progress);
  for (std::size_t i = 0; i < n; ++i) {
    shape.points.emplace_back(plot.left() + double(i) * w + w / 2,
                              plot.bottom() - heightOf(values[i], plot, axisMax) * rise);
  }
  // Reaches 4 pixels above and 1 below the plot, so that a stroke along its edges is not cut off.
  shape.clip = QRectF(plot.left(), plot.top() - 4, plot.width() * easeInOutCubic(progress), plot.height() + 5);
  shape.line.moveTo(shape.points.front());
  for (std::size_t i = 1; i < n; ++i) {
    const QPointF& from = shape.points[i - 1];
    const QPointF& to = shape.points[i];
    const double middle = (from.x() + to.x()) / 2;
    // Both control points lie halfway across, each at the height of its own end. The curve leaves
    // and arrives level and never rises above or dips below the two values it joins.
    shape.line.cubicTo(QPointF(middle, from.y()), QPointF(middle, to.y()), to);
  }
  shape.area = shape.line;
  shape.area.lineTo(shape.points.back().x(), plot.bottom());
  shape.area.lineTo(shape.points.front().x(), plot.bottom());
  shape.area.closeSubpath();
  return shape;
}

DonutShape donutShape(QSizeF size, const std::vector<std::int64_t>& values, double progress) {
  DonutShape shape;
  shape.centre = QPointF(size.width() / 2, size.height() / 2);
  shape.radius = std::max(0.0, std::min(size.width(), size.height()) / 2 - 4);
  shape.thickness = 0.32 * shape.radius;
  double sum = 0;
  std::size_t slices = 0;
  for (const std::int64_t value : values) {
    if (value <= 0) continue;
    sum += double(value);
    ++slices;
  }
  if (sum < 1) return shape;
  const double grown = easeOutCubic(progress);
  double start = 0;
  for (const std::int64_t value : values) {
    // Values 1 and 3 sweep 90 and 270 degrees when fully grown. A value of 0 or less still gets an
    // empty arc, so that arcs and values share their positions.
    const double sweep = value <= 0 ? 0.0 : 360.0 * double(value) / sum * grown;
    shape.arcs.push_back({start, sweep});
    // Starts add up the grown sweeps, so the ring opens from the top without gaps between slices.
    start += sweep;
  }
  shape.separators = slices >= 2;
  return shape;
}

std::vector<std::vector<Segment>> stackedSegments(double barWidth, const std::vector<std::vector<std::int64_t>>& rows,
                                                  double progress) {
  // Only positive values make segments, so only they count towards a row's
  // length: a negative value must not let the drawn segments overrun the bar.
  std::int64_t largest = 0;
  for (const auto& row : rows) {
    std::int64_t total = 0;
    for (const std::int64_t value : row) total += std::max<std::int64_t>(value, 0);
    largest = std::max(largest, total);
  }
  std::vector<std::vector<Segment>> result;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<Segment> segments;
    const double share = groupShare(r, rows.size(), progress);
    double x = 0;
    for (std::size_t k = 0; k < rows[r].size(); ++k) {
      const std::int64_t value = rows[r][k];
      if (value <= 0) continue;
      // With row totals of 100 and 50 and a bar of 200 pixels, the rows end at 200 and 100.
      const double width = largest == 0 ? 0.0 : double(value) * barWidth / double(largest) * share;
      segments.push_back({x, width, k, value, segments.empty(), false});
      x += width;
    }
    // Known only after the loop, since trailing values of 0 or less make no segment.
    if (!segments.empty()) segments.back().last = true;
    result.push_back(std::move(segments));
  }
  return result;
}

QPainterPath roundedSides(const QRectF& rect, double radius, bool left, bool right) {
  // The radius is held to half of each side, so that opposite corners cannot overlap on a narrow
  // segment.
  const double r = std::max(0.0, std::min({radius, rect.width() / 2, rect.height() / 2}));
  const double rl = left ? r : 0, rr = right ? r : 0;
  QPainterPath path;
  path.moveTo(rect.left() + rl, rect.top());
  path.lineTo(rect.right() - rr, rect.top());
  // On a square side the radius is 0, and this curve shrinks to the corner point itself.
  path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + rr));
  path.lineTo(rect.right(), rect.bottom() - rr);
  path.quadTo(rect.bottomRight(), QPointF(rect.right() - rr, rect.bottom()));
  path.lineTo(rect.left() + rl, rect.bottom());
  path.quadTo(rect.bottomLeft(), QPointF(rect.left(), rect.bottom() - rl));
  path.lineTo(rect.left(), rect.top() + rl);
  path.quadTo(rect.topLeft(), QPointF(rect.left() + rl, rect.top()));
  path.closeSubpath();
  return path;
}

QPainterPath roundedTop(const QRectF& rect, double radius) {
  // Only the top is rounded, so the radius may use the full height; a bar that has just begun to
  // grow gets a smaller one.
  const double r = std::max(0.0, std::min({radius, rect.width() / 2, rect.height()}));
  QPainterPath path;
  path.moveTo(rect.bottomLeft());
  path.lineTo(rect.left(), rect.top() + r);
  path.quadTo(rect.topLeft(), QPointF(rect.left() + r, rect.top()));
  path.lineTo(rect.right() - r, rect.top());
  path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + r));
  path.lineTo(rect.bottomRight());
  path.closeSubpath();
  return path;
}

}  // namespace tamvio::ui::charts
