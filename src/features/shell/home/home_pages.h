#pragma once
// The pages of the home area: the home screen ("/") and the phone's dashboard tab.
#include <functional>

class QWidget;

namespace tamvio::app {
class PageFactory;
struct PageContext;
}

namespace tamvio::features {

// `partiesList` makes the parties list of the phone home's second segment; empty: the bills alone.
void addHomePages(app::PageFactory& pages, app::PageContext& context,
                  std::function<QWidget*(QWidget* parent)> partiesList = {});

}  // namespace tamvio::features
