/*
 * Turns an invoice record into header and line rows, reads a stored document back, and builds from
 * it the input the posting rules work on. On the way in, invoiceHeader and invoiceLines only build
 * rows, and writeLines stores the lines. On the way out, readInvoice feeds invoiceDoc, which must
 * decide for each line whether it moves stock. That decision comes either from the record, set by
 * fixStockEffects and collected by fixedStockEffects, or from linesMovingStock, which asks the
 * database as it stands now. Nothing is kept here between calls; the items and source documents
 * already stored are what can change an answer.
 */
#include "data/local/store/invoice_rows.h"

#include "data/local/store/local_store.h"
#include "data/local/store/payload_reader.h"
#include "domain/documents/document_kind.h"
#include "domain/tax/gst_mode.h"
#include "domain/tax/tax_calculator.h"
#include "domain/units/unit_conversion.h"

namespace tamvio::data::local {

namespace {

using domain::posting::InvoiceDoc;
using domain::posting::InvoiceLineDoc;
using domain::documents::DocumentKind;
using domain::documents::findDocumentKind;

// An absent value stays absent, so the column becomes null, while a present one is stored as JSON
// text on a single line.
std::optional<std::string> compactText(const std::optional<Json>& value) {
  return value ? std::optional<std::string>(value->dump()) : std::nullopt;
}

// A supplier-side document of a mode that is not regular GST keeps the tax in its cost.
bool taxInCost(const records::InvoiceRecord& record) {
  // The mode text is parsed only once both values are there, so a record without the supplier
  // switch gets false even if its mode is one the parser would throw on.
  if (!record.supplierGst || !record.gstMode) return false;
  return domain::tax::taxInCost(domain::tax::gstModeFrom(*record.gstMode), record.type);
}

// The source lines among `sourceLineIds` that belong to a delivery challan
// that moved the stock itself (one that did not only reserve it).
std::set<std::string> challanMovedLines(sql::Connection& connection, const std::vector<std::string>& sourceLineIds) {
  std::set<std::string> moved;
  // With no source lines there is nothing to look up, so the statement is not even prepared.
  if (sourceLineIds.empty()) return moved;
  auto statement = connection.cached("invoice.challanMovedLines", [] {
    // Both conditions matter: a line of a reserving challan has reserves_stock = 1 and is left
    // out, because its goods have yet to move when the sale is posted.
    return "SELECT l.id FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id "
           "WHERE l.id = ?1 AND i.type = 'delivery_challan' AND i.reserves_stock = 0";
  });
  forEachId(*statement, sourceLineIds, [&](const sql::Statement& row) { moved.insert(row.text(0)); });
  return moved;
}

}  // namespace

std::vector<std::string> StoredInvoice::lineIds() const {
  std::vector<std::string> ids;
  ids.reserve(lines.size());
  for (const InvoiceLine& line : lines) ids.push_back(line.id);
  return ids;
}

InvoicesCompanion invoiceHeader(const records::InvoiceRecord& record) {
  // A record without TDS or TCS falls back to a default Withholding, so the rate and amount
  // columns below can be filled without a test for each.
  const auto withheld = [](const std::optional<records::Withholding>& withholding) {
    return withholding.value_or(records::Withholding{});
  };
  const records::Withholding tds = withheld(record.tds);
  const records::Withholding tcs = withheld(record.tcs);
  // Designated initialisers have to follow the declaration order of InvoicesCompanion, so a new
  // column goes in at its place there, not at the end.
  return InvoicesCompanion{
      .supplierBillNumber = record.supplierBillNumber,
      .supplierBillDate = record.supplierBillDate,
      .validUntil = record.validUntil,
      .sourceDocumentId = record.sourceDocumentId,
      .dueDate = record.dueDate,
      .repeatBillId = record.repeatBillId,
      .cashCustomerName = record.cashCustomerName,
      .cashCustomerPhone = record.cashCustomerPhone,
      .billingAddress = record.billingAddress,
      .shippingAddress = record.shippingAddress,
      .reservesStock = findDocumentKind(record.type) == DocumentKind::deliveryChallan && record.reservesStock,
      .taxInCost = taxInCost(record),
      .customFields = compactText(record.customFields),
      .salesmanId = record.salesmanId,
      .referrerId = record.referrerId,
      .commissionPaise = record.commissionPaise,
      .godownId = record.godownId,
      .firmId = record.firmId,
      .transport = compactText(record.transport),
      .prescription = compactText(record.prescription),
      .pointsRedeemed = record.pointsRedeemed,
      .tdsRateId = tds.rateId,
      .tdsMilliPct = tds.milliPct,
      .tdsPaise = tds.paise,
      .tcsRateId = tcs.rateId,
      .tcsMilliPct = tcs.milliPct,
      .tcsPaise = tcs.paise,
      .partyId = record.partyId,
      .invoiceDate = record.invoiceDate,
      .placeOfSupply = record.placeOfSupply,
      .subtotalPaise = record.subtotalPaise,
      .cgstPaise = record.cgstPaise,
      .sgstPaise = record.sgstPaise,
      .igstPaise = record.igstPaise,
      .roundOffPaise = record.roundOffPaise,
      .totalPaise = record.totalPaise,
      .notes = record.notes,
  };
}

// Works in two passes: the whole list is checked first and rows are built only afterwards, so one
// bad line refuses the record before any row exists. A record without lines skips the check and
// gives an empty list.
std::vector<InvoiceLinesCompanion> invoiceLines(const std::string& invoiceId, const records::InvoiceRecord& record) {
  // A line the tax calculator would refuse (no quantity, a negative price or
  // discount, a discount above the line) is refused here too: kept, it would
  // stop every screen that works the bill out again, the bill page's edit first.
  if (!record.lines.empty()) {
    std::vector<domain::tax::LineInput> inputs;
    for (const records::InvoiceLineRecord& line : record.lines) {
      inputs.push_back({line.qtyMilli, line.unitPricePaise, line.discountPaise, line.taxRateBp, line.priceIncludesTax});
    }
    try {
      // Called only for its refusal: the result is dropped, and the rows below keep the tax and
      // totals the record carries rather than recalculated ones.
      domain::tax::TaxCalculator::calculate(domain::tax::GstMode::regular, false, inputs, false);
    } catch (const domain::tax::InvalidTaxInput& refused) {
      // Rethrown as RefusedRecord, which LocalStore::applyRecord catches to put the operation's
      // ids in front of this text.
      throw RefusedRecord("a line the bill cannot be worked out from (" + std::string(refused.what()) + ")");
    }
  }
  std::vector<InvoiceLinesCompanion> rows;
  std::int64_t position = 0;
  for (const records::InvoiceLineRecord& line : record.lines) {
    // The position comes from the order of the list, raised before use: three lines get 1, 2 and
    // 3. An empty serial list is stored as null, not as the text of an empty list.
    rows.push_back(InvoiceLinesCompanion{
        .id = line.id,
        .invoiceId = invoiceId,
        .sourceLineId = line.sourceLineId,
        .itemId = line.itemId,
        .position = ++position,
        .name = line.name,
        .hsnSac = line.hsnSac,
        .unit = line.unit,
        .qtyMilli = line.qtyMilli,
        .unitSizeMilli = line.unitSizeMilli,
        .batchId = line.batchId,
        .serials = line.serials.empty() ? std::nullopt : std::optional<std::string>(serialListText(line.serials)),
        .details = compactText(line.details),
        .unitPricePaise = line.unitPricePaise,
        .discountPaise = line.discountPaise,
        .priceIncludesTax = line.priceIncludesTax,
        .taxRateBp = line.taxRateBp,
        .taxablePaise = line.taxablePaise,
        .cgstPaise = line.cgstPaise,
        .sgstPaise = line.sgstPaise,
        .igstPaise = line.igstPaise,
        .totalPaise = line.totalPaise,
    });
  }
  return rows;
}

std::optional<StoredInvoice> readInvoice(StoreContext& context, const std::string& invoiceId) {
  StoredInvoice invoice;
  std::optional<Invoice> header = sql::findById<Invoice>(context.connection, invoiceId);
  if (!header) return std::nullopt;
  invoice.header = std::move(*header);
  // The id settles ties between lines of equal position, so repeated reads give the same order.
  invoice.lines = sql::selectRows<InvoiceLine>(context.connection, "WHERE invoice_id = ?1 ORDER BY position, id",
                                               {invoiceId});
  return invoice;
}

void writeLines(StoreContext& context, const std::vector<InvoiceLinesCompanion>& lines) {
  for (const InvoiceLinesCompanion& line : lines) sql::insert(context.connection, line, sql::OnConflict::Update);
}

std::set<std::string> stockTrackedItems(StoreContext& context, const std::vector<std::string>& itemIds) {
  return stockTrackedItems(context.connection, itemIds);
}

std::set<std::string> stockTrackedItems(sql::Connection& connection, const std::vector<std::string>& itemIds) {
  std::set<std::string> tracked;
  if (itemIds.empty()) return tracked;
  auto statement = connection.cached("invoice.trackedItems", [] {
    return "SELECT it.id FROM items AS it WHERE it.id = ?1 AND it.track_stock = 1";
  });
  forEachId(*statement, itemIds, [&](const sql::Statement& row) { tracked.insert(row.text(0)); });
  return tracked;
}

// The answers line up with `lines` by index, and callers rely on that. The ids are gathered first
// so that each lookup is made once for the whole list. For a sale of three lines, one with a
// tracked item and no source, one billed from a challan that moved its stock, and one without an
// item, the result is true, false, false.
std::vector<bool> linesMovingStock(sql::Connection& connection, std::string_view type, bool reservesStock,
                                   const std::vector<LineStockSource>& lines) {
  std::vector<std::string> itemIds;
  std::vector<std::string> sourceLineIds;
  for (const LineStockSource& line : lines) {
    if (line.itemId) itemIds.push_back(*line.itemId);
    if (line.sourceLineId) sourceLineIds.push_back(*line.sourceLineId);
  }
  const auto kind = findDocumentKind(type);
  const bool sale = kind == DocumentKind::sale;
  const std::set<std::string> tracked = stockTrackedItems(connection, itemIds);
  // Only a sale is tested against challans. For any other kind the set stays empty, so a source
  // line never keeps its lines from moving stock.
  const std::set<std::string> challanMoved =
      sale ? challanMovedLines(connection, sourceLineIds) : std::set<std::string>();
  // The switch counts only on a delivery challan; set on another kind it has no effect. When it
  // does count, every line comes out false, whatever its item.
  const bool reserving = kind == DocumentKind::deliveryChallan && reservesStock;
  std::vector<bool> moving;
  moving.reserve(lines.size());
  for (const LineStockSource& line : lines) {
    // a sale line billed from a challan that moved the stock itself moves
    // nothing again; one billed from an order, a quotation or a reserving
    // challan moves it now
    const bool billedFromMovedChallan = line.sourceLineId && challanMoved.contains(*line.sourceLineId);
    moving.push_back(!reserving && !billedFromMovedChallan && line.itemId && tracked.contains(*line.itemId));
  }
  return moving;
}

// Overwrites any decision the lines already carry. Afterwards every line has one, so
// fixedStockEffects lists them all and invoiceDoc needs no lookup for them.
void fixStockEffects(sql::Connection& connection, records::InvoiceRecord& record) {
  std::vector<LineStockSource> sources;
  sources.reserve(record.lines.size());
  for (const records::InvoiceLineRecord& line : record.lines) sources.push_back({line.itemId, line.sourceLineId});
  const std::vector<bool> moving = linesMovingStock(connection, record.type, record.reservesStock, sources);
  for (std::size_t i = 0; i < record.lines.size(); ++i) record.lines[i].movesStock = moving[i];
}

std::map<std::string, bool> fixedStockEffects(const records::InvoiceRecord& record) {
  std::map<std::string, bool> fixed;
  for (const records::InvoiceLineRecord& line : record.lines) {
    // A decision of false is kept as an entry, since invoiceDoc treats it differently from a
    // missing one: false means no movement, missing means ask the database.
    if (line.movesStock) fixed.emplace(line.id, *line.movesStock);
  }
  return fixed;
}

// Works in two passes over the lines: the first settles those without a fixed decision through one
// call of linesMovingStock, the second builds the posting lines in stored order. The header
// amounts are copied as stored, not added up again from the lines.
InvoiceDoc invoiceDoc(StoreContext& context, const StoredInvoice& invoice,
                      const std::map<std::string, bool>& fixedEffects) {
  const Invoice& header = invoice.header;
  // only the lines whose record does not fix it are looked up (each line's
  // answer depends on its own item and source line alone)
  std::vector<LineStockSource> sources;
  std::vector<std::size_t> unfixed;
  for (std::size_t i = 0; i < invoice.lines.size(); ++i) {
    const InvoiceLine& line = invoice.lines[i];
    if (fixedEffects.contains(line.id)) continue;
    unfixed.push_back(i);
    sources.push_back({line.itemId, line.sourceLineId});
  }
  std::vector<bool> moving(invoice.lines.size(), false);
  if (!sources.empty()) {
    const std::vector<bool> looked = linesMovingStock(context.connection, header.type, header.reservesStock, sources);
    for (std::size_t k = 0; k < unfixed.size(); ++k) moving[unfixed[k]] = looked[k];
  }

  InvoiceDoc doc{
      .id = header.id,
      .partyId = header.partyId,
      .billDate = header.invoiceDate,
      .subtotalPaise = header.subtotalPaise,
      .cgstPaise = header.cgstPaise,
      .sgstPaise = header.sgstPaise,
      .igstPaise = header.igstPaise,
      .roundOffPaise = header.roundOffPaise,
      .totalPaise = header.totalPaise,
      .lines = {},
      .godownId = header.godownId,
      .firmId = header.firmId,
      .taxInCost = header.taxInCost,
  };
  for (std::size_t i = 0; i < invoice.lines.size(); ++i) {
    const InvoiceLine& line = invoice.lines[i];
    // the maker's decision, when the record carries one, so that every
    // computer posts the same movements whatever its own copy of the item
    // says; a line without an item has nothing to move
    const auto fixed = fixedEffects.find(line.id);
    const bool moves = fixed != fixedEffects.end() ? fixed->second && line.itemId.has_value() : moving[i];
    // The quantity is converted for every line, including those that move nothing, so a unit size
    // or quantity out of range on any line makes the whole call throw.
    doc.lines.push_back(InvoiceLineDoc{
        .id = line.id,
        .itemId = line.itemId,
        .movesStock = moves,
        .stockQtyMilli = domain::units::UnitConversion::stockQty(line.qtyMilli, line.unitSizeMilli),
        .batchId = line.batchId,
        .serialNumbers = storedSerialList(line.serials),
    });
  }
  return doc;
}

}  // namespace tamvio::data::local
