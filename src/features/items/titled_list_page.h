#pragma once
// The frame of a catalogue page that is a title over one scrolling column of
// rows, at most 640 wide and centred: the units page and the categories page.
class QLabel;
class QScrollArea;
class QWidget;

namespace tamvio::features::items {

struct TitledListPage {
  QLabel* title = nullptr;      // "<prefix>-title"
  QWidget* list = nullptr;      // "<prefix>-list", holding a QVBoxLayout of rows
  QScrollArea* scroll = nullptr;
};

// Lays the page out on the screen (which gets a message bar host) with
// `endSpace` free under the last row.
TitledListPage makeTitledListPage(QWidget* screen, const char* prefix, int endSpace);

}  // namespace tamvio::features::items
