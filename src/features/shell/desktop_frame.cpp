#include "features/shell/desktop_frame.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/look_notifier.h"
#include "app/providers/provider_graph.h"
#include "app/root/shell_slots.h"
#include "app/router/router.h"
#include "app/router/router_view.h"
#include "ui/leave_guard.h"
#include "ui/message_bar.h"
#include "ui/theme/app_theme.h"
#include "features/shell/home_shell.h"
#include "features/common/nav_groups.h"
#include "features/shell/side_menu.h"
#include "l10n/areas/shell.h"

namespace tamvio::features {

namespace {

QFrame* line(bool vertical, QWidget* parent) {
  auto* divider = new QFrame(parent);
  divider->setObjectName("frame-divider");
  divider->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
  divider->setFrameShadow(QFrame::Plain);
  if (vertical) divider->setFixedWidth(1);
  else divider->setFixedHeight(1);
  return divider;
}

// The side menu colours of the look the window is drawn in, light or dark as its palette is.
std::optional<ui::theme::SidebarColors> sidebarColours(const FrameSource& source, const QWidget& widget) {
  if (source.shellSlots && source.shellSlots->sidebarColours) return source.shellSlots->sidebarColours();
  const app::LookNotifier* look = source.look;
  const ui::theme::AppLook chosen = look ? look->value().look : ui::theme::AppLook::royal;
  const bool dark = widget.palette().color(QPalette::Window).lightness() < 128;
  return (dark ? ui::theme::AppTheme::dark(chosen) : ui::theme::AppTheme::light(chosen)).sidebar();
}

// Each Ctrl binding is also bound with the Command (meta) key.
std::vector<QKeySequence> withCommand(std::initializer_list<QKeyCombination> keys) {
  std::vector<QKeySequence> sequences;
  for (const QKeyCombination key : keys) {
    sequences.emplace_back(key);
    if (key.keyboardModifiers().testFlag(Qt::ControlModifier)) {
      sequences.emplace_back(QKeyCombination((key.keyboardModifiers() & ~Qt::ControlModifier) | Qt::MetaModifier,
                                             key.key()));
    }
  }
  return sequences;
}

}  // namespace

DesktopFrame::DesktopFrame(FrameSource source, QWidget* view, QWidget* parent)
    : QWidget(parent), source_(source), view_(view) {
  setObjectName("desktop-frame");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  app::ProviderGraph& graph = source_.graph;
  sideMenu_ = new SideMenu(
      SideMenuSource{source_.texts, source_.preferences,
                     [this] { return navGroups(source_.graph, source_.texts()); },
                     [this] {
                       return settingsEntries(source_.texts(), source_.graph.rights(), businessHasGodowns(source_.graph));
                     },
                     [this](std::string_view path) { source_.router.go(path); },
                     [this](std::string_view path) { source_.router.push(path); }, sidebarColours(source_, *this)},
      this);
  row->addWidget(sideMenu_);
  menuDivider_ = line(true, this);
  row->addWidget(menuDivider_);
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  topColumn_ = new QWidget(this);
  auto* top = new QVBoxLayout(topColumn_);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  if (source_.shellSlots && source_.shellSlots->topBar) topBar_ = source_.shellSlots->topBar(topColumn_);
  if (topBar_ == nullptr) {
    topBar_ = new QWidget(topColumn_);
    topBar_->setObjectName("top-bar-placeholder");
    topBar_->setFixedHeight(56);
  }
  top->addWidget(topBar_);
  top->addWidget(line(false, topColumn_));
  column->addWidget(topColumn_);
  shell_ = new HomeShell(source_, view, this);
  column->addWidget(shell_, 1);
  row->addLayout(column, 1);

  connect(&source_.router, &app::Router::changed, this, [this] { follow(); });
  sessionListening_ = graph.session().changed.listen([this] { refresh(); });
  businessListening_ = graph.businessChanged.listen([this] {
    rowListening_.stop();
    if (source_.graph.activeBusiness()) {
      rowListening_ = source_.graph.views().business()->changed.listen([this] { refresh(); });
    }
    refresh();
  });
  if (graph.activeBusiness()) rowListening_ = graph.views().business()->changed.listen([this] { refresh(); });
  refresh();
}

DesktopFrame::~DesktopFrame() = default;

namespace {

// The widgets in `box` that Tab stops at, in the window's chain order.
void addTabStopsIn(QWidget& box, const QWidget& frame, std::vector<QWidget*>& stops) {
  for (QWidget* w = box.nextInFocusChain(); w != &box; w = w->nextInFocusChain()) {
    // A widget that hands its focus to another (a spin box's field) is no stop of its own, as in Qt's own chain.
    if (box.isAncestorOf(w) && w->focusProxy() == nullptr && w->isVisibleTo(&frame) && w->isEnabled() &&
        (w->focusPolicy() & Qt::TabFocus)) {
      stops.push_back(w);
    }
  }
}

}  // namespace

// Menu rows are made anew on every redraw and pages come and go, so the
// window's chain does not follow what is shown: Tab goes round the menu, the
// top bar and the page, in that order.
bool DesktopFrame::focusNextPrevChild(bool next) {
  if (!showsMenu()) return QWidget::focusNextPrevChild(next);
  std::vector<QWidget*> stops = sideMenu_->tabStops();
  addTabStopsIn(*topColumn_, *this, stops);
  addTabStopsIn(*shell_, *this, stops);
  const auto at = std::find(stops.begin(), stops.end(), QApplication::focusWidget());
  if (at == stops.end()) return QWidget::focusNextPrevChild(next);
  const auto place = static_cast<std::size_t>(at - stops.begin());
  const std::size_t to = next ? (place + 1) % stops.size() : (place + stops.size() - 1) % stops.size();
  stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool DesktopFrame::showsMenu() const { return framed_ && isWideLayout(*this); }

void DesktopFrame::follow() {
  const app::Location& location = source_.router.location();
  const app::Resolution resolution = source_.router.resolve(location);
  framed_ = resolution.page.area != app::RouteArea::entry;
  const bool wide = isWideLayout(*this);
  sideMenu_->setVisible(framed_ && wide);
  menuDivider_->setVisible(framed_ && wide);
  topColumn_->setVisible(framed_ && wide);
  if (framed_) sideMenu_->setLocation(location.path, rights_.mayBill);
  const bool tab = framed_ && resolution.page.area == app::RouteArea::tab;
  shell_->showBranch(tab ? resolution.page.tab : -1, wide);
  wide_ = wide;
  for (QShortcut* shortcut : shortcuts_) shortcut->setEnabled(framed_);
}

void DesktopFrame::refresh() {
  rights_ = frameRightsOf(source_.graph, source_.shellSlots);
  bindShortcuts();
  follow();
}

void DesktopFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isWideLayout(*this) != wide_) follow();
}

void DesktopFrame::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange && shell_) refresh();
  if (event->type() == QEvent::PaletteChange && sideMenu_) sideMenu_->setColours(sidebarColours(source_, *this));
  QWidget::changeEvent(event);
}

void DesktopFrame::bind(const std::vector<QKeySequence>& keys, std::function<void()> action) {
  for (const QKeySequence& key : keys) {
    auto* shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, action);
    // A layout may report one key press as two of these bindings (Ctrl+Shift+"=" and "+").
    connect(shortcut, &QShortcut::activatedAmbiguously, this, action);
    shortcuts_.push_back(shortcut);
  }
}

void DesktopFrame::bindShortcuts() {
  for (QShortcut* shortcut : shortcuts_) delete shortcut;
  shortcuts_.clear();
  app::ShellSlots* shellSlots = source_.shellSlots;
  app::Router& router = source_.router;
  if (rights_.mayBill) {
    bind(withCommand({Qt::ControlModifier | Qt::Key_N}), [&router] { router.push("/bill/new"); });
    bind({QKeySequence(Qt::Key_F2)}, [&router] { router.go("/counter"); });
  }
  bind(withCommand({Qt::ControlModifier | Qt::Key_K}), [this, shellSlots] {
    if (shellSlots && shellSlots->openSearch) shellSlots->openSearch(this);
  });
  // Bound only with a way to record a payment (frameRightsOf).
  if (rights_.mayCollect) {
    bind({QKeySequence(Qt::Key_F3)}, [this, shellSlots] {
      if (shellSlots && shellSlots->recordPayment) shellSlots->recordPayment(this, true);
    });
  }
  if (rights_.mayPayOut) {
    bind({QKeySequence(Qt::Key_F4)}, [this, shellSlots] {
      if (shellSlots && shellSlots->recordPayment) shellSlots->recordPayment(this, false);
    });
  }
  bind({QKeySequence(Qt::Key_F1)}, [this] { showShortcuts(this, source_.texts(), rights_); });
  bind({QKeySequence(Qt::Key_Escape)}, [this] {
    app::detached(goBack(), [guard = QPointer<DesktopFrame>(this)](std::exception_ptr error) {
      if (guard) ui::showError(guard, guard->source_.texts(), error);
    });
  });
  // Ctrl+Shift+"=" arrives as Ctrl+Shift+"+" on most layouts: both are bound.
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  bind(withCommand({ctrl | Qt::Key_Equal, (ctrl | Qt::ShiftModifier) | Qt::Key_Equal,
                    (ctrl | Qt::ShiftModifier) | Qt::Key_Plus, (ctrl | Qt::KeypadModifier) | Qt::Key_Plus}),
       [this] { stepText(+1); });
  bind(withCommand({ctrl | Qt::Key_Minus, (ctrl | Qt::KeypadModifier) | Qt::Key_Minus}), [this] { stepText(-1); });
  bind(withCommand({ctrl | Qt::Key_0}), [this] { normalText(); });
  for (QShortcut* shortcut : shortcuts_) shortcut->setEnabled(framed_);
}

// What is open over the page (a dialog, a list, a popup) takes Esc itself and
// closes alone; the page is left only once it says it may be.
QCoro::Task<void> DesktopFrame::goBack() {
  QPointer<DesktopFrame> guard(this);
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    co_return;
  }
  auto* view = qobject_cast<app::RouterView*>(view_.data());
  QPointer<QWidget> page = view != nullptr ? view->currentPage() : nullptr;
  const bool asked = page != nullptr;
  const bool go = co_await ui::mayLeave(page);
  if (!guard || !go) co_return;
  // Another road out was taken while the question was open.
  if (asked && (!page || view_ == nullptr || view->currentPage() != page)) co_return;
  source_.router.back();
}

void DesktopFrame::stepText(int step) {
  if (source_.shellSlots && source_.shellSlots->stepText) return source_.shellSlots->stepText(step);
  if (source_.look) source_.look->stepText(step);
}

void DesktopFrame::normalText() {
  if (source_.shellSlots && source_.shellSlots->normalText) return source_.shellSlots->normalText();
  if (source_.look) source_.look->save(std::nullopt, std::nullopt, 1.0);
}

QWidget* makeDesktopFrame(FrameSource source, QWidget* view) { return new DesktopFrame(source, view); }

}  // namespace tamvio::features
