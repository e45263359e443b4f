#pragma once
// The settings and administration pages as plain data, the one list that the
// settings page and the side menu's search both read: each tile's key, route,
// title, the rights and the business it needs, and the words each search
// looks in. No widgets, no Qt: the page draws what these rules return and the
// menu lists them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::l10n {
class AppRouterTexts;
}

namespace tamvio::app {

// In the order the page lists them.
enum class TileId {
  business,
  paymentTerms,
  productSettings,
  backup,
  billHistory,
  gstFiled,
  closeYear,
  syncNow,
  needsAttention,
  language,
  theme,
  barcodeScanner,
  scaleLabels,
  printing,
  errorReport,
  transactions,
  firmsGodowns,
  godowns,
  loyalty,
  recycleBin,
  taxes,
  printSetup,
  users,
  devices,
  switchBusiness,
  logout,
};

// What decides which tiles exist and what the searched ones say.
struct TileFacts {
  std::vector<std::string> visibleRights;
  bool businessLoaded = false;
  std::string businessName;
  bool multiGodown = false;
  std::int64_t refusedCount = 0;  // operations the server did not accept
};

// The side menu's search names a tile by another label as well (the look
// by "Look", opening the settings page searching that label).
struct MenuAlias {
  std::string label;
  std::vector<std::string> words;
};

struct SettingsTile {
  TileId id;
  std::string key;                   // the tile's object name ("settings-tile-" and this)
  std::optional<std::string> route;  // pushed on tap; none: the tile acts itself
  std::string title;                 // as the side menu lists it
  std::vector<std::string> words;    // what the page's search looks in
  std::vector<std::string> menuWords;  // what the side menu's search looks in besides the title
  std::optional<MenuAlias> menuAlias;
};

// The tiles the rights and the business allow, in page order.
std::vector<SettingsTile> allowedTiles(const l10n::AppRouterTexts& texts, const TileFacts& facts);

// The tiles the side menu's search finds, in its order (a tile, or its
// alias), of those the page lists: the pages, then the choices made on the
// settings page itself.
struct MenuSetting {
  TileId tile;
  bool alias = false;
};
std::span<const MenuSetting> menuSettings();

// What the page shows for a search text: the tiles left, each with whether a
// divider line comes before it, and whether to say that nothing was found.
struct ShownTile {
  const SettingsTile* tile;
  bool dividerBefore = false;
};
struct SearchResult {
  std::vector<ShownTile> tiles;
  bool nothingFound = false;
};

// Trimmed and lower-cased (full Unicode), the query is looked for in each
// word of each tile; an empty one shows every tile with the page's dividers
// (before Sync now, before Language, and before Switch business while the
// team and devices tiles are there).
SearchResult searchTiles(const std::vector<SettingsTile>& tiles, std::string_view query);

// The interface languages, each named in its own script, in the drop-down's order.
struct LanguageChoice {
  const char* shown;
  const char* code;
};
inline constexpr LanguageChoice kLanguages[] = {
    {"English", "en"}, {"हिन्दी", "hi"}, {"मराठी", "mr"}, {"ગુજરાતી", "gu"}, {"বাংলা", "bn"}};
}  // namespace tamvio::app
