/*
 * Sets up what a page flow needs and lets a test wait for it. The constructor makes each part
 * after those it is handed, ending with the shown page and its message bar; the destructor removes
 * the widgets first and then the context, notifier and graph under them. A test starts a task,
 * turns the Qt event loop in `runUntil` until a flag is set or a dialog appears, and then reads
 * the fakes and the bar.
 */
#pragma once
// A page context for the printing and sharing flows: fake desktop services,
// preferences in memory (whose writes of one key may be made to fail), the
// application's provider graph with no business open, and a shown page with
// a message bar host. The print settings load through `loadPrintSettings`
// when a test sets it.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtNetwork/QNetworkAccessManager>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/providers/print_settings.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/moment.h"
#include "data/account/session_notifier.h"
#include "data/remote/api_client.h"
#include "platform/credential_store.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "ui/message_bar.h"
#include "../../../app/support/fake_session.h"
#include "../../../app/support/task_outcome.h"
#include "../../../platform/pdf_pages.h"
#include "../../../widget_test_application.h"
#include "l10n/app_localizations.h"

namespace tamvio::features::sharing::testing {

class TestPreferences : public platform::InMemoryPreferences {
public:
  std::string failingKey;  // reading and writing it fail
  std::optional<std::string> value(const std::string& key) const override {
    if (key == failingKey) throw std::runtime_error("store unavailable");
    return InMemoryPreferences::value(key);
  }
  void setValue(const std::string& key, const std::string& value) override {
    if (key == failingKey) throw std::runtime_error("store unavailable");
    InMemoryPreferences::setValue(key, value);
  }
};

// A PDF of one page per text, each page showing its text.
inline QByteArray pdfOfPages(const QStringList& pages) {
  tamvio::testing::offscreenApplication();
  return tamvio::testing::pdfOfPages(pages);
}

struct SharingRig {
  SharingRig() {
    tamvio::testing::offscreenApplication();
    graph = std::make_unique<app::ProviderGraph>(app::ProviderGraph::Services{
        session, preferences, clock,
        [](const std::string&) { return std::make_shared<data::local::AppDatabase>(":memory:"); },
        {},
        {},
        [this]() -> QCoro::Task<app::PrintSettings> {
          // Looked up at each load, so a test may set `loadPrintSettings` after the rig is made.
          // The captured `this` lives in the lambda object, which must outlast the running
          // coroutine.
          if (loadPrintSettings) co_return co_await loadPrintSettings();
          co_return app::readPrintSettings(preferences);
        }});
    http = std::make_unique<QNetworkAccessManager>();
    api = std::make_unique<data::remote::ApiClient>("http://127.0.0.1:9", *http);
    // Two rigs alive at once in one process have different addresses and so different folders.
    folder = std::filesystem::temp_directory_path() /
             ("sharing-rig-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    notifier = std::make_unique<data::account::SessionNotifier>(preferences, credentials, *api, folder, clock);
    context = std::make_unique<app::PageContext>(app::PageContext{
        *graph, *notifier, services, preferences, clock, [this]() -> const l10n::AppLocalizations& { return *texts; },
        {}});
    page = std::make_unique<QWidget>();
    page->resize(1000, 800);
    bars = std::make_unique<ui::MessageBarHost>(page.get());
    page->show();
  }

  ~SharingRig() {
    // A dialog left open by a failed test would be found by `shown` in the next one; closing it
    // also rejects it, which lets a task waiting on it end.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(widget) != nullptr) widget->close();
    }
    bars.reset();
    page.reset();
    // Widgets handed to deleteLater are destroyed here, while the context, notifier and graph they
    // may use still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    context.reset();
    notifier.reset();
    graph.reset();
    std::error_code ignored;
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the program.
    std::filesystem::remove_all(folder, ignored);
  }

  static void runUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The condition is asked once more after the loop, so it must be repeatable. The assertion
    // returns from this function alone, and the caller runs on.
    ASSERT_TRUE(done()) << "timed out";
  }

  // The dialog of that object name now shown, or null.
  template <typename T = QDialog>
  static T* shown(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // The first visible widget of that name decides: if it is not a T, the cast gives null and
      // the search stops.
      if (widget->objectName() == name && widget->isVisible()) return qobject_cast<T*>(widget);
    }
    return nullptr;
  }

  // The text of the message bar now shown, empty when none is.
  QString barText() const {
    ui::MessageBar* bar = bars->current();
    return bar != nullptr ? bar->text() : QString();
  }

  QString text(const std::string& utf8) const { return QString::fromStdString(utf8); }

  const core::Clock clock = core::fixedClock(core::fromMillis(1776234600000));
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::localizationsFor("en");
  app::testing::FakeSession session;
  TestPreferences preferences;
  platform::InMemoryCredentialStore credentials;
  platform::FakePlatformServices services;
  std::function<QCoro::Task<app::PrintSettings>()> loadPrintSettings;
  std::unique_ptr<app::ProviderGraph> graph;
  // Released after the destructor's body, in reverse order, so `api` goes before the network
  // manager it was given.
  std::unique_ptr<QNetworkAccessManager> http;
  std::unique_ptr<data::remote::ApiClient> api;
  std::filesystem::path folder;
  std::unique_ptr<data::account::SessionNotifier> notifier;
  std::unique_ptr<app::PageContext> context;
  std::unique_ptr<QWidget> page;
  std::unique_ptr<ui::MessageBarHost> bars;
};

using tamvio::testing::keep;
using tamvio::testing::Outcome;

// `done` must outlive the task. If the awaited task throws, it stays false, and a wait on it times
// out.
inline QCoro::Task<void> keepVoid(QCoro::Task<void> task, bool& done) {
  co_await std::move(task);
  done = true;
}

}  // namespace tamvio::features::sharing::testing
