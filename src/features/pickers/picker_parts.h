#pragma once
// What the two pickers share beyond the kit's dialog frame: a view watched
// while the picker is open.
#include <functional>
#include <memory>

#include "app/providers/cells.h"
#include "app/providers/provider_graph.h"

namespace tamvio::features::pickers {

// The view `make` gives, told to `changed` while the listening lives; none
// without an open business (the picker then shows nothing from the books).
template <typename View, typename Make>
std::shared_ptr<View> watched(Make make, app::Listening& listening, std::function<void()> changed) {
  try {
    std::shared_ptr<View> view = make();
    listening = view->changed.listen(std::move(changed));
    return view;
  } catch (const app::NoBusinessOpen&) {
    return nullptr;
  }
}

}  // namespace tamvio::features::pickers
