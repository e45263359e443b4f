#pragma once
// The endpoint table of the stand-in server: method, path pattern (under
// /api/v1) and the code that answers it. Endpoints read the request and
// return the JSON object of a successful answer, or throw ServerError.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devserver/accounts.h"
#include "devserver/businesses.h"
#include "devserver/op_log.h"

namespace httplib {
struct Request;
}

namespace tamvio::devserver {

inline constexpr std::string_view apiPrefix = "/api/v1";

struct ApiSettings {
  bool sendDevCode = false;
  std::string latestVersion;
  std::string minimumVersion;
  std::optional<std::string> downloadUrl;
};

struct Route {
  std::string method;
  std::string pattern;  // a regular expression over the path, without the prefix
  std::function<Json(const httplib::Request& request, const Json& body)> answer;
};

std::vector<Route> apiRoutes(Accounts& accounts, Businesses& businesses, OpLog& opLog, const ApiSettings& settings);

}  // namespace tamvio::devserver
