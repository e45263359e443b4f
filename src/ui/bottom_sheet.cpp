/*
 * Sizes and places a modal popup against the lower edge of its parent's window, anew each time it
 * is shown.
 */
#include "ui/bottom_sheet.h"

#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace tamvio::ui {

namespace {
constexpr int kSheetMaxWidth = 640;
}

BottomSheet::BottomSheet(QWidget* window)
    : QDialog(window, Qt::Popup | Qt::FramelessWindowHint), content_(new QVBoxLayout(this)) {
  setObjectName("bottom-sheet");
  setAttribute(Qt::WA_StyledBackground);
  setModal(true);
  content_->setContentsMargins(16, 24, 16, 16);
  content_->setSpacing(8);
}

void BottomSheet::showEvent(QShowEvent* event) {
  // Placed first, so that QDialog finds a position already set and does not centre the sheet.
  place();
  QDialog::showEvent(event);
}

void BottomSheet::place() {
  QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
  if (window == nullptr) return;
  const QRect frame = window->geometry();
  // In a window 1000 by 800 the sheet is 640 wide, starts 180 from the left and is at most 720
  // high.
  const int width = std::min(kSheetMaxWidth, frame.width());
  const int height = std::min(sizeHint().height(), frame.height() * 9 / 10);
  setGeometry(frame.x() + (frame.width() - width) / 2, frame.y() + frame.height() - height, width, height);
}

}  // namespace tamvio::ui
