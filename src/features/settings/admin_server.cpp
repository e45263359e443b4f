/*
 * Fills a table of functions with calls to the server client, so that the pages depend on
 * functions and not on the client. Most entries pass their arguments straight on. Saving a person
 * first picks between adding and changing, and the device list is wrapped in an object because an
 * entry answers with a single JSON value. The entries hold the client by reference only.
 */
#include "features/settings/admin_server.h"

#include "data/remote/api_client.h"

namespace tamvio::features::settings {
namespace {

using Json = nlohmann::ordered_json;

// Everything by value: the call's frame keeps what it sends.
QCoro::Task<Json> sendDraft(data::remote::ApiClient& api, std::string tenant, std::string device, UserDraft draft) {
  if (!draft.userId) {
    // A new person without a chosen role is sent as "staff", whereas a change passes the role on
    // as it is, set or not.
    co_return co_await api.addUser(std::move(tenant), std::move(device), draft.sentPhone(), draft.sentName(),
                                   draft.role.value_or("staff"), draft.grid, draft.scope, draft.firmGrids, draft.firms);
  }
  // Note the order: this call takes the firms before their grids, the one above the grids before
  // the firms.
  co_return co_await api.changeUser(std::move(tenant), std::move(device), *draft.userId, draft.sentName(), draft.role,
                                    draft.grid, draft.scope, draft.firms, draft.firmGrids);
}

QCoro::Task<Json> listDevices(data::remote::ApiClient& api, std::string tenant, std::string device) {
  std::vector<Json> devices = co_await api.devices(std::move(tenant), std::move(device));
  Json answer = Json::object();
  answer["devices"] = std::move(devices);
  co_return answer;
}

}  // namespace

AdminServer adminServer(data::remote::ApiClient& api) {
  AdminServer server;
  server.usersOverview = [&api](std::string t, std::string d) { return api.usersOverview(std::move(t), std::move(d)); };
  server.saveUser = [&api](std::string t, std::string d, UserDraft draft) {
    return sendDraft(api, std::move(t), std::move(d), std::move(draft));
  };
  server.renameMe = [&api](std::string t, std::string d, std::string user, std::string name) {
    return api.renameMe(std::move(t), std::move(d), std::move(user), std::move(name));
  };
  server.removeUser = [&api](std::string t, std::string d, std::string user) {
    return api.removeUser(std::move(t), std::move(d), std::move(user));
  };
  server.saveRole = [&api](std::string t, std::string d, std::string role, Json grid, std::string scope) {
    return api.saveRole(std::move(t), std::move(d), std::move(role), std::move(grid), std::move(scope));
  };
  server.devices = [&api](std::string t, std::string d) { return listDevices(api, std::move(t), std::move(d)); };
  server.updateDevice = [&api](std::string t, std::string d, std::string device, std::optional<bool> canWrite,
                               bool revoke) {
    return api.updateDevice(std::move(t), std::move(d), std::move(device), canWrite, revoke);
  };
  return server;
}

}  // namespace tamvio::features::settings
