#pragma once
// The new-transfer form ("/transfers/new"): the date, the two places, the
// products with their quantities (batch and serial pickers where the item
// keeps them), a note, and "Move goods". Its state is a `TransferForm`; the
// widgets only show it and send what the user does. Saving records the
// transfer through the repository and closes the form.
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "app/providers/live_views.h"
#include "features/places/godowns/transfer_form_model.h"
#include "ui/kept_rows_fwd.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class EmptyState;
}  // namespace tamvio::ui

namespace tamvio::features::godowns {

class GodownDropdown;

class TransferFormScreen : public QWidget {
  Q_OBJECT
public:
  explicit TransferFormScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~TransferFormScreen() override;

protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void retext();
  void leave();
  void placesChanged();
  void showPlaces();
  void showSuggestions();
  void showLines();
  QWidget* makeLine(const ShownLine& line);
  void showSaveState();
  void pickDate();
  void pickSuggestion(int row);
  QCoro::Task<void> add(data::local::Item item);
  QCoro::Task<void> newGodown();
  QCoro::Task<void> save();
  std::vector<data::local::Godown> offered() const;

  app::PageContext& context_;
  TransferForm form_;
  TransferSuggestions suggestions_;
  std::optional<std::string> pendingTo_;  // a godown just made, for "To" once it is offered
  bool busy_ = false;                     // a picker or the godown form is open
  QLabel* title_ = nullptr;
  QPushButton* manage_ = nullptr;
  QStackedLayout* body_ = nullptr;
  ui::EmptyState* empty_ = nullptr;
  QWidget* formView_ = nullptr;
  QPushButton* date_ = nullptr;
  QLabel* fromLabel_ = nullptr;
  QLabel* toLabel_ = nullptr;
  GodownDropdown* from_ = nullptr;
  GodownDropdown* to_ = nullptr;
  QPushButton* addGodown_ = nullptr;
  QLineEdit* search_ = nullptr;
  QListWidget* suggestionList_ = nullptr;
  std::vector<std::size_t> suggested_;
  QWidget* lines_ = nullptr;
  // One card per line, kept by the line's place while lines come and go.
  std::unique_ptr<ui::KeptRows<ShownLine, std::size_t>> lineCards_;
  QLineEdit* note_ = nullptr;
  QPushButton* save_ = nullptr;
  app::ViewPtr<std::vector<data::local::Godown>> godowns_;
  app::ViewPtr<std::shared_ptr<const data::repositories::ItemStockList>> items_;
  std::vector<app::Listening> listenings_;
};

}  // namespace tamvio::features::godowns
