/*
 * Feeds a Qt list view from product rows that live outside the model, and paints them. show()
 * keeps positions into those rows, data() follows a position to its row and works out the role
 * asked for at that moment, and the delegate draws from these roles alone. The source's pointers
 * must stay valid while a view can ask, and show() must run again after the rows are replaced,
 * before the next paint, because the old positions may no longer fit.
 */
#include "features/items/items_list_model.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <unordered_set>

#include "data/repositories/item_stock.h"
#include "data/repositories/product_line.h"
#include "l10n/areas/items.h"
#include "ui/icon_glyph.h"
#include "ui/qt_text.h"

namespace tamvio::features::items {

namespace {

const QColor kLowStockRed(0xC6, 0x28, 0x28);
// A lower limit: sizeHint() goes above it for large fonts.
constexpr int kItemRowHeight = 60;
constexpr int kItemRowPadding = 16;

}  // namespace

ItemsListModel::ItemsListModel(ItemsListSource source, QObject* parent)
    : QAbstractListModel(parent), source_(std::move(source)) {}

// An unchanged position list avoids a model reset, so the view keeps its scroll position and
// current row. With positions {0, 2, 5} and the product at 2 in `moved`, just index(1) is
// announced as changed.
void ItemsListModel::show(std::vector<int> shown, const std::vector<std::string>* moved) {
  if (shown == shown_) {
    if (shown_.empty()) return;
    if (moved == nullptr) {
      emit dataChanged(index(0), index(static_cast<int>(shown_.size()) - 1));
      return;
    }
    // Found by a walk over the rows: the rows under the same positions may be others since the last show.
    const std::unordered_set<std::string> ids(moved->begin(), moved->end());
    if (ids.empty()) return;
    for (int row = 0; row < static_cast<int>(shown_.size()); ++row) {
      if (ids.contains(rowAt(row).item.id)) emit dataChanged(index(row), index(row));
    }
    return;
  }
  // The positions may change only between these two calls, as the view drops its indexes on a
  // reset.
  beginResetModel();
  shown_ = std::move(shown);
  endResetModel();
}

// Two lookups without a range check: with shown_ {4, 7}, position 1 gives the source's row 7. The
// caller must pass a position below rowCount().
const ItemListRow& ItemsListModel::rowAt(int position) const {
  return (*source_.rows)[static_cast<std::size_t>(shown_[static_cast<std::size_t>(position)])];
}

int ItemsListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant ItemsListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(shown_.size())) return {};
  const ItemListRow& row = rowAt(index.row());
  // Both lambdas wait until a role needs them, so asking for a name or id costs no stock lookup.
  const auto stock = [&] { return shownStock(row, *source_.totals, *source_.filter, *source_.inPlace); };
  const auto low = [&] { return data::repositories::ItemStock::runningLow(row.item, source_.totals->of(row.item)); };
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return ui::qtext(row.item.name);
    case idRole: return ui::qtext(row.item.id);
    case subtitleRole: return ui::qtext(itemRowSubtitle(row, source_.seesSalePrice(), source_.texts()));
    case stockTextRole:
      if (!row.item.trackStock) return QString();
      return ui::qtext(source_.texts().inStock(data::repositories::ProductLine::stockText(row.item.asItem(), stock())));
    // The quantity may be that of the chosen place, while low() judges the total: 5 pieces in the
    // place are still red when the whole stock runs low.
    case stockRedRole: return row.item.trackStock && (stock() <= 0 || low());
    case runningLowRole: return row.item.trackStock && low();
    // An invalid value outside a selection tells the delegate to draw no tick box and leave no
    // room for one.
    case Qt::CheckStateRole:
      if (!source_.selecting()) return {};
      return source_.ticks->ticked(row.item.id) ? Qt::Checked : Qt::Unchecked;
    default: return {};
  }
}

// Lays the row out from the right: the stock text first, then the warning icon, and the name and
// subtitle share the width that is left.
void ItemRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem base = option;
  initStyleOption(&base, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  // The background, the hover and the selection as the style draws them, without the text.
  base.text.clear();
  // initStyleOption() turns this on when the row has a check state; left on, the style would draw
  // a second box beside the one painted below.
  base.features &= ~QStyleOptionViewItem::HasCheckIndicator;
  style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

  painter->save();
  QRect area = option.rect.adjusted(kItemRowPadding, 6, -kItemRowPadding, -6);
  const QVariant check = index.data(Qt::CheckStateRole);
  if (check.isValid()) {
    QStyleOptionButton box;
    box.rect = QRect(area.left(), area.center().y() - 10, 20, 20);
    box.state = QStyle::State_Enabled | (check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    // The box takes 20 pixels and the gap after it 12.
    area.setLeft(area.left() + 32);
  }
  const QPalette& palette = option.palette;
  const bool red = index.data(ItemsListModel::stockRedRole).toBool();
  const QString stock = index.data(ItemsListModel::stockTextRole).toString();
  QFont stockFont = option.font;
  // pixelSize() is -1 for a font sized in points, which then gets 16; a 14 pixel font also gives
  // 16.
  stockFont.setPixelSize(std::max(1, option.font.pixelSize() > 0 ? option.font.pixelSize() + 2 : 16));
  stockFont.setWeight(QFont::DemiBold);
  int textRight = area.right();
  if (!stock.isEmpty()) {
    const QFontMetrics metrics(stockFont);
    const int width = metrics.horizontalAdvance(stock);
    const QRect stockRect(area.right() - width, area.top(), width, area.height());
    painter->setFont(stockFont);
    painter->setPen(red ? kLowStockRed : palette.color(QPalette::Text));
    painter->drawText(stockRect, Qt::AlignRight | Qt::AlignVCenter, stock);
    textRight = stockRect.left() - 8;
    if (index.data(ItemsListModel::runningLowRole).toBool()) {
      const QFont glyph = ui::iconFont(20);
      const QRect iconRect(textRight - 20, area.center().y() - 10, 20, 20);
      painter->setFont(glyph);
      painter->setPen(kLowStockRed);
      painter->drawText(iconRect, Qt::AlignCenter, QStringLiteral("warning"));
      textRight = iconRect.left() - 8;
    }
  }
  // A stock text wider than the row would make the width negative, hence the floor of 0.
  const QRect textRect(area.left(), area.top(), std::max(0, textRight - area.left()), area.height());
  QFont titleFont = option.font;
  const QFontMetrics titleMetrics(titleFont);
  painter->setFont(titleFont);
  painter->setPen(palette.color(QPalette::Text));
  const QRect titleRect(textRect.left(), textRect.top(), textRect.width(), textRect.height() / 2);
  painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignBottom,
                    titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, titleRect.width()));
  QFont subtitleFont = option.font;
  // Fonts sized in points keep their size here, and the check keeps a pixel size at 1 or more.
  if (subtitleFont.pixelSize() > 2) subtitleFont.setPixelSize(subtitleFont.pixelSize() - 2);
  const QFontMetrics subtitleMetrics(subtitleFont);
  painter->setFont(subtitleFont);
  painter->setPen(palette.color(QPalette::PlaceholderText));
  // QRect::bottom() is the last row inside the rectangle, so adding 2 leaves one blank pixel under
  // the title.
  const QRect subtitleRect(textRect.left(), titleRect.bottom() + 2, textRect.width(), textRect.height() / 2);
  painter->drawText(subtitleRect, Qt::AlignLeft | Qt::AlignTop,
                    subtitleMetrics.elidedText(index.data(ItemsListModel::subtitleRole).toString(), Qt::ElideRight,
                                               subtitleRect.width()));
  painter->restore();
}

QSize ItemRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  const QFontMetrics metrics(option.font);
  // Two text lines plus 20: a line height of 16 gives 52 and is raised to 60, one of 24 gives 68.
  return {option.rect.width(), std::max(kItemRowHeight, metrics.height() * 2 + 20)};
}

}  // namespace tamvio::features::items
