#pragma once
// The choice of one customer or supplier for an action that needs a party (a
// payment, a filter). The user may ask for a new party instead: the new-party
// page opens with the typed name, and its new party is the choice.
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

class QWidget;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features {

// Customers (true) or suppliers; `title` heads the chooser (empty: the
// catalogue's "choose party"). The chosen party's id; none when closed
// without a choice or when the new-party page went back without one.
QCoro::Task<std::optional<std::string>> pickParty(QWidget* parent, app::PageContext& context, bool customers,
                                                  std::string title = {});

}  // namespace tamvio::features
