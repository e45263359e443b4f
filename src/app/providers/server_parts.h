#pragma once
// The parts of the graph that talk to the server: the sync engines of the
// open businesses, made over the application's one server client, and the
// reading of the server's version reply (asked by VersionNoticeFeed).
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/providers/provider_graph.h"
#include "core/version.h"
#include "data/sync/sync_engine.h"

namespace tamvio::data::remote {
class ApiClient;
}

namespace tamvio::app {

// Makes a business's sync engine over the server client; the engine keeps
// its database open while it lives.
std::function<std::shared_ptr<data::sync::SyncEngine>(const SyncInputs&)> apiSyncEngines(
    data::remote::ApiClient& api, data::sync::SyncHooks hooks = {});

// The desktop entry ("windows") of the server's version reply; none when it
// is missing or not an object. Texts of the wrong type count as missing.
std::optional<core::VersionNotice> versionNoticeOf(const nlohmann::ordered_json& reply);

}  // namespace tamvio::app
