// "Devices" against the stand-in server on loopback: this device's card
// cannot be changed, a switch moves only when the reloaded list says so, a
// removal asks first and leaves a removed card, and a refusal shows the
// server's word.
#include <QtWidgets/QCheckBox>

#include "admin_rig.h"

namespace tamvio::features::testing {

namespace {

class DevicesPage : public AdminRig {
protected:
  void SetUp() override {
    AdminRig::SetUp();
    const devserver::Caller phone = server->signIn("+919800000001", "install-2");
    data::remote::ApiClient other(server->baseUrl(), *http);
    other.setToken(phone.token);
    phoneId = call(other.joinBusiness(shopId, "Ravi's phone", "android"))["device"]["id"];
    const devserver::Caller counter = server->signIn("+919800000001", "install-3");
    other.setToken(counter.token);
    counterId = call(other.joinBusiness(shopId, "Counter 2", "windows"))["device"]["id"];
    // Both joined view only; the owner lets them bill.
    server->updateDevice(shopId, phoneId, true, false);
    server->updateDevice(shopId, counterId, true, false);
  }
  void open() {
    show(900, "/settings/devices");
    settle("devices");
    ASSERT_EQ(shownPage(), "devices-screen");
  }
  std::string card(const std::string& id, const char* part) const { return "device-" + id + part; }

  std::string phoneId;
  std::string counterId;
};

TEST_F(DevicesPage, ThisDevicesCardCannotBeChangedAndTheSwitchFollowsTheServer) {
  open();
  EXPECT_EQ(labelText(card(device.id, "-title")).toStdString(), "test device · this device");
  EXPECT_EQ(labelText(card(device.id, "-line")).toStdString(), "Bills INV-A · 1 person");
  EXPECT_EQ(find(card(device.id, "-remove").c_str()), nullptr);
  auto* mine = find<QCheckBox>(card(device.id, "-can-bill").c_str());
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(mine->isChecked());
  EXPECT_FALSE(mine->isEnabled());
  EXPECT_EQ(find<QLabel>(card(phoneId, "-icon").c_str())->property("glyphName"), "smartphone");
  EXPECT_EQ(find<QLabel>(card(counterId, "-icon").c_str())->property("glyphName"), "computer");

  auto* counter = find<QCheckBox>(card(counterId, "-can-bill").c_str());
  ASSERT_NE(counter, nullptr);
  QTest::mouseClick(counter, Qt::LeftButton, {}, pressPoint(counter));
  EXPECT_TRUE(counter->isChecked());  // not on the tap itself
  const auto ticked = [this](bool on) {
    auto* box = find<QCheckBox>(card(counterId, "-can-bill").c_str());
    return box != nullptr && box->isChecked() == on;
  };
  BusinessRig::runUntil([&] { return ticked(false); });
  EXPECT_EQ(call(settings::adminServer(*client).devices(shopId, device.id))["devices"][2]["can_write"], false);
  // The keyboard alone turns it back on; the focus stays on it over the reload.
  QApplication::setActiveWindow(root.get());
  counter = find<QCheckBox>(card(counterId, "-can-bill").c_str());
  counter->setFocus();
  QTest::keyClick(counter, Qt::Key_Space);
  BusinessRig::runUntil([&] { return ticked(true); });
  settle("devices");
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), card(counterId, "-can-bill"));
}

TEST_F(DevicesPage, ARemovalAsksFirstAndLeavesARemovedCard) {
  open();
  const std::size_t patches = requestsTo("PATCH", "/devices/");
  click(root.get(), card(phoneId, "-remove").c_str());
  BusinessRig::runUntil([] { return shownDialog("remove-device-dialog") != nullptr; });
  QWidget* question = shownDialog("remove-device-dialog");
  EXPECT_EQ(question->findChild<QLabel*>("remove-device-dialog-text")->text().toStdString(),
            "Ravi's phone will stop syncing for good. Use this for a lost or replaced device.");
  click(question, "remove-device-dialog-no");
  BusinessRig::runUntil([] { return shownDialog("remove-device-dialog") == nullptr; });
  EXPECT_EQ(requestsTo("PATCH", "/devices/"), patches);

  click(root.get(), card(phoneId, "-remove").c_str());
  BusinessRig::runUntil([] { return shownDialog("remove-device-dialog") != nullptr; });
  click(shownDialog("remove-device-dialog"), "remove-device-dialog-yes");
  BusinessRig::runUntil([&] { return find(card(phoneId, "-removed").c_str()) != nullptr; });
  EXPECT_EQ(labelText(card(phoneId, "-removed")).toStdString(), "Removed");
  EXPECT_EQ(find(card(phoneId, "-remove").c_str()), nullptr);
  EXPECT_EQ(find(card(phoneId, "-can-bill").c_str()), nullptr);
  EXPECT_EQ(requestsTo("PATCH", "/devices/"), patches + 1);
}

TEST_F(DevicesPage, APersonWhoMayNotManageDevicesSeesTheServersRefusal) {
  const devserver::Caller cashier = server->signIn("+919800000031", "install-9");
  server->addMember(shopId, "+919800000031", "billing");
  data::remote::ApiClient joined(server->baseUrl(), *http);
  joined.setToken(cashier.token);
  const std::string counter = call(joined.joinBusiness(shopId, "Counter 3", "windows"))["device"]["id"];
  client->setToken(cashier.token);
  session.change([&](app::SessionView& view) {
    view.business = std::make_shared<const data::session::ActiveBusiness>(
        data::session::ActiveBusiness{shopId, "Asha Stores", counter, true, "D"});
  });
  letItSettle();
  open();
  // The list of every counter and phone is the server's to refuse, as the list of people is:
  // no card is drawn and the refusal is told in its words.
  EXPECT_EQ(find(card(counterId, "-can-bill").c_str()), nullptr);
  auto* failed = find("devices-failed");
  ASSERT_NE(failed, nullptr);
  QStringList told;
  for (auto* label : failed->findChildren<QLabel*>()) told << label->text();
  EXPECT_TRUE(told.contains("Only the owner or an admin can do this.")) << told.join(" | ").toStdString();

  // Removing a person leaves a device nobody uses: "0 people".
  client->setToken(owner.token);
  call(client->removeUser(shopId, device.id, cashier.userId));
  session.change([&](app::SessionView& view) {
    view.business = std::make_shared<const data::session::ActiveBusiness>(
        data::session::ActiveBusiness{shopId, "Asha Stores", device.id, true, "A"});
  });
  BusinessRig::runUntil([&] { return find(card(counter, "-line").c_str()) != nullptr; });
  settle("devices");
  EXPECT_EQ(labelText(card(counter, "-line")).toStdString(), "Bills INV-D · 0 people");
}

}  // namespace
}  // namespace tamvio::features::testing
