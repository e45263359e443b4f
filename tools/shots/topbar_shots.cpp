#include "topbar_shots.h"

#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "app/providers/provider_graph.h"
#include "app/providers/sync_status.h"
#include "app/providers/version_notice.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "app/theme/app_theme.h"
#include "core/business_date.h"
#include "core/moment.h"
#include "data/account/session_notifier.h"
#include "data/demo/demo_data.h"
#include "data/local/sql/table.h"
#include "data/local/tables/sync_rejections_table.h"
#include "data/remote/api_client.h"
#include "data/repositories/billing_repository.h"
#include "app/providers/live_views.h"
#include "features/attention/needs_attention.h"
#include "features/billview/bill_screen.h"
#include "features/search/search_dialog.h"
#include "features/topbar/status_controls.h"
#include "features/topbar/top_bar.h"
#include "l10n/app_localizations.h"
#include "platform/credential_store.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "shot_session.h"

namespace tamvio::shots {

namespace {

core::Moment shotMoment() { return core::fromMillis(1776234600000); }  // 2026-04-15

// The sample shop open in a provider graph without sync, and the page
// context the screens are handed; lives as long as the shot's widget.
class ShotBusiness : public QWidget {
public:
  explicit ShotBusiness(ShotContext& shot) : texts_(shot.texts) {
    (shot.dark ? app::AppTheme::dark(app::AppLook::royal) : app::AppTheme::light(app::AppLook::royal)).applyTo(*this);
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
    books.prepareNewBusiness({{"name", "Sharma General Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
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
  ShotSession session_{"Sharma General Stores", "device-1"};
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

// Refused changes of the kinds the list tells apart.
void refuse(app::ProviderGraph& graph) {
  struct Row {
    const char* opId;
    const char* entity;
    const char* opType;
    const char* reason;
    std::optional<std::string> payload;
  };
  const Row rows[] = {
      {"op-1", "payment", "create", "forbidden", R"({"direction": "out", "amount_paise": 125000})"},
      {"op-2", "invoice", "finalize", "number_out_of_sequence", R"({"type": "sale", "total_paise": 48250})"},
      {"op-3", "money_account", "update", "period_closed", std::nullopt},
  };
  for (const Row& row : rows) {
    data::sql::insert(graph.database()->connection(),
                      data::local::SyncRejectionsCompanion{.opId = std::string(row.opId),
                                                           .entity = std::string(row.entity),
                                                           .entityId = std::string("doc-") + row.opId,
                                                           .opType = std::string(row.opType),
                                                           .reason = std::string(row.reason), .at = shotMoment(),
                                                           .payload = row.payload});
  }
}

}  // namespace

QWidget* topBarShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::topbar::TopBar(page->context(), page));
  auto* banner = new features::topbar::VersionBanner(page->context(), page);
  page->column()->addWidget(banner);
  page->column()->addStretch(1);
  return page;
}

QWidget* searchDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::topbar::TopBar(page->context(), page));
  page->column()->addStretch(1);
  auto* dialog = new features::search::SearchDialog(page->context(), {}, nullptr);
  page->embed(dialog, QRect(220, 64, 560, 560));
  dialog->findChild<QLineEdit*>("search-field")->setText("ra");
  return page;
}

QWidget* needsAttentionShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  refuse(page->graph());
  auto* dialog = new features::attention::NeedsAttentionDialog(page->context(), {}, nullptr);
  page->embed(dialog, QRect(0, 0, 640, 560));
  return page;
}

}  // namespace tamvio::shots

namespace tamvio::shots {

namespace {

// The bill view of the sample shop's newest sale to a party in its status
// ("final", "cancelled" or "deleted"), without the bill layouts.
QWidget* billViewOf(ShotContext& shot, const std::string& status) {
  auto* page = new ShotBusiness(shot);
  data::repositories::BillFilter filter;
  filter.status = status;
  std::string id;
  for (const auto& bill : app::runOnce(page->graph().queries().bills(filter))) {
    if (bill.partyName) {
      id = bill.invoice.id;
      break;
    }
  }
  if (id.empty()) {
    for (const auto& bill : app::runOnce(page->graph().queries().bills({}))) {
      if (!bill.partyName) continue;
      id = bill.invoice.id;
      if (status == "deleted") page->graph().repository()->deleteBill(id);
      break;
    }
  }
  page->column()->addWidget(new features::billview::BillScreen(page->context(), {}, id, false, page));
  return page;
}

}  // namespace

QWidget* billViewShot(ShotContext& shot) { return billViewOf(shot, "final"); }
QWidget* billViewCancelledShot(ShotContext& shot) { return billViewOf(shot, "cancelled"); }
QWidget* billViewBinnedShot(ShotContext& shot) { return billViewOf(shot, "deleted"); }

}  // namespace tamvio::shots
