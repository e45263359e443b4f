// Which settings tiles a user's rights and the business leave, what a search
// text keeps of them, the dividers, and the page's small texts and choices.
#include "features/settings/settings_tiles.h"

#include <gtest/gtest.h>

#include "l10n/areas/settings_tests.h"

namespace tamvio::features::settings {
namespace {

// Runs the tile list as the page does: rights and shop facts go into allowedTiles, its tiles go
// through searchTiles, and shown() flattens the result into one string, so a single comparison
// covers keys, order, dividers and the nothing-found mark. The later tests call the small text and
// choice functions directly, with values in and a text, an index or a JSON change out. No window
// or database is used, and the expected texts are the English ones.
const std::vector<std::string> kEveryone{"billing"};
const std::vector<std::string> kOwner{"owner", "users", "settings", "stock", "items", "billing"};

// The keys of the tiles shown, "|" marking a divider before a tile, "?" the nothing-found text.
std::string shown(const std::vector<std::string>& rights, std::string_view query, bool multiGodown = false) {
  // Static, so the English texts are loaded once and serve each later call.
  static const auto texts = l10n::localizationsFor("en");
  const TileFacts facts{rights, true, "Sharma Kirana", multiGodown, 0};
  // The list needs a name of its own: the search result reaches its tiles through pointers, so the
  // list has to live until the loop below is done.
  const auto tiles = allowedTiles(*texts, facts);
  const SearchResult result = searchTiles(tiles, query);
  std::string out;
  for (const ShownTile& tile : result.tiles) {
    if (!out.empty()) out += ' ';
    if (tile.dividerBefore) out += "| ";
    out += tile.tile->key;
  }
  return result.nothingFound ? out + "?" : out;
}

TEST(SettingsSearch, KeepsOnlyTheTilesWhoseWordsHoldTheQueryAfterTheRights) {
  struct Case {
    const char* label;
    std::vector<std::string> rights;
    const char* query;
    const char* expected;
  };
  // The whole list has dividers around sync-now, yet "business bill-history gst-filed taxes" spans
  // that place without a "|", so a search drops them. Rights come first: "backup" finds its tile
  // for the owner and gives a bare "?" for a billing user.
  const std::vector<Case> cases{
      {"gst for a billing user", kEveryone, "gst", "business taxes"},
      {"gst for bill history", {"bill_history"}, "gst", "business bill-history taxes"},
      {"gst for the owner", kOwner, "gst", "business bill-history gst-filed taxes"},
      {"capitals and spaces", kOwner, "  BACKUP ", "backup"},
      {"backup hidden without users", kEveryone, "backup", "?"},
      {"nothing matches", kOwner, "zzzz", "?"},
      {"the business name", kEveryone, "kirana", "business"},
      {"a language in its own script", kEveryone, "ગુજ", "language"},
      {"a look name", kEveryone, "ocean", "theme"},
      {"a product switch", kEveryone, "wholesale", "products"},
  };
  for (const Case& test : cases) EXPECT_EQ(shown(test.rights, test.query), test.expected) << test.label;
}

TEST(SettingsSearch, AnEmptyQueryShowsEveryAllowedTileWithTheDividers) {
  // Three spaces count as no query, so the whole list comes, with no "?" at its end.
  EXPECT_EQ(shown(kEveryone, "   "),
            "business payment-terms products | sync-now | language theme barcode-scanner scale-labels printing errors "
            "transactions loyalty taxes print-setup switch-business logout");
  // With users and devices ahead of it, switch-business gets a divider, which the shorter billing
  // list does without.
  EXPECT_EQ(shown(kOwner, "", true),
            "business payment-terms products backup bill-history gst-filed close-year | sync-now | language theme "
            "barcode-scanner scale-labels printing errors transactions firms godowns loyalty recycle-bin taxes "
            "print-setup users devices | switch-business logout");
}

TEST(SettingsSearch, GodownsNeedTheStockRightAndSeveralGodownsAndTheBusinessTilesNeedTheRecord) {
  const auto texts = l10n::localizationsFor("en");
  // Skips the search, so these strings hold bare keys in order, each followed by a space and with
  // no divider marks.
  const auto keys = [&](TileFacts facts) {
    std::string out;
    for (const auto& tile : allowedTiles(*texts, facts)) out += tile.key + " ";
    return out;
  };
  EXPECT_EQ(keys({{"stock"}, true, "", false, 0}).find("godowns"), std::string::npos);
  EXPECT_NE(keys({{"stock"}, true, "", true, 0}).find("godowns"), std::string::npos);
  EXPECT_EQ(keys({{"billing"}, true, "", true, 0}).find("godowns"), std::string::npos);
  // rfind with position 0 matches only at the very start, so products has to be the first tile
  // when the record is missing.
  EXPECT_EQ(keys({{}, false, "", false, 0}).rfind("products", 0), 0u);  // no business nor payment terms tile
  // The last fact, 2 here and 0 elsewhere, brings in needs-attention right after sync-now.
  EXPECT_NE(keys({{}, true, "", false, 2}).find("sync-now needs-attention language"), std::string::npos);
}

TEST(SettingsTexts, BusinessAndSyncSummaries) {
  const auto t = l10n::localizationsFor("en");
  struct Case {
    const char* mode;
    std::optional<std::string> gstin, upi;
    const char* expected;
  };
  // An empty GSTIN reads like a missing one. Under composition the text is "No GST" even though a
  // GSTIN is stored, and the UPI part appears only when there is an id.
  const std::vector<Case> cases{
      {"regular", std::nullopt, std::nullopt, "GSTIN not added yet"},
      {"regular", "", "shop@upi", "GSTIN not added yet · UPI shop@upi"},
      {"regular", "27AAPFU0939F1ZV", std::nullopt, "GSTIN 27AAPFU0939F1ZV"},
      {"composition", "27AAPFU0939F1ZV", "shop@upi", "No GST · UPI shop@upi"},
  };
  for (const Case& test : cases) EXPECT_EQ(businessSummary(*t, test.mode, test.gstin, test.upi), test.expected);
  EXPECT_EQ(syncSummary(*t, 0, std::nullopt), "Everything is saved online");
  EXPECT_EQ(syncSummary(*t, 1, "10:05 am"), "1 change waiting to sync · Last synced at 10:05 am");
  EXPECT_EQ(syncSummary(*t, 3, std::nullopt), "3 changes waiting to sync");
}

TEST(SettingsChoices, PaymentTermsSaveOnlyAChangeAndNoDueDatesAsNone) {
  // -1 is the choice for no due dates and is stored as null. A shop with nothing stored already
  // has that, so choosing -1 there gives no change to save.
  EXPECT_EQ(paymentTermsChange(30, -1), core::JsonObject::parse(R"({"payment_terms_days":null})"));
  EXPECT_EQ(paymentTermsChange(std::nullopt, -1), std::nullopt);
  EXPECT_EQ(paymentTermsChange(30, 30), std::nullopt);
  EXPECT_EQ(paymentTermsChange(std::nullopt, 15), core::JsonObject::parse(R"({"payment_terms_days":15})"));
  const auto t = l10n::localizationsFor("en");
  EXPECT_EQ(paymentTermText(*t, -1), "No due dates");
  EXPECT_EQ(paymentTermText(*t, 1), "1 day");
  EXPECT_EQ(paymentTermText(*t, 45), "45 days");
  EXPECT_EQ(languageIndex("gu"), 3);
  EXPECT_EQ(languageIndex(""), 0);
  // A code without a match falls back to index 0, the same as an empty one.
  EXPECT_EQ(languageIndex("ta"), 0);
}

}  // namespace
}  // namespace tamvio::features::settings
