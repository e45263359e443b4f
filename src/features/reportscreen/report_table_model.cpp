/*
 * Serves one section of a report document to a table view without copying its cells. The list
 * matching_ stands between the two: it holds the document rows that the last search left, and
 * data() goes through it to reach a cell. A search replaces only that list. The document and its
 * search texts are shared and must describe the same section.
 */
#include "features/reportscreen/report_table_model.h"

#include <algorithm>

namespace tamvio::features::reportscreen {

ReportTableModel::ReportTableModel(std::shared_ptr<const domain::reports::ReportDoc> doc, std::size_t section,
                                   std::shared_ptr<const RowTexts> texts, QObject* parent)
    : QAbstractTableModel(parent), doc_(std::move(doc)), index_(section), texts_(std::move(texts)) {
  // The parameter `section` hides the method of that name, hence `this->`.
  const auto& table = this->section();
  numeric_.assign(table.headers.size(), false);
  if (!table.rows.empty()) {
    // Both bounds are needed: a first row shorter than the headers leaves the remaining columns
    // left aligned.
    for (std::size_t column = 0; column < numeric_.size() && column < table.rows.front().size(); ++column) {
      numeric_[column] = table.rows.front()[column].numeric();
    }
  }
  matching_ = texts_->matching("");
}

std::size_t ReportTableModel::search(std::string_view text) {
  beginResetModel();
  matching_ = texts_->matching(text);
  endResetModel();
  // The full count, not capped as in rowCount: with 450 matches this gives 450 while the view has
  // 300 rows.
  return matching_.size();
}

bool ReportTableModel::opensBills() const { return section().billIds.has_value(); }

int ReportTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(std::min(matching_.size(), kShownRows));
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(section().headers.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // View row to document row: when a search leaves rows 4, 9 and 12, view row 1 reads row 9.
  const std::size_t row = matching_.at(static_cast<std::size_t>(index.row()));
  const auto column = static_cast<std::size_t>(index.column());
  switch (role) {
    case Qt::DisplayRole: {
      const auto& cells = section().rows[row];
      return column < cells.size() ? QString::fromStdString(cells[column].display()) : QString();
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter | (numeric_[column] ? Qt::AlignRight : Qt::AlignLeft));
    case billIdRole:
      if (section().billIds && row < section().billIds->size()) {
        return QString::fromStdString((*section().billIds)[row]);
      }
      return {};
    default:
      return {};
  }
}

QVariant ReportTableModel::headerData(int column, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  const auto at = static_cast<std::size_t>(column);
  if (role == Qt::DisplayRole) return QString::fromStdString(section().headers.at(at));
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(Qt::AlignVCenter | (numeric_[at] ? Qt::AlignRight : Qt::AlignLeft));
  }
  return {};
}

}  // namespace tamvio::features::reportscreen
