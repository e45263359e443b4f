// The record createBill queues is the one the store applies: the outbox text
// reads back into the same record, and the keys that are easy to lose on the
// way (salesman, godown, source document and line) reach the saved rows.
#include <gtest/gtest.h>

#include "billing_repository_fixture.h"
#include "data/local/records/invoice_record.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/invoice_lines_table.h"
#include "data/local/tables/invoices_table.h"
#include "data/repositories/document_commands.h"

namespace tamvio::data::repositories::testing {
namespace {

using local::records::InvoiceRecord;

class BillRecordTest : public BillingFixture {};

TEST_F(BillRecordTest, TheQueuedRecordReadsBackAndReachesTheRows) {
  const std::string salesman = "0190a1b2-0000-7000-8000-0000000005a1";
  const std::string godown = "0190a1b2-0000-7000-8000-0000000006d1";
  const std::string order = "0190a1b2-0000-7000-8000-0000000007e1";
  const std::string orderLine = "0190a1b2-0000-7000-8000-0000000007e2";
  BillLine fromOrder = line(2, 3);
  fromOrder.sourceLineId = orderLine;
  BillRequest request{.partyId = std::string(customerId), .sourceDocumentId = order, .notes = "Deliver by noon",
                      .salesmanId = salesman, .godownId = godown, .receivedNowPaise = 10000};
  request.customFields = {{"Vehicle", "MH12 AB 1234"}};

  const std::string id = repository()->documents().createBill({line(1), fromOrder}, request);

  const OutboxRow row = lastRow("invoice");
  ASSERT_EQ(row.entityId, id);
  const InvoiceRecord record = InvoiceRecord::fromJson(row.payload);
  EXPECT_EQ(record.toJson().dump(), row.payload.dump());

  const auto saved = sql::requireById<local::Invoice>(db(), id);
  EXPECT_EQ(saved.salesmanId, salesman);
  EXPECT_EQ(saved.godownId, godown);
  EXPECT_EQ(saved.sourceDocumentId, order);
  EXPECT_EQ(saved.notes, "Deliver by noon");
  EXPECT_EQ(saved.partyId, customerId);
  EXPECT_EQ(integer("SELECT count(*) FROM invoice_lines WHERE invoice_id = ? AND source_line_id = ?", {id, orderLine}),
            1);
  EXPECT_EQ(integer("SELECT count(*) FROM stock_movements WHERE godown_id = ?", {godown}), 2);
}

// Each line carries whether it moves stock as this computer sees the item,
// so a computer whose copy of the item differs posts the same movements.
TEST_F(BillRecordTest, EachLineCarriesItsStockEffect) {
  run("UPDATE items SET track_stock = 0 WHERE id = ?", {itemId(2)});
  BillLine loose = line(3);
  loose.itemId = std::nullopt;

  repository()->documents().createBill({line(1), line(2), loose}, BillRequest{.partyId = std::string(customerId)});

  const InvoiceRecord record = InvoiceRecord::fromJson(lastRow("invoice").payload);
  ASSERT_EQ(record.lines.size(), 3u);
  EXPECT_EQ(record.lines[0].movesStock, true);
  EXPECT_EQ(record.lines[1].movesStock, false);
  EXPECT_EQ(record.lines[2].movesStock, false);
}

}  // namespace
}  // namespace tamvio::data::repositories::testing
