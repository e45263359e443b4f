/*
 * Presents items as an editable Qt table while typed changes are kept apart from the stored items.
 * A new read replaces items_ and rates_, refilter turns them into shown_, and table rows reach
 * their item through that index list. setData passes typed text through readBulkCell and files the
 * outcome either as an edit or as a marked problem, both under the item's id, so neither depends
 * on the row position. shown_ changes only inside a model reset, and editsChanged runs after the
 * edits or marks have moved.
 */
#include "features/items/bulk_update_model.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

#include "l10n/areas/items.h"
#include "ui/qt_text.h"

namespace tamvio::features::items {

namespace {

// Tints over the row colours, read in light and dark looks alike.
const QColor kChangedTint(0x1E, 0x88, 0xE5, 48);
const QColor kProblemTint(0xE5, 0x39, 0x35, 80);

// Columns stand in the order of the enum, so reordering BulkColumn also reorders the table.
BulkColumn bulkColumnAt(int section) { return static_cast<BulkColumn>(section); }

}  // namespace

BulkUpdateModel::BulkUpdateModel(std::function<const l10n::AppLocalizations&()> texts, QObject* parent)
    : QAbstractTableModel(parent), texts_(std::move(texts)) {}

// The last section is inclusive, hence 8 - 1 = 7. The views then ask headerData again, which
// fetches the texts anew.
void BulkUpdateModel::retitle() {
  emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(kBulkColumns) - 1);
}

void BulkUpdateModel::setItems(std::vector<data::local::Item> items, std::vector<data::local::TaxRate> rates) {
  beginResetModel();
  items_ = std::move(items);
  rates_ = std::move(rates);
  // Must run after the move, because shown_ holds positions in items_ and the old ones may point
  // past the new list.
  refilter();
  endResetModel();
}

void BulkUpdateModel::setFilters(const BulkFilters& filters) {
  // A reset makes a view lose its current cell, so equal filters must not cause one.
  if (filters == filters_) return;
  beginResetModel();
  filters_ = filters;
  refilter();
  endResetModel();
}

// Sends no signal: the flag only bars editing in flags and setData, and the owner hides the view's
// column itself.
void BulkUpdateModel::setHidden(BulkColumn column, bool hidden) { hidden_[static_cast<std::size_t>(column)] = hidden; }

bool BulkUpdateModel::hidden(BulkColumn column) const { return hidden_[static_cast<std::size_t>(column)]; }

std::vector<std::pair<std::string, core::JsonObject>> BulkUpdateModel::changes() const {
  // Works from the full items_ rather than shown_, so edits in rows that a filter now leaves out
  // are included.
  return bulkChanges(edits_, items_);
}

void BulkUpdateModel::dropEdits() {
  beginResetModel();
  edits_.clear();
  problems_.clear();
  // The filters match shown texts, so going back to the stored values can change which rows pass.
  refilter();
  endResetModel();
  // Comes after the reset has ended, so the callback reads a model that is consistent again.
  if (editsChanged) editsChanged();
}

std::string BulkUpdateModel::shownText(const data::local::Item& item, BulkColumn column) const {
  // A marked cell shows the text as it was typed, even where an earlier good edit exists; the
  // filters search that same text.
  const auto mark = problems_.find({item.id, static_cast<int>(column)});
  if (mark != problems_.end()) return mark->second.typed;
  const auto stored = storedValue(item, column);
  const std::string_view field = bulkField(column);
  // Columns without a field cannot carry edits, so they show the stored value directly.
  const auto value = field.empty() ? stored : edits_.valueOf(item.id, field, stored);
  return bulkCellText(column, value, rates_);
}

std::array<std::string, kBulkColumns> BulkUpdateModel::rowCells(const data::local::Item& item) const {
  std::array<std::string, kBulkColumns> cells;
  for (std::size_t i = 0; i < kBulkColumns; ++i) {
    // A filter reads only the columns it names.
    if (!filters_[i].empty()) cells[i] = shownText(item, bulkColumnAt(static_cast<int>(i)));
  }
  return cells;
}

void BulkUpdateModel::refilter() {
  // Call only between beginResetModel and endResetModel. With three items of which the first and
  // third pass, shown_ becomes {0, 2}, and row 1 then reads items_[2].
  shown_.clear();
  shown_.reserve(items_.size());
  const bool any = std::any_of(filters_.begin(), filters_.end(), [](const auto& f) { return !f.empty(); });
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // Without a filter no cell text is built at all, which matters for long lists.
    if (!any || bulkRowShown(rowCells(items_[i]), filters_)) shown_.push_back(static_cast<int>(i));
  }
}

int BulkUpdateModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int BulkUpdateModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kBulkColumns);
}

QVariant BulkUpdateModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(shown_.size())) return {};
  const data::local::Item& item = items_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(index.row())])];
  const BulkColumn column = bulkColumnAt(index.column());
  const auto mark = problems_.find({item.id, index.column()});
  const std::string_view field = bulkField(column);
  const bool changed = !field.empty() && edits_.changed(item.id, field);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return ui::qtext(shownText(item, column));
    case Qt::ToolTipRole:
      if (mark != problems_.end()) return ui::qtext(mark->second.problem);
      return {};
    case Qt::BackgroundRole:
      // The problem tint goes first, since a cell can hold an earlier edit and a mark at once.
      if (mark != problems_.end()) return kProblemTint;
      if (changed) return kChangedTint;
      return {};
    case Qt::FontRole:
      if (changed || mark != problems_.end()) {
        QFont font;
        font.setBold(true);
        return font;
      }
      return {};
    case Qt::TextAlignmentRole:
      if (column == BulkColumn::salePrice || column == BulkColumn::purchasePrice || column == BulkColumn::mrp) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      }
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

bool BulkUpdateModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.row() >= static_cast<int>(shown_.size())) return false;
  const BulkColumn column = bulkColumnAt(index.column());
  // Checked here as well as in flags, because code can call setData without asking for the flags.
  if (!bulkEditable(column) || hidden(column)) return false;
  const data::local::Item& item = items_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(index.row())])];
  const std::string typed = value.toString().toStdString();
  const BulkCellRead read = readBulkCell(texts_(), column, typed, rates_);
  const CellKey key{item.id, index.column()};
  if (read.value) {
    // Readable text clears the mark before the edit is stored, so a corrected cell no longer holds
    // up saving.
    problems_.erase(key);
    edits_.set(item.id, bulkField(column), *read.value, storedValue(item, column));
  } else {
    // An earlier edit of the cell stays in edits_. Typing "12.50" and then "abc" shows "abc" as a
    // problem while 1250 is still kept underneath.
    problems_[key] = Mark{typed, read.problem};
  }
  // Covers the whole row and does not filter again, so a row that no longer matches stays until
  // the next reset.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), static_cast<int>(kBulkColumns) - 1));
  if (editsChanged) editsChanged();
  // Unreadable text also counts as taken, since the mark now holds it.
  return true;
}

Qt::ItemFlags BulkUpdateModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const BulkColumn column = bulkColumnAt(index.column());
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (bulkEditable(column) && !hidden(column)) flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant BulkUpdateModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  const l10n::ItemsTexts& texts = texts_();
  switch (bulkColumnAt(section)) {
    case BulkColumn::name: return ui::qtext(texts.itemName());
    case BulkColumn::salePrice: return ui::qtext(texts.ifSalePrice());
    case BulkColumn::purchasePrice: return ui::qtext(texts.ifPurchasePrice());
    case BulkColumn::mrp: return ui::qtext(texts.psShow_mrp());
    case BulkColumn::gst: return ui::qtext(texts.ifGst());
    case BulkColumn::hsn: return ui::qtext(texts.psShow_hsn());
    case BulkColumn::category: return ui::qtext(texts.category());
    case BulkColumn::unit: return ui::qtext(texts.ifUnit());
  }
  return {};
}

}  // namespace tamvio::features::items
