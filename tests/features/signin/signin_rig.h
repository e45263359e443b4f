#pragma once
// The application's sign-in path as a person meets it: the session notifier
// over the stand-in server on loopback, the provider graph over in-memory
// databases, and the root showing the sign-in pages. launch() is a start of
// the application over the same preferences, credentials and server.
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>
#include <string>

#include "../../data/account/session_fixture.h"
#include "../../widget_test_application.h"
#include "../screen_driver.h"
#include "app/providers/notifier_session.h"
#include "app/providers/provider_graph.h"
#include "app/root/billing_root.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "app/router/router_view.h"
#include "ui/theme/app_theme.h"
#include "core/error_log.h"
#include "data/local/app_database.h"
#include "features/signin/signin_pages.h"
#include "platform/platform_services.h"
#include "ui/message_bar.h"
#include "l10n/app_localizations.h"

namespace tamvio::features::testing {

inline std::string utf8(const QString& text) { return text.toStdString(); }

class SignInTest : public data::account::testing::SessionTest, public ScreenDriver {
protected:
  void SetUp() override {
    tamvio::testing::offscreenApplication();  // before the server tests' own application
    SessionTest::SetUp();
  }

  void TearDown() override {
    close();
    SessionTest::TearDown();
  }

  void close() {
    root.reset();
    pages.reset();
    context.reset();
    graph.reset();
    session.reset();
  }

  // Starts the application: the stored session loaded, the root shown.
  void launch(QSize size = {1000, 760}) {
    close();
    restart();
    const core::Clock clock = core::fixedClock(core::fromMillis(now.load()));
    session = std::make_unique<app::NotifierSession>(*notifier);
    graph = std::make_unique<app::ProviderGraph>(app::ProviderGraph::Services{
        *session, preferences, clock,
        [](const std::string&) { return std::make_shared<data::local::AppDatabase>(":memory:"); }});
    context = std::make_unique<app::PageContext>(app::PageContext{
        *graph, *notifier, services, preferences, clock,
        // The root builds its first page while it is made, before it can be asked.
        [this]() -> const l10n::AppLocalizations& { return root ? root->texts() : *english; },
        [this]() -> app::Router& { return root->router(); }});
    context->errorLog = &errorLog;
    pages = std::make_unique<app::PageFactory>();
    addPages(*pages, *context);
    root = std::make_unique<app::BillingRoot>(*graph, *pages, clock);
    ui::theme::AppTheme::light(ui::theme::AppLook::royal).applyTo(*root);  // the sizes of the theme's texts and buttons
    root->resize(size);
    root->show();
    root->activateWindow();  // so that the focus follows the pages, as Esc needs
    (void)QTest::qWaitForWindowActive(root.get(), 1000);
    settle();
  }


  // The pages the root shows: the sign-in pages alone unless a test wants more.
  virtual void addPages(app::PageFactory& factory, app::PageContext& pageContext) {
    addSigninPages(factory, pageContext);
  }

  QWidget* page() const { return root->findChild<app::RouterView*>()->currentPage(); }
  // Controls are looked for on the current page.
  QWidget* searchArea() const override { return page(); }
  std::string pageName() const override { return page() == nullptr ? "" : utf8(page()->objectName()); }
  bool on(const std::string& name) { return until([&] { return pageName() == "page-" + name; }); }
  std::string path() const { return root->router().location().path; }

  void escape() {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr && page()->isAncestorOf(focus) ? focus : page(), Qt::Key_Escape);
    settle();
  }
  std::string textOf(const char* name) const {
    if (auto* label = find<QLabel>(name)) return utf8(label->text());
    if (auto* field = find<QLineEdit>(name)) return utf8(field->text());
    if (auto* button = find<QAbstractButton>(name)) {
      auto* title = button->findChild<QLabel*>("card-title");  // a card's text is on its title
      return utf8(button->text().isEmpty() && title != nullptr ? title->text() : button->text());
    }
    return "<" + std::string(name) + " not shown>";
  }
  // The message bar's text now shown over the page; empty for none.
  std::string message(QWidget* in = nullptr) const {
    auto* host = ui::MessageBarHost::of(in != nullptr ? in : root.get());
    return host != nullptr && host->current() != nullptr ? utf8(host->current()->text()) : "";
  }
  const l10n::SigninTestsTexts& texts() const { return root->texts(); }

  // From the login page through the code to the PIN's first entry.
  void logInThroughTheScreen(const std::string& tenDigits) {
    ASSERT_TRUE(on("LoginScreen"));
    type("phone", QString::fromStdString(tenDigits));
    enter("phone");
    ASSERT_TRUE(until([&] { return shows("code"); })) << message();
    click("dev-code");
    enter("code");
    ASSERT_TRUE(on("PinSetupScreen")) << message();
  }

  // The owner signed in with a new business "Shree Traders" open, then locked.
  void lockedInAnOpenBusiness() {
    signInAs(data::remote::testing::ownerPhone, "2580");
    data::account::testing::runTask(notifier->createBusiness(
        data::session::Json{{"name", "Shree Traders"}, {"state_code", "27"}, {"gst_mode", "none"}}));
    ASSERT_TRUE(on("HomeScreen"));
    data::account::testing::runTask(notifier->lock());
    ASSERT_TRUE(on("LockScreen"));
  }

  const std::unique_ptr<l10n::AppLocalizations> english = l10n::localizationsFor("en");
  platform::FakePlatformServices services;
  // The run's error log, in the test's folder.
  core::ErrorLog errorLog{{[this] { return folder; }, core::fixedClock(core::fromMillis(now.load())),
                           core::fixedOffsetZone(std::chrono::minutes(330))}};
  std::unique_ptr<app::NotifierSession> session;
  std::unique_ptr<app::ProviderGraph> graph;
  std::unique_ptr<app::PageContext> context;
  std::unique_ptr<app::PageFactory> pages;
  std::unique_ptr<app::BillingRoot> root;
};

}  // namespace tamvio::features::testing
