#pragma once
// What the side menu lists, worked out without widgets: the rows in their
// order (group headings, entries, or while searching the matches with the
// settings under their title) and the settings entry at the bottom. The menu
// keeps one widget per row key and sets it to its row.
#include <optional>
#include <string>
#include <vector>

#include "features/common/nav_groups.h"

namespace tamvio::l10n {
class ShellTexts;
}

namespace tamvio::features {

struct SideMenuRow {
  enum class Kind { entry, heading, settingsTitle, nothingFound };
  Kind kind = Kind::entry;
  std::string key;  // the row's object name, unique in the menu
  std::string icon;  // none: a blank of the icon's width
  std::string label;
  std::string trailing;      // a heading's open or closed mark
  std::string trailingName;  // what that mark says to a screen reader
  bool selected = false;
  NavDestination entry{};  // what an entry opens
  std::string groupId;     // what a heading opens or closes
};

struct SideMenuState {
  std::vector<SideMenuRow> rows;
  SideMenuRow bottom;
};

// The group holding the entry of the section (its first), if any.
std::optional<std::string> sectionGroup(const std::vector<NavGroup>& groups, const std::string& section);

// `query` is trimmed and lower-cased (menuQuery); `settings` is only looked at while searching.
SideMenuState sideMenuState(const l10n::ShellTexts& texts, const std::vector<NavGroup>& groups,
                            const std::vector<NavDestination>& settings, const std::string& section,
                            const std::string& query, const std::vector<std::string>& openGroups);

}  // namespace tamvio::features
