#pragma once
// What the administration pages share: a page frame (title, then one
// scrolling column no wider than 640 pixels), a row of an icon with a title
// and a line under it, the yes-or-no question, and reading a right.
#include <string>
#include <string_view>
#include <vector>

#include <QCoro/QCoroTask>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QString;
class QVBoxLayout;
class QWidget;

namespace tamvio::l10n {
class SettingsTexts;
}

namespace tamvio::features::settings {

bool holds(const std::vector<std::string>& rights, std::string_view right);

// Lays the page out: the title on top and the returned column inside a
// scroll area under it; `outer` (when asked) is the page's own column, for
// what goes below the scroll area.
QVBoxLayout* settingsPage(QWidget* page, const QString& title, QScrollArea** scroll = nullptr,
                          QVBoxLayout** outer = nullptr);

// A row: an icon, then the title with the line under it (returned in `line`), then room at the end.
QHBoxLayout* iconRow(const QString& icon, const QString& title, QLabel** line, QLabel** titleLabel = nullptr);

// Asks with a title, one sentence, a dismissing and a confirming button
// (named `name` + "-no" and `name` + "-yes"); true only for yes.
QCoro::Task<bool> askYesNo(QWidget* screen, const l10n::SettingsTexts& texts, const char* name,
                           const QString& title, const QString& text, const QString& yes);

}  // namespace tamvio::features::settings
