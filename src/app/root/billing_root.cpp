/*
 * Ties the session to what the main window shows. The root stacks its widgets from the inside out:
 * the router's view, the frame when the page factory has one, then the bootstrap wrapper, which
 * covers the pages through its gate. A session change renews the language first, then the router,
 * then the wrapper. The texts travel as a callable reading the root's current object, because that
 * object is replaced when the language changes.
 */
#include "app/root/billing_root.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

#include "app/providers/provider_graph.h"
#include "app/router/router.h"
#include "app/router/router_view.h"
#include "app/startup/bootstrap_gate.h"
#include "core/business_date.h"
#include "l10n/areas/app_root.h"
#include "ui/wheel_guard.h"

namespace tamvio::app {

SessionState sessionStateOf(const AsyncValue<SessionPtr>& session) {
  SessionState state;
  state.loading = session.loading();
  const auto& value = session.value();
  // Both the value and the pointer in it can be empty; either counts as no session, and the other
  // fields then keep their defaults.
  state.hasValue = value && *value;
  if (!state.hasValue) return state;
  const SessionView& view = **value;
  state.pendingLogin = view.pendingLogin;
  state.hasUsers = view.hasUsers;
  state.locked = view.locked;
  state.activeUser = view.activeUser != nullptr;
  state.businessOpen = view.business != nullptr;
  return state;
}

std::string localeOf(const AsyncValue<SessionPtr>& session) {
  const auto& value = session.value();
  if (!value || !*value || (*value)->locale.empty()) return "en";
  return (*value)->locale;
}

BootstrapShows bootstrapShows(bool businessOpen, const AsyncValue<bool>& bootstrap) {
  // Completion is asked before the error, so a value already there keeps the pages up even with an
  // error beside it. Only its presence counts, not whether it is true.
  if (!businessOpen || bootstrap.hasValue()) return BootstrapShows::pages;
  return bootstrap.error() ? BootstrapShows::failure : BootstrapShows::progress;
}

// The gate is built from the member texts_, since the parameter has been moved from; texts_ must
// therefore stay declared before gate_.
BootstrapWrapper::BootstrapWrapper(ProviderGraph& graph, QWidget* pages,
                                   std::function<const l10n::AppLocalizations&()> texts, QWidget* parent)
    : QWidget(parent), graph_(graph), texts_(std::move(texts)), gate_(new BootstrapGate(texts_())) {
  gate_->setChild(pages);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(gate_);
  connect(gate_, &BootstrapGate::retry, this, [this] { graph_.retryBootstrap(); });
  connect(gate_, &BootstrapGate::yourBusinesses, this, [this] { graph_.session().switchBusiness(); });
  businessListening_ = graph_.businessChanged.listen([this] { update(); });
  bootstrapListening_ = graph_.bootstrapChanged.listen([this] { update(); });
  update();
}

// Hides QWidget::update(): called on this type, it picks the gate's state again instead of
// scheduling a repaint.
void BootstrapWrapper::update() {
  const bool open = graph_.activeBusiness() != nullptr;
  showing_ = open ? bootstrapShows(true, graph_.bootstrap()) : BootstrapShows::pages;
  gate_->setTexts(texts_());
  switch (showing_) {
    case BootstrapShows::pages:
      gate_->setState(open ? BootstrapGate::State::completedOnce : BootstrapGate::State::noBusiness);
      break;
    case BootstrapShows::progress:
      gate_->setState(BootstrapGate::State::runningFirstTime);
      break;
    case BootstrapShows::failure:
      gate_->setState(BootstrapGate::State::failed, graph_.bootstrap().error());
      break;
  }
}

BillingRoot::BillingRoot(ProviderGraph& graph, const PageFactory& pages, core::Clock clock, QWidget* parent)
    : QWidget(parent), graph_(graph) {
  locale_ = localeOf(graph_.session().state());
  texts_ = l10n::localizationsFor(locale_);
  router_ = std::make_unique<Router>(Router::Sources{
      [this] { return sessionStateOf(graph_.session().state()); },
      [this, clock] { return RouteContext{core::BusinessDate::today(clock), graph_.rights()}; }});
  const auto texts = [this]() -> const l10n::AppLocalizations& { return *texts_; };
  view_ = new RouterView(*router_, pages, texts);
  framed_ = pages.frame() ? pages.frame()(*router_, view_, texts) : view_;
  // The wrapper calls texts while it is being built, so texts_ must be filled before this line.
  wrapper_ = new BootstrapWrapper(graph_, framed_, texts);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(wrapper_);
  // For every window of the application, dialogs too; it goes with the root.
  QCoreApplication::instance()->installEventFilter(new ui::WheelGuard(this));
  // After the graph has taken the change in (it listens first).
  sessionListening_ = graph_.session().changed.listen([this] { sessionChanged(); });
}

BillingRoot::~BillingRoot() = default;

void BillingRoot::sessionChanged() {
  const std::string locale = localeOf(graph_.session().state());
  if (locale != locale_) {
    locale_ = locale;
    // The assignment destroys the earlier texts, so a reference got from texts() must not be kept
    // across it. The rebuild and the event follow it and so find the new ones.
    texts_ = l10n::localizationsFor(locale_);
    view_->rebuild();
    // To the whole window: the frame's parts and the dialogs open over it take their texts again.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(window(), &change);
  }
  router_->refresh();
  wrapper_->update();
}

}  // namespace tamvio::app
