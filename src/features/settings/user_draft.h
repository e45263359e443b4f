#pragma once
// The add-or-edit form of one person of the business, apart from its widgets:
// name, mobile number, role, the firms the person may use, the ticks for all
// firms and any firm's own ticks, and the one scope. The dialog shows a draft
// and sends the user's choices to it; the draft decides what each choice does
// to the rest (a new role brings its standard ticks and drops every firm's
// own) and what is sent on save.
#include <optional>
#include <string>
#include <vector>

#include "features/settings/rights_grid_rules.h"

namespace tamvio::features::settings {

// The roles a person can be given here, in the order they are offered.
const std::vector<std::string>& offeredRoles();

enum class DraftProblem { nameMissing, phoneInvalid, roleMissing };

// What the rights part of the person dialog shows for a draft.
struct RightsShown {
  std::optional<RoleDefinition> definition;  // the chosen role's; none hides the part
  bool chipLine = false;                     // "ticks for" and its chips: only with more than one firm
  std::vector<std::string> chipFirms;        // the firms whose chip shows, in the listed order
  std::optional<std::string> ticking;        // the chip pressed; none: the one for all firms
  bool ownSwitch = false;                    // a firm's chip is pressed: its own-ticks switch shows
  bool ownOn = false;
  std::optional<Json> grid;                  // what the editor shows; none: no editor
};

struct UserDraft {
  std::optional<std::string> userId;  // none: a person being added
  std::string name;
  std::string phone;  // the ten digits, without "+91"
  std::optional<std::string> role;
  Json grid = Json::object();
  std::string scope = "all";
  std::optional<std::vector<std::string>> firms;  // none: every firm
  Json firmGrids = Json::object();                // firm id to its own grid
  std::optional<std::string> tickingFirm;         // none: the ticks for all firms

  static UserDraft adding();
  // A person of the users overview; a role not offered here reads as "staff" (Custom).
  static UserDraft editing(const Json& user);

  // The definition of the chosen role among the overview's roles, or none.
  std::optional<RoleDefinition> definitionIn(const std::vector<RoleDefinition>& roles) const;

  // A new role: its standard ticks and scope (none without a definition), no
  // firm's own ticks, and the ticks for all firms on show.
  void chooseRole(const std::string& name, const std::vector<RoleDefinition>& roles);
  // "All firms" ticked: none; unticked: every listed firm, so that all stay ticked.
  void setAllFirms(bool all, const std::vector<std::string>& listedFirms);
  void setFirm(const std::string& firmId, bool on);
  // The firms offered as chips: every listed firm while all are allowed, else the ticked ones.
  std::vector<std::string> chipFirms(const std::vector<std::string>& listedFirms) const;
  void tickFor(std::optional<std::string> firmId) { tickingFirm = std::move(firmId); }
  bool firmHasOwnTicks() const;
  // On: the firm starts from the current ticks for all firms; off: its own ticks go.
  void setOwnTicks(bool on);
  // The grid the editor shows: the ticks for all firms, the firm's own, or none
  // (a firm without its own ticks shows only the switch).
  std::optional<Json> editedGrid() const;
  // The editor's change replaces the grid on show; the scope holds for every firm.
  void edited(Json changed, std::string changedScope);

  // The rights part as it stands, for the business's listed firms.
  RightsShown rightsShown(const std::vector<RoleDefinition>& roles, const std::vector<std::string>& listedFirms) const;

  // Every failing field check (the mobile number only when adding).
  std::vector<DraftProblem> problems() const;
  // Not every firm allowed and none ticked.
  bool noFirmTicked() const { return firms && firms->empty(); }
  // The trimmed name, none when that is empty.
  std::optional<std::string> sentName() const;
  // "+91" and the trimmed digits.
  std::string sentPhone() const;
};

}  // namespace tamvio::features::settings
