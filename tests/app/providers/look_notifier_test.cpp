/*
 * Checks how the look, the light or dark mode and the text size are read from preferences,
 * changed, stepped and applied to a theme. Settings are stored as three text keys; build() reads
 * them into the notifier, and save() tells listeners first and writes the keys afterwards. Text
 * steps move along a fixed scale and stop at its ends. The last test works on the theme alone,
 * comparing font sizes and style sheet text.
 */
#include "app/providers/look_notifier.h"

#include <gtest/gtest.h>

#include "ui/theme/app_theme.h"
#include "platform/preferences.h"

namespace tamvio::app {
namespace {

using Stored = std::map<std::string, std::string>;

// The notifier and its store live only for this call; the settings are returned by value. Nothing
// stored is read until build() is called.
LookSettings loadedFrom(const Stored& stored) {
  platform::InMemoryPreferences preferences;
  for (const auto& [key, value] : stored) preferences.setValue(key, value);
  LookNotifier notifier(preferences);
  notifier.build();
  return notifier.value();
}

TEST(LookNotifier, ReadsWhatIsStoredAndFallsBackPartByPart) {
  // Each part falls back alone to royal, system or 1.0. Sizes are compared as numbers, not as
  // text, so "1.50" is accepted as 1.5, while "1.2" is a number but not a step.
  const std::pair<Stored, LookSettings> rows[] = {
      {{}, {}},
      {{{"look", "ocean"}, {"look_mode", "dark"}, {"text_scale", "1.15"}}, {ui::theme::AppLook::ocean, LookMode::dark, 1.15}},
      {{{"look", "classic"}, {"look_mode", "light"}, {"text_scale", "0.85"}}, {ui::theme::AppLook::classic, LookMode::light, 0.85}},
      // Unknown look and mode, a size that is not a step, a size with trailing text.
      {{{"look", "Ocean"}, {"look_mode", "night"}, {"text_scale", "1.2"}}, {}},
      {{{"text_scale", "1.5x"}}, {}},
      {{{"text_scale", "1.50"}}, {ui::theme::AppLook::royal, LookMode::system, 1.5}},
  };
  for (const auto& [stored, expected] : rows) {
    const LookSettings loaded = loadedFrom(stored);
    EXPECT_EQ(loaded, expected) << (stored.empty() ? "nothing stored" : stored.begin()->second);
  }
}

// Records what the preferences held each time the notifier told its listeners.
TEST(LookNotifier, PublishesBeforeWritingAndWritesAllThree) {
  platform::InMemoryPreferences preferences;
  LookNotifier notifier(preferences);
  std::vector<std::optional<std::string>> storedWhenTold;
  std::vector<LookSettings> told;
  // Runs inside save(), so it captures the store as it is at the moment of telling.
  const Listening listening = notifier.changed.listen([&] {
    told.push_back(notifier.value());
    storedWhenTold.push_back(preferences.value("look"));
  });
  // An absent argument keeps the current part, here still the default mode and size.
  notifier.save(ui::theme::AppLook::plum, std::nullopt, std::nullopt);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], (LookSettings{ui::theme::AppLook::plum, LookMode::system, 1.0}));
  // The store held no look yet when the listener ran, which proves the order.
  EXPECT_EQ(storedWhenTold[0], std::nullopt);
  EXPECT_EQ(preferences.value("look"), "plum");
  EXPECT_EQ(preferences.value("look_mode"), "system");
  EXPECT_EQ(preferences.value("text_scale"), "1");

  notifier.save(std::nullopt, LookMode::dark, 1.3);
  EXPECT_EQ(notifier.value(), (LookSettings{ui::theme::AppLook::plum, LookMode::dark, 1.3}));
  LookNotifier again(preferences);
  again.build();
  EXPECT_EQ(again.value(), notifier.value());
}

TEST(LookNotifier, TextSizeStepsStayWithinTheFive) {
  // The steps are 0.85, 1.0, 1.15, 1.3 and 1.5. From 1.15, three steps up would pass the end and
  // stop at 1.5; from 1.3, two down give 1.0.
  const std::tuple<double, int, double> rows[] = {
      {1.0, +1, 1.15}, {1.0, -1, 0.85}, {1.5, +1, 1.5}, {0.85, -1, 0.85}, {1.15, +3, 1.5}, {1.3, -2, 1.0},
  };
  for (const auto& [from, steps, expected] : rows) {
    platform::InMemoryPreferences preferences;
    LookNotifier notifier(preferences);
    notifier.save(std::nullopt, std::nullopt, from);
    notifier.stepText(steps);
    EXPECT_EQ(notifier.value().textScale, expected) << from << " by " << steps;
  }
  // A size outside the steps counts as the normal one.
  platform::InMemoryPreferences preferences;
  LookNotifier notifier(preferences);
  notifier.save(std::nullopt, std::nullopt, 1.2);
  // Counted from 1.0, one step up gives 1.15, which is smaller than the 1.2 before it.
  notifier.stepText(+1);
  EXPECT_EQ(notifier.value().textScale, 1.15);
}

TEST(LookNotifier, TheThemeScalesEveryTextSize) {
  const ui::theme::AppTheme normal = ui::theme::AppTheme::light(ui::theme::AppLook::royal);
  const ui::theme::AppTheme bigger = normal.withTextScale(1.5);
  // The normal sizes are 14 and 32, so a factor of 1.5 gives 21 and 48.
  EXPECT_DOUBLE_EQ(bigger.text(ui::theme::TextRole::bodyMedium).pixelSize, 21);
  EXPECT_DOUBLE_EQ(bigger.text(ui::theme::TextRole::headlineLarge).pixelSize, 48);
  EXPECT_EQ(bigger.text(ui::theme::TextRole::bodyMedium).font().pixelSize(), 21);
  EXPECT_TRUE(normal.styleSheet().contains("font-size: 17px"));
  EXPECT_TRUE(bigger.styleSheet().contains("font-size: 26px"));  // 25.5, in the whole pixels Qt takes
  // A 14px left in the sheet would be a rule the scale missed; those become 21px.
  EXPECT_FALSE(bigger.styleSheet().contains("font-size: 14px"));
  EXPECT_TRUE(bigger.styleSheet().contains("font-size: 21px"));
}

}  // namespace
}  // namespace tamvio::app
