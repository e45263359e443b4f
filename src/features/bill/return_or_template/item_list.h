#pragma once
// The items step's list: a model over the rows worked out by itemRows and a
// list that draws them through one look per kind of row, so that a shop's
// thousands of products cost one product's widgets. The parts keep the names
// the widgets of a row had ("item-", "minus-", "edit-", "plus-", "batch-",
// "serials-" and "margin-" before the product's name, "extra-" and
// "extra-remove-" before the extra line's place, "bill-quick-item",
// "bill-note").
#include <functional>
#include <vector>

#include <QtCore/QAbstractListModel>

#include "features/bill/return_or_template/item_rows.h"
#include "ui/look_list.h"

namespace tamvio::l10n {
class BillReturnOrTemplateTexts;
}

namespace tamvio::features::stepeditor {

class ItemRowsModel : public QAbstractListModel {
  Q_OBJECT
public:
  using QAbstractListModel::QAbstractListModel;

  // The same rows of the same kinds and keys only redraw those that changed;
  // other rows reset the list.
  void show(std::vector<ItemRow> rows);
  const std::vector<ItemRow>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  std::vector<ItemRow> rows_;
};

class ItemList : public ui::LookList {
  Q_OBJECT
public:
  // `pressed`: the row and the part pressed ("item-", "plus-", ...).
  using Pressed = std::function<void(const ItemRow& row, const QString& part)>;
  ItemList(const l10n::BillReturnOrTemplateTexts& texts, Pressed pressed, QWidget* parent = nullptr);

  void show(std::vector<ItemRow> rows) { model_.show(std::move(rows)); }
  const ItemRowsModel& rows() const { return model_; }

private:
  ItemRowsModel model_;
};

}  // namespace tamvio::features::stepeditor
