#pragma once
// The row across the top of the desktop frame: the open business's name,
// switching business, the search button, the firm choice, and the status
// controls (version alert, refresh, sync badge), the lock button and the
// list of keyboard shortcuts. Everything it shows follows the providers.
#include <QWidget>
#include <functional>
#include <vector>

#include "app/providers/cells.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace tamvio::ui {
class ElidedLabel;
}

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::topbar {

// A name of at most this many UTF-16 code units takes the large title style.
inline constexpr int kShortNameLength = 18;
bool shortBusinessName(const QString& name);

class TopBar : public QWidget {
  Q_OBJECT
public:
  // Handed the button pressed, as the parent of what they show.
  using Show = std::function<void(QWidget*)>;

  TopBar(app::PageContext& context, QWidget* parent);
  ~TopBar() override;

  // The switch-business dialog and the list of keyboard shortcuts, given by
  // the frame; their buttons do nothing until they are set.
  void setSwitchBusiness(Show show) { switchBusiness_ = std::move(show); }
  void setShowShortcuts(Show show) { showShortcuts_ = std::move(show); }

protected:
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

private:
  // Every text again: the business, the session or the language changed.
  void redraw();
  void redrawFirms();
  // Shares the width between the name and the search button: the search
  // hint gets its whole text first, the name what is left (two lines, cut).
  void shareWidth();

  app::PageContext& context_;
  Show switchBusiness_;
  Show showShortcuts_;
  std::vector<app::Listening> listenings_;
  app::Listening businessRowListening_;
  ui::ElidedLabel* name_;
  QPushButton* switch_ = nullptr;
  QPushButton* search_ = nullptr;
  int searchHint_ = -1;  // the search button's width asked for when the width was last shared
  QComboBox* firms_;
  QWidget* firmGap_;
  QToolButton* lock_;
  QToolButton* keyboard_ = nullptr;
};

}  // namespace tamvio::features::topbar
