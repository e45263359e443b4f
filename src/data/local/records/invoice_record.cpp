#include "data/local/records/invoice_record.h"

#include "data/local/store/payload_reader.h"

namespace tamvio::data::local::records {

namespace {

// A key the store never reads: kept when it has its type, else dropped, so
// that a stray value can never refuse a record.
template <typename T, typename Check>
std::optional<T> ignoredKey(const Json& payload, std::string_view key, Check&& hasType) {
  const Json* value = payloadValue(payload, key);
  if (!value || !hasType(*value)) return std::nullopt;
  return value->get<T>();
}

void putWithholding(Json& payload, const std::string& head, const std::optional<Withholding>& withholding) {
  if (!withholding) return;
  putIfSet(payload, head + "_rate_id", withholding->rateId);
  payload[head + "_milli_pct"] = withholding->milliPct;
  payload[head + "_paise"] = withholding->paise;
}

// Present when any of its three keys holds a value.
std::optional<Withholding> withholdingOf(const Json& payload, const std::string& head) {
  Withholding read{
      .rateId = strict::textOrNull(payload, head + "_rate_id"),
      .milliPct = strict::intOrZero(payload, head + "_milli_pct"),
      .paise = strict::intOrZero(payload, head + "_paise"),
  };
  const bool any = read.rateId || strict::intOrNull(payload, head + "_milli_pct") ||
                   strict::intOrNull(payload, head + "_paise");
  if (!any) return std::nullopt;
  return read;
}

}  // namespace

Json InvoiceLineRecord::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  putOrNull(json, "item_id", itemId);
  putIfSet(json, "source_line_id", sourceLineId);
  json["name"] = name;
  putOrNull(json, "hsn_sac", hsnSac);
  json["unit"] = unit;
  json["qty_milli"] = qtyMilli;
  if (unitSizeMilli != 1000) json["unit_size_milli"] = unitSizeMilli;
  putIfSet(json, "details", details);
  putIfSet(json, "batch_id", batchId);
  if (!serials.empty()) json["serials"] = serials;
  json["unit_price_paise"] = unitPricePaise;
  json["discount_paise"] = discountPaise;
  json["price_includes_tax"] = priceIncludesTax;
  json["tax_rate_bp"] = taxRateBp;
  json["taxable_paise"] = taxablePaise;
  json["cgst_paise"] = cgstPaise;
  json["sgst_paise"] = sgstPaise;
  json["igst_paise"] = igstPaise;
  json["total_paise"] = totalPaise;
  putIfSet(json, "moves_stock", movesStock);
  return json;
}

InvoiceLineRecord InvoiceLineRecord::fromJson(const Json& json) {
  const std::optional<bool> includesTax = strict::boolOrNull(json, "price_includes_tax");
  if (!includesTax) throwTypeError("price_includes_tax", "true or false");
  const Json* details = payloadValue(json, "details");
  return InvoiceLineRecord{
      .id = strict::text(json, "id"),
      .itemId = strict::textOrNull(json, "item_id"),
      .sourceLineId = strict::textOrNull(json, "source_line_id"),
      .name = strict::text(json, "name"),
      .hsnSac = strict::textOrNull(json, "hsn_sac"),
      .unit = strict::text(json, "unit"),
      .qtyMilli = strict::integer(json, "qty_milli"),
      .unitSizeMilli = strict::intOrNull(json, "unit_size_milli").value_or(1000),
      .details = details && !details->is_null() ? std::optional<Json>(*details) : std::nullopt,
      .batchId = strict::textOrNull(json, "batch_id"),
      .serials = serialList(json, "serials").value_or(std::vector<std::string>()),
      .unitPricePaise = strict::integer(json, "unit_price_paise"),
      .discountPaise = strict::integer(json, "discount_paise"),
      .priceIncludesTax = *includesTax,
      .taxRateBp = strict::integer(json, "tax_rate_bp"),
      .taxablePaise = strict::integer(json, "taxable_paise"),
      .cgstPaise = strict::integer(json, "cgst_paise"),
      .sgstPaise = strict::integer(json, "sgst_paise"),
      .igstPaise = strict::integer(json, "igst_paise"),
      .totalPaise = strict::integer(json, "total_paise"),
      .movesStock = strict::boolOrNull(json, "moves_stock"),
  };
}

Json InvoiceRecord::toJson() const {
  Json json = Json::object();
  putIfSet(json, "base_version", baseVersion);
  putIfSet(json, "edited_at", editedAt);
  if (type != "sale") json["type"] = type;
  if (reservesStock) json["reserves_stock"] = true;
  putIfSet(json, "supplier_bill_number", supplierBillNumber);
  putIfSet(json, "supplier_bill_date", supplierBillDate);
  putIfSet(json, "valid_until", validUntil);
  putIfSet(json, "source_document_id", sourceDocumentId);
  putIfSet(json, "repeat_bill_id", repeatBillId);
  putIfSet(json, "due_date", dueDate);
  putIfSet(json, "series_id", seriesId);
  putIfSet(json, "number", number);
  putIfSet(json, "series_start", seriesStart);
  json["invoice_date"] = invoiceDate;
  putOrNull(json, "party_id", partyId);
  putOrNull(json, "place_of_supply", placeOfSupply);
  putIfSet(json, "gst_mode", gstMode);
  if (supplierGst) json["supplier_gst"] = true;
  putOrNull(json, "business_state_code", businessStateCode);
  putOrNull(json, "notes", notes);
  putIfSet(json, "cash_customer_name", cashCustomerName);
  putIfSet(json, "cash_customer_phone", cashCustomerPhone);
  putIfSet(json, "billing_address", billingAddress);
  putIfSet(json, "shipping_address", shippingAddress);
  if (!roundOff) json["round_off"] = false;
  putIfSet(json, "custom_fields", customFields);
  putIfSet(json, "salesman_id", salesmanId);
  putIfSet(json, "referrer_id", referrerId);
  if (referrerId || commissionPaise != 0) json["commission_paise"] = commissionPaise;
  putIfSet(json, "godown_id", godownId);
  putIfSet(json, "firm_id", firmId);
  putIfSet(json, "transport", transport);
  putIfSet(json, "prescription", prescription);
  putWithholding(json, "tds", tds);
  putWithholding(json, "tcs", tcs);
  if (pointsRedeemed != 0) json["points_redeemed"] = pointsRedeemed;
  putIfSet(json, "made_by_name", madeByName);
  putIfSet(json, "finalized_at", finalizedAt);
  json["subtotal_paise"] = subtotalPaise;
  json["cgst_paise"] = cgstPaise;
  json["sgst_paise"] = sgstPaise;
  json["igst_paise"] = igstPaise;
  json["round_off_paise"] = roundOffPaise;
  json["total_paise"] = totalPaise;
  Json lineList = Json::array();
  for (const InvoiceLineRecord& line : lines) lineList.push_back(line.toJson());
  json["lines"] = std::move(lineList);
  return json;
}

InvoiceRecord InvoiceRecord::fromJson(const Json& json) {
  std::vector<InvoiceLineRecord> lines;
  for (const Json& line : objectList(json, "lines")) lines.push_back(InvoiceLineRecord::fromJson(line));
  return InvoiceRecord{
      .baseVersion = strict::intOrNull(json, "base_version"),
      .editedAt = strict::textOrNull(json, "edited_at"),
      .type = strict::textOrNull(json, "type").value_or("sale"),
      .reservesStock = isTrue(json, "reserves_stock"),
      .supplierBillNumber = strict::textOrNull(json, "supplier_bill_number"),
      .supplierBillDate = strict::textOrNull(json, "supplier_bill_date"),
      .validUntil = strict::textOrNull(json, "valid_until"),
      .sourceDocumentId = strict::textOrNull(json, "source_document_id"),
      .repeatBillId = strict::textOrNull(json, "repeat_bill_id"),
      .dueDate = strict::textOrNull(json, "due_date"),
      .seriesId = strict::textOrNull(json, "series_id"),
      .number = strict::intOrNull(json, "number"),
      .seriesStart = ignoredKey<std::int64_t>(json, "series_start",
                                              [](const Json& value) { return value.is_number_integer(); }),
      .invoiceDate = strict::text(json, "invoice_date"),
      .partyId = strict::textOrNull(json, "party_id"),
      .placeOfSupply = strict::textOrNull(json, "place_of_supply"),
      .gstMode = ignoredKey<std::string>(json, "gst_mode", [](const Json& value) { return value.is_string(); }),
      .supplierGst = isTrue(json, "supplier_gst"),
      .businessStateCode = ignoredKey<std::string>(json, "business_state_code",
                                                   [](const Json& value) { return value.is_string(); }),
      .notes = strict::textOrNull(json, "notes"),
      .cashCustomerName = strict::textOrNull(json, "cash_customer_name"),
      .cashCustomerPhone = strict::textOrNull(json, "cash_customer_phone"),
      .billingAddress = strict::textOrNull(json, "billing_address"),
      .shippingAddress = strict::textOrNull(json, "shipping_address"),
      .roundOff = ignoredKey<bool>(json, "round_off", [](const Json& value) { return value.is_boolean(); })
                      .value_or(true),
      .customFields = nonEmptyObject(json, "custom_fields"),
      .salesmanId = strict::textOrNull(json, "salesman_id"),
      .referrerId = strict::textOrNull(json, "referrer_id"),
      .commissionPaise = strict::intOrZero(json, "commission_paise"),
      .godownId = strict::textOrNull(json, "godown_id"),
      .firmId = strict::textOrNull(json, "firm_id"),
      .transport = nonEmptyObject(json, "transport"),
      .prescription = nonEmptyObject(json, "prescription"),
      .tds = withholdingOf(json, "tds"),
      .tcs = withholdingOf(json, "tcs"),
      .pointsRedeemed = strict::intOrZero(json, "points_redeemed"),
      .madeByName = strict::textOrNull(json, "made_by_name"),
      .finalizedAt = strict::textOrNull(json, "finalized_at"),
      .subtotalPaise = strict::integer(json, "subtotal_paise"),
      .cgstPaise = strict::integer(json, "cgst_paise"),
      .sgstPaise = strict::integer(json, "sgst_paise"),
      .igstPaise = strict::integer(json, "igst_paise"),
      .roundOffPaise = strict::integer(json, "round_off_paise"),
      .totalPaise = strict::integer(json, "total_paise"),
      .lines = std::move(lines),
  };
}

}  // namespace tamvio::data::local::records
