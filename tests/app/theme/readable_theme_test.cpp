// What every look must give in light and dark: text that reads (4.5:1),
// edges of fields that show (3:1), a focus ring that stands out on any fill,
// and text sizes the style sheet can carry (whole pixels).
#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>

#include "app/providers/look_notifier.h"
#include "app/theme/app_theme.h"
#include "app/theme/colour_mix.h"
#include "app/theme/contrast.h"

namespace tamvio::app {
namespace {

std::string nameOf(AppLook look) { return std::string(lookKey(look)); }

// Black on white gives (1 + 0.05) / (0 + 0.05) = 21, the largest ratio there is, and a colour on
// itself gives 1, the smallest. The blends check both ends of the alpha range: at 0 the backdrop
// stays as it was, at 255 the upper colour covers it.
TEST(Contrast, RatiosOfKnownPairs) {
  EXPECT_DOUBLE_EQ(contrastRatio(kBlack, kWhite), 21);
  EXPECT_DOUBLE_EQ(contrastRatio(0xFF777777, 0xFF777777), 1);
  EXPECT_NEAR(contrastRatio(0xFF767676, kWhite), 4.54, 0.01);  // the lightest grey that reads on white
  EXPECT_EQ(over(qRgba(255, 255, 255, 0), 0xFF102030), 0xFF102030u);
  EXPECT_EQ(over(qRgba(255, 255, 255, 255), 0xFF102030), kWhite);
}

TEST(Contrast, WithContrastMovesOnlyTheToneAndOnlyWhenNeeded) {
  EXPECT_EQ(withContrast(0xFF1B7F3B, {kWhite}, kTextContrast), 0xFF1B7F3Bu);  // already enough
  const QRgb dark = 0xFF0E1020;
  const QRgb green = withContrast(0xFF1B7F3B, {dark}, kTextContrast);
  EXPECT_GE(contrastRatio(green, dark), kTextContrast);
  EXPECT_GT(relativeLuminance(green), relativeLuminance(0xFF1B7F3B));  // lighter on a dark page
  // The starting green 0x1B7F3B has green 127 and red 27, a gap of 100. Lightening towards white
  // narrows the gap, and 40 or less no longer counts as green here.
  EXPECT_GT(qGreen(green), qRed(green) + 40);  // still a green
}

// A colour of a theme, by the part of the screen it paints.
using Role = std::function<std::optional<QRgb>(const AppTheme&)>;

// One named colour source. The name is used only in failure messages; the function gives no value
// when a look lacks that part, and the pair is then left out.
struct RoleName {
  const char* name;
  Role colour;
};

// Keeps a pointer to the member, not a colour, so the value is read when a theme is passed in and
// one table of pairs serves every look in light and dark.
RoleName component(const char* name, QRgb ComponentStyle::*member) {
  return {name, [member](const AppTheme& t) -> std::optional<QRgb> { return t.components().*member; }};
}
RoleName scheme(const char* name, QRgb ColorScheme::*member) {
  return {name, [member](const AppTheme& t) -> std::optional<QRgb> { return t.scheme().*member; }};
}
RoleName tone(const char* name, QRgb ToneColours::*member) {
  return {name, [member](const AppTheme& t) -> std::optional<QRgb> { return t.tones().*member; }};
}
// Only the palette looks have side menu colours.
RoleName menu(const char* name, std::function<QRgb(const SidebarColors&)> pick) {
  return {name, [pick](const AppTheme& t) -> std::optional<QRgb> {
            // Tested before the dereference below; the empty result makes the contrast test skip
            // the pair.
            if (!t.sidebar()) return std::nullopt;
            return pick(*t.sidebar());
          }};
}

const RoleName page = component("page", &ComponentStyle::pageBackground);
const RoleName card = component("card", &ComponentStyle::cardFill);
const RoleName dialog = component("dialog", &ComponentStyle::dialogFill);
// A look may leave the field fill unset; the page colour then stands for it, so that this role has
// a value in every theme.
const RoleName field{"field", [](const AppTheme& t) -> std::optional<QRgb> {
                       return t.components().fieldFill.value_or(t.components().pageBackground);
                     }};
const RoleName menuTop = menu("menu top", [](const SidebarColors& m) { return m.menuTop; });
const RoleName menuBottom = menu("menu bottom", [](const SidebarColors& m) { return m.menuBottom; });
// The selected fill is laid over the menu colour first, since contrast has to be measured against
// the colour that ends up on the screen. With a see-through fill that colour differs between the
// two ends of the gradient.
const RoleName selectedTop =
    menu("selected row at the top", [](const SidebarColors& m) { return over(m.selectedFill, m.menuTop); });
const RoleName selectedBottom =
    menu("selected row at the bottom", [](const SidebarColors& m) { return over(m.selectedFill, m.menuBottom); });

struct Pair {
  RoleName foreground;
  RoleName background;
  double minimum;
};

// Builds the table of what has to stand out from what. The focus ring row asks for 3 x 3 = 9
// because contrast ratios multiply along the brightness scale: for a fill between the two tones,
// its ratios to both multiply to at least 9, so one of them is at least 3. A fill outside the two
// is even further from the far tone.
std::vector<Pair> pairs() {
  std::vector<Pair> rows;
  // Adds one row per surface, so the nine calls below give 36 rows. Field borders are held against
  // the field's own fill as well as the surfaces around it.
  const auto onSurfaces = [&rows](const RoleName& foreground, double minimum) {
    for (const RoleName& background : {page, card, field, dialog}) rows.push_back({foreground, background, minimum});
  };
  // Text on the page, cards, fields and dialogs.
  onSurfaces(scheme("text", &ColorScheme::onSurface), kTextContrast);
  onSurfaces(tone("muted text", &ToneColours::muted), kTextContrast);
  onSurfaces(tone("outline text", &ToneColours::outline), kTextContrast);
  onSurfaces(tone("primary text", &ToneColours::primary), kTextContrast);
  onSurfaces(tone("error text", &ToneColours::error), kTextContrast);
  onSurfaces(tone("green amount", &ToneColours::positive), kTextContrast);
  onSurfaces(tone("red amount", &ToneColours::negative), kTextContrast);
  onSurfaces(tone("amber warning", &ToneColours::warning), kTextContrast);
  // The edges that show where a control is.
  onSurfaces(component("field border", &ComponentStyle::fieldBorder), kEdgeContrast);
  for (const RoleName& background : {page, card, dialog}) {
    rows.push_back({component("check box border", &ComponentStyle::checkBoxBorder), background, kEdgeContrast});
    rows.push_back({component("outlined button border", &ComponentStyle::outlinedButtonBorder), background,
                    kEdgeContrast});
  }
  // Text on filled controls.
  rows.push_back({scheme("on primary", &ColorScheme::onPrimary), scheme("filled button", &ColorScheme::primary),
                  kTextContrast});
  rows.push_back({scheme("placeholder", &ColorScheme::onSurfaceVariant), field, kTextContrast});
  rows.push_back({component("message bar text", &ComponentStyle::messageBarContent),
                  component("message bar", &ComponentStyle::messageBarFill), kTextContrast});
  rows.push_back({component("message bar action", &ComponentStyle::messageBarAction),
                  component("message bar", &ComponentStyle::messageBarFill), kTextContrast});
  rows.push_back({component("chosen segment text", &ComponentStyle::segmentSelectedContent),
                  component("chosen segment", &ComponentStyle::segmentSelectedFill), kTextContrast});
  rows.push_back({component("button on the FAB", &ComponentStyle::fabContent),
                  component("FAB", &ComponentStyle::fabFill), kTextContrast});
  rows.push_back({scheme("tool tip text", &ColorScheme::onInverseSurface),
                  scheme("tool tip", &ColorScheme::inverseSurface), kTextContrast});
  // The menu entry under the keys stands out from the menu.
  rows.push_back({scheme("chosen menu entry", &ColorScheme::primary), dialog, kEdgeContrast});
  // The ring's two tones so far apart that one of them is 3:1 from any colour.
  rows.push_back({component("focus ring", &ComponentStyle::focusRing),
                  component("focus ring inside", &ComponentStyle::focusRingInner), kEdgeContrast * kEdgeContrast});
  // The side menu.
  for (const RoleName& text : {menu("menu text", [](const SidebarColors& m) { return m.menuText; }),
                               menu("menu muted text", [](const SidebarColors& m) { return m.menuMuted; }),
                               menu("menu highlight", [](const SidebarColors& m) { return m.menuHighlight; })}) {
    for (const RoleName& background : {menuTop, menuBottom, selectedTop, selectedBottom})
      rows.push_back({text, background, kTextContrast});
  }
  rows.push_back({menu("new bill text", [](const SidebarColors& m) { return m.onAction; }),
                  menu("new bill button", [](const SidebarColors& m) { return m.actionFill; }), kTextContrast});
  return rows;
}

// A failed pair does not stop the loops, so one run lists all pairs that fall short, each with its
// look, its mode and both colours in hexadecimal.
TEST(ReadableTheme, EveryLookInLightAndDarkMeetsItsContrasts) {
  const std::vector<Pair> table = pairs();
  for (AppLook look : kAllLooks) {
    for (bool dark : {false, true}) {
      const AppTheme theme = dark ? AppTheme::dark(look) : AppTheme::light(look);
      for (const Pair& pair : table) {
        const auto foreground = pair.foreground.colour(theme);
        const auto background = pair.background.colour(theme);
        // Only the side menu roles can be empty; the others give a colour for every theme.
        if (!foreground || !background) continue;
        EXPECT_GE(contrastRatio(*foreground, *background), pair.minimum)
            << nameOf(look) << (dark ? " dark: " : " light: ") << pair.foreground.name << " on "
            << pair.background.name << std::hex << " (" << *foreground << " on " << *background << ")";
      }
    }
  }
}

TEST(ReadableTheme, ColoursKeepTheirHueWhereTheyMove) {
  // Royal dark: the green and red amounts lighter, not other colours.
  const ToneColours tones = AppTheme::dark(AppLook::royal).tones();
  // The channel gaps stand for the hue: lightening moves the channels towards 255 and narrows the
  // gaps, so a green or red washed out to near white would fail.
  EXPECT_GT(qGreen(tones.positive), qRed(tones.positive) + 40);
  EXPECT_GT(qRed(tones.negative), qGreen(tones.negative) + 80);
  EXPECT_GT(relativeLuminance(tones.positive), relativeLuminance(kPositiveColour));
  // Where a colour already reads, it stays as the look gives it.
  EXPECT_EQ(AppTheme::light(AppLook::royal).tones().negative, kNegativeColour);
  // Needs a look that has side menu colours, as the result is used without a test for absence.
  EXPECT_EQ(AppTheme::light(AppLook::royal).sidebar()->menuHighlight, 0xFFFFD36Bu);
  const AppTheme ocean = AppTheme::light(AppLook::ocean);
  EXPECT_EQ(ocean.sidebar()->menuTop, 0xFF0E6B78u);  // the gradient is the look's own
}

TEST(ReadableTheme, TheStyleSheetWritesWholePixelsAtEveryTextSize) {
  // Captures the number in front of each px, with its dot if it has one: from 13.5px it takes
  // 13.5, which fails below, and from 14px it takes 14, which passes.
  const QRegularExpression length(R"((-?[0-9.]+)px)");
  for (double scale : kTextSteps) {
    const QString css = AppTheme::light(AppLook::royal).withTextScale(scale).styleSheet();
    for (const auto& match : length.globalMatch(css)) {
      EXPECT_FALSE(match.captured(1).contains('.')) << scale << ": " << match.captured(0).toStdString();
    }
  }
}

// Follows a text style from the label's property to its font: the size the label ends up with has
// to match the theme's own size for that role.
TEST(ReadableTheme, LabelsGetTheScaledSizeOfTheirTextStyle) {
  const std::pair<const char*, TextRole> styles[] = {
      {"headlineSmall", TextRole::headlineSmall}, {"titleLarge", TextRole::titleLarge},
      {"titleMedium", TextRole::titleMedium},     {"bodyLarge", TextRole::bodyLarge},
      {"bodyMedium", TextRole::bodyMedium},       {"bodySmall", TextRole::bodySmall},
      {"labelLarge", TextRole::labelLarge},       {"labelSmall", TextRole::labelSmall}};
  for (double scale : kTextSteps) {
    const AppTheme theme = AppTheme::light(AppLook::royal).withTextScale(scale);
    QWidget page;
    theme.applyTo(page);
    for (const auto& [name, role] : styles) {
      auto* label = new QLabel("Aa", &page);
      label->setProperty("textStyle", name);
      // Style rules are applied when a widget is polished, normally on first show. The page is
      // never shown, so polishing is forced here, after the property is set, for a rule that
      // selects on it to match.
      label->ensurePolished();
      // std::lround takes halves away from zero, so a scaled size of 17.5 is expected as 18
      // pixels.
      const int wanted = static_cast<int>(std::lround(theme.text(role).pixelSize));
      EXPECT_EQ(label->font().pixelSize(), wanted) << name << " at " << scale;
    }
  }
}

}  // namespace
}  // namespace tamvio::app
