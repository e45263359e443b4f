#include "app/root/billing_root.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/providers/provider_graph.h"
#include "app/router/router.h"
#include "app/router/router_view.h"
#include "core/business_date.h"
#include "l10n/app_localizations.h"

namespace tamvio::app {

SessionState sessionStateOf(const AsyncValue<SessionPtr>& session) {
  SessionState state;
  state.loading = session.loading();
  const auto& value = session.value();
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
  if (!businessOpen || bootstrap.hasValue()) return BootstrapShows::pages;
  return bootstrap.error() ? BootstrapShows::failure : BootstrapShows::progress;
}

BootstrapWrapper::BootstrapWrapper(ProviderGraph& graph, QWidget* pages,
                                   std::function<const l10n::AppLocalizations&()> texts, QWidget* parent)
    : QStackedWidget(parent), graph_(graph), texts_(std::move(texts)), pages_(pages) {
  addWidget(pages_);

  progress_ = new QWidget;
  progress_->setObjectName("bootstrap-progress");
  auto* busy = new QProgressBar;
  busy->setRange(0, 0);
  busy->setTextVisible(false);
  busy->setMaximumWidth(160);
  (new QVBoxLayout(progress_))->addWidget(busy, 0, Qt::AlignCenter);
  addWidget(progress_);

  failure_ = new QWidget;
  failure_->setObjectName("bootstrap-failure");
  auto* column = new QVBoxLayout(failure_);
  column->addStretch();
  failureText_ = new QLabel;
  failureText_->setTextFormat(Qt::PlainText);
  failureText_->setWordWrap(true);
  failureText_->setAlignment(Qt::AlignCenter);
  column->addWidget(failureText_);
  auto* buttons = new QHBoxLayout;
  auto* retry = new QPushButton;
  retry->setObjectName("bootstrap-retry");
  auto* businesses = new QPushButton;
  businesses->setObjectName("bootstrap-businesses");
  buttons->addStretch();
  buttons->addWidget(retry);
  buttons->addWidget(businesses);
  buttons->addStretch();
  column->addLayout(buttons);
  column->addStretch();
  addWidget(failure_);
  connect(retry, &QPushButton::clicked, this, [this] { graph_.retryBootstrap(); });
  connect(businesses, &QPushButton::clicked, this, [this] { graph_.session().switchBusiness(); });

  businessListening_ = graph_.businessChanged.listen([this] { update(); });
  bootstrapListening_ = graph_.bootstrapChanged.listen([this] { update(); });
  update();
}

void BootstrapWrapper::update() {
  const bool open = graph_.activeBusiness() != nullptr;
  showing_ = open ? bootstrapShows(true, graph_.bootstrap()) : BootstrapShows::pages;
  const auto& texts = texts_();
  switch (showing_) {
    case BootstrapShows::pages:
      setCurrentWidget(pages_);
      break;
    case BootstrapShows::progress:
      setCurrentWidget(progress_);
      break;
    case BootstrapShows::failure:
      failureText_->setText(QString::fromStdString(texts.somethingWrong()));
      failure_->findChild<QPushButton*>("bootstrap-retry")->setText(QString::fromStdString(texts.retry()));
      failure_->findChild<QPushButton*>("bootstrap-businesses")
          ->setText(QString::fromStdString(texts.yourBusinesses()));
      setCurrentWidget(failure_);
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
  wrapper_ = new BootstrapWrapper(graph_, view_, texts);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(wrapper_);
  // After the graph has taken the change in (it listens first).
  sessionListening_ = graph_.session().changed.listen([this] { sessionChanged(); });
}

BillingRoot::~BillingRoot() = default;

void BillingRoot::sessionChanged() {
  const std::string locale = localeOf(graph_.session().state());
  if (locale != locale_) {
    locale_ = locale;
    texts_ = l10n::localizationsFor(locale_);
    view_->rebuild();
  }
  router_->refresh();
  wrapper_->update();
}

}  // namespace tamvio::app
