/*
 * Turns a look and a light or dark choice into a finished theme. make() takes the generated
 * scheme, lays the look's palette over it where there is one, derives the component style from the
 * result and passes it through readable(), so contrast is corrected last. From those stored values
 * text(), tones(), palette() and styleSheet() compute their answers on each call, and the two
 * applyTo() overloads hand them to Qt. The text scale is kept apart and enters only through text()
 * and the style sheet's own font sizes, so a scaled copy has the same colours.
 */
#include "ui/theme/app_theme.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "ui/theme/colour_mix.h"
#include "ui/theme/contrast.h"
#include "ui/theme/kit_style.h"
#include "ui/theme/seed_schemes.h"

namespace tamvio::ui::theme {
namespace {

constexpr QRgb kNearBlack = 0xFF0B0C12;
// The focus ring's two tones this far apart: on any colour one of them then
// stands at least 3:1 from it (the square root).
constexpr double kRingTonesContrast = 9.0;

// The standard type scale: size, weight, letter spacing.
constexpr std::array<TextStyle, 12> kTypeScale{{
    {32, 400, 0},     {28, 400, 0},     {24, 400, 0},     // headlines
    {22, 400, 0},     {16, 500, 0.15},  {14, 500, 0.1},   // titles
    {16, 400, 0.5},   {14, 400, 0.25},  {12, 400, 0.4},   // body
    {14, 500, 0.1},   {12, 500, 0.5},   {11, 500, 0.5},   // labels
}};

// Each name is the value that a widget's textStyle property must have for the style sheet rule of
// that role to match; a name spelled otherwise matches no rule.
constexpr std::array<std::pair<TextRole, const char*>, 12> kRoleNames{{
    {TextRole::headlineLarge, "headlineLarge"}, {TextRole::headlineMedium, "headlineMedium"},
    {TextRole::headlineSmall, "headlineSmall"}, {TextRole::titleLarge, "titleLarge"},
    {TextRole::titleMedium, "titleMedium"},     {TextRole::titleSmall, "titleSmall"},
    {TextRole::bodyLarge, "bodyLarge"},         {TextRole::bodyMedium, "bodyMedium"},
    {TextRole::bodySmall, "bodySmall"},         {TextRole::labelLarge, "labelLarge"},
    {TextRole::labelMedium, "labelMedium"},     {TextRole::labelSmall, "labelSmall"},
}};

QFont::Weight qtWeight(int weight) { return static_cast<QFont::Weight>(weight); }

// The standard components over a scheme (the classic look).
ComponentStyle baseComponents(const ColorScheme& s) {
  // The check box border and the two focus ring colours are not set here; readable() fills them
  // in, so a style has to pass through it before use.
  ComponentStyle c{};
  c.pageBackground = s.surface;
  c.topBarBackground = s.surface;
  c.topBarForeground = s.onSurface;
  c.cardFill = s.surfaceContainerLow;
  c.cardBorder = std::nullopt;
  c.cardRadius = 12;
  c.cardMarginVertical = 4;
  c.fabFill = s.primaryContainer;
  c.fabContent = s.onPrimaryContainer;
  c.fabRadius = 16;
  c.buttonRadius = 20;
  c.outlinedButtonBorder = s.outline;
  c.fieldFill = std::nullopt;
  c.fieldBorder = s.outline;
  c.fieldFocusBorder = s.primary;
  c.fieldRadius = 4;
  c.chipRadius = 8;
  c.chipBorder = s.outline;
  c.chipSelectedFill = s.secondaryContainer;
  c.chipSelectedContent = s.onSecondaryContainer;
  c.segmentSelectedFill = s.secondaryContainer;
  c.segmentSelectedContent = s.onSecondaryContainer;
  c.navigationFill = s.surfaceContainer;
  c.navigationIndicator = s.secondaryContainer;
  c.dialogFill = s.surfaceContainerHigh;
  c.dialogRadius = 28;
  c.messageBarFill = s.inverseSurface;
  c.messageBarContent = s.onInverseSurface;
  c.messageBarAction = s.inversePrimary;
  c.messageBarRadius = 4;
  c.divider = s.outlineVariant;
  c.listSelected = s.primary;
  c.listIcon = s.onSurfaceVariant;
  return c;
}

// The palette looks' own component rules over the base ones.
ComponentStyle styledComponents(const ColorScheme& s, const LookPalette& palette) {
  ComponentStyle c = baseComponents(s);
  const bool dark = s.dark;
  // In a dark palette scheme the lowest container is tinted 0.04 and the page 0.08, so a card in
  // it would lie below the page; the low one, at 0.12, lies above. Light pages are off-white and
  // take white cards.
  c.cardFill = dark ? s.surfaceContainerLow : s.surfaceContainerLowest;
  c.cardBorder = s.outlineVariant;
  c.cardRadius = 16;
  c.cardMarginVertical = 5;
  c.fabFill = palette.accent;
  c.fabContent = palette.onAccent;
  c.fabRadius = 16;
  c.buttonRadius = 12;
  c.fieldFill = dark ? s.surfaceContainer : s.surfaceContainerLowest;
  c.fieldBorder = s.outlineVariant;
  c.fieldRadius = 12;
  c.chipRadius = 10;
  c.chipBorder = s.outlineVariant;
  c.navigationFill = dark ? s.surfaceContainerLow : s.surfaceContainerLowest;
  c.dialogFill = dark ? s.surfaceContainerHigh : s.surfaceContainerLowest;
  c.dialogRadius = 20;
  c.messageBarRadius = 12;
  return c;
}

// What must read against what, whatever the look gives: the edges of fields
// and check boxes 3:1 from everything they stand on, and the focus ring.
ComponentStyle readable(ComponentStyle c, const ColorScheme& s) {
  // A field without a fill is drawn transparent, so the colour behind its text and edge is taken
  // to be the page's.
  const QRgb field = c.fieldFill.value_or(c.pageBackground);
  // The scroll bar handles and the menu border use this colour too, so a change here moves more
  // than the fields.
  c.fieldBorder = withContrast(c.fieldBorder, {c.pageBackground, field, c.cardFill, c.dialogFill}, kEdgeContrast);
  c.checkBoxBorder = withContrast(s.onSurfaceVariant, {c.pageBackground, c.cardFill, c.dialogFill}, kEdgeContrast);
  c.focusRingInner = c.pageBackground;
  // The inner tone must be set first, as the outer one is measured from it. Contrast ratios
  // multiply along the scale of lightness: a colour between the two that is only 2:1 from the
  // inner is at least 9 / 2 = 4.5:1 from the outer, so one of them shows.
  c.focusRing = withContrast(s.primary, {c.focusRingInner}, kRingTonesContrast);
  return c;
}

SidebarColors sidebarColors(const LookPalette& palette, bool dark) {
  const auto menu = [dark](QRgb colour) { return dark ? mix(colour, kBlack, 0.45) : colour; };
  const QRgb top = menu(palette.menuTop);
  const QRgb bottom = menu(palette.menuBottom);
  const QRgb selected = qRgba(255, 255, 255, 31);  // white at 12 %
  // The palette's muted and highlight texts, lighter where the gradient (or a
  // selected row on it) would swallow them.
  const auto onMenu = [&](QRgb colour) {
    // Four backgrounds count: both ends of the gradient, and each end with the translucent
    // selection laid over it, since a selected row can stand anywhere along the menu.
    return withContrast(colour, {top, bottom, over(selected, top), over(selected, bottom)}, kTextContrast);
  };
  return {top, bottom, kWhite, onMenu(palette.menuMuted), selected, onMenu(palette.menuHighlight), palette.accent,
          palette.onAccent};
}

// Style sheets take whole pixels only: Qt drops a rule of "13.6px" altogether.
QString px(qreal value) { return QString::number(std::lround(value)) + "px"; }

}  // namespace

QFont TextStyle::font() const {
  QFont font;
  // QFont refuses a pixel size of 0 or less, hence the floor of 1. Halves round away from zero: 14
  // at a scale of 1.25 is 17.5 and becomes 18, the same as px() writes, so font and style sheet
  // agree.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  font.setWeight(qtWeight(weight));
  // Spacing is in pixels and isn't multiplied by the text scale: 0.5 stays 0.5 when the letters
  // double in size.
  font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return font;
}

ColorScheme paletteScheme(const ColorScheme& generated, const LookPalette& p) {
  // A copy, so that what is not assigned below stays as generated: the error and tertiary colours,
  // the inverse ones and the shadow, along with the dark flag that styledComponents() reads later.
  ColorScheme s = generated;
  if (!generated.dark) {
    s.primary = p.primary;
    s.onPrimary = kWhite;
    s.primaryContainer = mix(p.primary, kWhite, 0.85);
    s.onPrimaryContainer = mix(p.primary, kBlack, 0.55);
    s.secondary = mix(p.accent, kBlack, 0.42);
    s.onSecondary = kWhite;
    s.secondaryContainer = mix(p.accent, kWhite, 0.62);
    s.onSecondaryContainer = p.onAccent;
    s.surface = 0xFFFAF8F4;
    s.onSurface = 0xFF1A1B22;
    s.onSurfaceVariant = 0xFF4A4C5A;
    s.surfaceContainerLowest = kWhite;
    s.surfaceContainerLow = 0xFFF5F3EE;
    s.surfaceContainer = 0xFFF0EEE8;
    s.surfaceContainerHigh = 0xFFEAE8E2;
    s.surfaceContainerHighest = 0xFFE4E2DC;
    s.outline = 0xFF7A7C8A;
    s.outlineVariant = 0xFFDCDAE2;
    return s;
  }
  // Higher surfaces take a larger share of the primary: 0.04 for the lowest container, 0.08 for
  // the page, then 0.12, 0.15, 0.19 and 0.24 up to the highest. The rising steps are what keeps
  // stacked surfaces apart.
  const auto tinted = [&p](double t) { return mix(kNearBlack, p.primary, t); };
  s.primary = mix(p.primary, kWhite, 0.68);
  s.onPrimary = mix(p.primary, kBlack, 0.5);
  s.primaryContainer = mix(p.primary, kWhite, 0.12);
  s.onPrimaryContainer = mix(p.primary, kWhite, 0.85);
  s.secondary = p.accent;
  s.onSecondary = p.onAccent;
  s.secondaryContainer = mix(p.accent, kBlack, 0.62);
  s.onSecondaryContainer = mix(p.accent, kWhite, 0.65);
  s.surface = tinted(0.08);
  s.onSurface = 0xFFE4E4EE;
  s.onSurfaceVariant = 0xFFC3C5D6;
  s.surfaceContainerLowest = tinted(0.04);
  s.surfaceContainerLow = tinted(0.12);
  s.surfaceContainer = tinted(0.15);
  s.surfaceContainerHigh = tinted(0.19);
  s.surfaceContainerHighest = tinted(0.24);
  s.outline = 0xFF8D90A3;
  s.outlineVariant = tinted(0.32);
  return s;
}

QString cssColour(QRgb colour) {
  // An opaque colour becomes six hex digits; otherwise the alpha goes out as 0 to 255, not as a
  // fraction, so white at alpha 31 gives "rgba(255, 255, 255, 31)".
  if (qAlpha(colour) == 255) return QColor::fromRgb(colour).name(QColor::HexRgb);
  return QString("rgba(%1, %2, %3, %4)").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour)).arg(qAlpha(colour));
}

AppTheme::AppTheme(AppLook look, ColorScheme scheme, ComponentStyle components, std::optional<SidebarColors> sidebar,
                   bool styledText)
    : look_(look), scheme_(scheme), components_(components), sidebar_(sidebar), styledText_(styledText) {}

AppTheme AppTheme::make(AppLook look, bool dark) {
  const ColorScheme& generated = seedScheme(look, dark);
  const auto palette = lookPalette(look);
  // A look without a palette uses the generated scheme as it is and gets no sidebar colours and no
  // heavier headings; its components still go through readable().
  if (!palette) return AppTheme(look, generated, readable(baseComponents(generated), generated), std::nullopt, false);
  const ColorScheme scheme = paletteScheme(generated, *palette);
  // The components are built from the overlaid scheme, not the generated one, and readable() runs
  // outermost because styledComponents() replaces borders and fills that the contrast is measured
  // on.
  return AppTheme(look, scheme, readable(styledComponents(scheme, *palette), scheme), sidebarColors(*palette, dark),
                  true);
}

AppTheme AppTheme::light(AppLook look) { return make(look, false); }
AppTheme AppTheme::dark(AppLook look) { return make(look, true); }

AppTheme AppTheme::withTextScale(qreal scale) const {
  AppTheme scaled = *this;
  // The scale replaces an earlier one rather than multiplying it: 1.5 and then 1.2 leaves 1.2.
  // Zero, a negative number and NaN all fail the comparison and give 1.0.
  scaled.textScale_ = scale > 0 ? scale : 1.0;
  return scaled;
}

TextStyle AppTheme::text(TextRole role) const {
  // The role's number is the index, so the table has to follow the order of TextRole; operator[]
  // checks no bounds.
  TextStyle style = kTypeScale[static_cast<int>(role)];
  style.pixelSize *= textScale_;
  // Only three roles differ in the palette looks. A titleLarge at a scale of 1.5 comes out as 33
  // pixels, weight 700 and spacing -0.2, against weight 400 and spacing 0 in the classic look.
  if (!styledText_) return style;
  switch (role) {
    case TextRole::headlineSmall: return {style.pixelSize, 700, -0.3};
    case TextRole::titleLarge: return {style.pixelSize, 700, -0.2};
    case TextRole::titleMedium: return {style.pixelSize, 600, style.letterSpacing};
    default: return style;
  }
}

ToneColours AppTheme::tones() const {
  const ComponentStyle& c = components_;
  const QRgb field = c.fieldFill.value_or(c.pageBackground);
  const auto onSurfaces = [&](QRgb colour) {
    // A tone has one colour wherever its text stands, on a page, a card, a field or a dialog, so
    // it is fitted to the four together.
    return withContrast(colour, {c.pageBackground, c.cardFill, field, c.dialogFill}, kTextContrast);
  };
  // Filled by position: outline, muted, primary, error, positive, negative, warning. styleSheet()
  // reads them back by name, so a swap here would colour the wrong tone.
  return {onSurfaces(scheme_.outline), onSurfaces(scheme_.onSurfaceVariant), onSurfaces(scheme_.primary),
          onSurfaces(scheme_.error),   onSurfaces(kPositiveColour),          onSurfaces(kNegativeColour),
          onSurfaces(kWarningColour)};
}

QPalette AppTheme::palette() const {
  const ColorScheme& s = scheme_;
  const ComponentStyle& c = components_;
  QPalette p;
  const auto set = [&p](QPalette::ColorRole role, QRgb colour) { p.setColor(role, QColor::fromRgba(colour)); };
  set(QPalette::Window, c.pageBackground);
  set(QPalette::WindowText, s.onSurface);
  set(QPalette::Base, c.fieldFill.value_or(c.pageBackground));
  set(QPalette::AlternateBase, s.surfaceContainerLow);
  set(QPalette::Text, s.onSurface);
  set(QPalette::PlaceholderText, s.onSurfaceVariant);
  set(QPalette::Button, s.surfaceContainerLow);
  set(QPalette::ButtonText, s.primary);
  set(QPalette::BrightText, s.error);
  set(QPalette::Highlight, s.primary);
  set(QPalette::HighlightedText, s.onPrimary);
  set(QPalette::Link, s.primary);
  set(QPalette::LinkVisited, s.tertiary);
  set(QPalette::ToolTipBase, s.inverseSurface);
  set(QPalette::ToolTipText, s.onInverseSurface);
  set(QPalette::Light, s.surfaceContainerHighest);
  set(QPalette::Midlight, s.surfaceContainerHigh);
  set(QPalette::Mid, s.outlineVariant);
  set(QPalette::Dark, s.outline);
  set(QPalette::Shadow, s.shadow);
  const QColor disabled = QColor::fromRgba(mix(s.onSurface, c.pageBackground, 0.62));
  // setColor() without a group writes all groups, so these overrides of the disabled group have to
  // come after the calls above.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

QString AppTheme::styleSheet() const {
  const ColorScheme& s = scheme_;
  const ComponentStyle& c = components_;
  const TextStyle button = {17 * textScale_, 600, styledText_ ? 0.2 : 0.1};
  const QString smallText = px(14 * textScale_);
  QString css;
  // Rules are joined in call order, and between selectors of equal weight the later one wins, so
  // moving a rule can change the look. A "--" in a selector stands for the "::" of a C++ name, as
  // in tamvio--ui--Card.
  const auto rule = [&css](const QString& selector, const QString& body) { css += selector + " { " + body + " }\n"; };
  rule("QWidget#page, QMainWindow, QDialog", "background: " + cssColour(c.pageBackground) + ";");
  // Buttons: filled (the default kind), outlined, text.
  rule("QPushButton",
       QString("min-width: 64px; min-height: 52px; padding: 0 24px; border: none; border-radius: %1;"
               " background: %2; color: %3; font-size: %4; font-weight: %5;")
           .arg(px(c.buttonRadius), cssColour(s.primary), cssColour(s.onPrimary), px(button.pixelSize))
           .arg(button.weight));
  rule("QPushButton:disabled", "background: " + cssColour(mix(s.onSurface, c.pageBackground, 0.88)) +
                                   "; color: " + cssColour(mix(s.onSurface, c.pageBackground, 0.62)) + ";");
  rule("QPushButton[kind=\"outlined\"]", "min-height: 48px; background: transparent; color: " + cssColour(s.primary) +
                                             "; border: 1px solid " + cssColour(c.outlinedButtonBorder) + ";");
  rule("QPushButton[kind=\"text\"]",
       "min-height: 40px; padding: 0 12px; background: transparent; color: " + cssColour(s.primary) + ";");
  rule("QPushButton[kind=\"text\"]:hover, QPushButton[kind=\"outlined\"]:hover",
       "background: " + cssColour(mix(c.pageBackground, s.primary, 0.08)) + ";");
  // A tonal button (a second filled one beside the main action), and buttons
  // of a destructive action: a text button in the error colour, a filled one
  // on the error colour.
  rule("QPushButton[kind=\"tonal\"]", "background: " + cssColour(s.secondaryContainer) +
                                          "; color: " + cssColour(s.onSecondaryContainer) + ";");
  // Two attributes outweigh the single one of the plain text-button rule, so just the colour
  // changes and the size and padding stay.
  rule("QPushButton[kind=\"text\"][tone=\"error\"]", "color: " + cssColour(s.error) + ";");
  rule("QPushButton[kind=\"filled\"][tone=\"error\"]",
       "background: " + cssColour(s.error) + "; color: " + cssColour(s.onError) + ";");
  // A button with a menu: the toolkit puts its arrow in the bottom right
  // corner of the padding, which on a button without vertical padding is the
  // corner of its border. The arrow sits inside the right padding instead,
  // centred in height.
  rule("QPushButton::menu-indicator, QToolButton::menu-indicator",
       "subcontrol-origin: padding; subcontrol-position: right center; right: 8px;");
  // A card telling the document is cancelled or in the recycle bin.
  rule("tamvio--ui--Card[surface=\"errorContainer\"]", "background: " + cssColour(s.errorContainer) + ";");
  // One attribute and two types outweigh a lone attribute, so labels with a tone take this colour
  // too, although the tone rules come later.
  rule("tamvio--ui--Card[surface=\"errorContainer\"] QLabel", "color: " + cssColour(s.onErrorContainer) + ";");
  // A table's heading row.
  rule("QWidget[surface=\"containerHighest\"]", "background: " + cssColour(s.surfaceContainerHighest) + ";");
  // A card marked as the current choice (the business open now).
  rule("QPushButton[kind=\"outlined\"][selected=\"true\"]",
       "background: " + cssColour(c.chipSelectedFill) + "; border: 2px solid " + cssColour(s.primary) + ";");
  // A chip: a small outlined choice (a serial number to add).
  rule("QPushButton[kind=\"chip\"]",
       QString("min-width: 0; min-height: 32px; padding: 0 12px; background: transparent; color: %1;"
               " border: 1px solid %2; border-radius: %3; font-size: %4; font-weight: 500;")
           .arg(cssColour(s.onSurface), cssColour(c.chipBorder), px(c.chipRadius), smallText));
  // A checked chip under the pointer matches this rule and the next with equal weight; the next
  // one wins by coming later, so the chip keeps its selected fill.
  rule("QPushButton[kind=\"chip\"]:hover", "background: " + cssColour(mix(c.pageBackground, s.primary, 0.08)) + ";");
  // A chip that is on (the active tab of the bill page).
  rule("QPushButton[kind=\"chip\"]:checked", "background: " + cssColour(c.chipSelectedFill) +
                                                 "; color: " + cssColour(c.chipSelectedContent) + ";");
  // Text fields.
  const QString fieldFill = c.fieldFill ? cssColour(*c.fieldFill) : "transparent";
  rule("QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDateEdit",
       QString("background: %1; color: %2; border: 1px solid %3; border-radius: %4; padding: 8px 12px;"
               " min-height: 24px; selection-background-color: %5; selection-color: %6;")
           .arg(fieldFill, cssColour(s.onSurface), cssColour(c.fieldBorder), px(c.fieldRadius),
                cssColour(s.primary), cssColour(s.onPrimary)));
  // The border grows by 1 pixel and the padding shrinks by 1, so the text doesn't move on focus: 1
  // + 8 = 2 + 7 down and 1 + 12 = 2 + 11 across.
  rule("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus, QDateEdit:focus",
       "border: 2px solid " + cssColour(c.fieldFocusBorder) + "; padding: 7px 11px;");
  // Room inside their edge for the focus ring that the style paints there.
  rule("QCheckBox", "padding: 6px;");
  rule("QComboBox::drop-down", "border: none; width: 28px;");
  // Dense fields (the bill grid's cells, whose widths are fixed): less room
  // beside the text, so that an amount, a unit or a choice shows whole.
  rule("QLineEdit[dense=\"true\"], QComboBox[dense=\"true\"]", "padding: 8px 4px;");
  // The same balance for dense fields, 1 + 4 = 2 + 3 across. Without it the dense padding would
  // stay under the thicker focus border and the text would shift by a pixel.
  rule("QLineEdit[dense=\"true\"]:focus, QComboBox[dense=\"true\"]:focus", "padding: 7px 3px;");
  rule("QComboBox[dense=\"true\"]::drop-down", "border: none; width: 14px;");
  rule("QComboBox QAbstractItemView", "background: " + cssColour(c.dialogFill) + "; color: " + cssColour(s.onSurface) +
                                           "; selection-background-color: " + cssColour(s.secondaryContainer) +
                                           "; selection-color: " + cssColour(s.onSecondaryContainer) + ";");
  // Menus: the entry under the keys or the pointer in the primary colour, as
  // plain to see as a focus ring.
  rule("QMenu", "background: " + cssColour(c.dialogFill) + "; color: " + cssColour(s.onSurface) +
                    "; border: 1px solid " + cssColour(c.fieldBorder) + "; padding: 4px 0;");
  rule("QMenu::item", "padding: 8px 24px; background: transparent;");
  rule("QMenu::item:selected", "background: " + cssColour(s.primary) + "; color: " + cssColour(s.onPrimary) + ";");
  // Lists.
  rule("QListView, QTreeView, QTableView", "background: " + cssColour(c.pageBackground) + "; color: " +
                                               cssColour(s.onSurface) + "; border: none;");
  rule("QListView::item, QTreeView::item", "padding: 10px 8px;");
  rule("QListView::item:selected, QTreeView::item:selected, QTableView::item:selected",
       "background: " + cssColour(mix(c.pageBackground, c.listSelected, 0.12)) + "; color: " +
           cssColour(c.listSelected) + ";");
  rule("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"]",  // horizontal and vertical lines
       "color: " + cssColour(c.divider) + "; background: " + cssColour(c.divider) + "; border: none; max-height: 1px;");
  // Scroll bars: a thin handle that shows where it is (3:1), no arrow buttons.
  rule("QScrollBar:vertical", "background: transparent; width: 10px; margin: 0;");
  rule("QScrollBar:horizontal", "background: transparent; height: 10px; margin: 0;");
  // A bar 10 pixels wide less a 2-pixel margin on each side leaves a handle of 6, so the radius of
  // 3 rounds its ends fully.
  rule("QScrollBar::handle", "background: " + cssColour(c.fieldBorder) + "; border-radius: 3px; margin: 2px;");
  rule("QScrollBar::handle:vertical", "min-height: 32px;");
  rule("QScrollBar::handle:horizontal", "min-width: 32px;");
  rule("QScrollBar::add-line, QScrollBar::sub-line", "width: 0; height: 0; border: none;");
  rule("QScrollBar::add-page, QScrollBar::sub-page", "background: transparent;");
  rule("QToolTip", "background: " + cssColour(s.inverseSurface) + "; color: " + cssColour(s.onInverseSurface) +
                       "; border: none; padding: 4px 8px;");
  // The widget kit's own.
  rule("tamvio--ui--Card", QString("background: %1; border-radius: %2; border: %3; margin: %4 0;")
                               .arg(cssColour(c.cardFill), px(c.cardRadius),
                                    c.cardBorder ? "1px solid " + cssColour(*c.cardBorder) : QString("none"),
                                    px(c.cardMarginVertical)));
  rule("tamvio--ui--FloatingActionButton",
       QString("background: %1; color: %2; border-radius: %3; min-width: 56px; min-height: 56px; padding: 0 16px;")
           .arg(cssColour(c.fabFill), cssColour(c.fabContent), px(c.fabRadius)));
  rule("tamvio--ui--MessageBar", QString("background: %1; border-radius: %2;")
                                     .arg(cssColour(c.messageBarFill), px(c.messageBarRadius)));
  rule("tamvio--ui--MessageBar QLabel", "color: " + cssColour(c.messageBarContent) + "; font-size: " + smallText + ";");
  // As specific as the text-button rules above, so that these win inside the bar.
  rule("tamvio--ui--MessageBar QPushButton[kind=\"text\"]",
       "min-height: 36px; min-width: 0; padding: 0 12px; background: transparent; font-size: " + smallText + "; color: " +
           cssColour(c.messageBarAction) + ";");
  rule("tamvio--ui--MessageBar QPushButton[kind=\"text\"]:hover",
       "background: " + cssColour(mix(c.messageBarFill, c.messageBarContent, 0.08)) + ";");
  // The object name outweighs the attribute rules above, so the close button takes the bar's text
  // colour instead of its action colour.
  rule("tamvio--ui--MessageBar QPushButton#message-bar-close", "color: " + cssColour(c.messageBarContent) + ";");
  rule("tamvio--ui--BottomSheet", QString("background: %1; border-top-left-radius: %2; border-top-right-radius: %2;")
                                      .arg(cssColour(c.dialogFill), px(c.dialogRadius)));
  // Square by default, so that neighbours meet without notches; the position rules below round the
  // outer corners. Their 20 pixels is also the focusRadius that SegmentedSwitch sets for its ring,
  // so the two have to change together.
  rule("tamvio--ui--SegmentedSwitch QPushButton",
       QString("min-height: 40px; min-width: 48px; padding: 0 12px; border-radius: 0; background: transparent;"
               " color: %1; border: 1px solid %2; font-size: %3; font-weight: 500;")
           .arg(cssColour(s.onSurface), cssColour(s.outline), smallText));
  rule("tamvio--ui--SegmentedSwitch QPushButton:checked", "background: " + cssColour(c.segmentSelectedFill) +
                                                              "; color: " + cssColour(c.segmentSelectedContent) + ";");
  rule("tamvio--ui--SegmentedSwitch QPushButton[position=\"first\"]",
       "border-top-left-radius: 20px; border-bottom-left-radius: 20px;");
  rule("tamvio--ui--SegmentedSwitch QPushButton[position=\"last\"]",
       "border-top-right-radius: 20px; border-bottom-right-radius: 20px;");
  // Text styles and tones chosen by widgets through dynamic properties.
  for (const auto& [role, name] : kRoleNames) {
    // Asking text() here brings in the scale and the palette looks' weights. Qt matches such
    // properties when it polishes a widget, so one set afterwards shows only once the widget is
    // polished again.
    const TextStyle style = text(role);
    rule(QString("[textStyle=\"%1\"]").arg(name),
         QString("font-size: %1; font-weight: %2;").arg(px(style.pixelSize)).arg(style.weight));
  }
  const ToneColours t = tones();
  const std::array<std::pair<const char*, QRgb>, 7> tones{{{"outline", t.outline},
                                                           {"muted", t.muted},
                                                           {"primary", t.primary},
                                                           {"error", t.error},
                                                           {"positive", t.positive},
                                                           {"negative", t.negative},
                                                           {"warning", t.warning}}};
  // These colours are fitted to the surfaces, while a text or filled button with the error tone
  // matches the heavier rules above and takes its colours straight from the scheme.
  for (const auto& [name, colour] : tones) rule(QString("[tone=\"%1\"]").arg(name), "color: " + cssColour(colour) + ";");
  return css;
}

void AppTheme::applyTo(QApplication& application) const {
  const ColorScheme& s = scheme_;
  const ComponentStyle& c = components_;
  // QApplication takes ownership of the style. The style gets its colours and radii as values, so
  // a changed theme needs a new call; the radii are the ones styleSheet() writes, which keeps what
  // the style paints in line with the sheet's shapes.
  application.setStyle(new KitStyle({.icon = s.onSurfaceVariant,
                                     .error = s.error,
                                     .primary = s.primary,
                                     .ring = c.focusRing,
                                     .ringInner = c.focusRingInner,
                                     .boxBorder = c.checkBoxBorder,
                                     .boxFill = s.primary,
                                     .onBoxFill = s.onPrimary,
                                     .buttonRadius = c.buttonRadius,
                                     .cardRadius = c.cardRadius,
                                     .cardMargin = c.cardMarginVertical}));
  application.setPalette(palette());
  // In points, so that widgets that size their text relative to it can; from
  // the whole pixels the style sheet writes, so that both agree.
  QFont base = text(TextRole::bodyMedium).font();
  // At 96 dots per inch a pixel is 72 / 96 of a point, so 14 pixels are 10.5 points. Setting the
  // point size clears the pixel size, which is read first.
  base.setPointSizeF(base.pixelSize() * 72.0 / 96.0);
  application.setFont(base);
  application.setStyleSheet(styleSheet());
}

void AppTheme::applyTo(QWidget& window) const {
  // Only the palette and the sheet are set on the window; the KitStyle and the base font stay
  // those of the application, so a theme shown this way doesn't bring its own ring colours or base
  // font size.
  window.setPalette(palette());
  window.setStyleSheet(styleSheet());
}

}  // namespace tamvio::ui::theme
