/*
 * Pins the JSON form of the bill, stock and money records: what toJson writes, in which order, and
 * what fromJson accepts. throughText sends a record through its text and back, while fullLine and
 * fullInvoice supply well-filled bills. The first test compares the text before and after the
 * trip, the next two fix the key lists and the rules for leaving keys out, and the last changes
 * single keys of a good payload to separate refused values from tolerated ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "data/local/records/goods_record.h"
#include "data/local/records/invoice_record.h"
#include "data/local/records/money_records.h"
#include "data/local/records/payment_record.h"
#include "data/local/records/transfer_record.h"
#include "data/local/store/sync_op.h"

namespace tamvio::data::local::records {
namespace {

// A record with every key present, written, sent as text, read and written again.
template <typename Record>
std::string throughText(const Record& record) {
  // Two different losses are caught here. The equality check finds a field that toJson or fromJson
  // drops or alters, and the second text, which the caller compares with the first, finds a change
  // in key order or form that equal records would hide.
  const std::string sent = record.toJson().dump();
  const Record read = Record::fromJson(Json::parse(sent));
  EXPECT_EQ(read, record);
  return read.toJson().dump();
}

// The amounts agree with one another: 2000 thousandths at 50000 paise make 100000, less 100 gives
// 99900. With 500 basis points of tax inside the price, 99900 / 1.05 rounds to 95143 taxable, and
// the remaining 4757 is split into 2379 and 2378.
InvoiceLineRecord fullLine() {
  return InvoiceLineRecord{
      .id = "l1",
      .itemId = "item-1",
      .sourceLineId = "order-line-1",
      .name = "Rice 5 kg",
      .hsnSac = "1006",
      .unit = "bag",
      .qtyMilli = 2000,
      .unitSizeMilli = 5000,
      .details = Json{{"batch", "B7"}, {"mrp_paise", 60000}},
      .batchId = "batch-7",
      .serials = {"S1", "S2"},
      .unitPricePaise = 50000,
      .discountPaise = 100,
      .priceIncludesTax = true,
      .taxRateBp = 500,
      .taxablePaise = 95143,
      .cgstPaise = 2379,
      .sgstPaise = 2378,
      .igstPaise = 0,
      .totalPaise = 99900,
      .movesStock = true,
  };
}

// The totals build on fullLine: 95143 + 2379 + 2378 = 99900, and 100 of rounding gives 100000. The
// tds amount is 1000 thousandths of a percent, so 1%, of 99900, which is 999. The second line sets
// just four fields, so a sparse line makes the trip beside a full one. A new field of the record
// needs a value here, or the round trip would not notice its loss.
InvoiceRecord fullInvoice() {
  return InvoiceRecord{
      .baseVersion = 2,
      .editedAt = "2026-04-01T06:30:00.000Z",
      .type = "purchase",
      .reservesStock = true,
      .supplierBillNumber = "SB-9",
      .supplierBillDate = "2026-03-30",
      .validUntil = "2026-04-30",
      .sourceDocumentId = "po-1",
      .repeatBillId = "repeat-1",
      .dueDate = "2026-04-15",
      .seriesId = "series-1",
      .number = 17,
      .seriesStart = 5,
      .invoiceDate = "2026-04-01",
      .partyId = "party-1",
      .placeOfSupply = "27",
      .gstMode = "composition",
      .supplierGst = true,
      .businessStateCode = "27",
      .notes = "thanks",
      .cashCustomerName = "Meera",
      .cashCustomerPhone = "9800000000",
      .billingAddress = "4 MG Road",
      .shippingAddress = "5 MG Road",
      .roundOff = false,
      .customFields = Json{{"1", "PO-77"}},
      .salesmanId = "staff-1",
      .referrerId = "agent-1",
      .commissionPaise = 500,
      .godownId = "godown-1",
      .firmId = "firm-1",
      .transport = Json{{"vehicle_no", "MH12AB1234"}},
      .prescription = Json{{"doctor", "Dr Rao"}},
      .tds = Withholding{.rateId = "rate-1", .milliPct = 1000, .paise = 999},
      .tcs = Withholding{.rateId = "rate-2", .milliPct = 100, .paise = 99},
      .pointsRedeemed = 10,
      .madeByName = "Asha",
      .finalizedAt = "2026-04-01T11:00:00+05:30",
      .subtotalPaise = 95143,
      .cgstPaise = 2379,
      .sgstPaise = 2378,
      .igstPaise = 0,
      .roundOffPaise = 100,
      .totalPaise = 100000,
      .lines = {fullLine(), InvoiceLineRecord{.id = "l2", .name = "Carry bag", .unit = "pcs", .qtyMilli = 1000}},
  };
}

TEST(Records, EveryKindSurvivesItsTextWhole) {
  const TransferRecord transfer{
      .number = "TRF-A-0001",
      .transferDate = "2026-04-01",
      .fromGodownId = "godown-1",
      .toGodownId = std::nullopt,
      .firmId = "firm-1",
      .note = "to the shop",
      .lines = {{.id = "t1", .itemId = "item-1", .qtyMilli = 3000, .batchId = "batch-1", .serials = {"S1"}},
                {.id = "t2", .itemId = "item-2", .qtyMilli = 1000}},
  };
  const GoodsRecord goods{
      .lines = {{.id = "g1", .itemId = "item-1", .qtyMilli = 2000, .batchId = "batch-1", .serials = {"S1", "S2"}},
                {.id = "g2", .qtyMilli = 1000}},
      .totalPaise = 50000,
      .partyId = "party-1",
      .invoiceDate = "2026-04-01",
      .godownId = "godown-1",
      .firmId = "firm-1",
      .tcsPaise = 50,
      .baseVersion = 2,
      .previousLineIds = {"g0"},
      .cancelledAt = "2026-04-02T10:00:00Z",
  };
  const PaymentRecord payment{
      .firmId = "firm-1",
      .partyId = "party-1",
      .direction = "in",
      .mode = "upi",
      .accountId = "account-1",
      .amountPaise = 99000,
      .discountPaise = 500,
      .tdsPaise = 1000,
      .tcsPaise = 10,
      .paidOn = "2026-04-01",
      .reference = "UTR 1",
      .note = "April",
      .receiptNumber = "RCP-0001",
      .madeByName = "Asha",
      .withBill = false,
      .allocations = {{.id = "a1", .invoiceId = "inv-1", .amountPaise = 60000},
                      {.id = "a2", .invoiceId = "inv-2", .amountPaise = 39000}},
  };
  const ExpenseRecord expense{.firmId = "firm-1", .category = "Rent", .amountPaise = 1500000, .mode = "bank",
                              .accountId = "account-1", .paidOn = "2026-04-01", .note = "April",
                              .madeByName = "Asha"};
  const MoneyMovementRecord movement{.kind = "deposit", .fromKind = "cash", .fromAccountId = "account-0",
                                     .toKind = "bank", .toAccountId = "account-1", .amountPaise = 200000,
                                     .movedOn = "2026-04-01", .note = "to bank", .madeByName = "Asha"};
  const StaffPaymentRecord staff{.staffId = "staff-1", .kind = "salary", .month = "2026-03",
                                 .amountPaise = 1200000, .advanceDeductedPaise = 100000, .mode = "cash",
                                 .accountId = "account-0", .paidOn = "2026-04-01", .note = "March",
                                 .madeByName = "Asha"};

  // The records have different types, so a function object hides the type and one loop can run
  // them all. The expected text is taken when the table is built, before the trip.
  struct Case {
    std::string label;
    std::function<std::string()> throughText;
    std::string sent;
  };
  const std::vector<Case> cases = {
      {"invoice", [] { return throughText(fullInvoice()); }, fullInvoice().toJson().dump()},
      {"transfer", [&] { return throughText(transfer); }, transfer.toJson().dump()},
      {"goods", [&] { return throughText(goods); }, goods.toJson().dump()},
      {"payment", [&] { return throughText(payment); }, payment.toJson().dump()},
      {"expense", [&] { return throughText(expense); }, expense.toJson().dump()},
      {"money movement", [&] { return throughText(movement); }, movement.toJson().dump()},
      {"staff payment", [&] { return throughText(staff); }, staff.toJson().dump()},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.throughText(), row.sent);
  }
}

// The wire form of a bill is fixed: outboxes hold it and the server reads it.
TEST(Records, AnInvoiceKeepsItsKeysTheirOrderAndWhatItLeavesOut) {
  std::string keys;
  // Held in a variable because items() refers to the JSON it was called on; before C++23 a
  // temporary would be gone by the time the loop body ran.
  const Json invoice = fullInvoice().toJson();
  for (const auto& [key, value] : invoice.items()) keys += key + " ";
  // One string holds names and order together, so a key that is added, renamed, dropped or moved
  // fails the test. The nested withholdings come out flat, as three keys each with a tds_ or tcs_
  // prefix.
  EXPECT_EQ(keys,
            "base_version edited_at type reserves_stock supplier_bill_number supplier_bill_date valid_until "
            "source_document_id repeat_bill_id due_date series_id number series_start invoice_date party_id "
            "place_of_supply gst_mode supplier_gst business_state_code notes cash_customer_name cash_customer_phone "
            "billing_address shipping_address round_off custom_fields salesman_id referrer_id commission_paise "
            "godown_id firm_id transport prescription tds_rate_id tds_milli_pct tds_paise tcs_rate_id tcs_milli_pct "
            "tcs_paise points_redeemed made_by_name finalized_at subtotal_paise cgst_paise sgst_paise igst_paise "
            "round_off_paise total_paise lines ");
  std::string lineKeys;
  const Json line = fullLine().toJson();
  for (const auto& [key, value] : line.items()) lineKeys += key + " ";
  EXPECT_EQ(lineKeys,
            "id item_id source_line_id name hsn_sac unit qty_milli unit_size_milli details batch_id serials "
            "unit_price_paise discount_paise price_includes_tax tax_rate_bp taxable_paise cgst_paise sgst_paise "
            "igst_paise total_paise moves_stock ");

  // A bare sale: the keys that are written as null stay, the others go.
  const InvoiceRecord bare{.invoiceDate = "2026-04-01", .lines = {InvoiceLineRecord{.id = "l1"}}};
  // Zero amounts are written, and so are nulls for keys such as party_id and item_id, while type,
  // number and round_off vanish when left unset. The line shows the same split for booleans:
  // price_includes_tax appears as false, but moves_stock does not appear.
  EXPECT_EQ(bare.toJson().dump(),
            R"({"invoice_date":"2026-04-01","party_id":null,"place_of_supply":null,"business_state_code":null,)"
            R"("notes":null,"subtotal_paise":0,"cgst_paise":0,"sgst_paise":0,"igst_paise":0,"round_off_paise":0,)"
            R"("total_paise":0,"lines":[{"id":"l1","item_id":null,"name":"","hsn_sac":null,"unit":"","qty_milli":0,)"
            R"("unit_price_paise":0,"discount_paise":0,"price_includes_tax":false,"tax_rate_bp":0,"taxable_paise":0,)"
            R"("cgst_paise":0,"sgst_paise":0,"igst_paise":0,"total_paise":0}]})");
}

// Keys that depend on others: a withholding's three keys stand or fall
// together, and the commission is written with any referrer.
TEST(Records, GroupedAndDependentKeys) {
  const InvoiceRecord bare{.invoiceDate = "2026-04-01"};
  const auto keysOf = [](const InvoiceRecord& record) {
    std::string keys;
    const Json json = record.toJson();
    for (const auto& [key, value] : json.items()) {
      if (key.starts_with("tds") || key.starts_with("commission")) keys += key + " ";
    }
    return keys;
  };
  InvoiceRecord referred = bare;
  referred.referrerId = "agent-1";
  InvoiceRecord withheld = bare;
  // A withholding with nothing filled in still counts as present: the percentage and the amount
  // are written, while the rate id key is left out because no rate is named.
  withheld.tds = Withholding{};
  EXPECT_EQ(keysOf(bare), "");
  EXPECT_EQ(keysOf(referred), "commission_paise ");
  EXPECT_EQ(keysOf(withheld), "tds_milli_pct tds_paise ");

  const Json base = bare.toJson();
  // When reading, one non-null key of the three is enough to create a withholding, with its other
  // fields at their defaults, and three nulls read the same as no keys at all.
  for (const auto& [label, extra, expected] : std::vector<std::tuple<std::string, Json, std::optional<Withholding>>>{
           {"none", Json::object(), std::nullopt},
           {"all null", Json{{"tds_rate_id", nullptr}, {"tds_milli_pct", nullptr}, {"tds_paise", nullptr}}, std::nullopt},
           {"only the amount", Json{{"tds_paise", 99}}, Withholding{.paise = 99}},
           {"only the rate", Json{{"tds_rate_id", "rate-1"}}, Withholding{.rateId = "rate-1"}},
       }) {
    SCOPED_TRACE(label);
    Json payload = base;
    payload.update(extra);
    EXPECT_EQ(InvoiceRecord::fromJson(payload).tds, expected);
  }
  Json mistyped = base;
  // The other two tcs keys are missing, so the type is checked even when the group is incomplete.
  mistyped["tcs_milli_pct"] = "1%";
  EXPECT_THROW(InvoiceRecord::fromJson(mistyped), core::FormatError);
}

TEST(Records, ReadingRefusesMistypedValuesAndKeepsTheLenientKeysLenient) {
  const Json good = fullInvoice().toJson();
  // Copies a payload that reads well and changes one key, so a refusal can be laid to that key.
  const auto with = [&](const std::string& key, const Json& value) {
    Json payload = good;
    payload[key] = value;
    return payload;
  };
  // A null date is refused like a wrong type, so the invoice date is required, while null is
  // accepted for keys such as party_id.
  for (const auto& [label, payload] : std::vector<std::pair<std::string, Json>>{
           {"salesman as a number", with("salesman_id", 7)},
           {"godown as an object", with("godown_id", Json::object())},
           {"no invoice date", with("invoice_date", nullptr)},
           {"TDS as text", with("tds_paise", "999")},
           {"lines not a list", with("lines", "l1")},
       }) {
    SCOPED_TRACE(label);
    EXPECT_THROW(InvoiceRecord::fromJson(payload), core::FormatError);
  }

  // fullInvoice has a real value for each of these four keys, so the empty results come from the
  // stray values. Text in place of an object, a boolean or a number reads as unset, and an empty
  // custom_fields object counts as no fields.
  Json strays = with("transport", "by road");
  strays.update(Json{{"supplier_gst", "yes"}, {"series_start", "five"}, {"custom_fields", Json::object()}});
  const InvoiceRecord lenient = InvoiceRecord::fromJson(strays);
  EXPECT_EQ(lenient.transport, std::nullopt);
  EXPECT_FALSE(lenient.supplierGst);
  EXPECT_EQ(lenient.seriesStart, std::nullopt);
  EXPECT_EQ(lenient.customFields, std::nullopt);

  Json payment = PaymentRecord{.direction = "in", .mode = "cash", .paidOn = "2026-04-01"}.toJson();
  // A missing list reads as an empty one, but a list that is there has its elements checked: the
  // text a1 is not an allocation object, and the whole payment is refused.
  payment.erase("allocations");
  EXPECT_TRUE(PaymentRecord::fromJson(payment).allocations.empty()) << "a payment may come without allocations";
  payment["allocations"] = Json::array({"a1"});
  EXPECT_THROW(PaymentRecord::fromJson(payment), core::FormatError);
}

}  // namespace
}  // namespace tamvio::data::local::records
