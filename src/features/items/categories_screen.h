#pragma once
// The categories page ("/items/categories"): every category with its number
// of products and those without one; renaming a category, moving products
// into one and starting a new one by moving products into it.
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "data/repositories/item_list_row.h"
#include "data/repositories/live_query.h"

class QLabel;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::items {

class CategoriesScreen : public QWidget {
  Q_OBJECT
public:
  explicit CategoriesScreen(app::PageContext& context, QWidget* parent = nullptr);

protected:
  void changeEvent(QEvent* event) override;

private:
  void watch();
  void redraw();
  bool mayEdit() const;
  QCoro::Task<> rename(std::string category);
  QCoro::Task<> moveInto(std::string category);
  QCoro::Task<> startNew();

  app::PageContext& context_;
  std::vector<data::repositories::ItemListRow> products_;
  data::repositories::Subscription productsWatch_;
  app::Listening businessListening_;
  app::Listening repositoryListening_;
  QLabel* title_ = nullptr;
  QWidget* list_ = nullptr;
  QWidget* newButton_ = nullptr;
};

}  // namespace tamvio::features::items
