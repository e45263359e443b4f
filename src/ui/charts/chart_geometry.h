#pragma once
// Where the marks of each chart go, worked out apart from painting so that
// the layout rules can be checked without pixels. Amounts are whole paise;
// positions are pixels (real numbers, as the painter takes them).
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <vector>

#include "ui/charts/chart_scale.h"

namespace tamvio::ui::charts {

// Room left of the plot for the amounts, and below it for the bucket labels.
inline constexpr double axisLabelWidth = 44;
inline constexpr double plotTop = 6;
inline constexpr double plotBottomRoom = 22;

struct GridLine {
  double y = 0;
  std::int64_t value = 0;
};

// A bucket label that is drawn: centred on `centreX`, at most `width` wide.
struct BottomLabel {
  std::size_t index = 0;
  double centreX = 0;
  double width = 0;
};

struct AxisFrame {
  QRectF plot;
  AxisScale scale;
  std::vector<GridLine> grid;
  std::vector<BottomLabel> labels;  // every k-th bucket, at most ten
};

// The frame of an axis chart of `buckets` buckets whose largest value is
// `largest` (the largest of 0 and every value).
AxisFrame axisFrame(QSizeF size, std::size_t buckets, std::int64_t largest);

// One mark: its rectangle and the colour index (series or position).
struct Mark {
  QRectF rect;
  std::size_t colour = 0;
};

// Bars of every series side by side per bucket, one pixel of air between
// them; values of 0 or less draw no bar. series[j][i] is series j at bucket i.
std::vector<Mark> groupedBarMarks(const QRectF& plot, std::int64_t axisMax,
                                  const std::vector<std::vector<std::int64_t>>& series, double progress);

// One column per value, centred in its slot, coloured by position.
std::vector<Mark> columnMarks(const QRectF& plot, std::int64_t axisMax, const std::vector<std::int64_t>& values,
                              double progress);

// The area line's points (middle of each slot) and the clip that sweeps it
// in from the left.
struct AreaShape {
  std::vector<QPointF> points;
  QRectF clip;
  QPainterPath line;  // through the points, smooth cubic joins
  QPainterPath area;  // the line closed along the plot's bottom
};
AreaShape areaShape(const QRectF& plot, std::int64_t axisMax, const std::vector<std::int64_t>& values,
                    double progress);

// A donut ring: arcs clockwise from the top, in degrees (Qt's sign: clockwise is negative).
struct DonutArc {
  double startDegrees = 0;  // clockwise from the top
  double sweepDegrees = 0;
};
struct DonutShape {
  QPointF centre;
  double radius = 0;     // outer
  double thickness = 0;  // of the ring
  std::vector<DonutArc> arcs;  // one per slice; nothing when the sum is below 1
  bool separators = false;
};
DonutShape donutShape(QSizeF size, const std::vector<std::int64_t>& values, double progress);

// The drawn segments of one stacked row, left to right within the bar.
struct Segment {
  double x = 0;  // from the bar's left
  double width = 0;
  std::size_t colour = 0;  // the value's position
  std::int64_t value = 0;
  bool first = false;  // round the left corners
  bool last = false;   // round the right corners
};
// Every row's segments for a bar `barWidth` wide; the longest row total
// (positive values only) fills it.
std::vector<std::vector<Segment>> stackedSegments(double barWidth, const std::vector<std::vector<std::int64_t>>& rows,
                                                  double progress);

// A rectangle path with only its top corners (or left / right) rounded.
QPainterPath roundedTop(const QRectF& rect, double radius);
QPainterPath roundedSides(const QRectF& rect, double radius, bool left, bool right);

}  // namespace tamvio::ui::charts
