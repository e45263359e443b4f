/*
 * Puts the item settings panel in two places: a page of its own and a frameless drawer over the
 * item form. Both wrap the panel in a scroll area that limits its width. In the drawer, Esc and
 * the close button go through SideDrawer::reject, which asks mayDropEdits first and closes on a
 * yes. A successful save takes another way out: the panel's callback accepts the drawer, so no
 * question comes up, and the form shows the message.
 */
#include "features/common/item_settings_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>

#include "app/errors/error_hooks.h"
#include "app/root/page_context.h"
#include "features/common/item_settings_panel.h"
#include "l10n/areas/common.h"
#include "ui/buttons.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/busy_run.h"
#include "ui/leave_guard.h"
#include "ui/qt_text.h"

namespace tamvio::features::setup {

using ui::qtext;

namespace {

constexpr int kDrawerWidth = 480;

// The scroll area owns the Narrow it is given, and the caller's layout takes the scroll area, so
// neither needs a parent here. Without the resizable flag the content would not follow the width
// of the view.
QScrollArea* scrollingNarrow(QWidget* content, int maxWidth) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(new ui::Narrow(content, maxWidth));
  return scroll;
}

// A window-modal panel along the right edge of its window, as tall as the window.
class SideDrawer : public QDialog {
public:
  explicit SideDrawer(QWidget* over) : QDialog(over, Qt::Dialog | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
  }

  // Asked before Esc or the close button drops the panel's edits; none: it closes at once.
  std::function<QCoro::Task<bool>()> mayClose;

  void reject() override {
    if (!mayClose) return QDialog::reject();
    // The answer comes later, so this returns with the drawer still open and closeOnceAgreed
    // finishes the job.
    app::detached(closeOnceAgreed(), ui::reportUnhandled);
  }

protected:
  void showEvent(QShowEvent* event) override {
    // Placed on each show, since the window may have moved or changed its size. Over a window at x
    // 100, 1280 wide, the drawer is 480 wide at x 900; over one 400 wide it takes all 400.
    if (QWidget* window = parentWidget() != nullptr ? parentWidget()->window() : nullptr; window != nullptr) {
      const QRect frame = window->geometry();
      const int width = std::min(kDrawerWidth, frame.width());
      setGeometry(frame.x() + frame.width() - width, frame.y(), width, frame.height());
    }
    QDialog::showEvent(event);
  }

private:
  QCoro::Task<void> closeOnceAgreed() {
    // A second Esc while the question is open must not bring up a second question.
    if (asking_) co_return;
    QPointer<SideDrawer> self(this);
    asking_ = true;
    const bool go = co_await mayClose();
    // The drawer may have been destroyed during the wait, and then there is no asking_ left to
    // write to.
    if (!self) co_return;
    asking_ = false;
    // The base class's reject, as the drawer's own would ask again.
    if (go) QDialog::reject();
  }

  bool asking_ = false;
};

// Yes when the panel holds nothing unsaved, or once the person chose to drop it.
QCoro::Task<bool> mayDropEdits(QPointer<QWidget> over, QPointer<ProductSettingsPanel> panel,
                               const l10n::CommonTexts& texts) {
  if (!panel || !panel->changed()) co_return true;
  auto asking = ui::askLeaving(over, {.key = "item-settings-leave",
                                      .title = qtext(texts.leavePartyTitle()),
                                      .body = qtext(texts.leaveSettingsBody()),
                                      .keep = qtext(texts.keepEditing()),
                                      .leave = qtext(texts.leave())});
  const bool yes = co_await std::move(asking);
  // A drawer that went away during the question counts as a no, as nothing is left to close.
  co_return yes && over;
}

}  // namespace

ProductSettingsScreen::ProductSettingsScreen(app::PageContext& context, QWidget* parent) : QWidget(parent) {
  setObjectName("product-settings-screen");
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  auto* title =
      ui::plainLabel(l10n::CommonTexts::of(context.texts()).productSettings(), {.style = "titleLarge", .wraps = true});
  title->setObjectName("product-settings-title");
  column->addWidget(title);
  auto* panel = new ProductSettingsPanel(context);
  column->addWidget(scrollingNarrow(panel, 640), 1);
}

QCoro::Task<void> showItemSettingsDrawer(QWidget* form, app::PageContext& context) {
  auto* drawer = new SideDrawer(form);
  drawer->setObjectName("item-settings-drawer");
  drawer->setWindowTitle(qtext(l10n::CommonTexts::of(context.texts()).productSettings()));
  new ui::MessageBarHost(drawer);
  // A rule along the inner edge sets the drawer apart from the form under it.
  auto* edge = new QHBoxLayout(drawer);
  edge->setContentsMargins(0, 0, 0, 0);
  edge->setSpacing(0);
  auto* rule = new QFrame;
  rule->setFrameShape(QFrame::VLine);
  rule->setFrameShadow(QFrame::Plain);
  edge->addWidget(rule);
  auto* column = new QVBoxLayout;
  column->setContentsMargins(16, 16, 8, 8);
  edge->addLayout(column, 1);
  auto* bar = new QHBoxLayout;
  bar->addWidget(
      ui::plainLabel(l10n::CommonTexts::of(context.texts()).productSettings(), {.style = "titleLarge", .wraps = true}),
      1);
  auto* close = ui::iconButton("close", "item-settings-close");
  close->setToolTip(qtext(l10n::CommonTexts::of(context.texts()).close()));
  close->setAccessibleName(qtext(l10n::CommonTexts::of(context.texts()).close()));
  bar->addWidget(close);
  column->addLayout(bar);
  // The form follows the saved switches by itself; the drawer gets out of the
  // way and the form says it was saved (the drawer's own bar goes with it).
  const QPointer<QWidget> under(form);
  // accept() does not pass through reject(), so mayClose is not asked. The form is held weakly
  // because it can be gone by the time a save completes.
  auto* panel = new ProductSettingsPanel(context, [drawer, under, &context] {
    drawer->accept();
    if (under) ui::showMessage(under, context.texts(), qtext(l10n::CommonTexts::of(context.texts()).saved()));
  });
  column->addWidget(scrollingNarrow(panel, kDrawerWidth), 1);
  drawer->mayClose = [drawer, held = QPointer<ProductSettingsPanel>(panel), &context] {
    return mayDropEdits(drawer, held, context.texts());
  };
  // reject is virtual, so the click reaches SideDrawer's version and its question, just as Esc
  // does.
  QObject::connect(close, &QPushButton::clicked, drawer, &QDialog::reject);
  co_await ui::openUntilClosed(drawer);
}

}  // namespace tamvio::features::setup
