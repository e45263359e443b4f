// Parties and prices, staff and attendance, firms, godowns and transfers, and
// the set-up of a new business.
#include <gtest/gtest.h>

#include <set>

#include "core/deterministic_id.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/place_commands.h"
#include "data/repositories/settings_commands.h"
#include "data/repositories/staff_commands.h"
#include "domain/tax/tax_groups.h"
#include "masters_fixture.h"

namespace tamvio::data::repositories::testing {
namespace {

using domain::rights::UserGrid;

// Plain SQL writes through run() leave no outbox row, so in every test here that calls
// expectReplayMatches() such writes come before seedReplica(). Keep that order when adding a test,
// or the replay has no record of the change to work from.
class MastersTest : public MastersFixture {
public:
  void SetUp() override {
    MastersFixture::SetUp();
    seedReplica();
  }
};

// ---- Parties and prices

TEST_F(MastersTest, PartyPayloadsCarryOnlyWhatWasGiven) {
  // The payload is compared as dumped text, so the order of the keys is fixed along with their
  // values. A new optional field needs a set place in that order.
  struct Case {
    std::string label;
    std::optional<std::string> phone;
    PartyOptions options;
    std::string payload;
  };
  // Only what carries meaning is sent. The opening of -150000 paise is 1,500.00 owed to the
  // supplier and takes today's date because none is given, while a date without an opening is
  // dropped. A commission kind needs its value. A credit limit of 0 is a given value and stays,
  // but an empty category goes. The plain address is sent untouched, even when blank; the shipping
  // address is trimmed first and dropped if nothing is left.
  const std::vector<Case> cases{
      {"a name and a phone", "98200 11111", {}, R"({"name":"Gita","phone":"98200 11111"})"},
      {"an empty phone", "", {}, R"({"name":"Gita"})"},
      {"a supplier owed money since today",
       std::nullopt,
       {.openingYouGetPaise = -150000, .type = "supplier"},
       R"({"name":"Gita","type":"supplier","opening_balance_paise":-150000,"opening_balance_date":"2026-04-01"})"},
      {"an opening of 0 with a date", std::nullopt, {.openingDate = "2026-03-01"}, R"({"name":"Gita"})"},
      {"blank addresses: the shipping one left out, the plain one sent",
       std::nullopt,
       {.address = "  ", .gstAddress = " ", .shippingAddress = "   "},
       R"({"name":"Gita","address":"  "})"},
      {"a commission kind without a value", std::nullopt, {.commissionKind = "percent"}, R"({"name":"Gita"})"},
      {"trimmed addresses, codes and limits",
       std::nullopt,
       {.category = "", .commissionKind = "amount", .commissionValue = 500, .creditLimitPaise = 0,
        .gstin = "27AAPFU0939F1ZV", .pincode = "411001", .shippingAddress = " Pune ", .stateCode = "27"},
       R"({"name":"Gita","shipping_address":"Pune","pincode":"411001","state_code":"27","gstin":"27AAPFU0939F1ZV",)"
       R"("credit_limit_paise":0,"commission_kind":"amount","commission_value":500})"},
  };
  // One repository serves all the cases, so the parties pile up in one database, and the ledger
  // check after the loop sees all of them together.
  const auto repo = repository({.rights = {"parties"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string id = repo->parties().addParty("Gita", c.phone, c.options);
    EXPECT_EQ(lastRow("party").entityId, id);
    EXPECT_EQ(lastPayload("party").dump(), c.payload);
  }
  // Just one case has an opening other than 0, so the total over both accounts must be its
  // -150000, whichever of the two the entry was posted to. Any other case posting an entry would
  // shift the sum.
  EXPECT_EQ(integer("SELECT sum(debit_paise) - sum(credit_paise) FROM ledger_entries WHERE account = 'payables' "
                    "OR account = 'receivables'"),
            -150000);
  // The edit sends a single field, so the replay below covers an update as well as the creates.
  repo->parties().updateParty(lastRow("party").entityId, Json{{"phone", "90000 00000"}});
  expectReplayMatches();
}

TEST_F(MastersTest, PartyAndPriceRefusals) {
  // The grid narrows what the rights allow: this one leaves parties with "view" and nothing else,
  // so a right that would otherwise let the user add a party is not enough.
  const UserGrid viewOnly = [] {
    UserGrid grid;
    grid.permissions = domain::rights::Permissions{{"parties", {"view"}}};
    return grid;
  }();
  // Any one of the four named rights lets a user add a party, and "items" is not among them. The
  // refusal lists all four.
  expectRefused("no party right", "not_allowed parties billing purchases orders",
                [&] { repository({.rights = {"items"}})->parties().addParty("Gita", std::nullopt); });
  // Billing passes the test of rights here, so it is the grid that refuses, and the message names
  // parties alone.
  expectRefused("the grid may only view parties", "not_allowed parties", [&] {
    repository({.rights = {"billing"}, .grid = viewOnly})->parties().addParty("Gita", std::nullopt);
  });
  // Adding and editing differ: billing is enough to add a party during a sale, but changing a
  // stored one takes "parties" itself.
  expectRefused("an edit needs the parties right itself", "not_allowed parties",
                [&] { repository({.rights = {"billing"}})->parties().updateParty(customerId, Json{{"name", "R"}}); });
  expectRefused("a view-only device", "read_only_device", [&] {
    repository({.canWrite = false, .rights = {"parties"}})->parties().addParty("Gita", std::nullopt);
  });
  expectRefused("prices need items", "not_allowed items",
                [&] { repository({.rights = {"parties"}})->parties().savePriceList(std::nullopt, "Wholesale"); });
}

TEST_F(MastersTest, PricesOfAPartyAndItemAddressOneRecord) {
  const auto repo = repository({.rights = {"items"}});
  // Each price becomes a record of its own: two from this call, one from the next and none from
  // the empty list, which makes the three rows counted below.
  repo->parties().setPartyPrices({{customerId, itemId(1), 9000, true}, {customerId, itemId(2), std::nullopt, false}});
  repo->parties().setPartyPrices({{customerId, itemId(1), 8500, false}});
  repo->parties().setPartyPrices({});
  const auto rows = outbox();
  ASSERT_EQ(rows.size(), 3u);
  // The id is derived from the party and the item, so setting the price of the same pair again
  // writes to the same record instead of adding a second one.
  EXPECT_EQ(rows[0].entityId, rows[2].entityId);
  EXPECT_EQ(rows[0].entityId, core::DeterministicId::partyPrice(customerId, itemId(1)));
  // A missing price is sent as an explicit null, not left out of the payload.
  EXPECT_EQ(rows[1].payload.dump(), R"({"party_id":")" + std::string(customerId) + R"(","item_id":")" + itemId(2) +
                                        R"(","price_paise":null,"includes_tax":false})");
  // The second call replaced both values of the pair: 9000 with tax included became 8500 without.
  EXPECT_EQ(text("SELECT price_paise || ' ' || includes_tax FROM party_prices WHERE item_id = ?", {itemId(1)}),
            "8500 0");

  // Without an id a new list is made and its id returned. The name is trimmed before it is stored.
  const std::string list = repo->parties().savePriceList(std::nullopt, "  Wholesale ");
  EXPECT_EQ(text("SELECT name FROM price_lists WHERE id = ?", {list}), "Wholesale");
  repo->parties().setListPrice(list, itemId(3), 27000, true);
  repo->parties().setListPrice(list, itemId(3), 26000, true);
  // As with party prices, the id comes from the list and the item, so 27000 and then 26000 land on
  // one record.
  EXPECT_EQ(lastRow("price_list_price").entityId, core::DeterministicId::listPrice(list, itemId(3)));
  // With an id the call renames that list, hands the same id back and is recorded as an update.
  EXPECT_EQ(repo->parties().savePriceList(list, "Dealers"), list);
  EXPECT_EQ(lastRow("price_list").opType, "update");
  repo->parties().deletePriceList(list);
  // Deleting only marks the row with deleted_at; the list itself stays in the table.
  EXPECT_EQ(integer("SELECT count(*) FROM price_lists WHERE deleted_at IS NOT NULL"), 1);
  expectReplayMatches();
}

// ---- Staff and attendance

constexpr const char* staffId = "0190a1b2-0000-7000-8000-00000000a001";

// Holds one member linked to the user of the device and one without a link, the two sides of the
// rule that users may mark their own day.
class StaffTest : public MastersFixture {
public:
  void SetUp() override {
    MastersFixture::SetUp();
    // Deepa is the device user "user-1"; Kiran has no user.
    run("INSERT INTO staff (id, name, user_id) VALUES (?, 'Deepa', 'user-1')", {std::string(staffId)});
    run("INSERT INTO staff (id, name) VALUES ('0190a1b2-0000-7000-8000-00000000a002', 'Kiran')");
    seedReplica();
  }
  // The id of an attendance record follows from the member and the date. That is how a second mark
  // of the same day finds the first one instead of creating another.
  std::string day() { return core::DeterministicId::attendance(staffId, "2026-04-01"); }
};

TEST_F(StaffTest, MarkingADayCreatesItOnceAndThenUpdatesOnlyWhatIsGiven) {
  const auto repo = repository({.rights = {"attendance"}});
  // Clocking out with no record for the day creates one. It counts as present and has no in_time
  // key, since no arrival was given.
  repo->staff().clockOut(staffId);
  EXPECT_EQ(lastRow("attendance").opType + " " + lastRow("attendance").entityId, "create " + day());
  EXPECT_EQ(lastPayload("attendance").dump(),
            R"({"staff_id":")" + std::string(staffId) + R"(","date":"2026-04-01","status":"present","out_time":"12:00"})");

  // The day now exists, so this is an update that adds the arrival. The time is the fixture's
  // clock, 12:00.
  repo->staff().clockIn(staffId);
  EXPECT_EQ(lastRow("attendance").opType, "update");
  EXPECT_EQ(lastPayload("attendance")["in_time"], "12:00");

  // The times are missing from this payload, and a missing key means no change: the stored row
  // turns absent but keeps both its times, as the query below shows.
  repo->staff().markDay(staffId, "2026-04-01", {.status = std::string("absent")});
  EXPECT_EQ(lastPayload("attendance").dump(),
            R"({"staff_id":")" + std::string(staffId) + R"(","date":"2026-04-01","status":"absent"})");
  EXPECT_EQ(text("SELECT status || ' ' || in_time || ' ' || out_time FROM attendance WHERE id = ?", {day()}),
            "absent 12:00 12:00");

  // Another date is another record, and a new day marked without a status starts as present.
  repo->staff().markDay(staffId, "2026-03-30");
  EXPECT_EQ(lastPayload("attendance")["status"], "present");
  expectReplayMatches();
}

TEST_F(StaffTest, WithoutTheRightOnlyTheUsersOwnDayOfToday) {
  // The user has no attendance right, yet may mark the linked member, and only for the current
  // day. Each refusal below breaks one part of that.
  const auto own = repository({.rights = {"billing"}});
  own->staff().clockIn(staffId);
  own->staff().clockOut(staffId);
  EXPECT_EQ(text("SELECT in_time || ' ' || out_time FROM attendance WHERE id = ?", {day()}), "12:00 12:00");
  // The member is the right one here; the date alone makes the call fail.
  expectRefused("yesterday", "not_allowed attendance", [&] { own->staff().markDay(staffId, "2026-03-31"); });
  expectRefused("another staff member", "not_allowed attendance",
                [&] { own->staff().clockIn("0190a1b2-0000-7000-8000-00000000a002"); });
  // An unknown member gets the same answer as somebody else's, so the message does not tell
  // whether the id exists.
  expectRefused("a staff member that does not exist", "not_allowed attendance",
                [&] { own->staff().clockIn("nobody"); });
  // This user may mark the day, as shown above, so the refusal comes from the device alone.
  expectRefused("a view-only device", "read_only_device",
                [&] { repository({.canWrite = false, .rights = {"billing"}})->staff().clockIn(staffId); });
  expectRefused("saving staff", "not_allowed attendance", [&] { own->staff().saveStaff(Json{{"name", "Anil"}}); });
  expectReplayMatches();
}

TEST_F(StaffTest, AdvancesSalariesAndCancels) {
  const auto repo = repository({.rights = {"attendance"}});
  // Called without an id, saveStaff() makes a member and returns the new id; with an id, as on the
  // next line, it updates that member and returns the id it was given.
  const std::string anil = repo->staff().saveStaff(Json{{"name", "Anil"}, {"rate_paise", 1500000}});
  EXPECT_EQ(repo->staff().saveStaff(Json{{"phone", "90000 12345"}}, anil), anil);
  EXPECT_EQ(lastRow("staff").opType, "update");

  // No date is passed, so paid_on becomes today. The name of the user who made the payment is
  // recorded with it.
  repo->staff().giveAdvance(200000, "cash", anil);
  EXPECT_EQ(lastPayload("staff_payment").dump(),
            R"({"staff_id":")" + anil +
                R"(","kind":"advance","amount_paise":200000,"mode":"cash","paid_on":"2026-04-01","made_by_name":"Asha"})");
  // A deduction of 0 is left out of the payload, while one of 200000 is sent. In the second
  // salary, 200000 deducted and 1300000 paid make up the 1500000 saved as the member's rate_paise.
  repo->staff().paySalary(std::nullopt, 0, 1300000, "bank", "2026-03", anil);
  EXPECT_FALSE(lastPayload("staff_payment").contains("advance_deducted_paise"));
  repo->staff().paySalary(std::nullopt, 200000, 1300000, "bank", "2026-03", anil);
  EXPECT_EQ(lastPayload("staff_payment")["advance_deducted_paise"], 200000);
  // Only the latest payment is cancelled. It keeps its row and changes status, so the count is 1
  // although three payments were made.
  repo->staff().cancelStaffPayment(lastRow("staff_payment").entityId);
  EXPECT_EQ(integer("SELECT count(*) FROM staff_payments WHERE status = 'cancelled'"), 1);
  // A member with payments can be deleted, because the row is only marked and the payments still
  // have something to point to.
  repo->staff().deleteStaff(anil);
  EXPECT_EQ(integer("SELECT count(*) FROM staff WHERE deleted_at IS NOT NULL"), 1);

  // The closing date itself belongs to the closed period: a payment dated 2026-04-01 is refused
  // when the books are closed until that day.
  expectRefused("an advance in closed books", "period_closed 2026-04-01", [&] {
    repository({.rights = {"attendance"}, .booksClosedUntil = "2026-04-01"})->staff().giveAdvance(100, "cash", anil);
  });
  // Attendance is never refused for closed books.
  repository({.rights = {"attendance"}, .booksClosedUntil = "2026-04-01"})->staff().markDay(staffId, "2026-03-01");
  expectReplayMatches();
}

// Linking a member to an app user lets that user mark the member's days:
// only a user whose own rights hold "users" may change the link. Sending
// the link unchanged (as a form does when it saves other fields) is no change.
TEST_F(StaffTest, OnlyAUserWithTheUsersRightChangesTheAppUserLink) {
  const auto keeper = repository({.rights = {"attendance"}});
  const auto admin = repository({.rights = {"attendance", "users"}});
  const std::string anil = admin->staff().saveStaff(Json{{"name", "Anil"}, {"user_id", "user-7"}});
  // Reads the stored link afresh at each call. A null shows as "(none)", so that a removed link
  // can be told apart from a missing row.
  const auto linked = [&] { return text("SELECT ifnull(user_id, '(none)') FROM staff WHERE id = ?", {anil}); };
  ASSERT_EQ(linked(), "user-7");

  // Covers the three ways to change a link: setting one on a new member, replacing one and
  // clearing one. newMember decides whether the call gets no id or the id of the linked member.
  const struct {
    const char* label;
    Json values;
    bool newMember;
  } refused[] = {
      {"linking a new member", Json{{"name", "Ravi"}, {"user_id", "user-8"}}, true},
      {"linking another user", Json{{"user_id", "user-8"}}, false},
      {"removing the link", Json{{"user_id", nullptr}}, false},
  };
  for (const auto& row : refused) {
    expectRefused(row.label, "not_allowed users",
                  [&] { keeper->staff().saveStaff(row.values, row.newMember ? std::nullopt : std::optional(anil)); });
  }
  // None of the refused calls may have touched the stored link, not even the one that sent a null.
  EXPECT_EQ(linked(), "user-7");

  keeper->staff().saveStaff(Json{{"name", "Anil Pawar"}, {"user_id", "user-7"}}, anil);  // the same link: no change
  keeper->staff().saveStaff(Json{{"name", "Ravi"}, {"user_id", nullptr}});                // a new member, unlinked
  // Null is a real value here and clears the link, which the admin may do.
  admin->staff().saveStaff(Json{{"user_id", nullptr}}, anil);
  EXPECT_EQ(linked(), "(none)");
  expectReplayMatches();
}

// ---- Firms, godowns and transfers

constexpr const char* godownA = "0190a1b2-0000-7000-8000-00000000d0a1";
constexpr const char* godownB = "0190a1b2-0000-7000-8000-00000000d0b1";

// The helpers put firms, godowns and transfers straight into the tables, past the commands and
// their checks. They leave nothing in the outbox, so use them before seedReplica() when the test
// compares a replay.
class FirmTest : public MastersFixture {
public:
  void addFirm(const std::string& id, const std::string& name, bool active = true) {
    run("INSERT INTO firms (id, name, is_active) VALUES (?, ?, ?)", {id, name, std::int64_t(active)});
  }
  void addGodown(const std::string& id, const std::optional<std::string>& firm = std::nullopt) {
    // A godown without a firm gets SQL NULL, not an empty text, since the two would not compare
    // alike in queries.
    run("INSERT INTO godowns (id, name, firm_id) VALUES (?, 'Store room', ?)",
        {id, firm ? sql::SqlValue(*firm) : sql::SqlValue()});
  }
  // The row id is built from the number, so a test can store each number just once until it
  // empties the table.
  void addTransferNumber(const std::string& number, const std::string& status = "final") {
    run("INSERT INTO stock_transfers (id, number, transfer_date, status) VALUES (?, ?, '2026-03-01', ?)",
        {"t-" + number, number, status});
  }
  std::unique_ptr<BillingRepository> keeper(RepoSetup setup = {}) {
    // Whatever rights the caller passes are overwritten. A test that needs other rights must call
    // repository() directly.
    setup.rights = {"stock", "settings"};
    return repository(setup);
  }
  // Quantities are in thousandths, so 2000 is two units of the item.
  static std::vector<TransferLineInput> oneLine() { return {{.itemId = itemId(1), .qtyMilli = 2000}}; }
};

TEST_F(FirmTest, TransfersNumberOnFromTheDevicesHighestAndTakeTheGodownsFirm) {
  addFirm(firmX, "Sun Traders");
  addGodown(godownA, std::string(firmX));
  addGodown(godownB);
  seedReplica();
  const auto repo = keeper();
  // A missing godown stands for the main place, so these goods go from there into godown A, whose
  // firm the transfer takes. The note is blank after trimming and is left out.
  const std::string first = repo->places().createTransfer("2026-04-01", std::nullopt, oneLine(), "   ", godownA);
  const Json payload = lastPayload("stock_transfer");
  EXPECT_EQ(payload["number"], "TRF-A-0001");
  EXPECT_EQ(payload["firm_id"], firmX);
  // The two absences are recorded differently: the main place is an explicit null, while an empty
  // note has no key at all.
  EXPECT_TRUE(payload["from_godown_id"].is_null());
  EXPECT_FALSE(payload.contains("note"));
  // The id of a line is not known in advance, so it is read back from the payload and the rest of
  // the text is compared around it. A line without serials has no such key.
  EXPECT_EQ(payload["lines"][0].dump(),
            R"({"id":")" + payload["lines"][0]["id"].get<std::string>() + R"(","item_id":")" + itemId(1) +
                R"(","qty_milli":2000})");
  EXPECT_EQ(integer("SELECT sum(qty_delta_milli) FROM stock_movements WHERE godown_id = ?", {std::string(godownA)}),
            2000);

  // The other direction, from godown A back to the main place, with serials on the line and a note
  // that is trimmed.
  repo->places().createTransfer("2026-04-01", godownA, {{.itemId = itemId(1), .qtyMilli = 500, .serials = {"S1"}}},
                                " back ", std::nullopt);
  EXPECT_EQ(lastPayload("stock_transfer")["note"], "back");
  EXPECT_EQ(lastPayload("stock_transfer")["lines"][0]["serials"], Json::array({"S1"}));
  // Cancelling changes the status and keeps the row, and so the number as well.
  repo->places().cancelTransfer(first);
  EXPECT_EQ(integer("SELECT count(*) FROM stock_transfers WHERE status = 'cancelled'"), 1);
  // A godown without a firm takes the current firm; none here.
  repo->places().createTransfer("2026-04-01", godownB, oneLine(), std::nullopt, std::nullopt);
  EXPECT_FALSE(lastPayload("stock_transfer").contains("firm_id"));
  // Two transfers came before this one, 0001 and 0002, so the next is 0003 even though 0001 has
  // been cancelled.
  EXPECT_EQ(lastPayload("stock_transfer")["number"], "TRF-A-0003");
  expectReplayMatches();
}

TEST_F(FirmTest, TransferNumbersGrowPastFourDigitsAndIgnoreOtherPrefixes) {
  addGodown(godownA);
  // Each case lists the numbers already stored, the code of the device's series and the number the
  // next transfer must get.
  struct Case {
    std::vector<std::string> stored;
    std::string seriesCode;
    std::string next;
  };
  // The highest number is found by value and not by text: after 9999 comes 10000, with a fifth
  // digit. TRF-B-12000 is higher still but has another prefix, so device A passes over it, and
  // device B starts at 0001 beside TRF-A-0004.
  const std::vector<Case> cases{
      {{"TRF-A-0009"}, "A", "TRF-A-0010"},
      {{"TRF-A-9999", "TRF-B-12000"}, "A", "TRF-A-10000"},
      {{"TRF-A-0004"}, "B", "TRF-B-0001"},
      // Wildcards in a series code match only themselves.
      {{"TRF-AB-0041", "TRF-AXB-0007"}, "A%", "TRF-A%-0001"},
      {{"TRF-AB-0041"}, "A_", "TRF-A_-0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    // Removes the numbers of the case before, along with the transfer it created, which would
    // otherwise count towards this one.
    run("DELETE FROM stock_transfers");
    // The stored transfers are all cancelled, which shows that a cancelled number still counts and
    // is not given out again.
    for (const std::string& number : c.stored) addTransferNumber(number, "cancelled");
    keeper({.seriesCode = c.seriesCode})
        ->places()
        .createTransfer("2026-04-01", std::nullopt, oneLine(), std::nullopt, godownA);
    EXPECT_EQ(lastPayload("stock_transfer")["number"], c.next);
  }
}

TEST_F(FirmTest, TransferRefusals) {
  addFirm(firmY, "Moon Traders");
  addGodown(godownA);
  addGodown(godownB, std::string(firmY));
  const auto repo = keeper();
  // Two missing godowns are the same place, just like one godown named twice in the next case.
  expectRefused("main place to main place", "Goods move from one place to another.", [&] {
    repo->places().createTransfer("2026-04-01", std::nullopt, oneLine(), std::nullopt, std::nullopt);
  });
  expectRefused("a godown to itself", "Goods move from one place to another.",
                [&] { repo->places().createTransfer("2026-04-01", godownA, oneLine(), std::nullopt, godownA); });
  expectRefused("no lines", "Nothing to move.",
                [&] { repo->places().createTransfer("2026-04-01", std::nullopt, {}, std::nullopt, godownA); });
  expectRefused("no stock right", "not_allowed stock", [&] {
    repository({.rights = {"settings"}})
        ->places()
        .createTransfer("2026-04-01", std::nullopt, oneLine(), std::nullopt, godownA);
  });
  // This set-up fails on both counts, having neither the stock right nor a device that may write,
  // so the message shows which test runs first.
  expectRefused("the right is tested before the device", "not_allowed stock", [&] {
    repository({.canWrite = false})
        ->places()
        .createTransfer("2026-04-01", std::nullopt, oneLine(), std::nullopt, godownA);
  });
  // A transfer dated on the closing day itself is already too late.
  expectRefused("closed books", "period_closed 2026-04-01", [&] {
    keeper({.booksClosedUntil = "2026-04-01"})
        ->places().createTransfer("2026-04-01", std::nullopt, oneLine(), std::nullopt, godownA);
  });
  // The user works in the first firm only: firm Y's godown is out of reach, both ways.
  const auto firstOnly = keeper({.grid = gridOnlyFirms({core::DeterministicId::firstFirm(businessId)})});
  expectRefused("into a godown of another firm", "not_allowed billing",
                [&] { firstOnly->places().createTransfer("2026-04-01", godownA, oneLine(), std::nullopt, godownB); });
  expectRefused("out of a godown of another firm", "not_allowed billing", [&] {
    firstOnly->places().createTransfer("2026-04-01", godownB, oneLine(), std::nullopt, std::nullopt);
  });
  // Neither end of this transfer belongs to firm Y, so it goes through. Its number is still 0001:
  // the refused calls before it used none up.
  firstOnly->places().createTransfer("2026-04-01", std::nullopt, oneLine(), std::nullopt, godownA);
  EXPECT_EQ(lastPayload("stock_transfer")["number"], "TRF-A-0001");
}

TEST_F(FirmTest, TheTwoSwitchesKeepTheirSafetyRules) {
  addGodown(godownA);
  seedReplica();
  const auto repo = keeper();
  // Godowns build on firms, so the order is fixed: firms go on first and off last.
  expectRefused("godowns without firms", "godowns_need_firms", [&] { repo->places().setMultiGodown(true); });

  // Gives the business one filled and one empty field, to show that the first firm copies both and
  // sends the empty one as null.
  run("UPDATE business SET phone = '98200 00000', email = NULL");
  repo->places().setMultiFirm(true);
  const auto firms = payloadsOf("firm");
  ASSERT_EQ(firms.size(), 1u);
  // The id is worked out from the business id, so the same business gives the same first firm
  // wherever this runs.
  EXPECT_EQ(lastRow("firm").entityId, core::DeterministicId::firstFirm(businessId));
  EXPECT_EQ(firms[0].dump(), R"({"name":"Asha Stores","gstin":"27AAPFU0939F1ZV","state_code":"27","address":null,)"
                             R"("pincode":null,"phone":"98200 00000","email":null})");
  repo->places().setMultiFirm(true);
  EXPECT_EQ(payloadsOf("firm").size(), 1u) << "a firm row exists: no second first firm";

  repo->places().setMultiGodown(true);
  // Each switch is stored as 0 or 1, so a sum of 2 means both are on and 0 means both are off.
  EXPECT_EQ(integer("SELECT multi_firm + multi_godown FROM business"), 2);
  expectRefused("firms off under multiple godowns", "firms_in_use", [&] { repo->places().setMultiFirm(false); });

  // Puts one unit into godown A by hand. As long as the godown has a balance, the switch cannot be
  // turned off.
  run("INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, occurred_on, godown_id) "
      "VALUES ('m1', ?, 1000, 'opening', '2026-04-01', ?)",
      {itemId(1), std::string(godownA)});
  expectRefused("godowns off while one holds stock", "godowns_hold_stock",
                [&] { repo->places().setMultiGodown(false); });
  // An equal movement out brings the balance to 0. The two movements are still there, so it is the
  // balance that counts and not whether the godown was ever used.
  run("INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, occurred_on, godown_id) "
      "VALUES ('m2', ?, -1000, 'adjustment', '2026-04-01', ?)",
      {itemId(1), std::string(godownA)});
  // The godowns have to go off before the firms; the other order was refused above.
  repo->places().setMultiGodown(false);
  repo->places().setMultiFirm(false);
  EXPECT_EQ(integer("SELECT multi_firm + multi_godown FROM business"), 0);
  expectRefused("switches without settings", "not_allowed settings",
                [&] { repository({.rights = {"stock"}})->places().setMultiFirm(true); });

  // With no stock movements left, the second active firm is the only obstacle. Both switches are
  // already off at this point, and the call is still refused.
  run("DELETE FROM stock_movements");
  addFirm(firmX, "Sun Traders");
  expectRefused("firms off with two active firms", "firms_in_use", [&] { repo->places().setMultiFirm(false); });
}

TEST_F(FirmTest, GodownsMoveToTheFirstFirmOnceAndSwitchingThemOffLasts) {
  addGodown(godownA);
  addGodown(godownB);
  seedReplica();
  // Without the settings right, or on a view-only device, the call returns quietly instead of
  // throwing, so it can be made at opening for any user.
  repository({.rights = {"stock"}})->places().moveGodownShopToFirms();
  repository({.canWrite = false, .rights = {"settings"}})->places().moveGodownShopToFirms();
  EXPECT_TRUE(outbox().empty()) << "nothing for a user without settings or a view-only device";

  // One call puts both godowns, which had no firm, under the first firm and turns on both
  // switches.
  keeper()->places().moveGodownShopToFirms();
  const std::string first = core::DeterministicId::firstFirm(businessId);
  EXPECT_EQ(integer("SELECT count(*) FROM godowns WHERE firm_id = ?", {first}), 2);
  EXPECT_EQ(integer("SELECT multi_firm + multi_godown FROM business"), 2);
  expectReplayMatches();

  const auto records = outbox().size();
  keeper()->places().moveGodownShopToFirms();
  EXPECT_EQ(outbox().size(), records) << "the next opening does nothing";

  // Switched off by the user, multiple godowns stay off at later openings,
  // here and on a device whose marker was never set.
  keeper()->places().setMultiGodown(false);
  keeper()->places().moveGodownShopToFirms();
  // Takes away the marker kept on this device, as if the move had never run here. The user's
  // choice has to hold without it.
  run("DELETE FROM local_state");
  keeper()->places().moveGodownShopToFirms();
  EXPECT_EQ(integer("SELECT multi_godown FROM business"), 0);
}

TEST_F(FirmTest, FirmsAndGodownsAreSavedWithTheirRights) {
  seedReplica();
  const auto repo = keeper();
  const std::string firm =
      repo->places().saveFirm(Json{{"name", "Sun Traders"}, {"gstin", "27AAPFU0939F1ZV"}}, std::nullopt);
  // With an id the same call updates the firm and returns the id it was given.
  EXPECT_EQ(repo->places().saveFirm(Json{{"phone", "1"}}, firm), firm);
  const std::string godown =
      repo->places().saveGodown(Json{{"name", "Van 1"}, {"kind", "van"}, {"firm_id", firm}}, std::nullopt);
  EXPECT_EQ(text("SELECT kind || ' ' || firm_id FROM godowns WHERE id = ?", {godown}), "van " + firm);
  // Firms are guarded by settings and godowns by stock. Each of these repositories holds the other
  // right, so neither right can stand in for the other.
  expectRefused("a firm without settings", "not_allowed settings",
                [&] { repository({.rights = {"stock"}})->places().saveFirm(Json{{"name", "X"}}, std::nullopt); });
  expectRefused("a godown without stock", "not_allowed stock",
                [&] { repository({.rights = {"settings"}})->places().saveGodown(Json{{"name", "X"}}, std::nullopt); });
  expectReplayMatches();
}

// ---- A new business

class NewBusinessTest : public MastersFixture {
public:
  void SetUp() override {
    MastersFixture::SetUp();
    // The fixture's own tax groups go, and the items let go of them, so that the groups found
    // later are those made by prepareNewBusiness().
    run("DELETE FROM tax_rates");
    run("UPDATE items SET tax_rate_id = NULL");
    seedReplica();
  }
  // "kind rate label" of every component, in the order recorded.
  std::vector<std::string> components() {
    // Reads the outbox and not the table, because the tests rely on the order in which the
    // components were recorded, down to fixed positions in the list.
    std::vector<std::string> lines;
    for (const Json& payload : payloadsOf("tax_component")) {
      lines.push_back(payload["kind"].get<std::string>() + " " + std::to_string(payload["rate_milli_pct"].get<int>()) +
                      " " + payload["label"].get<std::string>());
    }
    return lines;
  }
};

TEST_F(NewBusinessTest, AStateGetsSgstComponentsTheStandardGroupsAndTheDevicesSeries) {
  // The user has no rights at all: setting up a new business asks for none.
  repository({.seriesCode = "B", .rights = {}})
      ->settings().prepareNewBusiness(Json{{"name", "Ravi Kirana"}, {"state_code", "07"}, {"gst_mode", "regular"}});
  const auto rows = outbox();
  // One business, 19 components, 7 groups and one series make 28 records.
  ASSERT_EQ(rows.size(), 28u);
  EXPECT_EQ(rows[0].entity + " " + rows[0].payload.dump(),
            R"(business {"name":"Ravi Kirana","state_code":"07","gst_mode":"regular"})");
  // Every rate gives three components, the full igst and two halves. Rates are in thousandths of a
  // percent, so 18% is 18000 with halves of 9000, and 0.25% is 250 with halves of 125. Exempt
  // stands alone, which makes 6 times 3 plus 1.
  const std::vector<std::string> expected{
      "igst 0 IGST@0%",        "cgst 0 CGST@0%",        "sgst 0 SGST@0%",      "igst 250 IGST@0.25%",
      "cgst 125 CGST@0.125%",  "sgst 125 SGST@0.125%",  "igst 3000 IGST@3%",   "cgst 1500 CGST@1.5%",
      "sgst 1500 SGST@1.5%",   "igst 5000 IGST@5%",     "cgst 2500 CGST@2.5%", "sgst 2500 SGST@2.5%",
      "igst 18000 IGST@18%",   "cgst 9000 CGST@9%",     "sgst 9000 SGST@9%",   "igst 40000 IGST@40%",
      "cgst 20000 CGST@20%",   "sgst 20000 SGST@20%",   "exempt 0 Exempt"};
  EXPECT_EQ(components(), expected);

  // The payloads are joined in recorded order, so the order of the groups is tested too, while the
  // set of ids shows that no two groups share one.
  std::string groups;
  std::set<std::string> groupIds;
  for (const auto& row : rows) {
    if (row.entity != "tax_rate") continue;
    groupIds.insert(row.entityId);
    groups += row.payload.dump() + "\n";
  }
  const auto id = [](const char* kind, std::int64_t rate) {
    return std::string(domain::tax::TaxGroups::defaultId(businessId, kind, rate));
  };
  // The group's rate is in hundredths of a percent and its parts in thousandths, so the full rate
  // is bp * 10 and each half bp * 5: 1800 gives 9000. The igst component is not listed among the
  // parts.
  const auto group = [&](const std::string& label, std::int64_t bp) {
    return R"({"label":")" + label + R"(","rate_bp":)" + std::to_string(bp) + R"(,"parts":[")" + id("cgst", bp * 5) +
           R"(",")" + id("sgst", bp * 5) + "\"]}\n";
  };
  // Exempt has the same rate of 0 as GST 0%, so what sets it apart is its own component and the
  // supply_kind, a key the other groups do not have.
  EXPECT_EQ(groups, group("GST 0%", 0) + group("GST 0.25%", 25) + group("GST 3%", 300) + group("GST 5%", 500) +
                        group("GST 18%", 1800) + group("GST 40%", 4000) +
                        R"({"label":"Exempt","rate_bp":0,"parts":[")" + id("exempt", 0) +
                        R"("],"supply_kind":"exempt"})" + "\n");
  EXPECT_EQ(groupIds.size(), 7u);
  EXPECT_EQ(rows[1].entityId, id("igst", 0));
  // The series comes last, and its prefix carries the code of the device that did the set-up, here
  // B.
  EXPECT_EQ(rows.back().entity + " " + rows.back().payload.dump(), R"(invoice_series {"prefix":"INV-B"})");
  EXPECT_EQ(text("SELECT owner_device_id FROM invoice_series"), "");
  EXPECT_EQ(integer("SELECT count(*) FROM tax_components"), 19);
  expectReplayMatches();
}

TEST_F(NewBusinessTest, AUnionTerritoryGetsUtgstAndNoStateCodeGetsSgst) {
  repository()->settings().prepareNewBusiness(Json{{"state_code", "04"}});
  const auto parts = components();
  // Position 14 is the third component of the fifth rate: 0, 0.25, 3 and 5 percent fill 0 to 11,
  // and 18% takes 12 to 14. In a union territory such as 04, utgst stands where sgst would be.
  EXPECT_EQ(parts[14], "utgst 9000 UTGST@9%");
  EXPECT_EQ(text("SELECT parts FROM tax_rates WHERE rate_bp = 1800"),
            Json::array({domain::tax::TaxGroups::defaultId(businessId, "cgst", 9000),
                         domain::tax::TaxGroups::defaultId(businessId, "utgst", 9000)})
                .dump());

  // The set-up runs a second time in the same database, so the outbox is emptied first; otherwise
  // position 14 would still show the first run.
  run("DELETE FROM outbox");
  repository()->settings().prepareNewBusiness(Json{{"name", "No State"}});
  EXPECT_EQ(components()[14], "sgst 9000 SGST@9%");
}

TEST_F(NewBusinessTest, AViewOnlyDeviceOrAFailingRecordLeavesNothing) {
  expectRefused("a view-only device", "read_only_device",
                [&] { repository({.canWrite = false})->settings().prepareNewBusiness(Json{{"name", "X"}}); });
  // Taken after the refused call, so the comparison below concerns only the set-up that fails
  // partway.
  const auto before = rowCounts();
  // The bad gst_mode makes a record fail, and the whole set-up must go with it. The kind of error
  // is left open; what matters is that no table gains a row.
  EXPECT_ANY_THROW(repository()->settings().prepareNewBusiness(Json{{"name", "X"}, {"gst_mode", "no such mode"}}));
  EXPECT_EQ(rowCounts(), before);
}

}  // namespace
}  // namespace tamvio::data::repositories::testing
