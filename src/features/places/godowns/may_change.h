#pragma once
// Whether the user may change what a right guards on the open business: this
// device may write and the user's own rights (not the view-only ones) hold it.
#include <string_view>

namespace tamvio::app {
class ProviderGraph;
}

namespace tamvio::features::godowns {

bool mayChange(const app::ProviderGraph& graph, std::string_view right);

}  // namespace tamvio::features::godowns
