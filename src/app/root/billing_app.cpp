#include "app/root/billing_app.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <memory>

#include "app/errors/error_box.h"
#include "app/errors/error_hooks.h"
#include "app/providers/notifier_session.h"
#include "app/providers/provider_graph.h"
#include "app/providers/server_parts.h"
#include "app/providers/sync_status.h"
#include "app/providers/version_notice.h"
#include "app/root/billing_root.h"
#include "app/router/router.h"
#include "app/router/router_view.h"
#include "app/startup/main_window.h"
#include "app/theme/app_theme.h"
#include "core/error_log.h"
#include "data/account/session_notifier.h"
#include "data/local/business_files.h"
#include "data/remote/api_client.h"
#include "l10n/app_localizations.h"
#include "platform/keychain_credential_store.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"

namespace tamvio::app {

namespace {

// Save of an error report: the person picks the place; a failed write is
// left to the error hooks like any other failure of an action.
SaveReport saveThrough(platform::PlatformServices& services, QWidget& parent) {
  return [&services, &parent](const QByteArray& bytes, const QString& proposedName) {
    const auto path = services.saveFile(&parent, proposedName, {});
    if (!path) return;
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
      throw std::runtime_error("the error report could not be written: " + file.errorString().toStdString());
  };
}

}  // namespace

// The one place that chooses the real clock, the real files and the real
// server; everything below is handed them.
int runBillingApp(QApplication& app, const StartupContext& context, const AddPages& addPages) {
  const auto texts = l10n::localizationsFor("en");
  AppTheme::light(AppLook::royal).applyTo(app);
  const core::Clock clock = core::systemClock();
  platform::SettingsPreferences preferences;
  platform::KeychainCredentialStore credentials("tamvio");
  QNetworkAccessManager http;
  data::remote::ApiClient api(context.serverUrl, http);
  const std::filesystem::path businessFolder = data::local::documentsFolder().value_or(context.supportFolder);
  data::account::SessionNotifier notifier(preferences, credentials, api, businessFolder, clock);
  NotifierSession session(notifier);
  ProviderGraph graph(ProviderGraph::Services{
      session, preferences, clock,
      [businessFolder](const std::string& businessId) {
        return std::shared_ptr<data::local::AppDatabase>(data::local::openBusinessDatabase(businessId, businessFolder));
      },
      apiSyncEngines(api)});
  platform::QtPlatformServices services([&texts]() -> const l10n::AppLocalizations& { return *texts; });
  SyncStatusFeed syncStatus(graph);
  VersionNoticeFeed versionNotice(api);
  BillingRoot* root = nullptr;
  PageContext pageContext{graph,
                          notifier,
                          services,
                          preferences,
                          clock,
                          [&root]() -> const l10n::AppLocalizations& { return root->texts(); },
                          [&root]() -> Router& { return root->router(); },
                          &syncStatus,
                          &versionNotice};
  PageFactory pages;
  if (addPages) addPages(pages, pageContext);
  root = new BillingRoot(graph, pages, clock);
  MainWindow window(QString::fromStdString(texts->appName()), preferences, root);
  if (context.errorLog != nullptr) {
    core::ErrorLog& log = *context.errorLog;
    log.setTextScale(1.0);
    log.setCurrentPage([root] { return std::optional<std::string>(root->router().location().path); });
    log.setWindowSize([&window] { return std::optional<std::pair<int, int>>(window.logicalSize()); });
    if (context.hooks != nullptr) {
      context.hooks->setPresenter([&log, &window, &texts, &services](const core::ErrorEntry& entry) {
        showErrorWindow(log, entry, texts.get(), saveThrough(services, window), &window);
      });
    }
  }
  notifier.build();  // the session loads while the splash page shows; its end is a change like any other
  window.show();
  const int code = app.exec();
  if (context.hooks != nullptr) context.hooks->setPresenter(nullptr);
  if (context.errorLog != nullptr) {
    context.errorLog->setWindowSize(nullptr);
    context.errorLog->setCurrentPage(nullptr);
  }
  return code;
}

}  // namespace tamvio::app
