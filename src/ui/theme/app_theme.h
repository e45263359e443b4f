#pragma once
// The theme of one look in light or dark: its colour scheme, the colours and
// measures of each kind of control, its text styles, the side menu colours
// of the palette looks, and the QPalette and style sheet that put all of it
// onto Qt Widgets. A value: built once per look and mode, then applied.
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtGui/QRgb>
#include <QtCore/QString>

#include <optional>

#include "ui/theme/app_look.h"
#include "ui/theme/color_scheme.h"

class QApplication;
class QWidget;

namespace tamvio::ui::theme {

// The colours of the side menu, carried only by the palette looks' themes.
// Taken whole from one theme, never blended with another.
struct SidebarColors {
  QRgb menuTop, menuBottom, menuText, menuMuted, selectedFill, menuHighlight, actionFill, onAction;
  bool operator==(const SidebarColors&) const = default;
};

enum class TextRole {
  headlineLarge, headlineMedium, headlineSmall,
  titleLarge, titleMedium, titleSmall,
  bodyLarge, bodyMedium, bodySmall,
  labelLarge, labelMedium, labelSmall,
};

struct TextStyle {
  qreal pixelSize;
  int weight;  // 100 to 900, as CSS
  qreal letterSpacing;  // logical pixels
  QFont font() const;
};

// How each kind of control is drawn; colours are ARGB, lengths logical pixels.
struct ComponentStyle {
  QRgb pageBackground;
  QRgb topBarBackground, topBarForeground;
  QRgb cardFill;
  std::optional<QRgb> cardBorder;
  qreal cardRadius, cardMarginVertical;
  QRgb fabFill, fabContent;
  qreal fabRadius;
  qreal buttonRadius;  // filled, outlined and text buttons
  QRgb outlinedButtonBorder;
  std::optional<QRgb> fieldFill;  // none: an outlined field on the page colour
  QRgb fieldBorder, fieldFocusBorder;
  qreal fieldRadius;
  qreal chipRadius;
  QRgb chipBorder, chipSelectedFill, chipSelectedContent;
  QRgb segmentSelectedFill, segmentSelectedContent;
  QRgb navigationFill, navigationIndicator;
  QRgb dialogFill;
  qreal dialogRadius;
  QRgb messageBarFill, messageBarContent, messageBarAction;
  qreal messageBarRadius;
  QRgb divider;
  QRgb listSelected, listIcon;
  // The focus ring: its colour along the control's edge and the page's colour
  // inside that, far enough apart that one of them stands out on any fill.
  QRgb focusRing, focusRingInner;
  QRgb checkBoxBorder;
};

// The text colours that widgets choose with the "tone" property, each moved
// in tone (never in hue) until it reads on the page, cards, fields and dialogs.
struct ToneColours {
  QRgb outline, muted, primary, error, positive, negative, warning;
};

// Colours that carry meaning, the same hue in every look: money to get, money
// owed. A dark theme shows them in lighter tones (ToneColours).
inline constexpr QRgb kPositiveColour = 0xFF1B7F3B;
inline constexpr QRgb kNegativeColour = 0xFFC62828;
// Amber: a warning that does not stop anything (a number not in stock, a batch expiring soon).
inline constexpr QRgb kWarningColour = 0xFFB26A00;

class AppTheme {
public:
  static AppTheme light(AppLook look);
  static AppTheme dark(AppLook look);

  // The same theme with every text size multiplied by the scale (1.0 = as designed).
  AppTheme withTextScale(qreal scale) const;

  AppLook look() const { return look_; }
  qreal textScale() const { return textScale_; }
  bool isDark() const { return scheme_.dark; }
  const ColorScheme& scheme() const { return scheme_; }
  const ComponentStyle& components() const { return components_; }
  const std::optional<SidebarColors>& sidebar() const { return sidebar_; }
  ToneColours tones() const;
  // The text style of the role at this theme's text size; the style sheet
  // writes its size in whole pixels, which is what widgets get.
  TextStyle text(TextRole role) const;

  QPalette palette() const;
  // Rules for the standard controls and for the widget kit's own (by class
  // and object name), and the text styles and tones that widgets choose with
  // the dynamic properties "textStyle" and "tone".
  QString styleSheet() const;

  // The whole application: the kit's style (Fusion with the theme's icons,
  // check boxes and focus ring), the palette, the style sheet and the base font.
  void applyTo(QApplication& application) const;
  // One window and what it holds (the already-open page, tests).
  void applyTo(QWidget& window) const;

private:
  AppTheme(AppLook look, ColorScheme scheme, ComponentStyle components, std::optional<SidebarColors> sidebar,
           bool styledText);
  static AppTheme make(AppLook look, bool dark);

  AppLook look_;
  ColorScheme scheme_;
  ComponentStyle components_;
  std::optional<SidebarColors> sidebar_;
  bool styledText_;  // the palette looks' bolder headlines and titles
  qreal textScale_ = 1.0;
};

// The scheme of a palette look: its seed's scheme with the look's own
// primary, accent and surfaces in place of the generated ones.
ColorScheme paletteScheme(const ColorScheme& generated, const LookPalette& palette);

// "#rrggbb" or, when not opaque, "rgba(r, g, b, a)" for style sheets.
QString cssColour(QRgb colour);

}  // namespace tamvio::ui::theme
