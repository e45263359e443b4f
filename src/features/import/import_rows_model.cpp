/*
 * Feeds a list view from borrowed rows: show() swaps rows and settings in one reset, and data()
 * classifies a row and makes its text and look each time it is asked.
 */
#include "features/import/import_rows_model.h"

#include "features/import/import_state.h"
#include "ui/qt_text.h"

namespace tamvio::features::import {

ImportRowsModel::ImportRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void ImportRowsModel::show(const l10n::ImportTexts* texts, domain::import::ImportKind kind,
                           std::vector<const domain::import::ImportRow*> rows, bool updateExisting, Look look) {
  // The reset makes views drop their old indexes, so these never point into the new rows.
  beginResetModel();
  texts_ = texts;
  kind_ = kind;
  rows_ = std::move(rows);
  updateExisting_ = updateExisting;
  look_ = std::move(look);
  endResetModel();
}

int ImportRowsModel::rowCount(const QModelIndex& parent) const {
  // A flat list: items have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ImportRowsModel::data(const QModelIndex& index, int role) const {
  // No texts are set before the first show().
  if (!index.isValid() || texts_ == nullptr || index.row() >= static_cast<int>(rows_.size())) return {};
  const domain::import::ImportRow& row = *rows_[static_cast<std::size_t>(index.row())];
  const RowClass kind = classOf(row);
  switch (role) {
    case Qt::DisplayRole:
      // Texts are made as rows come into view, never for the whole sheet.
      return ui::qtext(rowTitle(*texts_, row)) + "\n" + ui::qtext(rowDetail(*texts_, kind_, row));
    case Qt::DecorationRole:
      if (kind == RowClass::problems) return look_.problem;
      if (kind == RowClass::existing) return look_.existing;
      if (kind == RowClass::fresh) return look_.fresh;
      return {};
    case Qt::ForegroundRole:
      // Existing rows are muted only while updating is off; an empty value leaves the view's own
      // colour.
      if (kind == RowClass::existing && !updateExisting_) return look_.muted;
      return {};
    case Qt::AccessibleTextRole:
      return ui::qtext(rowTitle(*texts_, row));
    default:
      return {};
  }
}

}  // namespace tamvio::features::import
