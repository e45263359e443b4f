#pragma once
// What the phone's menu page shows, worked out without widgets: the business
// card's words, one section per menu group with its entries (the home page
// left out, as its tab is always there), and the last card's rows.
#include <optional>
#include <string>
#include <vector>

#include "features/common/nav_groups.h"

namespace tamvio::l10n {
class ShellTexts;
}

namespace tamvio::features {

struct PhoneMenuEntry {
  std::string key;  // the row's object name
  std::string icon;
  std::string label;
  std::string path;
};

struct PhoneMenuSection {
  std::string key;  // the group's id, "mine" for the entries without a group
  std::string heading;
  std::vector<PhoneMenuEntry> entries;  // never empty
};

struct PhoneMenuState {
  std::string businessName;         // the shop's name, or the prompt to give one
  std::optional<std::string> user;  // the active user's name, else phone number
  std::vector<PhoneMenuSection> sections;
  bool backup = false;  // the backup row is offered
  std::string lockLabel;
};

// `businessName` is trimmed already (empty: none); `user` is the active
// user's name and phone number, none without one.
PhoneMenuState phoneMenuState(const l10n::ShellTexts& texts, const std::vector<NavGroup>& groups,
                              const std::vector<std::string>& rights, const std::string& businessName,
                              const std::optional<std::pair<std::string, std::string>>& user);

}  // namespace tamvio::features
