#pragma once
// The parts of the graph that talk to the server: the sync engines of the
// open businesses and the shared document numbers, over the application's
// one server client, and the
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

// The server's shared document numbers over the server client. The
// repository asks while it saves, so the answer is waited for in a nested
// event loop: the window keeps drawing, and the client's own 5 s limit ends
// the wait. Every failure is thrown, for the repository to refuse the save.
decltype(ProviderGraph::Services::sharedNumbers) apiSharedNumbers(data::remote::ApiClient& api);

// The desktop entry ("windows") of the server's version reply; none when it
// is missing or not an object. Texts of the wrong type count as missing.
std::optional<core::VersionNotice> versionNoticeOf(const nlohmann::ordered_json& reply);

}  // namespace tamvio::app
