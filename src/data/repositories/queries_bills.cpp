// One document's full view, the quick search of documents, the earlier
// values of a bill field and the repeat-bill schedules.
#include <set>

#include "data/local/tables/all_tables.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/queries.h"
#include "data/repositories/query_support.h"
#include "data/repositories/result_row.h"
#include "domain/printing/more_details.h"

namespace tamvio::data::repositories {

namespace {

// None when no row has the id. The summary is built inside the callback, while the statement still
// stands on its row.
std::optional<BillSummary> billRow(sql::Connection& connection, const std::string& id) {
  static const std::string sql = std::string(billSelect) + " WHERE i.id = ?";
  std::optional<BillSummary> found;
  eachRow(connection, sql, {id}, [&](const sql::Statement& row) { found = billSummary(row); });
  return found;
}

// A firm id that finds no row leaves `firm` empty, so the document then shows the plain business,
// just as one without a firm does.
local::BusinessData shopOf(sql::Connection& connection, const std::optional<std::string>& firmId) {
  const auto business = readSingleRow<local::BusinessData>(connection, "SELECT * FROM business");
  std::optional<local::Firm> firm;
  if (firmId) firm = sql::findById<local::Firm>(connection, *firmId);
  return billShop(business, firm);
}

// Takes the summary by value and moves it into the result as the last step, so each read that
// needs the invoice's ids has to come before that move.
BillDetail detailOf(sql::Connection& connection, BillSummary summary) {
  BillDetail detail;
  const std::string id = summary.invoice.id;
  detail.lines = sql::selectRows<local::InvoiceLine>(connection, "WHERE invoice_id = ? ORDER BY position", {id});
  if (const auto& partyId = summary.invoice.partyId) {
    detail.party = sql::findById<local::Party>(connection, *partyId);
    // The balance covers the party's whole ledger, not just this document: debits of 50000 and
    // credits of 20000 paise give 30000, an amount the party owes. A party with no entries gets 0
    // through the coalesce.
    eachRow(connection, "SELECT coalesce(sum(debit_paise - credit_paise), 0) AS b FROM ledger_entries WHERE party_id = ?",
            {*partyId}, [&](const sql::Statement& row) { detail.partyBalance = row.integer(0); });
  }
  // One payment mode can settle a document several times, so DISTINCT lists it once: two cash
  // payments and one bank payment give two modes. Payments that are not active add no mode.
  eachRow(connection,
          "SELECT DISTINCT p.mode FROM payments p JOIN payment_allocations a ON a.payment_id = p.id "
          "WHERE a.invoice_id = ? AND p.status = 'active' ORDER BY p.mode",
          {id}, [&](const sql::Statement& row) { detail.paymentModes.push_back(row.text(0)); });

  // The items of all lines in one read, by the set of their ids.
  std::set<std::string> itemIds;
  // Lines typed without an item have no id and are skipped; an item on several lines is looked up
  // once.
  for (const local::InvoiceLine& line : detail.lines) {
    if (line.itemId) itemIds.insert(*line.itemId);
  }
  if (!itemIds.empty()) {
    std::string sql = "WHERE id IN (";
    std::vector<sql::SqlValue> arguments;
    for (const std::string& itemId : itemIds) {
      // The test relies on the argument being added after it: the first id gets "?" and later ones
      // ", ?", so three ids give "IN (?, ?, ?)" with as many arguments.
      sql += arguments.empty() ? "?" : ", ?";
      arguments.emplace_back(itemId);
    }
    sql += ")";
    for (const local::Item& item : sql::selectRows<local::Item>(connection, sql, arguments)) {
      if (item.modelNo) detail.modelNos.emplace(item.id, *item.modelNo);
      if (item.barcode) detail.barcodes.emplace(item.id, *item.barcode);
      if (item.brand) detail.brands.emplace(item.id, *item.brand);
      // An item is missing from `unitSizes` when it has no base unit, no size, a size below 1, or
      // exactly 1000 thousandths, which is one to one. A size of 12000 is kept.
      if (item.baseUnit && item.baseSizeMilli && *item.baseSizeMilli >= 1 && *item.baseSizeMilli != 1000) {
        detail.unitSizes.emplace(item.id, *item.baseSizeMilli);
      }
    }
  }
  detail.shop = shopOf(connection, summary.invoice.firmId);
  // The name stays unset both when the document has no salesman and when the staff row is not
  // found.
  if (const auto& salesmanId = summary.invoice.salesmanId) {
    if (auto staff = sql::findById<local::StaffMember>(connection, *salesmanId)) detail.salesman = staff->name;
  }
  detail.summary = std::move(summary);
  return detail;
}

}  // namespace

// Starts from a copy of the business and puts the firm's identity over it. Address, pincode, phone
// and email are replaced even when the firm has none, so the business's own contact details never
// appear under the firm's name. Fields not named here stay the business's.
local::BusinessData billShop(const local::BusinessData& business, const std::optional<local::Firm>& firm) {
  if (!firm) return business;
  local::BusinessData shop = business;
  shop.name = firm->name;
  // Reads `business.name`, not `shop.name`, which already holds the firm's name by now. A business
  // "A" without a legal name and a firm "B" give the name "B" and the legal name "A".
  shop.legalName = business.legalName ? business.legalName : std::optional(business.name);
  // A firm without a GSTIN, whether null or empty, gets the mode "none" whatever the business
  // uses; with one, it follows the business's mode.
  shop.gstMode = firm->gstin && !firm->gstin->empty() ? business.gstMode : std::string("none");
  shop.gstin = firm->gstin;
  shop.address = firm->address;
  shop.pincode = firm->pincode;
  shop.phone = firm->phone;
  shop.email = firm->email;
  // Unlike the contact fields, a missing state code falls back to the business's.
  if (firm->stateCode) shop.stateCode = firm->stateCode;
  shop.moreDetails = domain::printing::MoreDetails::forFirm(business.moreDetails, firm->moreDetails);
  return shop;
}

// Takes a bare connection, so the same read serves the live view below and a caller that needs the
// detail once. An unknown id gives none before any of the further reads run.
std::optional<BillDetail> readBillDetail(sql::Connection& connection, const std::string& invoiceId) {
  std::optional<BillSummary> summary = billRow(connection, invoiceId);
  if (!summary) return std::nullopt;
  return detailOf(connection, std::move(*summary));
}

LiveQuery<std::optional<BillDetail>> Queries::bill(std::string invoiceId) const {
  return liveView(*database_, billTables(),
                  [id = std::move(invoiceId)](sql::Connection& connection) { return readBillDetail(connection, id); });
}

// Reads once rather than live. The typed text is looked for in the number, the party's name and
// the values of the custom fields; the 20 most recently finalized matches are returned.
std::vector<BillSummary> Queries::findBills(std::string_view search) const {
  static const std::string sql =
      std::string(billSelect) + " WHERE i.status <> 'deleted' AND (replace(" TAMVIO_BILL_NUMBER_SQL ", '-', '') LIKE ?1" +
      std::string(likeEscape) + " OR " TAMVIO_BILL_NUMBER_SQL " LIKE ?2" + std::string(likeEscape) +
      " OR pt.name LIKE ?2" + std::string(likeEscape) +
      " OR EXISTS (SELECT 1 FROM json_each(i.custom_fields) f WHERE f.value LIKE ?2" + std::string(likeEscape) +
      ")) ORDER BY i.finalized_at DESC LIMIT 20";
  // Dashes are dropped from both the typed text and the stored number, so "INV12" and "INV-12"
  // both find "INV-1234".
  std::string withoutDashes;
  for (char c : search) {
    if (c != '-') withoutDashes += c;
  }
  return mapRows(database_->connection(), sql, {containsPattern(withoutDashes), containsPattern(search)},
                 [](const sql::Statement& row) { return billSummary(row); });
}

// Grouping by value lists each one once, placed by the latest invoice date that used it: "A" on
// the 1st and 3rd and "B" on the 2nd give A, then B. The row id settles equal dates.
std::vector<std::string> Queries::billFieldValues(std::string_view fieldName) const {
  // The field is matched as one key of the object, whatever characters its
  // name holds (dots, spaces, quotes), so no JSON path is built from it.
  static const std::string sql =
      "SELECT f.value AS v FROM invoices i, json_each(i.custom_fields) f "
      "WHERE i.custom_fields IS NOT NULL AND f.key = ? AND f.value IS NOT NULL "
      "GROUP BY v ORDER BY max(i.invoice_date) DESC, max(i.rowid) DESC LIMIT 200";
  return mapRows(database_->connection(), sql, {std::string(fieldName)},
                 [](const sql::Statement& row) { return row.text(0); });
}

LiveQuery<std::vector<RepeatBillRow>> Queries::repeatBills() const {
  // Documents are counted per schedule in one grouped subselect. The LEFT JOIN keeps a schedule
  // that has made nothing yet, with a count of 0 and no last date. When the maker device owns
  // several series starting with "INV-", `min` settles on one prefix, so the result stays a single
  // row per schedule.
  static const std::string sql =
      "SELECT r.*, p.name AS party_name, m.last_made AS last_made, "
      "(SELECT min(s.prefix) FROM invoice_series s WHERE s.owner_device_id = r.maker_device_id "
      "AND s.prefix LIKE 'INV-%') AS maker_prefix, coalesce(m.made, 0) AS made "
      "FROM repeat_bills r JOIN parties p ON p.id = r.party_id "
      "LEFT JOIN (SELECT repeat_bill_id, max(invoice_date) AS last_made, count(*) AS made FROM invoices "
      "WHERE repeat_bill_id IS NOT NULL GROUP BY repeat_bill_id) m ON m.repeat_bill_id = r.id "
      "WHERE r.deleted_at IS NULL ORDER BY p.name COLLATE NOCASE, r.start_on";
  return liveView(*database_, tablesOf<local::RepeatBill, local::Party, local::Invoice, local::InvoiceSery>(),
                  [](sql::Connection& connection) {
                    return mapRows(connection, sql, {}, [](const sql::Statement& row) {
                      return RepeatBillRow{sql::mapRow<local::RepeatBill>(row), textOf(row, "party_name"),
                                           optionalText(row, "last_made"), optionalText(row, "maker_prefix"),
                                           integerOf(row, "made")};
                    });
                  });
}

}  // namespace tamvio::data::repositories
