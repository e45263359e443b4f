#pragma once
// How this computer shows the application: the colour look, light, dark or
// the desktop's choice, and the text size in five steps. Kept in the
// computer's preferences (never synced, the same for every business and
// person), read once, then held in memory; a change is published before it
// is written, so the whole interface follows at once.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/providers/cells.h"
#include "ui/theme/app_look.h"

namespace tamvio::platform {
class Preferences;
}

namespace tamvio::app {

enum class LookMode { system, light, dark };

inline constexpr std::array<double, 5> kTextSteps{0.85, 1.0, 1.15, 1.3, 1.5};

struct LookSettings {
  ui::theme::AppLook look = ui::theme::AppLook::royal;
  LookMode mode = LookMode::system;
  double textScale = 1.0;  // always one of kTextSteps

  friend bool operator==(const LookSettings&, const LookSettings&) = default;
};

// The stored key of a look (its name), and the first look of a key; royal for none or an unknown key.
std::string_view lookKey(ui::theme::AppLook look);
ui::theme::AppLook lookFrom(std::optional<std::string_view> key);
std::string_view lookModeName(LookMode mode);

class LookNotifier {
public:
  explicit LookNotifier(platform::Preferences& preferences);

  // Reads the preferences (once; later calls keep what is held).
  void build();
  // The held settings; the default record until built.
  const LookSettings& value() const { return value_; }

  // Each given part replaces the held one; published, then all three written.
  void save(std::optional<ui::theme::AppLook> look, std::optional<LookMode> mode, std::optional<double> textScale);
  // Moves the text size by whole steps, held within the five; a size not
  // among them counts as the normal one.
  void stepText(int steps);

  Notice changed;

private:
  platform::Preferences& preferences_;
  LookSettings value_{};
  bool built_ = false;
};

}  // namespace tamvio::app
