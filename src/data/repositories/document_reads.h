#pragma once
// The reads of documents: the document lists and the recycle bin's bills,
// one bill (live or read once), bill search and bill-field values, repeat
// bills, earlier versions, and what orders and reserving documents still
// hold. Owned by Queries and reached through documents(); it holds nothing
// but the database, so a copy reads the same (a live bill keeps one).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/tables/invoice_versions_table.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/bill_filter.h"
#include "data/repositories/bill_summary.h"
#include "data/repositories/binned_bill.h"
#include "data/repositories/live_query.h"
#include "data/repositories/order_reads.h"
#include "data/repositories/repeat_bill_row.h"
#include "data/repositories/visible_firms.h"

namespace tamvio::data::local {
class AppDatabase;
}

namespace tamvio::data::repositories {

class DocumentReads {
public:
  explicit DocumentReads(local::AppDatabase& database) : database_(&database) {}

  // ---- Document lists

  // Newest saved first, higher number first among equals.
  LiveQuery<std::vector<BillSummary>> bills(BillFilter filter = {}) const;
  // The documents `bills` lists, in its order, as keys: what is due is worked
  // out for each and nothing else is read, so that a list of 100 000 is
  // counted and summed at once and its rows are read only as they are shown.
  LiveQuery<std::vector<BillKey>> billKeys(BillFilter filter) const;
  // The documents at those rows, in the order given; none for a row whose
  // document is gone.
  std::vector<std::optional<BillSummary>> billsAt(const std::vector<std::int64_t>& rowIds) const;
  // The recycle bin's documents, last binned first (the higher number first
  // among equals).
  LiveQuery<std::vector<BinnedBill>> deletedBills() const;

  // ---- Bills

  // One document read once, inside whatever transaction is open (the bill
  // preview reads what it has just written); none when the document or its
  // series row is missing.
  std::optional<BillDetail> billNow(const std::string& id) const;
  // None while the document or its series row is missing.
  LiveQuery<std::optional<BillDetail>> bill(std::string invoiceId) const;
  // By number (dashes optional), party name or any bill-field value, the
  // typed text matching literally; the 20 most recently finalised documents
  // of any type outside the recycle bin.
  // Narrowed, when given, to one creator's documents and to the visible firms.
  std::vector<BillSummary> findBills(std::string_view search,
                                     const std::optional<std::string>& createdBy = std::nullopt,
                                     const std::optional<VisibleFirms>& firms = std::nullopt) const;
  // The distinct values a bill field has held on any document, the one of
  // the latest-dated document first; at most 200.
  std::vector<std::string> billFieldValues(std::string_view fieldName) const;
  // Schedules not deleted whose party exists, by party name, then start.
  LiveQuery<std::vector<RepeatBillRow>> repeatBills() const;
  // The document as it stood before each of its edits, highest version first; read once.
  std::vector<local::InvoiceVersion> invoiceVersions(const std::string& invoiceId) const;

  // ---- Orders and reservations

  // Each line of the order in position order with what is still to be billed
  // on it: the goods of final sales made from the order, per item, are used
  // up by its lines of that item in turn. None of these reads is narrowed to
  // a firm.
  std::vector<OrderPending> orderPending(const std::string& orderId) const;
  // The same, again after every change of documents or their lines.
  LiveQuery<std::vector<OrderPending>> orderPendingLive(std::string orderId) const;
  // Every final sale order with a line still to be billed, oldest saved first.
  std::vector<BillSummary> openOrders() const;
  // The stock held back on `today` (yyyy-MM-dd) by final sale orders (what is
  // still to be billed), and by proformas, quotations still valid and
  // stock-reserving delivery challans from which no final sale or sale order
  // was made; by date, then number. Only one item's lines with `itemId`;
  // the document `except` is left out.
  std::vector<Reservation> reservations(const std::string& today,
                                        const std::optional<std::string>& itemId = std::nullopt,
                                        const std::optional<std::string>& except = std::nullopt) const;
  // The reserved quantity per item id, in thousandths of the stock unit.
  std::map<std::string, std::int64_t> reservedByItem(const std::string& today) const;

private:
  local::AppDatabase* database_;
};

}  // namespace tamvio::data::repositories
