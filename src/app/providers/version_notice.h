#pragma once
// The server's word on the desktop application's version, asked once per run
// at the first read and kept until the application closes. Any failure (no
// answer, an error status, a reply of the wrong shape) gives no notice.
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>
#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "core/version.h"

namespace tamvio::data::remote {
class ApiClient;
}

namespace tamvio::app {

class VersionNoticeFeed {
public:
  // Gives the server's version reply (keyed by platform).
  using Ask = std::function<QCoro::Task<nlohmann::ordered_json>()>;

  explicit VersionNoticeFeed(Ask ask) : ask_(std::move(ask)) {}
  // Over the application's server client.
  explicit VersionNoticeFeed(data::remote::ApiClient& api);

  // Loading until the answer came; then the notice, or none.
  const AsyncValue<std::optional<core::VersionNotice>>& value();
  Notice changed;

private:
  QCoro::Task<void> askOnce();

  Ask ask_;
  AsyncValue<std::optional<core::VersionNotice>> value_;
  bool asked_ = false;
};

}  // namespace tamvio::app
