#pragma once
// The client of the account and sync server, and the application's only user
// of the network. Every call goes through one generic send, which builds the
// request (JSON body in UTF-8; headers naming the signed-in person, the
// business and this computer), waits for the answer within time-outs and an
// overall deadline, reads no more of it than the endpoint's size cap (a
// compressed body counted as it inflates), and turns every failure into
// core::ApiException (status 0: no answer; an answer too slow or too large
// counts as none; a 2xx answer whose body is not the JSON it claims to be
// fails with its status and the reason, see reply_reading.h). Each
// endpoint method picks its keys out of the answer and checks nothing more.
//
// One client lives for the whole run, on the UI thread's event loop; several
// calls may be in flight, and each reads the token when it is built. The
// address is checked when the client is made (see service_url.h).
#include <QtNetwork/QNetworkAccessManager>
#include <QCoroTask>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/domain_error.h"
#include "data/remote/service_url.h"

namespace tamvio::data::remote {

using Json = nlohmann::ordered_json;

struct ApiClientOptions {
  // For the status line and headers of an answer to begin.
  std::chrono::milliseconds timeout{30000};
  // The same for the shared bill number, asked while a bill is being saved.
  std::chrono::milliseconds sharedNumberTimeout{5000};
  // The longest silence while a body is being read (never longer than the call's own time-out).
  std::chrono::milliseconds bodyIdleTimeout{30000};
  // For the whole request, body included, so that a trickling answer ends
  // (never shorter than the call's own time-out).
  std::chrono::milliseconds requestDeadline{120000};
};

struct SharedNumber {
  std::int64_t number = 0;
  std::string prefix;
  std::optional<std::string> seriesId;

  friend bool operator==(const SharedNumber&, const SharedNumber&) = default;
};

// Filters of one page of the activity log; all optional.
struct ActivityFilter {
  std::optional<std::int64_t> before;  // the next_before of the previous page
  std::optional<std::chrono::year_month_day> from;
  std::optional<std::string> kind;  // "bills", "payments", "products", "parties", "stock", "staff", "expenses" or "settings"
  std::optional<std::string> deviceId;
  std::optional<std::chrono::year_month_day> to;
  std::optional<std::string> userId;
};

class ApiClient {
public:
  static constexpr const char* apiPath = "/api/v1";
  static constexpr const char* appBuild = "19";  // application version 1.0.1
  // The most an answer may hold: one record or a short list; a page of a
  // list (activity, users, devices, push results); a page of pulled operations.
  static constexpr std::int64_t recordAnswerLimit = std::int64_t{1} << 20;
  static constexpr std::int64_t listAnswerLimit = std::int64_t{4} << 20;
  static constexpr std::int64_t pullAnswerLimit = std::int64_t{32} << 20;
  // Entries of one activity page: the server's documented page, so "Show
  // more" asks half as often; 100 entries with their details stay far under
  // listAnswerLimit.
  static constexpr int activityPage = 100;

  // serviceUrl is the server's address without "/api/v1". Throws UnsafeServerUrl.
  ApiClient(std::string_view serviceUrl, QNetworkAccessManager& http, ApiClientOptions options = {});

  // The bearer token of the person signed in on this computer (memory only).
  void setToken(std::optional<std::string> token) { token_ = std::move(token); }
  const std::optional<std::string>& token() const { return token_; }
  // The service address followed by "/api/v1".
  const std::string& baseUrl() const { return baseUrl_; }
  // Whether the server runs on this computer (only then is a returned one-time code passed on).
  bool isLoopback() const { return loopback_; }

  // One request: method ("GET", "POST", ...), path under the base URL (with
  // any query, already encoded), and the body, business and device when the
  // call names them, and the most bytes its answer may hold. Returns the
  // answer's JSON object ({} for a 2xx answer with an empty body or JSON that
  // is no object); throws
  // core::ApiException.
  QCoro::Task<Json> send(std::string method, std::string path, std::optional<Json> body = std::nullopt,
                         std::optional<std::string> tenant = std::nullopt,
                         std::optional<std::string> device = std::nullopt,
                         std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                         std::int64_t answerLimit = recordAnswerLimit);

  // Sign-in and the person's own data (no business headers).
  QCoro::Task<Json> requestOtp(std::string phone);
  QCoro::Task<Json> verifyOtp(std::string phone, std::string code, std::string installId);
  QCoro::Task<Json> logout();
  QCoro::Task<Json> me();
  QCoro::Task<Json> createBusiness(Json body);
  QCoro::Task<Json> appVersion();

  // Devices.
  QCoro::Task<Json> joinBusiness(std::string businessId, std::string deviceName, std::string platform);
  QCoro::Task<std::vector<Json>> devices(std::string tenant, std::string device);
  QCoro::Task<Json> updateDevice(std::string tenant, std::string device, std::string deviceId,
                                 std::optional<bool> canWrite, bool revoke);
  QCoro::Task<Json> takeOverDevice(std::string tenant, std::string device, std::string otherDeviceId,
                                   std::string code);

  // Users and roles; permissions and firm permissions are objects in the grid's JSON form.
  QCoro::Task<Json> usersOverview(std::string tenant, std::string device);
  QCoro::Task<std::vector<Json>> users(std::string tenant, std::string device);
  QCoro::Task<Json> addUser(std::string tenant, std::string device, std::string phone,
                            std::optional<std::string> name, std::string role, Json permissions, std::string scope,
                            Json firmPermissions, std::optional<std::vector<std::string>> firmIds);
  QCoro::Task<Json> changeUser(std::string tenant, std::string device, std::string userId,
                               std::optional<std::string> name, std::optional<std::string> role, Json permissions,
                               std::string scope, std::optional<std::vector<std::string>> firmIds,
                               Json firmPermissions);
  QCoro::Task<Json> renameMe(std::string tenant, std::string device, std::string userId, std::string name);
  QCoro::Task<Json> removeUser(std::string tenant, std::string device, std::string userId);
  QCoro::Task<Json> saveRole(std::string tenant, std::string device, std::string role, Json permissions,
                             std::string scope);

  // The server's activity log, one page of activityPage entries.
  QCoro::Task<Json> activity(std::string tenant, std::string device, ActivityFilter filter);
  // The query of an activity page, in its fixed order (before, limit, user_id, device_id, kind, from, to).
  static std::string activityQuery(const ActivityFilter& filter);

  QCoro::Task<SharedNumber> nextSharedNumber(std::string tenant, std::string device, std::string kind,
                                             std::string prefix, std::optional<std::int64_t> start);
  // Operation objects (the operation record's JSON form), oldest first; returns the push results.
  QCoro::Task<std::vector<Json>> push(std::string tenant, std::string device, std::vector<Json> ops);

private:
  QNetworkAccessManager& http_;
  ApiClientOptions options_;
  std::string baseUrl_;
  bool loopback_ = false;
  std::optional<std::string> token_;
};

}  // namespace tamvio::data::remote
