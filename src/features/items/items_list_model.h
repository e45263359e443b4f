#pragma once
// The rows of the items list as a list model over the products shown, and
// the delegate that paints them. Nothing is made per row: texts are worked
// out when a row is drawn, so 10^5 products cost one index each.
#include <QtCore/QAbstractListModel>
#include <QtWidgets/QStyledItemDelegate>

#include <functional>
#include <string>
#include <vector>

#include "features/items/items_list_rules.h"

namespace tamvio::features::items {

// What a row shows, read from the screen's state when the row is drawn.
struct ItemsListSource {
  const std::vector<ItemListRow>* rows = nullptr;
  const StockTotals* totals = nullptr;
  const ItemsListFilter* filter = nullptr;
  const PlaceStock* inPlace = nullptr;
  const ItemTicks* ticks = nullptr;
  std::function<bool()> selecting;
  std::function<bool()> seesSalePrice;
  std::function<const l10n::ItemsTexts&()> texts;
};

class ItemsListModel : public QAbstractListModel {
  Q_OBJECT
public:
  enum Role {
    idRole = Qt::UserRole + 1,
    subtitleRole,
    stockTextRole,  // empty for a product that does not track stock
    stockRedRole,   // the quantity is 0 or less or the product runs low
    runningLowRole,
  };

  explicit ItemsListModel(ItemsListSource source, QObject* parent = nullptr);

  // The products shown, as positions in the rows; a changed list resets the
  // model, the same list only redraws (a tick): only the rows of the
  // products in `moved` when it is given (a stock movement), else all.
  void show(std::vector<int> shown, const std::vector<std::string>* moved = nullptr);
  const ItemListRow& rowAt(int position) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  ItemsListSource source_;
  std::vector<int> shown_;
};

class ItemRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace tamvio::features::items
