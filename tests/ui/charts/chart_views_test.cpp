// Chart geometry, growth and painting.
#include <gtest/gtest.h>

#include "../../widget_test_application.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <cmath>

#include "ui/charts/chart_geometry.h"
#include "ui/charts/chart_motion.h"
#include "ui/charts/chart_scale.h"
#include "ui/charts/chart_views.h"

namespace tamvio::ui::charts {
namespace {

// Widgets and fonts need a running QApplication before they are used, so both fixtures below call
// this in SetUp, ahead of each test body.
QApplication& application() { return testing::offscreenApplication(); }

// Flattens the grid into one string, so a single comparison checks the values, their positions,
// their order and their count. Each line becomes "label@y " with a trailing space, and y is cut to
// a whole pixel, so an error of less than a pixel can go unseen.
std::string gridText(const AxisFrame& frame) {
  std::string text;
  for (const GridLine& line : frame.grid) text += shortRupees(line.value) + "@" + std::to_string(int(line.y)) + " ";
  return text;
}

TEST(AxisFrame, AllZeroValuesGiveTheDefaultAxisOfFiveLines) {
  // The plot is what remains of 344 × 128 after 44 px at the left, 6 px at the top and 22 px at
  // the bottom. A largest value of 0 still gets an axis up to ₹1K, whose five lines stand 25 px
  // apart: ₹250 is a quarter of the height, 106 - 25 = 81.
  const AxisFrame frame = axisFrame(QSizeF(344, 128), 7, 0);
  EXPECT_EQ(frame.plot, QRectF(44, 6, 300, 100));
  EXPECT_EQ(gridText(frame), "₹0@106 ₹250@81 ₹500@56 ₹750@31 ₹1K@6 ");
}

TEST(AxisFrame, DrawsAtMostTenBucketLabels) {
  struct Case {
    std::size_t buckets;
    std::vector<std::size_t> drawn;
    double span;  // the width each label may use, in slots
  };
  // The gap between drawn indexes is the smallest that keeps to ten labels: 31 buckets need a step
  // of 4, as a step of 3 would give 11. Each label may then spread over the slots that were
  // skipped for it, which is why the span equals the step.
  const Case cases[] = {
      {31, {0, 4, 8, 12, 16, 20, 24, 28}, 4},  // days 1, 5, 9, … of the month
      {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
      {12, {0, 2, 4, 6, 8, 10}, 2},
      {1, {0}, 1},
      {0, {}, 0},
  };
  for (const Case& c : cases) {
    // Taking 44 px for the amount axis leaves 310 px, so 31 buckets get 10 px each. Label 4 is
    // then centred at 44 + 4.5 × 10 = 89 and may be 40 px wide.
    const AxisFrame frame = axisFrame(QSizeF(44 + 310, 200), c.buckets, 1000);
    std::vector<std::size_t> drawn;
    for (const BottomLabel& label : frame.labels) {
      drawn.push_back(label.index);
      // With no buckets there are no labels either, so this division is not reached for a count of
      // 0.
      const double slot = 310.0 / double(c.buckets);
      EXPECT_DOUBLE_EQ(label.width, c.span * slot);
      EXPECT_DOUBLE_EQ(label.centreX, 44 + (double(label.index) + 0.5) * slot);
    }
    EXPECT_EQ(drawn, c.drawn) << c.buckets;
  }
}

TEST(GroupedBarMarks, SideBySideWithAirAndNoBarForNothing) {
  const QRectF plot(44, 6, 300, 100);
  // Three buckets of 100 px; two series: bar width min(0.7 × 100 / 2, 18) = 18.
  const std::vector<std::vector<std::int64_t>> series{{500, 0, 1000}, {250, -40, 1000}};
  // Marks come bucket by bucket, and by series within a bucket. Bucket 1 holds just 0 and -40 and
  // so adds no mark, but it keeps its slot: marks[2] already belongs to bucket 2, at 44 + 200.
  const auto marks = groupedBarMarks(plot, 1000, series, 1.0);
  ASSERT_EQ(marks.size(), 4u);  // the 0 and the negative value draw nothing
  // Two bars of 18 px take 36 of the slot's 100, leaving 32 px on each side. One pixel of each bar
  // is given up as the gap, hence 17. The value 500 is half of 1000: 50 px high, with its top at
  // 106 - 50 = 56.
  EXPECT_EQ(marks[0].rect, QRectF(44 + 32, 56, 17, 50));
  EXPECT_EQ(marks[1].rect, QRectF(44 + 32 + 18, 81, 17, 25));
  EXPECT_EQ(marks[1].colour, 1u);
  EXPECT_EQ(marks[2].rect, QRectF(44 + 200 + 32, 6, 17, 100));
  // Narrow slots: 0.7 × w / s below 18.
  const auto narrow = groupedBarMarks(QRectF(0, 0, 100, 100), 100, {{100, 100, 100, 100, 100}, {100, 100, 100, 100, 100}}, 1);
  // Five buckets in 100 px are 20 px each, so a bar takes 0.7 × 20 / 2 = 7 px, less the 1 px gap.
  EXPECT_DOUBLE_EQ(narrow[0].rect.width(), 0.7 * 20 / 2 - 1);
  EXPECT_TRUE(groupedBarMarks(plot, 1000, {}, 1.0).empty());
}

TEST(GroupedBarMarks, GroupsGrowOneAfterAnother) {
  const QRectF plot(0, 0, 400, 100);
  // With a single series of positive values the mark's index is also its bucket's index, so it can
  // be passed to groupShare below. Equal values make any difference in height come from the growth
  // alone.
  const std::vector<std::vector<std::int64_t>> series{{100, 100, 100, 100}};
  for (const double p : {0.0, 0.25, 0.5, 0.75}) {
    const auto marks = groupedBarMarks(plot, 100, series, p);
    for (std::size_t i = 0; i < marks.size(); ++i) {
      EXPECT_NEAR(marks[i].rect.height(), 100 * groupShare(i, 4, p), 1e-9);
      if (i > 0) {
        // A later group may never be ahead of an earlier one, at whatever point the growth is
        // looked at.
        EXPECT_LE(marks[i].rect.height(), marks[i - 1].rect.height()) << p;
      }
    }
  }
  EXPECT_EQ(groupShare(3, 4, 0.5), 0.0);  // the last group starts halfway
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(groupShare(i, 4, 1.0), 1.0);
  for (const double p : {0.1, 0.3, 0.6}) EXPECT_EQ(groupShare(0, 1, p), easeOutCubic(p));  // one group: no stagger
}

TEST(ColumnMarks, CentredColumnsColouredByPosition) {
  const auto marks = columnMarks(QRectF(0, 0, 600, 100), 100, {100, 50, 0, 25, 10, 75}, 1.0);
  ASSERT_EQ(marks.size(), 5u);
  // The column is centred in its slot of 100 px: (100 - 28) / 2 = 36. Unlike grouped bars, it
  // gives up no pixel for a gap.
  EXPECT_EQ(marks[0].rect, QRectF(36, 0, 28, 100));  // min(0.55 × 100, 28) = 28 wide
  EXPECT_EQ(marks[1].rect, QRectF(136, 50, 28, 50));
  // The 0 at position 2 draws nothing, so the third mark is the value 25 from position 3 and takes
  // colour 3. A column thus keeps its colour when a neighbour drops to zero.
  EXPECT_EQ(marks[2].colour, 3u);
  // Two slots of 20 px put the width under the limit of 28: 0.55 × 20 = 11.
  const auto slim = columnMarks(QRectF(0, 0, 40, 100), 100, {100, 100}, 1.0);
  EXPECT_DOUBLE_EQ(slim[0].rect.width(), 11);
}

TEST(AreaShape, PointsInTheMiddleOfSlotsSweepingInFromTheLeft) {
  const QRectF plot(44, 6, 300, 100);
  // Two movements run together: the points rise from the base line by easeOutCubic while the clip
  // widens by easeInOutCubic. Slots are 100 px wide, so the points stand at 44 + 50, 44 + 150 and
  // 44 + 250 throughout; the growth does not move them sideways.
  const AreaShape half = areaShape(plot, 1000, {0, 1000, 500}, 0.5);
  ASSERT_EQ(half.points.size(), 3u);
  EXPECT_DOUBLE_EQ(half.points[0].x(), 94);
  EXPECT_DOUBLE_EQ(half.points[1].x(), 194);
  EXPECT_DOUBLE_EQ(half.points[1].y(), 106 - 100 * easeOutCubic(0.5));
  // The clip is taller than the plot, reaching 4 px above its top and 1 px below its base. Just
  // its width follows the progress: 300 × 0.5 = 150.
  EXPECT_EQ(half.clip, QRectF(44, 2, 150, 105));  // easeInOutCubic(0.5) = 0.5
  const AreaShape full = areaShape(plot, 1000, {0, 1000, 500}, 1.0);
  EXPECT_EQ(full.clip.width(), 300);
  EXPECT_EQ(full.points[1], QPointF(194, 6));
  // Each join is one cubic with its controls at the horizontal middle.
  ASSERT_EQ(full.line.elementCount(), 1 + 2 * 3);
  // A painter path stores one move and then three elements per cubic: two controls and the end
  // point. Between (94, 106) and (194, 6) both controls sit at x = 144, each at the height of its
  // own end, which makes the curve level at every point.
  EXPECT_EQ(QPointF(full.line.elementAt(1)), QPointF(144, 106));
  EXPECT_EQ(QPointF(full.line.elementAt(2)), QPointF(144, 6));
  EXPECT_TRUE(areaShape(plot, 1000, {}, 1.0).points.empty());
}

TEST(DonutShape, SlicesSweepClockwiseFromTheTop) {
  // The radius is half the shorter side less 4 px: 50 - 4 = 46. Angles count clockwise from 0 at
  // the top, so the first slice, half of the sum, ends at 180, where the second begins.
  const DonutShape three = donutShape(QSizeF(200, 100), {50, 25, 25}, 1.0);
  EXPECT_EQ(three.centre, QPointF(100, 50));
  EXPECT_DOUBLE_EQ(three.radius, 46);
  EXPECT_DOUBLE_EQ(three.thickness, 0.32 * 46);
  ASSERT_EQ(three.arcs.size(), 3u);
  EXPECT_DOUBLE_EQ(three.arcs[1].startDegrees, 180);
  EXPECT_DOUBLE_EQ(three.arcs[2].startDegrees, 270);
  EXPECT_DOUBLE_EQ(three.arcs[2].sweepDegrees, 90);
  EXPECT_TRUE(three.separators);
  const DonutShape growing = donutShape(QSizeF(200, 100), {50, 25, 25}, 0.5);
  EXPECT_DOUBLE_EQ(growing.arcs[0].sweepDegrees, 180 * easeOutCubic(0.5));

  // Shares are taken of the sum, so a lone 70 fills the circle. A sum of 0 gives no arcs at all.
  const DonutShape one = donutShape(QSizeF(100, 100), {70}, 1.0);
  ASSERT_EQ(one.arcs.size(), 1u);
  EXPECT_DOUBLE_EQ(one.arcs[0].sweepDegrees, 360);
  EXPECT_FALSE(one.separators);
  EXPECT_TRUE(donutShape(QSizeF(100, 100), {0, 0}, 1.0).arcs.empty());
}

TEST(StackedSegments, TheLongestRowFillsTheBar) {
  // The largest row sum, 100 + 50 + 50 = 200, is drawn 200 px wide, so here one unit is one pixel.
  // The -30 is left out of its row's sum as well, which leaves that row 100 px.
  const auto rows = stackedSegments(200, {{100, 0, 50, 50}, {0, -30, 100, 0}, {0, 0, 0, 0}}, 1.0);
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_EQ(rows[0].size(), 3u);  // the 0 leaves no segment
  EXPECT_DOUBLE_EQ(rows[0][0].width, 100);
  EXPECT_DOUBLE_EQ(rows[0][1].x, 100);
  EXPECT_EQ(rows[0][1].colour, 2u);  // colours follow the value's position
  // The first and last flags go by the segments actually drawn, not by the values' positions: in
  // the second row the only segment is value 2, and it is both.
  EXPECT_TRUE(rows[0][0].first && !rows[0][0].last);
  EXPECT_TRUE(!rows[0][2].first && rows[0][2].last);
  ASSERT_EQ(rows[1].size(), 1u);  // a negative value neither draws nor shortens the row
  EXPECT_DOUBLE_EQ(rows[1][0].width, 100);
  EXPECT_TRUE(rows[1][0].first && rows[1][0].last);
  EXPECT_TRUE(rows[2].empty());
  // Both rows would fill the bar when complete. The second of the two is scaled by its own group
  // share, so rows are staggered as groups of bars are.
  EXPECT_DOUBLE_EQ(stackedSegments(200, {{100}, {100}}, 0.5)[1][0].width, 200 * groupShare(1, 2, 0.5));
  EXPECT_TRUE(stackedSegments(200, {{0}}, 1.0)[0].empty());
}

TEST(Easing, CurvesRunFromZeroToOne) {
  for (const auto curve : {easeOutCubic, easeInOutCubic, easeIn}) {
    EXPECT_NEAR(curve(0), 0, 1e-9);
    EXPECT_NEAR(curve(1), 1, 1e-9);
    // Twenty steps check that a curve never falls back, which would make a growing chart shrink
    // for a moment.
    double last = 0;
    for (int i = 1; i <= 20; ++i) {
      const double value = curve(i / 20.0);
      EXPECT_GE(value, last);
      last = value;
    }
  }
  EXPECT_LT(easeIn(0.5), 0.5);  // slow at the start
  EXPECT_GT(easeOutCubic(0.5), 0.5);
  EXPECT_DOUBLE_EQ(staggeredProgress(0.4, 4), 0.0);  // the fifth card starts after 0.56 s of 1.4 s
  EXPECT_DOUBLE_EQ(staggeredProgress(0.5, 0), 0.5);
  // A late card still gets time to grow: with its start held at 0.4, progress at 0.7 is (0.7 -
  // 0.4) / 0.6 = 0.5.
  EXPECT_DOUBLE_EQ(staggeredProgress(0.7, 9), 0.5);  // the stagger stops at 0.4
}

// A chart that records the progress it was drawn at.
class ProbeChart : public ProgressChart {
public:
  // Made without a parent. The tests hand the pointer to a ChartGrow or a ChartCard and do not
  // delete it themselves.
  ProbeChart() : ProgressChart(ChartPalette{}, nullptr) {}
};

class ChartGrowTest : public ::testing::Test {
protected:
  void SetUp() override { application(); }
  // Time moves only through advance, so the progress values are exact and no test waits. Growths
  // given the same clock share it, and its subscriber count tells whether one still wants frames.
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
};

TEST_F(ChartGrowTest, RunsTheStaggeredGrowthOnTheClockAndStops) {
  auto* first = new ProbeChart;
  auto* fifth = new ProbeChart;
  ChartGrow grow0(first, "month", 0, {clock, false});
  ChartGrow grow4(fifth, "month", 4, {clock, false});
  EXPECT_EQ(first->progress(), 0.0);
  // The growth lasts 1400 ms, so 560 ms is 0.4 of it. The fifth chart's start falls exactly here,
  // hence its progress is still 0.
  clock->advance(560);
  EXPECT_DOUBLE_EQ(first->progress(), 0.4);
  EXPECT_EQ(fifth->progress(), 0.0);
  clock->advance(567);  // t = 0.805: (0.805 - 0.4) / 0.6
  EXPECT_NEAR(fifth->progress(), 0.675, 1e-9);
  // 560 + 567 + 273 = 1400 ms: both charts finish together, since a later start shortens the
  // growth instead of moving its end.
  clock->advance(273);
  EXPECT_EQ(first->progress(), 1.0);
  EXPECT_EQ(fifth->progress(), 1.0);
  EXPECT_EQ(clock->subscribers(), 0u);  // done: no more frames asked for
}

TEST_F(ChartGrowTest, StartsOverOnlyWhenTheIdentityChanges) {
  auto* chart = new ProbeChart;
  ChartGrow grow(chart, "month|loading", 0, {clock, false});
  clock->advance(1400);
  ASSERT_EQ(chart->progress(), 1.0);
  // The same identity again must not restart a finished growth, or every refresh of the data would
  // replay it.
  grow.setIdentity("month|loading");
  EXPECT_EQ(chart->progress(), 1.0);
  EXPECT_FALSE(grow.growing());
  grow.setIdentity("month|loaded");
  EXPECT_EQ(chart->progress(), 0.0);
  // Time counts from the change of identity, not from the clock's start: 350 / 1400 = 0.25.
  clock->advance(350);
  EXPECT_DOUBLE_EQ(chart->progress(), 0.25);
  // New data mid-growth carries on from the same point.
  auto* replacement = new ProbeChart;
  grow.setChart(replacement);
  EXPECT_DOUBLE_EQ(replacement->progress(), 0.25);
  clock->advance(350);
  EXPECT_DOUBLE_EQ(replacement->progress(), 0.5);
}

TEST_F(ChartGrowTest, ReducedMotionDrawsEveryChartCompleteAtOnce) {
  auto* chart = new ProbeChart;
  // Position 3 would normally make the chart wait. With reduced motion it is complete before the
  // clock has moved, and no frames are asked for.
  ChartGrow grow(chart, "month", 3, {clock, true});
  EXPECT_EQ(chart->progress(), 1.0);
  EXPECT_EQ(clock->subscribers(), 0u);
  grow.setIdentity("year");
  EXPECT_EQ(chart->progress(), 1.0);
  auto* next = new ProbeChart;
  grow.setChart(next);
  EXPECT_EQ(next->progress(), 1.0);
}

TEST_F(ChartGrowTest, ADestroyedGrowthLeavesTheClock) {
  {
    // The inner block destroys the growth while the clock lives on. A subscription left behind
    // would make the advance below call into a destroyed object.
    ChartGrow grow(new ProbeChart, "month", 0, {clock, false});
    EXPECT_EQ(clock->subscribers(), 1u);
  }
  EXPECT_EQ(clock->subscribers(), 0u);
  clock->advance(100);  // nothing left to call
}

class ChartPaintTest : public ::testing::Test {
protected:
  void SetUp() override { application(); }

  // Paints the widget, without a visible window, onto white. A pixel the widget leaves alone stays
  // white, and that is how the tests below recognise something not drawn.
  static QImage render(QWidget& widget, QSize size) {
    widget.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);  // no window background
    return image;
  }
  ChartPalette palette{};
};

TEST_F(ChartPaintTest, BarsArePaintedInTheirSeriesColoursAndNegativeOnesLeftOut) {
  const QColor green = chartColour(0), blue = chartColour(1);
  GroupedBars bars({"1", "2"}, {{green, {1000, -500}}, {blue, {500, 1000}}}, palette);
  const QImage image = render(bars, QSize(244, 128));  // plot 200 × 100 from (44, 6)
  // Bucket 0: slot 100 wide, bars 18 wide starting at 44 + 32.
  EXPECT_EQ(image.pixelColor(44 + 32 + 8, 80), green);
  EXPECT_EQ(image.pixelColor(44 + 32 + 18 + 8, 100), blue);
  EXPECT_EQ(image.pixelColor(44 + 100 + 32 + 8, 100), QColor(Qt::white));  // the negative bar
  EXPECT_EQ(image.pixelColor(44 + 100 + 32 + 18 + 8, 100), blue);
}

TEST_F(ChartPaintTest, DonutSeparatesSlicesOnlyWhenThereAreSeveral) {
  const QColor green = chartColour(0), blue = chartColour(1);
  // A ring of outer radius 96 around (100, 100): the top of the ring is at y = 4 … 34.
  DonutChart one({{700, green}}, "₹7", palette);
  const QImage single = render(one, QSize(200, 200));
  EXPECT_EQ(single.pixelColor(100, 20), green);
  EXPECT_EQ(single.pixelColor(180, 100), green);
  // Magenta is used by no slice, so finding it at the top proves that a separator in the surface
  // colour was painted there. It is set before the chart is built, because the constructor takes
  // the palette.
  palette.surface = QColor(Qt::magenta);
  DonutChart two({{500, green}, {500, blue}}, "", palette);
  const QImage halves = render(two, QSize(200, 200));
  EXPECT_EQ(halves.pixelColor(100, 20), QColor(Qt::magenta));  // the separator at the top
  EXPECT_EQ(halves.pixelColor(180, 100), green);
  EXPECT_EQ(halves.pixelColor(20, 100), blue);
  // A sum of 0 draws no ring, so the white under it remains.
  DonutChart none({{0, green}}, "₹0", palette);
  const QImage empty = render(none, QSize(200, 200));
  EXPECT_EQ(empty.pixelColor(100, 20), QColor(Qt::white));
}

TEST_F(ChartPaintTest, StackedRowsTellTheExactAmountOfASegment) {
  StackedRows rows({{"Counter A", {125000, 0, 25000, 0}}, {"Counter B", {0, 50000, 0, 0}}},
                   {chartColour(0), chartColour(1), chartColour(5), chartColour(3)}, palette);
  // Labels take 90 px and bars the other 300. Counter A has the largest sum, 150000, so 500 units
  // make a pixel: its segments cover 0–250 and 250–300, while Counter B's ends at 100. Rows are 38
  // px high, with their middle at 19.
  rows.resize(90 + 300, 80);
  EXPECT_EQ(rows.amountAt(QPoint(90 + 10, 19)), "₹1,250.00");
  EXPECT_EQ(rows.amountAt(QPoint(90 + 260, 19)), "₹250.00");
  EXPECT_EQ(rows.amountAt(QPoint(90 + 10, 38 + 19)), "₹500.00");
  EXPECT_EQ(rows.amountAt(QPoint(90 + 200, 38 + 19)), "");  // beyond the second row's bar
  EXPECT_EQ(rows.amountAt(QPoint(10, 19)), "");              // on the label
  const QImage image = render(rows, QSize(390, 80));
  EXPECT_EQ(image.pixelColor(90 + 100, 19), chartColour(0));
  EXPECT_EQ(image.pixelColor(90 + 280, 19), chartColour(5));
}

// A label too long for its room ends in the one-character ellipsis, never
// three dots, and keeps whole letters; one that fits is left whole.
TEST_F(ChartPaintTest, LabelsAreCutWithOneEllipsisCharacterAtALetterBoundary) {
  QFont font = QApplication::font();
  font.setPixelSize(11);
  const QFontMetricsF metrics(font);
  const QString ellipsis(QChar(0x2026));
  // In the Hindi and Bengali names a visible letter can take several characters, so a cut by
  // character count could split one. The room of 2 px covers the case where no letter fits.
  for (const QString& text : {QStringLiteral("Sunflower Oil 1 L"), QStringLiteral("सूरजमुखी तेल 1 लीटर"),
                              QStringLiteral("সূর্যমুখী তেল 1 লিটার")}) {
    for (const double room : {40.0, 60.0, 2.0}) {
      const QString cut = cutToWidth(metrics, text, room);
      ASSERT_TRUE(cut.endsWith(ellipsis)) << cut.toStdString();
      EXPECT_FALSE(cut.contains(QStringLiteral("..."))) << cut.toStdString();
      // The ellipsis is a single QChar, so dropping one leaves the kept part of the text.
      const QString kept = cut.chopped(1);
      EXPECT_TRUE(text.startsWith(kept)) << cut.toStdString();
      QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
      letters.setPosition(kept.size());
      EXPECT_TRUE(kept.isEmpty() || letters.isAtBoundary()) << cut.toStdString();
      // With nothing kept, the lone ellipsis may be wider than the room, so the width is checked
      // only when some text remains.
      if (!kept.isEmpty()) {
        EXPECT_LE(metrics.horizontalAdvance(cut), room) << cut.toStdString();
      }
    }
    // A room exactly as wide as the text counts as fitting.
    EXPECT_EQ(cutToWidth(metrics, text, metrics.horizontalAdvance(text)), text);
  }
}

// Hovering a column or its label names the bucket in full, as a hovered row
// label does; the amount axis and the room beside the plot name nothing.
TEST_F(ChartPaintTest, AHoveredBarOrLabelShowsItsWholeText) {
  ColorColumns columns({"Sunflower Oil 1 L", "Basmati Rice 5 kg"}, {125000, 50000}, palette);
  columns.resize(244, 128);  // plot 200 × 100 from (44, 6), labels below to 128
  EXPECT_EQ(columns.labelAt(QPoint(44 + 50, 60)).toStdString(), "Sunflower Oil 1 L");
  // The plot ends at y = 106, so y = 118 is on the label under the second column and must name the
  // same bucket as the column does.
  EXPECT_EQ(columns.labelAt(QPoint(44 + 150, 118)).toStdString(), "Basmati Rice 5 kg");
  EXPECT_EQ(columns.labelAt(QPoint(20, 60)).toStdString(), "");
  EXPECT_EQ(columns.labelAt(QPoint(44 + 50, 2)).toStdString(), "");

  StackedRows rows({{"Counter A near the door", {125000}}}, {chartColour(0)}, palette);
  rows.resize(90 + 300, 40);
  EXPECT_EQ(rows.tipAt(QPoint(10, 19)).toStdString(), "Counter A near the door");
  EXPECT_EQ(rows.tipAt(QPoint(90 + 10, 19)).toStdString(), "₹1,250.00");
}

TEST_F(ChartPaintTest, CardShowsTheEmptyTextInPlaceOfChartAndLegend) {
  auto* chart = new ProbeChart;
  ChartCard card("Sales trend", chart, {{"Sales", chartColour(0)}}, true, "No sales in this period yet.", palette);
  card.resize(300, 300);
  // Qt reports a child as visible only when its window is shown, so the visibility checks below
  // need this call.
  card.show();
  const auto* text = card.findChild<QLabel*>("chart-empty");
  // The pointers to this label and to the chart are used again after setContent, which therefore
  // has to keep both widgets and switch their visibility. The legend is looked up afresh, as none
  // exists while the card is empty.
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "No sales in this period yet.");
  EXPECT_TRUE(text->isVisible());
  EXPECT_FALSE(chart->isVisible());
  EXPECT_EQ(card.findChild<QWidget*>("chart-legend"), nullptr);
  EXPECT_EQ(card.findChild<QLabel*>("chart-title")->text(), "Sales trend");
  EXPECT_TRUE(card.empty());

  // Data arrives: the same chart is shown, with the legend.
  card.setContent("Sales", {{"Sales", chartColour(0)}}, false, "No sales in this period yet.");
  EXPECT_TRUE(chart->isVisible());
  EXPECT_FALSE(text->isVisible());
  ASSERT_NE(card.findChild<QWidget*>("chart-legend"), nullptr);
  EXPECT_TRUE(card.findChild<QWidget*>("chart-legend")->isVisible());
  EXPECT_EQ(card.findChild<QLabel*>("chart-title")->text(), "Sales");
  EXPECT_FALSE(card.empty());
}

TEST_F(ChartPaintTest, LegendWrapsItsEntries) {
  ChartLegend legend({{"Cash", chartColour(0)}, {"UPI", chartColour(1)}, {"Bank", chartColour(5)},
                      {"Not paid yet", chartColour(3)}},
                     palette);
  const int oneLine = legend.heightForWidth(1000);
  EXPECT_GT(oneLine, 0);
  // At 60 px the four entries need more than two lines. Without entries the height is 0, so an
  // empty legend takes no room in a card.
  EXPECT_GT(legend.heightForWidth(60), 2 * oneLine);
  EXPECT_EQ(ChartLegend({}, palette).heightForWidth(300), 0);
}

}  // namespace
}  // namespace tamvio::ui::charts
