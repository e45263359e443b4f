#pragma once
// The areas of the application as the side menu and the phone menu page list
// them: groups of entries that follow the user's visible rights, and the
// settings that only the menu search finds. Also the one width rule that
// decides between the desktop frame and the phone layout.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace tamvio::l10n {
class CommonTexts;
}
namespace tamvio::app {
class ProviderGraph;
}

namespace tamvio::features {

// Windows at least this wide (logical pixels) get the desktop frame.
inline constexpr int kWideLayoutWidth = 900;

bool isWideWidth(int width);
// Whether the window holding `widget` is wide.
bool isWideLayout(const QWidget& widget);

struct NavDestination {
  std::string path;  // the route it opens, possibly with a query
  std::string icon;  // an icon font ligature
  std::string label;
  std::vector<std::string> words;  // more words the search looks at
  bool inSettings = false;         // true: a setting only the search shows

  // The query is already trimmed and lower-cased.
  bool matches(const std::string& query) const;
};

struct NavGroup {
  std::optional<std::string> id;  // none: its entries stand at top level
  std::optional<std::string> title;
  std::string icon;
  std::vector<NavDestination> entries;
};

// The groups for the visible rights, in menu order; each group keeps its place
// even when empty. Entries whose pages this application leaves out are not listed.
std::vector<NavGroup> navGroups(const l10n::CommonTexts& texts, const std::vector<std::string>& rights,
                                bool multiGodown);
// As above for the open business: its visible rights and its row (not yet
// loaded, or no business: no rights and no godowns).
std::vector<NavGroup> navGroups(app::ProviderGraph& graph, const l10n::CommonTexts& texts);

// The entry at the bottom of the side menu, always shown.
NavDestination settingsDestination(const l10n::CommonTexts& texts);

// The settings the menu search finds, in order (those with a page).
std::vector<NavDestination> settingsEntries(const l10n::CommonTexts& texts, const std::vector<std::string>& rights,
                                            bool multiGodown);

// Whether the open business keeps stock in several godowns (false while its row is not loaded).
bool businessHasGodowns(app::ProviderGraph& graph);

// The menu's search text as it is compared: trimmed and lower-cased.
std::string menuQuery(std::string_view text);

// An element key from a path: the prefix and the path with "/", "?", "=" and "%" as "-".
std::string pathKey(std::string_view prefix, std::string_view path);

// Whether at least one of the names is among the rights.
bool hasAnyRight(const std::vector<std::string>& rights, std::initializer_list<std::string_view> names);

}  // namespace tamvio::features
