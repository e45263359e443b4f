/*
 * Holds the state and rules of a person being added or edited, without any widgets. A draft starts
 * empty or from the server's JSON, is changed by the setters, and is read back through
 * rightsShown, problems and the sent values. Having no firm list means all firms, and having no
 * ticking firm means the common grid is being edited. A firm's entry in firmGrids replaces that
 * common grid for the firm, while the scope is shared by them all.
 */
#include "features/settings/user_draft.h"

#include <algorithm>

#include "core/text.h"
#include "features/settings/admin_json.h"

namespace tamvio::features::settings {
namespace {

bool isMobile(const std::string& digits) {
  // The length is tested first, so digits[0] is read only when it exists. Ten digits starting with
  // 5 fail, as do eleven starting with 9.
  return digits.size() == 10 && digits[0] >= '6' && digits[0] <= '9' &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

const std::vector<std::string>& offeredRoles() {
  // The order here is the order of the role drop-down. "staff" must stay in the list, since
  // editing() falls back to it and the drop-down looks it up.
  static const std::vector<std::string> roles{"secondary_admin", "billing",        "accountant",
                                              "stock_keeper",    "field_salesman", "staff"};
  return roles;
}

UserDraft UserDraft::adding() { return UserDraft{}; }

UserDraft UserDraft::editing(const Json& user) {
  UserDraft draft;
  // The value() calls below throw on anything but a JSON object, so other input gives an empty
  // draft.
  if (!user.is_object()) return draft;
  // An id that is absent or not a string becomes an empty one rather than none, so the draft still
  // counts as an edit.
  draft.userId = user.value("id", Json()).is_string() ? user["id"].get<std::string>() : std::string();
  if (const Json name = user.value("name", Json()); name.is_string()) draft.name = name.get<std::string>();
  if (const Json phone = user.value("phone", Json()); phone.is_string()) {
    draft.phone = phone.get<std::string>();
    // The form shows the prefix as a label beside the field, and sentPhone() puts it back.
    if (draft.phone.rfind("+91", 0) == 0) draft.phone.erase(0, 3);
  }
  const Json role = user.value("role", Json());
  draft.role = role.is_string() && holds(offeredRoles(), role.get<std::string>()) ? role.get<std::string>() : "staff";
  draft.grid = gridOf(user.value("permissions", Json()));
  if (const Json scope = user.value("scope", Json()); scope.is_string()) draft.scope = scope.get<std::string>();
  // Without an array the person has all firms. An empty array gives an empty list, which means no
  // firm.
  if (const Json firms = user.value("firm_ids", Json()); firms.is_array()) {
    draft.firms = std::vector<std::string>{};
    for (const Json& id : firms)
      if (id.is_string()) draft.firms->push_back(id.get<std::string>());
  }
  if (const Json own = user.value("firm_permissions", Json()); own.is_object()) {
    for (const auto& [firm, grid] : own.items()) draft.firmGrids[firm] = gridOf(grid);
  }
  return draft;
}

std::optional<RoleDefinition> UserDraft::definitionIn(const std::vector<RoleDefinition>& roles) const {
  if (!role) return std::nullopt;
  const auto found =
      std::find_if(roles.begin(), roles.end(), [this](const RoleDefinition& definition) { return definition.role == *role; });
  if (found == roles.end()) return std::nullopt;
  return *found;
}

void UserDraft::chooseRole(const std::string& name, const std::vector<RoleDefinition>& roles) {
  // Set first, because definitionIn looks up the draft's current role. A role without a definition
  // gets an empty grid and the scope "all".
  role = name;
  const std::optional<RoleDefinition> definition = definitionIn(roles);
  grid = definition ? definition->permissions : Json::object();
  scope = definition ? definition->scope : "all";
  firmGrids = Json::object();
  tickingFirm.reset();
}

void UserDraft::setAllFirms(bool all, const std::vector<std::string>& listedFirms) {
  if (all) {
    firms.reset();
  } else {
    // Leaving "all firms" starts with every listed firm ticked, so the user takes firms away.
    firms = listedFirms;
  }
}

void UserDraft::setFirm(const std::string& firmId, bool on) {
  if (!firms) return;
  if (on && !holds(*firms, firmId)) firms->push_back(firmId);
  if (!on) std::erase(*firms, firmId);
}

std::vector<std::string> UserDraft::chipFirms(const std::vector<std::string>& listedFirms) const {
  if (!firms) return listedFirms;
  std::vector<std::string> chips;
  // Walks the listed firms, so the chips keep that order and an id known only to the draft gets
  // none.
  for (const std::string& id : listedFirms)
    if (holds(*firms, id)) chips.push_back(id);
  return chips;
}

RightsShown UserDraft::rightsShown(const std::vector<RoleDefinition>& roles,
                                  const std::vector<std::string>& listedFirms) const {
  RightsShown shown;
  shown.definition = definitionIn(roles);
  if (!shown.definition) return shown;
  shown.chipLine = listedFirms.size() > 1;
  if (shown.chipLine) {
    shown.chipFirms = chipFirms(listedFirms);
    shown.ticking = tickingFirm;
    shown.ownSwitch = tickingFirm.has_value();
    shown.ownOn = firmHasOwnTicks();
  }
  shown.grid = editedGrid();
  return shown;
}

bool UserDraft::firmHasOwnTicks() const { return tickingFirm && firmGrids.contains(*tickingFirm); }

void UserDraft::setOwnTicks(bool on) {
  if (!tickingFirm) return;
  if (on) {
    // A copy: later changes to the common grid do not reach this firm.
    firmGrids[*tickingFirm] = grid;
  } else {
    firmGrids.erase(*tickingFirm);
  }
}

std::optional<Json> UserDraft::editedGrid() const {
  if (!tickingFirm) return grid;
  if (firmHasOwnTicks()) return firmGrids.at(*tickingFirm);
  return std::nullopt;
}

void UserDraft::edited(Json changed, std::string changedScope) {
  if (!tickingFirm) {
    grid = std::move(changed);
  } else {
    // Creates the firm's entry if it has none, so editedGrid() has a value after this call.
    firmGrids[*tickingFirm] = std::move(changed);
  }
  scope = std::move(changedScope);
}

std::vector<DraftProblem> UserDraft::problems() const {
  std::vector<DraftProblem> found;
  if (core::trim(name).empty()) found.push_back(DraftProblem::nameMissing);
  // Only a new person's number is checked; an existing one cannot be changed in the form.
  if (!userId && !isMobile(core::trim(phone))) found.push_back(DraftProblem::phoneInvalid);
  if (!role) found.push_back(DraftProblem::roleMissing);
  return found;
}

std::optional<std::string> UserDraft::sentName() const {
  std::string trimmed = core::trim(name);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::string UserDraft::sentPhone() const { return "+91" + core::trim(phone); }

}  // namespace tamvio::features::settings
