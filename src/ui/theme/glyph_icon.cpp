/*
 * Draws icons as text: the engine sets the ligature in the icon font, centred in the target
 * rectangle. Pixmap requests run through scaledPixmap(), which calls the same paint() on a
 * transparent picture.
 */
#include "ui/theme/glyph_icon.h"

#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <algorithm>
#include <cmath>

namespace tamvio::ui::theme {
namespace {

class GlyphEngine : public QIconEngine {
public:
  GlyphEngine(QString ligature, QColor colour) : ligature_(std::move(ligature)), colour_(colour) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    // The glyph is as large as the shorter side, so 24 by 16 gives 16 pixels; the floor of 1 keeps
    // an empty rect from asking QFont for size 0.
    painter->setFont(glyphFont(std::max(1, std::min(rect.width(), rect.height()))));
    QColor colour = colour_;
    if (mode == QIcon::Disabled) colour.setAlphaF(colour.alphaF() * 0.38f);
    painter->setPen(colour);
    painter->drawText(rect, Qt::AlignCenter, ligature_);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    QPixmap picture(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))));
    picture.fill(Qt::transparent);
    {
      // The inner scope ends the painter before the pixmap is changed and returned. The ratio is
      // set after painting, so paint() works in the picture's raw pixels.
      QPainter painter(&picture);
      paint(&painter, picture.rect(), mode, state);
    }
    picture.setDevicePixelRatio(scale);
    return picture;
  }

  QIconEngine* clone() const override { return new GlyphEngine(*this); }
  QString key() const override { return QStringLiteral("tamvio-glyph"); }
  QString iconName() override { return ligature_; }
  bool isNull() override { return ligature_.isEmpty(); }

private:
  QString ligature_;
  QColor colour_;
};

}  // namespace

QFont glyphFont(int pixelSize) {
  QFont font("Material Icons");
  font.setPixelSize(pixelSize);
  font.setStyleStrategy(QFont::NoFontMerging);  // a missing glyph must not show its name in another font
  return font;
}

// QIcon takes ownership of the engine.
QIcon glyphIcon(const QString& ligature, const QColor& colour) { return QIcon(new GlyphEngine(ligature, colour)); }

}  // namespace tamvio::ui::theme
