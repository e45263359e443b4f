#include "app/providers/server_parts.h"

#include "data/remote/api_client.h"
#include "data/sync/api_sync_transport.h"

namespace tamvio::app {
namespace {

struct HeldEngine {
  std::shared_ptr<data::local::AppDatabase> database;
  data::sync::SyncEngine engine;
};

std::optional<std::string> textAt(const nlohmann::ordered_json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

std::function<std::shared_ptr<data::sync::SyncEngine>(const SyncInputs&)> apiSyncEngines(data::remote::ApiClient& api,
                                                                                        data::sync::SyncHooks hooks) {
  return [&api, hooks](const SyncInputs& inputs) {
    auto held = std::shared_ptr<HeldEngine>(new HeldEngine{
        inputs.database, data::sync::SyncEngine(*inputs.database, std::make_shared<data::sync::ApiSyncTransport>(api),
                                                inputs.businessId, inputs.deviceId, inputs.canWrite, inputs.hlc,
                                                hooks)});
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
