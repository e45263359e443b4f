// Returns against a bill, cancelling, the recycle bin and restoring.
#include <gtest/gtest.h>

#include "document_actions_fixture.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/money_commands.h"

namespace tamvio::data::repositories::testing {
namespace {

using domain::rights::UserGrid;

// Drives a BillingRepository against the fixture's database and checks what its commands leave in
// the tables and in the recorded payloads. Tests make a bill with sale() or createBill, then
// return, edit, cancel, bin or restore it, and read stock and account balances back with the small
// query helpers. A refused call is read as text, often between two snapshots that must match. The
// repositories share one database, so a bill made with one set of rights can be acted on with
// another. Quantities are in thousandths and money in paise.
class DocumentStateTest : public DocumentActionsFixture {
public:
  std::unique_ptr<BillingRepository> owner(std::optional<std::string> closedUntil = std::nullopt) {
    return repository({.rights = {"billing", "purchases", "owner", "parties", "items", "attendance", "collection"},
                       .booksClosedUntil = std::move(closedUntil)});
  }
  // A party bill of item 1 (3 pcs, 100 paise off) and item 2 (2 pcs).
  std::string sale(BillingRepository& repository, std::optional<std::string> party = std::string(customerId),
                   std::int64_t paid = 0, std::string type = "sale") {
    BillLine first = line(1, 3);
    first.discountPaise = 100;
    BillRequest request;
    request.type = std::move(type);
    request.partyId = std::move(party);
    request.receivedNowPaise = paid;
    // A purchase gets the supplier whatever party was passed in, so a caller may pass nullopt and
    // still have a supplier bill. Other types keep the party given, and nullopt there makes a
    // walk-in bill.
    if (request.type == "purchase") request.partyId = supplierId;
    return repository.documents().createBill({first, line(2, 2)}, request);
  }
  // The id of the bill's line at that place, counted from 0.
  std::string lineIdOf(const std::string& bill, int index) {
    return text("SELECT id FROM invoice_lines WHERE invoice_id = ? ORDER BY position LIMIT 1 OFFSET ?",
                {bill, std::int64_t(index)});
  }
  // Debits less credits over the whole ledger: 0 when every journal balances.
  std::int64_t ledgerImbalance() { return integer("SELECT coalesce(sum(debit_paise - credit_paise), 0) FROM ledger_entries"); }
  // Sums movements in thousandths of a unit: selling 3 pcs gives -3000, and taking one back then
  // gives -2000. An item without movements has no rows to sum, so coalesce turns the null into 0.
  std::int64_t stockOf(int item) {
    return integer("SELECT coalesce(sum(qty_delta_milli), 0) FROM stock_movements WHERE item_id = ?", {itemId(item)});
  }
  // Positive means the party owes the business, negative that the business owes the party. A bill
  // debits the customer and money received credits it, so a bill of total T with 20000 paid gives
  // T - 20000.
  std::int64_t partyBalance(const std::string& party = customerId) {
    return integer("SELECT coalesce(sum(debit_paise - credit_paise), 0) FROM ledger_entries WHERE party_id = ?", {party});
  }
  std::string status(const std::string& table, const std::string& id) {
    return text("SELECT status FROM " + table + " WHERE id = ?", {id});
  }
};

// ---- Returns

TEST_F(DocumentStateTest, ReturnsPriceTheChosenPartsOfTheBill) {
  struct Case {
    const char* name;
    std::int64_t firstQty;  // of the 3000 sold of item 1
    std::int64_t secondQty;  // of the 2000 sold of item 2
    std::optional<std::string> refundMode;
    std::optional<std::string> party;
    // The share follows the quantity, rounded to the nearest paisa: 100 * 1000 / 3000 is 33.3, so
    // 33; 2000 gives 66.7, so 67; 500 gives 16.7, so 17.
    std::int64_t discount;  // the first return line's share of the 100 paise
    // A party's return without a mode just lowers what the party owes and gives 0. A named mode,
    // or a walk-in bill with no account to lower, gives 1.
    std::int64_t refunds;   // refund payments recorded
  };
  const Case cases[] = {
      {"one of three", 1000, 0, std::nullopt, customerId, 33, 0},
      {"two of three", 2000, 0, std::nullopt, customerId, 67, 0},
      {"all of both, refund by upi", 3000, 2000, "upi", customerId, 100, 1},
      {"walk-in bill, no mode given", 1000, 1000, std::nullopt, std::nullopt, 33, 1},
      {"walk-in bill, bank", 500, 0, "bank", std::nullopt, 17, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto repository = owner();
    const std::string bill = sale(*repository, c.party);
    std::map<std::string, std::int64_t> quantities{{lineIdOf(bill, 0), c.firstQty}};
    if (c.secondQty > 0) quantities[lineIdOf(bill, 1)] = c.secondQty;
    // Counted after the sale, because a walk-in bill records a payment of its own; the difference
    // below is then the refund alone.
    const auto paymentsBefore = integer("SELECT count(*) FROM payments");
    const std::int64_t balanceBefore = partyBalance();
    const std::string note = repository->documents().createReturn(bill, quantities, "damaged", "acct-1", c.refundMode);

    EXPECT_EQ(text("SELECT type || ' ' || source_document_id || ' ' || status FROM invoices WHERE id = ?", {note}),
              "credit_note " + bill + " final");
    EXPECT_EQ(integer("SELECT discount_paise FROM invoice_lines WHERE invoice_id = ? ORDER BY position LIMIT 1", {note}),
              c.discount);
    EXPECT_EQ(text("SELECT source_line_id FROM invoice_lines WHERE invoice_id = ? ORDER BY position LIMIT 1", {note}),
              lineIdOf(bill, 0));
    EXPECT_EQ(integer("SELECT count(*) FROM payments") - paymentsBefore, c.refunds);
    const std::int64_t total = integer("SELECT total_paise FROM invoices WHERE id = ?", {note});
    if (c.refunds == 1) {
      // The highest rowid is the payment inserted last, which is the refund, since createReturn
      // ran after the sale. It goes out and equals the note's total to the paisa.
      EXPECT_EQ(text("SELECT direction || ' ' || amount_paise FROM payments ORDER BY rowid DESC LIMIT 1"),
                "out " + std::to_string(total));
    }
    EXPECT_EQ(ledgerImbalance(), 0);
    EXPECT_EQ(stockOf(1), -3000 + c.firstQty);
    EXPECT_EQ(stockOf(2), -2000 + c.secondQty);
    // A party owes the note's total less; with the refund paid out, nothing changes.
    if (c.party) {
      EXPECT_EQ(partyBalance(), balanceBefore - (c.refunds ? 0 : total));
    }
    const auto left = repository->documents().returnable(bill);
    // returnable gives the quantity sold and the quantity already returned, not the remainder:
    // {3000, 1000} after one of three.
    EXPECT_EQ(left.at(lineIdOf(bill, 0)), std::make_pair(std::int64_t(3000), c.firstQty));
    // The helpers sum whole tables, so stock and ledger rows left from one case would add to the
    // next. Emptying the tables takes the items and parties too, which seedCatalogue puts back.
    for (const local::TableInfo& table : local::AppDatabase::allTables()) {
      run("DELETE FROM \"" + std::string(table.name) + "\"");
    }
    seedCatalogue();
  }
}

// The credit note carries each line's stock effect as this computer sees the item.
TEST_F(DocumentStateTest, ClosedBooksRefuseAReturnBeforeASharedNumberIsTaken) {
  const std::string bill = sale(*owner());
  FakeNumberServer server;
  const auto closed = repository({.rights = {"billing", "owner"}, .booksClosedUntil = "2026-04-01", .server = &server});
  const auto before = snapshot();
  EXPECT_EQ(reasonOf([&] {
              closed->documents().createReturn(bill, {{lineIdOf(bill, 0), 1000}}, "", {}, {});
            }),
            "period_closed");
  // The closed date is checked before the server is asked. In the other order a shared number
  // would be used up by a note that is not saved.
  EXPECT_EQ(server.calls, 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DocumentStateTest, AReturnCarriesEachLinesStockEffect) {
  const auto repository = owner();
  const std::string bill = sale(*repository);
  // Tracking is switched off after the sale, which already took 2000 out. The return must follow
  // the item as it stands now, not as it was when sold.
  run("UPDATE items SET track_stock = 0 WHERE id = ?", {itemId(2)});
  repository->documents().createReturn(bill, {{lineIdOf(bill, 0), 1000}, {lineIdOf(bill, 1), 1000}}, "", std::nullopt,
                           std::nullopt);
  std::map<std::string, std::optional<bool>> effects;
  const Json payload = lastPayload("invoice");
  for (const Json& line : payload["lines"]) {
    effects[line["item_id"].get<std::string>()] =
        line.contains("moves_stock") ? std::optional<bool>(line["moves_stock"].get<bool>()) : std::nullopt;
  }
  EXPECT_EQ(effects, (std::map<std::string, std::optional<bool>>{{itemId(1), true}, {itemId(2), false}}));
  EXPECT_EQ(stockOf(2), -2000) << "the untracked item comes back without a movement";
}

TEST_F(DocumentStateTest, ReturnsAreRefusedInTheirOrderWithNothingRecorded) {
  const auto repository = owner();
  const std::string bill = sale(*repository);
  const std::string first = lineIdOf(bill, 0);
  repository->documents().createReturn(bill, {{first, 2000}}, "", std::nullopt, std::nullopt);
  struct Case {
    std::map<std::string, std::int64_t> quantities;
    const char* refusal;
  };
  // 2000 of 3000 are back already, so 1001 is over by the smallest step. Zero quantities and ids
  // that are not on the bill count as nothing, so the second case ends like the empty one.
  const Case cases[] = {
      {{{first, 1001}}, "More than is left to return."},
      {{{first, 0}, {"not-a-line", 1000}}, "Nothing to return."},
      {{}, "Nothing to return."},
  };
  for (const Case& c : cases) {
    const auto before = snapshot();
    EXPECT_EQ(
        reasonOf([&] { repository->documents().createReturn(bill, c.quantities, "", std::nullopt, std::nullopt); }),
        c.refusal);
    EXPECT_EQ(snapshot(), before);
  }
  // The rest comes back.
  repository->documents().createReturn(bill, {{first, 1000}}, "", std::nullopt, std::nullopt);
  EXPECT_EQ(repository->documents().returnable(bill).at(first), std::make_pair(std::int64_t(3000), std::int64_t(3000)));

  BillRequest order;
  order.type = "sale_order";
  order.partyId = customerId;
  const std::string saleOrder = repository->documents().createBill({line(1)}, order);
  EXPECT_EQ(reasonOf([&] {
              repository->documents().createReturn(saleOrder, {{lineIdOf(saleOrder, 0), 1}}, "", {}, {});
            }),
            "Only a final sale or supplier bill takes returns.");
  // this-> is needed because the local variable repository hides the fixture's method. Nothing is
  // left of this line, yet the answer is not_allowed: the right is checked before the quantity.
  EXPECT_EQ(reasonOf([&] {
              this->repository({.rights = {"purchases"}})->documents().createReturn(bill, {{first, 1}}, "", {}, {});
            }),
            "not_allowed");
  // The note is dated today.
  EXPECT_EQ(reasonOf([&] {
              // The bill's second line still has its 2000 to return, so the quantity is fine and
              // the closed date alone refuses.
              owner("2026-04-01")->documents().createReturn(bill, {{lineIdOf(bill, 1), 1}}, "", {}, {});
            }),
            "period_closed");
}

TEST_F(DocumentStateTest, ReturnedSerialsCountOnceAndComeBackOnce) {
  run("UPDATE items SET track_serials = 1 WHERE id = ?", {itemId(1)});
  const auto repository = owner();
  BillLine box = line(1, 1);
  box.unitSizeMilli = 3000;  // a pack of three
  box.serials = {"S1", "S2", "S3", "S4", "S5", "S6"};
  // The quantity counts packs: 2000 is two packs, and two packs of three pieces need the six
  // serials above.
  box.qtyMilli = 2000;
  BillRequest request;
  request.partyId = customerId;
  const std::string bill = repository->documents().createBill({box}, request);
  const std::string lineId = lineIdOf(bill, 0);
  // Gives the refusal as text, or "no refusal" when the note was saved. The default 1000 is one
  // pack, so a call has to name three different serials from the line.
  const auto returning = [&](std::vector<std::string> serials, std::int64_t qty = 1000) {
    return reasonOf([&] {
      repository->documents().createReturn(bill, {{lineId, qty}}, "", {}, {}, {{lineId, serials}});
    });
  };
  EXPECT_EQ(returning({"S1", "S2"}), "Those numbers are not on the bill.");        // one pack is three
  EXPECT_EQ(returning({"S1", "S2", "X9"}), "Those numbers are not on the bill.");  // not sold on the line
  EXPECT_EQ(returning({"S1", "S1", "S2"}), "Those numbers are not on the bill.");  // a serial counts once
  EXPECT_EQ(returning({"S1", "S2", "S3"}), "no refusal");
  EXPECT_EQ(returning({"S1", "S4", "S5"}), "Those numbers are not on the bill.");  // S1 came back already
  EXPECT_EQ(returning({"S4", "S5", "S6"}), "no refusal");
  // The sale and the return write opposite directions for S1 and cancel out. A second return of S1
  // would move the sum off 0.
  EXPECT_EQ(integer("SELECT coalesce(sum(direction), 0) FROM serial_entries WHERE serial = 'S1'"), 0);
}

TEST_F(DocumentStateTest, ADebitNoteAgainstASupplierBillKeepsItsGst) {
  const auto repository = owner();
  const std::string bill = sale(*repository, std::nullopt, 0, "purchase");
  const std::string note =
      repository->documents().createReturn(bill, {{lineIdOf(bill, 1), 1000}}, "", std::nullopt, "cash");
  const Json payload = lastPayload("invoice");
  EXPECT_EQ(payload["type"], "debit_note");
  EXPECT_EQ(payload["supplier_gst"], true);
  EXPECT_EQ(payload["gst_mode"], "regular");
  // Goods going back to a supplier bring money in, the reverse of a sale's refund, which goes out.
  EXPECT_EQ(lastPayload("payment")["direction"], "in");
  // GST on the one piece returned. A piece of item 2 comes to 23600 paise with tax in the edit
  // test below, which is 20000 plus these 3600.
  EXPECT_EQ(integer("SELECT cgst_paise + sgst_paise FROM invoices WHERE id = ?", {note}), 3600);
  EXPECT_EQ(ledgerImbalance(), 0);
  EXPECT_EQ(stockOf(2), 2000 - 1000);
}

TEST_F(DocumentStateTest, TheReturnPreviewIsWhatTheNoteSaves) {
  struct Case {
    const char* name;
    std::string type;
    std::optional<std::string> party;
    std::int64_t firstQty;   // of the 3000 sold of item 1, 100 paise off
    std::int64_t secondQty;  // of the 2000 sold of item 2
  };
  const Case cases[] = {
      {"two and a half of three, discount shared", "sale", customerId, 2500, 0},
      {"one of three and a part of the other", "sale", customerId, 1000, 1500},
      {"walk-in", "sale", std::nullopt, 2000, 2000},
      {"a supplier bill keeps its supplier's GST", "purchase", std::nullopt, 2500, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto repository = owner();
    const std::string bill = sale(*repository, c.party, 0, c.type);
    std::map<std::string, std::int64_t> quantities{{lineIdOf(bill, 0), c.firstQty}, {lineIdOf(bill, 1), c.secondQty}};
    // The preview has to come first. Once the note is saved, 2500 of the 3000 are back and 500 are
    // left, so the same quantities could no longer be returned.
    const auto shown = repository->documents().previewReturn(bill, quantities);
    ASSERT_TRUE(shown.has_value());
    const std::string note = repository->documents().createReturn(bill, quantities, "", std::nullopt, std::nullopt);
    EXPECT_EQ(integer("SELECT total_paise FROM invoices WHERE id = ?", {note}), shown->totalPaise);
    EXPECT_EQ(integer("SELECT subtotal_paise FROM invoices WHERE id = ?", {note}), shown->subtotalPaise);
    EXPECT_EQ(integer("SELECT cgst_paise + sgst_paise + igst_paise FROM invoices WHERE id = ?", {note}),
              shown->cgstPaise + shown->sgstPaise + shown->igstPaise);
  }
  const auto repository = owner();
  const std::string bill = sale(*repository);
  // With nothing to return the preview is empty and does not throw, whereas createReturn refuses
  // such input with "Nothing to return."
  EXPECT_EQ(repository->documents().previewReturn(bill, {{lineIdOf(bill, 0), 0}}), std::nullopt);
  EXPECT_EQ(repository->documents().previewReturn(bill, {}), std::nullopt);
}

// ---- Cancelling, the recycle bin and restoring

TEST_F(DocumentStateTest, TheBooksFollowTheBillThroughCancelBinAndRestore) {
  const auto repository = owner();
  const std::string bill = sale(*repository, std::string(customerId), 20000);
  const std::string payment = text("SELECT id FROM payments");
  const std::int64_t owed = partyBalance();
  const std::int64_t total = integer("SELECT total_paise FROM invoices WHERE id = ?", {bill});
  EXPECT_EQ(owed, total - 20000);

  repository->documents().deleteBill(bill);
  EXPECT_EQ(status("invoices", bill), "deleted");
  EXPECT_EQ(status("payments", payment), "deleted");  // taken with the bill
  // Both sides are undone, the bill's total and the 20000 received. Undoing the bill alone would
  // leave -20000.
  EXPECT_EQ(partyBalance(), 0);
  EXPECT_EQ(stockOf(1), 0);
  EXPECT_EQ(reasonOf([&] { repository->documents().deleteBill(bill); }), "This bill is not saved.");
  EXPECT_EQ(reasonOf([&] { repository->documents().cancelBill(bill, ""); }), "This bill is not saved.");

  repository->documents().restoreBill(bill);
  EXPECT_EQ(status("invoices", bill), "final");
  EXPECT_EQ(status("payments", payment), "active");
  EXPECT_EQ(partyBalance(), owed);
  EXPECT_EQ(stockOf(1), -3000);
  EXPECT_EQ(reasonOf([&] { repository->documents().restoreBill(bill); }), "This bill is not in the Recycle bin.");

  // Cancelling differs from binning: the stock and the bill's amount are reversed, but its payment
  // stays active.
  repository->documents().cancelBill(bill, "typed twice");
  EXPECT_EQ(text("SELECT status || ' ' || cancel_reason FROM invoices WHERE id = ?", {bill}), "cancelled typed twice");
  EXPECT_EQ(stockOf(1), 0);
  EXPECT_EQ(partyBalance(), -20000);  // the payment stays: the business owes it back
  const auto before = snapshot();
  EXPECT_EQ(reasonOf([&] { repository->documents().cancelBill(bill, ""); }), "This bill is not saved.");
  EXPECT_EQ(reasonOf([&] { repository->documents().deleteBill(bill); }), "This bill is not saved.");
  EXPECT_EQ(snapshot(), before);

  // The payment outlived its bill and can be binned by itself, which takes its 20000 off the
  // account. A second delete is refused, so the amount is not reversed twice.
  repository->money().deletePayment(payment);
  EXPECT_EQ(partyBalance(), 0);
  EXPECT_EQ(reasonOf([&] { repository->money().deletePayment(payment); }), "This payment is not active.");
  repository->money().restorePayment(payment);
  EXPECT_EQ(partyBalance(), -20000);
  EXPECT_EQ(reasonOf([&] { repository->money().restorePayment(payment); }), "This payment is not in the Recycle bin.");
  EXPECT_EQ(ledgerImbalance(), 0);
}

TEST_F(DocumentStateTest, AfterAnEditTheBinAndRestoreFollowTheNewContent) {
  const auto repository = owner();
  BillRequest request;
  request.partyId = customerId;
  const std::string bill = repository->documents().createBill({line(1, 3)}, request);
  request.editing = sql::requireById<local::Invoice>(db(), bill);
  repository->documents().createBill({line(2, 1)}, request);
  const std::int64_t total = integer("SELECT total_paise FROM invoices WHERE id = ?", {bill});
  EXPECT_EQ(total, 23600);
  EXPECT_EQ(partyBalance(), total);
  // The edit gave back the 3000 of item 1 that the first content took. Keeping the old line's
  // movement would leave -3000 here.
  EXPECT_EQ(stockOf(1), 0);
  EXPECT_EQ(stockOf(2), -1000);
  repository->documents().deleteBill(bill);
  EXPECT_EQ(partyBalance(), 0);
  EXPECT_EQ(stockOf(2), 0);
  // Binned, the bill cannot be edited.
  request.editing = sql::requireById<local::Invoice>(db(), bill);
  EXPECT_EQ(reasonOf([&] { repository->documents().createBill({line(3)}, request); }),
            "Only a saved bill can be edited.");
  repository->documents().restoreBill(bill);
  EXPECT_EQ(partyBalance(), total);
  EXPECT_EQ(stockOf(1), 0);
  EXPECT_EQ(stockOf(2), -1000);
  repository->documents().cancelBill(bill, "");
  EXPECT_EQ(partyBalance(), 0);
  EXPECT_EQ(stockOf(2), 0);
  EXPECT_EQ(ledgerImbalance(), 0);
}

TEST_F(DocumentStateTest, ReturnsAndBilledSlipsBlock) {
  const auto repository = owner();
  const std::string bill = sale(*repository);
  const std::string note =
      repository->documents().createReturn(bill, {{lineIdOf(bill, 0), 1000}}, "", std::nullopt, std::nullopt);
  // Handlers are tried in order, so BillHasReturns is named before DomainError to keep its delete
  // or cancel flag apart from other refusals.
  const auto refusal = [&](const std::function<void()>& call) {
    try {
      call();
    } catch (const BillHasReturns& e) {
      return std::string(e.isDelete() ? "returns on delete" : "returns on cancel");
    } catch (const core::DomainError& e) {
      return e.reason();
    }
    return std::string("no refusal");
  };
  EXPECT_EQ(refusal([&] { repository->documents().cancelBill(bill, ""); }), "returns on cancel");
  EXPECT_EQ(refusal([&] { repository->documents().deleteBill(bill); }), "returns on delete");
  repository->documents().cancelBill(note, "");  // a cancelled note blocks nothing
  EXPECT_EQ(refusal([&] { repository->documents().cancelBill(bill, ""); }), "no refusal");

  BillRequest slip;
  slip.type = "delivery_challan";
  slip.partyId = customerId;
  const std::string challan = repository->documents().createBill({line(3)}, slip);
  BillRequest billed;
  billed.partyId = customerId;
  billed.sourceDocumentId = challan;
  const std::string fromSlip = repository->documents().createBill({line(3)}, billed);
  // The block runs one way: the slip cannot go while a bill is made from it, but that bill can.
  EXPECT_EQ(refusal([&] { repository->documents().deleteBill(challan); }), "slip_billed");
  EXPECT_EQ(refusal([&] { repository->documents().deleteBill(fromSlip); }), "no refusal");
}

// An edit replaces the bill as it was when the draft was filled: a bill
// saved again since, or one that returns or a later bill rest on, refuses it
// and records nothing.
TEST_F(DocumentStateTest, AnEditOfABillThatMovedOnIsRefused) {
  const auto repository = owner();
  const auto editOf = [&](const std::string& id) {
    BillRequest request;
    request.partyId = customerId;
    request.editing = sql::requireById<local::Invoice>(db(), id);
    return request;
  };
  // Catches BillNotEditable alone; another exception leaves the lambda and fails the test instead
  // of passing as a cause. The stated return type lets the literal at the end convert.
  const auto refusal = [&](const std::function<void()>& call) -> std::string {
    try {
      call();
    } catch (const BillNotEditable& e) {
      return e.cause();
    }
    return "no refusal";
  };

  const std::string bill = sale(*repository);
  const BillRequest first = editOf(bill);
  // Both drafts are filled from the same saved bill, so saving the first one makes the second
  // stale.
  const BillRequest second = editOf(bill);
  EXPECT_EQ(refusal([&] { repository->documents().createBill({line(2)}, first); }), "no refusal");
  const std::int64_t version = integer("SELECT version FROM invoices WHERE id = ?", {bill});
  EXPECT_EQ(refusal([&] { repository->documents().createBill({line(3)}, second); }), "changed");
  EXPECT_EQ(integer("SELECT version FROM invoices WHERE id = ?", {bill}), version);

  repository->documents().createReturn(bill, {{lineIdOf(bill, 0), 1000}}, "", std::nullopt, std::nullopt);
  // editOf loads the bill anew, so the cause is the return and not a stale copy, which would give
  // "changed".
  EXPECT_EQ(refusal([&] { repository->documents().createBill({line(3)}, editOf(bill)); }), "returned");

  BillRequest slip;
  slip.type = "delivery_challan";
  slip.partyId = customerId;
  const std::string challan = repository->documents().createBill({line(3)}, slip);
  BillRequest billed;
  billed.partyId = customerId;
  billed.sourceDocumentId = challan;
  repository->documents().createBill({line(3)}, billed);
  EXPECT_EQ(refusal([&] { repository->documents().createBill({line(1)}, editOf(challan)); }), "billed");
  // The slip is still at version 1, so neither the bill made from it nor the refused edit saved it
  // again.
  EXPECT_EQ(integer("SELECT count(*) FROM invoices WHERE id = ? AND version = 1", {challan}), 1);
}

TEST_F(DocumentStateTest, WhoMayChangeWhatIsSaved) {
  constexpr const char* firmX = "0190a1b2-0000-7000-8000-0000000000f1";
  run("INSERT INTO firms (id, name, state_code, gstin) VALUES (?, 'Sunrise Traders', '27', '27AAPFU0939F1ZV')",
      {std::string(firmX)});
  BillRequest inFirm;
  inFirm.firmId = firmX;
  const std::string bill = owner()->documents().createBill({line(1)}, inFirm);
  const std::string payment = text("SELECT id FROM payments");

  UserGrid deleter;
  deleter.permissions = domain::rights::Permissions{{"sale_invoice", {"delete", "cancel"}}};
  UserGrid elsewhere = deleter;
  // A copy of the full grant, limited to a firm other than the bill's, so a refusal comes from the
  // firm and not from a missing permission.
  elsewhere.firmIds = std::vector<std::string>{"0190a1b2-0000-7000-8000-0000000000f2"};
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    UserGrid grid;
    std::function<void(BillingRepository&)> call;
    const char* refusal;
  };
  const auto cancel = [&](BillingRepository& r) { r.documents().cancelBill(bill, ""); };
  const auto remove = [&](BillingRepository& r) { r.documents().deleteBill(bill); };
  const auto removePayment = [&](BillingRepository& r) { r.money().deletePayment(payment); };
  // The first two cases share the billing right and an empty grid: that is enough to cancel, but
  // binning needs the delete permission the third case adds.
  const Case cases[] = {
      {"no grid may cancel", {"billing"}, {}, cancel, "no refusal"},
      {"no grid may not bin", {"billing"}, {}, remove, "not_allowed"},
      {"the grid's delete", {"billing"}, deleter, remove, "no refusal"},
      {"another firm's user may not cancel", {"billing"}, elsewhere, cancel, "not_allowed"},
      {"another firm's user may not bin", {"billing"}, elsewhere, remove, "not_allowed"},
      {"collection bins money received", {"collection"}, deleter, removePayment, "no refusal"},
      {"purchases may not bin money received", {"purchases"}, deleter, removePayment, "not_allowed"},
      {"another firm's payment", {"billing"}, elsewhere, removePayment, "not_allowed"},
  };
  for (const Case& c : cases) {
    const auto before = snapshot();
    const auto repository = this->repository({.rights = c.rights, .grid = c.grid});
    const std::string refusal = reasonOf([&] { c.call(*repository); });
    EXPECT_EQ(refusal, c.refusal) << c.name;
    if (refusal != "no refusal") {
      EXPECT_EQ(snapshot(), before) << c.name;
    }
    // Undo what passed, so every case meets the same saved bill.
    run("UPDATE invoices SET status = 'final' WHERE id = ?", {bill});
    // Payments need it too, because binning the bill takes its payment along. The statuses alone
    // are set back; ledger and stock rows stay as they are, since no case here reads their totals.
    run("UPDATE payments SET status = 'active'");
  }
}

TEST_F(DocumentStateTest, ClosedBooksKeepBinnedDocumentsWhereTheyAre) {
  const std::string bill = sale(*owner());
  // payment holds the id of a walk-in bill, not of a payment. The bill is made for the payment
  // recorded with it, which the query below picks up.
  const std::string payment = repository({.rights = {"billing"}})->documents().createBill({line(2)});
  const auto closed = owner("2026-04-01");
  EXPECT_EQ(reasonOf([&] { closed->documents().deleteBill(bill); }), "period_closed");
  EXPECT_EQ(reasonOf([&] { closed->money().deletePayment(text("SELECT id FROM payments")); }), "period_closed");
  // Cancelling passes on the same closed books where binning was refused. It comes last because it
  // changes the bill's status.
  EXPECT_EQ(reasonOf([&] { closed->documents().cancelBill(bill, ""); }), "no refusal");
  (void)payment;
}

TEST_F(DocumentStateTest, RestoreOfMasters) {
  const auto repository = owner();
  // Marked deleted directly in the table, so the test covers restore without resting on a delete
  // command.
  run("UPDATE parties SET deleted_at = 1 WHERE id = ?", {std::string(customerId)});
  repository->documents().restore("party", customerId);
  EXPECT_EQ(lastRow("party").opType, "restore");
  EXPECT_EQ(reasonOf([&] { repository->documents().restore("godown", "g1"); }), "Nothing to restore: godown");
  EXPECT_EQ(reasonOf([&] { this->repository({.rights = {"billing"}})->documents().restore("item", itemId(1)); }),
            "not_allowed");
}

}  // namespace
}  // namespace tamvio::data::repositories::testing
