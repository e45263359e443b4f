#pragma once
// What every page builder is handed: the long-lived objects of the running
// application. Screens keep a reference to it (it outlives every page) and
// reach the business through the provider graph, the sign-in operations
// through the session notifier, and the desktop through the platform services.
#include <functional>
#include <memory>

#include "core/clock.h"

namespace tamvio::core {
class ErrorLog;
}
namespace tamvio::l10n {
class AppLocalizations;
class AppRootTexts;
}
namespace tamvio::platform {
class PlatformServices;
class Preferences;
}
namespace tamvio::data::account {
class SessionNotifier;
}
namespace tamvio::data::remote {
class ApiClient;
}
namespace tamvio::ui {
class DismissTimer;
}

namespace tamvio::app {

class LookNotifier;
class BackgroundWork;
class PageFactory;
class ProviderGraph;
class Router;
struct ShellSlots;
class SyncStatusFeed;
class VersionNoticeFeed;

struct PageContext {
  ProviderGraph& graph;
  data::account::SessionNotifier& account;
  platform::PlatformServices& services;
  platform::Preferences& preferences;
  core::Clock clock;
  // The texts of the session's language (they change with it).
  std::function<const l10n::AppLocalizations&()> texts;
  // The root's router; valid once the root exists, which is before any page is built.
  std::function<Router&()> router;
  // This computer's look and text size (the text-size shortcuts, the theme page).
  LookNotifier* look = nullptr;
  // What other areas plug into the frame around the pages (set before pages are registered).
  ShellSlots* shell = nullptr;
  // The workers of the open business; null where a page is built without them.
  BackgroundWork* background = nullptr;
  // The open business's sync engine and status; none in tests that need no sync.
  SyncStatusFeed* syncStatus = nullptr;
  // The server's version notice; none in tests that need none.
  VersionNoticeFeed* versionNotice = nullptr;
  // The run's error log, for failures a page shows and also records; none in tests that need none.
  core::ErrorLog* errorLog = nullptr;
  // The server client, for the pages that ask the server themselves (the
  // business's users); none where a page is built without a server.
  data::remote::ApiClient* api = nullptr;
  // The timers of pauses in typing; none: the event loop's own.
  std::function<std::unique_ptr<ui::DismissTimer>()> typingPauses{};
};

// Registers the builders of the pages that exist.
using AddPages = std::function<void(PageFactory&, PageContext&)>;

}  // namespace tamvio::app
