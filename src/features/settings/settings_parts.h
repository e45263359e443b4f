#pragma once
// What the administration pages share: a page frame (title, then one
// scrolling column no wider than 640 pixels), a row of an icon with a title
// and a line under it, and reading a right.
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


}  // namespace tamvio::features::settings
