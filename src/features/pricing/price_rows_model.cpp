/*
 * Presents price rows to a table view without owning them: the rows, the draft and the optional
 * set of ticked keys are reached through pointers in Sources. Because it keeps no copy, the owner
 * must call reset() when the rows are replaced and redraw() when only their look may have changed.
 * Ticks go straight into the shared set, while typed prices are passed to the owner's callback,
 * which decides whether to accept them.
 */
#include "features/pricing/price_rows_model.h"

#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>

#include "core/money.h"
#include "core/typed_amount.h"
#include "ui/qt_text.h"

namespace tamvio::features::pricing {

PriceRowsModel::PriceRowsModel(Sources sources, QObject* parent)
    : QAbstractTableModel(parent), sources_(std::move(sources)) {}

void PriceRowsModel::reset() {
  beginResetModel();
  endResetModel();
}

// Suits changes that leave the number of rows alone, since the view keeps its selection. With no
// rows there is no last cell to name, hence the early return; with 4 rows the range ends at row 3.
void PriceRowsModel::redraw() {
  if (rowCount() == 0) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount_ - 1));
}

// A valid parent means the children of a cell, and a flat table has none.
int PriceRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(sources_.rows->size());
}

int PriceRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCount_; }

QVariant PriceRowsModel::data(const QModelIndex& index, int role) const {
  // Guards the vector access below against an index that is older than the current rows.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const PriceRow& row = (*sources_.rows)[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case nameColumn:
      if (role == Qt::DisplayRole) return ui::qtext(row.name);
      // Without a set this falls through to an empty value, and the view then draws no check box.
      if (role == Qt::CheckStateRole && sources_.ticked != nullptr) return sources_.ticked->contains(row.key) ? Qt::Checked : Qt::Unchecked;
      if (role == Qt::UserRole) return ui::qtext(row.key);
      return {};
    case universalColumn:
      if (role == Qt::DisplayRole) return ui::qtext(core::Money(row.universalPaise).format());
      if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case ownColumn: {
      // The draft decides the price, so an unsaved one can appear. When there is none, the cell
      // displays the hint in the placeholder colour, but the editor opens empty, so the hint can't
      // be taken for typed text.
      const auto shown = sources_.draft->shown(row);
      if (role == Qt::DisplayRole) return shown ? ui::qtext(core::Money(*shown).format()) : sources_.universalHint();
      if (role == Qt::EditRole) return shown ? ui::qtext(core::typedHundredths(*shown)) : QString();
      if (role == Qt::ForegroundRole && !shown) return QApplication::palette().color(QPalette::PlaceholderText);
      if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    }
    default:
      return {};
  }
}

bool PriceRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= rowCount()) return false;
  const PriceRow& row = (*sources_.rows)[static_cast<std::size_t>(index.row())];
  if (index.column() == nameColumn && role == Qt::CheckStateRole && sources_.ticked != nullptr) {
    if (value.toInt() == Qt::Checked) {
      sources_.ticked->insert(row.key);
    } else {
      sources_.ticked->erase(row.key);
    }
    // The set is not observed by the view, so the changed tick has to be announced.
    emit dataChanged(index, index);
    return true;
  }
  if (index.column() == ownColumn && role == Qt::EditRole) {
    // No dataChanged is sent here, even on success. The owner has to bring the rows up to date and
    // call reset() or redraw().
    return sources_.typed(row, value.toString().toStdString());
  }
  return false;
}

// The view offers a tick or an editor only where these flags allow it: ticks on names when a set
// exists, and editing in the own price column.
Qt::ItemFlags PriceRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == nameColumn && sources_.ticked != nullptr) flags |= Qt::ItemIsUserCheckable;
  if (index.column() == ownColumn) flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant PriceRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return sources_.heading(section);
}

// The model is set first because the resize modes below are given per column, and the header has
// no columns before that.
void showPriceRows(QTableView* table, PriceRowsModel* model) {
  table->setModel(model);
  table->setSelectionBehavior(QAbstractItemView::SelectItems);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  // Typing on a cell starts editing at once, without a double click, so prices can be entered from
  // the keyboard.
  table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  table->setTabKeyNavigation(false);  // Tab leaves the table for the next control
  table->verticalHeader()->hide();
  QHeaderView* header = table->horizontalHeader();
  // The name column takes the width left over by the two price columns, which fit their contents.
  header->setSectionResizeMode(PriceRowsModel::nameColumn, QHeaderView::Stretch);
  header->setSectionResizeMode(PriceRowsModel::universalColumn, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(PriceRowsModel::ownColumn, QHeaderView::ResizeToContents);
}

}  // namespace tamvio::features::pricing
