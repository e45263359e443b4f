/*
 * Paints the dashboard charts with QPainter and runs the growth, legend and card that surround
 * them. While a growth runs, each clock frame reaches ChartGrow, which turns the elapsed time into
 * a progress and hands it to its chart; the chart stores it and asks for a repaint. Painting then
 * passes the stored data, the widget's size and that progress to the geometry helpers and draws
 * the shapes they return. Tool tips call the same helpers with the same inputs, so what the
 * pointer hits matches what was drawn. ChartCard only chooses between the chart it was given and a
 * text for the empty case, and leaves growth to ChartGrow.
 */
#include "ui/charts/chart_views.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStackedLayout>
#include <QTextBoundaryFinder>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/money.h"
#include "ui/charts/chart_geometry.h"
#include "ui/charts/chart_scale.h"
#include "ui/qt_text.h"

namespace tamvio::ui::charts {

namespace {

// The type scale the charts use, in pixels on top of the widget's family.
QFont typeFace(const QFont& base, int pixels, QFont::Weight weight) {
  QFont font(base);
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}
QFont smallLabel(const QFont& base) { return typeFace(base, 11, QFont::Medium); }
QFont mediumLabel(const QFont& base) { return typeFace(base, 12, QFont::Medium); }
QFont smallBody(const QFont& base) { return typeFace(base, 12, QFont::Normal); }
QFont mediumTitleBold(const QFont& base) { return typeFace(base, 16, QFont::Bold); }

// Replaces the colour's alpha rather than scaling it. The colour is taken by value, so the palette
// entry passed in stays unchanged.
QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(float(alpha));
  return colour;
}

// One line of text in the box, cut with "…" when it does not fit.
void drawElided(QPainter& painter, const QRectF& box, Qt::Alignment align, const QString& text) {
  // The text is measured in the painter's current font, so callers set the font and pen before
  // calling.
  painter.drawText(box, int(align | Qt::TextSingleLine), cutToWidth(QFontMetricsF(painter.font()), text, box.width()));
}

// The whole text of a label the pointer is on, as a tool tip; none elsewhere.
bool showTip(QWidget* chart, QEvent* event, const QString& tip) {
  // The cast holds only for tool tip events; both callers check the type first.
  const auto* help = static_cast<QHelpEvent*>(event);
  if (tip.isEmpty()) {
    // Moving from a label to a bare spot removes the tip still showing, and ignoring the event
    // lets Qt offer it to the parent widget.
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), tip, chart);
  }
  return true;
}

// The largest of 0 and every value.
std::int64_t largestOf(const std::vector<std::int64_t>& values) {
  std::int64_t largest = 0;
  for (const std::int64_t value : values) largest = std::max(largest, value);
  return largest;
}

// The largest single value across the series, not a bucket's sum, because the bars stand side by
// side on one axis: {300, 500} and {400, 200} give 500.
std::int64_t largestOf(const std::vector<BarSeries>& series) {
  std::int64_t largest = 0;
  for (const BarSeries& each : series) largest = std::max(largest, largestOf(each.values));
  return largest;
}

}  // namespace

// Qt's own eliding falls back to three dots where the font lacks the
// ellipsis; the cut keeps whole letters (a Devanagari syllable with its signs)
// and ends in the one character, drawn from a fallback font if need be.
QString cutToWidth(const QFontMetricsF& metrics, const QString& text, double width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const QString ellipsis(QChar(0x2026));
  QString kept;
  QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
  // Tries ever longer prefixes, one whole letter at a time, and keeps the last that fits together
  // with the ellipsis. toNextBoundary gives -1 past the end, which ends the loop. If not even the
  // first letter fits, the result is the ellipsis alone, even when that is wider than the width.
  for (qsizetype end = letters.toNextBoundary(); end > 0; end = letters.toNextBoundary()) {
    const QString longer = text.left(end);
    // Measured trimmed, as it is returned, so a cut after a space gives "Food…" and not "Food …".
    if (metrics.horizontalAdvance(longer.trimmed() + ellipsis) > width) break;
    kept = longer;
  }
  return kept.trimmed() + ellipsis;
}

QColor chartColour(std::size_t index) {
  static constexpr std::array<QRgb, 6> colours{0x2E9E6B, 0x3F6FD8, 0xE9A92B, 0xE5533D, 0x8C6BD9, 0x2BB3C0};
  // QColor ignores the alpha byte of a QRgb, so these six-digit values come out opaque.
  return QColor(colours[index % colours.size()]);
}

// ---- ProgressChart

ProgressChart::ProgressChart(const ChartPalette& palette, QWidget* parent) : QWidget(parent), palette_(palette) {}

// An unchanged progress costs no repaint, except for charts that ask for one on every frame.
// Progress starts at 1, so a chart used without ChartGrow is drawn complete.
void ProgressChart::setProgress(double progress) {
  progress = clamp01(progress);
  if (progress == progress_ && !repaintsEveryFrame()) return;
  progress_ = progress;
  update();
}

// ---- Axis charts

AxisChart::AxisChart(QStringList labels, std::int64_t largest, const ChartPalette& palette, QWidget* parent)
    : ProgressChart(palette, parent), labels_(std::move(labels)), largest_(std::max<std::int64_t>(largest, 0)) {}

// Draws the grid and labels first and the marks last, so the marks lie over the grid lines.
// axisFrame is not given the progress, so the axis stands still while the marks grow.
void AxisChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AxisFrame frame = axisFrame(size(), std::size_t(labels_.size()), largest_);
  painter.setFont(smallLabel(font()));
  const double lineHeight = QFontMetricsF(painter.font()).height();
  for (const GridLine& line : frame.grid) {
    painter.setPen(QPen(withAlpha(chartPalette().outlineVariant, 0.5), 1));
    painter.drawLine(QPointF(frame.plot.left(), line.y), QPointF(frame.plot.right(), line.y));
    painter.setPen(chartPalette().onSurfaceVariant);
    // The label ends 6 pixels left of the plot and is at most 80 wide: with the plot starting at
    // 50 the box runs from 0 to 44, with it starting at 100 from 14 to 94.
    const double width = std::min(80.0, frame.plot.left() - 6);
    drawElided(painter, QRectF(frame.plot.left() - 6 - width, line.y - lineHeight / 2, width, lineHeight),
               Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(shortRupees(line.value)));
  }
  for (const BottomLabel& label : frame.labels) {
    drawElided(painter, QRectF(label.centreX - label.width / 2, frame.plot.bottom() + 5, label.width, lineHeight),
               Qt::AlignHCenter | Qt::AlignTop, labels_[qsizetype(label.index)]);
  }
  bars(painter, frame.plot, frame.scale.maximum);
}

QString AxisChart::labelAt(QPoint point) const {
  const AxisFrame frame = axisFrame(size(), std::size_t(labels_.size()), largest_);
  // The test for no labels also keeps the division below from dividing by zero. The right edge is
  // excluded, since it would belong to a bucket after the last.
  if (labels_.isEmpty() || point.x() < frame.plot.left() || point.x() >= frame.plot.right() ||
      point.y() < frame.plot.top() || point.y() > frame.plot.bottom() + plotBottomRoom)
    return {};
  // Buckets share the plot's width equally: with the plot from 50, 300 wide and 6 labels, each
  // takes 50, so x = 170 gives 120 / 50 = 2.4, bucket 2.
  const auto bucket = qsizetype((point.x() - frame.plot.left()) / (frame.plot.width() / double(labels_.size())));
  // The minimum guards against rounding at the right edge carrying the bucket past the last label.
  return labels_.value(std::min(bucket, labels_.size() - 1));
}

bool AxisChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) return showTip(this, event, labelAt(static_cast<QHelpEvent*>(event)->pos()));
  return ProgressChart::event(event);
}

// The base is initialised before the member, so largestOf reads the series before they are moved
// into series_. The other two axis charts rely on the same order.
GroupedBars::GroupedBars(QStringList labels, std::vector<BarSeries> series, const ChartPalette& palette,
                         QWidget* parent)
    : AxisChart(std::move(labels), largestOf(series), palette, parent), series_(std::move(series)) {}

void GroupedBars::bars(QPainter& painter, const QRectF& plot, std::int64_t axisMax) {
  std::vector<std::vector<std::int64_t>> values;
  for (const BarSeries& each : series_) values.push_back(each.values);
  painter.setPen(Qt::NoPen);
  // A mark's colour number is used here as an index into series_, so it must stay below the number
  // of series.
  for (const Mark& mark : groupedBarMarks(plot, axisMax, values, progress())) {
    painter.setBrush(series_[mark.colour].colour);
    painter.drawPath(roundedTop(mark.rect, 3));
  }
}

ColorColumns::ColorColumns(QStringList labels, std::vector<std::int64_t> values, const ChartPalette& palette,
                           QWidget* parent)
    : AxisChart(std::move(labels), largestOf(values), palette, parent), values_(std::move(values)) {}

void ColorColumns::bars(QPainter& painter, const QRectF& plot, std::int64_t axisMax) {
  painter.setPen(Qt::NoPen);
  for (const Mark& mark : columnMarks(plot, axisMax, values_, progress())) {
    // Here the colour number goes through chartColour, which wraps, so more than six columns reuse
    // the colours from the start.
    painter.setBrush(chartColour(mark.colour));
    painter.drawPath(roundedTop(mark.rect, 4));
  }
}

AreaChart::AreaChart(QStringList labels, std::vector<std::int64_t> values, QColor line, const ChartPalette& palette,
                     QWidget* parent)
    : AxisChart(std::move(labels), largestOf(values), palette, parent), values_(std::move(values)), line_(line) {}

void AreaChart::bars(QPainter& painter, const QRectF& plot, std::int64_t axisMax) {
  const AreaShape shape = areaShape(plot, axisMax, values_, progress());
  if (shape.points.empty()) return;
  // Save and restore keep the clip, pen and brush set here from leaking into later drawing by the
  // same painter.
  painter.save();
  painter.setClipRect(shape.clip);
  // The fade spans the plot's height, not the shape's, so opacity depends on the height in the
  // plot: 0.75 at the top, 0.4 halfway down, 0.05 at the axis.
  QLinearGradient fill(QPointF(0, plot.top()), QPointF(0, plot.bottom()));
  fill.setColorAt(0, withAlpha(line_, 0.75));
  fill.setColorAt(1, withAlpha(line_, 0.05));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawPath(shape.area);
  // Without this the open line path would be filled with the gradient a second time.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(line_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(shape.line);
  painter.restore();
}

// ---- Donut

DonutChart::DonutChart(std::vector<DonutSlice> slices, QString centre, const ChartPalette& palette, QWidget* parent)
    : ProgressChart(palette, parent), slices_(std::move(slices)), centre_(std::move(centre)) {}

void DonutChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  std::vector<std::int64_t> values;
  for (const DonutSlice& slice : slices_) values.push_back(slice.value);
  const DonutShape shape = donutShape(size(), values, progress());
  // The stroke runs along the middle of the ring.
  const double middle = shape.radius - shape.thickness / 2;
  // With radius 80 and thickness 20 the middle is 70, so the stroke covers 60 to 80 from the
  // centre.
  const QRectF ring(shape.centre.x() - middle, shape.centre.y() - middle, 2 * middle, 2 * middle);
  // Arc i takes the colour of slice i, so the arcs must come one per slice and in the same order.
  for (std::size_t i = 0; i < shape.arcs.size(); ++i) {
    if (shape.arcs[i].sweepDegrees <= 0) continue;
    // Flat caps end a slice exactly at its angle; round or square ones would reach into its
    // neighbours. Our angles run clockwise from the top: start 0 with sweep 90 becomes 1440 and
    // -1440 sixteenths, the quarter from twelve to three o'clock.
    painter.setPen(QPen(slices_[i].colour, shape.thickness, Qt::SolidLine, Qt::FlatCap));
    // Qt counts sixteenths of a degree anticlockwise from three o'clock.
    painter.drawArc(ring, int(std::lround((90 - shape.arcs[i].startDegrees) * 16)),
                    int(-std::lround(shape.arcs[i].sweepDegrees * 16)));
  }
  // A second pass after all the arcs, so that no later arc paints over a separator.
  if (shape.separators) {
    painter.setPen(QPen(chartPalette().surface, 2));
    for (const DonutArc& arc : shape.arcs) {
      if (arc.sweepDegrees <= 0) continue;
      // Turns the angle from the top into one for cosine and sine, with y growing downwards: start
      // 0 gives (0, -1), straight up, and start 90 gives (1, 0), to the right.
      const double angle = (arc.startDegrees - 90) * M_PI / 180;
      const QPointF direction(std::cos(angle), std::sin(angle));
      painter.drawLine(shape.centre + direction * (shape.radius - shape.thickness), shape.centre + direction * shape.radius);
    }
  }
  painter.setFont(mediumTitleBold(font()));
  painter.setPen(withAlpha(chartPalette().onSurface, easeIn(progress())));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, centre_);
}

// ---- Stacked rows

namespace {

constexpr double rowLabelWidth = 90;
constexpr double rowGap = 6;
constexpr double segmentHeight = 26;
// 6 + 26 + 6 = 38 pixels a row. The size hint, the painting and the hit tests all count rows by
// this height, so row r starts at 38 × r in each of them.
constexpr double rowHeight = rowGap + segmentHeight + rowGap;

}  // namespace

StackedRows::StackedRows(std::vector<StackedRow> rows, std::vector<QColor> colours, const ChartPalette& palette,
                         QWidget* parent)
    : ProgressChart(palette, parent), rows_(std::move(rows)), colours_(std::move(colours)) {
  setAttribute(Qt::WA_Hover);
}

QSize StackedRows::sizeHint() const { return QSize(240, int(std::ceil(rowHeight * double(rows_.size())))); }

namespace {

// Keeps the row order, so the segments computed from entry r are drawn and hit-tested against
// rows_[r].
std::vector<std::vector<std::int64_t>> valuesOf(const std::vector<StackedRow>& rows) {
  std::vector<std::vector<std::int64_t>> values;
  for (const StackedRow& row : rows) values.push_back(row.values);
  return values;
}

}  // namespace

void StackedRows::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A widget narrower than the label column gets a bar width of 0, not a negative one.
  const double barWidth = std::max(0.0, width() - rowLabelWidth);
  const auto segments = stackedSegments(barWidth, valuesOf(rows_), progress());
  painter.setFont(mediumLabel(font()));
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const double top = double(r) * rowHeight;
    painter.setPen(chartPalette().onSurface);
    drawElided(painter, QRectF(0, top, rowLabelWidth - 6, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               rows_[r].label);
    painter.setPen(Qt::NoPen);
    for (const Segment& segment : segments[r]) {
      // When fewer colours were given than a row has segments, the rest take the fixed chart
      // colours by the same number.
      painter.setBrush(segment.colour < colours_.size() ? colours_[segment.colour] : chartColour(segment.colour));
      painter.drawPath(roundedSides(QRectF(rowLabelWidth + segment.x, top + rowGap, segment.width, segmentHeight), 4,
                                    segment.first, segment.last));
    }
  }
}

QString StackedRows::amountAt(QPoint point) const {
  const double barWidth = std::max(0.0, width() - rowLabelWidth);
  // Taken at the current progress, so during growth only the part already drawn answers to the
  // pointer.
  const auto segments = stackedSegments(barWidth, valuesOf(rows_), progress());
  const auto r = std::size_t(std::floor(point.y() / rowHeight));
  if (point.y() < 0 || r >= rows_.size()) return {};
  // The height within the row: a point at y = 50 is in row 1, at 12, inside the bar that runs from
  // 6 to 32. The gaps above and below the bar give no amount.
  const double y = point.y() - double(r) * rowHeight;
  if (y < rowGap || y > rowGap + segmentHeight) return {};
  for (const Segment& segment : segments[r]) {
    const double x = point.x() - rowLabelWidth;
    // The left edge counts and the right one does not, so a border shared by two segments belongs
    // to the right-hand one.
    if (x >= segment.x && x < segment.x + segment.width) return qtext(core::Money(segment.value).format());
  }
  return {};
}

QString StackedRows::tipAt(QPoint point) const {
  const auto r = std::size_t(std::floor(point.y() / rowHeight));
  // The label answers over the row's full height, including the gaps where the bar does not.
  if (point.y() >= 0 && r < rows_.size() && point.x() >= 0 && point.x() < rowLabelWidth) return rows_[r].label;
  return amountAt(point);
}

bool StackedRows::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) return showTip(this, event, tipAt(static_cast<QHelpEvent*>(event)->pos()));
  return ProgressChart::event(event);
}

// ---- Legend

namespace {

constexpr double swatchSize = 10;
constexpr double swatchGap = 6;
constexpr double entryGap = 14;
constexpr double lineGap = 6;

}  // namespace

ChartLegend::ChartLegend(std::vector<LegendEntry> entries, const ChartPalette& palette, QWidget* parent)
    : QWidget(parent), entries_(std::move(entries)), palette_(palette) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Tells layouts that the height depends on the width, since a narrower legend wraps onto more
  // lines.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Measuring and painting both go through here with the same font, so the height a layout reserves
// for a width is the height the entries need. The result has one element per entry, in order.
std::vector<ChartLegend::Placed> ChartLegend::place(int width) const {
  const QFontMetricsF metrics(smallLabel(font()));
  const double lineHeight = std::max(metrics.height(), swatchSize);
  std::vector<Placed> placed;
  double x = 0, y = 0;
  for (const LegendEntry& entry : entries_) {
    // An entry wider than the whole line has its label cut to fit.
    const double room = std::max(0.0, double(width) - swatchSize - swatchGap);
    const QString text = cutToWidth(metrics, entry.label, room);
    const double entryWidth = swatchSize + swatchGap + metrics.horizontalAdvance(text);
    // An entry that begins a line never wraps, or one as wide as the line would leave an empty
    // line above it. At width 200, entries of 90 and 100 take two lines: the second would start at
    // 90 + 14 = 104 and end at 204.
    if (x > 0 && x + entryWidth > width) {
      x = 0;
      y += lineHeight + lineGap;
    }
    // The swatch is centred on the line's height. The label box is one pixel wider than the
    // measured text, because drawText clips to its box.
    placed.push_back({QRectF(x, y + (lineHeight - swatchSize) / 2, swatchSize, swatchSize),
                      QRectF(x + swatchSize + swatchGap, y, entryWidth - swatchSize - swatchGap + 1, lineHeight), text});
    x += entryWidth + entryGap;
  }
  return placed;
}

int ChartLegend::heightForWidth(int width) const {
  const auto placed = place(width);
  // Entries are placed from top to bottom, so the last one ends lowest: two lines of height 14
  // give 14 + 6 + 14 = 34.
  return placed.empty() ? 0 : int(std::ceil(placed.back().label.bottom()));
}

QSize ChartLegend::sizeHint() const { return QSize(200, heightForWidth(200)); }
// A minimum width of 0 lets a layout squeeze the legend, while the minimum height follows the
// present width and so the present wrapping.
QSize ChartLegend::minimumSizeHint() const { return QSize(0, heightForWidth(std::max(width(), 1))); }

void ChartLegend::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(smallLabel(font()));
  const auto placed = place(width());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(entries_[i].colour);
    painter.drawRoundedRect(placed[i].swatch, 2, 2);
    painter.setPen(palette_.onSurfaceVariant);
    painter.drawText(placed[i].label, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), placed[i].text);
  }
}

// ---- Growth

ChartGrow::ChartGrow(ProgressChart* chart, const QString& identity, int staggerIndex, ChartMotion motion,
                     QWidget* parent)
    : QWidget(parent), stagger_(staggerIndex), motion_(std::move(motion)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The chart goes in first, so that setIdentity can set its starting progress. identity_ holds
  // nothing yet, so even an empty identity counts as new and starts the growth.
  setChart(chart);
  setIdentity(identity);
}

// The subscribed callback holds a bare pointer to this object, so it must be gone before the
// object is.
ChartGrow::~ChartGrow() { stop(); }

// Takes ownership of the new chart through the layout and disposes of the old one, so the chart
// already held must not be passed again. With null the growth runs on without a chart.
void ChartGrow::setChart(ProgressChart* chart) {
  if (chart_ != nullptr) {
    layout()->removeWidget(chart_);
    chart_->hide();
    // Deletion waits for the event loop, so events being handled for the old chart can finish;
    // hiding it takes it off the screen meanwhile.
    chart_->deleteLater();
  }
  chart_ = chart;
  if (chart_ == nullptr) return;
  layout()->addWidget(chart_);
  chart_->setProgress(progress_);
}

void ChartGrow::setIdentity(const QString& identity) {
  if (identity_ == identity) return;
  identity_ = identity;
  // Ends the previous subscription before a new id overwrites frame_; otherwise the old callback
  // could no longer be unsubscribed.
  stop();
  // Without a clock no frame would ever arrive, so that case is drawn complete just like reduced
  // motion.
  const bool still = motion_.reduced || !motion_.clock;
  progress_ = still ? 1.0 : 0.0;
  if (chart_ != nullptr) chart_->setProgress(progress_);
  if (still) return;
  // The start time is set before subscribing, so that the first frame measures from this growth
  // and not the one before.
  startMs_ = motion_.clock->nowMs();
  frame_ = motion_.clock->subscribe([this] { onFrame(); });
}

void ChartGrow::onFrame() {
  // Progress comes from elapsed time, not a count of frames, so late or dropped frames do not
  // lengthen the growth: 700 ms gives t = 0.5 however many frames came.
  const double t = clamp01(double(motion_.clock->nowMs() - startMs_) / double(growthMs));
  progress_ = staggeredProgress(t, stagger_);
  if (chart_ != nullptr) chart_->setProgress(progress_);
  // Stops only after the final progress has been handed on, so the chart is left at its finished
  // state. This unsubscribes from within the callback, which the clock has to allow.
  if (t >= 1.0) stop();
}

// Id 0 stands for no subscription, as a clock never hands it out, so repeated calls do nothing
// more. growing() reads the same field.
void ChartGrow::stop() {
  if (frame_ != 0 && motion_.clock) motion_.clock->unsubscribe(frame_);
  frame_ = 0;
}

// ---- Card

ChartCard::ChartCard(QWidget* chart, const ChartPalette& palette, QWidget* parent)
    : QFrame(parent), palette_(palette), chart_(chart) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(0);
  heading_ = new QLabel(this);
  heading_->setObjectName("chart-title");
  // Plain text shows characters such as "<" in a title as they are, instead of reading them as
  // markup.
  heading_->setTextFormat(Qt::PlainText);
  heading_->setFont(mediumTitleBold(font()));
  QPalette colours = heading_->palette();
  colours.setColor(QPalette::WindowText, palette.primary);
  heading_->setPalette(colours);
  layout->addWidget(heading_);
  // The 10 pixels above the legend are this box's margin, so hiding the box removes the gap along
  // with the legend.
  legendBox_ = new QWidget(this);
  auto* legendLayout = new QVBoxLayout(legendBox_);
  legendLayout->setContentsMargins(0, 10, 0, 0);
  layout->addWidget(legendBox_);
  layout->addSpacing(12);
  auto* body = new QWidget(this);
  body_ = new QStackedLayout(body);
  emptyText_ = new QLabel(body);
  emptyText_->setObjectName("chart-empty");
  emptyText_->setTextFormat(Qt::PlainText);
  emptyText_->setAlignment(Qt::AlignCenter);
  emptyText_->setWordWrap(true);
  emptyText_->setFont(smallBody(font()));
  QPalette muted = emptyText_->palette();
  muted.setColor(QPalette::WindowText, palette.onSurfaceVariant);
  emptyText_->setPalette(muted);
  // The first widget added to a stacked layout becomes its current one, so the card shows the
  // empty text until setContent chooses.
  body_->addWidget(emptyText_);
  if (chart_ != nullptr) body_->addWidget(chart_);
  // The stretch gives spare height to the body; heading and legend keep theirs.
  layout->addWidget(body, 1);
}

ChartCard::ChartCard(const QString& title, QWidget* chart, std::vector<LegendEntry> legend, bool empty,
                     const QString& emptyText, const ChartPalette& palette, QWidget* parent)
    : ChartCard(chart, palette, parent) {
  setContent(title, std::move(legend), empty, emptyText);
}

void ChartCard::setContent(const QString& title, std::vector<LegendEntry> legend, bool empty,
                           const QString& emptyText) {
  if (heading_->text() != title) heading_->setText(title);
  const bool shown = !legend.empty() && !empty;
  // A legend is rebuilt only when its entries differ, and dropped when there is nothing to show.
  // Deleting the widget also takes it out of the box's layout, and deleting null is harmless.
  if (!shown || !legend_ || legend_->entries() != legend) {
    delete legend_;
    legend_ = nullptr;
    if (shown) {
      legend_ = new ChartLegend(std::move(legend), palette_, legendBox_);
      legend_->setObjectName("chart-legend");
      legendBox_->layout()->addWidget(legend_);
    }
  }
  legendBox_->setVisible(legend_ != nullptr);
  if (emptyText_->text() != emptyText) emptyText_->setText(emptyText);
  // A card without a chart shows the empty text even when the caller says it is not empty, and
  // empty() then returns true.
  body_->setCurrentWidget(empty || chart_ == nullptr ? static_cast<QWidget*>(emptyText_) : chart_);
}

bool ChartCard::empty() const { return body_->currentWidget() == emptyText_; }

void ChartCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette_.outlineVariant, 1));
  painter.setBrush(palette_.surface);
  // The half-pixel inset puts the centre of the 1-pixel border on pixel centres, so it stays
  // inside the widget: at width 300 it runs from 0.5 to 299.5.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

}  // namespace tamvio::ui::charts
