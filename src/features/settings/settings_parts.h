#pragma once
// What the administration pages share: a page frame (title, then one
// scrolling column no wider than 640 pixels), a row of an icon with a title
// and a line under it, reading a right, and putting rows kept by key in the
// order they are shown.
#include <string>
#include <string_view>
#include <vector>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QString;
class QVBoxLayout;
class QWidget;

namespace tamvio::features::settings {

bool holds(const std::vector<std::string>& rights, std::string_view right);

// Lays the page out: the title on top and the returned column inside a
// scroll area under it; `outer` (when asked) is the page's own column, for
// what goes below the scroll area.
QVBoxLayout* settingsPage(QWidget* page, const QString& title, QScrollArea** scroll = nullptr,
                          QVBoxLayout** outer = nullptr);

// A row: an icon, then the title with the line under it (returned in `line`), then room at the end.
QHBoxLayout* iconRow(const QString& icon, const QString& title, QLabel** line, QLabel** titleLabel = nullptr);

// A row kept by key is made when its key first comes, so its place among its
// parent's children (what a search by name finds first) is where it was made;
// this puts the rows back in the order shown. They never overlap, so raising
// them changes nothing drawn.
void stackInOrder(const std::vector<QWidget*>& shown);
// Puts each control after the one before it in the focus chain, so that Tab
// goes through rows made later in the order shown; what followed the first
// one follows the last. Null entries are passed over.
void chainFocus(const std::vector<QWidget*>& controls);

}  // namespace tamvio::features::settings
