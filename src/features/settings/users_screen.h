#pragma once
// "Team & Rights" ("/settings/users"): every person of the open business as
// the server lists them, adding a person by mobile number with a role, the
// firms they may use and their ticks (for all firms and per firm), changing
// or removing people, the standard ticks of each role, and renaming oneself.
// Everything lives on the server: the page shows the server's answer and
// asks for it again after every change; nothing here touches the books.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QtWidgets/QWidget>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include "app/providers/cells.h"
#include "features/settings/user_dialogs.h"

class QPushButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class FloatingActionButton;
}

namespace tamvio::features::settings {

class ServerAnswerView;

class UsersScreen : public QWidget {
  Q_OBJECT
public:
  UsersScreen(app::PageContext& context, AdminServer server, QWidget* parent = nullptr);

private:
  using Json = nlohmann::ordered_json;
  void draw(QVBoxLayout* column, const Json& answer);
  QWidget* card(const Json& user, bool admin, const std::string& me);
  void settled();
  std::vector<RoleDefinition> roles() const;
  std::vector<FirmChoice> firms() const;
  bool isAdmin() const;
  std::string myId() const;
  QCoro::Task<void> edit(std::optional<Json> user);
  QCoro::Task<void> editRoles();
  QCoro::Task<void> renameMe(std::string userId, std::string name);
  QCoro::Task<void> remove(std::string userId, std::string shownName);
  void openActivity(const std::optional<std::pair<std::string, std::string>>& person);

  app::PageContext& context_;
  AdminServer server_;
  ServerAnswerView* body_ = nullptr;
  QPushButton* rolesButton_ = nullptr;
  ui::FloatingActionButton* add_ = nullptr;
  std::vector<app::Listening> listenings_;
};

}  // namespace tamvio::features::settings
