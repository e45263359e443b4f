#include "home_screen_shots.h"

#include <QVBoxLayout>
#include <memory>

#include "features/shell/home/home_screen.h"
#include "l10n/app_localizations.h"
#include "shot_shop.h"

namespace tamvio::shots {

namespace {

// Owns the sample shop for as long as the page shows it.
class HomeShot : public QWidget {
public:
  HomeShot(ShotContext& context, bool dashboard) : texts_(context.texts) {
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
  const l10n::AppLocalizations& texts_;
  ShotShop shop_;
  features::home::HomeContext home_{.graph = shop_.graph,
                                    .preferences = shop_.preferences,
                                    .texts = [this]() -> const l10n::AppLocalizations& { return texts_; },
                                    .router = [this]() -> app::Router& { return shop_.router; },
                                    .clock = shop_.clock,
                                    .motion = {nullptr, true}};
  QWidget* page_ = nullptr;
};

}  // namespace

QWidget* homeScreenShot(ShotContext& context) { return new HomeShot(context, false); }
QWidget* phoneDashboardShot(ShotContext& context) { return new HomeShot(context, true); }

}  // namespace tamvio::shots
