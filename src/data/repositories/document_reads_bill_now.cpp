// One document read once, with its lines, party, shop and item particulars;
// and whether a godown still holds stock.
#include <set>

#include "core/text.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/items_table.h"
#include "data/local/tables/staff_table.h"
#include "data/repositories/bill_select.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/place_reads.h"
#include "domain/printing/more_details.h"
#include "domain/tax/gst_mode.h"

namespace tamvio::data::repositories {

namespace {

using core::filled;

// " (?, ?, ...)" with one placeholder per value.
std::string placeholders(std::size_t count) {
  std::string text = "(";
  for (std::size_t i = 0; i < count; ++i) text += i ? ", ?" : "?";
  return text + ")";
}

// A statement of our own fixed SQL, prepared once per connection.
sql::CachedStatement prepared(sql::Connection& connection, const char* sql) {
  return connection.cached(sql, [sql] { return std::string(sql); });
}

}  // namespace

// Lays a firm's particulars over a copy of the business, which itself stays unchanged. A document
// without a firm gets the business as it is.
local::BusinessData billShop(const local::BusinessData& business, const std::optional<local::Firm>& firm) {
  if (!firm) return business;
  local::BusinessChanges changes;
  changes.name = firm->name;
  // The name above now holds the firm's name, so the business's own name moves into the legal name
  // when none is filled in. A business Sun Traders with a firm Sun Tools gives the name Sun Tools
  // and the legal name Sun Traders.
  changes.legalName = filled(business.legalName) ? business.legalName : std::optional<std::string>(business.name);
  // A firm without a GSTIN is put on the mode "none" whatever the business uses; one with a GSTIN
  // follows the business's mode.
  changes.gstMode = filled(firm->gstin) ? business.gstMode : std::string("none");
  changes.gstin = firm->gstin;
  changes.address = firm->address;
  changes.pincode = firm->pincode;
  changes.phone = firm->phone;
  changes.email = firm->email;
  changes.stateCode = filled(firm->stateCode) ? firm->stateCode : business.stateCode;
  changes.moreDetails = domain::printing::MoreDetails::forFirm(
      business.moreDetails ? std::optional<std::string_view>(*business.moreDetails) : std::nullopt,
      firm->moreDetails ? std::optional<std::string_view>(*firm->moreDetails) : std::nullopt);
  return local::copyWith(business, changes);
}

// Reads the summary first, because the party, firm and salesman ids for the later lookups come
// from it. All reads share one connection, which is why rows written earlier in an open
// transaction are seen.
std::optional<BillDetail> DocumentReads::billNow(const std::string& id) const {
  sql::Connection& connection = database_->connection();
  static const std::string select = std::string(billSummarySelect()) + " WHERE i.id = ?";
  BillDetail detail;
  {
    // The inner block ends the use of this statement before the next ones run.
    auto row = connection.cached(select, [] { return select; });
    row->bind(1, id);
    if (!row->step()) return std::nullopt;
    detail.summary = billSummaryOf(*row);
  }
  // A reference into detail, so the summary must not be moved or replaced while the rest is filled
  // in.
  const local::Invoice& bill = detail.summary.invoice;
  detail.lines = sql::selectRows<local::InvoiceLine>(connection, "WHERE invoice_id = ? ORDER BY position", {id});
  if (bill.partyId) {
    detail.party = sql::findById<local::Party>(connection, *bill.partyId);
    // The balance covers the party's whole ledger, not just this bill: debits of 50000 and credits
    // of 20000 paise give 30000. An aggregate without GROUP BY yields exactly one row, and
    // coalesce turns the NULL sum of a party without entries into 0.
    auto balance = prepared(
        connection, "SELECT coalesce(sum(debit_paise - credit_paise), 0) AS b FROM ledger_entries WHERE party_id = ?");
    balance->bind(1, *bill.partyId);
    balance->step();
    detail.partyBalancePaise = balance->integer(0);
  }
  {
    // Two active payments in the same mode against this bill give that mode once.
    auto modes = prepared(
        connection, "SELECT DISTINCT p.mode FROM payments p JOIN payment_allocations a ON a.payment_id = p.id "
        "WHERE a.invoice_id = ? AND p.status = 'active' ORDER BY p.mode");
    modes->bind(1, id);
    while (modes->step()) detail.paymentModes.push_back(modes->text(0));
  }
  // The set asks for an item once however many lines carry it; lines without an item have nothing
  // to look up.
  std::set<std::string> itemIds;
  for (const local::InvoiceLine& line : detail.lines) {
    if (line.itemId) itemIds.insert(*line.itemId);
  }
  if (!itemIds.empty()) {
    const std::vector<sql::SqlValue> ids(itemIds.begin(), itemIds.end());
    for (const local::Item& item :
         sql::selectRows<local::Item>(connection, "WHERE id IN " + placeholders(ids.size()), ids)) {
      if (item.modelNo) detail.modelNos[item.id] = *item.modelNo;
      if (item.barcode) detail.barcodes[item.id] = *item.barcode;
      if (item.brand) detail.brands[item.id] = *item.brand;
      // Only a size that differs from 1000 is recorded: 500 gets an entry, while 1000, 0 and a
      // missing size get none. Readers must expect items without an entry.
      if (item.baseUnit && item.baseSizeMilli && *item.baseSizeMilli >= 1 && *item.baseSizeMilli != 1000) {
        detail.unitSizes[item.id] = *item.baseSizeMilli;
      }
    }
  }
  const std::vector<local::BusinessData> business = sql::selectRows<local::BusinessData>(connection, "LIMIT 1");
  if (!business.empty()) {
    // When the firm's row cannot be found, billShop receives none and the business's own
    // particulars are used.
    const std::optional<local::Firm> firm =
        bill.firmId ? sql::findById<local::Firm>(connection, *bill.firmId) : std::nullopt;
    detail.shop = billShop(business.front(), firm);
  }
  if (bill.salesmanId) {
    if (const auto staff = sql::findById<local::StaffMember>(connection, *bill.salesmanId)) {
      detail.salesman = staff->name;
    }
  }
  return detail;
}

// Movements are netted per item and godown, so 5000 in and 5000 out count as nothing held.
// Grouping by godown alone would let a surplus of one item cancel a shortage of another; a
// negative sum counts as well.
bool PlaceReads::godownsHoldStock() const {
  auto select = prepared(
      database_->connection(), "SELECT 1 FROM stock_movements WHERE godown_id IS NOT NULL GROUP BY item_id, godown_id "
      "HAVING sum(qty_delta_milli) <> 0 LIMIT 1");
  return select->step();
}

}  // namespace tamvio::data::repositories
