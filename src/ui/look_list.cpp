/*
 * Shows a list by filling and painting one widget per kind of row again and again, not by making a
 * widget for each row. lookFor() fills and sizes that widget, and measuring, painting, hit tests
 * and key moves go through it. As the widgets take no input, the list turns mouse and key events
 * into a spot, meaning a row and a named part, and hands it to press_. Between events, keys_,
 * hovered_ and pressed_ hold such spots, and paintRow() draws them.
 */
#include "ui/look_list.h"

#include <algorithm>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionFocusRect>
#include <QtWidgets/QStyledItemDelegate>

namespace tamvio::ui {
namespace {

// Far outside anything the list shows: the looks are laid out and styled as
// visible widgets there, and never seen.
constexpr int kOutOfView = -30000;

QString partOf(const QWidget* widget) { return widget->property("part").toString(); }

// The part's widgets take no keys or clicks of their own: the list deals them.
void quieten(QWidget* look) {
  look->setFocusPolicy(Qt::NoFocus);
  look->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (QWidget* child : look->findChildren<QWidget*>()) {
    child->setFocusPolicy(Qt::NoFocus);
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

}  // namespace

// Sends the view's questions about size and painting back to the list, so a row is measured and
// painted with the same widget.
class LookPainter : public QStyledItemDelegate {
public:
  explicit LookPainter(LookList* list) : QStyledItemDelegate(list), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    list_->paintRow(painter, option.rect, index);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    return {list_->viewport()->width(), list_->rowHeight(index)};
  }

private:
  LookList* list_;
};

LookList::LookList(Press press, QWidget* parent) : QListView(parent), press_(std::move(press)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  viewport()->setMouseTracking(true);  // the hovered part shows as a hovered button did
  setItemDelegate(new LookPainter(this));
  holder_ = new QWidget(this);
  holder_->setGeometry(kOutOfView, kOutOfView, 1, 1);
  holder_->setFocusPolicy(Qt::NoFocus);
  holder_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

LookList::~LookList() {
  // QObject cuts its connections in its own destructor, after the members here are gone; a model
  // signal in between would reach a dead heights_ or keys_.
  for (const auto& connection : modelConnections_) disconnect(connection);
}

void LookList::addLook(int kind, RowLook* look) {
  look->setParent(holder_);
  quieten(look);
  look->move(0, 0);
  // setParent() hides a widget, so it has to be shown again to be laid out as a visible one.
  look->show();
  looks_[kind] = look;
}

void LookList::setModel(QAbstractItemModel* model) {
  for (const auto& connection : modelConnections_) disconnect(connection);
  modelConnections_.clear();
  QListView::setModel(model);
  heights_.clear();
  if (model == nullptr) return;
  // Heights are kept by row number, so they no longer fit once rows come, go or move. Even a row
  // added at the end changes the one before it, which gains a gap.
  const auto all = [this] { heights_.clear(); };
  // The keys stay on the part of the same key across a reset, where it still shows.
  modelConnections_.push_back(
      connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { keptKey_ = keyPart(); }));
  // A reset makes the old indexes invalid, so the spot is looked up again by its key. If that part
  // is gone, keys_ stays empty.
  modelConnections_.push_back(connect(model, &QAbstractItemModel::modelReset, this, [this] {
    heights_.clear();
    keys_ = {};
    if (!keptKey_.isEmpty()) {
      if (const auto spot = find(keptKey_)) keys_ = *spot;
    }
    keptKey_.clear();
  }));
  modelConnections_.push_back(connect(model, &QAbstractItemModel::rowsInserted, this, all));
  modelConnections_.push_back(connect(model, &QAbstractItemModel::rowsRemoved, this, all));
  modelConnections_.push_back(connect(model, &QAbstractItemModel::rowsMoved, this, all));
  modelConnections_.push_back(connect(model, &QAbstractItemModel::layoutChanged, this, all));
  modelConnections_.push_back(
      connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& first, const QModelIndex& last) {
        forget(first.row(), last.row());
        // A changed row may be taller or shorter: lay the rows out again, keeping the scroll.
        scheduleDelayedItemsLayout();
      }));
}

void LookList::forget(int first, int last) {
  for (int row = std::max(first, 0); row <= last && row < static_cast<int>(heights_.size()); ++row) {
    // -1 means not measured yet; 0 is a real height, that of a row whose kind has no look.
    heights_[static_cast<std::size_t>(row)] = -1;
  }
}

// Heights hold for one width, since text may wrap differently at another. The vector gets its size
// before the base class lays out, so that rowHeight() has a place to keep what it measures on the
// way.
void LookList::doItemsLayout() {
  const int rows = model() == nullptr ? 0 : model()->rowCount(rootIndex());
  if (measuredWidth_ != viewport()->width()) heights_.clear();
  measuredWidth_ = viewport()->width();
  heights_.resize(static_cast<std::size_t>(std::max(rows, 0)), -1);
  QListView::doItemsLayout();
}

void LookList::resizeEvent(QResizeEvent* event) {
  const int width = viewport()->width();
  QListView::resizeEvent(event);
  // The viewport may already have its new width when this event arrives, so the width of the last
  // measuring is compared too.
  if (viewport()->width() != width || viewport()->width() != measuredWidth_) scheduleDelayedItemsLayout();
}

// The widget returned is shared by the rows of its kind, so be done with it before asking for
// another row. An unknown kind gives null, and a row without a kind counts as 0.
RowLook* LookList::lookFor(const QModelIndex& index, int width) {
  const auto found = looks_.find(index.data(kindRole).toInt());
  if (found == looks_.end()) return nullptr;
  RowLook* look = found->second;
  look->showRow(index);
  // The sizes the layouts keep are of the row shown before: measure afresh, at once, not when the
  // posted layout requests come.
  for (QWidget* child : look->findChildren<QWidget*>()) child->updateGeometry();
  for (QLayout* layout : look->findChildren<QLayout*>()) layout->invalidate();
  const int height = look->hasHeightForWidth() ? look->heightForWidth(width) : look->sizeHint().height();
  look->resize(width, std::max(height, 0));
  // Puts the children in their places now, since callers go on to read their positions with
  // mapTo().
  if (QLayout* layout = look->layout()) layout->activate();
  return look;
}

int LookList::rowHeight(const QModelIndex& index) {
  const auto row = static_cast<std::size_t>(index.row());
  // A kept height is used without touching the look, which spares filling it for rows that did not
  // change.
  if (row < heights_.size() && heights_[row] >= 0) return heights_[row];
  const int width = viewport()->width();
  RowLook* look = lookFor(index, width);
  int height = look == nullptr ? 0 : look->height();
  // The gap belongs to the row above it: with a gap of 8, a look 60 high takes 68, or 60 as the
  // last row.
  if (model() != nullptr && index.row() + 1 < model()->rowCount(rootIndex())) height += gap_;
  if (row < heights_.size()) heights_[row] = height;
  return height;
}

void LookList::paintRow(QPainter* painter, const QRect& rect, const QModelIndex& index) {
  RowLook* look = lookFor(index, rect.width());
  if (look == nullptr) return;
  // The states the style reads from a widget under the mouse or pressed.
  QAbstractButton* hovered = nullptr;
  QAbstractButton* down = nullptr;
  if (hovered_ && hovered_->index == index) hovered = qobject_cast<QAbstractButton*>(partWidget(look, hovered_->part));
  // The button shows as pressed while the mouse is over it and springs up when the mouse slides
  // off, though the press is still remembered.
  if (pressed_ && pressed_->index == index && pressed_ == hovered_) down = hovered;
  if (hovered != nullptr) hovered->setAttribute(Qt::WA_UnderMouse, true);
  if (down != nullptr) down->setDown(true);
  // render() paints in the device's coordinates: where the row's corner falls on the painter's device.
  const QPointF corner =
      painter->deviceTransform().map(QPointF(rect.topLeft())) / painter->device()->devicePixelRatioF();
  // Without the flag for the window background, what the list painted behind the row shows
  // through. At a pixel ratio of 2, a corner at device pixel (0, 600) is passed as (0, 300).
  look->render(painter, corner.toPoint(), QRegion(), QWidget::DrawChildren);
  // The same widget paints other rows next, so both states are lifted right after rendering.
  if (down != nullptr) down->setDown(false);
  if (hovered != nullptr) hovered->setAttribute(Qt::WA_UnderMouse, false);
  if (hasFocus() && keys_.index == index) {
    if (QWidget* part = partWidget(look, keys_.part)) {
      QStyleOptionFocusRect ring;
      ring.initFrom(part);
      // The look itself has no focus, so the ring is drawn by hand in the view's coordinates: a
      // part at (12, 8) in a row whose top is 300 gets its ring at (12, 308).
      ring.rect = QRect(part->mapTo(look, QPoint(0, 0)) + rect.topLeft(), part->size());
      ring.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
      part->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &ring, painter, part);
    }
  }
}

std::vector<QAbstractButton*> LookList::buttonsOf(RowLook* look) const {
  std::vector<QAbstractButton*> buttons;
  for (QAbstractButton* button : look->findChildren<QAbstractButton*>()) {
    // isVisibleTo() asks whether the button is shown within the look, whatever happens to the
    // look's own parents. The order found here is the order in which the keys step through the
    // parts.
    if (!partOf(button).isEmpty() && button->isVisibleTo(look) && button->isEnabled()) buttons.push_back(button);
  }
  return buttons;
}

QStringList LookList::partsOf(const QModelIndex& index) {
  QStringList parts;
  if (RowLook* look = lookFor(index, viewport()->width())) {
    for (QAbstractButton* button : buttonsOf(look)) parts.push_back(partOf(button));
  }
  return parts;
}

// Wider than buttonsOf(): the look itself, a label or a disabled button can be a part too. That is
// why a caller that wants something to press also checks partsOf().
QWidget* LookList::partWidget(RowLook* look, const QString& part) const {
  if (part.isEmpty()) return nullptr;
  if (partOf(look) == part) return look;
  for (QWidget* child : look->findChildren<QWidget*>()) {
    if (partOf(child) == part && child->isVisibleTo(look)) return child;
  }
  return nullptr;
}

std::optional<LookList::Spot> LookList::spotAt(const QPoint& point) {
  const QModelIndex index = indexAt(point);
  if (!index.isValid()) return std::nullopt;
  const QRect rect = visualRect(index);
  RowLook* look = lookFor(index, rect.width());
  if (look == nullptr) return std::nullopt;
  const QPoint inside = point - rect.topLeft();
  for (QAbstractButton* button : buttonsOf(look)) {
    if (QRect(button->mapTo(look, QPoint(0, 0)), button->size()).contains(inside)) {
      // The index is persistent, so a remembered spot follows its row when others are inserted or
      // removed above it.
      return Spot{QPersistentModelIndex(index), partOf(button)};
    }
  }
  return std::nullopt;
}

// A key is the part's name followed by the row's key. For "open-42", a row with key "42" leaves
// "open-", which is then looked for in its look. A row with key "2" also matches the end, but
// leaves "open-4"; if its look has no such part, the search goes on.
std::optional<LookList::Spot> LookList::find(const QString& key) {
  if (model() == nullptr) return std::nullopt;
  const int rows = model()->rowCount(rootIndex());
  for (int row = 0; row < rows; ++row) {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    const QString end = index.data(keyRole).toString();
    if (!key.endsWith(end)) continue;
    const QString part = key.left(key.size() - end.size());
    if (RowLook* look = lookFor(index, viewport()->width()); look != nullptr && partWidget(look, part) != nullptr) {
      return Spot{QPersistentModelIndex(index), part};
    }
  }
  return std::nullopt;
}

// Builds the key that find() takes apart. It is empty when the part is now hidden or disabled,
// even if the row still stands.
QString LookList::keyPart() {
  if (!keys_.index.isValid() || !partsOf(keys_.index).contains(keys_.part)) return {};
  return keys_.part + keys_.index.data(keyRole).toString();
}

bool LookList::setKeyPart(const QString& key) {
  const auto spot = find(key);
  if (!spot) return false;
  moveKeysTo(*spot);
  return true;
}

std::optional<QRect> LookList::placeOf(const QString& key) {
  const auto spot = find(key);
  if (!spot) return std::nullopt;
  // Scrolling comes first, because visualRect() depends on the scroll position.
  scrollTo(spot->index);
  const QRect rect = visualRect(spot->index);
  RowLook* look = lookFor(spot->index, rect.width());
  QWidget* part = partWidget(look, spot->part);
  return QRect(part->mapTo(look, QPoint(0, 0)) + rect.topLeft(), part->size());
}

bool LookList::press(const QString& key) {
  const auto spot = find(key);
  // find() also accepts labels and disabled buttons; the second test leaves just what a click
  // could press.
  if (!spot || !partsOf(spot->index).contains(spot->part)) return false;
  press_(spot->index, spot->part);
  return true;
}

// No value means there is no such part, while an empty string may also mean a part that is neither
// a button nor a label.
std::optional<QString> LookList::textOf(const QString& key) {
  const auto spot = find(key);
  if (!spot) return std::nullopt;
  QWidget* part = partWidget(lookFor(spot->index, viewport()->width()), spot->part);
  if (const auto* button = qobject_cast<QAbstractButton*>(part)) return button->text();
  if (const auto* label = qobject_cast<QLabel*>(part)) return label->text();
  return QString();
}

void LookList::updateRow(const QPersistentModelIndex& index) {
  if (index.isValid()) viewport()->update(visualRect(index));
}

void LookList::moveKeysTo(const Spot& spot) {
  // The old row is noted before keys_ is overwritten, as it needs a repaint to lose its ring.
  const QPersistentModelIndex was = keys_.index;
  keys_ = spot;
  if (spot.index.isValid()) {
    setCurrentIndex(spot.index);
    scrollTo(spot.index);
  }
  updateRow(was);
  updateRow(spot.index);
}

bool LookList::stepPart(int step) {
  if (!keys_.index.isValid()) return false;
  const QStringList parts = partsOf(keys_.index);
  const int at = parts.indexOf(keys_.part);
  // A part that is no longer in the row gives -1, and the step then enters at the near end: the
  // first part going forward, the last going back. From the last of three parts, a step forward
  // gives 3 and fails, so the caller can try another row.
  const int next = at < 0 ? (step > 0 ? 0 : static_cast<int>(parts.size()) - 1) : at + step;
  if (next < 0 || next >= parts.size()) return false;
  moveKeysTo({keys_.index, parts.at(next)});
  return true;
}

bool LookList::stepRow(int step) {
  if (model() == nullptr) return false;
  const int rows = model()->rowCount(rootIndex());
  // Without a current row the count starts just outside the list: with five rows, -1 + 1 gives row
  // 0 and 5 - 1 gives row 4. Rows without an enabled button are passed over.
  for (int row = (keys_.index.isValid() ? keys_.index.row() : (step > 0 ? -1 : rows)) + step; row >= 0 && row < rows;
       row += step) {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    const QStringList parts = partsOf(index);
    if (parts.isEmpty()) continue;
    // Up and down keep to the same part where the row has it; Tab enters a row at its end.
    QString part = step > 0 ? parts.first() : parts.last();
    if (parts.contains(keys_.part)) part = keys_.part;
    moveKeysTo({QPersistentModelIndex(index), part});
    return true;
  }
  return false;
}

bool LookList::focusNextPrevChild(bool next) {
  if (hasFocus()) {
    const int step = next ? 1 : -1;
    if (stepPart(step)) return true;
    // On to the next row with a part: Tab enters it at its first part, Backtab at its last.
    const Spot was = keys_;
    // With the part's name cleared, stepRow() cannot keep to the same part and takes the one at
    // the row's end.
    keys_.part.clear();
    if (stepRow(step)) return true;
    // No further row has a part, so the spot is put back before the focus leaves the list.
    keys_ = was;
  }
  return QListView::focusNextPrevChild(next);
}

void LookList::focusInEvent(QFocusEvent* event) {
  QListView::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
    // Tab starts over at the first part, or the last for Backtab. Focus that comes for another
    // reason keeps the spot it had.
    keys_ = {};
    stepRow(reason == Qt::TabFocusReason ? 1 : -1);
  }
  updateRow(keys_.index);
}

// Arrow keys end here even when there is nowhere to go. The rest skip the key handling of
// QListView, which would move its own current row, and go straight to the scroll area's.
void LookList::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up: stepRow(-1); return;
    case Qt::Key_Down: stepRow(1); return;
    case Qt::Key_Left: stepPart(-1); return;
    case Qt::Key_Right: stepPart(1); return;
    case Qt::Key_Space:
      if (keys_.index.isValid() && partsOf(keys_.index).contains(keys_.part)) {
        // The press may change the rows: hand it a copy.
        const Spot spot = keys_;
        press_(spot.index, spot.part);
        return;
      }
      break;
    default: break;
  }
  // The page keys scroll; Enter and the rest go on to the page, as from a button of a column.
  QAbstractScrollArea::keyPressEvent(event);
}

void LookList::mousePressEvent(QMouseEvent* event) {
  // Another mouse button, or a press beside the parts, clears what was remembered, so the release
  // that follows presses nothing.
  pressed_ = event->button() == Qt::LeftButton ? spotAt(event->position().toPoint()) : std::nullopt;
  if (pressed_) {
    // As a button takes the focus when clicked.
    setFocus(Qt::MouseFocusReason);
    moveKeysTo(*pressed_);
  }
  event->accept();
}

void LookList::mouseReleaseEvent(QMouseEvent* event) {
  const auto was = pressed_;
  // Cleared before press_ is called, since that call may change the rows, and so that the next
  // paint shows the button up again.
  pressed_.reset();
  if (was) updateRow(was->index);
  // The release must fall on the part where the press began; sliding off first calls the press
  // off, as with a button.
  if (was && event->button() == Qt::LeftButton && spotAt(event->position().toPoint()) == was) {
    press_(was->index, was->part);
  }
  event->accept();
}

// Qt sends the second press of a quick pair as a double click. Without this, pressed_ would be
// empty at its release and the second click lost.
void LookList::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void LookList::mouseMoveEvent(QMouseEvent* event) {
  const auto now = spotAt(event->position().toPoint());
  // Moves within one part end here, so a row is repainted just when the part under the mouse
  // changes.
  if (now == hovered_) return;
  if (hovered_) updateRow(hovered_->index);
  hovered_ = now;
  if (hovered_) updateRow(hovered_->index);
}

void LookList::focusOutEvent(QFocusEvent* event) {
  QListView::focusOutEvent(event);
  // The ring is drawn while the list has the focus, so the row is painted once more without it;
  // keys_ stays for the way back.
  updateRow(keys_.index);
}

void LookList::leaveEvent(QEvent* event) {
  if (hovered_) updateRow(hovered_->index);
  // The update above is only queued, so the row is painted after this and comes out without the
  // hover.
  hovered_.reset();
  QListView::leaveEvent(event);
}

}  // namespace tamvio::ui
