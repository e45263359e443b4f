#pragma once
// A page laid out as one column: the app bar (when given) above a scrolling
// column at most maxWidth wide, centred across.
class QVBoxLayout;
class QWidget;

namespace tamvio::ui {

// Returns the column's layout; the scroll area is named "page-scroll".
QVBoxLayout* pageColumn(QWidget* page, int maxWidth, QWidget* bar = nullptr);

}  // namespace tamvio::ui
