#pragma once
// The payload of an invoice "finalize" or "edit" record: one document of the
// invoice family with its lines, as the billing repository makes it and the
// store applies it. Its JSON form is a stored and sent format (outboxes and
// the server hold it): the keys, their order, their types and which keys are
// left out when a value is absent never change.
//
// fromJson reads as the store applies: a required value missing or of the
// wrong JSON type, and any typed value of the wrong type, is a core::FormatError.
// The few lenient keys stay lenient: "reserves_stock" and "supplier_gst"
// count only as the JSON value true; "custom_fields", "transport" and
// "prescription" count only as an object with at least one key; a line's
// "serials" counts only as a non-empty array (of texts); the keys the store
// never reads ("series_start", "business_state_code", "round_off") are kept
// when they have their type and dropped otherwise.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/local/records/record_fields.h"

namespace tamvio::data::local::records {

struct InvoiceLineRecord {
  std::string id{};
  std::optional<std::string> itemId{};        // written as null when none
  std::optional<std::string> sourceLineId{};  // the order, challan or returned line it comes from
  std::string name{};
  std::optional<std::string> hsnSac{};  // written as null when none
  std::string unit{};
  std::int64_t qtyMilli = 0;
  std::int64_t unitSizeMilli = 1000;  // written only when it is not 1000
  std::optional<Json> details{};        // any value but null
  std::optional<std::string> batchId{};
  std::vector<std::string> serials{};  // written only when not empty
  std::int64_t unitPricePaise = 0;
  std::int64_t discountPaise = 0;
  bool priceIncludesTax = false;
  std::int64_t taxRateBp = 0;
  std::int64_t taxablePaise = 0;
  std::int64_t cgstPaise = 0;
  std::int64_t sgstPaise = 0;
  std::int64_t igstPaise = 0;
  std::int64_t totalPaise = 0;
  // Whether the line moves stock, as the computer that made the document
  // decided it; written only when set. Records made before it was carried
  // have none, and the store decides by its own items.
  std::optional<bool> movesStock{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("id", record.id);
    io.field("item_id", record.itemId, orNull);
    io.field("source_line_id", record.sourceLineId, ifSet);
    io.field("name", record.name);
    io.field("hsn_sac", record.hsnSac, orNull);
    io.field("unit", record.unit);
    io.field("qty_milli", record.qtyMilli);
    io.defaulted("unit_size_milli", record.unitSizeMilli, std::int64_t{1000});
    io.value("details", record.details);
    io.field("batch_id", record.batchId, ifSet);
    io.serials("serials", record.serials);
    io.field("unit_price_paise", record.unitPricePaise);
    io.field("discount_paise", record.discountPaise);
    io.field("price_includes_tax", record.priceIncludesTax);
    io.field("tax_rate_bp", record.taxRateBp);
    io.field("taxable_paise", record.taxablePaise);
    io.field("cgst_paise", record.cgstPaise);
    io.field("sgst_paise", record.sgstPaise);
    io.field("igst_paise", record.igstPaise);
    io.field("total_paise", record.totalPaise);
    io.field("moves_stock", record.movesStock, ifSet);
  }
  Json toJson() const;
  static InvoiceLineRecord fromJson(const Json& json);
  friend bool operator==(const InvoiceLineRecord&, const InvoiceLineRecord&) = default;
};

// TDS on a sale or TCS on a supplier bill: "<head>_rate_id" (when set),
// "<head>_milli_pct" and "<head>_paise".
struct Withholding {
  std::optional<std::string> rateId{};
  std::int64_t milliPct = 0;
  std::int64_t paise = 0;

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("rate_id", record.rateId, ifSet);
    io.field("milli_pct", record.milliPct, always);
    io.field("paise", record.paise, always);
  }
  friend bool operator==(const Withholding&, const Withholding&) = default;
};

struct InvoiceRecord {
  std::optional<std::int64_t> baseVersion{};  // edit: the version replaced
  std::optional<std::string> editedAt{};      // edit: ISO-8601 text as sent
  std::string type = "sale";                // "type" is left out for a sale
  bool reservesStock = false;               // written only as true
  std::optional<std::string> supplierBillNumber{};
  std::optional<std::string> supplierBillDate{};
  std::optional<std::string> validUntil{};
  std::optional<std::string> sourceDocumentId{};
  std::optional<std::string> repeatBillId{};
  std::optional<std::string> dueDate{};
  std::optional<std::string> seriesId{};  // required by a finalize
  std::optional<std::int64_t> number{};   // required by a finalize
  std::optional<std::int64_t> seriesStart{};
  std::string invoiceDate{};
  std::optional<std::string> partyId{};        // written as null when none
  std::optional<std::string> placeOfSupply{};  // written as null when none
  std::optional<std::string> gstMode{};        // the stored name of the business's mode
  bool supplierGst = false;                  // written only as true
  std::optional<std::string> businessStateCode{};  // written as null when none
  std::optional<std::string> notes{};              // written as null when none
  std::optional<std::string> cashCustomerName{};
  std::optional<std::string> cashCustomerPhone{};
  std::optional<std::string> billingAddress{};
  std::optional<std::string> shippingAddress{};
  bool roundOff = true;  // written only as false
  std::optional<Json> customFields{};  // objects with at least one key
  std::optional<std::string> salesmanId{};
  std::optional<std::string> referrerId{};
  std::int64_t commissionPaise = 0;  // written with a referrer, or when not 0
  std::optional<std::string> godownId{};
  std::optional<std::string> firmId{};
  std::optional<Json> transport{};
  std::optional<Json> prescription{};
  std::optional<Withholding> tds{};
  std::optional<Withholding> tcs{};
  std::int64_t pointsRedeemed = 0;  // written when not 0
  std::optional<std::string> madeByName{};
  std::optional<std::string> finalizedAt{};  // ISO-8601 text as sent; required by a finalize
  std::int64_t subtotalPaise = 0;
  std::int64_t cgstPaise = 0;
  std::int64_t sgstPaise = 0;
  std::int64_t igstPaise = 0;
  std::int64_t roundOffPaise = 0;
  std::int64_t totalPaise = 0;
  std::vector<InvoiceLineRecord> lines{};
  // Fixed where the record is made, so that every computer books the same:
  // an edit, whether a GST filing covered its old or new bill month; a credit
  // note, the commission it takes back and the referrer it takes it from.
  std::optional<bool> touchesFiledMonth{};
  std::optional<std::int64_t> returnedCommissionPaise{};
  std::optional<std::string> returnedCommissionReferrerId{};

  template <typename Io, typename Self>
  static void fields(Io& io, Self& record) {
    using enum Presence;
    io.field("base_version", record.baseVersion, ifSet);
    io.field("edited_at", record.editedAt, ifSet);
    io.defaulted("type", record.type, std::string("sale"));
    io.flag("reserves_stock", record.reservesStock, false);
    io.field("supplier_bill_number", record.supplierBillNumber, ifSet);
    io.field("supplier_bill_date", record.supplierBillDate, ifSet);
    io.field("valid_until", record.validUntil, ifSet);
    io.field("source_document_id", record.sourceDocumentId, ifSet);
    io.field("repeat_bill_id", record.repeatBillId, ifSet);
    io.field("due_date", record.dueDate, ifSet);
    io.field("series_id", record.seriesId, ifSet);
    io.field("number", record.number, ifSet);
    io.loose("series_start", record.seriesStart, ifSet);
    io.field("invoice_date", record.invoiceDate);
    io.field("party_id", record.partyId, orNull);
    io.field("place_of_supply", record.placeOfSupply, orNull);
    io.loose("gst_mode", record.gstMode, ifSet);
    io.flag("supplier_gst", record.supplierGst, false);
    io.loose("business_state_code", record.businessStateCode, orNull);
    io.field("notes", record.notes, orNull);
    io.field("cash_customer_name", record.cashCustomerName, ifSet);
    io.field("cash_customer_phone", record.cashCustomerPhone, ifSet);
    io.field("billing_address", record.billingAddress, ifSet);
    io.field("shipping_address", record.shippingAddress, ifSet);
    io.flag("round_off", record.roundOff, true);
    io.loose("custom_fields", record.customFields, ifSet);
    io.field("salesman_id", record.salesmanId, ifSet);
    io.field("referrer_id", record.referrerId, ifSet);
    io.field("commission_paise", record.commissionPaise, record.referrerId ? always : ifSet);
    io.field("godown_id", record.godownId, ifSet);
    io.field("firm_id", record.firmId, ifSet);
    io.loose("transport", record.transport, ifSet);
    io.loose("prescription", record.prescription, ifSet);
    io.group("tds", record.tds);
    io.group("tcs", record.tcs);
    io.field("points_redeemed", record.pointsRedeemed, ifSet);
    io.field("made_by_name", record.madeByName, ifSet);
    io.field("finalized_at", record.finalizedAt, ifSet);
    io.field("subtotal_paise", record.subtotalPaise);
    io.field("cgst_paise", record.cgstPaise);
    io.field("sgst_paise", record.sgstPaise);
    io.field("igst_paise", record.igstPaise);
    io.field("round_off_paise", record.roundOffPaise);
    io.field("total_paise", record.totalPaise);
    io.field("lines", record.lines, required);
    io.field("touches_filed_month", record.touchesFiledMonth, ifSet);
    io.field("returned_commission_paise", record.returnedCommissionPaise, ifSet);
    io.field("returned_commission_referrer_id", record.returnedCommissionReferrerId, ifSet);
  }
  Json toJson() const;
  static InvoiceRecord fromJson(const Json& json);
  friend bool operator==(const InvoiceRecord&, const InvoiceRecord&) = default;
};

}  // namespace tamvio::data::local::records
