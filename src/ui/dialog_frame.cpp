/*
 * Builds dialogs of a fixed width whose height follows their content. pickerFrame() lays out the
 * title, the content column and the button row, and fitHeight() then sets the height from that
 * layout. For content that may outgrow the screen, screenTallScroll() pairs a FitScroll, which
 * reports the height it wishes for, with an event filter that refits the dialog when it is shown
 * and when the content's layout changes.
 */
#include "ui/dialog_frame.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::ui {

void showNote(QLabel* label, const std::optional<std::string>& message) {
  label->setText(message ? qtext(*message) : QString());
  label->setVisible(message.has_value());
}

namespace {
constexpr int kSideMargin = 24;
}

// Takes off the side margins that pickerFrame() sets: a dialog 400 wide leaves 400 - 2 * 24 = 352.
int contentWidth(int dialogWidth) { return dialogWidth - 2 * kSideMargin; }

FitScroll::FitScroll(int width, int limit, QWidget* parent) : QScrollArea(parent), width_(width), limit_(limit) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize FitScroll::sizeHint() const {
  const QWidget* content = widget();
  if (content == nullptr) return QScrollArea::sizeHint();
  // Measured as if the bar showed: a content that just fits then never scrolls.
  const int width = width_ - verticalScrollBar()->sizeHint().width();
  // Wrapping content gets taller as it gets narrower, so its height is asked for at this very
  // width.
  const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
  return {width_, std::min(wanted, limit_)};
}

// A wished height of 80 gives a minimum of 80, one of 500 a minimum of 120, from where the content
// scrolls.
QSize FitScroll::minimumSizeHint() const { return {0, std::min(sizeHint().height(), 120)}; }

namespace {

// See screenTallScroll.
class FitToScreen : public QObject {
public:
  FitToScreen(QDialog* dialog, QScrollArea* scroll) : QObject(dialog), dialog_(dialog), scroll_(scroll) {
    dialog->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dialog_ && event->type() == QEvent::Show) {
      // The content is set after this filter is made, so it is looked up at each showing and gets
      // the filter once.
      if (content_ != scroll_->widget()) {
        content_ = scroll_->widget();
        if (content_ != nullptr) content_->installEventFilter(this);
      }
      fit();  // before the window appears
    } else if (watched != dialog_ && event->type() == QEvent::LayoutRequest && !pending_) {
      // Several requests in a row lead to a single fit(). The dialog's own requests are left out,
      // as fit() itself makes its layout change.
      pending_ = true;  // once the content has laid itself out again
      // Bound to this object, which the dialog owns, so nothing runs if the dialog is gone by
      // then.
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (dialog_->isVisible()) fit();
      });
    }
    return false;
  }

private:
  void fit() {
    scroll_->updateGeometry();  // its wished height follows the content; the dialog's layout keeps the old one
    fitHeight(dialog_);
    const QRect room = dialog_->screen()->availableGeometry();
    const int frame = dialog_->frameGeometry().height() - dialog_->height();
    // height() leaves out the window frame: with 1000 free and a frame of 30, the dialog may be
    // 970 tall.
    const int most = room.height() - frame;
    if (dialog_->height() > most) dialog_->resize(dialog_->width(), most);
    // Grown past the screen's edge: moved back onto it.
    QRect outer = dialog_->frameGeometry();
    if (outer.bottom() > room.bottom()) outer.moveBottom(room.bottom());
    // Checked after the bottom edge, so the top one wins if both cannot be met.
    if (outer.top() < room.top()) outer.moveTop(room.top());
    if (outer.topLeft() != dialog_->frameGeometry().topLeft()) dialog_->move(outer.topLeft());
  }

  QDialog* dialog_;
  QScrollArea* scroll_;
  QPointer<QWidget> content_;
  bool pending_ = false;
};

}  // namespace

FitScroll* screenTallScroll(QDialog* dialog, int dialogWidth) {
  const int screenHeight = dialog->screen()->availableGeometry().height();
  auto* scroll = new FitScroll(contentWidth(dialogWidth), screenHeight, dialog);
  // The dialog owns the filter as its parent, so no pointer is kept.
  new FitToScreen(dialog, scroll);
  return scroll;
}

// The holder needs a layout as soon as it has children.
void clearChildren(QWidget* holder) {
  for (QWidget* child : holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Out of the layout but not yet deleted, a visible child would stay drawn at its old place.
    child->hide();
    holder->layout()->removeWidget(child);
    child->deleteLater();
  }
}

QVBoxLayout* pickerFrame(QDialog* dialog, const char* name, const QString& title, int width, QBoxLayout** buttons) {
  dialog->setObjectName(name);
  dialog->setWindowTitle(title);
  dialog->setFixedWidth(width);
  auto* outer = new QVBoxLayout(dialog);
  outer->setContentsMargins(kSideMargin, 20, kSideMargin, 16);
  outer->setSpacing(12);
  auto* heading = plainLabel(title, {.style = "titleLarge", .wraps = true}, dialog);
  // Reads the name set above: "tax" gives "tax-title".
  heading->setObjectName(dialog->objectName() + "-title");
  outer->addWidget(heading);
  auto* column = new QVBoxLayout;
  column->setSpacing(8);
  outer->addLayout(column, 1);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addStretch(1);
  outer->addLayout(row);
  *buttons = row;
  return column;
}

void fitHeight(QDialog* dialog) {
  dialog->ensurePolished();  // new rows and chips measure with the style's sizes
  QLayout* column = dialog->layout();
  // Works out pending layout changes first, so the height is not measured from outdated sizes.
  column->activate();
  const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(dialog->width())
                                                 : column->totalSizeHint().height();
  dialog->resize(dialog->width(), height);
}

QPushButton* pickerButton(const QString& text, const char* kind, const QString& objectName, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(objectName);
  if (kind != nullptr) button->setProperty("kind", kind);
  // Keeps the button from becoming the dialog's default, pressed by Enter, just because it has the
  // focus.
  button->setAutoDefault(false);
  return button;
}

}  // namespace tamvio::ui
