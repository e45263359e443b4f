#pragma once
// The sync engine's transport over the application's server client: push
// through the client's push call, pull through its generic send with the
// query that the engine's pull needs. The client must outlive the transport.
#include "data/remote/api_client.h"
#include "data/sync/sync_transport.h"

namespace tamvio::data::sync {

class ApiSyncTransport : public SyncTransport {
public:
  explicit ApiSyncTransport(remote::ApiClient& api) : api_(api) {}

  QCoro::Task<Json> push(std::string tenant, std::string deviceId, Json ops) override;
  QCoro::Task<Json> pull(std::string tenant, std::string deviceId, std::int64_t cursor, int limit,
                         bool includeOwn) override;

  // "/sync/pull?cursor=<cursor>&limit=<limit>", then "&include_own=1" when asked.
  static std::string pullPath(std::int64_t cursor, int limit, bool includeOwn);

private:
  remote::ApiClient& api_;
};

}  // namespace tamvio::data::sync
