/*
 * Sorts the navigation groups into menu sections and fills in the words around them. The groups
 * are walked twice: first all entries from groups without an id are gathered into one section,
 * then each group with an id makes its own. The given order holds within both parts.
 */
#include "features/shell/phone_menu_rules.h"

#include "l10n/areas/shell.h"

namespace tamvio::features {

PhoneMenuState phoneMenuState(const l10n::ShellTexts& texts, const std::vector<NavGroup>& groups,
                              const std::vector<std::string>& rights, const std::string& businessName,
                              const std::optional<std::pair<std::string, std::string>>& user) {
  PhoneMenuState state;
  state.businessName = businessName.empty() ? texts.addShopName() : businessName;
  if (user) state.user = user->first.empty() ? user->second : user->first;
  const auto entriesOf = [](const NavGroup& group, std::vector<PhoneMenuEntry>& into) {
    for (const auto& entry : group.entries) {
      if (entry.path != "/") into.push_back({pathKey("menu-nav", entry.path), entry.icon, entry.label, entry.path});
    }
  };
  // The entries without a group come first, under one heading of their own.
  PhoneMenuSection mine{"mine", texts.navMyBusiness(), {}};
  for (const auto& group : groups) {
    if (!group.id) entriesOf(group, mine.entries);
  }
  if (!mine.entries.empty()) state.sections.push_back(std::move(mine));
  for (const auto& group : groups) {
    if (!group.id) continue;
    PhoneMenuSection section{*group.id, group.title.value_or(""), {}};
    entriesOf(group, section.entries);
    // A group whose one entry is "/" ends up empty here and gets no heading.
    if (!section.entries.empty()) state.sections.push_back(std::move(section));
  }
  state.backup = hasAnyRight(rights, {"users"});
  // Reads state.user, so it must follow the choice between name and phone number above.
  state.lockLabel = texts.switchUser(state.user.value_or(""));
  return state;
}

}  // namespace tamvio::features
