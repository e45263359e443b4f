// What every look must give in light and dark: text that reads (4.5:1),
// edges of fields that show (3:1), a focus ring that stands out on any fill,
// and text sizes the style sheet can carry (whole pixels).
#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>

#include "app/providers/look_notifier.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/colour_mix.h"
#include "ui/theme/contrast.h"

namespace tamvio::app {

using namespace ui::theme;
namespace {

std::string nameOf(ui::theme::AppLook look) { return std::string(lookKey(look)); }

// Black on white gives the greatest ratio there is, (1 + 0.05) / (0 + 0.05) = 21, and a colour on
// itself the smallest, 1. The last two lines fix the ends of blending: alpha 0 leaves the
// backdrop, alpha 255 hides it.
TEST(Contrast, RatiosOfKnownPairs) {
  EXPECT_DOUBLE_EQ(ui::theme::contrastRatio(kBlack, kWhite), 21);
  EXPECT_DOUBLE_EQ(ui::theme::contrastRatio(0xFF777777, 0xFF777777), 1);
  EXPECT_NEAR(ui::theme::contrastRatio(0xFF767676, kWhite), 4.54, 0.01);  // the lightest grey that reads on white
  EXPECT_EQ(over(qRgba(255, 255, 255, 0), 0xFF102030), 0xFF102030u);
  EXPECT_EQ(over(qRgba(255, 255, 255, 255), 0xFF102030), kWhite);
}

// A colour that already meets the ratio must come back bit for bit. One that does not is made
// lighter or darker until it reads, without turning into another hue.
TEST(Contrast, WithContrastMovesOnlyTheToneAndOnlyWhenNeeded) {
  EXPECT_EQ(ui::theme::withContrast(0xFF1B7F3B, {kWhite}, ui::theme::kTextContrast), 0xFF1B7F3Bu);  // already enough
  const QRgb dark = 0xFF0E1020;
  const QRgb green = ui::theme::withContrast(0xFF1B7F3B, {dark}, ui::theme::kTextContrast);
  EXPECT_GE(ui::theme::contrastRatio(green, dark), ui::theme::kTextContrast);
  EXPECT_GT(ui::theme::relativeLuminance(green), ui::theme::relativeLuminance(0xFF1B7F3B));  // lighter on a dark page
  // The green channel must stay more than 40 above red, so a result faded to grey or white would
  // fail even though it reads well.
  EXPECT_GT(qGreen(green), qRed(green) + 40);  // still a green
}

// A colour of a theme, by the part of the screen it paints.
using Role = std::function<std::optional<QRgb>(const ui::theme::AppTheme&)>;

// Joins a label for failure messages with a function that fetches the colour from whichever theme
// is being tested. The table of pairs can therefore be built once, without a theme.
struct RoleName {
  const char* name;
  Role colour;
};

// Keeps only the pointer to the member and reads it when called, so one entry works for each theme
// it is given. The versions for the scheme and the tones work the same way.
RoleName component(const char* name, QRgb ui::theme::ComponentStyle::*member) {
  return {name, [member](const ui::theme::AppTheme& t) -> std::optional<QRgb> { return t.components().*member; }};
}
RoleName scheme(const char* name, QRgb ui::theme::ColorScheme::*member) {
  return {name, [member](const ui::theme::AppTheme& t) -> std::optional<QRgb> { return t.scheme().*member; }};
}
RoleName tone(const char* name, QRgb ui::theme::ToneColours::*member) {
  return {name, [member](const ui::theme::AppTheme& t) -> std::optional<QRgb> { return t.tones().*member; }};
}
// Only the palette looks have side menu colours.
RoleName menu(const char* name, std::function<QRgb(const ui::theme::SidebarColors&)> pick) {
  // Takes a function instead of a pointer to a member because some menu colours, such as the
  // selected row, have to be computed from two others.
  return {name, [pick](const ui::theme::AppTheme& t) -> std::optional<QRgb> {
            // No value means that the look has no such part. The test then skips the pair, so a
            // look without a side menu does not fail for colours it never paints.
            if (!t.sidebar()) return std::nullopt;
            return pick(*t.sidebar());
          }};
}

const RoleName page = component("page", &ui::theme::ComponentStyle::pageBackground);
const RoleName card = component("card", &ui::theme::ComponentStyle::cardFill);
const RoleName dialog = component("dialog", &ui::theme::ComponentStyle::dialogFill);
// A look may leave the field fill unset; the page background is then what the text in a field is
// measured against.
const RoleName field{"field", [](const ui::theme::AppTheme& t) -> std::optional<QRgb> {
                       return t.components().fieldFill.value_or(t.components().pageBackground);
                     }};
// The menu is a gradient, so text on it is checked at both ends.
const RoleName menuTop = menu("menu top", [](const ui::theme::SidebarColors& m) { return m.menuTop; });
const RoleName menuBottom = menu("menu bottom", [](const ui::theme::SidebarColors& m) { return m.menuBottom; });
// The selected row's fill is blended over the menu colour behind it before measuring, since the
// contrast must be taken against the colour that results. It is done for both ends of the
// gradient.
const RoleName selectedTop =
    menu("selected row at the top", [](const ui::theme::SidebarColors& m) { return over(m.selectedFill, m.menuTop); });
const RoleName selectedBottom =
    menu("selected row at the bottom", [](const ui::theme::SidebarColors& m) { return over(m.selectedFill, m.menuBottom); });

struct Pair {
  RoleName foreground;
  RoleName background;
  double minimum;
};

// Lists each foreground with a background it appears on and the least ratio allowed: 4.5 for text,
// 3 for edges, and 3 × 3 = 9 between the two tones of the focus ring. Ratios multiply along the
// scale of luminance, so a colour lying between two tones 9 apart is at least 3 from one of them,
// and a colour outside them is even further from the far one. A new colour role is covered by the
// tests only once it has a row here.
std::vector<Pair> pairs() {
  std::vector<Pair> rows;
  // Adds four rows for one foreground, one per surface. The eight text colours below thus make 32
  // rows.
  const auto onSurfaces = [&rows](const RoleName& foreground, double minimum) {
    for (const RoleName& background : {page, card, field, dialog}) rows.push_back({foreground, background, minimum});
  };
  // Text on the page, cards, fields and dialogs.
  onSurfaces(scheme("text", &ui::theme::ColorScheme::onSurface), ui::theme::kTextContrast);
  onSurfaces(tone("muted text", &ui::theme::ToneColours::muted), ui::theme::kTextContrast);
  onSurfaces(tone("outline text", &ui::theme::ToneColours::outline), ui::theme::kTextContrast);
  onSurfaces(tone("primary text", &ui::theme::ToneColours::primary), ui::theme::kTextContrast);
  onSurfaces(tone("error text", &ui::theme::ToneColours::error), ui::theme::kTextContrast);
  onSurfaces(tone("green amount", &ui::theme::ToneColours::positive), ui::theme::kTextContrast);
  onSurfaces(tone("red amount", &ui::theme::ToneColours::negative), ui::theme::kTextContrast);
  onSurfaces(tone("amber warning", &ui::theme::ToneColours::warning), ui::theme::kTextContrast);
  // The edges that show where a control is.
  onSurfaces(component("field border", &ui::theme::ComponentStyle::fieldBorder), ui::theme::kEdgeContrast);
  // These controls are measured against the page, cards and dialogs but not against the field
  // fill, so the shared helper with its four surfaces does not fit.
  for (const RoleName& background : {page, card, dialog}) {
    rows.push_back({component("check box border", &ui::theme::ComponentStyle::checkBoxBorder), background, ui::theme::kEdgeContrast});
    rows.push_back({component("outlined button border", &ui::theme::ComponentStyle::outlinedButtonBorder), background,
                    ui::theme::kEdgeContrast});
  }
  // Text on filled controls.
  rows.push_back({scheme("on primary", &ui::theme::ColorScheme::onPrimary), scheme("filled button", &ui::theme::ColorScheme::primary),
                  ui::theme::kTextContrast});
  // Placeholder text is paired with the field fill alone, unlike the text colours above, which
  // must read on all four surfaces.
  rows.push_back({scheme("placeholder", &ui::theme::ColorScheme::onSurfaceVariant), field, ui::theme::kTextContrast});
  // The message bar, the chosen segment, the FAB and the tool tip bring their own fill, so their
  // text is measured against that fill and not against the page.
  rows.push_back({component("message bar text", &ui::theme::ComponentStyle::messageBarContent),
                  component("message bar", &ui::theme::ComponentStyle::messageBarFill), ui::theme::kTextContrast});
  rows.push_back({component("message bar action", &ui::theme::ComponentStyle::messageBarAction),
                  component("message bar", &ui::theme::ComponentStyle::messageBarFill), ui::theme::kTextContrast});
  rows.push_back({component("chosen segment text", &ui::theme::ComponentStyle::segmentSelectedContent),
                  component("chosen segment", &ui::theme::ComponentStyle::segmentSelectedFill), ui::theme::kTextContrast});
  rows.push_back({component("button on the FAB", &ui::theme::ComponentStyle::fabContent),
                  component("FAB", &ui::theme::ComponentStyle::fabFill), ui::theme::kTextContrast});
  rows.push_back({scheme("tool tip text", &ui::theme::ColorScheme::onInverseSurface),
                  scheme("tool tip", &ui::theme::ColorScheme::inverseSurface), ui::theme::kTextContrast});
  // The menu entry under the keys stands out from the menu.
  rows.push_back({scheme("chosen menu entry", &ui::theme::ColorScheme::primary), dialog, ui::theme::kEdgeContrast});
  // The ring's two tones so far apart that one of them is 3:1 from any colour.
  rows.push_back({component("focus ring", &ui::theme::ComponentStyle::focusRing),
                  component("focus ring inside", &ui::theme::ComponentStyle::focusRingInner), ui::theme::kEdgeContrast * ui::theme::kEdgeContrast});
  // The side menu.
  for (const RoleName& text : {menu("menu text", [](const ui::theme::SidebarColors& m) { return m.menuText; }),
                               menu("menu muted text", [](const ui::theme::SidebarColors& m) { return m.menuMuted; }),
                               menu("menu highlight", [](const ui::theme::SidebarColors& m) { return m.menuHighlight; })}) {
    // Three text colours on four backgrounds make twelve rows: plain menu and selected row, each
    // at the top and at the bottom.
    for (const RoleName& background : {menuTop, menuBottom, selectedTop, selectedBottom})
      rows.push_back({text, background, ui::theme::kTextContrast});
  }
  // The button has a fill of its own, so the place in the gradient where it sits does not matter.
  rows.push_back({menu("new bill text", [](const ui::theme::SidebarColors& m) { return m.onAction; }),
                  menu("new bill button", [](const ui::theme::SidebarColors& m) { return m.actionFill; }), ui::theme::kTextContrast});
  return rows;
}

// Runs the whole table against each look, once light and once dark. The failures do not stop the
// loops, so one run names all the pairs that fall short, with look, mode and both colours in
// hexadecimal.
TEST(ReadableTheme, EveryLookInLightAndDarkMeetsItsContrasts) {
  const std::vector<Pair> table = pairs();
  for (ui::theme::AppLook look : ui::theme::kAllLooks) {
    for (bool dark : {false, true}) {
      const ui::theme::AppTheme theme = dark ? ui::theme::AppTheme::dark(look) : ui::theme::AppTheme::light(look);
      for (const Pair& pair : table) {
        const auto foreground = pair.foreground.colour(theme);
        const auto background = pair.background.colour(theme);
        // An absent colour on either side drops the row for this theme; in practice these are the
        // side menu rows.
        if (!foreground || !background) continue;
        EXPECT_GE(ui::theme::contrastRatio(*foreground, *background), pair.minimum)
            << nameOf(look) << (dark ? " dark: " : " light: ") << pair.foreground.name << " on "
            << pair.background.name << std::hex << " (" << *foreground << " on " << *background << ")";
      }
    }
  }
}

// Guards the other side of the contrast rule: a theme could meet its ratios by turning everything
// black or white, so amounts must keep a clear lead in their own channel, and colours that already
// read must stay exactly as given.
TEST(ReadableTheme, ColoursKeepTheirHueWhereTheyMove) {
  // Royal dark: the green and red amounts lighter, not other colours.
  const ui::theme::ToneColours tones = ui::theme::AppTheme::dark(ui::theme::AppLook::royal).tones();
  EXPECT_GT(qGreen(tones.positive), qRed(tones.positive) + 40);
  EXPECT_GT(qRed(tones.negative), qGreen(tones.negative) + 80);
  // On the dark theme the green has to move towards light; a darker shade would lower the
  // contrast.
  EXPECT_GT(ui::theme::relativeLuminance(tones.positive), ui::theme::relativeLuminance(ui::theme::kPositiveColour));
  // Where a colour already reads, it stays as the look gives it.
  EXPECT_EQ(ui::theme::AppTheme::light(ui::theme::AppLook::royal).tones().negative, ui::theme::kNegativeColour);
  // Exact values, so any adjustment of a menu colour that was not needed shows up here.
  EXPECT_EQ(ui::theme::AppTheme::light(ui::theme::AppLook::royal).sidebar()->menuHighlight, 0xFFFFD36Bu);
  const ui::theme::AppTheme ocean = ui::theme::AppTheme::light(ui::theme::AppLook::ocean);
  EXPECT_EQ(ocean.sidebar()->menuTop, 0xFF0E6B78u);  // the gradient is the look's own
}

TEST(ReadableTheme, TheStyleSheetWritesWholePixelsAtEveryTextSize) {
  // Captures the number in front of px, sign and decimals included: 13px gives 13 and passes,
  // 13.5px gives 13.5 and fails on its point.
  const QRegularExpression length(R"((-?[0-9.]+)px)");
  for (double scale : kTextSteps) {
    // The scale multiplies the text sizes and may leave fractions, so the sheet is written anew
    // and searched at each step.
    const QString css = ui::theme::AppTheme::light(ui::theme::AppLook::royal).withTextScale(scale).styleSheet();
    for (const auto& match : length.globalMatch(css)) {
      EXPECT_FALSE(match.captured(1).contains('.')) << scale << ": " << match.captured(0).toStdString();
    }
  }
}

// Compares two routes to the same size: the style sheet, through the label's textStyle property,
// and the theme's own text table. They agree only while both round alike.
TEST(ReadableTheme, LabelsGetTheScaledSizeOfTheirTextStyle) {
  const std::pair<const char*, ui::theme::TextRole> styles[] = {
      {"headlineSmall", ui::theme::TextRole::headlineSmall}, {"titleLarge", ui::theme::TextRole::titleLarge},
      {"titleMedium", ui::theme::TextRole::titleMedium},     {"bodyLarge", ui::theme::TextRole::bodyLarge},
      {"bodyMedium", ui::theme::TextRole::bodyMedium},       {"bodySmall", ui::theme::TextRole::bodySmall},
      {"labelLarge", ui::theme::TextRole::labelLarge},       {"labelSmall", ui::theme::TextRole::labelSmall}};
  for (double scale : kTextSteps) {
    const ui::theme::AppTheme theme = ui::theme::AppTheme::light(ui::theme::AppLook::royal).withTextScale(scale);
    // A new page for each scale; it owns its labels and deletes them with it, so no label keeps
    // the font of an earlier size.
    QWidget page;
    theme.applyTo(page);
    for (const auto& [name, role] : styles) {
      auto* label = new QLabel("Aa", &page);
      // Set before polishing, because the sheet's rules are matched against the property when the
      // widget is polished.
      label->setProperty("textStyle", name);
      // Qt normally polishes a widget just before it is first shown. This one is never shown, so
      // without the call the font would still be the default.
      label->ensurePolished();
      // Rounds to the nearest whole pixel, halves upwards for sizes above zero: 16.5 becomes 17,
      // where a plain cast would give 16.
      const int wanted = static_cast<int>(std::lround(theme.text(role).pixelSize));
      EXPECT_EQ(label->font().pixelSize(), wanted) << name << " at " << scale;
    }
  }
}

}  // namespace
}  // namespace tamvio::app
