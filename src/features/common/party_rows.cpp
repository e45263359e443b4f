/*
 * Serves a filtered list of parties to a view and paints each row by hand. The model keeps only
 * positions into a list owned elsewhere, so every lookup goes from row to position to party. Texts
 * and the right to see balances are asked for on each read, so a change shows at the next repaint.
 * The delegate reaches a row only through the model's roles, and an empty caption tells it to give
 * the whole width to the name and phone.
 */
#include "features/common/party_rows.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>

#include "l10n/areas/common.h"
#include "ui/balance_text.h"
#include "ui/qt_text.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/contrast.h"

namespace tamvio::features {
namespace {

constexpr int kPadding = 12;
constexpr int kRowHeight = 56;

// A font sized in points reports a pixel size of -1, so the second branch takes it. The guards
// keep the result above zero, which QFont requires: 3 pixels become 1, 2.5 points become 1.
// Smaller fonts come back unchanged.
QFont smaller(QFont font) {
  if (font.pixelSize() > 2) {
    font.setPixelSize(font.pixelSize() - 2);
  } else if (font.pointSizeF() > 2) {
    font.setPointSizeF(font.pointSizeF() - 1.5);
  }
  return font;
}

}  // namespace

PartyRowsModel::PartyRowsModel(PartyRowsSource source, QObject* parent)
    : QAbstractListModel(parent), source_(std::move(source)) {}

// Positions are compared, not parties, so the same positions may stand for changed balances and
// the rows are announced as changed. That path keeps the view's selection and scroll place, which
// a reset would drop. An empty list has no first or last row to name, hence the inner check.
void PartyRowsModel::show(std::vector<int> shown) {
  if (shown == shown_) {
    if (!shown_.empty()) emit dataChanged(index(0), index(static_cast<int>(shown_.size()) - 1));
    return;
  }
  beginResetModel();
  shown_ = std::move(shown);
  endResetModel();
}

// Unchecked on both steps: the row must be below rowCount(), and each position must still lie
// inside the source list. When that list shrinks or is reordered, show() must be given fresh
// positions before rows are read again.
const data::repositories::PartyBalance& PartyRowsModel::partyAt(int row) const {
  return (*source_.parties)[static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)])];
}

int PartyRowsModel::rowOf(const std::string& partyId) const {
  for (std::size_t row = 0; row < shown_.size(); ++row) {
    if (partyAt(static_cast<int>(row)).party.id == partyId) return static_cast<int>(row);
  }
  return -1;
}

int PartyRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

// Without the right to see balances, or with no function set to ask for it, amount and caption
// come back empty. A settled party has an empty amount but a caption, which is how paint() tells
// it from a hidden balance.
QVariant PartyRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(shown_.size())) return {};
  const data::repositories::PartyBalance& entry = partyAt(index.row());
  const bool balances = source_.seesBalances && source_.seesBalances();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return ui::qtext(entry.party.name);
    case idRole: return ui::qtext(entry.party.id);
    case phoneRole: return ui::qtext(entry.party.phone.value_or(std::string()));
    case amountRole: return balances && entry.balancePaise != 0 ? ui::qtext(ui::balanceAmount(entry.balancePaise)) : QString();
    case captionRole: {
      if (!balances) return QString();
      const l10n::CommonTexts& texts = source_.texts();
      if (entry.balancePaise == 0) return ui::qtext(texts.settled());
      return ui::qtext(entry.balancePaise > 0 ? texts.youllGet() : texts.youllGive());
    }
    case toneRole: return entry.balancePaise > 0 ? 1 : entry.balancePaise < 0 ? -1 : 0;
    default: return {};
  }
}

void PartyRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem base = option;
  initStyleOption(&base, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  // The background, the hover and the selection as the style draws them, without the text.
  base.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

  // The view uses one painter for many rows, so the fonts and pens set below are undone by the
  // restore at the end.
  painter->save();
  const QPalette& palette = widget != nullptr ? widget->palette() : option.palette;
  const QColor fill = palette.color(QPalette::Base);
  const QColor text = palette.color(QPalette::Text);
  const QColor muted = palette.color(QPalette::PlaceholderText);
  const QRect area = option.rect.adjusted(kPadding, 6, -kPadding, -6);
  const QFont titleFont = option.font;
  const QFont smallFont = smaller(option.font);
  QFont amountFont = option.font;
  amountFont.setWeight(QFont::DemiBold);
  const QFontMetrics titleMetrics(titleFont), smallMetrics(smallFont), amountMetrics(amountFont);

  const QString amount = index.data(PartyRowsModel::amountRole).toString();
  const QString caption = index.data(PartyRowsModel::captionRole).toString();
  const int tone = index.data(PartyRowsModel::toneRole).toInt();
  // "Settled" stands alone in the title's size; an amount has its caption under it in the small one.
  const int rightWidth = amount.isEmpty() ? titleMetrics.horizontalAdvance(caption)
                                          : std::max(amountMetrics.horizontalAdvance(amount),
                                                     smallMetrics.horizontalAdvance(caption));
  // The column is as wide as its widest text. In a row 400 wide starting at 0, the area runs from
  // 12 to 387; an amount 80 wide then puts the column's left edge at 307.
  const QRect right(area.right() - rightWidth, area.top(), rightWidth, area.height());
  if (!caption.isEmpty()) {
    // A tone of 0 also picks the negative colour here, but it goes unused, since a settled row is
    // drawn in the muted one.
    const QColor toned = QColor::fromRgb(ui::theme::withContrast(
        tone > 0 ? ui::theme::kPositiveColour : ui::theme::kNegativeColour, {fill.rgb()}, ui::theme::kTextContrast));
    if (amount.isEmpty()) {
      // Settled: the caption alone, in the muted tone, centred on the row.
      painter->setFont(titleFont);
      painter->setPen(muted);
      painter->drawText(right, Qt::AlignRight | Qt::AlignVCenter, caption);
    } else {
      painter->setFont(amountFont);
      painter->setPen(toned);
      painter->drawText(QRect(right.left(), right.top(), right.width(), right.height() / 2),
                        Qt::AlignRight | Qt::AlignBottom, amount);
      painter->setFont(smallFont);
      painter->setPen(muted);
      painter->drawText(QRect(right.left(), right.top() + right.height() / 2 + 2, right.width(), right.height() / 2),
                        Qt::AlignRight | Qt::AlignTop, caption);
    }
  }
  // Keeps 12 pixels between the two columns. With the right column starting at 307, the left one
  // ends at 295 and is 283 wide; the max below holds the width at zero when the amount fills a
  // narrow row.
  const int leftRight = caption.isEmpty() ? area.right() : right.left() - 12;
  const QRect left(area.left(), area.top(), std::max(0, leftRight - area.left()), area.height());
  const QString phone = index.data(PartyRowsModel::phoneRole).toString();
  painter->setFont(titleFont);
  painter->setPen(text);
  const QString name = titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, left.width());
  if (phone.isEmpty()) {
    painter->drawText(left, Qt::AlignLeft | Qt::AlignVCenter, name);
  } else {
    painter->drawText(QRect(left.left(), left.top(), left.width(), left.height() / 2), Qt::AlignLeft | Qt::AlignBottom,
                      name);
    painter->setFont(smallFont);
    painter->setPen(muted);
    painter->drawText(QRect(left.left(), left.top() + left.height() / 2 + 2, left.width(), left.height() / 2),
                      Qt::AlignLeft | Qt::AlignTop, smallMetrics.elidedText(phone, Qt::ElideRight, left.width()));
  }
  painter->restore();
}

// Two lines of the full font plus 20 for margins and the gap between them, but at least 56. A font
// 16 high needs 52 and gets 56; one 20 high gets 60.
QSize PartyRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  const QFontMetrics metrics(option.font);
  return {option.rect.width(), std::max(kRowHeight, metrics.height() * 2 + 20)};
}

}  // namespace tamvio::features
