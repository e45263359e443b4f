/*
 * Builds the common parts of a picker dialog and sizes it to its content. pickerFrame lays out
 * title, column and button row; the caller fills the column and the row, then calls fitHeight, and
 * again after the content changes. FitScroll takes the height its content needs up to a limit and
 * scrolls beyond it.
 */
#include "features/pickers/picker_parts.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "ui/icon_glyph.h"

namespace tamvio::features::pickers {

QLabel* plainLabel(const QString& text, const char* textStyle, const char* tone, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text keeps a name such as "<b>A</b>" as typed instead of rendering it as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  if (textStyle != nullptr) ui::setTextStyle(label, textStyle);
  if (tone != nullptr) ui::setTone(label, tone);
  return label;
}

// A message that is present but empty still shows the label; only a missing one hides it.
void showNote(QLabel* label, const std::optional<std::string>& message) {
  label->setText(message ? qtext(*message) : QString());
  label->setVisible(message.has_value());
}

namespace {
constexpr int kSideMargin = 24;
}

// The width left between pickerFrame's side margins: a dialog of 420 leaves 372.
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
  // Wrapped text grows taller as it gets narrower, so its height is asked for at this width. With
  // a limit of 400, content of 250 gives 250 and content of 700 gives 400 and scrolls.
  const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
  return {width_, std::min(wanted, limit_)};
}

QSize FitScroll::minimumSizeHint() const { return {0, std::min(sizeHint().height(), 120)}; }

void clearChildren(QWidget* holder) {
  for (QWidget* child : holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // deleteLater waits for the event loop, so the child is hidden and taken out of the layout
    // first; otherwise it would still show and count in a fitHeight called straight after. A
    // holder with children must have a layout.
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
  auto* heading = plainLabel(title, "titleLarge", nullptr, dialog);
  heading->setObjectName(dialog->objectName() + "-title");
  outer->addWidget(heading);
  auto* column = new QVBoxLayout;
  column->setSpacing(8);
  outer->addLayout(column, 1);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  // The stretch comes first, so buttons added later line up at the right.
  row->addStretch(1);
  outer->addLayout(row);
  *buttons = row;
  return column;
}

void fitHeight(QDialog* dialog) {
  dialog->ensurePolished();  // new rows and chips measure with the style's sizes
  QLayout* column = dialog->layout();
  // Recomputes the layout first, so that rows just added or removed count in the height.
  column->activate();
  const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(dialog->width())
                                                 : column->totalSizeHint().height();
  dialog->resize(dialog->width(), height);
}

QPushButton* pickerButton(const QString& text, const char* kind, const QString& objectName, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(objectName);
  if (kind != nullptr) button->setProperty("kind", kind);
  // Push buttons in a dialog are auto-default by default, and Enter in a text field would then
  // press one.
  button->setAutoDefault(false);
  return button;
}

}  // namespace tamvio::features::pickers
