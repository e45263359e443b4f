/*
 * Keeps a list of entries in a popup window of its own beneath a line edit while typing goes on in
 * the edit. show() fills the model and sizes the list, place() puts it on the screen, and a click
 * or an accepting key ends in take(), which closes the list and reports through `picked`. One
 * event filter watches the list, the edit and an optional widget below it, and branches on which
 * of them got the event. Row numbers become entry indexes through indexOf(), which relies on the
 * pinned state and count left by the last show().
 */
#include "features/bill/page/suggestion_popup.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>

namespace tamvio::features::billpage {

namespace {

constexpr int kMostShown = 10;  // rows the list shows before it scrolls
constexpr int kLeastWidth = 320;

}  // namespace

// The list is made without a parent because it is a window of its own, so the destructor has to
// delete it; the model is a child of this object and goes with it.
SuggestionPopup::SuggestionPopup(QLineEdit* editor, const QString& objectName)
    : QObject(editor), editor_(editor), list_(new QListView), model_(new QStandardItemModel(this)) {
  list_->setObjectName(objectName);
  // A Qt popup window receives the keyboard while it is open, so keys meant for the edit arrive at
  // the list first and eventFilter() has to pass them on.
  list_->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setFocusProxy(editor_);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Few rows, of one line (the pinned entry) or two: each keeps its own height.
  list_->setUniformItemSizes(false);
  list_->setModel(model_);
  list_->installEventFilter(this);
  editor_->installEventFilter(this);
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { take(index.row()); });
}

SuggestionPopup::~SuggestionPopup() { delete list_; }

void SuggestionPopup::show(const std::vector<Entry>& entries, const std::optional<Entry>& pinned) {
  model_->clear();
  count_ = static_cast<int>(entries.size());
  hasPinned_ = pinned.has_value();
  const auto add = [this](const Entry& entry) {
    auto* item = new QStandardItem(entry.detail.isEmpty() ? entry.text : entry.text + "\n" + entry.detail);
    item->setToolTip(entry.text);
    if (!entry.key.isEmpty()) item->setData(entry.key, keyRole);
    model_->appendRow(item);
  };
  // The order in which rows are added here must agree with indexOf(). setPinnedFirst() therefore
  // has to be called before show(), not while rows are listed.
  if (pinned && pinnedFirst_) add(*pinned);
  for (const Entry& entry : entries) add(entry);
  if (pinned && !pinnedFirst_) add(*pinned);
  if (model_->rowCount() == 0) {
    hide();
    return;
  }
  // Rows of one line (a pinned entry) and of two differ: the shown ones are summed.
  const int rows = std::min(model_->rowCount(), kMostShown);
  // With 12 rows the heights of the first 10 are added up and the rest is reached by scrolling.
  int height = 0;
  for (int row = 0; row < rows; ++row) height += list_->sizeHintForRow(row);
  list_->setFixedSize(std::max(editor_->width(), kLeastWidth), height + 2 * list_->frameWidth());
  place();
  list_->clearSelection();
  // No current row means that Enter and Tab fall through to the edit until the user moves into the
  // list.
  list_->setCurrentIndex({});
  if (!list_->isVisible()) list_->show();
}

void SuggestionPopup::setBelow(QWidget* under) {
  if (under_ != nullptr) under_->removeEventFilter(this);
  under_ = under;
  if (under_ != nullptr) under_->installEventFilter(this);
}

void SuggestionPopup::place() {
  QPoint at = editor_->mapToGlobal(QPoint(0, editor_->height()));
  if (under_ != nullptr && under_->isVisible()) {
    // The lower of the two bottom edges wins, so the list never covers the edit itself.
    at.setY(std::max(at.y(), under_->mapToGlobal(QPoint(0, under_->height())).y()));
  }
  if (list_->pos() != at) list_->move(at);
}

void SuggestionPopup::hide() { list_->hide(); }

bool SuggestionPopup::shown() const { return list_->isVisible(); }

std::optional<int> SuggestionPopup::highlighted() const {
  const QModelIndex current = list_->currentIndex();
  if (!current.isValid()) return std::nullopt;
  return indexOf(current.row());
}

int SuggestionPopup::indexOf(int row) const {
  if (!hasPinned_) return row;
  if (pinnedFirst_) return row - 1;  // the pinned row 0 is -1
  // With three entries and the pinned one last, rows 0 to 2 keep their numbers and row 3 gives -1;
  // with the pinned one first, row 3 gives 2.
  return row < count_ ? row : -1;
}

void SuggestionPopup::take(int row) {
  // The list closes before the callback runs, so a callback that calls show() again keeps its new
  // list open.
  hide();
  if (picked) picked(indexOf(row));
}

void SuggestionPopup::move(int step) {
  const int rows = model_->rowCount();
  if (rows == 0) return;
  const QModelIndex current = list_->currentIndex();
  // Without a current row, Down starts at the first row and Up at the last. The clamp below stops
  // at both ends instead of wrapping round.
  int row = current.isValid() ? current.row() + step : (step > 0 ? 0 : rows - 1);
  row = std::clamp(row, 0, rows - 1);
  list_->setCurrentIndex(model_->index(row, 0));
}

bool SuggestionPopup::eventFilter(QObject* watched, QEvent* event) {
  // Esc while the list shows is the list's: it closes, and the window's own
  // Esc (back from the page) waits for the next press.
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      list_->isVisible()) {
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
    // running a shortcut; the KeyPress branches then close the list.
    event->accept();
    return true;
  }
  if (watched == under_ && under_ != nullptr) {
    // The lines under the edit are laid out after the text that showed them.
    const QEvent::Type type = event->type();
    if (list_->isVisible() &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)) {
      place();
    }
    return false;
  }
  if (watched == editor_) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        list_->isVisible()) {
      hide();
      return true;
    }
    return false;
  }
  if (watched != list_) return false;
  if (event->type() == QEvent::MouseButtonPress && !list_->rect().contains(list_->mapFromGlobal(QCursor::pos()))) {
    hide();
    return false;
  }
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (event->type() == QEvent::KeyPress) {
    switch (key->key()) {
      case Qt::Key_Down:
        move(1);
        return true;
      case Qt::Key_Up:
        move(-1);
        return true;
      case Qt::Key_Escape:
        hide();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Tab:
        if (const QModelIndex current = list_->currentIndex(); current.isValid()) {
          take(current.row());
          return true;
        }
        // With nothing highlighted the list closes and the key is still forwarded below, so the
        // edit handles it.
        hide();
        break;
      default:
        break;
    }
  }
  // Everything else is typing: it goes on in the edit.
  QApplication::sendEvent(editor_, event);
  // Returning true keeps the list view from also using the key, for instance for its own search by
  // typed letters.
  return true;
}

}  // namespace tamvio::features::billpage
