#pragma once
// The sample shop open in a provider graph without sync, and the page context
// the screens of a shot are handed; a page that lives as long as the shot.
#include <QApplication>
#include <QDialog>
#include <QNetworkAccessManager>
#include <QVBoxLayout>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "app/providers/provider_graph.h"
#include "app/providers/sync_status.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "ui/theme/app_theme.h"
#include "core/business_date.h"
#include "core/moment.h"
#include "data/account/session_notifier.h"
#include "data/demo/demo_data.h"
#include "data/remote/api_client.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "l10n/app_localizations.h"
#include "platform/credential_store.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "screens.h"
#include "shot_session.h"

namespace tamvio::shots {

inline core::Moment shotMoment() { return core::fromMillis(1776234600000); }  // 2026-04-15

// The sample shop open in a provider graph without sync, and the page
// context the screens are handed; lives as long as the shot's widget.
class ShotBusiness : public QWidget {
public:
  explicit ShotBusiness(ShotContext& shot, std::string business = "Sharma General Stores")
      : texts_(shot.texts), session_(std::move(business), "device-1", texts_.localeName()) {
    (shot.dark ? ui::theme::AppTheme::dark(ui::theme::AppLook::royal) : ui::theme::AppTheme::light(ui::theme::AppLook::royal)).applyTo(*this);
    graph_ = std::make_unique<app::ProviderGraph>(app::ProviderGraph::Services{
        session_, preferences_, clock_,
        [](const std::string&) { return std::make_shared<data::local::AppDatabase>(":memory:"); }});
    graph_->bootstrap();
    data::repositories::BillingRepository::Options options;
    options.hlc = graph_->hlc();
    options.userId = "user-1";
    data::repositories::BillingRepository books(shotShopId, true, *graph_->database(), "device-1", "A", "Asha",
                                                data::session::Rights::all(), domain::rights::UserGrid{}, clock_,
                                                options);
    books.settings().prepareNewBusiness(
        {{"name", "Sharma General Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
    data::demo::DemoData::addTo(books, *graph_->database(), clock_);
    router_ = std::make_unique<app::Router>(app::Router::Sources{
        [] {
          return app::SessionState{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                                   .businessOpen = true};
        },
        [this] { return app::RouteContext{core::BusinessDate::today(clock_), graph_->rights()}; }});
    api_ = std::make_unique<data::remote::ApiClient>("http://127.0.0.1:9", http_);
    notifier_ = std::make_unique<data::account::SessionNotifier>(preferences_, credentials_, *api_,
                                                                 std::filesystem::temp_directory_path(), clock_);
    syncStatus_ = std::make_unique<app::SyncStatusFeed>(*graph_);
    context_ = std::make_unique<app::PageContext>(app::PageContext{
        *graph_, *notifier_, services_, preferences_, clock_,
        [this]() -> const l10n::AppLocalizations& { return texts_; }, [this]() -> app::Router& { return *router_; }});
    context_->syncStatus = syncStatus_.get();
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
  }
  ~ShotBusiness() override {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;  // before the books they read
  }
  ShotBusiness(const ShotBusiness&) = delete;
  ShotBusiness& operator=(const ShotBusiness&) = delete;

  app::PageContext& context() { return *context_; }
  app::ProviderGraph& graph() { return *graph_; }
  QVBoxLayout* column() { return column_; }
  // The desktop as the shot's screens see it: the file a picker answers with.
  platform::FakePlatformServices& services() { return services_; }

  // A dialog drawn inside the page instead of as a window of its own.
  void embed(QWidget* dialog, QRect where) {
    dialog->setParent(this);
    dialog->setWindowFlags(Qt::Widget);
    dialog->setAutoFillBackground(true);
    dialog->setGeometry(where);
    dialog->show();
  }

private:
  const l10n::AppLocalizations& texts_;
  const core::Clock clock_ = core::fixedClock(shotMoment());
  ShotSession session_;  // after texts_
  platform::InMemoryPreferences preferences_;
  platform::InMemoryCredentialStore credentials_;
  platform::FakePlatformServices services_;
  QNetworkAccessManager http_;
  std::unique_ptr<app::ProviderGraph> graph_;
  std::unique_ptr<app::Router> router_;
  std::unique_ptr<data::remote::ApiClient> api_;
  std::unique_ptr<data::account::SessionNotifier> notifier_;
  std::unique_ptr<app::SyncStatusFeed> syncStatus_;
  std::unique_ptr<app::PageContext> context_;
  QVBoxLayout* column_ = nullptr;
};

// The dialog of that name, opened over the page, drawn inside it at the
// width given, with the page cut to fit it.
inline QWidget* embedded(ShotBusiness* page, const char* name, int width) {
  QApplication::processEvents();
  QDialog* dialog = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == name) dialog = qobject_cast<QDialog*>(top);
  }
  if (dialog == nullptr) dialog = page->findChild<QDialog*>(name);
  if (dialog == nullptr) return page;
  dialog->hide();
  page->embed(dialog, QRect(QPoint(24, 24), QSize(width, dialog->sizeHint().height())));
  QApplication::processEvents();
  dialog->resize(width, dialog->layout()->totalHeightForWidth(width));
  page->resize(width + 48, dialog->height() + 48);
  return page;
}

}  // namespace tamvio::shots
