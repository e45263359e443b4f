#pragma once
// Where the item settings panel is shown: the page "/settings/products" (the
// panel in a scrolling column at most 640 pixels wide), and a drawer along the
// right edge of the item form's window, which closes after a successful save.
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::setup {

class ProductSettingsScreen : public QWidget {
  Q_OBJECT
public:
  explicit ProductSettingsScreen(app::PageContext& context, QWidget* parent = nullptr);
};

// Opens the drawer over the form's window (object name "item-settings-drawer";
// Escape closes it, dropping the edits) and completes once it is gone.
QCoro::Task<void> showItemSettingsDrawer(QWidget* form, app::PageContext& context);

}  // namespace tamvio::features::setup
