#pragma once
// A view of the open business watched by a screen or dialog while it shows.
#include <functional>
#include <memory>

#include "app/providers/cells.h"
#include "app/providers/provider_graph.h"

namespace tamvio::app {

// The view `make` gives, told to `changed` while the listening lives; none
// without an open business (the caller then shows nothing from the books).
template <typename View, typename Make>
std::shared_ptr<View> watched(Make make, Listening& listening, std::function<void()> changed) {
  try {
    std::shared_ptr<View> view = make();
    listening = view->changed.listen(std::move(changed));
    return view;
  } catch (const NoBusinessOpen&) {
    return nullptr;
  }
}

}  // namespace tamvio::app
