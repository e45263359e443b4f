/*
 * Shows the home screen or the phone's dashboard tab over a sample shop that lives inside the
 * returned widget. Both pages read one HomeContext, which is filled from the shop when the members
 * are initialised. For the missed backup, the constructor first writes the preferences, then makes
 * the background work over them and puts it in the context, and creates the page last. Teardown
 * runs the other way, page first.
 */
#include "home_screen_shots.h"

#include <QVBoxLayout>
#include <memory>

#include "app/providers/background_work.h"
#include "features/shell/home/home_screen.h"
#include "platform/credential_store.h"
#include "l10n/app_localizations.h"
#include "../../tests/data/sync/still_timers.h"
#include "shot_shop.h"

namespace tamvio::shots {

namespace {

// Owns the sample shop for as long as the page shows it.
class HomeShot : public QWidget {
public:
  // With backupNotMade false, work_ stays null and home_.background keeps its default.
  HomeShot(ShotContext& context, bool dashboard, bool backupNotMade = false) : texts_(context.texts) {
    if (backupNotMade) {
      // The daily backup into a pen drive that was not plugged in today.
      const std::string key = "backup." + shop_.graph.activeBusiness()->id + ".";
      // The keys carry the active business's id, so the shop must already have one. The failed
      // folder is the same path as the chosen one.
      shop_.preferences.setValue(key + "auto_folder", "/media/asha/PENDRIVE");
      shop_.preferences.setValue(key + "auto_label", "/media/asha/PENDRIVE");
      shop_.preferences.setValue(key + "auto_failed_into", "/media/asha/PENDRIVE");
      work_ = std::make_unique<app::BackgroundWork>(app::BackgroundWork::Sources{
          shop_.graph, shop_.preferences, credentials_, shop_.clock, [] { return std::optional<std::string>("install-1"); },
          std::make_shared<data::sync::testing::StillTimers>(1776234600000), [](const std::string&) {}});
      // Has to come before the page is made below, since the page is given home_ at construction.
      // work_ keeps ownership; the context gets a plain pointer.
      home_.background = work_.get();
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    page_ = dashboard ? static_cast<QWidget*>(new features::home::PhoneDashboard(home_, this))
                      : new features::home::HomeScreen(home_, this);
    column->addWidget(page_);
  }
  // Members go after this body, in reverse order: home_, work_, credentials_, then shop_, so the
  // background work ends before the shop it was built from.
  ~HomeShot() override { delete page_; }  // before the graph it reads
  HomeShot(const HomeShot&) = delete;
  HomeShot& operator=(const HomeShot&) = delete;

private:
  const l10n::AppLocalizations& texts_;
  ShotShop shop_;
  platform::InMemoryCredentialStore credentials_;
  std::unique_ptr<app::BackgroundWork> work_;
  // Initialised from shop_, so it must stay declared after it. The texts and router callbacks
  // capture this and look up their targets at each call.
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
QWidget* homeBackupNotMadeShot(ShotContext& context) { return new HomeShot(context, false, true); }

}  // namespace tamvio::shots
