#include "app/root/billing_app.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include "app/errors/error_box.h"
#include "app/errors/error_hooks.h"
#include "app/errors/error_report_screen.h"
#include "app/errors/guarded_part.h"
#include "app/providers/after_drawing.h"
#include "app/providers/look_notifier.h"
#include "app/providers/background_work.h"
#include "app/providers/notifier_session.h"
#include "app/providers/provider_graph.h"
#include "app/providers/server_parts.h"
#include "app/providers/sync_status.h"
#include "app/providers/version_notice.h"
#include "app/root/billing_root.h"
#include "app/root/shell_slots.h"
#include "app/router/router.h"
#include "app/router/router_view.h"
#include "app/startup/main_window.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/system_mode.h"
#include "core/error_log.h"
#include "data/account/session_notifier.h"
#include "data/local/business_files.h"
#include "data/remote/api_client.h"
#include "l10n/areas/app_root.h"
#include "platform/keychain_credential_store.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "platform/qt_texts_translator.h"
#include "ui/key_presses.h"
#include "ui/message_bar.h"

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

// The theme of the look, light or dark as its mode (or the desktop) says,
// with its text size; the error log reports the text size with every entry.
class LookApplier {
public:
  LookApplier(QApplication& app, LookNotifier& look, core::ErrorLog* log)
      : app_(app), look_(look), log_(log), styleBefore_(QApplication::style()->name()),
        paletteBefore_(QApplication::palette()), fontBefore_(QApplication::font()),
        styleSheetBefore_(app.styleSheet()) {
    listening_ = look_.changed.listen([this] { apply(); });
    QObject::connect(&system_, &ui::theme::SystemModeWatcher::prefersDarkChanged, &app_, [this](bool) { apply(); });
    apply();
  }
  // The look is the application's while this lives; the application may
  // outlive it (a test's, or another business window's), so what was there
  // before comes back: a text size or font left behind would cut the texts
  // of whatever is drawn next.
  ~LookApplier() {
    app_.setStyleSheet(styleSheetBefore_);
    if (QStyle* before = QStyleFactory::create(styleBefore_)) QApplication::setStyle(before);
    QApplication::setPalette(paletteBefore_);
    QApplication::setFont(fontBefore_);
  }
  LookApplier(const LookApplier&) = delete;
  LookApplier& operator=(const LookApplier&) = delete;

  // The side menu colours of the theme in use.
  const std::optional<ui::theme::SidebarColors>& sidebar() const { return sidebar_; }

private:
  void apply() {
    const LookSettings& settings = look_.value();
    const bool dark = settings.mode == LookMode::dark || (settings.mode == LookMode::system && system_.prefersDark());
    const ui::theme::AppTheme theme =
        (dark ? ui::theme::AppTheme::dark(settings.look) : ui::theme::AppTheme::light(settings.look)).withTextScale(settings.textScale);
    sidebar_ = theme.sidebar();
    theme.applyTo(app_);
    if (log_ != nullptr) log_->setTextScale(settings.textScale);
  }

  QApplication& app_;
  LookNotifier& look_;
  core::ErrorLog* log_;
  QString styleBefore_;
  QPalette paletteBefore_;
  QFont fontBefore_;
  QString styleSheetBefore_;
  ui::theme::SystemModeWatcher system_;
  std::optional<ui::theme::SidebarColors> sidebar_;
  Listening listening_;
};

// The error report page, with a message bar for its notes.
QWidget* errorReportPage(core::ErrorLog& log, const l10n::AppRootTexts& texts,
                         platform::PlatformServices& services) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* screen = new ErrorReportScreen(
      log, texts, saveThrough(services, *page), [page, &texts](const QString& text) { ui::showMessage(page, texts, text); },
      page);
  layout->addWidget(screen);
  new ui::MessageBarHost(page);
  return page;
}

}  // namespace

// The one place that chooses the real clock, the real files and the real
// server; everything below is handed them.
int runBillingApp(QApplication& app, const StartupContext& context, const AddPages& addPages) {
  const auto texts = l10n::localizationsFor("en");
  const core::Clock clock = core::systemClock();
  platform::SettingsPreferences preferences;
  LookNotifier look(preferences);
  look.build();
  LookApplier lookApplier(app, look, context.errorLog);
  ui::installKeyPresses(app);
  std::optional<platform::KeychainCredentialStore> keychain;
  platform::CredentialStore& credentials =
      context.credentials != nullptr ? *context.credentials : keychain.emplace("tamvio");
  QNetworkAccessManager http;
  data::remote::ApiClient api(context.serverUrl, http);
  const std::filesystem::path businessFolder = data::local::documentsFolder().value_or(context.supportFolder);
  data::account::SessionNotifier notifier(preferences, credentials, api, businessFolder, clock);
  NotifierSession session(notifier);
  ProviderGraph::Services graphServices{
      session, preferences, clock,
      [businessFolder](const std::string& businessId) {
        return std::shared_ptr<data::local::AppDatabase>(data::local::openBusinessDatabase(businessId, businessFolder));
      },
      apiSyncEngines(api),
      apiSharedNumbers(api)};
  // The views' recomputes after a change wait until its reply is drawn.
  AfterDrawing afterDrawing;
  graphServices.later = afterDrawing.later();
  ProviderGraph graph(std::move(graphServices));
  BackgroundWork background(BackgroundWork::Sources{
      graph, preferences, credentials, clock, [&notifier]() -> std::optional<std::string> {
        const auto* session = notifier.value();
        return session ? std::optional<std::string>(session->installId()) : std::nullopt;
      }});
  SyncStatusFeed syncStatus(graph);
  VersionNoticeFeed versionNotice(api);
  BillingRoot* root = nullptr;
  // The session's language once the root is there, English before.
  const auto currentTexts = [&root, &texts]() -> const l10n::AppLocalizations& {
    return root != nullptr ? root->texts() : *texts;
  };
  platform::QtTextsTranslator qtTexts(currentTexts);
  QCoreApplication::installTranslator(&qtTexts);
  platform::QtPlatformServices services(currentTexts);
  PageContext pageContext{graph,
                          notifier,
                          services,
                          preferences,
                          clock,
                          currentTexts,
                          [&root]() -> Router& { return root->router(); },
                          &look};
  ShellSlots shellSlots;
  shellSlots.stepText = [&look](int step) { look.stepText(step); };
  shellSlots.normalText = [&look] { look.save(std::nullopt, std::nullopt, 1.0); };
  shellSlots.sidebarColours = [&lookApplier] { return lookApplier.sidebar(); };
  pageContext.shell = &shellSlots;
  pageContext.background = &background;
  pageContext.syncStatus = &syncStatus;
  pageContext.versionNotice = &versionNotice;
  pageContext.errorLog = context.errorLog;
  pageContext.api = &api;
  PageFactory pages;
  if (context.errorLog != nullptr) {
    pages.add("ErrorReportScreen", [&pageContext, &log = *context.errorLog, &services](const PageRequest&) {
      return errorReportPage(log, pageContext.texts(), services);
    });
  }
  if (addPages) addPages(pages, pageContext);
  if (context.errorLog != nullptr) {
    pages.setGuard(guardedPages(*context.errorLog, currentTexts,
                                [&services](QWidget& parent) { return saveThrough(services, parent); }));
  }
  root = new BillingRoot(graph, pages, clock);
  MainWindow window(QString::fromStdString(l10n::AppRootTexts::of(*texts).appName()), preferences, root);
  if (context.errorLog != nullptr) {
    core::ErrorLog& log = *context.errorLog;
    log.setCurrentPage([root] { return std::optional<std::string>(root->router().location().path); });
    log.setWindowSize([&window] { return std::optional<std::pair<int, int>>(window.logicalSize()); });
    if (context.hooks != nullptr) {
      context.hooks->setPresenter([&log, &window, &currentTexts, &services](const core::ErrorEntry& entry) {
        showErrorWindow(log, entry, &currentTexts(), saveThrough(services, window), &window);
      });
    }
  }
  notifier.build();  // the session loads while the splash page shows; its end is a change like any other
  window.show();
  const int code = app.exec();
  QCoreApplication::removeTranslator(&qtTexts);
  root = nullptr;  // the window takes the root with it; texts are English from here
  if (context.hooks != nullptr) context.hooks->setPresenter(nullptr);
  if (context.errorLog != nullptr) {
    context.errorLog->setWindowSize(nullptr);
    context.errorLog->setCurrentPage(nullptr);
  }
  return code;
}

}  // namespace tamvio::app
