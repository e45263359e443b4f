/*
 * Draws a month of days as a grid and turns clicks and keys into requests to mark a day. One
 * geometry calculation, made from the font and the width, serves the size hints, the painting and
 * the hit test, so they agree on where a day lies. setMonth replaces the days and notes the
 * colours to fade from; painting blends these with the target colours while the animation runs.
 * Mouse and keyboard share the current day and pass through the same check before the callback is
 * called.
 */
#include "features/staff/month_calendar.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

#include "features/staff/staff_labels.h"

namespace tamvio::features::staff {
namespace {

constexpr int kGap = 4;
constexpr qreal kAspect = 1.4;  // width over height
constexpr int kRadius = 8;

// Blends two fills, at = 0 giving the first and 1 the second. A missing side takes the other's
// colour with alpha 0, so a fill appears or vanishes in its own hue instead of passing through
// black: from none to a red with alpha 200, halfway is the same red with alpha 100.
QColor mix(const std::optional<QColor>& from, const std::optional<QColor>& to, qreal at) {
  const QColor a = from.value_or(to ? QColor(to->red(), to->green(), to->blue(), 0) : QColor(0, 0, 0, 0));
  const QColor b = to.value_or(from ? QColor(from->red(), from->green(), from->blue(), 0) : QColor(0, 0, 0, 0));
  // Adding 0.5 before the cut to int rounds to the nearest value; channels are never negative.
  const auto lerp = [at](int x, int y) { return static_cast<int>(x + (y - x) * at + 0.5); };
  return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                lerp(a.alpha(), b.alpha()));
}

}  // namespace

MonthCalendar::MonthCalendar(std::vector<std::string> weekdayHeads, Tapped tapped, QWidget* parent)
    : QWidget(parent), heads_(std::move(weekdayHeads)), tapped_(std::move(tapped)) {
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  fade_.setDuration(200);
  fade_.setStartValue(0.0);
  fade_.setEndValue(1.0);
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  // With no starting colours left, painting uses the plain targets again.
  connect(&fade_, &QVariantAnimation::finished, this, [this] {
    from_.clear();
    update();
  });
}

// 1.6 times the font height in whole numbers: a font 20 high gives 32.
int MonthCalendar::minCellHeight() const { return fontMetrics().height() * 8 / 5; }

MonthCalendar::Geometry MonthCalendar::geometryFor(int width) const {
  const int minHeight = minCellHeight();
  // As wide as the space allows, but no larger than a comfortable tap target.
  const int maxWidth = static_cast<int>(fontMetrics().height() * 4 * kAspect);
  // Seven cells share what the six gaps leave. With a font 20 high, a width of 444 gives (444 -
  // 24) / 7 = 60, and the height becomes 60 / 1.4, cut to 42. The lower bound comes from 1.6 font
  // heights and the upper from 4, so the bounds cannot cross. In a wider space the grid stops
  // growing and is centred; in a narrower one it starts at 0 and runs past the right edge.
  int cellWidth = std::clamp((width - 6 * kGap) / 7, static_cast<int>(minHeight * kAspect), maxWidth);
  const int cellHeight = std::max(minHeight, static_cast<int>(cellWidth / kAspect));
  const int grid = 7 * cellWidth + 6 * kGap;
  return {cellWidth, cellHeight, fontMetrics().height() + kGap, std::max(0, (width - grid) / 2)};
}

int MonthCalendar::heightForWidth(int width) const {
  const Geometry g = geometryFor(width);
  // Rounds up to whole weeks: 2 blanks and 31 days give 39 / 7 = 5 rows, 6 blanks and 31 days give
  // 43 / 7 = 6. No blanks and no days give 0 rows, leaving only the header.
  const int rows = (blanks_ + static_cast<int>(cells_.size()) + 6) / 7;
  return g.headHeight + rows * g.cellHeight + std::max(0, rows - 1) * kGap;
}

QSize MonthCalendar::minimumSizeHint() const {
  const int cellWidth = static_cast<int>(minCellHeight() * kAspect);
  const int width = 7 * cellWidth + 6 * kGap;
  return {width, heightForWidth(width)};
}

// Prefers cells based on three font heights, between the smallest and largest that geometryFor
// allows.
QSize MonthCalendar::sizeHint() const {
  const int width = static_cast<int>(fontMetrics().height() * 3 * kAspect) * 7 + 6 * kGap;
  return {width, heightForWidth(width)};
}

void MonthCalendar::setMonth(int leadingBlanks, std::vector<DayCell> cells, bool mayChange) {
  // The first day's date stands for the month; an empty list on either side counts as a change of
  // month.
  const bool sameMonth = !cells_.empty() && !cells.empty() && cells_.front().date == cells.front().date;
  if (sameMonth) {
    for (std::size_t i = 0; i < cells.size() && i < cells_.size(); ++i) {
      // A day still fading starts from the blend now on screen, not from its old target, so a
      // second change midway does not make the colour jump. This has to be worked out before
      // cells_ is replaced and the animation restarts.
      const auto before = from_.contains(cells_[i].date) ? std::optional(mix(from_[cells_[i].date],
                                                                             targetFill(cells_[i]),
                                                                             fade_.currentValue().toReal()))
                                                         : targetFill(cells_[i]);
      if (before != targetFill(cells[i])) from_[cells[i].date] = before;
    }
  } else {
    from_.clear();
    current_.clear();
  }
  blanks_ = leadingBlanks;
  cells_ = std::move(cells);
  mayChange_ = mayChange;
  // Runs for a new month only: the keyboard starts on today, or on the first day when today is not
  // shown. The same month keeps the day already chosen.
  if (current_.empty() && !cells_.empty()) {
    const auto today = std::find_if(cells_.begin(), cells_.end(), [](const DayCell& cell) { return cell.today; });
    current_ = today != cells_.end() ? today->date : cells_.front().date;
  }
  if (!from_.empty()) {
    // start() does nothing on a running animation, so it is stopped first. Stopping midway does
    // not signal finished, so the colours just noted in from_ survive.
    fade_.stop();
    fade_.start();
  }
  updateGeometry();
  update();
}

std::optional<QColor> MonthCalendar::targetFill(const DayCell& cell) const {
  // A mark wins over the off-day fill when a day has both.
  if (cell.status) {
    QColor colour = statusColor(palette(), *cell.status);
    colour.setAlphaF(0.85);
    return colour;
  }
  if (cell.off) return palette().color(QPalette::Light);  // the highest surface container
  return std::nullopt;
}

std::optional<QColor> MonthCalendar::fillOf(const std::string& date) const {
  for (const DayCell& cell : cells_) {
    if (cell.date == date) return targetFill(cell);
  }
  return std::nullopt;
}

QRect MonthCalendar::cellRect(const std::string& date) const {
  const Geometry g = geometryFor(width());
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (cells_[i].date != date) continue;
    // Place counted with the blanks: after 2 blanks the 13th has index 12 and place 14, so column
    // 0 of the third row.
    const int at = blanks_ + static_cast<int>(i);
    return {g.left + (at % 7) * (g.cellWidth + kGap), g.headHeight + (at / 7) * (g.cellHeight + kGap), g.cellWidth,
            g.cellHeight};
  }
  return {};
}

// Null for the gaps, the header and the blanks. The pointer leads into cells_ and holds only until
// setMonth replaces them.
const DayCell* MonthCalendar::cellAt(const QPoint& point) const {
  for (const DayCell& cell : cells_) {
    if (cellRect(cell.date).contains(point)) return &cell;
  }
  return nullptr;
}

void MonthCalendar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const Geometry g = geometryFor(width());
  const QPalette& colours = palette();
  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  painter.setFont(small);
  painter.setPen(colours.color(QPalette::Dark));
  for (int column = 0; column < 7 && column < static_cast<int>(heads_.size()); ++column) {
    const QRect head(g.left + column * (g.cellWidth + kGap), 0, g.cellWidth, g.headHeight - kGap);
    painter.drawText(head, Qt::AlignCenter, QString::fromStdString(heads_[static_cast<std::size_t>(column)]));
  }
  QFont semiBold = font();
  semiBold.setWeight(QFont::DemiBold);
  const qreal fadeAt = fade_.state() == QAbstractAnimation::Running ? fade_.currentValue().toReal() : 1.0;
  for (const DayCell& cell : cells_) {
    // Drawn in by 1 pixel so that today's outline, 2 wide and centred on the edge, stays inside
    // the cell.
    const QRectF box = QRectF(cellRect(cell.date)).adjusted(1, 1, -1, -1);
    const auto target = targetFill(cell);
    const auto from = from_.find(cell.date);
    const std::optional<QColor> fill =
        from != from_.end() ? std::optional(mix(from->second, target, fadeAt)) : target;
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    if (fill) painter.fillPath(shape, *fill);
    if (cell.today) painter.strokePath(shape, QPen(colours.color(QPalette::Highlight), 2));
    if (hasFocus() && cell.date == current_) {
      painter.strokePath(shape, QPen(colours.color(QPalette::Text), 1, Qt::DashLine));
    }
    QColor number = colours.color(QPalette::Text);
    if (cell.status) number = Qt::white;
    else if (cell.future || !cell.inService) number = colours.color(QPalette::Dark);
    painter.setPen(number);
    painter.setFont(cell.status ? semiBold : font());
    painter.drawText(box, Qt::AlignCenter, QString::number(cell.day));
  }
}

// The callback gets a reference into cells_; it has to copy what it needs before it calls
// setMonth.
void MonthCalendar::tap(const DayCell& cell) {
  if (cell.tappable(mayChange_) && tapped_) tapped_(cell);
}

void MonthCalendar::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  if (const DayCell* cell = cellAt(event->position().toPoint())) {
    // The keyboard's day follows the mouse, also onto a day that cannot be marked.
    current_ = cell->date;
    update();
    tap(*cell);
  }
}

void MonthCalendar::keyPressEvent(QKeyEvent* event) {
  const auto at = std::find_if(cells_.begin(), cells_.end(), [this](const DayCell& cell) { return cell.date == current_; });
  // Without a current day, as in an empty month, the key goes on to the parent class.
  if (at == cells_.end()) return QWidget::keyPressEvent(event);
  int step = 0;
  switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -7; break;
    case Qt::Key_Down: step = 7; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: tap(*at); return;
    default: return QWidget::keyPressEvent(event);
  }
  // Stops at the ends of the month, without keeping the column: Up from the 3rd goes from index 2
  // to -5 and so to the 1st, Down from the 29th of 31 days lands on the 31st.
  const auto index = std::clamp<std::ptrdiff_t>((at - cells_.begin()) + step, 0,
                                                static_cast<std::ptrdiff_t>(cells_.size()) - 1);
  current_ = cells_[static_cast<std::size_t>(index)].date;
  update();
}

void MonthCalendar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The sizes come from the font, so the layout has to ask for them again.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateGeometry();
}

}  // namespace tamvio::features::staff
