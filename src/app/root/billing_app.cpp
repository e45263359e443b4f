#include "app/root/billing_app.h"

#include <QLabel>
#include <memory>

#include "app/errors/error_box.h"
#include "app/errors/error_hooks.h"
#include "app/startup/bootstrap_gate.h"
#include "app/startup/main_window.h"
#include "core/error_log.h"
#include "l10n/app_localizations.h"
#include "platform/preferences.h"

namespace tamvio::app {

// For now the window holds an empty page; the providers and the router come next.
int runBillingApp(QApplication& app, const StartupContext& context) {
  const auto texts = l10n::localizationsFor("en");
  platform::SettingsPreferences preferences;
  auto* gate = new BootstrapGate(*texts);
  gate->setChild(new QWidget);
  MainWindow window(QString::fromStdString(texts->appName()), preferences, gate);
  if (context.errorLog != nullptr) {
    core::ErrorLog& log = *context.errorLog;
    log.setTextScale(1.0);
    log.setCurrentPage([] { return std::optional<std::string>("/"); });
    log.setWindowSize([&window] { return std::optional<std::pair<int, int>>(window.logicalSize()); });
    if (context.hooks != nullptr) {
      context.hooks->setPresenter([&log, &window, &texts](const core::ErrorEntry& entry) {
        showErrorWindow(log, entry, texts.get(), nullptr, &window);
      });
    }
  }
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
