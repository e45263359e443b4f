/*
 * Connects the provider graph to the server client by handing it callables that capture the client
 * by reference, so the client must outlive them. One callable turns an asynchronous number request
 * into a blocking call by running a nested event loop until a helper coroutine has stored the
 * answer or the exception. The other builds a sync engine bundled with its database. The version
 * reply is read separately, with no call to the server.
 */
#include "app/providers/server_parts.h"

#include <QtCore/QEventLoop>

#include "data/remote/api_client.h"
#include "data/sync/api_sync_transport.h"

namespace tamvio::app {
namespace {

// The members are destroyed in reverse order, so the engine, which was given a reference to the
// database, goes before the database is released. Keep the database first.
struct HeldEngine {
  std::shared_ptr<data::local::AppDatabase> database;
  data::sync::SyncEngine engine;
};

std::optional<std::string> textAt(const nlohmann::ordered_json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// Runs the call to its end, keeping its answer or its failure, then ends the loop.
QCoro::Task<> settle(QCoro::Task<data::remote::SharedNumber> call, std::optional<data::remote::SharedNumber>& answer,
                     std::exception_ptr& failure, bool& done, QEventLoop& loop) {
  try {
    answer = co_await call;
  } catch (...) {
    failure = std::current_exception();
  }
  // Set before quitting, because a quit has no effect on a loop that is not running yet; the flag
  // covers a call that ends at once.
  done = true;
  loop.quit();
}

}  // namespace

decltype(ProviderGraph::Services::sharedNumbers) apiSharedNumbers(data::remote::ApiClient& api) {
  return [&api](const std::string& businessId, const std::string& deviceId, const std::string& kind,
                const std::string& prefix, std::int64_t start) {
    QEventLoop loop;
    std::optional<data::remote::SharedNumber> answer;
    std::exception_ptr failure;
    bool done = false;
    QCoro::Task<> waiting = settle(api.nextSharedNumber(businessId, deviceId, kind, prefix, start), answer, failure,
                                   done, loop);
    if (!done) loop.exec();
    if (failure) std::rethrow_exception(failure);
    return data::repositories::SharedNumber{answer->number, answer->prefix, answer->seriesId};
  };
}

std::function<std::shared_ptr<data::sync::SyncEngine>(const SyncInputs&)> apiSyncEngines(data::remote::ApiClient& api,
                                                                                        data::sync::SyncHooks hooks) {
  return [&api, hooks](const SyncInputs& inputs) {
    auto held = std::shared_ptr<HeldEngine>(new HeldEngine{
        inputs.database, data::sync::SyncEngine(*inputs.database, std::make_shared<data::sync::ApiSyncTransport>(api),
                                                inputs.businessId, inputs.deviceId, inputs.canWrite, inputs.hlc,
                                                hooks)});
    // Shares ownership of the whole holder while pointing at its engine, so the last engine
    // pointer also frees the database share.
    return std::shared_ptr<data::sync::SyncEngine>(held, &held->engine);
  };
}

std::optional<core::VersionNotice> versionNoticeOf(const nlohmann::ordered_json& reply) {
  if (!reply.is_object()) return std::nullopt;
  const auto entry = reply.find("windows");
  if (entry == reply.end() || !entry->is_object()) return std::nullopt;
  return core::VersionNotice{textAt(*entry, "latest"), textAt(*entry, "minimum"), textAt(*entry, "download_url")};
}

}  // namespace tamvio::app
