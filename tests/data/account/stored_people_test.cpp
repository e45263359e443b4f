// The people and rights this computer keeps, as far as the preferences file
// can be edited by someone at the computer: only what the credential store
// vouches for is honoured after a restart.
#include "data/session/pin_verifier.h"
#include "session_fixture.h"

namespace tamvio::data::account::testing {
namespace {

using session::DeviceUser;
using session::Rights;

class StoredPeople : public SessionTest {
protected:
  // The owner made a business here and a cashier of it signed in too; both
  // refreshed, then the computer was locked.
  void ownerAndCashier() {
    restart();
    signInAs(remote::testing::ownerPhone, "4711");
    runTask(notifier->createBusiness(Json{{"name", "Shree Traders"}, {"gst_mode", "none"}}));
    runTask(notifier->refreshSettled());
    shopId = state().business()->id;
    ownerId = *state().activeUserId();
    cashierId = server->addMember(shopId, staffPhone, "cashier");
    signInAs(staffPhone, "1234");
    runTask(notifier->refreshRights());
    runTask(notifier->lock());
    ASSERT_EQ(state().users().size(), 2u);
  }

  // No answer from the server for a while: the computer is offline.
  void goOffline() { server->addFault(devserver::Fault::canned("/me", 503, "application/json", "{}", 100)); }

  Json storedUsers() const { return Json::parse(preferences.value("users").value()); }

  void editStoredUser(const std::string& id, const std::function<void(Json&)>& edit) {
    Json users = storedUsers();
    for (Json& user : users)
      if (user["id"] == id) edit(user);
    preferences.setValue("users", users.dump());
  }

  std::string shopId;
  std::string ownerId;
  std::string cashierId;
};

TEST_F(StoredPeople, RightsEditedInTheFileAreDroppedAndFetchedAgainOnline) {
  ownerAndCashier();
  const session::Session before = state();
  const DeviceUser cashier = *before.user(cashierId);
  const DeviceUser owner = *before.user(ownerId);
  ASSERT_FALSE(cashier.rights.at(shopId).empty());
  ASSERT_EQ(std::count(cashier.rights.at(shopId).begin(), cashier.rights.at(shopId).end(), "settings"), 0);
  const std::string saved = preferences.value("users").value();

  struct Case {
    const char* label;
    std::function<void(Json&)> edit;
  };
  const Case cases[] = {
      {"every right and the owner flag", [&](Json& user) { user["rights"][shopId] = Rights::all(); }},
      {"one right more", [&](Json& user) { user["rights"][shopId].push_back("settings"); }},
      {"rights in another business", [&](Json& user) { user["rights"]["other-shop"] = {"billing"}; }},
      {"view rights", [&](Json& user) { user["view_rights"][shopId] = Rights::all(); }},
      {"another grid",
       [&](Json& user) {
         user["grids"][shopId] = Json{{"scope", "all"}, {"permissions", {{"sale_invoice", {"view", "delete"}}}}};
       }},
      {"the name", [&](Json& user) { user["name"] = "Owner"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    preferences.setValue("users", saved);
    editStoredUser(cashierId, c.edit);
    goOffline();
    restart();
    const DeviceUser* read = state().user(cashierId);
    ASSERT_NE(read, nullptr);  // the person stays, with the secrets of their entry
    EXPECT_TRUE(read->rights.empty());
    EXPECT_TRUE(read->viewRights.empty());
    EXPECT_TRUE(read->grids.empty());
    EXPECT_EQ(read->token, cashier.token);
    EXPECT_EQ(*state().user(ownerId), owner);  // nobody else is touched

    // Offline, the cashier unlocks with nothing.
    runTask(notifier->unlock(cashierId, "1234"));
    runTask(notifier->refreshSettled());
    EXPECT_TRUE(state().rights().empty());
    EXPECT_TRUE(state().visibleRights().empty());
    // The trimmed record is now the vouched one: a restart keeps it trimmed.
    restart();
    EXPECT_TRUE(state().user(cashierId)->rights.empty());

    // Online, the next refresh brings back what the server grants, no more.
    server->clearFaults();
    runTask(notifier->unlock(cashierId, "1234"));
    runTask(notifier->refreshSettled());
    EXPECT_EQ(state().user(cashierId)->rights, cashier.rights);
    EXPECT_EQ(state().user(cashierId)->grids, cashier.grids);
    runTask(notifier->lock());
  }
}

TEST_F(StoredPeople, APersonMadeUpInTheFileDoesNotUnlock) {
  ownerAndCashier();
  const std::string salt = session::PinVerifier::newSalt();
  struct Case {
    const char* label;
    std::string pinHash;
  };
  const Case cases[] = {
      {"older verifier", session::PinVerifier::legacyHash("2222", salt)},
      {"current verifier", session::PinVerifier(1000).hashPin("2222", salt)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Json users = storedUsers();
    users.push_back(Json{{"id", "made-up"},
                         {"phone", "+919800000000"},
                         {"name", "Owner"},
                         {"pin_hash", c.pinHash},
                         {"pin_salt", salt},
                         {"token", "made-up-token"},
                         {"rights", {{shopId, Rights::all()}}}});
    preferences.setValue("users", users.dump());
    preferences.setValue("active_user", "made-up");

    restart();
    EXPECT_EQ(state().user("made-up"), nullptr);
    ASSERT_EQ(state().users().size(), 2u);
    EXPECT_THROW(runTask(notifier->unlock("made-up", "2222")), SessionStateError);
    EXPECT_TRUE(state().locked());
    EXPECT_TRUE(state().rights().empty());
    EXPECT_NE(client->token(), "made-up-token");
    EXPECT_EQ(preferences.value("users").value().find("made-up"), std::string::npos);  // gone from the file
    EXPECT_FALSE(secretOf("made-up"));
  }
}

TEST_F(StoredPeople, RealPeopleKeepTheirRightsAcrossRestarts) {
  ownerAndCashier();
  const session::Session before = state();
  goOffline();
  for (int start = 0; start < 2; ++start) {  // the second after a save of the first
    restart();
    EXPECT_EQ(state().users(), before.users());
    runTask(notifier->unlock(cashierId, "1234"));
    runTask(notifier->refreshSettled());
    EXPECT_EQ(state().rights(), before.user(cashierId)->rights.at(shopId));
    runTask(notifier->lock());
  }
}

TEST_F(StoredPeople, APersonListedTwiceIsLoadedOnceAndKeepsTheRights) {
  ownerAndCashier();
  Json users = storedUsers();
  for (const Json& user : Json(users))
    if (user["id"] == cashierId) users.push_back(user);
  preferences.setValue("users", users.dump());

  restart();
  ASSERT_EQ(state().users().size(), 2u);
  // The refresh changes the cashier's grid, and the save after it is what a restart must vouch for.
  server->setFirmIds(shopId, cashierId, std::vector<std::string>{"firm-2"});
  runTask(notifier->unlock(cashierId, "1234"));
  runTask(notifier->refreshSettled());
  const DeviceUser refreshed = *state().user(cashierId);
  ASSERT_FALSE(refreshed.rights.at(shopId).empty());
  runTask(notifier->lock());

  goOffline();
  restart();
  ASSERT_EQ(state().users().size(), 2u);
  EXPECT_EQ(state().user(cashierId)->rights, refreshed.rights);
  EXPECT_EQ(state().user(cashierId)->grids, refreshed.grids);
  EXPECT_EQ(storedUsers().size(), 2u);
}

// The open business's write flag, series code and test-copy mark are the
// server's to say: a hand-edited file gives none of them, and a refresh of
// rights brings the server's.
TEST_F(StoredPeople, TheBusinessIsTakenFromTheServerNotFromTheFile) {
  ownerAndCashier();
  const session::ActiveBusiness granted = *state().business();
  ASSERT_TRUE(granted.canWrite);
  ASSERT_TRUE(granted.seriesCode);

  // The owner turns this computer view only elsewhere; the next refresh here says so.
  server->updateDevice(shopId, granted.deviceId, false, false);
  runTask(notifier->unlock(ownerId, "4711"));
  runTask(notifier->refreshSettled());
  EXPECT_FALSE(state().business()->canWrite);
  EXPECT_EQ(state().business()->seriesCode, granted.seriesCode);
  runTask(notifier->lock());

  struct Case {
    const char* label;
    std::function<void(Json&)> edit;
  };
  const Case cases[] = {
      {"writing turned back on", [](Json& business) { business["can_write"] = true; }},
      {"made a test copy, which asks the server nothing", [](Json& business) { business["local_copy"] = true; }},
      {"another series code, with writing", [](Json& business) {
         business["series_code"] = "Z";
         business["can_write"] = true;
       }},
  };
  const std::string saved = preferences.value("business").value();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Json business = Json::parse(saved);
    c.edit(business);
    preferences.setValue("business", business.dump());
    goOffline();
    restart();
    ASSERT_TRUE(state().business());
    EXPECT_EQ(state().business()->id, granted.id);
    EXPECT_FALSE(state().business()->canWrite);
    EXPECT_FALSE(state().business()->localCopy);

    // Online, the server's grant again.
    server->clearFaults();
    runTask(notifier->unlock(ownerId, "4711"));
    runTask(notifier->refreshSettled());
    EXPECT_FALSE(state().business()->canWrite);
    EXPECT_EQ(state().business()->seriesCode, granted.seriesCode);
    runTask(notifier->lock());
  }

  // Allowed to write again, the refresh brings it, and an unedited file keeps it across a restart.
  server->updateDevice(shopId, granted.deviceId, true, false);
  runTask(notifier->unlock(ownerId, "4711"));
  runTask(notifier->refreshSettled());
  EXPECT_TRUE(state().business()->canWrite);
  runTask(notifier->lock());
  goOffline();
  restart();
  EXPECT_EQ(*state().business(), granted);
}

TEST_F(StoredPeople, AnOlderEntryIsTakenOnceThenHeldToItsRecord) {
  // As an older version left them: the entry without a digest, the file with
  // the rights and still some secrets, and no marker of the migration.
  const std::string salt = session::PinVerifier::newSalt();
  const std::string fileSalt = session::PinVerifier::newSalt();
  Json user{{"id", "u-old"},
            {"phone", remote::testing::ownerPhone},
            {"name", "Asha"},
            {"rights", {{"b1", {"billing"}}}},
            {"token", "file-token"},
            {"pin_hash", session::PinVerifier::legacyHash("9999", fileSalt)},
            {"pin_salt", fileSalt},
            {"failed_pins", 0}};
  preferences.setValue("users", Json::array({user}).dump());
  preferences.setValue("active_user", "u-old");
  const Json entry{{"token", "old-token"},
                   {"pin_hash", session::PinVerifier::legacyHash("4711", salt)},
                   {"pin_salt", salt},
                   {"failed_pins", 2}};
  runTask(credentials.write(SessionStore::credentialKey("u-old"), entry.dump()));

  restart();
  const DeviceUser* read = state().user("u-old");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->rights.at("b1"), std::vector<std::string>{"billing"});
  EXPECT_EQ(read->token, "old-token");  // the entry's secrets, never the file's
  EXPECT_EQ(read->failedPins, 2);
  EXPECT_EQ(client->token(), "old-token");
  const std::string stored = preferences.value("users").value();
  for (const char* gone : {"file-token", "pin_hash", "pin_salt", "failed_pins", "\"token\""})
    EXPECT_EQ(stored.find(gone), std::string::npos) << gone;
  const Json secrets = Json::parse(secretOf("u-old").value());
  EXPECT_EQ(secrets["token"], "old-token");
  EXPECT_EQ(secrets["failed_pins"], 2);
  EXPECT_THROW(runTask(notifier->unlock("u-old", "9999")), WrongPin);  // the file's verifier opens nothing

  // The older verifier opens once and is replaced at that unlock.
  runTask(notifier->unlock("u-old", "4711"));
  const DeviceUser now = state().users().front();
  EXPECT_TRUE(now.pinHash.starts_with("pbkdf2_sha256$"));
  EXPECT_NE(now.pinSalt, salt);
  runTask(notifier->refreshSettled());
  restart();
  EXPECT_THROW(runTask(notifier->unlock("u-old", "0000")), WrongPin);
  runTask(notifier->unlock("u-old", "4711"));
  EXPECT_FALSE(state().locked());
  runTask(notifier->refreshSettled());
  runTask(notifier->lock());

  // Past the migration, neither an edit nor an entry stripped of its digest
  // brings rights back from the file.
  const auto withRights = [&] { editStoredUser("u-old", [](Json& u) { u["rights"]["b1"] = Rights::all(); }); };
  withRights();
  restart();
  EXPECT_TRUE(state().user("u-old")->rights.empty());
  withRights();
  Json stripped = Json::parse(secretOf("u-old").value());
  stripped.erase("record");
  runTask(credentials.write(SessionStore::credentialKey("u-old"), stripped.dump()));
  restart();
  EXPECT_TRUE(state().user("u-old")->rights.empty());
  EXPECT_EQ(state().user("u-old")->token, "old-token");
}

}  // namespace
}  // namespace tamvio::data::account::testing
