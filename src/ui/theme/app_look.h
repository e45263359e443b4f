#pragma once
// The colour looks a person can choose on this computer. Five are palette
// looks (brand colour, accent and side menu colours); classic has only a seed.
#include <QtGui/QRgb>

#include <array>
#include <optional>

namespace tamvio::ui::theme {

enum class AppLook { royal, ruby, ocean, plum, charcoal, classic };

inline constexpr std::array<AppLook, 6> kAllLooks{AppLook::royal, AppLook::ruby,     AppLook::ocean,
                                                  AppLook::plum,  AppLook::charcoal, AppLook::classic};

// The seven key colours of a palette look; primary is also its scheme's seed.
struct LookPalette {
  QRgb primary, accent, onAccent, menuTop, menuBottom, menuMuted, menuHighlight;
};

// None for classic.
std::optional<LookPalette> lookPalette(AppLook look);

// The colour the look's schemes are generated from.
QRgb lookSeed(AppLook look);

}  // namespace tamvio::ui::theme
