#pragma once
// The frame the router's signed-in pages stand in. On a wide window: the
// side menu on the left and, beside it, the top bar above the page; on a
// narrow one the page alone (the tab pages in the phone shell). On any
// window of a signed-in page it binds the application's keyboard shortcuts,
// gated by what the person may make on this computer. Entry pages (sign-in,
// lock, business start) stand alone, without shortcuts.
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

#include "features/shell/frame_rights.h"
#include "features/shell/frame_source.h"
#include "app/providers/cells.h"

class QShortcut;

namespace tamvio::features {

class HomeShell;
class SideMenu;

class DesktopFrame : public QWidget {
public:
  DesktopFrame(FrameSource source, QWidget* view, QWidget* parent = nullptr);
  ~DesktopFrame() override;

  SideMenu& sideMenu() const { return *sideMenu_; }
  HomeShell& homeShell() const { return *shell_; }
  const FrameRights& rights() const { return rights_; }
  // Whether the side menu and the top bar stand around the page.
  bool showsMenu() const;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  void follow();   // the router moved, or the window changed width
  void refresh();  // the rights, the business or the language changed
  void bindShortcuts();
  void bind(const std::vector<QKeySequence>& keys, std::function<void()> action);
  // Esc: back from the page shown, once it agrees to be left.
  QCoro::Task<void> goBack();
  void stepText(int step);
  void normalText();

  FrameSource source_;
  QPointer<QWidget> view_;  // the router's view of the pages
  SideMenu* sideMenu_ = nullptr;
  QWidget* menuDivider_ = nullptr;
  QWidget* topColumn_ = nullptr;  // the top bar and its divider
  QWidget* topBar_ = nullptr;
  HomeShell* shell_ = nullptr;
  std::vector<QShortcut*> shortcuts_;
  FrameRights rights_;
  bool framed_ = false;  // a signed-in page is shown
  bool wide_ = true;
  app::Listening sessionListening_;
  app::Listening businessListening_;
  app::Listening rowListening_;
};

// The frame builder the router's root takes.
QWidget* makeDesktopFrame(FrameSource source, QWidget* view);

}  // namespace tamvio::features
