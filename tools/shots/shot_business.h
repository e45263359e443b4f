#pragma once
// The sample shop open in a provider graph without sync, and the page context
// the screens of a shot are handed; a page that lives as long as the shot.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QVBoxLayout>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "app/errors/error_hooks.h"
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
#include "data/repositories/document_numbering.h"
#include "data/repositories/settings_commands.h"
#include "l10n/app_localizations.h"
#include "platform/credential_store.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "screens.h"
#include "shot_session.h"
#include "ui/leave_guard.h"

namespace tamvio::shots {

inline core::Moment shotMoment() { return core::fromMillis(1776234600000); }  // 2026-04-15

// The sample shop open in a provider graph without sync, and the page
// context the screens are handed; lives as long as the shot's widget.
class ShotBusiness : public QWidget {
public:
  explicit ShotBusiness(ShotContext& shot, std::string business = "Sharma General Stores")
      : texts_(shot.texts), session_(std::move(business), "device-1", texts_.localeName()) {
    (shot.dark ? ui::theme::AppTheme::dark(ui::theme::AppLook::royal) : ui::theme::AppTheme::light(ui::theme::AppLook::royal)).applyTo(*this);
    app::ProviderGraph::Services services{
        session_, preferences_, clock_,
        [](const std::string&) { return std::make_shared<data::local::AppDatabase>(":memory:"); }};
    // The server's shared series, for a shot whose owner chose shared numbers:
    // the number asked for, as a server that has given none yet answers.
    services.sharedNumbers = [](const std::string&, const std::string&, const std::string&, const std::string& prefix,
                                std::int64_t start) {
      return data::repositories::SharedNumber{.number = start, .prefix = prefix, .seriesId = "shot-series"};
    };
    graph_ = std::make_unique<app::ProviderGraph>(std::move(services));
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

// The dialog drawn 24 from the page's top left, as tall as its content at its width.
inline void placeDialog(ShotBusiness& page, QWidget* dialog) {
  page.embed(dialog, QRect(QPoint(24, 24), dialog->sizeHint()));
  QApplication::processEvents();
  dialog->resize(dialog->width(), dialog->layout()->totalHeightForWidth(dialog->width()));
  page.resize(dialog->width() + 48, dialog->height() + 48);
}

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

// The page shown (off the screen) at that size before the shot acts on it:
// forms that take what they opened with once shown ask only about what is
// typed after.
inline void showFirst(QWidget* page, QSize size) {
  page->setAttribute(Qt::WA_DontShowOnScreen);
  page->resize(size);
  page->show();
  for (int round = 0; round < 4; ++round) QApplication::processEvents();
}

// What the frame's Esc does with the page: asks its leave guard, and the
// question stays open for the shot.
inline void askToLeave(QWidget* left) {
  app::detached(
      [](QWidget* page) -> QCoro::Task<> {
        auto asking = ui::mayLeave(page);
        co_await std::move(asking);
      }(left),
      [](std::exception_ptr) {});
}

// The question of that name the page asked, drawn inside it at the width it
// takes itself, 24 from the top left, with the page cut to fit it. The page's
// own parts are put out of sight: a strip of a form around a question only
// looks like an overlap.
inline QWidget* askedOver(ShotBusiness* page, const char* name) {
  const auto asked = [page, name] {
    auto* dialog = page->findChild<QDialog*>(name);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (dialog == nullptr && top->objectName() == name) dialog = qobject_cast<QDialog*>(top);
    }
    return dialog;
  };
  // Some pages ask only once a worker of the pool is done (the bill's save
  // checks): a few seconds at most, and the page as it is when none came.
  QElapsedTimer waited;
  waited.start();
  QDialog* dialog = nullptr;
  while ((dialog = asked()) == nullptr && waited.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (dialog == nullptr) return page;
  dialog->hide();
  placeDialog(*page, dialog);
  for (QWidget* part : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (part != dialog) part->hide();
  }
  return page;
}

}  // namespace tamvio::shots
