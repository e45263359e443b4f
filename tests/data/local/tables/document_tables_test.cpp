/*
 * Holds hand-written column lists for the bill and payment tables and checks the declared tables
 * against them. Each list is one TableShape, which a test hands to expectTableAsDocumented along
 * with the table's row type and its partial-row type; the helper opens its own in-memory database,
 * creates the table and runs the stored-shape check before the insert check. Columns are matched
 * by position, so a list must keep the order of the declaration. Two more tests pin the complete
 * text of a refused insert and the order and form of the JSON keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/local/tables/invoice_lines_table.h"
#include "data/local/tables/invoice_series_table.h"
#include "data/local/tables/invoice_versions_table.h"
#include "data/local/tables/invoices_table.h"
#include "data/local/tables/payment_allocations_table.h"
#include "data/local/tables/payments_table.h"
#include "column_expectations.h"

namespace tamvio::data::local {
namespace {

using documented::TableShape;

// Columns as documented: {sql name, field, type, not null, default as SQLite shows it}.
const TableShape invoiceSeries{"invoice_series",
    {{"id", "id", "TEXT", true, nullptr},
     {"prefix", "prefix", "TEXT", true, nullptr},
     {"owner_device_id", "ownerDeviceId", "TEXT", true, nullptr}},
    {"id", "prefix", "owner_device_id"}};

// Defaults are written as SQL literals, quotes included, because the same string is compared with
// dflt_value and later with quote() of the stored column: type must show 'sale' with its quotes
// both times, and version a bare 1. The required list holds the columns that are NOT NULL and have
// no default, so number is in it while status, which falls back to 'final', is not. Dates such as
// due_date are TEXT, whereas edited_at is DATETIME and so expected as INTEGER in the file and
// Timestamp in memory.
const TableShape invoices{"invoices",
    {{"id", "id", "TEXT", true, nullptr},
     {"type", "type", "TEXT", true, "'sale'"},
     {"supplier_bill_number", "supplierBillNumber", "TEXT", false, nullptr},
     {"supplier_bill_date", "supplierBillDate", "TEXT", false, nullptr},
     {"valid_until", "validUntil", "TEXT", false, nullptr},
     {"source_document_id", "sourceDocumentId", "TEXT", false, nullptr},
     {"due_date", "dueDate", "TEXT", false, nullptr},
     {"repeat_bill_id", "repeatBillId", "TEXT", false, nullptr},
     {"cash_customer_name", "cashCustomerName", "TEXT", false, nullptr},
     {"cash_customer_phone", "cashCustomerPhone", "TEXT", false, nullptr},
     {"billing_address", "billingAddress", "TEXT", false, nullptr},
     {"shipping_address", "shippingAddress", "TEXT", false, nullptr},
     {"version", "version", "INTEGER", true, "1"},
     {"edited_at", "editedAt", "DATETIME", false, nullptr},
     {"edited_by", "editedBy", "TEXT", false, nullptr},
     {"edited_by_name", "editedByName", "TEXT", false, nullptr},
     {"edited_after_filing", "editedAfterFiling", "BOOLEAN", true, "0"},
     {"binned_at", "binnedAt", "DATETIME", false, nullptr},
     {"binned_by", "binnedBy", "TEXT", false, nullptr},
     {"binned_by_name", "binnedByName", "TEXT", false, nullptr},
     {"reserves_stock", "reservesStock", "BOOLEAN", true, "0"},
     {"tax_in_cost", "taxInCost", "BOOLEAN", true, "0"},
     {"custom_fields", "customFields", "TEXT", false, nullptr},
     {"salesman_id", "salesmanId", "TEXT", false, nullptr},
     {"referrer_id", "referrerId", "TEXT", false, nullptr},
     {"commission_paise", "commissionPaise", "INTEGER", true, "0"},
     {"godown_id", "godownId", "TEXT", false, nullptr},
     {"firm_id", "firmId", "TEXT", false, nullptr},
     {"transport", "transport", "TEXT", false, nullptr},
     {"prescription", "prescription", "TEXT", false, nullptr},
     {"points_redeemed", "pointsRedeemed", "INTEGER", true, "0"},
     {"tds_rate_id", "tdsRateId", "TEXT", false, nullptr},
     {"tds_milli_pct", "tdsMilliPct", "INTEGER", true, "0"},
     {"tds_paise", "tdsPaise", "INTEGER", true, "0"},
     {"tcs_rate_id", "tcsRateId", "TEXT", false, nullptr},
     {"tcs_milli_pct", "tcsMilliPct", "INTEGER", true, "0"},
     {"tcs_paise", "tcsPaise", "INTEGER", true, "0"},
     {"series_id", "seriesId", "TEXT", true, nullptr},
     {"number", "number", "INTEGER", true, nullptr},
     {"status", "status", "TEXT", true, "'final'"},
     {"party_id", "partyId", "TEXT", false, nullptr},
     {"invoice_date", "invoiceDate", "TEXT", true, nullptr},
     {"place_of_supply", "placeOfSupply", "TEXT", false, nullptr},
     {"subtotal_paise", "subtotalPaise", "INTEGER", true, nullptr},
     {"cgst_paise", "cgstPaise", "INTEGER", true, nullptr},
     {"sgst_paise", "sgstPaise", "INTEGER", true, nullptr},
     {"igst_paise", "igstPaise", "INTEGER", true, nullptr},
     {"round_off_paise", "roundOffPaise", "INTEGER", true, nullptr},
     {"total_paise", "totalPaise", "INTEGER", true, nullptr},
     {"notes", "notes", "TEXT", false, nullptr},
     {"finalized_at", "finalizedAt", "DATETIME", true, nullptr},
     {"cancelled_at", "cancelledAt", "DATETIME", false, nullptr},
     {"cancel_reason", "cancelReason", "TEXT", false, nullptr},
     {"created_by", "createdBy", "TEXT", false, nullptr},
     {"created_by_name", "createdByName", "TEXT", false, nullptr}},
    {"id", "series_id", "number", "invoice_date", "subtotal_paise", "cgst_paise", "sgst_paise", "igst_paise", "round_off_paise", "total_paise", "finalized_at"}};

// price_includes_tax is a boolean without a default, so it belongs in the required list and an
// insert that omits it must be refused. It is also the one BOOLEAN here, which means the CREATE
// text must contain the word CHECK exactly once. unit_size_milli is NOT NULL too but stays
// optional, and a line inserted without it must read back 1000.
const TableShape invoiceLines{"invoice_lines",
    {{"id", "id", "TEXT", true, nullptr},
     {"invoice_id", "invoiceId", "TEXT", true, nullptr},
     {"source_line_id", "sourceLineId", "TEXT", false, nullptr},
     {"item_id", "itemId", "TEXT", false, nullptr},
     {"position", "position", "INTEGER", true, nullptr},
     {"name", "name", "TEXT", true, nullptr},
     {"hsn_sac", "hsnSac", "TEXT", false, nullptr},
     {"unit", "unit", "TEXT", true, nullptr},
     {"qty_milli", "qtyMilli", "INTEGER", true, nullptr},
     {"unit_size_milli", "unitSizeMilli", "INTEGER", true, "1000"},
     {"batch_id", "batchId", "TEXT", false, nullptr},
     {"serials", "serials", "TEXT", false, nullptr},
     {"details", "details", "TEXT", false, nullptr},
     {"unit_price_paise", "unitPricePaise", "INTEGER", true, nullptr},
     {"discount_paise", "discountPaise", "INTEGER", true, nullptr},
     {"price_includes_tax", "priceIncludesTax", "BOOLEAN", true, nullptr},
     {"tax_rate_bp", "taxRateBp", "INTEGER", true, nullptr},
     {"taxable_paise", "taxablePaise", "INTEGER", true, nullptr},
     {"cgst_paise", "cgstPaise", "INTEGER", true, nullptr},
     {"sgst_paise", "sgstPaise", "INTEGER", true, nullptr},
     {"igst_paise", "igstPaise", "INTEGER", true, nullptr},
     {"total_paise", "totalPaise", "INTEGER", true, nullptr}},
    {"id", "invoice_id", "position", "name", "unit", "qty_milli", "unit_price_paise", "discount_paise", "price_includes_tax", "tax_rate_bp", "taxable_paise", "cgst_paise", "sgst_paise", "igst_paise", "total_paise"}};

// Unlike invoices.version, which defaults to 1, version has no default here, so every insert has
// to name it. Both replaced_by columns may be NULL, while replaced_at may not.
const TableShape invoiceVersions{"invoice_versions",
    {{"id", "id", "TEXT", true, nullptr},
     {"invoice_id", "invoiceId", "TEXT", true, nullptr},
     {"version", "version", "INTEGER", true, nullptr},
     {"snapshot", "snapshot", "TEXT", true, nullptr},
     {"replaced_by", "replacedBy", "TEXT", false, nullptr},
     {"replaced_by_name", "replacedByName", "TEXT", false, nullptr},
     {"replaced_at", "replacedAt", "DATETIME", true, nullptr}},
    {"id", "invoice_id", "version", "snapshot", "replaced_at"}};

// firm_id comes before id because the list follows the column order in the file; the helper finds
// the primary key by the name id, not by position. with_bill is a nullable boolean: its CHECK must
// still refuse 2 and -1, yet NULL has to pass, since NULL IN (0, 1) is NULL and SQLite fails a
// CHECK only when it is false.
const TableShape payments{"payments",
    {{"firm_id", "firmId", "TEXT", false, nullptr},
     {"id", "id", "TEXT", true, nullptr},
     {"party_id", "partyId", "TEXT", false, nullptr},
     {"direction", "direction", "TEXT", true, nullptr},
     {"mode", "mode", "TEXT", true, nullptr},
     {"amount_paise", "amountPaise", "INTEGER", true, nullptr},
     {"discount_paise", "discountPaise", "INTEGER", true, "0"},
     {"tds_paise", "tdsPaise", "INTEGER", true, "0"},
     {"tcs_paise", "tcsPaise", "INTEGER", true, "0"},
     {"account_id", "accountId", "TEXT", false, nullptr},
     {"paid_on", "paidOn", "TEXT", true, nullptr},
     {"reference", "reference", "TEXT", false, nullptr},
     {"note", "note", "TEXT", false, nullptr},
     {"receipt_number", "receiptNumber", "TEXT", false, nullptr},
     {"version", "version", "INTEGER", true, "1"},
     {"with_bill", "withBill", "BOOLEAN", false, nullptr},
     {"status", "status", "TEXT", true, "'active'"},
     {"cancelled_at", "cancelledAt", "DATETIME", false, nullptr},
     {"created_by", "createdBy", "TEXT", false, nullptr},
     {"created_by_name", "createdByName", "TEXT", false, nullptr}},
    {"id", "direction", "mode", "amount_paise", "paid_on"}};

// Every column is required, so the helper has no default to read back: it tries four inserts with
// one column missing, then one complete insert.
const TableShape paymentAllocations{"payment_allocations",
    {{"id", "id", "TEXT", true, nullptr},
     {"payment_id", "paymentId", "TEXT", true, nullptr},
     {"invoice_id", "invoiceId", "TEXT", true, nullptr},
     {"amount_paise", "amountPaise", "INTEGER", true, nullptr}},
    {"id", "payment_id", "invoice_id", "amount_paise"}};

// With three required columns the helper makes three refused inserts; the one without
// owner_device_id, for instance, must complain about ownerDeviceId alone. The table must then
// count 0 rows before the complete insert is accepted.
TEST(DocumentTables, InvoiceSeriesAsDocumented) {
  documented::expectTableAsDocumented<InvoiceSery, InvoiceSeriesCompanion>(invoiceSeries);
}
// Eleven required columns give eleven refused inserts. The accepted row holds only sample values,
// 7 in each required integer column and "x" in each required text column, so the table must not
// restrict them further.
TEST(DocumentTables, InvoicesAsDocumented) { documented::expectTableAsDocumented<Invoice, InvoicesCompanion>(invoices); }
TEST(DocumentTables, InvoiceLinesAsDocumented) {
  documented::expectTableAsDocumented<InvoiceLine, InvoiceLinesCompanion>(invoiceLines);
}
TEST(DocumentTables, InvoiceVersionsAsDocumented) {
  documented::expectTableAsDocumented<InvoiceVersion, InvoiceVersionsCompanion>(invoiceVersions);
}
// The row type drives table creation and the shape check, the companion type the inserts, so the
// two must describe the same table as the list. An ASSERT failing in the shape check leaves only
// that function, and the insert check still runs.
TEST(DocumentTables, PaymentsAsDocumented) { documented::expectTableAsDocumented<Payment, PaymentsCompanion>(payments); }
TEST(DocumentTables, PaymentAllocationsAsDocumented) {
  documented::expectTableAsDocumented<PaymentAllocation, PaymentAllocationsCompanion>(paymentAllocations);
}

// expectInsertRules compares just the end of the message, so the start is pinned here: the
// companion's name, then each field as Value(...) or Value.absent(). rowid is printed as absent
// too but gets no reason line, because it is not a required column.
TEST(DocumentTables, ASeriesWithoutItsOwnerIsRefusedWithTheWholeMessage) {
  sql::Connection db(":memory:");
  db.exec(sql::createTableSql<InvoiceSery>());
  try {
    sql::insert(db, InvoiceSeriesCompanion{.id = std::string("s1"), .prefix = std::string("INV-A")});
    // FAIL returns from the test at once, so an insert that wrongly passes is not followed by the
    // second one with the same id.
    FAIL();
  } catch (const core::FormatError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Sorry, InvoiceSeriesCompanion(id: Value(s1), prefix: Value(INV-A), ownerDeviceId: Value.absent(), "
              "rowid: Value.absent()) cannot be used for that because: \n"
              "• ownerDeviceId: This value was required, but isn't present\n");
  }
  // The empty text is a value: a series created without an owner stores it.
  sql::insert(db, InvoiceSeriesCompanion{.id = std::string("s1"), .prefix = std::string("INV-A"),
                                         .ownerDeviceId = std::string()});
  sql::Statement select(db, "SELECT * FROM invoice_series");
  // mapRow reads the statement's current row, so step must have produced one first.
  ASSERT_TRUE(select.step());
  // The empty owner prints as nothing between the colon and the bracket.
  EXPECT_EQ(sql::toString(sql::mapRow<InvoiceSery>(select)), "InvoiceSery(id: s1, prefix: INV-A, ownerDeviceId: )");
}

// Relies on ordered_json keeping keys in insertion order; the default json type sorts them by
// name, which would hide a changed order. An empty object gives an empty list.
std::vector<std::string> jsonKeys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// The snapshot of an edited bill stores these keys in this order.
TEST(DocumentTables, InvoiceAndLineJsonKeepTheSnapshotKeyOrder) {
  // These are the field names of the invoices list above, in the same order, so moving, adding or
  // renaming a column means changing both.
  const std::vector<std::string> invoiceKeys{
      "id", "type", "supplierBillNumber", "supplierBillDate", "validUntil", "sourceDocumentId", "dueDate",
      "repeatBillId", "cashCustomerName", "cashCustomerPhone", "billingAddress", "shippingAddress", "version",
      "editedAt", "editedBy", "editedByName", "editedAfterFiling", "binnedAt", "binnedBy", "binnedByName",
      "reservesStock", "taxInCost", "customFields", "salesmanId", "referrerId", "commissionPaise", "godownId",
      "firmId", "transport", "prescription", "pointsRedeemed", "tdsRateId", "tdsMilliPct", "tdsPaise", "tcsRateId",
      "tcsMilliPct", "tcsPaise", "seriesId", "number", "status", "partyId", "invoiceDate", "placeOfSupply",
      "subtotalPaise", "cgstPaise", "sgstPaise", "igstPaise", "roundOffPaise", "totalPaise", "notes", "finalizedAt",
      "cancelledAt", "cancelReason", "createdBy", "createdByName"};
  const std::vector<std::string> lineKeys{
      "id", "invoiceId", "sourceLineId", "itemId", "position", "name", "hsnSac", "unit", "qtyMilli", "unitSizeMilli",
      "batchId", "serials", "details", "unitPricePaise", "discountPaise", "priceIncludesTax", "taxRateBp",
      "taxablePaise", "cgstPaise", "sgstPaise", "igstPaise", "totalPaise"};
  // Default-constructed rows are enough, because a field without a value must still produce its
  // key. Comparing whole vectors catches a missing, extra or misplaced key alike.
  EXPECT_EQ(jsonKeys(sql::toJson(Invoice{})), invoiceKeys);
  EXPECT_EQ(jsonKeys(sql::toJson(InvoiceLine{})), lineKeys);
  // JSON-text columns stay strings inside the snapshot; booleans are true or false.
  InvoiceLine line;
  // The value is text that happens to look like a JSON array. Were it parsed and nested in the
  // snapshot, the comparison below would set an array against a string and fail.
  line.serials = R"(["A1","A2"])";
  line.priceIncludesTax = true;
  const nlohmann::ordered_json json = sql::toJson(line);
  EXPECT_EQ(json["serials"], R"(["A1","A2"])");
  // JSON booleans and numbers do not compare equal, so writing the stored form 1 would fail here.
  EXPECT_EQ(json["priceIncludesTax"], true);
}

}  // namespace
}  // namespace tamvio::data::local
