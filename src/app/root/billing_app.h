#pragma once
// The root of the application once this copy holds the single-instance lock:
// it builds the main window around the pages and runs the event loop.
#include <QApplication>

#include "app/root/page_context.h"
#include "app/startup/startup_context.h"

namespace tamvio::app {

// Returns the exit code: 0 after the window was closed, 1 when the root could not be built.
// `addPages` registers the screens that exist.
int runBillingApp(QApplication& app, const StartupContext& context, const AddPages& addPages);

}  // namespace tamvio::app
