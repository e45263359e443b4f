#pragma once
// The stock transfers page ("/transfers"): the 200 newest transfers of the
// user's firms, each opening its view (lines, slip, cancel), and the way to a
// new transfer. It changes nothing itself: a cancel is recorded by the
// repository and the list follows.
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "app/providers/live_views.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class FloatingActionButton;
}

namespace tamvio::features::godowns {

class TransfersScreen : public QWidget {
  Q_OBJECT
public:
  explicit TransfersScreen(app::PageContext& context, QWidget* parent = nullptr);

protected:
  void changeEvent(QEvent* event) override;

private:
  void redraw();
  void open(int row);

  app::PageContext& context_;
  QLabel* title_ = nullptr;
  QPushButton* manage_ = nullptr;
  QStackedLayout* body_ = nullptr;
  QWidget* state_ = nullptr;  // loading, failure or empty view
  QListWidget* list_ = nullptr;
  ui::FloatingActionButton* add_ = nullptr;
  app::ViewPtr<std::vector<data::repositories::TransferSummary>> transfers_;
  std::vector<data::repositories::TransferSummary> shown_;
  std::vector<app::Listening> listenings_;
};

// The view of one transfer: its lines and note, the slip, and its cancel
// (asked again first) where the user may; completes when all that is done.
QCoro::Task<void> showTransfer(QWidget* screen, app::PageContext& context, data::local::StockTransfer transfer);

}  // namespace tamvio::features::godowns
