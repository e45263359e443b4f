#pragma once
// The page of one item ("/item/:id"): its facts, its stock over units, firms,
// places, batches, serial numbers and purchase lots, its variants and its
// history, and the actions on it (adjust stock, edit, delete, switch stock
// tracking on). Everything is read by the item's id, never from the whole
// item list, and drawn again whenever one of the values it watches changes; the unit
// level chosen and the history search last as long as the page.
#include <QtWidgets/QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/live_views.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
}

namespace tamvio::features::items {

struct PriceSight;

class ProductScreen : public QWidget {
  Q_OBJECT
public:
  ProductScreen(app::PageContext& context, std::string id, QWidget* parent = nullptr);
  ~ProductScreen() override;

protected:
  void changeEvent(QEvent* event) override;

private:
  using StockMap = std::map<std::optional<std::string>, std::int64_t>;

  void watch();
  // Watches the values that hang on the item's kind and switches, once it has loaded.
  void watchForItem(const data::local::Item& item);
  template <typename View>
  void listenTo(const std::shared_ptr<View>& view);
  void redrawSoon();
  void redraw();
  void redrawHistory();
  void moreHistory();
  PriceSight sight() const;
  bool canWrite() const;
  bool holds(const char* right) const;

  // The bar's buttons for the item shown (none: all hidden).
  void showActions(const data::repositories::ItemStock* shown);
  const data::local::Item* shownItem() const;
  QWidget* facts(const data::repositories::ItemStock& shown);
  void addStockSections(QVBoxLayout* column, const data::repositories::ItemStock& shown);
  void addLowerSections(QVBoxLayout* column, const data::repositories::ItemStock& shown);
  void trackStock();
  QCoro::Task<void> shareCsv();
  QCoro::Task<void> deleteShown(data::local::Item item);
  void showReservations(const data::local::Item& item);
  void showSerial(const std::string& serial);

  app::PageContext& context_;
  std::string id_;
  std::optional<std::int64_t> level_;
  QString search_;
  bool redrawPending_ = false;

  QLabel* title_ = nullptr;
  QWidget* actionsHolder_ = nullptr;
  QPushButton* adjust_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* remove_ = nullptr;
  ui::AsyncView* body_ = nullptr;
  QWidget* upper_ = nullptr;
  QWidget* historyHead_ = nullptr;
  QLineEdit* historySearch_ = nullptr;
  QPushButton* csvButton_ = nullptr;
  QWidget* historyList_ = nullptr;

  app::ViewPtr<std::optional<data::repositories::ItemStock>> item_;
  app::ViewPtr<std::vector<data::repositories::ProductMove>> history_;
  app::ViewPtr<std::vector<data::local::Firm>> firms_;
  app::ViewPtr<std::vector<data::local::Godown>> godowns_;
  app::ViewPtr<StockMap> byFirm_;
  app::ViewPtr<StockMap> byGodown_;
  app::ViewPtr<std::vector<domain::batches::BatchStock>> batches_;
  app::ViewPtr<std::vector<data::repositories::Reservation>> reservations_;
  app::ViewPtr<std::optional<std::int64_t>> cost_;
  app::ViewPtr<std::vector<data::repositories::LotRow>> lots_;
  app::ViewPtr<std::vector<std::string>> serials_;
  app::ViewPtr<std::vector<data::repositories::SerialProblem>> problems_;
  app::ViewPtr<std::vector<data::repositories::ItemStock>> variants_;
  app::ViewPtr<std::optional<data::repositories::ItemStock>> parent_;
  std::vector<app::Listening> listenings_;
  std::vector<std::vector<data::repositories::ProductMove>> historyGroups_;
  std::size_t historyBuilt_ = 0;
};

}  // namespace tamvio::features::items
