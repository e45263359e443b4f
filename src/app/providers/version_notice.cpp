#include "app/providers/version_notice.h"

#include "app/providers/server_parts.h"
#include "data/remote/api_client.h"

namespace tamvio::app {

VersionNoticeFeed::VersionNoticeFeed(data::remote::ApiClient& api)
    : VersionNoticeFeed([&api] { return api.appVersion(); }) {}

const AsyncValue<std::optional<core::VersionNotice>>& VersionNoticeFeed::value() {
  if (!asked_) {
    asked_ = true;
    askOnce();
  }
  return value_;
}

QCoro::Task<void> VersionNoticeFeed::askOnce() {
  std::optional<core::VersionNotice> notice;
  try {
    notice = versionNoticeOf(co_await ask_());
  } catch (...) {
    notice.reset();  // no answer, an error status or a reply of the wrong shape: no notice
  }
  value_.setValue(std::move(notice));
  changed.tell();
}

}  // namespace tamvio::app
