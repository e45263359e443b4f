#pragma once
// "Devices" ("/settings/devices"): every device of the open business as the
// server lists it, with its bill series and how many people use it; which
// other devices may make bills, and removing a lost one for good. The page
// keeps nothing: a switch shows the flag of the list the server last sent and
// moves only when the reloaded list says so. This device's own card cannot be
// changed (the server refuses that too).
#include <optional>
#include <string>

#include <QtWidgets/QWidget>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include "app/providers/cells.h"
#include "features/settings/admin_server.h"

class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::settings {

class ServerAnswerView;

class DevicesScreen : public QWidget {
  Q_OBJECT
public:
  DevicesScreen(app::PageContext& context, AdminServer server, QWidget* parent = nullptr);

private:
  using Json = nlohmann::ordered_json;
  void draw(QVBoxLayout* column, const Json& answer);
  QWidget* card(const Json& device, bool mine);
  QCoro::Task<void> update(std::string deviceId, std::optional<bool> canWrite, bool revoke);
  QCoro::Task<void> remove(std::string deviceId, std::string name);

  app::PageContext& context_;
  AdminServer server_;
  ServerAnswerView* body_ = nullptr;
  app::Listening businessListening_;
};

}  // namespace tamvio::features::settings
