// Payments against open bills, expenses, money accounts and the moves
// between them, container returns and service reminders.
#include <gtest/gtest.h>

#include "masters_fixture.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/place_commands.h"
#include "data/repositories/staff_commands.h"

namespace tamvio::data::repositories::testing {
namespace {

// The ids are plain strings because they serve twice: bound into SQL as row ids and joined into
// the "bill:paise" texts the allocation checks compare exactly.
constexpr const char* bill1 = "0190a1b2-0000-7000-8000-00000000b001";
constexpr const char* bill2 = "0190a1b2-0000-7000-8000-00000000b002";
constexpr const char* otherPartyBill = "0190a1b2-0000-7000-8000-00000000b003";
constexpr const char* buyBill = "0190a1b2-0000-7000-8000-00000000b004";
constexpr const char* otherCustomer = "0190a1b2-0000-7000-8000-0000000000c2";

// Gives each payment test the same open bills, written by plain SQL rather than through repository
// commands. A test that later changes rows by SQL as well, without telling the replica, cannot end
// with expectReplayMatches().
class PaymentTest : public MastersFixture {
public:
  void SetUp() override {
    MastersFixture::SetUp();
    run("INSERT INTO parties (id, name, type) VALUES (?, 'Lata', 'customer')", {std::string(otherCustomer)});
    // Open sale bills of 300 and 400 rupees, oldest first, and one of another party.
    storePartyBill(bill1, "sale", customerId, 30000, "2026-03-01", 1);
    storePartyBill(bill2, "sale", customerId, 40000, "2026-03-05", 2);
    storePartyBill(otherPartyBill, "sale", otherCustomer, 10000, "2026-03-02", 3);
    // The supplier's only bill, of 1000 rupees, gives payOut() something to settle, while its type
    // and party keep it apart from the customer's receipts.
    storePartyBill(buyBill, "purchase", supplierId, 100000, "2026-03-02", 4);
    // Comes last because the replica gets these bills only from this copy. Seeded earlier, it
    // would receive payments that refer to bills it does not hold.
    seedReplica();
  }
  std::unique_ptr<BillingRepository> collector(RepoSetup setup = {}) {
    // Overwrites whatever rights the caller put in the setup, so a test that needs other rights
    // must call repository() directly. The other fields, such as firm, grid, server and closing
    // date, pass through.
    setup.rights = {"collection", "purchases"};
    return repository(setup);
  }
};

TEST_F(PaymentTest, AReceiptSettlesTheOpenBillsOldestFirstOrOnlyTheChosenOnes) {
  const auto repo = collector();
  repo->money().receivePayment(50000, std::nullopt, "cash", customerId);
  // 50000 paise close the 30000 of the first bill and the remaining 20000 go to the second, which
  // then still owes 20000.
  EXPECT_EQ(allocationsOfLastPayment(), std::string(bill1) + ":30000 " + bill2 + ":20000");

  // The first receipt left 200 rupees on the second bill; 150 more go there only.
  repo->money().receivePayment(15000, "2026-03-30", "upi", customerId, {.bills = std::vector<std::string>{bill2}});
  // The first bill is already paid, but the choice of bills is what limits this receipt. The
  // second bill goes from 20000 due to 5000.
  EXPECT_EQ(allocationsOfLastPayment(), std::string(bill2) + ":15000");
  const Json payload = lastPayload("payment");
  EXPECT_EQ(payload["paid_on"], "2026-03-30");
  EXPECT_EQ(payload["with_bill"], false);
  EXPECT_EQ(payload["made_by_name"], "Asha");
  // Amounts that are zero and a firm that is not set are left out of the payload altogether, not
  // written as 0 or null.
  EXPECT_FALSE(payload.contains("discount_paise") || payload.contains("tds_paise") || payload.contains("firm_id"));

  // Only 50 rupees are still due: the rest of 100 stays on the party unallocated.
  repo->money().receivePayment(10000, std::nullopt, "cash", customerId, {.bills = std::vector<std::string>{bill2}});
  // Choosing bills caps the allocation at what is due and accepts the surplus. Linking an exact
  // amount above the due is refused instead, as RefusalsLeaveNothingWritten shows.
  EXPECT_EQ(allocationsOfLastPayment(), std::string(bill2) + ":5000");
  expectReplayMatches();
}

TEST_F(PaymentTest, TdsAndDiscountSpreadOverBillsAndTcsComesOffThePaymentOut) {
  const auto repo = collector();
  // Nothing in hand, but the customer kept back 1 rupee of TDS.
  repo->money().receivePayment(0, std::nullopt, "cash", customerId, {.discountPaise = 500, .tdsPaise = 100});
  // The settled amount is money plus discount plus TDS: 0 + 500 + 100 = 600, all of it within the
  // oldest bill's 30000. A receipt of no money is therefore valid when something else settles the
  // bill.
  EXPECT_EQ(allocationsOfLastPayment(), std::string(bill1) + ":600");
  EXPECT_EQ(lastPayload("payment")["tds_paise"], 100);
  EXPECT_EQ(lastPayload("payment")["discount_paise"], 500);

  repo->money().payOut(1000, "bank", supplierId, "NEFT 7781", {.discountPaise = 50, .tcsPaise = 200});
  const Json out = lastPayload("payment");
  EXPECT_EQ(out["direction"], "out");
  EXPECT_EQ(out["tcs_paise"], 200);
  EXPECT_EQ(out["reference"], "NEFT 7781");
  // The discount adds to what the bill is credited with and the TCS takes away from it: 1000 + 50
  // - 200 = 850. The TCS is still recorded in its own field.
  EXPECT_EQ(allocationsOfLastPayment(), std::string(buyBill) + ":850");
  expectReplayMatches();
}

TEST_F(PaymentTest, LinkedAmountsGoExactlyWhereTheyAreSent) {
  const auto repo = collector();
  // Oldest first would have put all 25000 on the first bill. The link overrides that order, and
  // the link of 0 is dropped without an allocation and without a refusal.
  repo->money().receivePayment(25000, std::nullopt, "cash", customerId,
                       {.linked = LinkedAmounts{{bill2, 25000}, {bill1, 0}}});
  EXPECT_EQ(allocationsOfLastPayment(), std::string(bill2) + ":25000");
  expectReplayMatches();
}

TEST_F(PaymentTest, RefusalsLeaveNothingWritten) {
  // Added after the replica was seeded, so the two stores differ from here on. That does no harm
  // because this test compares row counts and never replays.
  storePartyBill("0190a1b2-0000-7000-8000-00000000b005", "sale", customerId, 5000, "2026-03-06", 5, std::nullopt,
                 "cancelled");
  // The call is kept as a function so that it runs inside expectRefused(), between the two row
  // counts. The lambdas capture by reference, so the server and the repository are declared before
  // the list and outlive it.
  struct Case {
    std::string label;
    std::string refusal;
    std::function<void()> call;
  };
  FakeNumberServer server;
  const auto repo = collector();
  const std::vector<Case> cases{
      {"no money and no discount", "Money or a discount is needed.",
       [&] { repo->money().receivePayment(0, std::nullopt, "cash", customerId); }},
      {"a negative discount", "Money or a discount is needed.",
       [&] { repo->money().receivePayment(5000, std::nullopt, "cash", customerId, {.discountPaise = -1}); }},
      {"TCS alone is no money paid", "Money or a discount is needed.",
       [&] { repo->money().payOut(0, "cash", supplierId, std::nullopt, {.tcsPaise = 100}); }},
      {"TCS above the money paid", "TCS is part of the money paid.",
       [&] { repo->money().payOut(1000, "cash", supplierId, std::nullopt, {.tcsPaise = 1001}); }},
      {"a receipt no. of 31 characters", "A receipt no. has at most 30 characters.",
       [&] {
         // The limit applies after trimming. The text has 34 characters with its spaces and 31
         // without them, one more than allowed.
         repo->money().receivePayment(100, std::nullopt, "cash", customerId,
                              {.receiptNumber = "  " + std::string(31, '7') + " "});
       }},
      {"more linked than the bill owes", "More linked than the bill still owes.",
       [&] {
         // One paisa above the 30000 due. The payment of 50000 is large enough, so only the limit
         // of the bill can refuse it.
         repo->money().receivePayment(50000, std::nullopt, "cash", customerId,
                                      {.linked = LinkedAmounts{{bill1, 30001}}});
       }},
      {"a bill of another party", "A linked bill is not open for this payment.",
       [&] {
         // The 100 linked is well below what this bill owes, which leaves the wrong party as the
         // reason for the refusal.
         repo->money().receivePayment(50000, std::nullopt, "cash", customerId,
                                      {.linked = LinkedAmounts{{otherPartyBill, 100}}});
       }},
      {"a cancelled bill", "A linked bill is not open for this payment.",
       [&] {
         repo->money().receivePayment(50000, std::nullopt, "cash", customerId,
                              {.linked = LinkedAmounts{{"0190a1b2-0000-7000-8000-00000000b005", 100}}});
       }},
      {"more linked than the payment", "More linked than the payment.",
       [&] {
         // Each link fits its own bill, but together they make 10001 against a payment of 10000,
         // so the sum has to be checked as well as each bill.
         repo->money().receivePayment(10000, std::nullopt, "cash", customerId,
                              {.linked = LinkedAmounts{{bill1, 10000}, {bill2, 1}}});
       }},
      {"a receipt without billing or collection", "not_allowed billing collection",
       [&] { repository({.rights = {"purchases"}})->money().receivePayment(100, std::nullopt, "cash", customerId); }},
      {"a payment out without purchases", "not_allowed purchases",
       [&] {
         // The rights follow the direction of the money: both rights that concern receipts do not
         // open payments to suppliers.
         repository({.rights = {"billing", "collection"}})->money().payOut(100, "cash", supplierId, std::nullopt);
       }},
      {"a view-only device", "read_only_device",
       [&] { collector({.canWrite = false})->money().receivePayment(100, std::nullopt, "cash", customerId); }},
      {"dated in closed books", "period_closed 2026-03-31",
       [&] {
         // The closing date itself belongs to the closed period, so a payment dated on that very
         // day is refused.
         collector({.booksClosedUntil = "2026-03-31"})->money().receivePayment(100, "2026-03-31", "cash", customerId);
       }},
      {"closed books refuse before a shared number is asked for", "period_closed 2026-03-31",
       [&] {
         // The server still works at this point, so a request made before the date check would
         // raise its call count and break the check after the loop. A refused payment must not use
         // up a shared number.
         collector({.booksClosedUntil = "2026-03-31", .server = &server})
             ->money().receivePayment(100, "2026-03-01", "cash", customerId, {.receiptNumber = "REC-0001"});
       }},
      {"the current firm is outside the user's firms", "not_allowed billing",
       [&] {
         // The user holds the collection right, yet the refusal names billing: a firm outside the
         // grid gives this answer whatever right the payment itself needs.
         collector({.grid = gridOnlyFirms({firmX}), .firmId = std::string(firmY)})
             ->money().receivePayment(100, std::nullopt, "cash", customerId);
       }},
      {"no firm, and the first firm is outside the user's firms", "not_allowed billing",
       [&] {
         collector({.grid = gridOnlyFirms({firmX})})->money().receivePayment(100, std::nullopt, "cash", customerId);
       }},
      {"a shared number that cannot be had", "needs_internet_to_number",
       [&] {
         // Set when the case runs and never reset, so a case that needs a working server has to
         // stand before this one. The failed request still counts as a call.
         server.fails = true;
         collector({.server = &server})
             ->money().receivePayment(100, std::nullopt, "cash", customerId, {.receiptNumber = "REC-0001"});
       }},
  };
  for (const Case& c : cases) expectRefused(c.label, c.refusal, c.call);
  EXPECT_EQ(server.calls, 1) << "only the last case may ask the server";
}

TEST_F(PaymentTest, OnlyTheOpenBillsOfTheFirstLinkedBillsFirmCount) {
  // Changed by SQL after the replica was seeded, so the replica keeps both bills without a firm.
  // This test therefore does not compare the stores.
  run("UPDATE invoices SET firm_id = ? WHERE id = ?", {std::string(firmX), std::string(bill1)});
  run("UPDATE invoices SET firm_id = ? WHERE id = ?", {std::string(firmY), std::string(bill2)});
  const auto repo = collector();
  expectRefused("bills of two firms", "A linked bill is not open for this payment.", [&] {
    // Both links fit their bills and add up to exactly 20000, so nothing but the firm can refuse
    // them. The first link sets firm X, and the second bill is in firm Y.
    repo->money().receivePayment(20000, std::nullopt, "cash", customerId,
                         {.linked = LinkedAmounts{{bill1, 10000}, {bill2, 10000}}});
  });
  // Without links, a payment in firm Y settles only firm Y's bills.
  collector({.firmId = std::string(firmY)})->money().receivePayment(60000, std::nullopt, "cash", customerId);
  // Of the 60000 received, 40000 close the bill of firm Y. The other 20000 stay unallocated
  // although the older bill of firm X still owes 30000.
  EXPECT_EQ(allocationsOfLastPayment(), std::string(bill2) + ":40000");
  EXPECT_EQ(lastPayload("payment")["firm_id"], firmY);
}

TEST_F(PaymentTest, ReceiptNumbersAreTrimmedAndSharedOnesComeFromTheServer) {
  // Leading space included, this has 31 characters and is accepted, because only the 30 left after
  // trimming count.
  collector()->money().receivePayment(100, std::nullopt, "cash", customerId,
                                      {.receiptNumber = " " + std::string(30, '7')});
  EXPECT_EQ(lastPayload("payment")["receipt_number"], std::string(30, '7'));

  FakeNumberServer server;
  // The number is padded to four digits behind the prefix, so 12 with REC becomes REC-0012.
  server.answer = SharedNumber{.number = 12, .prefix = "REC", .seriesId = std::string("series-x")};
  const auto shared = collector({.server = &server});
  shared->money().receivePayment(100, std::nullopt, "cash", customerId);
  EXPECT_EQ(server.calls, 0) << "a receipt without a number asks the server nothing";
  EXPECT_FALSE(lastPayload("payment").contains("receipt_number"));

  // With a server, the number typed here only signals that one is wanted. The answer replaces it,
  // so REC-0007 is stored nowhere in the payload.
  shared->money().receivePayment(100, std::nullopt, "cash", customerId, {.receiptNumber = "REC-0007"});
  EXPECT_EQ(server.calls, 1);
  EXPECT_EQ(server.kind, "payment_in");
  EXPECT_EQ(lastPayload("payment")["receipt_number"], "REC-0012");
}

TEST_F(PaymentTest, CancellingNeedsTheRightsOfThePaymentsDirection) {
  collector()->money().payOut(5000, "cash", supplierId, std::nullopt);
  // Read before the receipt below is recorded, because lastRow() would then return that one
  // instead.
  const std::string out = lastRow("payment").entityId;
  collector()->money().receivePayment(5000, std::nullopt, "cash", customerId);
  const std::string in = lastRow("payment").entityId;

  // Cancelling asks for the same rights as recording a payment in that direction, so each user is
  // tried on the other's payment.
  expectRefused("a collector cancels a supplier payment", "not_allowed purchases",
                [&] { repository({.rights = {"collection"}})->money().cancelPayment(out); });
  expectRefused("a buyer cancels a customer's receipt", "not_allowed billing collection",
                [&] { repository({.rights = {"purchases"}})->money().cancelPayment(in); });
  expectRefused("a payment of a firm outside the user's firms", "not_allowed billing", [&] {
    // The receipt was recorded without a firm, yet a user limited to firm X is still refused, even
    // with the collection right.
    repository({.rights = {"collection"}, .grid = gridOnlyFirms({firmX})})->money().cancelPayment(in);
  });

  repository({.rights = {"collection"}})->money().cancelPayment(in);
  // The cancellation is an operation record of its own on the same entity, so replaying the outbox
  // first creates the payment and then cancels it.
  EXPECT_EQ(lastRow("payment").opType, "cancel");
  EXPECT_EQ(lastPayload("payment")["cancelled_at"], "2026-04-01T06:30:00.000Z");
  // Exactly one shows that the refused attempts above changed no status, which row counts alone
  // could not reveal.
  EXPECT_EQ(integer("SELECT count(*) FROM payments WHERE status = 'cancelled'"), 1);
  expectReplayMatches();
}

class MoneyTest : public MastersFixture {
public:
  void SetUp() override {
    MastersFixture::SetUp();
    // No rows of its own are needed, so the replica is filled at once and each later change has to
    // reach it through the outbox.
    seedReplica();
  }
  std::unique_ptr<BillingRepository> owner(RepoSetup setup = {}) {
    // Replaces any rights in the setup, as collector() does. Tests of a missing right build their
    // repository directly.
    setup.rights = {"settings", "expenses", "billing"};
    return repository(setup);
  }
};

TEST_F(MoneyTest, AccountsOpenMoveCorrectAndAreDeletedOnceEmpty) {
  const auto repo = owner();
  const std::string bank = repo->money().addMoneyAccount("", "bank", "HDFC current", 100000);
  // Comparing the dumped text also fixes the order of the keys. The empty first argument leaves no
  // key behind, and the opening date is filled in from the fixed clock.
  EXPECT_EQ(lastPayload("money_account").dump(),
            R"({"name":"HDFC current","kind":"bank","opening_balance_paise":100000,"opening_date":"2026-04-01"})");
  EXPECT_EQ(repo->money().moneyBalance("bank", bank), 100000);
  // Bank money without a named account is a balance of its own, and the opening amount of a named
  // account does not count towards it.
  EXPECT_EQ(repo->money().moneyBalance("bank", std::nullopt), 0);

  expectRefused("an account that holds money", "account_has_balance", [&] { repo->money().deleteMoneyAccount(bank); });

  repo->money().moveMoney(30000, bank, "bank", "", std::nullopt, "cash");
  EXPECT_EQ(repo->money().moneyBalance("bank", bank), 70000);
  EXPECT_EQ(repo->money().moneyBalance("cash", std::nullopt), 30000);
  EXPECT_FALSE(lastPayload("money_movement").contains("note"));

  const auto before = outbox().size();
  // The earlier move left 30000 in cash, so the difference is 0. The outbox size is compared
  // because lastPayload() would just return the older movement.
  repo->money().correctBalance(std::nullopt, 30000, "cash", "count");
  EXPECT_EQ(outbox().size(), before) << "an actual balance equal to the books records nothing";

  // The books hold more than the bank says: a negative correction to 0.
  repo->money().correctBalance(bank, 0, "bank", "bank statement");
  // A correction stores the actual balance minus the book balance, 0 - 70000, so unlike a transfer
  // its amount may be negative.
  EXPECT_EQ(lastPayload("money_movement")["amount_paise"], -70000);
  EXPECT_EQ(repo->money().moneyBalance("bank", bank), 0);

  // Entries that net to 0 do not stop the delete.
  repo->money().deleteMoneyAccount(bank);
  // The row stays and only gets a deletion time, so entries that name the account still find it.
  EXPECT_EQ(integer("SELECT count(*) FROM money_accounts WHERE deleted_at IS NOT NULL"), 1);
  repo->money().updateMoneyAccount(bank, Json::object());
  EXPECT_EQ(lastRow("money_account").opType, "delete") << "an empty change records nothing";
  expectReplayMatches();
}

TEST_F(MoneyTest, MovesAreRefusedWithoutMoneyOrBetweenOneAccount) {
  const auto repo = owner();
  expectRefused("nothing to move", "Nothing to move.",
                [&] { repo->money().moveMoney(0, std::nullopt, "cash", std::nullopt, std::nullopt, "bank"); });
  expectRefused("cash to cash", "Money cannot move to the same account.",
                [&] { repo->money().moveMoney(100, std::nullopt, "cash", std::nullopt, std::nullopt, "cash"); });
  // Moving money needs the settings right, and billing does not stand in for it.
  expectRefused("without settings", "not_allowed settings", [&] {
    repository({.rights = {"billing"}})
        ->money()
        .moveMoney(100, std::nullopt, "cash", std::nullopt, std::nullopt, "bank");
  });
  expectRefused("a move dated in closed books", "period_closed 2026-04-01", [&] {
    // moveMoney() takes no date and uses today, which is 2026-04-01 on the fixed clock, so closing
    // the books through today blocks it.
    owner({.booksClosedUntil = "2026-04-01"})
        ->money()
        .moveMoney(100, std::nullopt, "cash", std::nullopt, std::nullopt, "bank");
  });
  repo->money().moveMoney(100, std::nullopt, "cash", std::nullopt, std::nullopt, "bank");
  EXPECT_EQ(lastPayload("money_movement").dump(),
            R"({"kind":"transfer","from_kind":"cash","to_kind":"bank","amount_paise":100,"moved_on":"2026-04-01",)"
            R"("made_by_name":"Asha"})");
}

TEST_F(MoneyTest, NonsenseAmountsQuantitiesAndKindsAreRefusedWithNothingWritten) {
  // The rights are wide on purpose: with one missing, a case could be refused for that right
  // before its amount or kind is looked at.
  const auto repo = repository({.rights = {"settings", "expenses", "billing", "attendance", "stock", "collection"}});
  const std::string staff = "0190a1b2-0000-7000-8000-00000000a001";
  const std::string godown = "0190a1b2-0000-7000-8000-00000000d0a1";
  struct Case {
    std::string label;
    std::string refusal;
    std::function<void()> call;
  };
  // The refusals name the field at fault, so a case with the right code for the wrong field fails
  // too.
  const std::vector<Case> cases{
      {"an expense of -500 paise", "not_positive amount_paise",
       [&] { repo->money().addExpense(-500, "Tea", "2026-04-01", "cash"); }},
      {"an expense of nothing", "not_positive amount_paise",
       [&] { repo->money().addExpense(0, "Tea", "2026-04-01", "cash"); }},
      {"an expense paid in gold", "unknown_kind mode",
       [&] { repo->money().addExpense(500, "Tea", "2026-04-01", "gold"); }},
      {"an advance of -300 paise", "not_positive amount_paise",
       [&] { repo->staff().giveAdvance(-300, "cash", staff); }},
      {"an advance of nothing", "not_positive amount_paise", [&] { repo->staff().giveAdvance(0, "cash", staff); }},
      {"an advance in a mode written otherwise", "unknown_kind mode",
       [&] { repo->staff().giveAdvance(300, "Cash", staff); }},
      {"a salary with a negative deduction", "not_positive advance_deducted_paise",
       [&] { repo->staff().paySalary(std::nullopt, -5000, 100000, "cash", "2026-03", staff); }},
      {"a negative salary made up by a deduction", "not_positive amount_paise",
       [&] { repo->staff().paySalary(std::nullopt, 5000, -100, "cash", "2026-03", staff); }},
      {"a salary of nothing with nothing deducted", "not_positive amount_paise",
       [&] { repo->staff().paySalary(std::nullopt, 0, 0, "cash", "2026-03", staff); }},
      {"a salary by card", "unknown_kind mode",
       [&] { repo->staff().paySalary(std::nullopt, 0, 100000, "card", "2026-03", staff); }},
      {"a return of -5 containers", "not_positive qty_milli",
       [&] { repo->money().containerReturn(itemId(1), customerId, -5000); }},
      {"a return of no containers", "not_positive qty_milli",
       [&] { repo->money().containerReturn(itemId(1), customerId, 0); }},
      {"a money account of gold", "unknown_kind kind",
       [&] { repo->money().addMoneyAccount("", "gold", "Locker", 100); }},
      {"a money account under a ledger account that holds no money", "unknown_kind kind",
       [&] { repo->money().addMoneyAccount("", "receivables", "Dues", 0); }},
      {"money moved into gold", "unknown_kind to_kind",
       [&] { repo->money().moveMoney(100, std::nullopt, "cash", std::nullopt, std::nullopt, "gold"); }},
      {"money moved out of nowhere", "unknown_kind from_kind",
       [&] { repo->money().moveMoney(100, std::nullopt, "", std::nullopt, std::nullopt, "bank"); }},
      {"a balance of gold corrected", "unknown_kind to_kind",
       [&] { repo->money().correctBalance(std::nullopt, 100, "gold", std::nullopt); }},
      {"a receipt in gold", "unknown_kind mode",
       [&] { repo->money().receivePayment(100, std::nullopt, "gold", customerId); }},
      {"a transfer of -2 pieces", "not_positive qty_milli",
       [&] {
         // Quantities are in thousandths, so -2000 stands for -2 pieces.
         repo->places().createTransfer("2026-04-01", std::nullopt, {{.itemId = itemId(1), .qtyMilli = -2000}},
                                       std::nullopt, godown);
       }},
      {"a transfer whose second line moves nothing", "not_positive qty_milli",
       [&] {
         // The first line is valid, so the transfer must be refused as a whole. Writing line by
         // line would leave one piece moved and change the row counts.
         repo->places().createTransfer("2026-04-01", std::nullopt,
                              {{.itemId = itemId(1), .qtyMilli = 1000}, {.itemId = itemId(2), .qtyMilli = 0}},
                              std::nullopt, godown);
       }},
  };
  for (const Case& c : cases) expectRefused(c.label, c.refusal, c.call);
  // The sum over no rows is NULL in SQL, and coalesce turns it into 0, so an empty ledger passes.
  EXPECT_EQ(integer("SELECT coalesce(sum(debit_paise - credit_paise), 0) FROM ledger_entries WHERE account = 'cash'"), 0);

  // A salary wholly set against advances pays nothing and is still a payment.
  repo->staff().paySalary(std::nullopt, 5000, 0, "cash", "2026-03", staff);
  // Zero pay is accepted here because the deduction is above zero. The same call with both at 0 is
  // refused in the list above.
  EXPECT_EQ(lastPayload("staff_payment")["advance_deducted_paise"], 5000);
}

TEST_F(MoneyTest, ExpensesContainerReturnsAndRemindersReachTheBooks) {
  const auto repo = owner({.firmId = std::string(firmX)});
  // The empty last argument is dropped from the payload, while the date of the day before is kept
  // as given and not replaced by today.
  const std::string expense = repo->money().addExpense(25000, "Rent", "2026-03-31", "cash", std::nullopt, "");
  EXPECT_EQ(lastPayload("expense").dump(),
            R"({"firm_id":")" + std::string(firmX) +
                R"(","category":"Rent","amount_paise":25000,"mode":"cash","paid_on":"2026-03-31","made_by_name":"Asha"})");
  repo->money().cancelExpense(expense);
  EXPECT_EQ(integer("SELECT count(*) FROM expenses WHERE status = 'cancelled'"), 1);
  expectRefused("an expense without the right", "not_allowed expenses",
                [&] { repository({.rights = {"billing"}})->money().addExpense(100, "Tea", "2026-04-01", "cash"); });

  repo->money().containerReturn(itemId(1), customerId, 2000);
  // Two containers come back into stock, so the movement is positive. The sum covers the whole
  // table and relies on no other movement having been recorded.
  EXPECT_EQ(integer("SELECT sum(qty_delta_milli) FROM stock_movements"), 2000);

  repo->money().serviceReminder("line-1", "2026-04-01", std::nullopt);
  repo->money().serviceReminder("line-1", std::nullopt, "2026-05-01");
  const auto reminders = payloadsOf("service_reminder");
  // Stops the test here if a record is missing, since the next check reads the second element.
  ASSERT_EQ(reminders.size(), 2u);
  // The unset date is written as an explicit null, unlike the optional fields of a payment, which
  // are left out.
  EXPECT_EQ(reminders[1].dump(), R"({"invoice_line_id":"line-1","done_on":null,"snoozed_until":"2026-05-01"})");
  // Both calls name the same invoice line, so the second updates the one reminder row while the
  // outbox keeps two records.
  EXPECT_EQ(integer("SELECT count(*) FROM service_reminders"), 1);
  // Replays the cancelled expense, the container return and both reminders in their order, so the
  // replica must also end with a single reminder row.
  expectReplayMatches();
}

}  // namespace
}  // namespace tamvio::data::repositories::testing
