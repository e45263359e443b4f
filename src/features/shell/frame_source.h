#pragma once
// What the frame around the signed-in pages and its phone shell read and call.
#include <functional>

namespace tamvio::l10n {
class ShellTexts;
}
namespace tamvio::platform {
class Preferences;
}
namespace tamvio::app {
class ProviderGraph;
class LookNotifier;
class Router;
struct ShellSlots;
}

namespace tamvio::features {

struct FrameSource {
  app::ProviderGraph& graph;
  platform::Preferences& preferences;
  app::Router& router;
  std::function<const l10n::ShellTexts&()> texts;
  app::ShellSlots* shellSlots = nullptr;  // none: every slot empty
  app::LookNotifier* look = nullptr;       // none: the text-size keys do nothing, the royal look's colours
};

}  // namespace tamvio::features
