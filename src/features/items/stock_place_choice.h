#pragma once
// The chooser of the godown that stock typed by hand goes to (opening stock,
// a stock adjustment): "Main Godown" and the godowns offered for choosing
// now, as bills offer them, narrowed to the current firm's. It starts on this
// computer's counter godown and follows it, and the list, until the user
// picks a place. With no godown offered it holds "Main Godown" alone, which
// callers take as no choice to show.
#include <QtWidgets/QComboBox>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "app/providers/live_views.h"

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::items {

class StockPlaceChoice : public QComboBox {
public:
  StockPlaceChoice(app::PageContext& context, const QString& objectName, QWidget* parent = nullptr);

  // The place the stock goes to; none for the main godown.
  std::optional<std::string> place() const;
  // Shows the place as picked by the user: the counter godown no longer moves it.
  void setPlace(const std::optional<std::string>& place);
  bool picked() const { return picked_; }
  // Whether there is a godown to choose besides the main godown.
  bool offersGodowns() const { return count() > 1; }
  // Called after the entries changed (a godown came or went).
  void setOnRefilled(std::function<void()> onRefilled) { onRefilled_ = std::move(onRefilled); }

protected:
  void changeEvent(QEvent* event) override;

private:
  void refill();

  app::PageContext& context_;
  std::optional<std::string> value_;
  bool picked_ = false;
  std::function<void()> onRefilled_;
  app::ViewPtr<std::vector<data::local::Godown>> godowns_;  // held: the list followed
  std::vector<app::Listening> listenings_;
};

}  // namespace tamvio::features::items
