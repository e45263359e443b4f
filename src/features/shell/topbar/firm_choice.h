#pragma once
// The firm the user works in, as the top bar and the phone app bar choose
// it: shown only when the business keeps several firms and the user may work
// in more than one; its value is the empty text for all firms together, else
// the current firm.
#include <string>
#include <utility>
#include <vector>

namespace tamvio::app {
class ProviderGraph;
}

namespace tamvio::features::topbar {

bool firmChoiceShown(app::ProviderGraph& graph);
std::string firmView(app::ProviderGraph& graph);
// A firm id: it becomes the counter firm, then the all-firms view turns off.
// The empty text: only the all-firms view turns on (the counter firm stays).
void chooseFirmView(app::ProviderGraph& graph, const std::string& value);
// The user's firms as (id, name), in the order the graph gives them.
std::vector<std::pair<std::string, std::string>> myFirms(app::ProviderGraph& graph);

}  // namespace tamvio::features::topbar
