#pragma once
// The dialogs of the people page: one's own name, adding or changing a
// person, and the standard ticks of the roles. The person and role dialogs
// write to the server themselves and close only after the server took the
// change (true); a refusal keeps them open with everything entered. Every
// dialog's cancel closes it and sends nothing.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>

#include "data/session/active_business.h"
#include "features/settings/admin_server.h"
#include "features/settings/rights_grid_rules.h"
#include "features/settings/user_draft.h"

class QWidget;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::l10n {
class SettingsTexts;
}

namespace tamvio::features::settings {

// An active firm of the business: id and name.
using FirmChoice = std::pair<std::string, std::string>;

// The trimmed new name, none when cancelled.
QCoro::Task<std::optional<std::string>> askYourName(QWidget* page, const l10n::SettingsTexts& texts,
                                                    std::string current);

QCoro::Task<bool> editPerson(QWidget* page, app::PageContext& context, AdminServer server,
                             data::session::ActiveBusiness business, UserDraft draft,
                             std::vector<RoleDefinition> roles, std::vector<FirmChoice> firms);

// Only the role on show is saved.
QCoro::Task<bool> editRoleTicks(QWidget* page, app::PageContext& context, AdminServer server,
                                data::session::ActiveBusiness business, std::vector<RoleDefinition> roles);

}  // namespace tamvio::features::settings
