/*
 * Pins the JSON form of a SyncOp in both directions: what toJson writes, and what fromJson
 * accepts, replaces or refuses. Each test starts from sample, which fixes all the fields but the
 * user. The last test alters single keys of one good record and reads each result back.
 */
#include "data/local/store/sync_op.h"

#include <gtest/gtest.h>

namespace tamvio::data::local {
namespace {

SyncOp sample(std::optional<std::string> user) {
  return SyncOp{"0190a1b2-0000-7000-8000-000000000001", "party", "p-1", "create",
                Json{{"name", "Ramesh"}, {"opening_balance_paise", 1500}}, "0000001775025000-0000-a", std::move(user)};
}

TEST(SyncOp, JsonFormHasItsKeysInOrderAndRoundTrips) {
  const SyncOp op = sample(std::string("u-1"));
  const Json json = op.toJson();
  // The comparison is on text because that also fixes the key order: op_id stands before entity,
  // which sorted keys would not give.
  EXPECT_EQ(json.dump(),
            R"({"op_id":"0190a1b2-0000-7000-8000-000000000001","entity":"party","entity_id":"p-1","op_type":"create",)"
            R"("payload":{"name":"Ramesh","opening_balance_paise":1500},"hlc":"0000001775025000-0000-a","user_id":"u-1"})");
  EXPECT_EQ(SyncOp::fromJson(json), op);
}

TEST(SyncOp, AMissingUserIsLeftOutAndReadBackAsNone) {
  const SyncOp op = sample(std::nullopt);
  const Json json = op.toJson();
  // Six keys are the seven of the full form less user_id: the key is dropped, not written as null.
  EXPECT_EQ(json.size(), 6u);
  EXPECT_FALSE(json.contains("user_id"));
  EXPECT_EQ(SyncOp::fromJson(json).userId, std::nullopt);
  // An empty user text is a user, written and read back as such.
  EXPECT_EQ(SyncOp::fromJson(sample(std::string()).toJson()).userId, std::optional<std::string>(""));
}

TEST(SyncOp, ReadingIsStrictOnTheFieldsButNeverRefusesThePayload) {
  struct Case {
    const char* label;
    Json json;
    bool fails;
    Json payload;
  };
  const Json base = sample(std::string("u")).toJson();
  auto with = [&](const char* key, Json value) {
    Json json = base;
    json[key] = std::move(value);
    return json;
  };
  auto without = [&](const char* key) {
    Json json = base;
    json.erase(key);
    return json;
  };
  // A payload that is no object is read as an empty one, even where its text would parse, while a
  // missing op_id or a wrongly typed entity, hlc or user_id throws. An unknown key does no harm.
  const std::vector<Case> cases = {
      {"hlc as a number", with("hlc", 12), true, {}},
      {"op_id missing", without("op_id"), true, {}},
      {"entity null", with("entity", nullptr), true, {}},
      {"user_id a number", with("user_id", 5), true, {}},
      {"user_id null", with("user_id", nullptr), false, base["payload"]},
      {"payload a string (outbox text)", with("payload", R"({"name":"x"})"), false, Json::object()},
      {"payload null", with("payload", nullptr), false, Json::object()},
      {"payload missing", without("payload"), false, Json::object()},
      {"unknown key", with("extra", true), false, base["payload"]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.fails) {
      EXPECT_THROW(SyncOp::fromJson(c.json), core::FormatError);
    } else {
      EXPECT_EQ(SyncOp::fromJson(c.json).payload, c.payload);
    }
  }
}

}  // namespace
}  // namespace tamvio::data::local
