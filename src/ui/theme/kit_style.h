#pragma once
// The application's style: Fusion (the one that honours palette and style
// sheet alike) with the theme's own pictures in place of Fusion's: the
// standard icons of dialogs, file pickers and message boxes as glyphs of the
// icon font, check boxes and radio marks as the theme draws them, and one
// focus ring that shows on any colour.
#include <QtGui/QRgb>
#include <QtWidgets/QProxyStyle>

namespace tamvio::ui::theme {

struct KitStyleColours {
  QRgb icon, error, primary;     // standard icons
  QRgb ring, ringInner;          // the focus ring's two tones, far apart from each other
  QRgb boxBorder, boxFill, onBoxFill;  // check boxes and radio marks: empty, checked, its mark
  qreal buttonRadius, cardRadius, cardMargin;
};

class KitStyle : public QProxyStyle {
  Q_OBJECT
public:
  explicit KitStyle(const KitStyleColours& colours);

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
  // Tool buttons get a ring of their own: a style sheet that gives them a
  // border leaves out the one the toolkit draws.
  void polish(QWidget* widget) override;
  using QProxyStyle::polish;

  const KitStyleColours& colours() const { return colours_; }

private:
  void drawFocusRing(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
  void drawCheckBox(const QStyleOption* option, QPainter* painter) const;
  void drawRadioMark(const QStyleOption* option, QPainter* painter) const;

  KitStyleColours colours_;
};

// The glyph that stands for a standard icon; null for one that has none.
const char* standardGlyph(QStyle::StandardPixmap icon);

}  // namespace tamvio::ui::theme
