#pragma once
// The bulk update table: every product with its prices, GST, HSN, category
// and unit, a filter over each column, edits typed into the cells and saved
// together in one change of the books.
#include <QtWidgets/QWidget>

#include <array>
#include <memory>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "data/local/tables/items_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/repositories/live_query.h"
#include "features/items/bulk_update_model.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::items {

class BulkUpdateScreen : public QWidget {
  Q_OBJECT
public:
  explicit BulkUpdateScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~BulkUpdateScreen() override;

  // Goes back, asking first while edits are not saved.
  QCoro::Task<> leave();

protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void subscribe();
  void showRead();
  void redraw();
  void placeFilters();
  bool mayEdit() const;
  void save();

  app::PageContext& context_;
  std::vector<data::local::Item> items_;
  std::vector<data::local::TaxRate> rates_;
  bool itemsRead_ = false;
  bool ratesRead_ = false;
  data::repositories::Subscription itemsWatch_;
  data::repositories::Subscription ratesWatch_;
  app::Listening repositoryListening_;

  BulkUpdateModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QWidget* filterStrip_ = nullptr;
  std::array<QLineEdit*, kBulkColumns> filters_{};
  QLabel* count_ = nullptr;
  QLabel* problem_ = nullptr;
  QPushButton* undo_ = nullptr;
  QPushButton* save_ = nullptr;
  bool leaving_ = false;
};

}  // namespace tamvio::features::items
