#pragma once
// The bar at the top of a page: a back arrow when there is a way back, the
// page's title, and the page's actions at its end.
#include <functional>

#include <QtCore/QString>

class QWidget;

namespace tamvio::ui {

// The arrow (object name "back") only when `back` is given.
QWidget* appBar(const QString& title, std::function<void()> back, QWidget* action = nullptr);

}  // namespace tamvio::ui
