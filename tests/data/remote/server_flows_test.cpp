// The stand-in server seen through the client: sign-in, businesses, devices,
// users, the activity log and shared numbers, as the application will drive them.
#include <gtest/gtest.h>

#include <limits>

#include "api_client_test_fixture.h"
#include "core/uuid.h"

namespace tamvio::data::remote::testing {
namespace {

// The limits on codes run over an hour; the tests move `now` forward by this much instead of
// waiting.
constexpr std::int64_t hourMs = 3'600'000;

TEST_F(ApiClientTest, SignInWithACodeFromTheServer) {
  // run rethrows whatever the call ends with, so a bare run in these tests is also a check that
  // the call succeeded.
  const Json sent = run(client->requestOtp(ownerPhone));
  const std::string code = server->lastCode(ownerPhone).value();
  EXPECT_EQ(sent["dev_code"], code);  // a server on this computer may hand it back

  const core::ApiException wrong = apiFailureOf(client->verifyOtp(ownerPhone, "wrong", "install-1"));
  EXPECT_EQ(wrong.status(), 422);
  // An ASSERT, since the next line reads the first entry and must not run on an empty list.
  ASSERT_EQ(wrong.fieldErrors().size(), 1u);
  EXPECT_EQ(wrong.fieldErrors()[0].first, "code");

  // The same code still works after the wrong attempt above: a failed try does not spend it.
  const Json verified = run(client->verifyOtp(ownerPhone, code, "install-1"));
  EXPECT_FALSE(verified["token"].get<std::string>().empty());
  EXPECT_EQ(verified["user"]["name"], nullptr);
  EXPECT_EQ(verified["businesses"], Json::array());

  // A spent code does not open a second session.
  EXPECT_EQ(apiFailureOf(client->verifyOtp(ownerPhone, code, "install-2")).status(), 422);

  // Without a token, and after signing out, the person's calls are refused.
  EXPECT_EQ(apiFailureOf(client->me()).status(), 401);
  // verifyOtp returns the token without putting it on the client, as the 401 just above shows; the
  // caller has to set it before any call made as that person.
  client->setToken(verified["token"].get<std::string>());
  EXPECT_EQ(run(client->me())["user"]["id"], verified["user"]["id"]);
  run(client->logout());
  EXPECT_EQ(apiFailureOf(client->me()).status(), 401);
}

TEST_F(ApiClientTest, AtMostFiveCodesAnHourForEachPhone) {
  // All five must go through; only the sixth, on the next line, is refused.
  for (int i = 0; i < 5; ++i) run(client->requestOtp(ownerPhone));
  EXPECT_EQ(apiFailureOf(client->requestOtp(ownerPhone)).status(), 429);
  run(client->requestOtp("+919812345678"));  // another phone is not held back
  // Moves the clock by exactly one hour: at that distance the earlier requests must no longer
  // count.
  now += hourMs;
  run(client->requestOtp(ownerPhone));
}

// One computer asking for codes for number after number is held back too, whatever the numbers.
TEST_F(ApiClientTest, AtMostThirtyCodesAnHourForEachCaller) {
  // phone(0) is +919810000000 and phone(30) is +919810000030. No number is asked for twice, so the
  // limit of five for a phone never comes into play and the 429 below can only be the caller's own
  // limit.
  const auto phone = [](int i) { return "+9198" + std::to_string(10000000 + i); };
  for (int i = 0; i < 30; ++i) run(client->requestOtp(phone(i)));
  EXPECT_EQ(apiFailureOf(client->requestOtp(phone(30))).status(), 429);
  now += hourMs;
  run(client->requestOtp(phone(31)));
}

// The refusal names the field as well as giving the text, so a form can show it beside the right
// input.
TEST_F(ApiClientTest, AMalformedPhoneIsAFieldError) {
  const core::ApiException failure = apiFailureOf(client->requestOtp("98765"));
  EXPECT_EQ(failure.status(), 422);
  ASSERT_EQ(failure.fieldErrors().size(), 1u);
  EXPECT_EQ(failure.fieldErrors()[0].first, "phone");
  EXPECT_EQ(failure.fieldErrors()[0].second, std::vector<std::string>{"Enter a 10-digit mobile number."});
}

TEST_F(ApiClientTest, ABusinessWithTwoComputersAndATakeOver) {
  signIn(*client);
  // What comes back is the device made along with the business, not the business itself; it is
  // compared whole with later answers below.
  const Json first = createBusiness(*client, businessId);
  EXPECT_EQ(first["series_code"], "A");
  EXPECT_EQ(first["can_write"], true);

  // Kept in a variable because `entry` below is a reference into it.
  const Json me = run(client->me());
  ASSERT_EQ(me["businesses"].size(), 1u);
  const Json& entry = me["businesses"][0];
  EXPECT_EQ(entry["id"], businessId);
  EXPECT_EQ(entry["role"], "owner");
  EXPECT_EQ(entry["device"], first);
  EXPECT_EQ(entry["scope"], "all");
  EXPECT_EQ(entry["firm_ids"], nullptr);
  EXPECT_NE(std::find(entry["rights"].begin(), entry["rights"].end(), "settings"), entry["rights"].end());

  // The same person on a second computer has no grant there until it joins; joining again changes nothing.
  auto second = clientWith({});
  // The phone is the same and only the install id differs, which is what makes this another
  // computer of the same person.
  signIn(*second, ownerPhone, "install-2");
  EXPECT_EQ(run(second->me())["businesses"][0]["device"], nullptr);
  const Json joined = run(second->joinBusiness(businessId, "windows device", "windows"))["device"];
  EXPECT_EQ(joined["series_code"], "B");
  // The whole device is compared, so a repeated join must give the same id and series code, not a
  // new device with series "C".
  EXPECT_EQ(run(second->joinBusiness(businessId, "windows device", "windows"))["device"], joined);

  const std::vector<Json> devices = run(client->devices(businessId, first["id"]));
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[1]["id"], joined["id"]);
  EXPECT_EQ(devices[1]["platform"], "windows");
  EXPECT_EQ(devices[1]["revoked"], false);
  EXPECT_EQ(devices[1]["users"].size(), 1u);

  // The second computer takes over the first device with a fresh code.
  run(second->requestOtp(ownerPhone));
  // The sign-in code is already spent, so the request just before is what gives lastCode a usable
  // one. The result equals `first` in full: the device keeps its id and series code "A", and only
  // the computer acting as it changes.
  const Json taken = run(second->takeOverDevice(businessId, joined["id"], first["id"],
                                                server->lastCode(ownerPhone).value()));
  EXPECT_EQ(taken, first);
  EXPECT_EQ(run(second->me())["businesses"][0]["device"], first);
  // The first computer no longer acts as that device.
  EXPECT_EQ(apiFailureOf(client->devices(businessId, first["id"])).status(), 403);
}

TEST_F(ApiClientTest, AReadOnlyDeviceMayNotPushAndARevokedOneIsShutOut) {
  signIn(*client);
  const std::string owner = createBusiness(*client, businessId)["id"];
  auto second = clientWith({});
  signIn(*second, ownerPhone, "install-2");
  const std::string other = run(second->joinBusiness(businessId, "windows device", "windows"))["device"]["id"];
  const Json op = {{"op_id", core::uuidV7()}, {"entity", "party"}, {"entity_id", "p1"}, {"op_type", "create"},
                   {"payload", Json::object()}, {"hlc", "0001770000000000-0000-b"}};

  // The first device acts on the second. The last two arguments are whether it may write and
  // whether it is revoked, so this makes it read-only without shutting it out.
  run(client->updateDevice(businessId, owner, other, false, false));
  EXPECT_EQ(apiFailureOf(second->push(businessId, other, {op})).status(), 403);
  // Taking a number uses it up in the series, so it counts as writing and is refused like a push.
  EXPECT_EQ(apiFailureOf(second->nextSharedNumber(businessId, other, "sale", "INV-B", std::nullopt)).status(), 403);
  run(second->send("GET", "/sync/pull?cursor=0&limit=500", std::nullopt, businessId, other));  // still reads

  // Revokes the device and passes nothing about writing. From here even the pull that worked a
  // moment ago is refused.
  run(client->updateDevice(businessId, owner, other, std::nullopt, true));
  EXPECT_EQ(apiFailureOf(second->send("GET", "/sync/pull?cursor=0&limit=500", std::nullopt, businessId, other))
                .status(),
            403);
  // For a device in good standing a second join simply returns it again; here that must not become
  // a way back in.
  EXPECT_EQ(apiFailureOf(second->joinBusiness(businessId, "windows device", "windows")).status(), 403);
  // A revoked device stays in the list, still in second place, marked rather than removed.
  EXPECT_EQ(run(client->devices(businessId, owner))[1]["revoked"], true);
}

TEST_F(ApiClientTest, UsersAndRoles) {
  signIn(*client);
  const std::string device = createBusiness(*client, businessId)["id"];
  // The braces build {"sale_invoice":["view","create"]}: a pair that starts with a text becomes a
  // key and its value, while the two inner texts stay a list.
  const Json grid = {{"sale_invoice", {"view", "create"}}};

  const core::ApiException badPhone =
      apiFailureOf(client->addUser(businessId, device, "+91123", "Ravi", "cashier", grid, "all", Json::object(),
                                   std::nullopt));
  EXPECT_EQ(badPhone.status(), 422);
  EXPECT_EQ(badPhone.fieldErrors()[0].first, "phone");

  // Gives Ravi the single firm f1, which the change below is later seen to clear.
  const Json added = run(client->addUser(businessId, device, "+919900000001", "Ravi", "cashier", grid, "own",
                                         Json::object(), std::vector<std::string>{"f1"}));
  EXPECT_EQ(added["name"], "Ravi");
  EXPECT_EQ(added["phone"], "+919900000001");
  EXPECT_EQ(added["role"], "cashier");
  EXPECT_EQ(added["permissions"], grid);
  EXPECT_EQ(added["firm_ids"], Json::array({"f1"}));
  const std::string userId = added["id"];

  // No firms are named in this call, and the overview then shows null where ["f1"] was: a change
  // replaces the list of firms and does not keep the old one when it is left out.
  run(client->changeUser(businessId, device, userId, std::nullopt, "billing", Json::object(), "all", std::nullopt,
                         Json::object()));
  run(client->saveRole(businessId, device, "Counter staff", grid, "own"));
  const Json overview = run(client->usersOverview(businessId, device));
  // The owner comes first and Ravi second, which the index 1 below relies on.
  ASSERT_EQ(overview["users"].size(), 2u);
  EXPECT_EQ(overview["users"][1]["role"], "billing");
  EXPECT_EQ(overview["users"][1]["firm_ids"], nullptr);
  // The six roles people are given, each with its ticks to show, then the business's own.
  const Json& roles = overview["roles"];
  ASSERT_EQ(roles.size(), 7u);
  // The order matters, as the loop compares by position. "cashier", the role Ravi was first given,
  // is accepted by addUser but is not among those offered.
  const char* offered[] = {"secondary_admin", "billing", "accountant", "stock_keeper", "field_salesman", "staff"};
  for (std::size_t i = 0; i < std::size(offered); ++i) {
    EXPECT_EQ(roles[i]["role"], offered[i]);
    EXPECT_TRUE(roles[i].contains("rows") || roles[i].contains("presets")) << offered[i];
  }
  // The extra parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_EQ(roles[6], (Json{{"role", "Counter staff"}, {"permissions", grid}, {"scope", "own"}}));

  // The new person signs in, sees the business, renames themself, and may not manage others.
  auto cashier = clientWith({});
  signIn(*cashier, "+919900000001", "install-3");
  ASSERT_EQ(run(cashier->me())["businesses"].size(), 1u);
  // Being added to the business gives Ravi no device; he has to join from his own computer to get
  // the device id that the calls below need.
  const std::string cashierDevice = run(cashier->joinBusiness(businessId, "windows device", "windows"))["device"]["id"];
  run(cashier->renameMe(businessId, cashierDevice, userId, "Ravi Kumar"));
  // Read through the owner's client, because Ravi may not list users himself.
  EXPECT_EQ(run(client->users(businessId, device))[1]["name"], "Ravi Kumar");
  // Everyone's phone numbers are for those who manage people.
  EXPECT_EQ(apiFailureOf(cashier->users(businessId, cashierDevice)).status(), 403);
  EXPECT_EQ(apiFailureOf(cashier->saveRole(businessId, cashierDevice, "x", grid, "all")).status(), 403);
  // The log names everyone's changes: only the owner and admins read it.
  EXPECT_EQ(apiFailureOf(cashier->activity(businessId, cashierDevice, {})).status(), 403);

  // Removed, the business is reported to them as retired.
  run(client->removeUser(businessId, device, userId));
  // Ravi's session outlives his removal: me still answers, and the business has moved from one
  // list to the other. That tells his computer it lost the business, rather than never having had
  // it.
  const Json after = run(cashier->me());
  EXPECT_EQ(after["businesses"], Json::array());
  EXPECT_EQ(after["retired_businesses"], Json::array({businessId}));
}

TEST_F(ApiClientTest, SharedNumbersCountPerKindAndPrefixFromTheFirstNumber) {
  signIn(*client);
  const std::string device = createBusiness(*client, businessId)["id"];
  // Returns only the number; the series and prefix are checked on a full answer further down.
  auto next = [&](const char* kind, const char* prefix, std::optional<std::int64_t> start) {
    return run(client->nextSharedNumber(businessId, device, kind, prefix, start)).number;
  };
  EXPECT_EQ(next("sale", "INV", std::nullopt), 1);
  EXPECT_EQ(next("sale", "INV", std::nullopt), 2);
  EXPECT_EQ(next("sale", "SHOP", std::nullopt), 1);
  EXPECT_EQ(next("credit_note", "INV", std::nullopt), 1);
  // The start is a floor, not a reset: the result is the larger of the start and the last number
  // plus one. After 2, a start of 100 gives 100; after 100, a start of 5 gives 101.
  EXPECT_EQ(next("sale", "INV", 100), 100);
  EXPECT_EQ(next("sale", "INV", 5), 101);
  const SharedNumber answer = run(client->nextSharedNumber(businessId, device, "quotation", "Q", 7));
  EXPECT_EQ(answer.number, 7);
  EXPECT_EQ(answer.prefix, "Q");
  // Every number of one kind and prefix is in one series, whichever device asks.
  ASSERT_TRUE(answer.seriesId.has_value());
  EXPECT_TRUE(core::isCanonicalUuid(*answer.seriesId)) << *answer.seriesId;
  // The start of 7 is repeated after 7 was handed out, yet the series stays the same: its id
  // depends on kind and prefix, not on the start. The next two lines change one of the two at a
  // time and must each get another series.
  EXPECT_EQ(run(client->nextSharedNumber(businessId, device, "quotation", "Q", 7)).seriesId, answer.seriesId);
  EXPECT_NE(run(client->nextSharedNumber(businessId, device, "quotation", "QT", 7)).seriesId, answer.seriesId);
  EXPECT_NE(run(client->nextSharedNumber(businessId, device, "sale", "Q", 7)).seriesId, answer.seriesId);
  // An unknown kind is refused as invalid input instead of opening a series of its own.
  EXPECT_EQ(apiFailureOf(client->nextSharedNumber(businessId, device, "bill", "INV", std::nullopt)).status(), 422);
}

TEST_F(ApiClientTest, SharedNumbersStopBeforeTheLargestNumber) {
  signIn(*client);
  const std::string device = createBusiness(*client, businessId)["id"];
  // 9223372036854775807. A counter that reached it could not be raised by one without overflowing,
  // so it is never handed out.
  constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
  auto status = [&](const char* prefix, std::optional<std::int64_t> start) {
    return apiFailureOf(client->nextSharedNumber(businessId, device, "sale", prefix, start)).status();
  };
  // The last number that can be given. The next one would be `largest`, hence the 409 that
  // follows.
  EXPECT_EQ(run(client->nextSharedNumber(businessId, device, "sale", "BIG", largest - 1)).number, largest - 1);
  EXPECT_EQ(status("BIG", std::nullopt), 409);
  EXPECT_EQ(status("BIG", std::nullopt), 409);  // and stays used up
  // Asks for the forbidden number on a prefix not used before. Had the refused start been stored,
  // the request for 1 below would fail as well.
  EXPECT_EQ(status("TOP", largest), 409);
  EXPECT_EQ(run(client->nextSharedNumber(businessId, device, "sale", "TOP", 1)).number, 1);  // nothing was kept
}

TEST_F(ApiClientTest, ActivityPagesNewestFirstWithThePreviousValues) {
  signIn(*client);
  const std::string device = createBusiness(*client, businessId)["id"];
  std::vector<Json> ops;
  // One more than a page of 100 holds, all on the same party, so every update has a previous value
  // and exactly one entry is left for the second page.
  for (int i = 0; i < 101; ++i) {
    // Counting from 1000 keeps that part of the hlc at four digits, from 1000 to 1100, so the
    // texts sort in the order the ops were made.
    ops.push_back(Json{{"op_id", core::uuidV7()}, {"entity", "party"}, {"entity_id", "p1"},
                       {"op_type", i == 0 ? "create" : "update"}, {"payload", {{"name", "Asha " + std::to_string(i)}}},
                       {"hlc", "0001770000000000-" + std::to_string(1000 + i) + "-a"}});
  }
  run(client->push(businessId, device, ops));

  const Json first = run(client->activity(businessId, device, {}));
  ASSERT_EQ(first["entries"].size(), 100u);
  // The newest entry is the op with i = 100: its name is "Asha 100", the value before it came from
  // i = 99, and its hlc holds 1000 + 100.
  const Json& newest = first["entries"][0];
  EXPECT_EQ(newest["op_type"], "update");
  EXPECT_EQ(newest["details"], (Json{{"name", "Asha 100"}}));
  EXPECT_EQ(newest["before"], (Json{{"name", "Asha 99"}}));
  EXPECT_EQ(newest["series_code"], "A");
  EXPECT_EQ(newest["device_id"], device);
  EXPECT_EQ(newest["hlc"], "0001770000000000-1100-a");
  // This is 1770000000000 milliseconds after the start of 1970, the same instant as the front part
  // of the hlc.
  EXPECT_EQ(newest["received_at"], "2026-02-02T02:40:00.000Z");

  ActivityFilter older;
  // The first page hands over the point to go on from; passing it back as `before` gives only
  // entries older than that page.
  older.before = first["next_before"].get<std::int64_t>();
  const Json second = run(client->activity(businessId, device, older));
  ASSERT_EQ(second["entries"].size(), 1u);
  EXPECT_EQ(second["entries"][0]["op_type"], "create");
  // Nothing came before the create, so its previous values are an empty object, not null.
  // next_before, in contrast, is null once no older page remains.
  EXPECT_EQ(second["entries"][0]["before"], Json::object());
  EXPECT_EQ(second["next_before"], nullptr);

  // The page's kinds stand for sets of entities; an entity's own name is no kind.
  ActivityFilter kind;
  kind.kind = "parties";
  // All 101 ops match, and the page still stops at 100: the filter does not lift the limit.
  EXPECT_EQ(run(client->activity(businessId, device, kind))["entries"].size(), 100u);
  for (const char* other : {"bills", "invoice", "party"}) {
    kind.kind = other;
    // A kind that matches nothing gives an empty list, not an error; run would have rethrown a
    // refusal.
    EXPECT_EQ(run(client->activity(businessId, device, kind))["entries"], Json::array()) << other;
  }
}

}  // namespace
}  // namespace tamvio::data::remote::testing
