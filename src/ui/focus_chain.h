#pragma once
// Putting widgets made at different times in the order a page shows them:
// a row kept by key is made when its key first comes, so it sits last among
// its parent's children and in the focus chain until it is put in its place.
#include <vector>

class QLayout;
class QWidget;

namespace tamvio::ui {

// Puts each control after the one before it in the focus chain, so that Tab
// goes through them in this order; what followed the first one follows the
// last. Null entries are passed over.
void chainFocus(const std::vector<QWidget*>& controls);

// Puts the Tab stops under `layout` (in its widgets and their layouts, depth
// first) into the focus chain in the order they stand, right after `after`
// when given. Gives the last stop chained, null for none.
QWidget* chainFocusInLayout(QLayout* layout, QWidget* after = nullptr);

// Puts the widgets in this order among their parent's children (what a
// search by name finds first). They must not overlap: the last is raised
// above the others.
void stackInOrder(const std::vector<QWidget*>& shown);

}  // namespace tamvio::ui
