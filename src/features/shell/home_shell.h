#pragma once
// The shell around the six tab pages. On a narrow window it is the phone
// layout: an app bar with the business and the status buttons above the
// page, the bottom tab bar below it and the floating button for a new sale
// or a new document; on a wide window it adds only the floating
// new-document button, the desktop frame giving the rest. Around any other
// page it shows the page alone.
#include <QWidget>

#include "features/shell/frame_source.h"

class QLabel;
class QPushButton;
class QHBoxLayout;

namespace tamvio::ui {
class ElidedLabel;
}

namespace tamvio::features {

// The tab (0 to 4) that shows a branch selected.
int tabOfBranch(int branch);
// The branch a tab opens.
int branchOfTab(int tab);

class HomeShell : public QWidget {
public:
  HomeShell(FrameSource source, QWidget* page, QWidget* parent = nullptr);

  // The branch of the tab page shown, or -1 for another page; whether the window is wide.
  void showBranch(int branch, bool wide);
  // Draws again: the rights, the business or the language changed.
  void refresh();

private:
  void buildAppBar();
  void buildTabBar();
  void tapTab(int tab);
  void placeButton();
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void applyStyle();

  FrameSource source_;
  int branch_ = -1;
  bool wide_ = true;
  QWidget* appBar_ = nullptr;
  QHBoxLayout* statusSlot_ = nullptr;
  QWidget* status_ = nullptr;
  QPushButton* title_ = nullptr;
  ui::ElidedLabel* titleText_ = nullptr;
  QWidget* titleColumn_ = nullptr;
  QWidget* firmChoice_ = nullptr;
  QPushButton* reminders_ = nullptr;
  QPushButton* settings_ = nullptr;
  QPushButton* switchBusiness_ = nullptr;
  QWidget* tabBar_ = nullptr;
  std::vector<QPushButton*> tabs_;
  QWidget* pageArea_ = nullptr;
  QPushButton* button_ = nullptr;  // the floating button, when one is shown
};

}  // namespace tamvio::features
