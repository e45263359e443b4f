#include "home_screen_shots.h"

#include <QVBoxLayout>
#include <memory>

#include "app/providers/provider_graph.h"
#include "app/router/router.h"
#include "core/clock.h"
#include "core/moment.h"
#include "data/demo/demo_data.h"
#include "data/repositories/billing_repository.h"
#include "data/session/session.h"
#include "features/home/home_screen.h"
#include "l10n/app_localizations.h"
#include "platform/preferences.h"
#include "shot_session.h"

namespace tamvio::shots {

namespace {

// Owns the sample books, the graph over them and the router for as long as the page shows them.
class HomeShot : public QWidget {
public:
  HomeShot(ShotContext& context, bool dashboard) : texts_(context.texts) {
    graph_.bootstrap();
    const auto repository = graph_.repository();
    repository->prepareNewBusiness({{"name", "Sample Shop"}, {"gst_mode", "regular"}, {"state_code", "27"}});
    data::demo::DemoData::addTo(*repository, *graph_.database(), clock_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    page_ = dashboard ? static_cast<QWidget*>(new features::home::PhoneDashboard(home_, this))
                      : new features::home::HomeScreen(home_, this);
    column->addWidget(page_);
  }
  ~HomeShot() override { delete page_; }  // before the graph it reads
  HomeShot(const HomeShot&) = delete;
  HomeShot& operator=(const HomeShot&) = delete;

private:
  // 2026-04-15T06:30:00Z: business date 2026-04-15, two weeks of sample bills behind it.
  core::Clock clock_ = core::fixedClock(core::fromMillis(1776234600000));
  const l10n::AppLocalizations& texts_;
  ShotSession session_{"Sample Shop", "0190a1b2-0000-7000-8000-0000000005b1"};
  platform::InMemoryPreferences preferences_;
  app::ProviderGraph graph_{app::ProviderGraph::Services{
      session_, preferences_, clock_,
      [](const std::string&) { return std::make_shared<data::local::AppDatabase>(":memory:"); }}};
  app::Router router_{app::Router::Sources{
      [] {
        return app::SessionState{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                                 .businessOpen = true};
      },
      [] { return app::RouteContext{"2026-04-15", data::session::Rights::all()}; }}};
  features::home::HomeContext home_{.graph = graph_,
                                    .preferences = preferences_,
                                    .texts = [this]() -> const l10n::AppLocalizations& { return texts_; },
                                    .router = [this]() -> app::Router& { return router_; },
                                    .clock = clock_,
                                    .motion = {nullptr, true}};
  QWidget* page_ = nullptr;
};

}  // namespace

QWidget* homeScreenShot(ShotContext& context) { return new HomeShot(context, false); }
QWidget* phoneDashboardShot(ShotContext& context) { return new HomeShot(context, true); }

}  // namespace tamvio::shots
