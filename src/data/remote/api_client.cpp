#include "data/remote/api_client.h"

#include <QCoroNetworkReply>
#include <QTimer>
#include <QUrl>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <algorithm>
#include <memory>
#include <utility>

#include "core/api_exception.h"
#include "core/date_text.h"
#include "data/remote/answer_inflater.h"
#include "data/remote/reply_reading.h"

namespace tamvio::data::remote {

namespace {

using std::chrono::milliseconds;

const char* const noConnection = "No internet connection.";

QByteArray bytes(const std::string& text) { return QByteArray::fromStdString(text); }

std::string jsonText(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// One path segment or query value, percent-encoded.
std::string encoded(const std::string& text) {
  return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

Json member(const Json& reply, const char* key) {
  const auto found = reply.find(key);
  if (found == reply.end()) throw core::FormatError(std::string("The server's answer lacks \"") + key + "\".");
  return *found;
}

std::vector<Json> listMember(const Json& reply, const char* key) {
  const Json list = member(reply, key);
  if (!list.is_array()) throw core::FormatError(std::string("The server's \"") + key + "\" is not a list.");
  return std::vector<Json>(list.begin(), list.end());
}

Json firmIdsJson(const std::optional<std::vector<std::string>>& firmIds) {
  return firmIds ? Json(*firmIds) : Json(nullptr);
}

// Failures of the transport itself (connection, proxy, protocol), as opposed
// to an answer whose status Qt also reports as an error.
bool isTransportFailure(QNetworkReply::NetworkError error) {
  const int code = static_cast<int>(error);
  return (code > 0 && code < 200) || (code >= 300 && code < 400);
}

// A body shorter than its stated length: the connection closed early. Qt
// does not always report that as an error, and a cut-off body must not pass
// for an answer. (A compressed body is checked by its inflating instead.)
bool isCutOff(const QNetworkReply& reply, const QByteArray& body) {
  const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
  const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
  const bool plain = encoding.isEmpty() || encoding == "identity";
  return plain && length.isValid() && body.size() < length.toLongLong();
}

struct DeleteLater {
  void operator()(QObject* object) const { object->deleteLater(); }
};

// What Qt holds of a body before we read it: enough to keep the connection
// busy, little enough that a flood never piles up between two reads.
constexpr qint64 readBuffer = qint64{256} << 10;

// The body of one answer as it is read (inflated when it comes compressed),
// and whether the read was given up.
struct Receiving {
  QByteArray body;
  std::unique_ptr<AnswerInflater> inflater;
  bool refused = false;

  // Takes what the reply holds; false when that would pass the cap or breaks the compressed stream.
  bool take(QNetworkReply& reply, std::int64_t answerLimit) {
    if (inflater) return inflater->feed(reply.readAll(), body, answerLimit);
    if (body.size() + reply.bytesAvailable() > answerLimit) return false;
    body.append(reply.readAll());
    return true;
  }
};

// Waits until the reply has finished, reading its body as it comes. Its
// answer must begin within `timeout`, its body may not go silent for longer
// than `idle`, the whole of it must arrive within `deadline`, and it may not
// state or bring more than `answerLimit` bytes (a compressed body counted as
// it inflates). Any of these failing aborts the reply at once and frees what
// was read: a flood queued behind a deferred abort would go on filling memory.
QCoro::Task<std::shared_ptr<Receiving>> received(QNetworkReply* reply, milliseconds timeout, milliseconds idle,
                                                 milliseconds deadline, std::int64_t answerLimit) {
  auto receiving = std::make_shared<Receiving>();
  reply->setReadBufferSize(readBuffer);
  const auto refuse = [reply, receiving] {
    if (std::exchange(receiving->refused, true)) return;
    receiving->body = QByteArray();
    receiving->inflater.reset();
    reply->abort();
  };
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, reply, refuse);
  auto* overall = new QTimer(reply);
  overall->setSingleShot(true);
  QObject::connect(overall, &QTimer::timeout, reply, refuse);
  const auto restart = [timer, idle] { timer->start(idle); };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, restart);
  QObject::connect(reply, &QNetworkReply::readyRead, timer, restart);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, receiving, answerLimit, refuse] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > answerLimit) return refuse();
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed();
    if (!receiving->inflater && AnswerInflater::reads(encoding.toStdString())) {
      receiving->inflater = std::make_unique<AnswerInflater>();
    }
    // A stated length is room taken once, not grown into by doubling.
    if (!receiving->inflater && length.isValid() && receiving->body.isEmpty()) {
      receiving->body.reserve(static_cast<qsizetype>(length.toLongLong()));
    }
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, receiving, answerLimit, refuse] {
    if (!receiving->refused && !receiving->take(*reply, answerLimit)) refuse();
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [answerLimit, refuse](qint64 received, qint64 total) {
                     if (received > answerLimit || total > answerLimit) refuse();
                   });
  timer->start(timeout);
  overall->start(std::max(deadline, timeout));
  if (!reply->isFinished()) co_await reply;
  timer->stop();
  overall->stop();
  // What came with the end; a compressed body must have reached its own end.
  if (!receiving->refused && (!receiving->take(*reply, answerLimit) ||
                              (receiving->inflater && !receiving->inflater->ended() &&
                               reply->error() == QNetworkReply::NoError))) {
    receiving->refused = true;
    receiving->body = QByteArray();
  }
  co_return receiving;
}

}  // namespace

ApiClient::ApiClient(std::string_view serviceUrl, QNetworkAccessManager& http, ApiClientOptions options)
    : http_(http), options_(options) {
  const ServiceUrl checked = checkedServiceUrl(serviceUrl);
  baseUrl_ = checked.text + apiPath;
  loopback_ = checked.loopback;
}

QCoro::Task<Json> ApiClient::send(std::string method, std::string path, std::optional<Json> body,
                                  std::optional<std::string> tenant, std::optional<std::string> device,
                                  std::optional<milliseconds> timeout, std::int64_t answerLimit) {
  QNetworkRequest request(QUrl(QString::fromStdString(baseUrl_ + path)));
  request.setRawHeader("Accept", "application/json");
  // Named by us, so that Qt leaves a compressed body alone and it is inflated under the cap.
  request.setRawHeader("Accept-Encoding", "gzip, deflate");
  QByteArray payload;
  if (body) {
    request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    payload = bytes(jsonText(*body));
  }
  if (token_) request.setRawHeader("Authorization", "Bearer " + bytes(*token_));
  if (tenant) request.setRawHeader("X-Tenant-Id", bytes(*tenant));
  if (device) request.setRawHeader("X-Device-Id", bytes(*device));
  request.setRawHeader("X-App-Build", appBuild);
  // The API never redirects; following a redirect could carry the token to another host.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

  const QByteArray verb = bytes(method);
  // A POST without a body still states its length (0), so that no server waits for one.
  const bool sendsBody = body || verb == "POST" || verb == "PUT" || verb == "PATCH";
  std::unique_ptr<QNetworkReply, DeleteLater> reply(sendsBody ? http_.sendCustomRequest(request, verb, payload)
                                                              : http_.sendCustomRequest(request, verb));
  const milliseconds limit = timeout.value_or(options_.timeout);
  const std::shared_ptr<Receiving> receiving = co_await received(
      reply.get(), limit, std::min(options_.bodyIdleTimeout, limit), options_.requestDeadline, answerLimit);

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (receiving->refused || !status.isValid() || isTransportFailure(reply->error())) {
    throw core::ApiException(0, noConnection);
  }
  const int code = status.toInt();
  const QByteArray answer = std::exchange(receiving->body, QByteArray());
  if (isCutOff(*reply, answer)) throw core::ApiException(0, noConnection);
  const std::string contentType = reply->rawHeader("Content-Type").toStdString();
  if (code < 200 || code > 299) throw failureOf(code, bodyJson(decodedBody(answer, contentType)));
  // A successful status whose body Qt could not finish (a broken compressed stream) holds no answer.
  if (reply->error() != QNetworkReply::NoError) throw core::ApiException(0, noConnection);
  co_return successAnswer(code, answer, contentType);
}

// The endpoint methods below are plain functions that compose the task of
// send() with one of these steps: no literal appears inside a co_await, which
// GCC 12's coroutines mishandle.
namespace {

QCoro::Task<Json> memberOf(QCoro::Task<Json> reply, const char* key) {
  const Json object = co_await std::move(reply);
  co_return member(object, key);
}

QCoro::Task<std::vector<Json>> listOf(QCoro::Task<Json> reply, const char* key) {
  const Json object = co_await std::move(reply);
  co_return listMember(object, key);
}

// A code in the answer is for trying the app against a server on this computer only.
QCoro::Task<Json> withoutCodeUnless(QCoro::Task<Json> reply, bool loopback) {
  Json object = co_await std::move(reply);
  if (!loopback) object.erase("dev_code");
  co_return object;
}

QCoro::Task<SharedNumber> sharedNumberOf(QCoro::Task<Json> reply) {
  const Json object = co_await std::move(reply);
  const Json number = member(object, "number");
  const Json prefix = member(object, "prefix");
  if (!number.is_number_integer() || !prefix.is_string()) {
    throw core::FormatError("The server's shared number is not a whole number with a prefix.");
  }
  const auto seriesId = object.find("series_id");
  co_return SharedNumber{number.get<std::int64_t>(), prefix.get<std::string>(),
                         seriesId != object.end() && seriesId->is_string()
                             ? std::optional<std::string>(seriesId->get<std::string>())
                             : std::nullopt};
}

}  // namespace

QCoro::Task<Json> ApiClient::requestOtp(std::string phone) {
  return withoutCodeUnless(send("POST", "/auth/otp/request", Json{{"phone", phone}}), loopback_);
}

QCoro::Task<Json> ApiClient::verifyOtp(std::string phone, std::string code, std::string installId) {
  return send("POST", "/auth/otp/verify", Json{{"phone", phone}, {"code", code}, {"install_id", installId}});
}

QCoro::Task<Json> ApiClient::logout() { return send("POST", "/auth/logout"); }

QCoro::Task<Json> ApiClient::me() { return send("GET", "/me"); }

QCoro::Task<Json> ApiClient::createBusiness(Json body) { return send("POST", "/businesses", std::move(body)); }

QCoro::Task<Json> ApiClient::appVersion() { return send("GET", "/app-version"); }

QCoro::Task<Json> ApiClient::joinBusiness(std::string businessId, std::string deviceName, std::string platform) {
  return send("POST", "/devices", Json{{"device_name", deviceName}, {"platform", platform}}, std::move(businessId));
}

QCoro::Task<std::vector<Json>> ApiClient::devices(std::string tenant, std::string device) {
  return listOf(send("GET", "/devices", std::nullopt, std::move(tenant), std::move(device), std::nullopt,
                     listAnswerLimit),
                "devices");
}

QCoro::Task<Json> ApiClient::updateDevice(std::string tenant, std::string device, std::string deviceId,
                                          std::optional<bool> canWrite, bool revoke) {
  Json body = Json::object();
  if (canWrite) body["can_write"] = *canWrite;
  if (revoke) body["revoked"] = true;
  return send("PATCH", "/devices/" + encoded(deviceId), std::move(body), std::move(tenant), std::move(device));
}

QCoro::Task<Json> ApiClient::takeOverDevice(std::string tenant, std::string device, std::string otherDeviceId,
                                            std::string code) {
  return memberOf(send("POST", "/devices/take-over", Json{{"device_id", otherDeviceId}, {"code", code}},
                       std::move(tenant), std::move(device)),
                  "device");
}

QCoro::Task<Json> ApiClient::usersOverview(std::string tenant, std::string device) {
  return send("GET", "/users", std::nullopt, std::move(tenant), std::move(device), std::nullopt, listAnswerLimit);
}

QCoro::Task<std::vector<Json>> ApiClient::users(std::string tenant, std::string device) {
  return listOf(
      send("GET", "/users", std::nullopt, std::move(tenant), std::move(device), std::nullopt, listAnswerLimit),
      "users");
}

QCoro::Task<Json> ApiClient::addUser(std::string tenant, std::string device, std::string phone,
                                     std::optional<std::string> name, std::string role, Json permissions,
                                     std::string scope, Json firmPermissions,
                                     std::optional<std::vector<std::string>> firmIds) {
  Json body = {{"phone", phone},
               {"name", name ? Json(*name) : Json(nullptr)},
               {"role", role},
               {"permissions", permissions},
               {"scope", scope},
               {"firm_ids", firmIdsJson(firmIds)},
               {"firm_permissions", firmPermissions}};
  return memberOf(send("POST", "/users", std::move(body), std::move(tenant), std::move(device)), "user");
}

QCoro::Task<Json> ApiClient::changeUser(std::string tenant, std::string device, std::string userId,
                                        std::optional<std::string> name, std::optional<std::string> role,
                                        Json permissions, std::string scope,
                                        std::optional<std::vector<std::string>> firmIds, Json firmPermissions) {
  Json body = Json::object();
  if (name) body["name"] = *name;
  if (role) body["role"] = *role;
  body["permissions"] = permissions;
  body["scope"] = scope;
  body["firm_ids"] = firmIdsJson(firmIds);
  body["firm_permissions"] = firmPermissions;
  return send("PATCH", "/users/" + encoded(userId), std::move(body), std::move(tenant), std::move(device));
}

QCoro::Task<Json> ApiClient::renameMe(std::string tenant, std::string device, std::string userId, std::string name) {
  return send("PATCH", "/users/" + encoded(userId), Json{{"name", name}}, std::move(tenant), std::move(device));
}

QCoro::Task<Json> ApiClient::removeUser(std::string tenant, std::string device, std::string userId) {
  return send("DELETE", "/users/" + encoded(userId), std::nullopt, std::move(tenant), std::move(device));
}

QCoro::Task<Json> ApiClient::saveRole(std::string tenant, std::string device, std::string role, Json permissions,
                                      std::string scope) {
  return send("PUT", "/users/roles/" + encoded(role), Json{{"permissions", permissions}, {"scope", scope}},
              std::move(tenant), std::move(device));
}

std::string ApiClient::activityQuery(const ActivityFilter& filter) {
  std::string query;
  const auto add = [&query](const char* key, const std::string& value) {
    if (!query.empty()) query += '&';
    query += key;
    query += '=';
    query += encoded(value);
  };
  if (filter.before) add("before", std::to_string(*filter.before));
  add("limit", std::to_string(activityPage));
  if (filter.userId) add("user_id", *filter.userId);
  if (filter.deviceId) add("device_id", *filter.deviceId);
  if (filter.kind) add("kind", *filter.kind);
  if (filter.from) add("from", core::DateText::of(*filter.from));
  if (filter.to) add("to", core::DateText::of(*filter.to));
  return query;
}

QCoro::Task<Json> ApiClient::activity(std::string tenant, std::string device, ActivityFilter filter) {
  return send("GET", "/activity?" + activityQuery(filter), std::nullopt, std::move(tenant), std::move(device),
              std::nullopt, listAnswerLimit);
}

QCoro::Task<SharedNumber> ApiClient::nextSharedNumber(std::string tenant, std::string device, std::string kind,
                                                      std::string prefix, std::optional<std::int64_t> start) {
  Json body = {{"kind", kind}, {"prefix", prefix}};
  if (start) body["start"] = *start;
  return sharedNumberOf(
      send("POST", "/numbers/next", std::move(body), std::move(tenant), std::move(device), options_.sharedNumberTimeout));
}

QCoro::Task<std::vector<Json>> ApiClient::push(std::string tenant, std::string device, std::vector<Json> ops) {
  return listOf(send("POST", "/sync/push", Json{{"ops", Json(std::move(ops))}}, std::move(tenant), std::move(device),
                     std::nullopt, listAnswerLimit),
                "results");
}

}  // namespace tamvio::data::remote
