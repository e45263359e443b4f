#pragma once
// The page of one item ("/item/:id"): its facts, its stock over units, firms,
// places, batches, serial numbers and purchase lots, its variants and its
// history, and the actions on it (adjust stock, edit, delete, switch stock
// tracking on). Everything is read by the item's id, never from the whole
// item list. Its widgets are made once and set in place from the plain state
// of the page (productBody) whenever one of the values it watches changes, so
// the keys stay where they are; the history is a drawn list. The unit level
// chosen and the history search last as long as the page.
#include <QtWidgets/QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/live_views.h"
#include "features/items/product_rules.h"
#include "ui/kept_rows_fwd.h"

class QLabel;
class QModelIndex;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
class Card;
class FlowLayout;
class PageList;
template <typename Row>
class LookRowsModel;
}

namespace tamvio::features::items {

class VariantsSection;

class ProductScreen : public QWidget {
  Q_OBJECT
public:
  ProductScreen(app::PageContext& context, std::string id, QWidget* parent = nullptr);
  ~ProductScreen() override;

protected:
  void changeEvent(QEvent* event) override;

private:
  using StockMap = StockByPlace;

  void watch();
  // Watches the values that hang on the item's kind and switches, once it has loaded.
  void watchForItem(const data::local::Item& item);
  template <typename View>
  void listenTo(const std::shared_ptr<View>& view);
  void redrawSoon();
  void redraw();
  void redrawHistory();
  PriceSight sight() const;
  bool canWrite() const;
  bool holds(const char* right) const;

  // The bar's buttons for the item shown (none: all hidden).
  void showActions(const data::repositories::ItemStock* shown);
  const data::local::Item* shownItem() const;
  void makeBody();
  void makeFacts(QVBoxLayout* column);
  void makeHistory(QVBoxLayout* column);
  // Loading, failed or the content: the spinner and the error are the async view's, the content is kept.
  void showContent(bool content);
  ProductBody bodyOf(const data::repositories::ItemStock& shown) const;
  void showBody(const data::repositories::ItemStock& shown);
  void showTexts();
  void openRow(const QModelIndex& index);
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
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* content_ = nullptr;
  struct FactTile {
    std::string name;
    QWidget* tile = nullptr;
    QLabel* caption = nullptr;
    QLabel* value = nullptr;      // all but the reserved stock's
    QPushButton* open = nullptr;  // the reserved stock's
  };
  std::vector<FactTile> facts_;
  ui::Card* notCounted_ = nullptr;
  QLabel* notCountedNote_ = nullptr;
  QPushButton* countStock_ = nullptr;
  QLabel* firmsTitle_ = nullptr;
  QLabel* placesTitle_ = nullptr;
  QLabel* description_ = nullptr;
  VariantsSection* variantsBlock_ = nullptr;
  QLabel* batchesTitle_ = nullptr;
  QLabel* serialsTitle_ = nullptr;
  QLabel* serialsNone_ = nullptr;
  QLabel* lotsTitle_ = nullptr;
  QLabel* lotsHint_ = nullptr;
  using Chips = ui::KeptRows<ChipLine, std::string, ui::FlowLayout>;
  using Rows = ui::KeptRows<BlockRow, std::string>;
  std::unique_ptr<Chips> levels_;
  std::unique_ptr<Chips> firmChips_;
  std::unique_ptr<Chips> placeChips_;
  std::unique_ptr<Rows> batchRows_;
  std::unique_ptr<Rows> problemRows_;
  std::unique_ptr<Chips> serialChips_;
  std::unique_ptr<Rows> lotRows_;
  // What holds the rows and chips, hidden while they hold none.
  QWidget* levelsRow_ = nullptr;
  QWidget* firmsRow_ = nullptr;
  QWidget* placesRow_ = nullptr;
  QWidget* batchesHolder_ = nullptr;
  QWidget* problemsHolder_ = nullptr;
  QWidget* serialChipsHolder_ = nullptr;
  QWidget* lotsHolder_ = nullptr;
  ProductBody shownBody_;
  QLabel* historyTitle_ = nullptr;
  QLineEdit* historySearch_ = nullptr;
  QPushButton* csvButton_ = nullptr;
  ui::PageList* historyList_ = nullptr;
  ui::LookRowsModel<HistoryLine>* historyModel_ = nullptr;
  QLabel* historyEmpty_ = nullptr;
  QLabel* historyError_ = nullptr;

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
};

}  // namespace tamvio::features::items
