// Prints src/app/theme/seed_schemes.cpp: the colour schemes of every look's
// seed, light and dark, as the generator makes them. Run it again only when
// the generator or a seed changes; a test keeps the two in step.
#include <cstdio>

#include "ui/theme/app_look.h"
#include "ui/theme/tonal_palette.h"

namespace {

const char* lookName(tamvio::ui::theme::AppLook look) {
  using tamvio::ui::theme::AppLook;
  switch (look) {
    case AppLook::royal: return "royal";
    case AppLook::ruby: return "ruby";
    case AppLook::ocean: return "ocean";
    case AppLook::plum: return "plum";
    case AppLook::charcoal: return "charcoal";
    case AppLook::classic: return "classic";
  }
  return "";
}

void printScheme(const tamvio::ui::theme::ColorScheme& s) {
  const unsigned values[] = {s.primary, s.onPrimary, s.primaryContainer, s.onPrimaryContainer,
                             s.secondary, s.onSecondary, s.secondaryContainer, s.onSecondaryContainer,
                             s.tertiary, s.onTertiary, s.tertiaryContainer, s.onTertiaryContainer,
                             s.error, s.onError, s.errorContainer, s.onErrorContainer,
                             s.surface, s.onSurface, s.onSurfaceVariant, s.surfaceDim, s.surfaceBright,
                             s.surfaceContainerLowest, s.surfaceContainerLow, s.surfaceContainer,
                             s.surfaceContainerHigh, s.surfaceContainerHighest, s.outline, s.outlineVariant,
                             s.inverseSurface, s.onInverseSurface, s.inversePrimary, s.shadow, s.scrim};
  std::printf("    {%s,", s.dark ? "true" : "false");
  int column = 0;
  for (unsigned value : values) {
    if (column++ % 6 == 0) std::printf("\n     ");
    std::printf(" 0x%08X,", value);
  }
  std::printf("},\n");
}

}  // namespace

int main() {
  std::printf(
      "// Made by tools/theme_schemes from the looks' seeds; do not edit by hand.\n"
      "#include \"app/theme/seed_schemes.h\"\n\n"
      "namespace tamvio::ui::theme {\n\n"
      "namespace {\n\n"
      "// Light and dark of each look, in the order of AppLook; the members in the\n"
      "// order of ColorScheme.\n"
      "const ColorScheme kSchemes[][2] = {\n");
  for (auto look : tamvio::ui::theme::kAllLooks) {
    std::printf("  {  // %s\n", lookName(look));
    for (bool dark : {false, true}) printScheme(tamvio::ui::theme::schemeFromSeed(tamvio::ui::theme::lookSeed(look), dark));
    std::printf("  },\n");
  }
  std::printf(
      "};\n\n"
      "}  // namespace\n\n"
      "const ColorScheme& seedScheme(AppLook look, bool dark) {\n"
      "  return kSchemes[static_cast<int>(look)][dark ? 1 : 0];\n"
      "}\n\n"
      "}  // namespace tamvio::ui::theme\n");
}
