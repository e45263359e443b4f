/*
 * Checks the colour arithmetic and the themes built on it, from tonal palettes through generated
 * schemes to the finished palette and style sheet, and the reading of the desktop's dark mode
 * reply. Schemes come from a stored table that must equal what the generator computes from a
 * look's seed; the classic look uses them as they are, while palette looks replace some roles.
 * Expected colours are written either as numbers or as the mix() they come from.
 */
#include "ui/theme/app_theme.h"

#include <gtest/gtest.h>

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

#include "ui/theme/colour_mix.h"
#include "ui/theme/seed_schemes.h"
#include "ui/theme/system_mode.h"
#include "ui/theme/tonal_palette.h"

namespace tamvio::ui::theme {
namespace {

// With chroma 0 the hue has no influence, so the tone alone decides the colour, from black at 0 to
// white at 100.
TEST(TonalPalette, GreyTonesAreTheirLightness) {
  // Tone is L*: a grey of L* 50 is #777777, and so on.
  const TonalPalette grey(0, 0);
  const std::pair<double, QRgb> rows[] = {{0, 0xFF000000}, {40, 0xFF5E5E5E}, {50, 0xFF777777},
                                          {90, 0xFFE2E2E2}, {99, 0xFFFCFCFC}, {100, 0xFFFFFFFF}};
  for (const auto& [tone, colour] : rows) EXPECT_EQ(grey.tone(tone), colour) << tone;
}

// At tone 100 the gamut holds nothing but white, so the high chroma must disappear completely
// there.
TEST(TonalPalette, ErrorPaletteHasItsKnownTones) {
  // Hue 25, chroma 84: out of sRGB's reach at most tones, so these check the
  // search for the highest chroma the gamut allows as well.
  const TonalPalette error(25, 84);
  const std::pair<double, QRgb> rows[] = {{10, 0xFF410001}, {20, 0xFF680003}, {30, 0xFF930006}, {40, 0xFFBA1B1B},
                                          {80, 0xFFFFB4A9}, {90, 0xFFFFDAD4}, {100, 0xFFFFFFFF}};
  for (const auto& [tone, colour] : rows) EXPECT_EQ(error.tone(tone), colour) << tone;
}

// Going to hue, chroma and tone and back involves rounding, so the three channels together may
// differ by up to 3.
TEST(TonalPalette, ColoursInGamutComeBackFromTheirHct) {
  for (QRgb colour : {0xFF1F2B7Au, 0xFF7A1B2Cu, 0xFF0B5E6Bu, 0xFF5B2A86u, 0xFF2F3542u, 0xFF0B6E4Fu, 0xFFF2B01Eu}) {
    const Hct hct = hctOf(colour);
    const QRgb back = colourOf(hct);
    EXPECT_LE(std::abs(qRed(back) - qRed(colour)) + std::abs(qGreen(back) - qGreen(colour)) +
                  std::abs(qBlue(back) - qBlue(colour)),
              3)
        << std::hex << colour << " came back as " << back;
  }
}

TEST(SeedSchemes, EqualWhatTheGeneratorMakes) {
  // Covers every look in light and dark. The stored table does not follow the generator or the
  // seeds by itself, so a change to either shows up here.
  for (AppLook look : kAllLooks)
    for (bool dark : {false, true})
      EXPECT_EQ(seedScheme(look, dark), schemeFromSeed(lookSeed(look), dark))
          << "look " << static_cast<int>(look) << (dark ? " dark" : " light")
          << ": run theme_schemes again and keep its output as seed_schemes.cpp";
}

TEST(AppTheme, ClassicFollowsItsSeedAndHasNoSideMenuColours) {
  for (bool dark : {false, true}) {
    const AppTheme theme = dark ? AppTheme::dark(AppLook::classic) : AppTheme::light(AppLook::classic);
    EXPECT_EQ(theme.scheme(), seedScheme(AppLook::classic, dark));
    EXPECT_FALSE(theme.sidebar().has_value());
    EXPECT_EQ(theme.isDark(), dark);
  }
}

// The dark menu keeps 55% of each light channel: for the top, 0x1F, 0x2B and 0x7A become 17, 24
// and 67. The gold of the action is not darkened.
TEST(AppTheme, RoyalDarkSideMenuIsDarkenedAndItsActionGold) {
  const AppTheme theme = AppTheme::dark(AppLook::royal);
  // Looks may have no side menu, so this must hold before the optional is dereferenced.
  ASSERT_TRUE(theme.sidebar().has_value());
  const SidebarColors& menu = *theme.sidebar();
  EXPECT_EQ(menu.menuTop, mix(0xFF1F2B7A, kBlack, 0.45));
  EXPECT_EQ(menu.menuBottom, mix(0xFF131A52, kBlack, 0.45));
  EXPECT_EQ(menu.actionFill, 0xFFF2B01Eu);
  EXPECT_EQ(menu.onAction, 0xFF2B1D00u);
  EXPECT_EQ(menu.menuText, kWhite);
  // Alpha 31 of 255 is about 12%, so the selected entry lets the menu's own colour show through.
  EXPECT_EQ(qAlpha(menu.selectedFill), 31);
  // Copied by value, because the theme is a temporary that is gone after this statement.
  const SidebarColors light = *AppTheme::light(AppLook::royal).sidebar();
  EXPECT_EQ(light.menuTop, 0xFF1F2B7Au);
  EXPECT_EQ(light.menuBottom, 0xFF131A52u);
}

TEST(AppTheme, PaletteLooksReplaceTheGeneratedRoles) {
  const AppTheme light = AppTheme::light(AppLook::ocean);
  EXPECT_EQ(light.scheme().primary, 0xFF0B5E6Bu);
  // The accent loses 42% towards black on a light page: red 0xFF becomes 255 * 0.58, about 148.
  EXPECT_EQ(light.scheme().secondary, mix(0xFFFF7A59, kBlack, 0.42));
  EXPECT_EQ(light.scheme().surface, 0xFFFAF8F4u);
  EXPECT_EQ(light.scheme().surfaceContainerLowest, kWhite);
  EXPECT_EQ(light.components().cardFill, kWhite);
  // What no replacement names stays generated.
  EXPECT_EQ(light.scheme().tertiary, seedScheme(AppLook::ocean, false).tertiary);

  const AppTheme dark = AppTheme::dark(AppLook::ocean);
  EXPECT_EQ(dark.scheme().primary, mix(0xFF0B5E6B, kWhite, 0.68));
  // Dark surfaces are one near-black base tinted with the look's primary: 8% here, 24% for the
  // highest container, 32% for the outline. With 8%, green goes from 12 towards 94 and lands at
  // about 19.
  EXPECT_EQ(dark.scheme().surface, mix(0xFF0B0C12, 0xFF0B5E6B, 0.08));
  EXPECT_EQ(dark.scheme().surfaceContainerHighest, mix(0xFF0B0C12, 0xFF0B5E6B, 0.24));
  EXPECT_EQ(dark.scheme().outlineVariant, mix(0xFF0B0C12, 0xFF0B5E6B, 0.32));
  // Cards are plain white in the light theme but follow a scheme role in the dark one.
  EXPECT_EQ(dark.components().cardFill, dark.scheme().surfaceContainerLow);
  // The floating button takes the accent undimmed, the same colour that the light scheme darkens
  // for its secondary role.
  EXPECT_EQ(dark.components().fabFill, 0xFFFF7A59u);
  EXPECT_EQ(dark.components().fabContent, 0xFF3A0E00u);
}

// Plum stands for the palette looks and classic for the untouched type scale, whose headline stays
// at weight 400.
TEST(AppTheme, PaletteLooksHaveBolderHeadlines) {
  EXPECT_EQ(AppTheme::light(AppLook::plum).text(TextRole::headlineSmall).weight, 700);
  EXPECT_DOUBLE_EQ(AppTheme::light(AppLook::plum).text(TextRole::headlineSmall).letterSpacing, -0.3);
  EXPECT_EQ(AppTheme::light(AppLook::plum).text(TextRole::titleMedium).weight, 600);
  EXPECT_EQ(AppTheme::light(AppLook::classic).text(TextRole::headlineSmall).weight, 400);
  EXPECT_EQ(AppTheme::light(AppLook::classic).text(TextRole::bodySmall).pixelSize, 12);
}

TEST(AppTheme, PaletteAndStyleSheetCarryTheScheme) {
  const AppTheme theme = AppTheme::light(AppLook::royal);
  const QPalette palette = theme.palette();
  EXPECT_EQ(palette.color(QPalette::Window).rgba(), 0xFFFAF8F4u);
  EXPECT_EQ(palette.color(QPalette::Highlight).rgba(), 0xFF1F2B7Au);
  const QString css = theme.styleSheet();
  // Qt style sheets write the :: of a namespaced class as --, so renaming the class or its
  // namespace breaks this rule without a compile error.
  EXPECT_TRUE(css.contains("tamvio--ui--FloatingActionButton { background: #f2b01e;")) << css.toStdString();
  // The outline colour as a text tone: a shade darker, so that it reads (4.5:1) on the page.
  EXPECT_TRUE(css.contains("[tone=\"outline\"] { color: " + cssColour(theme.tones().outline) + "; }"));
  // The text tone must be opaque, since a translucent one would change with what lies behind it.
  EXPECT_EQ(qAlpha(theme.tones().outline), 255);
  EXPECT_LT(qRed(theme.tones().outline), 0x7A);
}

// Builds the replies by hand, so no bus is needed. The value is accepted in one or two layers of
// variants, and only the unsigned number 1 means dark. Other numbers, a string, an error reply and
// an empty message all count as not dark.
TEST(SystemMode, DarkOnlyForAReplyHoldingOne) {
  const QDBusMessage call = QDBusMessage::createMethodCall("a.b", "/a", "a.b", "Read");
  const auto reply = [&call](QVariant value) { return call.createReply(QVariantList{value}); };
  const auto wrapped = [](QVariant value) { return QVariant::fromValue(QDBusVariant(value)); };
  EXPECT_TRUE(prefersDarkFromReply(reply(wrapped(wrapped(1u)))));
  EXPECT_TRUE(prefersDarkFromReply(reply(wrapped(1u))));
  EXPECT_FALSE(prefersDarkFromReply(reply(wrapped(wrapped(2u)))));
  EXPECT_FALSE(prefersDarkFromReply(reply(wrapped(wrapped(0u)))));
  EXPECT_FALSE(prefersDarkFromReply(reply(wrapped(QString("dark")))));
  EXPECT_FALSE(prefersDarkFromReply(call.createErrorReply("org.freedesktop.portal.Error.NotFound", "no")));
  EXPECT_FALSE(prefersDarkFromReply(QDBusMessage()));
}

}  // namespace
}  // namespace tamvio::ui::theme
