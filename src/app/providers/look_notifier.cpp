/*
 * Turns the look, mode and text size into preference strings and back, and holds the current three
 * in memory. Stored text passes through tolerant readers, so a missing or unknown entry becomes
 * its default instead of an error. A text step goes through the same save as a direct choice,
 * which updates the held record, tells listeners and then writes all three keys.
 */
#include "app/providers/look_notifier.h"

#include <algorithm>
#include <charconv>

#include "platform/preferences.h"

namespace tamvio::app {
namespace {

constexpr std::array<std::pair<ui::theme::AppLook, std::string_view>, 6> kLookKeys{{{ui::theme::AppLook::royal, "royal"},
                                                                         {ui::theme::AppLook::ruby, "ruby"},
                                                                         {ui::theme::AppLook::ocean, "ocean"},
                                                                         {ui::theme::AppLook::plum, "plum"},
                                                                         {ui::theme::AppLook::charcoal, "charcoal"},
                                                                         {ui::theme::AppLook::classic, "classic"}}};
constexpr std::array<std::pair<LookMode, std::string_view>, 3> kModeNames{
    {{LookMode::system, "system"}, {LookMode::light, "light"}, {LookMode::dark, "dark"}}};

// The step a stored number names exactly, else the normal size.
double textScaleFrom(const std::optional<std::string>& stored) {
  if (!stored) return 1.0;
  double parsed = 0;
  const char* end = stored->data() + stored->size();
  // The whole string must be a number: "1.15" passes, while "1.15x" stops before the end and gives
  // 1.0.
  const auto [stop, error] = std::from_chars(stored->data(), end, parsed);
  if (error != std::errc() || stop != end) return 1.0;
  // Exact comparison of doubles works here because textOf writes text that parses back to the
  // identical value; a number between steps, such as 1.2, gives 1.0.
  return std::ranges::find(kTextSteps, parsed) != kTextSteps.end() ? parsed : 1.0;
}

// The shortest text that reads back as the same number ("1.15", "1").
std::string textOf(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::string_view lookKey(ui::theme::AppLook look) {
  for (const auto& [value, key] : kLookKeys)
    if (value == look) return key;
  return "royal";
}

ui::theme::AppLook lookFrom(std::optional<std::string_view> key) {
  if (key)
    for (const auto& [value, stored] : kLookKeys)
      if (stored == *key) return value;
  return ui::theme::AppLook::royal;
}

std::string_view lookModeName(LookMode mode) {
  for (const auto& [value, name] : kModeNames)
    if (value == mode) return name;
  return "system";
}

LookNotifier::LookNotifier(platform::Preferences& preferences) : preferences_(preferences) {}

void LookNotifier::build() {
  if (built_) return;
  built_ = true;
  LookSettings loaded;
  loaded.textScale = textScaleFrom(preferences_.value("text_scale"));
  loaded.look = lookFrom(preferences_.value("look"));
  const auto mode = preferences_.value("look_mode");
  // Without a match the mode keeps its default, system.
  for (const auto& [value, name] : kModeNames)
    if (mode && *mode == name) loaded.mode = value;
  // Listeners are told only when the preferences differ from what is held, so a first start with
  // nothing stored stays silent.
  if (loaded == value_) return;
  value_ = loaded;
  changed.tell();
}

void LookNotifier::save(std::optional<ui::theme::AppLook> look, std::optional<LookMode> mode, std::optional<double> textScale) {
  built_ = true;  // what is saved now stands over what the preferences held
  LookSettings next = value_;
  if (look) next.look = *look;
  if (mode) next.mode = *mode;
  if (textScale) next.textScale = *textScale;
  value_ = next;
  changed.tell();
  preferences_.setValue("look", std::string(lookKey(next.look)));
  preferences_.setValue("look_mode", std::string(lookModeName(next.mode)));
  preferences_.setValue("text_scale", textOf(next.textScale));
}

void LookNotifier::stepText(int steps) {
  const auto found = std::ranges::find(kTextSteps, value_.textScale);
  // Index 1 is the 1.0 step, the starting point for a size outside the list.
  const int position = found == kTextSteps.end() ? 1 : static_cast<int>(found - kTextSteps.begin());
  const int last = static_cast<int>(kTextSteps.size()) - 1;
  // Clamping stops at both ends: from 1.3 (index 3), three steps up gives 6, held to 4, which is
  // 1.5. At an end the same size is still saved and told again.
  save(std::nullopt, std::nullopt, kTextSteps[static_cast<std::size_t>(std::clamp(position + steps, 0, last))]);
}

}  // namespace tamvio::app
