#pragma once
// The settings page's small texts (the business and sync summaries), the
// payment terms choice and the language drop-down's entry, each a rule of
// its own, and the rows of the refused changes. Its tiles, their rights and their search are app/router's
// settings_pages, which the side menu reads too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/router/settings_pages.h"
#include "core/json_object.h"
#include "data/local/tables/sync_rejections_table.h"

namespace tamvio::l10n {
class SettingsTexts;
}

namespace tamvio::features::settings {

using app::allowedTiles;
using app::kLanguages;
using app::LanguageChoice;
using app::SearchResult;
using app::searchTiles;
using app::SettingsTile;
using app::ShownTile;
using app::TileFacts;
using app::TileId;

// The business tile's subtitle: the GSTIN part (only regular GST has one),
// then the UPI id when stored, joined with " · ".
std::string businessSummary(const l10n::SettingsTexts& texts, std::string_view gstMode,
                            const std::optional<std::string>& gstin, const std::optional<std::string>& upiId);

// The Sync now tile's subtitle: what waits, then the time of the last sync
// (already formatted for the language) when there was one.
std::string syncSummary(const l10n::SettingsTexts& texts, std::int64_t pending,
                        const std::optional<std::string>& lastSyncTime);

// The payment terms chooser's entries in order; -1 is "no due dates".
inline constexpr int kPaymentTermChoices[] = {-1, 7, 15, 30, 45, 60, 90};
std::string paymentTermText(const l10n::SettingsTexts& texts, int days);
// The choice that carries the tick: the stored days, none counted as -1.
int currentPaymentTerm(const std::optional<std::int64_t>& stored);
// The business columns to save for a choice: none when it is the current one.
std::optional<core::JsonObject> paymentTermsChange(const std::optional<std::int64_t>& stored, int chosen);

// The drop-down's entry for a session locale (English for none or an unknown one).
int languageIndex(std::string_view locale);

// A change the server refused, as its row under the attention tile shows it.
struct RefusedRow {
  std::string opId;
  std::string what;    // "entity · operation"
  std::string reason;  // in the user's language
  bool operator==(const RefusedRow&) const = default;
};
std::vector<RefusedRow> refusedRows(const l10n::SettingsTexts& texts,
                                    const std::vector<data::local::SyncRejection>& rejections);

}  // namespace tamvio::features::settings
