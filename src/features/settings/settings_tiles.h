#pragma once
// The tiles of the settings page as plain data: which ones the user's rights
// and the business allow, in their fixed order, the words a search looks in,
// and which of them a search text leaves. No widgets: the page draws what
// these rules return. Also the page's small texts (the business and sync
// summaries) and the payment terms choice, each a rule of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_object.h"

namespace tamvio::l10n {
class AppLocalizations;
}

namespace tamvio::features::settings {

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

struct SettingsTile {
  TileId id;
  std::string key;                   // the tile's object name ("settings-tile-" and this)
  std::optional<std::string> route;  // pushed on tap; none: the tile acts itself
  std::vector<std::string> words;    // what a search looks in
};

// The tiles the rights and the business allow, in page order.
std::vector<SettingsTile> allowedTiles(const l10n::AppLocalizations& texts, const TileFacts& facts);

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

// The business tile's subtitle: the GSTIN part (only regular GST has one),
// then the UPI id when stored, joined with " · ".
std::string businessSummary(const l10n::AppLocalizations& texts, std::string_view gstMode,
                            const std::optional<std::string>& gstin, const std::optional<std::string>& upiId);

// The Sync now tile's subtitle: what waits, then the time of the last sync
// (already formatted for the language) when there was one.
std::string syncSummary(const l10n::AppLocalizations& texts, std::int64_t pending,
                        const std::optional<std::string>& lastSyncTime);

// The payment terms chooser's entries in order; -1 is "no due dates".
inline constexpr int kPaymentTermChoices[] = {-1, 7, 15, 30, 45, 60, 90};
std::string paymentTermText(const l10n::AppLocalizations& texts, int days);
// The choice that carries the tick: the stored days, none counted as -1.
int currentPaymentTerm(const std::optional<std::int64_t>& stored);
// The business columns to save for a choice: none when it is the current one.
std::optional<core::JsonObject> paymentTermsChange(const std::optional<std::int64_t>& stored, int chosen);

// The interface languages, each named in its own script, in the drop-down's order.
struct LanguageChoice {
  const char* shown;
  const char* code;
};
inline constexpr LanguageChoice kLanguages[] = {
    {"English", "en"}, {"हिन्दी", "hi"}, {"मराठी", "mr"}, {"ગુજરાતી", "gu"}, {"বাংলা", "bn"}};
// The drop-down's entry for a session locale (English for none or an unknown one).
int languageIndex(std::string_view locale);

}  // namespace tamvio::features::settings
