#pragma once
// The people and devices pages over the stand-in server on loopback and the
// sample shop on file: the owner signed in on this computer, the page's calls
// made through a client holding the owner's token.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "../files/page_checks.h"
#include "../root_rig.h"
#include "data/remote/api_client.h"
#include "devserver/dev_server.h"
#include "features/settings/admin_server.h"
#include "features/settings/devices_screen.h"
#include "features/settings/server_answer_view.h"
#include "features/settings/users_screen.h"

namespace tamvio::features::testing {

class AdminRig : public RootRig {
protected:
  using Json = nlohmann::ordered_json;
  AdminRig() : RootRig(Books::onFile) {}

  void SetUp() override {
    RootRig::SetUp();
    server = std::make_unique<devserver::DevServer>(core::fixedClock(core::fromMillis(1776234600000)));
    server->start();
    owner = server->signIn("+919800000001", "install-1");
    device = server->createBusiness(owner, shopId, "Asha Stores");
    client = std::make_unique<data::remote::ApiClient>(server->baseUrl(), *http);
    client->setToken(owner.token);
    session.change([&](app::SessionView& view) {
      view.business = std::make_shared<const data::session::ActiveBusiness>(
          data::session::ActiveBusiness{shopId, "Asha Stores", device.id, true, device.seriesCode});
    });
    signInAs(data::session::Rights::all(), nullptr, owner.userId);
    letItSettle();
    pages.add("UsersScreen", [this](const app::PageRequest&) {
      return new settings::UsersScreen(*rootContext, settings::adminServer(*client), nullptr);
    });
    pages.add("DevicesScreen", [this](const app::PageRequest&) {
      return new settings::DevicesScreen(*rootContext, settings::adminServer(*client), nullptr);
    });
  }
  void TearDown() override {
    RootRig::TearDown();
    server->stop();
  }

  // Runs a call of the test's own client to its end.
  Json call(QCoro::Task<Json> task) {
    Json answer;
    bool done = false;
    std::exception_ptr failure;
    BusinessRig::keep(
        [](QCoro::Task<Json> inner, Json& into) -> QCoro::Task<void> { into = co_await std::move(inner); }(
            std::move(task), answer),
        done, failure);
    BusinessRig::runUntil([&] { return done; });
    if (failure) std::rethrow_exception(failure);
    return answer;
  }

  // The page's answer arrived and is drawn.
  void settle(const char* name) {
    BusinessRig::runUntil([this, name] {
      auto* body = root->findChild<QWidget*>(QString(name) + "-body");
      auto* spinner = root->findChild<QWidget*>(QString(name) + "-loading");
      const std::string list = std::string(name) + "-list";
      const std::string failed = std::string(name) + "-failed";
      return body != nullptr && spinner != nullptr && !spinner->isVisible() &&
             (find(list.c_str()) != nullptr || find(failed.c_str()) != nullptr);
    });
    // A reload keeps the old answer on show: wait until nothing is pending.
    BusinessRig::runUntil([this] {
      for (auto* view : root->findChildren<settings::ServerAnswerView*>())
        if (view->loading()) return false;
      return true;
    });
    letItSettle();
  }
  void click(QWidget* within, const char* name) {
    auto* button = within->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isVisible()) << name;
    QTest::mouseClick(button, Qt::LeftButton, {}, pressPoint(button));
    letItSettle();
  }
  // A check box takes a click only on its box and its words, not across its whole width.
  static QPoint pressPoint(QWidget* button) {
    if (qobject_cast<QCheckBox*>(button) != nullptr) return QPoint(std::min(8, button->width() / 2), button->height() / 2);
    return button->rect().center();
  }
  QString labelText(const std::string& name) const {
    auto* label = find<QLabel>(name.c_str());
    return label != nullptr ? label->text() : QString("(none)");
  }
  std::size_t requestsTo(const std::string& method, const std::string& pathStart) const {
    std::size_t n = 0;
    for (const auto& request : server->requests())
      if (request.method == method && request.path.rfind("/api/v1" + pathStart, 0) == 0) ++n;
    return n;
  }

  std::unique_ptr<devserver::DevServer> server;
  devserver::Caller owner;
  devserver::DeviceGrant device;
  std::unique_ptr<data::remote::ApiClient> client;
};

}  // namespace tamvio::features::testing
