#pragma once
// The brand marks: the square mark (a blue tile with the gold initial and its
// rising arrow), the initial alone, and the horizontal logo (mark and word).
// Everything is drawn on a 1024-unit design grid scaled to the paint area, so
// the marks stay sharp at every size and device pixel ratio.
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class QPainter;

namespace tamvio::ui::theme {

// The colour of the gold ramp at a position from 0 to 1 (above 1: its last colour).
QColor brandRampColourAt(double position);

// The initial with its arrow, on the design grid (the painter is already
// scaled to it). onLight paints the letter in blues for a light background.
void paintInitial(QPainter& painter, bool onLight);

// The tile with the initial, scaled uniformly to the shorter side of the area
// and centred in it.
void paintBrandMark(QPainter& painter, const QRectF& area, bool ring);

// The initial alone: its square box on the grid fills the area's height and
// starts at the area's top-left corner.
void paintBrandLetter(QPainter& painter, const QRectF& area, bool onLight);

// The mark as a picture of size x size logical pixels.
QPixmap brandMarkPixmap(int size, bool ring, qreal devicePixelRatio = 1.0);
// The program's icon: the mark without ring at the usual icon sizes.
QIcon brandMarkIcon();

// A square of size x size painted with the mark.
class BrandMark : public QWidget {
public:
  explicit BrandMark(qreal size, bool ring = false, QWidget* parent = nullptr);

  qreal markSize() const { return size_; }
  bool ring() const { return ring_; }
  // Repaints only when the ring changes.
  void setRing(bool ring);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  qreal size_;
  bool ring_;
};

// The horizontal logo: the mark, a gap, and the word, one row as wide as its
// content; the word shrinks (never grows) when the row gets less width.
// Assistive technology reads it as one element named after the product.
class BrandLogo : public QWidget {
public:
  explicit BrandLogo(qreal size, bool onDark = false, QWidget* parent = nullptr);

  qreal markSize() const { return size_; }
  bool onDark() const { return onDark_; }

  // The word's font size and the box of its painted initial, at full size.
  qreal wordFontSize() const { return 0.62 * size_; }
  qreal initialBox() const { return 0.74 * wordFontSize(); }
  // The scale the word is drawn at in the current width (1 when it fits).
  qreal wordScale() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  qreal wordWidth() const;  // at full size
  qreal size_;
  bool onDark_;
};

}  // namespace tamvio::ui::theme
