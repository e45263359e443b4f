#pragma once
// The categories page ("/items/categories"): every category with its number
// of products and those without one; renaming a category, moving products
// into one and starting a new one by moving products into it.
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <string>
#include <vector>

#include <QtCore/QAbstractListModel>

#include "app/providers/cells.h"
#include "data/repositories/item_list_row.h"
#include "data/repositories/live_query.h"
#include "features/items/categories_rules.h"

class QLabel;
class QPushButton;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::ui {
class LookList;
}

namespace tamvio::features::items {

// The page's rows, then one more: the room under the last for the floating
// button. The same rows only redraw those that changed; others reset the list.
class CategoriesModel : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;

  void show(CategoriesState state);
  const CategoriesState& state() const { return state_; }
  // The category row at the index (never the room after the rows).
  static const CategoryLine& lineOf(const QModelIndex& index);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  CategoriesState state_;
};

// The categories are a model under a list that draws each row as a row of
// widgets: a shop's many categories cost one row's widgets, and a change
// sets the rows in place, the keys staying on the part they were on.
class CategoriesScreen : public QWidget {
  Q_OBJECT
public:
  explicit CategoriesScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~CategoriesScreen() override;

protected:
  void changeEvent(QEvent* event) override;

private:
  void watch();
  void redraw();
  void pressed(const QModelIndex& index, const QString& part);
  bool mayEdit() const;
  QCoro::Task<> rename(std::string category);
  QCoro::Task<> moveInto(std::string category);
  QCoro::Task<> startNew();

  app::PageContext& context_;
  std::vector<data::repositories::ItemListRow> products_;
  data::repositories::Subscription productsWatch_;
  app::Listening businessListening_;
  app::Listening repositoryListening_;
  CategoriesModel model_;
  QLabel* title_ = nullptr;
  ui::LookList* list_ = nullptr;
  QPushButton* newButton_ = nullptr;
};

}  // namespace tamvio::features::items
