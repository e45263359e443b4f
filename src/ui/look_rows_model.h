#pragma once
// A list model of plain rows for a LookList: each row a value with a kind
// (which look draws it), a key (the end of its parts' names) and ==. Rows
// whose kinds and keys stay are redrawn only where they changed, rows added
// at the end are inserted, and any other change resets the list.
#include <algorithm>
#include <utility>
#include <vector>

#include <QtCore/QAbstractListModel>

#include "ui/look_list.h"
#include "ui/qt_text.h"

namespace tamvio::ui {

// Row: `kind` (an int or an enum), `key` (a std::string) and ==.
template <typename Row>
class LookRowsModel : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;

  void show(std::vector<Row> rows) {
    const auto same = [](const Row& now, const Row& was) { return now.kind == was.kind && now.key == was.key; };
    const std::size_t kept = std::min(rows.size(), rows_.size());
    if (!std::equal(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(kept), rows_.begin(), same) ||
        rows.size() < rows_.size()) {
      beginResetModel();
      rows_ = std::move(rows);
      endResetModel();
      return;
    }
    for (std::size_t i = 0; i < kept; ++i) {
      if (rows[i] == rows_[i]) continue;
      rows_[i] = std::move(rows[i]);
      const QModelIndex changed = index(static_cast<int>(i));
      emit dataChanged(changed, changed);
    }
    if (rows.size() > kept) {
      beginInsertRows({}, static_cast<int>(kept), static_cast<int>(rows.size()) - 1);
      rows_.insert(rows_.end(), std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(kept)),
                   std::make_move_iterator(rows.end()));
      endInsertRows();
    }
  }
  const std::vector<Row>& rows() const { return rows_; }
  const Row& rowAt(const QModelIndex& index) const { return rows_.at(static_cast<std::size_t>(index.row())); }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const Row& row = rowAt(index);
    if (role == LookList::kindRole) return static_cast<int>(row.kind);
    if (role == LookList::keyRole) return qtext(row.key);
    return {};
  }

private:
  std::vector<Row> rows_;
};

}  // namespace tamvio::ui
