/*
 * Paints the square mark, its initial and the horizontal logo, and offers them as free functions,
 * a pixmap, an icon and two widgets. The shapes are laid out on the 1024-unit grid; paintBrandMark
 * and paintBrandLetter set the painter's transform for it and then call paintInitial, which draws
 * the arrow and the letter over it. The gold letter takes its colours from brandRampColourAt by
 * distance along the stroke. BrandLogo derives the word's measures from the mark's size, and its
 * size hint, shrink scale and painting repeat the same formulas, so these have to change together.
 */
#include "ui/theme/brand_mark.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "ui/theme/colour_mix.h"

namespace tamvio::ui::theme {
namespace {

constexpr qreal kGrid = 1024;
constexpr qreal kTileRadius = 230;
constexpr qreal kStroke = 112;

// The letter is one stroke path: a short arm (the left of the bar) joining
// the main stroke (the stem with its foot curving right). The ramp passes
// from the arm into the stem at this share of the whole length.
constexpr qreal kJointShare = 0.14067;
// These describe the centre line of the stroke, so the painted letter reaches half of kStroke, 56
// units, beyond them on each side.
constexpr qreal kStemX = 400;
constexpr qreal kBarY = 320;
constexpr qreal kFootY = 840;
constexpr qreal kFootRadius = 120;
constexpr qreal kFootRun = 60;  // straight part of the foot after its curve

// The arrow rises from the joint towards the upper right.
constexpr QPointF kArrowStart{440, 320};
constexpr qreal kArrowAngle = 30 * std::numbers::pi / 180;
constexpr qreal kArrowLength = 370;
constexpr qreal kHeadLength = 150;
constexpr qreal kHeadHalfWidth = 100;
constexpr qreal kShaftHalfWidth = 48;
constexpr qreal kHeadOutline = 12;

// The initial's square box on the grid: letter and arrow centred inside it.
constexpr QRectF kInitialBox{122, 128, 770, 770};

struct RampStop {
  double position;
  QRgb colour;
};
// Positions must rise from 0 to 1, because brandRampColourAt takes the first stop at or past the
// position it is given.
constexpr std::array<RampStop, 7> kGoldRamp{{{0.0, 0xFFFFFFFF},
                                             {0.14, 0xFFFFFAE4},
                                             {0.3, 0xFFFFF4C8},
                                             {0.5, 0xFFFFEAA0},
                                             {0.7, 0xFFFEDD76},
                                             {0.88, 0xFFFACF56},
                                             {1.0, 0xFFF7C64F}}};

QPainterPath letterPath() {
  const qreal mainLength = (kFootY - kBarY - kFootRadius) + kFootRadius * std::numbers::pi / 2 + kFootRun;
  // Solves arm / (arm + main) = kJointShare for the arm. The main stroke is 400 + 188.5 + 60 =
  // 648.5 long, so the arm is about 106.2, which is 0.14067 of the whole 754.7.
  const qreal armLength = mainLength * kJointShare / (1 - kJointShare);
  QPainterPath path({kStemX - armLength, kBarY});
  path.lineTo(kStemX, kBarY);
  path.lineTo(kStemX, kFootY - kFootRadius);
  // Qt counts angles counterclockwise from three o'clock: the quarter starts at the box's left
  // point (400, 720), where the stem ends, and leaves at its bottom (520, 840), heading right into
  // the foot.
  path.arcTo(QRectF(kStemX, kFootY - 2 * kFootRadius, 2 * kFootRadius, 2 * kFootRadius), 180, 90);
  path.lineTo(kStemX + kFootRadius + kFootRun, kFootY);
  return path;
}

QColor letterColourAt(double position, bool onLight) {
  if (onLight) return QColor::fromRgba(mix(0xFF1F2B7A, 0xFF2E3FA3, position));
  return brandRampColourAt(position);
}

void paintLetter(QPainter& painter, bool onLight) {
  // The ramp follows the path by length: many short pieces, each in the
  // colour of its middle, with round ends so that they join seamlessly and
  // the path's own ends are round in the colour where they sit.
  static const QPainterPath path = letterPath();
  // A piece is about 3 units long on a stroke 112 wide, so the colour steps are too small to show.
  constexpr int kPieces = 240;
  QPen pen;
  pen.setWidthF(kStroke);
  pen.setCapStyle(Qt::RoundCap);
  painter.setBrush(Qt::NoBrush);
  QPointF from = path.pointAtPercent(0);
  for (int i = 0; i < kPieces; ++i) {
    const QPointF to = path.pointAtPercent(static_cast<qreal>(i + 1) / kPieces);
    pen.setColor(letterColourAt((i + 0.5) / kPieces, onLight));
    painter.setPen(pen);
    painter.drawLine(from, to);
    from = to;
  }
}

void paintArrow(QPainter& painter) {
  // The painter's y axis points down, so the sine is negated to make the arrow rise.
  const QPointF along{std::cos(kArrowAngle), -std::sin(kArrowAngle)};
  const QPointF across{-along.y(), along.x()};
  const QPointF tip = kArrowStart + along * kArrowLength;
  const QPointF headBase = tip - along * kHeadLength;
  const QPolygonF shaft{{kArrowStart + across * kShaftHalfWidth, headBase + across * kShaftHalfWidth,
                         headBase - across * kShaftHalfWidth, kArrowStart - across * kShaftHalfWidth}};
  const QPolygonF head{{tip, headBase + across * kHeadHalfWidth, headBase - across * kHeadHalfWidth}};
  // Shaft and head share one gradient over their joint bounds, so the colour runs on from one into
  // the other.
  const QRectF bounds = shaft.boundingRect().united(head.boundingRect());
  QLinearGradient gradient(bounds.bottomLeft(), bounds.topRight());
  gradient.setColorAt(0, QColor::fromRgba(0xFFF7C64F));
  gradient.setColorAt(1, QColor::fromRgba(0xFFE39A0B));
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawPolygon(shaft);
  // Stroking the head in its own gradient with round joins softens its corners and widens it by 6
  // units on each side.
  QPen outline(QBrush(gradient), kHeadOutline);
  outline.setJoinStyle(Qt::RoundJoin);
  painter.setPen(outline);
  painter.drawPolygon(head);
}

// Maps the grid onto a square of the given edge at the given corner.
void toGrid(QPainter& painter, QPointF origin, qreal edge) {
  painter.translate(origin);
  painter.scale(edge / kGrid, edge / kGrid);
}

}  // namespace

QColor brandRampColourAt(double position) {
  const RampStop* previous = &kGoldRamp.front();
  for (const RampStop& stop : kGoldRamp) {
    if (stop.position >= position) {
      // Only the first stop can equal the previous one, so a position of 0 or less returns the
      // first colour here and the division below never has a zero divisor. Position 0.4 lies
      // between the stops 0.3 and 0.5, giving t = 0.5 and the colour 0xFFFFEFB4.
      if (stop.position == previous->position) return QColor::fromRgba(stop.colour);
      const double t = (position - previous->position) / (stop.position - previous->position);
      return QColor::fromRgba(mix(previous->colour, stop.colour, std::max(0.0, t)));
    }
    previous = &stop;
  }
  return QColor::fromRgba(kGoldRamp.back().colour);
}

void paintInitial(QPainter& painter, bool onLight) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The arrow first: the stem covers where the shaft starts.
  paintArrow(painter);
  paintLetter(painter, onLight);
  painter.restore();
}

void paintBrandMark(QPainter& painter, const QRectF& area, bool ring) {
  const qreal edge = std::min(area.width(), area.height());
  if (edge <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // From here on, lengths are in grid units: an edge of 256 pixels gives a scale of 0.25.
  toGrid(painter, area.center() - QPointF(edge / 2, edge / 2), edge);
  QLinearGradient tile(0, 0, kGrid, kGrid);
  tile.setColorAt(0, QColor::fromRgba(0xFF2E3FA3));
  tile.setColorAt(1, QColor::fromRgba(0xFF131A52));
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  painter.drawRoundedRect(QRectF(0, 0, kGrid, kGrid), kTileRadius, kTileRadius);
  if (ring) {
    constexpr qreal inset = 12;
    // The pen is 24 wide and centred 12 inside the tile, so the ring's outer edge meets the tile's
    // edge without spilling over it. Its corner radius shrinks by the same inset to stay
    // concentric.
    QPen pen(QColor(255, 255, 255, static_cast<int>(std::lround(0.55 * 255))), 24);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(inset, inset, kGrid - 2 * inset, kGrid - 2 * inset), kTileRadius - inset,
                            kTileRadius - inset);
  }
  paintInitial(painter, false);
  painter.restore();
}

void paintBrandLetter(QPainter& painter, const QRectF& area, bool onLight) {
  if (area.height() <= 0) return;
  painter.save();
  const qreal scale = area.height() / kInitialBox.height();
  painter.translate(area.topLeft());
  painter.scale(scale, scale);
  // Applied to the shapes first, although it is called last: the box's corner (122, 128) moves to
  // the origin, is then scaled, and lands on the area's top-left corner.
  painter.translate(-kInitialBox.topLeft());
  paintInitial(painter, onLight);
  painter.restore();
}

QPixmap brandMarkPixmap(int size, bool ring, qreal devicePixelRatio) {
  // Logical size times ratio gives the real pixels: 16 at a ratio of 1.5 makes 24. With the ratio
  // set on the pixmap before painting starts, the painter below still works in logical units.
  const int pixels = static_cast<int>(std::lround(size * devicePixelRatio));
  QPixmap pixmap(pixels, pixels);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  paintBrandMark(painter, QRectF(0, 0, size, size), ring);
  return pixmap;
}

QIcon brandMarkIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(brandMarkPixmap(size, false));
  return icon;
}

BrandMark::BrandMark(qreal size, bool ring, QWidget* parent) : QWidget(parent), size_(size), ring_(ring) {
  setObjectName("brand-mark");
  // Rounded up so that a fractional size is not cut off: 30.5 gets a widget of 31, while
  // paintEvent still draws the mark at 30.5.
  const int edge = static_cast<int>(std::ceil(size));
  setFixedSize(edge, edge);
}

void BrandMark::setRing(bool ring) {
  if (ring == ring_) return;
  ring_ = ring;
  update();
}

QSize BrandMark::sizeHint() const {
  const int edge = static_cast<int>(std::ceil(size_));
  return {edge, edge};
}

void BrandMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBrandMark(painter, QRectF(0, 0, size_, size_), ring_);
}

namespace {

constexpr qreal kLogoGap = 0.3;  // of the mark's size
// The word without its first letter, which paintBrandLetter draws as a shape.
const char* const kWordRest = "amvio";

QFont wordFont(qreal pixelSize) {
  QFont font;
  // The font size is a whole number of at least 1, as QFont needs a positive pixel size. A mark of
  // 40 asks for 24.8 and gets 25, while the painted initial keeps its unrounded size.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  font.setWeight(QFont::ExtraBold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
  return font;
}

}  // namespace

BrandLogo::BrandLogo(qreal size, bool onDark, QWidget* parent) : QWidget(parent), size_(size), onDark_(onDark) {
  setAccessibleName("Tamvio");
  // Maximum lets a layout make the logo narrower than its hint but not wider.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

qreal BrandLogo::wordWidth() const {
  const qreal c = initialBox();
  // The text starts 1.04 initial boxes from the word's left edge; paintEvent uses the same factor.
  return c * 1.04 + QFontMetricsF(wordFont(wordFontSize())).horizontalAdvance(kWordRest);
}

qreal BrandLogo::wordScale() const {
  const qreal available = width() - size_ * (1 + kLogoGap);
  // With no room beyond the mark and its gap, the scale is 0 and paintEvent leaves the word out.
  if (available <= 0) return 0;
  return std::min<qreal>(1, available / wordWidth());
}

QSize BrandLogo::sizeHint() const {
  // The same line height as in paintEvent. It exceeds the mark's size only for marks smaller than
  // about 6 pixels.
  const qreal lineHeight = 0.1 * initialBox() + wordFontSize() + 2;
  return {static_cast<int>(std::ceil(size_ * (1 + kLogoGap) + wordWidth())),
          static_cast<int>(std::ceil(std::max(size_, lineHeight)))};
}

QSize BrandLogo::minimumSizeHint() const {
  // The width of the mark alone, so the word may shrink away completely.
  return {static_cast<int>(std::ceil(size_)), sizeHint().height()};
}

void BrandLogo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const qreal top = (height() - size_) / 2;
  paintBrandMark(painter, QRectF(0, top, size_, size_), onDark_);
  const qreal scale = wordScale();
  if (scale <= 0) return;

  const qreal f = wordFontSize();
  const qreal c = initialBox();
  const qreal lineHeight = 0.1 * c + f + 2;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The origin is placed after the gap at mid-height before scaling, and the shift by half a line
  // comes after it, so a shrunken word stays vertically centred and keeps its distance from the
  // mark.
  painter.translate(size_ * (1 + kLogoGap), height() / 2.0);
  painter.scale(scale, scale);
  painter.translate(0, -lineHeight / 2);
  const QFont font = wordFont(f);
  const QFontMetricsF metrics(font);
  // Line height 1.0: the font's ascent and descent share the line in proportion.
  const qreal baseline = 0.1 * c + f * metrics.ascent() / (metrics.ascent() + metrics.descent());
  // The box's bottom edge sits on the baseline, so the drawn initial stands in line with the text.
  paintBrandLetter(painter, QRectF(0, baseline - c, c, c), !onDark_);
  painter.setFont(font);
  const QString rest = QString::fromLatin1(kWordRest);
  qreal x = c * 1.04;
  painter.setPen(onDark_ ? QColor(Qt::white) : QColor::fromRgba(0xFF1F2B7A));
  painter.drawText(QPointF(x, baseline), rest.left(2));
  // The two parts differ only in colour, so the second starts where the first one's advance ends.
  x += metrics.horizontalAdvance(rest.left(2));
  painter.setPen(QColor::fromRgba(0xFFF2B01E));
  painter.drawText(QPointF(x, baseline), rest.mid(2));
  painter.restore();
}

}  // namespace tamvio::ui::theme
