/*
 * Runs bill previews, transaction settings and renumbering against a real database, and checks
 * both the answers and the rows left behind. Where nothing may change, a test takes snapshot()
 * before the call and compares afterwards, so a stray row or outbox record shows up as a
 * difference. One fixture wraps createBill in a callback for previewBill, one opens repositories
 * that hold the settings right, and one plants refused sync operations beside a fake number
 * server. The server's call count tells a preview, which must not ask for a number, from a save
 * under shared numbers, which must.
 */
#include <gtest/gtest.h>

#include "data/repositories/bill_detail.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/place_reads.h"
#include "data/repositories/queries.h"
#include "document_actions_fixture.h"
#include "data/repositories/settings_commands.h"
#include "domain/tax/tax_calculator.h"

namespace tamvio::data::repositories::testing {
namespace {

// A fixed id lets a test compare the previewed bill with the saved one and read it back by id.
constexpr const char* billId = "0190a1b2-0000-7000-8000-00000000a001";

// Previews run the same createBill as a save, so each test here pins what the preview must leave
// untouched: rows, numbers, or the number server.
class BillPreviewTest : public DocumentActionsFixture {
public:
  // Money received with the bill makes a save write a payment as well, so the preview has more
  // than the invoice to take back.
  static BillRequest paidSale() {
    BillRequest request;
    request.id = billId;
    request.partyId = customerId;
    request.receivedNowPaise = 10000;
    request.receivedMode = "upi";
    return request;
  }
  // The callback holds its own copies of the request and lines, and it must use the repository it
  // is handed. One that called the shared repository instead would be refused with preview_open
  // while the preview runs.
  static BillingRepository::MakeDocument saving(BillRequest request, std::vector<BillLine> lines) {
    return [request = std::move(request), lines = std::move(lines)](BillingRepository& repository) {
      return repository.documents().createBill(lines, request);
    };
  }
};

TEST_F(BillPreviewTest, ShowsTheBillAsSavingWouldAndKeepsNothing) {
  const auto repository = this->repository();
  const auto before = snapshot();
  const std::vector<BillLine> lines{line(1, 2), line(3)};
  const std::optional<BillDetail> shown = repository->previewBill(saving(paidSale(), lines));
  EXPECT_EQ(snapshot(), before);
  ASSERT_TRUE(shown.has_value());
  // The next number is read after the preview and still equals the one shown, so previewing used
  // no number up.
  EXPECT_EQ(shown->summary.billNumber, repository->documents().nextNumber("sale"));

  repository->documents().createBill(lines, paidSale());
  const std::optional<BillDetail> saved = Queries(database).documents().billNow(billId);
  ASSERT_TRUE(saved.has_value());
  // The same bill but for the new ids a save gives its series and lines.
  BillDetail expected = *saved;
  expected.summary.invoice.seriesId = shown->summary.invoice.seriesId;
  // This must hold before the loop, which indexes both line lists by the same position.
  ASSERT_EQ(expected.lines.size(), shown->lines.size());
  for (std::size_t i = 0; i < expected.lines.size(); ++i) expected.lines[i].id = shown->lines[i].id;
  EXPECT_EQ(*shown, expected);
  // Two equal bills could both be wrong, so the payment and the total are also pinned to known
  // values.
  EXPECT_EQ(shown->summary.paidPaise, 10000);
  EXPECT_EQ(shown->paymentModes, std::vector<std::string>{"upi"});
  EXPECT_EQ(shown->summary.invoice.totalPaise, 59000);
}

TEST_F(BillPreviewTest, AsksNoServerAndShowsAFirmsCodeWithoutKeepingIt) {
  FakeNumberServer server;
  // With the server failing, a preview that asked for a number would be refused instead of shown.
  server.fails = true;
  constexpr const char* firm = "0190a1b2-0000-7000-8000-0000000000f1";
  // The firm is stored without a code, so the ST at the head of ST-INV-0001 has to be made while
  // the preview runs. The column reads as none afterwards because that code goes with the rest of
  // the preview.
  run("INSERT INTO firms (id, name, state_code, gstin) VALUES (?, 'Sunrise Traders', '27', '27AAPFU0939F1ZV')",
      {std::string(firm)});
  const auto repository = this->repository({.server = &server});
  BillRequest request = paidSale();
  request.firmId = firm;
  const auto before = snapshot();
  const auto shown = repository->previewBill(saving(request, {line(1)}));
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->summary.billNumber, "ST-INV-0001");
  EXPECT_EQ(server.calls, 0);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(text("SELECT coalesce(code, 'none') FROM firms"), "none");
  // The real save still needs the server.
  EXPECT_EQ(reasonOf([&] { repository->documents().createBill({line(1)}, request); }), "needs_internet_to_number");
  // The count was zero after the preview, so this one call belongs to the save, which asked before
  // it was refused.
  EXPECT_EQ(server.calls, 1);
}

TEST_F(BillPreviewTest, ARefusalPassesAndTheNextSaveIsNumberedNormally) {
  FakeNumberServer server;
  const auto repository = this->repository({.server = &server});
  BillRequest order;
  order.type = "sale_order";
  // A refusal raised inside the callback comes out of previewBill unchanged, as it would from a
  // real save.
  EXPECT_EQ(reasonOf([&] { repository->previewBill(saving(order, {line(1)})); }),
            "A sale order needs the customer.");
  repository->documents().createBill({line(1)}, paidSale());
  // One call in all: the save made it, so the refused preview asked for nothing and did not leave
  // the repository in preview mode.
  EXPECT_EQ(server.calls, 1);
  EXPECT_EQ(integer("SELECT number FROM invoices WHERE id = ?", {std::string(billId)}), 41);
}

TEST_F(BillPreviewTest, ARealSaveWhileAPreviewHoldsTheDatabaseIsRefusedAndNotUndone) {
  FakeNumberServer server;
  const auto repository = this->repository({.server = &server});
  std::string refusal;
  const auto before = snapshot();
  // Both calls meet on one database. If the inner save were let through, its rows would sit among
  // the preview's changes and vanish with them although the caller had been told they were saved.
  // It is therefore refused, and the preview itself still finishes.
  const auto shown = repository->previewBill([&](BillingRepository& preview) {
    // The screen's real save, on the shared repository, while the preview runs.
    refusal = reasonOf([&] { repository->documents().createBill({line(2)}); });
    return preview.documents().createBill({line(1)}, paidSale());
  });
  EXPECT_EQ(refusal, "preview_open");
  ASSERT_TRUE(shown.has_value());
  // The refusal comes before the number request, so no shared number is spent on a bill that is
  // not kept.
  EXPECT_EQ(server.calls, 0);
  EXPECT_EQ(snapshot(), before);
  // Afterwards the shared repository saves, asks the server and keeps it.
  const std::string saved = repository->documents().createBill({line(2)});
  EXPECT_EQ(server.calls, 1);
  EXPECT_EQ(integer("SELECT count(*) FROM invoices WHERE id = ?", {saved}), 1);
}

TEST_F(BillPreviewTest, TaxPreviewOfLines) {
  // Working out tax writes nothing, so it succeeds on a read-only device for a user without
  // rights.
  const auto repository = this->repository({.canWrite = false, .rights = {}});
  const domain::tax::InvoiceResult result = repository->documents().preview(customerId, {line(1), line(2)});
  EXPECT_EQ(result.totalPaise, 35400);
  // CGST of 2700 comes with an equal SGST, so 5400 of the 35400 is tax and 30000 is the taxable
  // amount: 18 percent.
  EXPECT_EQ(result.cgstPaise, 2700);
  EXPECT_EQ(reasonOf([&] { repository->documents().preview(customerId, {}); }), "no_lines");
}

TEST_F(BillPreviewTest, BillNowReadsNothingWithoutTheSeriesRow) {
  const auto repository = this->repository();
  repository->documents().createBill({line(1)}, paidSale());
  ASSERT_TRUE(Queries(database).documents().billNow(billId).has_value());
  // The invoice row stays, but its printed number needs the prefix held in the series row. Without
  // that row the read gives no bill at all, just as for an unknown id.
  run("DELETE FROM invoice_series");
  EXPECT_FALSE(Queries(database).documents().billNow(billId).has_value());
  EXPECT_FALSE(Queries(database).documents().billNow("no-such-bill").has_value());
}

TEST_F(BillPreviewTest, GodownsHoldStockOnlyWhileABalanceIsNotZero) {
  const Queries queries(database);
  EXPECT_FALSE(queries.places().godownsHoldStock());
  const auto move = [&](const std::string& id, std::int64_t qty) {
    run("INSERT INTO stock_movements (id, item_id, godown_id, qty_delta_milli, kind, occurred_on) "
        "VALUES (?, ?, 'g1', ?, 'adjustment', '2026-04-01')",
        {id, itemId(1), qty});
  };
  move("m1", 5000);
  EXPECT_TRUE(queries.places().godownsHoldStock());
  // Both movement rows remain, but 5000 and -5000 add up to zero: the answer follows the balance,
  // not the presence of rows.
  move("m2", -5000);
  EXPECT_FALSE(queries.places().godownsHoldStock());
}

}  // namespace
}  // namespace tamvio::data::repositories::testing

namespace tamvio::data::repositories::testing {
namespace {

using domain::billing::PrefixMap;
using domain::billing::StartNumbers;

class TransactionSettingsTest : public DocumentActionsFixture {
public:
  // The series code ends the default prefixes of the device: code A gives sale orders SO-A, code B
  // gives receipts RCPT-B.
  std::unique_ptr<BillingRepository> settings(std::string seriesCode = "A") {
    return repository({.seriesCode = std::move(seriesCode), .rights = {"settings", "billing"}});
  }
  // A business without stored settings reads as an empty object, so parsing does not meet a null
  // column.
  Json stored() { return Json::parse(text("SELECT coalesce(transaction_settings, '{}') FROM business")); }
};

TEST_F(TransactionSettingsTest, RefusalsComeInTheirOrderAndRecordNothing) {
  struct Case {
    PrefixMap prefixes;
    StartNumbers starts;
    const char* refusal;
  };
  // The starting numbers 0 and 1000000 lie just outside the range, while 1 passes in the last
  // case. A prefix clashes with another kind's plain default (PO) and also with the default
  // carrying this device's code (SO-A). The clash is judged on the state after the whole call:
  // sale may take PO once purchase_order moves to BUY in the same map.
  const Case cases[] = {
      {{}, {{"sale", 0}}, "Not a starting number for sale: 0"},
      {{}, {{"sale", 1000000}}, "Not a starting number for sale: 1000000"},
      {{}, {{"staff", 5}}, "Not a starting number for staff: 5"},
      {{{"sale", "inv"}}, {{"sale", 0}}, "Not a starting number for sale: 0"},  // numbers first
      {{{"sale", "inv"}}, {}, "Not a prefix for sale: inv"},
      {{{"sale", "-INV"}}, {}, "Not a prefix for sale: -INV"},
      {{{"sale", "ABCDEFGHIJ"}}, {}, "Not a prefix for sale: ABCDEFGHIJ"},
      {{{"sale", "PO"}}, {}, "prefix_in_use"},
      {{{"sale", "SO-A"}}, {}, "prefix_in_use"},
      {{{"quotation", ""}, {"sale", ""}}, {}, "prefix_in_use"},
      {{{"sale", "PO"}, {"purchase_order", "BUY"}}, {}, "no refusal"},
      {{{"sale", ""}}, {{"sale", 1}}, "no refusal"},
  };
  const auto repository = settings();
  // The cases share one database, so an accepted case changes the settings for those after it.
  // That is why the accepted ones stand last.
  for (const Case& c : cases) {
    const auto before = snapshot();
    const std::string refusal =
        reasonOf([&] { repository->documents().saveTransactionPrefixes(c.prefixes, c.starts); });
    EXPECT_EQ(refusal, c.refusal);
    if (refusal != "no refusal") {
      EXPECT_EQ(snapshot(), before) << c.refusal;
    }
  }
  // The default repository lacks the settings right. The next check has the right but not a
  // writing device, so each gate is met on its own.
  EXPECT_EQ(reasonOf([&] { this->repository()->settings().saveShippingCharge(false); }), "not_allowed");
  EXPECT_EQ(reasonOf([&] {
              this->repository({.canWrite = false, .rights = {"settings"}})->settings().saveAskSalesman(true);
            }),
            "read_only_device");
}

TEST_F(TransactionSettingsTest, TheClashNamesTheOtherKind) {
  const auto repository = settings();
  // Returns the kind that already holds the prefix, or none when the save went through.
  const auto kindOf = [&](const PrefixMap& prefixes) {
    try {
      repository->documents().saveTransactionPrefixes(prefixes, {});
    } catch (const PrefixInUse& e) {
      return e.kind();
    }
    return std::string("none");
  };
  EXPECT_EQ(kindOf({{"sale", "PO"}}), "purchase_order");
  EXPECT_EQ(kindOf({{"sale", "SO-A"}}), "sale_order");
  EXPECT_EQ(kindOf({{"quotation", ""}, {"sale", ""}}), "sale");  // the first entry in the map's order
  // Sales already numbered in series INV on this device.
  repository->documents().saveTransactionPrefixes({{"sale", "INV"}}, {});
  repository->documents().createBill({line(1)});
  // Sale moves away to SHOP in this very call, yet INV stays taken because a sale was numbered in
  // it. Quotations in the same series would mix two kinds in one run of numbers.
  EXPECT_EQ(kindOf({{"sale", "SHOP"}, {"quotation", "INV"}}), "sale");
}

TEST_F(TransactionSettingsTest, MergesIntoTheStoredObject) {
  // The label must survive the save and the old sale prefix must be replaced, which shows both the
  // merging and the overwriting.
  setTransactionSettings(R"({"shipping_label":"Freight","prefixes":{"sale":"OLD"}})");
  const auto repository = settings();
  repository->documents().saveTransactionPrefixes({{"sale", "SHOP"}, {"quotation", ""}},
                                                  {{"sale", 101}, {"quotation", 1}});
  // Quotation's starting number is missing because 1 is where numbering starts anyway; only 101 is
  // stored. The comparison is on text, so the order of keys counts: existing keys keep their place
  // and new ones follow.
  EXPECT_EQ(stored().dump(),
            R"({"shipping_label":"Freight","prefixes":{"quotation":"","sale":"SHOP"},"start_numbers":{"sale":101}})");
  EXPECT_EQ(lastRow("business").opType, "update");
  EXPECT_EQ(lastRow("business").entityId, businessId);
  repository->settings().saveShippingCharge(false);
  repository->settings().saveAskSalesman(true);
  EXPECT_EQ(stored().dump(),
            R"({"shipping_label":"Freight","prefixes":{"quotation":"","sale":"SHOP"},"start_numbers":{"sale":101},)"
            R"("shipping_charge":false,"ask_salesman":true})");
  // The next sale takes the new prefix and first number.
  repository->documents().createBill({line(1)});
  // A chosen prefix is used as given, without the device's series code, so the number is SHOP-101
  // although this device is A.
  EXPECT_EQ(text("SELECT s.prefix || '-' || i.number FROM invoices i JOIN invoice_series s ON s.id = i.series_id"),
            "SHOP-101");
}

TEST_F(TransactionSettingsTest, StartedKindsOnThisDevice) {
  const auto repository = settings("B");
  EXPECT_EQ(repository->documents().startedKinds(), std::set<std::string>{});
  repository->documents().createBill({line(1)});
  // The payment is inserted directly with a receipt number in this device's default form, which is
  // enough for payment_in to count as started.
  run("INSERT INTO payments (id, direction, mode, amount_paise, paid_on, receipt_number, status) "
      "VALUES ('p1', 'in', 'cash', 100, '2026-04-01', 'RCPT-B-0001', 'active')");
  EXPECT_EQ(repository->documents().startedKinds(), (std::set<std::string>{"sale", "payment_in"}));
  // Asked about prefixes not yet saved, a kind counts as started only if numbers exist under the
  // new prefix. None exist under NEW, so sale drops out, while payment_in keeps its default and
  // stays.
  EXPECT_EQ(repository->documents().startedKinds(PrefixMap{{"sale", "NEW"}}), std::set<std::string>{"payment_in"});
}

}  // namespace
}  // namespace tamvio::data::repositories::testing

namespace tamvio::data::repositories::testing {
namespace {

class RenumberTest : public DocumentActionsFixture {
public:
  FakeNumberServer server;

  // Stores the payload as text, as a refused operation would be kept, so a test can plant any mix
  // of reason and operation.
  void refuse(const std::string& opId, const std::string& entity, const std::string& entityId,
              const std::string& opType, const std::string& reason, const Json& payload, std::int64_t at) {
    run("INSERT INTO sync_rejections (op_id, entity, entity_id, op_type, reason, at, payload) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {opId, entity, entityId, opType, reason, at, payload.dump()});
  }
  local::SyncRejection rejection(const std::string& opId) {
    return sql::requireById<local::SyncRejection>(db(), opId);
  }
};

// Each row from r3 on breaks one condition: r3 was refused for another reason, r4 and r5 are not
// the operations that first create a document, and r6 has no payload to rewrite.
TEST_F(RenumberTest, OnlyNumberRefusalsOfNewDocumentsUnderSharedNumbers) {
  const Json payload = Json::object();
  refuse("r1", "invoice", "b1", "finalize", "number_out_of_sequence", payload, 1);
  refuse("r2", "payment", "p1", "create", "number_not_given", payload, 2);
  refuse("r3", "invoice", "b1", "finalize", "totals_mismatch", payload, 3);
  refuse("r4", "invoice", "b1", "edit", "number_out_of_sequence", payload, 4);
  refuse("r5", "payment", "p1", "cancel", "number_not_given", payload, 5);
  run("INSERT INTO sync_rejections (op_id, entity, entity_id, op_type, reason, at) "
      "VALUES ('r6', 'invoice', 'b1', 'finalize', 'number_not_given', 6)");
  const auto shared = repository({.server = &server});
  // Without a number server the device gives its own numbers, so even r1 and r2 cannot be
  // renumbered there.
  const auto own = repository();
  const std::map<std::string, bool> expected{{"r1", true},  {"r2", true},  {"r3", false},
                                             {"r4", false}, {"r5", false}, {"r6", false}};
  for (const auto& [opId, renumberable] : expected) {
    EXPECT_EQ(shared->documents().canRenumber(rejection(opId)), renumberable) << opId;
    EXPECT_FALSE(own->documents().canRenumber(rejection(opId))) << opId;
    if (!renumberable) {
      EXPECT_EQ(reasonOf([&] { shared->documents().renumberRefused(opId); }), "This change cannot take a new number.");
    }
  }
}

TEST_F(RenumberTest, ABillTakesANewNumberAndItsRefusalsGoAgain) {
  const auto repository = this->repository({.server = &server});
  BillRequest request;
  request.partyId = customerId;
  request.receivedNowPaise = 5000;
  const std::string bill = repository->documents().createBill({line(1)}, request);
  const OutboxRow finalize = lastRow("invoice");
  const OutboxRow payment = lastRow("payment");
  refuse("r-bill", "invoice", bill, "finalize", "number_out_of_sequence", finalize.payload, 10);
  // This payment was refused for its totals, not its number. It still goes again with the bill,
  // because it was received with that bill.
  refuse("r-pay", "payment", payment.entityId, "create", "totals_mismatch", payment.payload, 12);
  // The payload is the array of lines, not an object, so the search for operations tied to the
  // bill has to cope with other shapes. It concerns another bill and must not be sent again.
  refuse("r-other", "invoice", "another-bill", "finalize", "number_not_given", finalize.payload.at("lines"), 11);
  refuse("r-none", "party", customerId, "update", "other", Json::object(), 9);

  // The gates of any change come first, and change nothing.
  const auto before = snapshot();
  EXPECT_EQ(reasonOf([&] {
              this->repository({.canWrite = false, .server = &server})->documents().renumberRefused("r-bill");
            }),
            "read_only_device");
  // Renumbering a sale needs more than the purchases right, though that right is enough for an
  // outgoing payment in the next test.
  EXPECT_EQ(reasonOf([&] {
              this->repository({.rights = {"purchases"}, .server = &server})->documents().renumberRefused("r-bill");
            }),
            "not_allowed");
  server.fails = true;
  EXPECT_EQ(reasonOf([&] { repository->documents().renumberRefused("r-bill"); }), "needs_internet_to_number");
  EXPECT_EQ(snapshot(), before);
  server.fails = false;

  server.answer.number = 57;
  const Renumbered result = repository->documents().renumberRefused("r-bill");
  EXPECT_EQ(result.from, "INV-0041");
  EXPECT_EQ(result.to, "INV-0057");
  EXPECT_EQ(result.resend, (std::vector<std::string>{"r-bill", "r-pay"}));
  EXPECT_EQ(integer("SELECT number FROM invoices WHERE id = ?", {bill}), 57);
  // The stored payload must carry the new number too, or the operation would be sent again with
  // the refused one. The lines stay as they were.
  const Json rewritten = Json::parse(text("SELECT payload FROM sync_rejections WHERE op_id = 'r-bill'"));
  EXPECT_EQ(rewritten["number"], 57);
  EXPECT_EQ(rewritten["lines"], finalize.payload["lines"]);
  EXPECT_EQ(repository->documents().renumberedFrom(bill), "INV-0041");
  // A document that was not renumbered gives nullopt.
  EXPECT_EQ(repository->documents().renumberedFrom("another-bill"), std::nullopt);
}

TEST_F(RenumberTest, AReceiptTakesANumberOfItsDirection) {
  const auto repository = this->repository({.rights = {"purchases"}, .server = &server});
  run("INSERT INTO payments (id, party_id, direction, mode, amount_paise, paid_on, status) "
      "VALUES ('p1', ?, 'out', 'cash', 100, '2026-04-01', 'active')",
      {std::string(supplierId)});
  refuse("r1", "payment", "p1", "create", "number_not_given", Json{{"direction", "out"}, {"amount_paise", 100}}, 1);
  // The server may answer with a prefix other than the one asked for: PAY goes out, PAY-B comes
  // back, and the receipt becomes PAY-B with 8 padded to four digits.
  server.answer = SharedNumber{.number = 8, .prefix = "PAY-B", .seriesId = "s"};
  const Renumbered result = repository->documents().renumberRefused("r1");
  EXPECT_EQ(server.kind, "payment_out");
  EXPECT_EQ(server.prefix, "PAY");
  EXPECT_EQ(result.from, "");
  EXPECT_EQ(result.to, "PAY-B-0008");
  EXPECT_EQ(text("SELECT receipt_number FROM payments WHERE id = 'p1'"), "PAY-B-0008");
  EXPECT_EQ(Json::parse(text("SELECT payload FROM sync_rejections WHERE op_id = 'r1'"))["receipt_number"], "PAY-B-0008");
  // The payment had no receipt number before, but it was renumbered, so a value comes back here
  // and not nullopt.
  EXPECT_EQ(repository->documents().renumberedFrom("p1"), "");
}

}  // namespace
}  // namespace tamvio::data::repositories::testing
