// The `billing` program: the application's entry point. In this order: the
// application object, the error log and its hooks (so that every later
// failure is recorded), the application-support folder, the single-instance
// lock, then either the application or, when another copy holds the lock,
// only the already-open notice.
#include <cstdlib>
#include <iostream>

#include "app/errors/error_hooks.h"
#include "app/root/billing_app.h"
#include "app/startup/already_open_page.h"
#include "app/startup/application_folders.h"
#include "core/error_log.h"
#include "features/pages/pages.h"
#include "platform/single_instance.h"

int main(int argc, char** argv) {
  using namespace tamvio;
  app::FailureCatchingApplication application(argc, argv);
  app::setApplicationNames();
  core::ErrorLog log({app::applicationSupportFolder, core::systemClock(), core::systemZone()});
  app::ErrorHooks hooks(log);
  application.setHooks(&hooks);
  try {
    const std::filesystem::path folder = app::applicationSupportFolder();
    platform::SingleInstance lock;  // held until the process ends
    if (!lock.acquire(folder)) return app::runAlreadyOpenApp(application);
    app::StartupContext context{folder, app::serverAddress(std::getenv("TAMVIO_SERVER_URL")), &log, &hooks};
    return app::runBillingApp(application, context, features::addPages);
  } catch (...) {
    // No page could be started: the failure goes to the log, and the message to whoever started us.
    const std::string description = core::ErrorLog::describe(std::current_exception());
    log.record(description, app::currentStack());
    std::cerr << "Tamvio could not start: " << description << "\n";
    return 1;
  }
}
