#pragma once
// The rows of an invoice-family document and the posting input built from
// them. Payload readers are strict: a required value missing or of the wrong
// JSON type throws core::FormatError before anything is written. The posting input
// (`InvoiceDoc`) is what the posting rules turn into ledger and stock rows; it
// is built either from the stored rows of a document or, for documents that
// exist only as postings (goods records), from the payload that carries them.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/records/invoice_record.h"
#include "data/local/store/store_context.h"
#include "data/local/tables/invoice_lines_table.h"
#include "data/local/tables/invoices_table.h"
#include "domain/posting/posting_inputs.h"

namespace tamvio::data::local {

// A document as stored: its header and its lines in ascending position.
struct StoredInvoice {
  Invoice header;
  std::vector<InvoiceLine> lines;

  std::vector<std::string> lineIds() const;
};

// ---- Rows of a record

// The header columns of a finalize or edit record: every column of the header
// set (an optional value left out clears its column), and none of the
// identity, version, status, numbering, edit, bin, cancel and maker columns.
// `reserves_stock` and `tax_in_cost` are worked out from the type, the
// challan's reserving switch, the supplier-side switch and the GST mode (an
// unknown mode on the supplier side throws).
InvoicesCompanion invoiceHeader(const records::InvoiceRecord& record);

// The lines of the record as rows of the invoice, `position` counted from 1
// in list order.
std::vector<InvoiceLinesCompanion> invoiceLines(const std::string& invoiceId, const records::InvoiceRecord& record);

// ---- Rows

// The stored document, or none when there is no such row.
std::optional<StoredInvoice> readInvoice(StoreContext& context, const std::string& invoiceId);

// Upserts each line by id (every column overwritten on a clash). Lines of
// the invoice that are not in the list stay.
void writeLines(StoreContext& context, const std::vector<InvoiceLinesCompanion>& lines);

// The ids among `itemIds` of items whose stock is tracked (one query); an
// unknown item is not tracked.
std::set<std::string> stockTrackedItems(StoreContext& context, const std::vector<std::string>& itemIds);
std::set<std::string> stockTrackedItems(sql::Connection& connection, const std::vector<std::string>& itemIds);

// ---- Stock effect of lines

// What a line's stock effect is worked out from.
struct LineStockSource {
  std::optional<std::string> itemId;
  std::optional<std::string> sourceLineId;
};

// Whether each line moves stock by this database's items and documents: a
// line moves stock when its item tracks stock, unless the document is a
// reserving challan, or it is a sale line billed from a delivery challan that
// moved the stock itself (one that did not reserve); a line billed from an
// order or a quotation moves stock.
std::vector<bool> linesMovingStock(sql::Connection& connection, std::string_view type, bool reservesStock,
                                   const std::vector<LineStockSource>& lines);

// Sets each line's `movesStock` of the record by that rule, as the computer
// making the document sees it (its type and reserving switch set first).
void fixStockEffects(sql::Connection& connection, records::InvoiceRecord& record);

// The stock effects the record carries, by line id; lines without one are left out.
std::map<std::string, bool> fixedStockEffects(const records::InvoiceRecord& record);

// ---- Posting input

// The posting input of a stored document. A line listed in `fixedEffects`
// (by id) moves stock as listed (never without an item); any other line by
// `linesMovingStock`. Quantities are converted to the item's
// stock unit (UnitArgumentError for a unit size or quantity out of range).
domain::posting::InvoiceDoc invoiceDoc(StoreContext& context, const StoredInvoice& invoice,
                                       const std::map<std::string, bool>& fixedEffects = {});

}  // namespace tamvio::data::local
