/*
 * Gives each palette look its seven fixed colours and takes the seed from the first of them, with
 * a fixed seed for the look that has no palette.
 */
#include "ui/theme/app_look.h"

namespace tamvio::ui::theme {

std::optional<LookPalette> lookPalette(AppLook look) {
  switch (look) {
    case AppLook::royal:
      // Filled by position, so the values have to follow LookPalette's field order: primary,
      // accent, onAccent, then the four menu colours.
      return LookPalette{0xFF1F2B7A, 0xFFF2B01E, 0xFF2B1D00, 0xFF1F2B7A, 0xFF131A52, 0xFFAAB2E0, 0xFFFFD36B};
    case AppLook::ruby:
      return LookPalette{0xFF7A1B2C, 0xFFE6AE45, 0xFF2E1C00, 0xFF8A2234, 0xFF4A0E1A, 0xFFE5B5BD, 0xFFFFD27A};
    case AppLook::ocean:
      return LookPalette{0xFF0B5E6B, 0xFFFF7A59, 0xFF3A0E00, 0xFF0E6B78, 0xFF06363F, 0xFFA3D4DA, 0xFFFFB199};
    case AppLook::plum:
      return LookPalette{0xFF5B2A86, 0xFFF59E0B, 0xFF2E1A00, 0xFF6A2F99, 0xFF35144F, 0xFFCDB5E6, 0xFFFFC966};
    case AppLook::charcoal:
      return LookPalette{0xFF2F3542, 0xFFF28C28, 0xFF2E1500, 0xFF353B4A, 0xFF15181F, 0xFFB8BECC, 0xFFFFB46B};
    case AppLook::classic:
      break;
  }
  return std::nullopt;
}

QRgb lookSeed(AppLook look) {
  if (const auto palette = lookPalette(look)) return palette->primary;
  return 0xFF0B6E4F;
}

}  // namespace tamvio::ui::theme
