#pragma once
// The frame the firms, godowns and transfers pages share: a title with its
// actions at the end of the row, over one scrolling column at most 640 wide,
// and a message bar host on the screen.
class QLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace tamvio::features::godowns {

struct PlacesPage {
  QLabel* title = nullptr;        // "<prefix>-title"
  QLayout* actions = nullptr;     // under the title, wrapping when narrow
  QVBoxLayout* column = nullptr;  // the scrolling content
  QWidget* content = nullptr;     // "<prefix>-content", holding `column`
  QScrollArea* scroll = nullptr;
};

PlacesPage makePlacesPage(QWidget* screen, const char* prefix, int maxWidth = 640);

}  // namespace tamvio::features::godowns
