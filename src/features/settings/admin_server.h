#pragma once
// The server calls of the people and devices pages, as functions, so that a
// page can be shown over canned answers (the shots) as well as over the
// server client. Each call names the open business and this device; every
// answer is the server's JSON, and failures arrive as core::ApiException.
#include <functional>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include "features/settings/user_draft.h"

namespace tamvio::data::remote {
class ApiClient;
}

namespace tamvio::features::settings {

struct AdminServer {
  using Json = nlohmann::ordered_json;
  template <typename... Args>
  using Call = std::function<QCoro::Task<Json>(std::string tenant, std::string device, Args...)>;

  Call<> usersOverview;
  // Adds the person of a draft without a user id, else changes that person.
  Call<UserDraft> saveUser;
  Call<std::string /*userId*/, std::string /*name*/> renameMe;
  Call<std::string /*userId*/> removeUser;
  Call<std::string /*role*/, Json /*grid*/, std::string /*scope*/> saveRole;
  // {"devices": [...]}
  Call<> devices;
  Call<std::string /*deviceId*/, std::optional<bool> /*canWrite*/, bool /*revoke*/> updateDevice;
};

// The calls through the server client, which must outlive every call.
AdminServer adminServer(data::remote::ApiClient& api);

}  // namespace tamvio::features::settings
