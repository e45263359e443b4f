/*
 * Passes sync calls on to the API client, repacking the operations as a list and the results as
 * one JSON array. The coroutines take their texts and operations by value, so these survive while
 * the call is suspended.
 */
#include "data/sync/api_sync_transport.h"

namespace tamvio::data::sync {

QCoro::Task<Json> ApiSyncTransport::push(std::string tenant, std::string deviceId, Json ops) {
  remote::ApiClient& api = api_;  // nothing of this object is used after the call
  std::vector<Json> list;
  list.reserve(ops.size());
  for (Json& op : ops) list.push_back(std::move(op));
  const std::vector<Json> results = co_await api.push(std::move(tenant), std::move(deviceId), std::move(list));
  // Set to an array up front, so no results give [] and not null.
  Json reply = Json::array();
  for (const Json& result : results) reply.push_back(result);
  co_return reply;
}

QCoro::Task<Json> ApiSyncTransport::pull(std::string tenant, std::string deviceId, std::int64_t cursor, int limit,
                                         bool includeOwn) {
  remote::ApiClient& api = api_;
  co_return co_await api.send("GET", pullPath(cursor, limit, includeOwn), std::nullopt, std::move(tenant),
                              std::move(deviceId), std::nullopt, remote::ApiClient::pullAnswerLimit);
}

// Cursor 40 and limit 100 give "/sync/pull?cursor=40&limit=100"; include_own is left out unless
// asked for.
std::string ApiSyncTransport::pullPath(std::int64_t cursor, int limit, bool includeOwn) {
  std::string path = "/sync/pull?cursor=" + std::to_string(cursor) + "&limit=" + std::to_string(limit);
  if (includeOwn) path += "&include_own=1";
  return path;
}

}  // namespace tamvio::data::sync
