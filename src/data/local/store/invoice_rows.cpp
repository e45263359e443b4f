#include "data/local/store/invoice_rows.h"

#include "data/local/store/payload_reader.h"
#include "domain/tax/gst_mode.h"
#include "domain/units/unit_conversion.h"

namespace tamvio::data::local {

namespace {

using domain::posting::InvoiceDoc;
using domain::posting::InvoiceLineDoc;

// A JSON object with at least one key, as its compact text; anything else is
// no value (never a failure).
std::optional<std::string> objectText(const Json& payload, std::string_view key) {
  const Json* value = payloadValue(payload, key);
  if (!value || !value->is_object() || value->empty()) return std::nullopt;
  return value->dump();
}

bool requiredBool(const Json& payload, std::string_view key) {
  const std::optional<bool> value = strict::boolOrNull(payload, key);
  if (!value) throwTypeError(key, "true or false");
  return *value;
}

bool isTrue(const Json& payload, std::string_view key) {
  const Json* value = payloadValue(payload, key);
  return value && value->is_boolean() && value->get<bool>();
}

bool taxInCost(const Json& payload, const std::string& kind) {
  const Json* mode = payloadValue(payload, "gst_mode");
  if (!isTrue(payload, "supplier_gst") || !mode || !mode->is_string()) return false;
  return domain::tax::taxInCost(domain::tax::gstModeFrom(mode->get<std::string>()), kind);
}

// The array of objects under "lines"; core::FormatError for anything else.
const Json& lineObjects(const Json& payload) {
  const Json* lines = payloadValue(payload, "lines");
  if (!lines || !lines->is_array()) throwTypeError("lines", "an array of objects");
  for (const Json& line : *lines) {
    if (!line.is_object()) throwTypeError("lines", "an array of objects");
  }
  return *lines;
}

std::string idArray(const std::vector<std::string>& ids) { return Json(ids).dump(); }

std::set<std::string> reservedSourceLines(StoreContext& context, const std::vector<std::string>& sourceLineIds) {
  std::set<std::string> reserved;
  if (sourceLineIds.empty()) return reserved;
  sql::Statement& statement = context.connection.cached("invoice.reservedSourceLines", [] {
    return "SELECT l.id FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id "
           "WHERE i.reserves_stock = 1 AND l.id IN (SELECT value FROM json_each(?1))";
  });
  statement.bind(1, idArray(sourceLineIds));
  while (statement.step()) reserved.insert(statement.text(0));
  return reserved;
}

}  // namespace

std::optional<std::vector<std::string>> storedSerialList(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const Json stored = Json::parse(*text, nullptr, false);  // a damaged list names no serials
  return serialList(&stored);
}

std::vector<std::string> StoredInvoice::lineIds() const {
  std::vector<std::string> ids;
  ids.reserve(lines.size());
  for (const InvoiceLine& line : lines) ids.push_back(line.id);
  return ids;
}

InvoicesCompanion invoiceHeader(const Json& payload) {
  const std::optional<std::string> type = strict::textOrNull(payload, "type");
  const std::string kind = type.value_or("sale");
  return InvoicesCompanion{
      .supplierBillNumber = strict::textOrNull(payload, "supplier_bill_number"),
      .supplierBillDate = strict::textOrNull(payload, "supplier_bill_date"),
      .validUntil = strict::textOrNull(payload, "valid_until"),
      .sourceDocumentId = strict::textOrNull(payload, "source_document_id"),
      .dueDate = strict::textOrNull(payload, "due_date"),
      .repeatBillId = strict::textOrNull(payload, "repeat_bill_id"),
      .cashCustomerName = strict::textOrNull(payload, "cash_customer_name"),
      .cashCustomerPhone = strict::textOrNull(payload, "cash_customer_phone"),
      .billingAddress = strict::textOrNull(payload, "billing_address"),
      .shippingAddress = strict::textOrNull(payload, "shipping_address"),
      .reservesStock = type == "delivery_challan" && isTrue(payload, "reserves_stock"),
      .taxInCost = taxInCost(payload, kind),
      .customFields = objectText(payload, "custom_fields"),
      .salesmanId = strict::textOrNull(payload, "salesman_id"),
      .referrerId = strict::textOrNull(payload, "referrer_id"),
      .commissionPaise = strict::intOrZero(payload, "commission_paise"),
      .godownId = strict::textOrNull(payload, "godown_id"),
      .firmId = strict::textOrNull(payload, "firm_id"),
      .transport = objectText(payload, "transport"),
      .prescription = objectText(payload, "prescription"),
      .pointsRedeemed = strict::intOrZero(payload, "points_redeemed"),
      .tdsRateId = strict::textOrNull(payload, "tds_rate_id"),
      .tdsMilliPct = strict::intOrZero(payload, "tds_milli_pct"),
      .tdsPaise = strict::intOrZero(payload, "tds_paise"),
      .tcsRateId = strict::textOrNull(payload, "tcs_rate_id"),
      .tcsMilliPct = strict::intOrZero(payload, "tcs_milli_pct"),
      .tcsPaise = strict::intOrZero(payload, "tcs_paise"),
      .partyId = strict::textOrNull(payload, "party_id"),
      .invoiceDate = strict::text(payload, "invoice_date"),
      .placeOfSupply = strict::textOrNull(payload, "place_of_supply"),
      .subtotalPaise = strict::integer(payload, "subtotal_paise"),
      .cgstPaise = strict::integer(payload, "cgst_paise"),
      .sgstPaise = strict::integer(payload, "sgst_paise"),
      .igstPaise = strict::integer(payload, "igst_paise"),
      .roundOffPaise = strict::integer(payload, "round_off_paise"),
      .totalPaise = strict::integer(payload, "total_paise"),
      .notes = strict::textOrNull(payload, "notes"),
  };
}

std::vector<InvoiceLinesCompanion> invoiceLines(const std::string& invoiceId, const Json& payload) {
  std::vector<InvoiceLinesCompanion> rows;
  std::int64_t position = 0;
  for (const Json& line : lineObjects(payload)) {
    const auto serials = serialList(line, "serials");
    rows.push_back(InvoiceLinesCompanion{
        .id = strict::text(line, "id"),
        .invoiceId = invoiceId,
        .sourceLineId = strict::textOrNull(line, "source_line_id"),
        .itemId = strict::textOrNull(line, "item_id"),
        .position = ++position,
        .name = strict::text(line, "name"),
        .hsnSac = strict::textOrNull(line, "hsn_sac"),
        .unit = strict::text(line, "unit"),
        .qtyMilli = strict::integer(line, "qty_milli"),
        .unitSizeMilli = strict::intOrNull(line, "unit_size_milli").value_or(1000),
        .batchId = strict::textOrNull(line, "batch_id"),
        .serials = serials ? std::optional<std::string>(serialListText(*serials)) : std::nullopt,
        .details = strict::json(line, "details"),
        .unitPricePaise = strict::integer(line, "unit_price_paise"),
        .discountPaise = strict::integer(line, "discount_paise"),
        .priceIncludesTax = requiredBool(line, "price_includes_tax"),
        .taxRateBp = strict::integer(line, "tax_rate_bp"),
        .taxablePaise = strict::integer(line, "taxable_paise"),
        .cgstPaise = strict::integer(line, "cgst_paise"),
        .sgstPaise = strict::integer(line, "sgst_paise"),
        .igstPaise = strict::integer(line, "igst_paise"),
        .totalPaise = strict::integer(line, "total_paise"),
    });
  }
  return rows;
}

std::optional<StoredInvoice> readInvoice(StoreContext& context, const std::string& invoiceId) {
  StoredInvoice invoice;
  {
    sql::Statement& statement =
        context.connection.cached("invoice.header", [] { return "SELECT * FROM invoices WHERE id = ?1"; });
    statement.bind(1, invoiceId);
    if (!statement.step()) return std::nullopt;
    invoice.header = sql::mapRow<Invoice>(statement);
  }
  sql::Statement& statement = context.connection.cached("invoice.lines", [] {
    return "SELECT * FROM invoice_lines WHERE invoice_id = ?1 ORDER BY position, id";
  });
  statement.bind(1, invoiceId);
  while (statement.step()) invoice.lines.push_back(sql::mapRow<InvoiceLine>(statement));
  return invoice;
}

void writeLines(StoreContext& context, const std::vector<InvoiceLinesCompanion>& lines) {
  for (const InvoiceLinesCompanion& line : lines) sql::insert(context.connection, line, sql::OnConflict::Update);
}

std::set<std::string> stockTrackedItems(StoreContext& context, const std::vector<std::string>& itemIds) {
  std::set<std::string> tracked;
  if (itemIds.empty()) return tracked;
  sql::Statement& statement = context.connection.cached("invoice.trackedItems", [] {
    return "SELECT id FROM items WHERE track_stock = 1 AND id IN (SELECT value FROM json_each(?1))";
  });
  statement.bind(1, idArray(itemIds));
  while (statement.step()) tracked.insert(statement.text(0));
  return tracked;
}

InvoiceDoc invoiceDoc(StoreContext& context, const StoredInvoice& invoice) {
  const Invoice& header = invoice.header;
  std::vector<std::string> itemIds;
  std::vector<std::string> sourceLineIds;
  for (const InvoiceLine& line : invoice.lines) {
    if (line.itemId) itemIds.push_back(*line.itemId);
    if (line.sourceLineId) sourceLineIds.push_back(*line.sourceLineId);
  }
  const bool sale = header.type == "sale";
  const std::set<std::string> tracked = stockTrackedItems(context, itemIds);
  const std::set<std::string> reserved = sale ? reservedSourceLines(context, sourceLineIds) : std::set<std::string>();
  const bool reserving = header.type == "delivery_challan" && header.reservesStock;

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
  for (const InvoiceLine& line : invoice.lines) {
    // a sale line billed from a challan that moved the stock itself moves nothing again
    const bool billedFromMovedChallan = sale && line.sourceLineId && !reserved.contains(*line.sourceLineId);
    const bool moves = !reserving && !billedFromMovedChallan && line.itemId && tracked.contains(*line.itemId);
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
