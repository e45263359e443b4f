// Signing in, the PIN, the lock and signing out, against the stand-in server.
#include "data/session/pin_verifier.h"
#include "session_fixture.h"

namespace tamvio::data::account::testing {
namespace {

using session::DeviceUser;

// Hands back the exception of an unlock that is meant to fail, so that a test can read
// triesLeft(). An accepted PIN throws instead, and any other exception passes through; either way
// the calling test fails.
WrongPin wrongPinOf(SessionNotifier& notifier, const std::string& userId, const std::string& pin) {
  try {
    runTask(notifier.unlock(userId, pin));
  } catch (const WrongPin& wrong) {
    return wrong;
  }
  throw std::runtime_error("the PIN was taken");
}

TEST_F(SessionTest, SignInEndToEndAcrossARestart) {
  restart();
  // restart() runs build() to its end, so a missing value here means that the load failed; state()
  // would then throw.
  ASSERT_NE(notifier->value(), nullptr);
  const std::string installId = state().installId();
  EXPECT_EQ(preferences.value("install_id"), installId);
  EXPECT_TRUE(state().users().empty());
  EXPECT_TRUE(state().locked());
  EXPECT_EQ(state().locale(), "en");
  EXPECT_FALSE(client->token());

  const auto code = run(notifier->requestOtp(remote::testing::ownerPhone));
  ASSERT_TRUE(code);
  runTask(notifier->verifyOtp(remote::testing::ownerPhone, *code));
  ASSERT_TRUE(state().pendingLogin());
  // Copied now because setPin() ends the waiting sign-in. The copy is compared with the stored
  // secret below and presented to the server again after the logout.
  const std::string token = state().pendingLogin()->token;
  EXPECT_EQ(client->token(), token);  // the waiting sign-in's token until someone is active
  EXPECT_EQ(preferences.value("users"), "[]");  // the waiting sign-in is never stored

  runTask(notifier->setPin("4711"));
  ASSERT_EQ(state().users().size(), 1u);
  // A copy of the person, since the restart below destroys the notifier that holds this state.
  const DeviceUser me = state().users().front();
  EXPECT_EQ(state().activeUserId(), me.id);
  EXPECT_FALSE(state().locked());
  EXPECT_FALSE(state().pendingLogin());
  EXPECT_EQ(me.phone, remote::testing::ownerPhone);
  // The 1000 is the pinIterations that restart() passes in its options.
  EXPECT_TRUE(me.pinHash.starts_with("pbkdf2_sha256$1000$"));
  // The secrets are in the credential store only.
  const std::string stored = preferences.value("users").value();
  EXPECT_EQ(stored.find(token), std::string::npos);
  EXPECT_EQ(stored.find(me.pinHash), std::string::npos);
  EXPECT_EQ(stored.find("pin_hash"), std::string::npos);
  const Json secrets = Json::parse(secretOf(me.id).value());
  EXPECT_EQ(secrets["token"], token);
  EXPECT_EQ(secrets["pin_hash"], me.pinHash);

  // Preferences and credential store outlive the notifier, so the new one has to rebuild the
  // person from what was saved in both.
  restart();
  EXPECT_EQ(state().installId(), installId);
  EXPECT_TRUE(state().locked());  // always locked after a start
  ASSERT_EQ(state().users().size(), 1u);
  EXPECT_EQ(state().users().front(), me);
  EXPECT_EQ(client->token(), token);

  // Five wrong PINs in a row are the limit, so the first one leaves 4.
  EXPECT_EQ(wrongPinOf(*notifier, me.id, "1111").triesLeft(), 4);
  restart();
  EXPECT_EQ(state().users().front().failedPins, 1);  // the count survives a restart
  runTask(notifier->unlock(me.id, "4711"));
  EXPECT_FALSE(state().locked());
  EXPECT_EQ(state().users().front().failedPins, 0);
  // unlock() starts a refresh that runs on after it returns. Waiting for it keeps its answer from
  // arriving in the middle of the lock and logout below.
  runTask(notifier->refreshSettled());

  runTask(notifier->lock());
  EXPECT_TRUE(state().locked());
  // Locking keeps the person active; it is logout() that clears them.
  EXPECT_EQ(state().activeUserId(), me.id);

  runTask(notifier->logout());
  EXPECT_TRUE(state().users().empty());
  EXPECT_FALSE(state().activeUserId());
  EXPECT_FALSE(client->token());
  EXPECT_FALSE(secretOf(me.id));
  EXPECT_EQ(preferences.value("active_user"), std::nullopt);
  // The server forgot the token too.
  client->setToken(token);
  // logout() took the token off the client, so it was put back by hand. Without that, the 401
  // would show only that a request without a token is refused.
  EXPECT_EQ(remote::testing::apiFailureOf(client->me()).status(), 401);
}

TEST_F(SessionTest, WrongPinsCountDownThenRemoveThePerson) {
  restart();
  signInAs(remote::testing::ownerPhone, "4711");
  const std::string id = state().users().front().id;
  runTask(notifier->lock());

  // Stops one short of the limit: a fifth wrong PIN would remove the person, and the right one
  // could no longer be tried.
  for (const int left : {4, 3, 2, 1}) EXPECT_EQ(wrongPinOf(*notifier, id, "0000").triesLeft(), left);
  runTask(notifier->unlock(id, "4711"));  // four wrong, then the right one
  // The reset is what lets the next round start at 4 again; a count still at four would leave 0
  // after one more wrong PIN.
  EXPECT_EQ(state().users().front().failedPins, 0);
  runTask(notifier->refreshSettled());
  runTask(notifier->lock());

  // The fifth wrong PIN still throws WrongPin, with 0 tries left, and the person is removed in the
  // same call.
  for (const int left : {4, 3, 2, 1, 0}) EXPECT_EQ(wrongPinOf(*notifier, id, "0000").triesLeft(), left);
  EXPECT_TRUE(state().users().empty());
  EXPECT_FALSE(state().activeUserId());
  EXPECT_FALSE(secretOf(id));
  // Even the right PIN now gives SessionStateError rather than WrongPin, as there is no entry left
  // to check it against.
  EXPECT_THROW(runTask(notifier->unlock(id, "4711")), SessionStateError);
}

TEST_F(SessionTest, LastPersonOfTheOpenBusinessLockedOutClosesIt) {
  restart();
  runTask(notifier->startTestCopy(false, false, "Trial Shop", "2580"));
  const std::string owner = *state().activeUserId();
  runTask(notifier->lock());
  // The last pass reaches the limit and removes the only person, yet still throws WrongPin like
  // the passes before it.
  for (int i = 0; i < SessionNotifier::mostWrongPins; ++i) EXPECT_THROW(runTask(notifier->unlock(owner, "1111")), WrongPin);
  EXPECT_TRUE(state().users().empty());
  // Nobody is left who could unlock the business, so it closes in the state and its stored value
  // goes too. With other people remaining, as in the logout test below, it stays open.
  EXPECT_FALSE(state().business());
  EXPECT_FALSE(state().activeUserId());
  EXPECT_EQ(preferences.value("business"), std::nullopt);
}

TEST_F(SessionTest, SameSignInAgainReplacesTheEntry) {
  restart();
  signInAs(remote::testing::ownerPhone, "4711");
  signInAs(staffPhone, "4711");
  const DeviceUser first = state().users().front();
  const DeviceUser second = state().users().back();
  EXPECT_NE(first.pinHash, second.pinHash);  // one PIN, two salts

  runTask(notifier->lock());
  // Leaves the first person with one failed PIN, so that the zero checked after the new sign-in
  // shows a reset.
  EXPECT_THROW(runTask(notifier->unlock(first.id, "0000")), WrongPin);
  signInAs(remote::testing::ownerPhone, "1234");
  ASSERT_EQ(state().users().size(), 2u);
  // The list went from first, second to second, first: the old entry is dropped and the new one
  // appended, so the size stays 2.
  EXPECT_EQ(state().users().front().id, second.id);
  const DeviceUser again = state().users().back();
  EXPECT_EQ(again.id, first.id);  // moved to the end
  EXPECT_NE(again.pinSalt, first.pinSalt);
  EXPECT_EQ(again.failedPins, 0);
  EXPECT_EQ(state().activeUserId(), first.id);
}

TEST_F(SessionTest, PersonWithoutRightsInTheOpenBusinessIsRefused) {
  restart();
  signInAs(remote::testing::ownerPhone, "4711");
  // The open business is what the new person is measured against. With none open, a second person
  // signs in freely, as in the test above.
  runTask(notifier->createBusiness(Json{{"name", "Shree Traders"}, {"gst_mode", "none"}}));
  runTask(notifier->refreshSettled());
  const std::string ownerToken = *client->token();

  const auto code = run(notifier->requestOtp(staffPhone));
  runTask(notifier->verifyOtp(staffPhone, code.value()));
  // No addMember() call was made for this phone, so the server gives the person no rights in the
  // business.
  EXPECT_THROW(runTask(notifier->setPin("1234")), NotAUserHere);
  // A refusal ends the waiting sign-in, unlike the failures in the next test, which keep it for
  // another try.
  EXPECT_FALSE(state().pendingLogin());
  ASSERT_EQ(state().users().size(), 1u);
  EXPECT_EQ(state().users().front().phone, remote::testing::ownerPhone);
  EXPECT_EQ(client->token(), ownerToken);
}

TEST_F(SessionTest, FailedPinSetUpPutsTheTokenBackAndKeepsTheSignInWaiting) {
  restart();
  signInAs(remote::testing::ownerPhone, "4711");
  runTask(notifier->createBusiness(Json{{"name", "Shree Traders"}, {"gst_mode", "none"}}));
  runTask(notifier->refreshSettled());
  const std::string businessId = state().business()->id;
  const std::string ownerToken = *client->token();
  // Membership gets setPin() past the rights check, so that it fails at the later steps broken
  // below.
  server->addMember(businessId, staffPhone, "cashier");

  struct Case {
    const char* label;
    std::function<void()> breakIt;
    std::function<void()> mend;
  };
  const Case cases[] = {
      {"device registration refused",
       [&] { server->addFault(devserver::Fault::canned("/devices", 503, "application/json", "{}")); },
       [&] { server->clearFaults(); }},
      {"save failed", [&] { credentials.failWrites = true; }, [&] { credentials.failWrites = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case needs a new code and sign-in, because cancelLogin() at the end of the loop drops
    // the waiting one.
    const auto code = run(notifier->requestOtp(staffPhone));
    runTask(notifier->verifyOtp(staffPhone, code.value()));
    // Taken after verifyOtp(), so the snapshot includes the waiting sign-in and the comparison
    // below proves that it was kept.
    const session::Session before = state();
    c.breakIt();
    EXPECT_ANY_THROW(runTask(notifier->setPin("1234")));
    c.mend();
    EXPECT_EQ(client->token(), ownerToken);  // the active person's, as before
    EXPECT_EQ(state(), before);  // the sign-in still waits; nobody was added
    runTask(notifier->cancelLogin());
  }
  // With both faults mended the same person signs in normally, so the failed attempts left nothing
  // behind that blocks them.
  signInAs(staffPhone, "1234");
  EXPECT_EQ(state().users().size(), 2u);
  EXPECT_EQ(state().business()->id, businessId);
}

TEST_F(SessionTest, LogoutWithoutAConnectionStillSignsOut) {
  restart();
  signInAs(remote::testing::ownerPhone, "4711");
  signInAs(staffPhone, "1234");
  runTask(notifier->createBusiness(Json{{"name", "Shree Traders"}, {"gst_mode", "none"}}));
  runTask(notifier->refreshSettled());
  // The staff member signed in last and is the active one. With the server gone, logout() cannot
  // reach it but must still remove that person here, leaving the owner.
  server->stop();
  runTask(notifier->logout());
  ASSERT_EQ(state().users().size(), 1u);
  EXPECT_EQ(state().users().front().phone, remote::testing::ownerPhone);
  EXPECT_TRUE(state().locked());
  EXPECT_TRUE(state().business());  // others remain: it stays open behind the lock
  EXPECT_FALSE(state().activeUserId());
}

TEST_F(SessionTest, StoredValuesThatCannotBeReadFailTheLoad) {
  // Pairs of a preference key and its raw text. Some texts are not JSON, while others parse but
  // have the wrong shape, such as an object where the list of people belongs, or lack needed
  // fields.
  const char* cases[][2] = {
      {"users", "not json"},
      {"users", R"({"id":"u"})"},
      {"users", R"([{"id":"u"}])"},
      {"business", R"({"id":"b","name":"n"})"},
      {"pending_setup", R"(["x"])"},
      // Numbers beyond a double are the JSON library's own failure, not a format error, unless caught.
      {"users", R"([{"id":"u","failed_pins":1e400}])"},
      {"business", R"({"id":"b","name":"n","opened":-1e400})"},
      {"pending_setup", R"({"x":1e400})"},
  };
  for (const auto& [key, text] : cases) {
    SCOPED_TRACE(text);
    // Starts from empty preferences, so that the one bad value is the only possible cause of the
    // failure.
    preferences = platform::InMemoryPreferences();
    preferences.setValue(key, text);
    restart();
    // build() does not throw on a bad value: it leaves value() null and keeps the exception in
    // error(), which is rethrown below to check its type.
    EXPECT_EQ(notifier->value(), nullptr);
    EXPECT_THROW(std::rethrow_exception(notifier->error()), core::FormatError);
  }
}

TEST_F(SessionTest, LanguageIsStoredAndCheckedAndSaveFailuresChangeNothing) {
  restart();
  runTask(notifier->setLocale("gu"));
  EXPECT_THROW(runTask(notifier->setLocale("fr")), SessionStateError);
  // Reading the language back in a new notifier shows that "gu" was saved and that the refused
  // "fr" did not replace it.
  restart();
  EXPECT_EQ(state().locale(), "gu");

  signInAs(remote::testing::ownerPhone, "4711");
  const session::Session before = state();
  credentials.failWrites = true;
  int published = 0;
  // Connected after the last restart(), which replaces the notifier, and after the sign-in, so
  // that only signals from the failing lock() are counted.
  QObject::connect(notifier.get(), &SessionNotifier::changed, [&] { ++published; });
  // lock() has to save before it publishes: when the write is refused, the state stays unlocked
  // and no change is announced.
  EXPECT_ANY_THROW(runTask(notifier->lock()));
  credentials.failWrites = false;
  EXPECT_EQ(state(), before);
  EXPECT_EQ(published, 0);
  EXPECT_THROW(runTask(notifier->setPin("4711")), SessionStateError);  // nothing waits for a PIN
}

}  // namespace
}  // namespace tamvio::data::account::testing
