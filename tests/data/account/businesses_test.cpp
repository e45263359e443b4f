// Businesses on this computer: create, open, switch, the test copy, device
// take-over, rights from the server and retired businesses.
#include <algorithm>

#include "data/session/session.h"
#include "session_fixture.h"

namespace tamvio::data::account::testing {
namespace {

using session::BusinessChoice;
using session::Rights;

std::size_t countOf(const std::vector<std::string>& paths, const std::string& path) {
  return static_cast<std::size_t>(std::count(paths.begin(), paths.end(), path));
}

class BusinessesTest : public SessionTest {
protected:
  // The owner signed in on another computer, with a business made there.
  devserver::DeviceGrant ownerElsewhere(const std::string& id, const std::string& name = "Shree Traders") {
    owner = server->signIn(remote::testing::ownerPhone, "install-elsewhere");
    return server->createBusiness(owner, id, name);
  }

  BusinessChoice choiceOf(const std::string& id) {
    for (const BusinessChoice& choice : run(notifier->businesses()))
      if (choice.id == id) return choice;
    throw std::runtime_error("business not offered: " + id);
  }

  std::vector<std::string> rightsIn(const std::string& businessId) const {
    const auto& rights = state().activeUser()->rights;
    const auto found = rights.find(businessId);
    return found == rights.end() ? std::vector<std::string>{} : found->second;
  }

  devserver::Caller owner;
};

TEST_F(BusinessesTest, CreateOpenSwitchToASecondAndBack) {
  restart();
  signInAs(remote::testing::ownerPhone, "4711");
  const Json setup{{"name", "Shree Traders"}, {"state_code", "27"}, {"gst_mode", "regular"}, {"gstin", "27ABCDE1234F1Z5"}};
  // The refresh that creating starts finds no server, so what creating set is what stays.
  server->addFault(devserver::Fault::canned("/me", 503, "application/json", "{}"));
  runTask(notifier->createBusiness(setup));
  runTask(notifier->refreshSettled());
  ASSERT_TRUE(state().business());
  const session::ActiveBusiness first = *state().business();
  EXPECT_TRUE(core::isCanonicalUuid(first.id));
  EXPECT_EQ(first.name, "Shree Traders");
  EXPECT_TRUE(first.canWrite);
  EXPECT_TRUE(first.seriesCode);
  EXPECT_EQ(rightsIn(first.id), Rights::all());
  Json pending = setup;
  pending["business_id"] = first.id;
  EXPECT_EQ(state().pendingSetup(), pending);
  EXPECT_TRUE(std::filesystem::exists(openDatabaseFile(first.id)));

  runTask(notifier->finishSetup());
  EXPECT_FALSE(state().pendingSetup());
  EXPECT_EQ(preferences.value("pending_setup"), std::nullopt);
  runTask(notifier->refreshRights());
  EXPECT_EQ(rightsIn(first.id), Rights::of(Json{{"role", "owner"}, {"rights", choiceOf(first.id).rights}}));

  runTask(notifier->createBusiness(Json{{"name", "Second Shop"}, {"gst_mode", "none"}}));
  runTask(notifier->refreshSettled());
  const std::string second = state().business()->id;
  EXPECT_NE(second, first.id);
  const auto offered = run(notifier->businesses());
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].id, first.id);  // the server's order
  EXPECT_EQ(offered[1].id, second);

  runTask(notifier->switchBusiness());
  EXPECT_FALSE(state().business());
  EXPECT_EQ(preferences.value("business"), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(openDatabaseFile(first.id)));  // closing leaves the file

  server->clearRequests();
  runTask(notifier->openBusiness(choiceOf(first.id)));
  runTask(notifier->refreshSettled());
  EXPECT_EQ(state().business(), first);  // this computer's grant there, unchanged
  EXPECT_EQ(countOf(requestPaths(), "POST /api/v1/devices"), 0u);

  restart();
  EXPECT_EQ(state().business(), first);
}

TEST_F(BusinessesTest, OpeningWhereThisComputerIsNewRegistersItFirst) {
  const std::string id = core::uuidV7();
  const devserver::DeviceGrant elsewhere = ownerElsewhere(id);
  restart();
  signInAs(remote::testing::ownerPhone, "4711");
  const BusinessChoice choice = choiceOf(id);
  EXPECT_FALSE(choice.device);

  server->clearRequests();
  server->addFault(devserver::Fault::canned("/me", 503, "application/json", "{}"));
  runTask(notifier->openBusiness(choice));
  runTask(notifier->refreshSettled());
  EXPECT_EQ(countOf(requestPaths(), "POST /api/v1/devices"), 1u);
  ASSERT_TRUE(state().business());
  EXPECT_EQ(state().business()->id, id);
  EXPECT_NE(state().business()->deviceId, elsewhere.id);
  std::vector<std::string> expected = choice.rights;
  expected.emplace_back("owner");
  EXPECT_EQ(rightsIn(id), expected);  // until a refresh answers
}

TEST_F(BusinessesTest, RefusesABusinessIdThatCannotNameAFile) {
  restart();
  signInAs(remote::testing::ownerPhone, "4711");
  BusinessChoice odd{.id = "../../elsewhere", .name = "x", .role = "owner", .rights = {},
                     .device = session::DeviceGrant{.id = "d", .canWrite = true, .seriesCode = "A"}};
  EXPECT_THROW(runTask(notifier->openBusiness(odd)), local::InvalidBusinessId);
  EXPECT_FALSE(state().business());
}

TEST_F(BusinessesTest, TakeOverActsAsTheOtherDevice) {
  const std::string id = core::uuidV7();
  const devserver::DeviceGrant elsewhere = ownerElsewhere(id);
  restart();
  signInAs(remote::testing::ownerPhone, "4711");
  runTask(notifier->openBusiness(choiceOf(id)));
  runTask(notifier->refreshSettled());
  const session::ActiveBusiness mine = *state().business();
  ASSERT_NE(mine.deviceId, elsewhere.id);

  const auto code = run(notifier->requestOtp(remote::testing::ownerPhone));
  runTask(notifier->takeOverDevice(elsewhere.id, code.value()));
  const session::ActiveBusiness now = *state().business();
  EXPECT_EQ(now.id, mine.id);
  EXPECT_EQ(now.name, mine.name);
  EXPECT_EQ(now.deviceId, elsewhere.id);
  EXPECT_EQ(now.seriesCode, elsewhere.seriesCode);

  runTask(notifier->switchBusiness());
  EXPECT_THROW(runTask(notifier->takeOverDevice(elsewhere.id, "000000")), SessionStateError);
}

TEST_F(BusinessesTest, RetiredBusinessIsClosedAndItsFilesRemovedOnce) {
  const std::string id = core::uuidV7();
  const devserver::DeviceGrant ownerDevice = ownerElsewhere(id);
  const std::string staffId = server->addMember(id, staffPhone, "cashier");
  restart();
  signInAs(staffPhone, "1234");
  runTask(notifier->openBusiness(choiceOf(id)));
  runTask(notifier->refreshSettled());
  const auto file = openDatabaseFile(id);
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ofstream(file.string() + "-wal") << "x";

  // The owner removes the person from the business on the other computer.
  remote::ApiClient ownerClient(server->baseUrl(), *http);
  ownerClient.setToken(owner.token);
  run(ownerClient.removeUser(id, ownerDevice.id, staffId));

  runTask(notifier->refreshRights());
  EXPECT_FALSE(state().business());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
  EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{SessionNotifier::retiredCloseDelay});
  EXPECT_TRUE(rightsIn(id).empty());  // no longer listed: no rights left here
  EXPECT_EQ(preferences.value("retired_businesses.waiting.done"), Json::array({id}).dump());

  // Reported again later: already done, so a file made since is left alone.
  openDatabaseFile(id);
  runTask(notifier->refreshRights());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(waits.size(), 1u);
}

TEST_F(BusinessesTest, WaitingRetiredFilesAreRetriedAtStart) {
  const std::string deletable = core::uuidV7();
  const std::string stuck = core::uuidV7();
  const auto deletableFile = openDatabaseFile(deletable);
  // A folder where the file should be cannot be deleted as a file.
  const auto stuckFile = folder / (local::businessDatabaseName(stuck) + ".sqlite");
  std::filesystem::create_directories(stuckFile / "inside");
  const auto outside = folder.parent_path() / (folder.filename().string() + "-outside");
  std::ofstream(outside) << "keep";
  preferences.setValue("retired_businesses.waiting",
                       Json::array({deletable, "../" + outside.filename().string(), stuck}).dump());

  restart();
  ASSERT_NE(notifier->value(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(deletableFile));
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_EQ(preferences.value("retired_businesses.waiting"), Json::array({stuck}).dump());
  EXPECT_EQ(preferences.value("retired_businesses.waiting.done"), Json::array({deletable}).dump());
  std::filesystem::remove(outside);

  std::filesystem::remove_all(stuckFile);
  restart();
  EXPECT_EQ(preferences.value("retired_businesses.waiting"), Json::array().dump());
  EXPECT_EQ(preferences.value("retired_businesses.waiting.done"), Json::array({deletable, stuck}).dump());
}

TEST_F(BusinessesTest, RefreshWithoutAConnectionChangesNothing) {
  restart();
  signInAs(remote::testing::ownerPhone, "4711");
  runTask(notifier->createBusiness(Json{{"name", "Shree Traders"}, {"gst_mode", "none"}}));
  runTask(notifier->refreshSettled());
  const session::Session before = state();
  server->stop();
  runTask(notifier->refreshRights());
  EXPECT_EQ(state(), before);
}

TEST_F(BusinessesTest, TestCopyStaysOnThisComputer) {
  restart();
  signInAs(remote::testing::ownerPhone, "4711");
  signInAs(staffPhone, "1234");
  const std::string leftToken = *client->token();
  server->clearRequests();

  runTask(notifier->startTestCopy(true, true, "Trial Shop", "2580"));
  ASSERT_EQ(state().users().size(), 1u);  // everyone else leaves this computer
  const session::DeviceUser local = state().users().front();
  EXPECT_EQ(state().activeUserId(), local.id);
  EXPECT_EQ(local.phone, "+910000000000");
  EXPECT_EQ(local.name, "Owner");
  EXPECT_TRUE(local.token.empty());
  EXPECT_FALSE(state().locked());
  const session::ActiveBusiness copy = *state().business();
  EXPECT_TRUE(copy.localCopy);
  EXPECT_TRUE(copy.canWrite);
  EXPECT_EQ(copy.seriesCode, "A");
  EXPECT_EQ(copy.name, "Trial Shop");
  EXPECT_EQ(state().rights(), Rights::all());
  EXPECT_EQ(state().pendingSetup(), (Json{{"name", "Trial Shop"}, {"gst_mode", "regular"}, {"state_code", "27"},
                                          {"business_id", copy.id}, {"sample_data", true}}));
  EXPECT_FALSE(client->token());
  EXPECT_NE(client->token(), leftToken);

  runTask(notifier->refreshRights());
  restart();
  EXPECT_TRUE(state().locked());
  runTask(notifier->unlock(local.id, "2580"));  // the PIN chosen with the copy opens it again
  runTask(notifier->refreshSettled());
  EXPECT_FALSE(state().locked());
  EXPECT_EQ(state().business(), copy);
  EXPECT_THROW(runTask(notifier->takeOverDevice("other", "000000")), SessionStateError);
  runTask(notifier->logout());
  EXPECT_TRUE(requestPaths().empty());  // the server was never asked

  runTask(notifier->startTestCopy(false, false, "Plain", "2580"));
  EXPECT_EQ(state().pendingSetup()->at("gst_mode"), "none");
  EXPECT_FALSE(state().pendingSetup()->contains("sample_data"));
}

}  // namespace
}  // namespace tamvio::data::account::testing
