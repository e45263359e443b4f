/*
 * Turns the groups, the settings entries, the current section and the search text into one flat
 * list of rows plus the bottom entry, keeping nothing between calls. An empty query gives the
 * grouped list, any other query a flat list of matches. Three small builders fill the rows and
 * their keys, by which the menu finds both the widget to reuse and the row that was clicked.
 */
#include "features/shell/side_menu_rules.h"

#include <algorithm>

#include "l10n/areas/shell.h"

namespace tamvio::features {

namespace {

SideMenuRow entryRow(const NavDestination& entry, bool selected, bool inGroup) {
  SideMenuRow row;
  row.key = pathKey(entry.inSettings ? "find" : "nav", entry.path);
  // Inside an open group the icon stays empty: the heading above carries the group's icon, and the
  // blank keeps the labels aligned.
  row.icon = inGroup ? std::string() : entry.icon;
  row.label = entry.label;
  row.selected = selected;
  row.entry = entry;
  return row;
}

// The group must have an id, which is dereferenced unchecked; sideMenuState handles groups without
// one before it gets here.
SideMenuRow headingRow(const l10n::ShellTexts& texts, const NavGroup& group, bool open, bool selected) {
  SideMenuRow row;
  row.kind = SideMenuRow::Kind::heading;
  row.key = "nav-group-" + *group.id;
  row.icon = group.icon;
  row.label = group.title.value_or("");
  row.trailing = open ? "expand_less" : "expand_more";
  row.trailingName = open ? texts.menuShowLess() : texts.actShowMore();
  row.selected = selected;
  row.groupId = *group.id;
  return row;
}

SideMenuRow labelRow(SideMenuRow::Kind kind, const char* key, std::string label) {
  SideMenuRow row;
  row.kind = kind;
  row.key = key;
  row.label = std::move(label);
  return row;
}

}  // namespace

// Groups without an id are passed over, as they have no heading to open or mark.
std::optional<std::string> sectionGroup(const std::vector<NavGroup>& groups, const std::string& section) {
  for (const auto& group : groups) {
    if (!group.id) continue;
    if (std::any_of(group.entries.begin(), group.entries.end(),
                    [&](const NavDestination& entry) { return entry.path == section; }))
      return group.id;
  }
  return std::nullopt;
}

SideMenuState sideMenuState(const l10n::ShellTexts& texts, const std::vector<NavGroup>& groups,
                            const std::vector<NavDestination>& settings, const std::string& section,
                            const std::string& query, const std::vector<std::string>& openGroups) {
  SideMenuState state;
  const NavDestination bottom = settingsDestination(texts);
  state.bottom = entryRow(bottom, query.empty() && bottom.path == section, false);
  auto& rows = state.rows;
  if (query.empty()) {
    const auto current = sectionGroup(groups, section);
    for (const auto& group : groups) {
      if (group.entries.empty()) continue;
      // A group of one entry needs no heading: its entry is listed directly with its own icon,
      // whatever openGroups says.
      if (!group.id || group.entries.size() == 1) {
        for (const auto& entry : group.entries) rows.push_back(entryRow(entry, entry.path == section, false));
        continue;
      }
      const bool open = std::find(openGroups.begin(), openGroups.end(), *group.id) != openGroups.end();
      // A closed group's heading is marked in place of the current entry it hides. Once the group
      // is open, the entry's own row carries the mark.
      rows.push_back(headingRow(texts, group, open, !open && current == group.id));
      if (!open) continue;
      for (const auto& entry : group.entries) rows.push_back(entryRow(entry, entry.path == section, true));
    }
    return state;
  }
  for (const auto& group : groups) {
    for (const auto& entry : group.entries) {
      if (entry.matches(query)) rows.push_back(entryRow(entry, false, false));
    }
  }
  if (bottom.matches(query)) rows.push_back(entryRow(bottom, false, false));
  // The settings title goes in just before the first match, so it does not appear without one.
  bool titled = false;
  for (const auto& entry : settings) {
    if (!entry.matches(query)) continue;
    if (!titled) rows.push_back(labelRow(SideMenuRow::Kind::settingsTitle, "menu-search-settings", texts.settings()));
    titled = true;
    rows.push_back(entryRow(entry, false, false));
  }
  if (rows.empty()) rows.push_back(labelRow(SideMenuRow::Kind::nothingFound, "menu-search-none", texts.noResults()));
  return state;
}

}  // namespace tamvio::features
