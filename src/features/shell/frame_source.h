#pragma once
// What the frame around the signed-in pages and its phone shell read and call.
#include <functional>

namespace tamvio::l10n {
class AppLocalizations;
}
namespace tamvio::platform {
class Preferences;
}
namespace tamvio::app {
class ProviderGraph;
class Router;
struct ShellSlots;
}

namespace tamvio::features {

struct FrameSource {
  app::ProviderGraph& graph;
  platform::Preferences& preferences;
  app::Router& router;
  std::function<const l10n::AppLocalizations&()> texts;
  app::ShellSlots* shellSlots = nullptr;  // none: every slot empty
};

}  // namespace tamvio::features
