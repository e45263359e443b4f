#pragma once
// The two server calls the sync engine makes, kept apart from the server
// client so that the engine can be driven by any transport (the client in the
// application, a scripted one in tests). Every failure of the server or of
// the connection arrives as core::ApiException (status 0: no answer).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include <QCoro/QCoroTask>

namespace tamvio::data::sync {

using Json = nlohmann::ordered_json;

class SyncTransport {
public:
  virtual ~SyncTransport() = default;

  // POST /sync/push with {"ops": ops}; the reply's "results" as they came
  // (normally a list of objects). Oldest operation first.
  virtual QCoro::Task<Json> push(std::string tenant, std::string deviceId, Json ops) = 0;

  // GET /sync/pull after `cursor`; the whole reply object ("ops",
  // "next_cursor", "has_more" and, when the server states it, "firm_scope").
  virtual QCoro::Task<Json> pull(std::string tenant, std::string deviceId, std::int64_t cursor, int limit,
                                 bool includeOwn) = 0;
};

}  // namespace tamvio::data::sync
