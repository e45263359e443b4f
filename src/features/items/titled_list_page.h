#pragma once
// The frame of a catalogue page that is a title over one scrolling column of
// rows, at most 640 wide and centred: the units page and the categories page.
class QLabel;
class QScrollArea;
class QWidget;

namespace tamvio::features::items {

struct TitledListPage {
  QLabel* title = nullptr;      // "<prefix>-title"
  QWidget* list = nullptr;      // "<prefix>-list", holding a QVBoxLayout of rows (or the view given)
  QScrollArea* scroll = nullptr;  // none around a view given, which scrolls itself
  QWidget* frame = nullptr;     // as wide and tall as the list's room: what floats over it goes here
};

// Lays the page out on the screen (which gets a message bar host) with
// `endSpace` free under the last row. With a view (a list that scrolls
// itself), the view is the list and leaves the end space to its rows.
TitledListPage makeTitledListPage(QWidget* screen, const char* prefix, int endSpace, QWidget* view = nullptr);

}  // namespace tamvio::features::items
