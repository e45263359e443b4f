/*
 * Checks the signed-in state of a device and the JSON it is kept in. A Session holds the device's
 * users, the active user's id and the open business; copyWith returns a changed copy, and rights
 * are looked up by active user and open business together. A DeviceUser is split into a stored
 * object and a separate set of secrets, joined again by withSecrets. The readers of users,
 * secrets, stored businesses and login replies throw core::FormatError on malformed input.
 */
#include "data/session/session.h"

#include <gtest/gtest.h>

#include "core/domain_error.h"

namespace tamvio::data::session {
namespace {

using Names = std::vector<std::string>;

// The token is built from the id, so two people made here differ in it. The secrets are filled in
// so that losing one can show in comparisons.
DeviceUser person(std::string id) {
  DeviceUser user;
  user.id = std::move(id);
  user.phone = "+919876543210";
  user.token = "token-" + user.id;
  user.pinHash = "hash";
  user.pinSalt = "salt";
  return user;
}

ActiveBusiness shop(std::string id) {
  return ActiveBusiness{.id = std::move(id), .name = "Shop", .deviceId = "d1", .canWrite = true, .seriesCode = "A"};
}

Session signedIn(DeviceUser user, std::optional<ActiveBusiness> business) {
  Session::Fields fields{.installId = "install"};
  // The active id is copied before the user is moved into the list; in the other order it would be
  // read from a moved-from object.
  fields.activeUserId = user.id;
  fields.users.push_back(std::move(user));
  fields.business = std::move(business);
  return Session(std::move(fields));
}

TEST(Session, CopyWithChangesNamedFieldsAndClearFlagsWin) {
  // The active user and the business get both a new value and their clear flag here, while
  // pendingSetup gets a value alone and is cleared in the second copy.
  const Session start = signedIn(person("u1"), shop("b1"));
  const Session copy = start.copyWith({.activeUserId = "u2",
                                       .business = shop("b2"),
                                       .locale = "hi",
                                       .locked = false,
                                       .pendingSetup = Json{{"name", "New"}},
                                       .clearActiveUser = true,
                                       .clearBusiness = true});
  EXPECT_EQ(copy.installId(), "install");
  EXPECT_FALSE(copy.activeUserId());  // the clear flag wins over the value
  EXPECT_FALSE(copy.business());
  EXPECT_EQ(copy.locale(), "hi");
  EXPECT_FALSE(copy.locked());
  EXPECT_EQ(copy.pendingSetup()->at("name"), "New");
  EXPECT_EQ(copy.users(), start.users());
  // signedIn sets no lock state, so a fresh Session starts locked.
  EXPECT_TRUE(start.locked());  // the original is untouched
  EXPECT_EQ(start.business()->id, "b1");

  const Session cleared = copy.copyWith({.pendingSetup = Json::object(), .clearPendingSetup = true});
  EXPECT_FALSE(cleared.pendingSetup());
  EXPECT_EQ(start.copyWith({}), start);
}

TEST(Session, RightsFollowTheActiveUserAndTheOpenBusiness) {
  DeviceUser user = person("u1");
  // b2 has rights but no view rights, and b1 alone has a grid, so the lookups show that a missing
  // entry falls back to empty.
  user.rights["b1"] = {"billing"};
  user.viewRights["b1"] = {"reports"};
  user.rights["b2"] = {"stock"};
  domain::rights::UserGrid own;
  own.scope = "own";
  own.permissions = domain::rights::Permissions{{"sale_invoice", {"view"}}};
  user.grids["b1"] = own;

  struct Case {
    const char* label;
    Session session;
    Names rights;
    Names visible;
    bool ownGrid;
  };
  const Session open = signedIn(user, shop("b1"));
  // Visible rights are the rights followed by the view rights: b1 gives billing, then reports. An
  // active id that names nobody in the list yields the same empty answer as no active user.
  const Case cases[] = {
      {"open business", open, {"billing"}, {"billing", "reports"}, true},
      {"no business open", signedIn(user, std::nullopt), {}, {}, false},
      {"business without entries", signedIn(user, shop("b3")), {}, {}, false},
      {"other business", signedIn(user, shop("b2")), {"stock"}, {"stock"}, false},
      {"no active user", open.copyWith({.clearActiveUser = true}), {}, {}, false},
      {"active id not listed", open.copyWith({.activeUserId = "gone"}), {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.session.rights(), c.rights);
    EXPECT_EQ(c.session.visibleRights(), c.visible);
    // Outside b1 the grid must equal a default UserGrid, not the grid of another business.
    EXPECT_EQ(c.session.grid(), c.ownGrid ? own : domain::rights::UserGrid{});
  }
}

TEST(Rights, OfAServerEntry) {
  struct Case {
    const char* entry;
    Names rights;
  };
  // The role's rights are appended after the listed ones without removing duplicates: an owner
  // entry listing owner and admin gives four names. A secondary_admin gains admin only, and a
  // missing or null rights list counts as empty.
  const Case cases[] = {
      {R"({"role":"owner","rights":["billing"]})", {"billing", "owner", "admin"}},
      {R"({"role":"owner","rights":["owner","admin"]})", {"owner", "admin", "owner", "admin"}},
      {R"({"role":"secondary_admin","rights":["billing"]})", {"billing", "admin"}},
      {R"({"role":"cashier"})", {}},
      {R"({"role":"cashier","rights":null})", {}},
      {R"({"rights":["stock","reports"]})", {"stock", "reports"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(Rights::of(Json::parse(c.entry)), c.rights);
  }
  EXPECT_EQ(Rights::viewOf(Json::parse(R"({"view_rights":["reports"]})")), Names{"reports"});
  EXPECT_EQ(Rights::all().size(), 15u);
  EXPECT_EQ(Rights::all().front(), "billing");
  EXPECT_EQ(Rights::all().back(), "admin");
}

TEST(DeviceUser, StoredObjectKeepsNoSecretsAndReadsBack) {
  DeviceUser user = person("u1");
  user.name = "Asha";
  user.rights["b1"] = {"billing", "owner"};
  user.viewRights["b1"] = {"reports"};
  user.grids["b1"].scope = "own";
  // A count other than the default 0 shows that failedPins travels with the secrets rather than in
  // the stored object.
  user.failedPins = 2;

  const Json stored = user.toJson();
  for (const char* secret : {"token", "pin_hash", "pin_salt", "failed_pins"}) EXPECT_FALSE(stored.contains(secret)) << secret;

  const DeviceUser read = DeviceUser::fromJson(stored).withSecrets(user.secretsJson());
  EXPECT_EQ(read, user);
  // Through the text form too, as the preferences file holds it.
  EXPECT_EQ(DeviceUser::fromJson(Json::parse(stored.dump())).withSecrets(user.secretsJson()), user);
}

TEST(DeviceUser, ReadsMinimalAndOlderObjects) {
  const DeviceUser minimal = DeviceUser::fromJson(Json::parse(R"({"id":"u1","phone":"+919876543210"})"));
  EXPECT_EQ(minimal.failedPins, 0);
  EXPECT_TRUE(minimal.rights.empty());
  EXPECT_TRUE(minimal.viewRights.empty());
  EXPECT_TRUE(minimal.grids.empty());
  EXPECT_FALSE(minimal.name);

  // Secrets an older version wrote into the file are not taken from there:
  // only the credential store's entry sets them.
  const DeviceUser older = DeviceUser::fromJson(Json::parse(
      R"({"id":"u1","phone":"+919876543210","name":null,"token":"t","pin_hash":"h","pin_salt":"s","failed_pins":3})"));
  // A null name reads as no name, and the four secret keys are skipped without an error, so both
  // objects give equal users.
  EXPECT_EQ(older, minimal);
}

TEST(DeviceUser, RefusesMalformedObjects) {
  // Each text has one defect: not an object, a missing id or phone, or a value of the wrong type,
  // down to the items inside a business's list.
  const char* bad[] = {
      R"([])",
      R"({"phone":"+919876543210"})",
      R"({"id":"u1"})",
      R"({"id":7,"phone":"+919876543210"})",
      R"({"id":"u1","phone":"+919876543210","name":5})",
      R"({"id":"u1","phone":"+919876543210","rights":[]})",
      R"({"id":"u1","phone":"+919876543210","rights":{"b1":"billing"}})",
      R"({"id":"u1","phone":"+919876543210","view_rights":{"b1":[1]}})",
      R"({"id":"u1","phone":"+919876543210","grids":"all"})",
  };
  for (const char* text : bad) EXPECT_THROW(DeviceUser::fromJson(Json::parse(text)), core::FormatError) << text;

  // failed_pins must be a whole number of zero or more, so the text "2", 1.5 and -1 are all
  // refused; token and pin_hash must be text.
  const char* badSecrets[] = {R"({"failed_pins":"2"})", R"({"failed_pins":1.5})", R"({"failed_pins":-1})",
                              R"({"token":false})", R"({"pin_hash":7})", R"([])"};
  for (const char* text : badSecrets)
    EXPECT_THROW(person("u1").withSecrets(Json::parse(text)), core::FormatError) << text;
}

TEST(StoredBusiness, AllKeysRequired) {
  const ActiveBusiness read = storedBusinessFromJson(shop("b1").toJson());
  EXPECT_EQ(read, shop("b1"));
  // series_code may be null but its key must be there; local_copy may be missing and then reads as
  // false.
  const Json noCode = Json::parse(R"({"id":"b","name":"n","device_id":"d","can_write":false,"series_code":null})");
  EXPECT_FALSE(storedBusinessFromJson(noCode).seriesCode);
  EXPECT_FALSE(storedBusinessFromJson(noCode).localCopy);
  ActiveBusiness copy = shop("b2");
  copy.localCopy = true;
  EXPECT_EQ(storedBusinessFromJson(Json::parse(copy.toJson().dump())), copy);

  // The first five texts each lack one required key, and the rest hold a value of the wrong type.
  // This is stricter than ActiveBusiness::fromJson, which takes an object without can_write.
  const char* bad[] = {
      R"({"name":"n","device_id":"d","can_write":true,"series_code":"A"})",
      R"({"id":"b","device_id":"d","can_write":true,"series_code":"A"})",
      R"({"id":"b","name":"n","can_write":true,"series_code":"A"})",
      R"({"id":"b","name":"n","device_id":"d","series_code":"A"})",
      R"({"id":"b","name":"n","device_id":"d","can_write":true})",
      R"({"id":"b","name":"n","device_id":"d","can_write":"yes","series_code":"A"})",
      R"({"id":"b","name":"n","device_id":"d","can_write":true,"series_code":7})",
      R"({"id":"b","name":"n","device_id":"d","can_write":true,"series_code":"A","local_copy":1})",
      R"("b")",
  };
  for (const char* text : bad) EXPECT_THROW(storedBusinessFromJson(Json::parse(text)), core::FormatError) << text;
}

TEST(PendingLogin, FromTheCodeCheckReply) {
  const Json reply = Json::parse(R"({"token":"tk","user":{"id":"u9","name":"Ravi"},
      "businesses":[{"id":"b1","role":"owner"},{"id":"b2","role":"cashier"}]})");
  // The phone comes from the caller, as this reply does not carry it; the businesses stay JSON
  // entries.
  const PendingLogin login = PendingLogin::fromVerifyReply(reply, "+919000000001");
  EXPECT_EQ(login.id, "u9");
  EXPECT_EQ(login.phone, "+919000000001");
  EXPECT_EQ(login.token, "tk");
  EXPECT_EQ(login.name, "Ravi");
  // The assertion stops the test here, since indexing entry 1 of a shorter list would be
  // undefined.
  ASSERT_EQ(login.businesses.size(), 2u);
  EXPECT_EQ(login.businesses[1].at("id"), "b2");

  // A login needs a token, a user and that user's id; lacking one of them, the whole reply is
  // refused.
  for (const char* bad : {R"({"user":{"id":"u9"}})", R"({"token":"tk"})", R"({"token":"tk","user":{"name":"x"}})"})
    EXPECT_THROW(PendingLogin::fromVerifyReply(Json::parse(bad), "+919000000001"), core::FormatError) << bad;
}

}  // namespace
}  // namespace tamvio::data::session
