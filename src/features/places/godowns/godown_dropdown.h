#pragma once
// The chooser of a godown: "Main Godown" (unless left out) and the godowns
// offered for choosing (the graph's `godowns` view), narrowed to one firm's
// when asked. It follows the view as it changes and tells its caller what was
// picked; what it shows is the caller's value when offered, else "Main
// Godown" (or nothing while that is left out). It stores nothing itself.
#include <QtWidgets/QComboBox>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "app/providers/live_views.h"

namespace tamvio::app {
class ProviderGraph;
struct PageContext;
}

namespace tamvio::features::godowns {

struct PlaceEntry;

// The firm entries of a place chooser for the user now: their active firms in
// name order, none for fewer than two (see place_rules.h).
std::vector<PlaceEntry> firmPlaces(app::ProviderGraph& graph);

class GodownDropdown : public QComboBox {
public:
  using OnChange = std::function<void(std::optional<std::string> godownId)>;

  GodownDropdown(app::PageContext& context, OnChange onChange, QWidget* parent = nullptr);

  // `exclude`: a godown left out, "" leaves out "Main Godown", none nothing;
  // `sameFirmAs`: only godowns of this godown's firm (none: of every firm).
  void setPlaces(const std::optional<std::string>& value, const std::optional<std::string>& exclude = std::nullopt,
                 const std::optional<std::string>& sameFirmAs = std::nullopt);
  // The godown shown as chosen; none for "Main Godown" or nothing.
  std::optional<std::string> shown() const;

protected:
  void changeEvent(QEvent* event) override;

private:
  void refill();

  app::PageContext& context_;
  OnChange onChange_;
  std::optional<std::string> value_;
  std::optional<std::string> exclude_;
  std::optional<std::string> sameFirmAs_;
  app::ViewPtr<std::vector<data::local::Godown>> godowns_;
  app::Listening listening_;
};

}  // namespace tamvio::features::godowns
