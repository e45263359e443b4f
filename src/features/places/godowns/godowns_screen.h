#pragma once
// The godowns page ("/settings/godowns"): the main godown (one card per firm
// when the business has several), every godown and van with its form, the
// way to the stock transfers, and the place this computer's counter sales
// take goods from. It keeps no state of its own.
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "data/local/tables/godowns_table.h"
#include "ui/kept_rows_fwd.h"

class QLabel;
class QPushButton;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class EmptyState;
}  // namespace tamvio::ui

namespace tamvio::features::godowns {

class GodownDropdown;
struct PlaceCard;

class GodownsScreen : public QWidget {
  Q_OBJECT
public:
  explicit GodownsScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~GodownsScreen() override;

protected:
  void changeEvent(QEvent* event) override;

private:
  void redraw();
  void tapped(const std::optional<std::string>& id);
  void edit(const std::optional<data::local::Godown>& godown);

  app::PageContext& context_;
  QLabel* title_ = nullptr;
  QPushButton* transfers_ = nullptr;
  QPushButton* add_ = nullptr;
  QWidget* cards_ = nullptr;
  // One card per place, kept by its name while the godowns change underneath.
  std::unique_ptr<ui::KeptRows<PlaceCard, std::string>> placeCards_;
  ui::EmptyState* empty_ = nullptr;
  QPushButton* addFirst_ = nullptr;
  QWidget* counter_ = nullptr;
  QLabel* counterTitle_ = nullptr;
  QLabel* counterHint_ = nullptr;
  GodownDropdown* counterChoice_ = nullptr;
  std::vector<app::Listening> listenings_;
};

// The godown form over the view: a new godown when none is given. Completes
// with the saved godown's id; none when closed without saving, or when
// nothing was changed.
QCoro::Task<std::optional<std::string>> showGodownForm(QWidget* view, app::PageContext& context,
                                                       std::optional<data::local::Godown> godown);

}  // namespace tamvio::features::godowns
