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
#include "domain/rights/user_grid.h"
#include "ui/look_list.h"
#include "ui/look_rows_model.h"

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

// The customer step's list: the parties found, drawn through one look per
// kind of row, so that a shop's thousands of customers cost one card. The
// parts keep the names the widgets had ("party-" before the party's id,
// "parties-error", "add-customer").
class PartyList : public ui::LookList {
  Q_OBJECT
public:
  using Pressed = std::function<void(const PartyRow& row)>;
  PartyList(const l10n::BillReturnOrTemplateTexts& texts, Pressed pressed, QWidget* parent = nullptr);

  // `grid`: the user's, that the balances are drawn for.
  void show(std::vector<PartyRow> rows, const domain::rights::UserGrid& grid);
  const ui::LookRowsModel<PartyRow>& rows() const { return model_; }

private:
  ui::LookRowsModel<PartyRow> model_;
  domain::rights::UserGrid grid_;
};

}  // namespace tamvio::features::stepeditor
