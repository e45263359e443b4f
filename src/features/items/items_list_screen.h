#pragma once
// The items list ("/items"): a search field, the catalogue menu and "Add
// product", a filter bar (running low, place, brand, category), the lazy list
// of products and, while products are being ticked for deleting, a selection
// bar. Its state lives only while it is shown.
#include <QtWidgets/QWidget>

#include <memory>

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::items {

class ItemsScreen : public QWidget {
  Q_OBJECT
public:
  explicit ItemsScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~ItemsScreen() override;

protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Parts;
  void watchBusiness();
  void watchWhole();
  void searchFor(const QString& text);
  void choosePlace(int entry);
  // `moved`: only these products' stock changed (see ItemsListModel::show).
  void refresh(const std::vector<std::string>* moved = nullptr);
  void rebuildFilters();
  void retranslate();
  void updateSelectionBar();
  void fillMenu();
  void tap(const QModelIndex& index);
  void setDeleting(bool on);
  void setStickering(bool on);
  void printTicked();
  void deleteTicked();
  bool mayEditCatalogue() const;

  std::unique_ptr<Parts> p_;
};

}  // namespace tamvio::features::items
