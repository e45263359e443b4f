#pragma once
// The header of one trade document (sale, purchase, order, quotation, proforma,
// challan, credit or debit note). A versioned record without clocks: `version`
// starts at 1 and rises on every edit, bin and restore; rows are marked
// (status, edit, bin and cancel marks), never deleted by the books.
// Money in paise; TDS and TCS rates in thousandths of a percent; dates are
// yyyy-MM-dd text.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_INVOICES_COLUMNS(C)                                                   \
  C(id, "id", Text, NotNull, "", None)                                               \
  /* "sale", "purchase", "purchase_order", "quotation", "sale_order", "proforma", */ \
  /* "delivery_challan", "credit_note", "debit_note". */                             \
  C(type, "type", Text, NotNull, "'sale'", None)                                     \
  C(supplierBillNumber, "supplier_bill_number", Text, Null, "", None)                \
  C(supplierBillDate, "supplier_bill_date", Text, Null, "", None)                    \
  C(validUntil, "valid_until", Text, Null, "", None)                                 \
  C(sourceDocumentId, "source_document_id", Text, Null, "", None)                    \
  C(dueDate, "due_date", Text, Null, "", None)                                       \
  C(repeatBillId, "repeat_bill_id", Text, Null, "", None)                            \
  C(cashCustomerName, "cash_customer_name", Text, Null, "", None)                    \
  C(cashCustomerPhone, "cash_customer_phone", Text, Null, "", None)                  \
  C(billingAddress, "billing_address", Text, Null, "", None)                         \
  C(shippingAddress, "shipping_address", Text, Null, "", None)                       \
  C(version, "version", Integer, NotNull, "1", None)                                 \
  C(editedAt, "edited_at", Timestamp, Null, "", None)                                \
  C(editedBy, "edited_by", Text, Null, "", None)                                     \
  C(editedByName, "edited_by_name", Text, Null, "", None)                            \
  C(editedAfterFiling, "edited_after_filing", Boolean, NotNull, "0", None)           \
  C(binnedAt, "binned_at", Timestamp, Null, "", None)                                \
  C(binnedBy, "binned_by", Text, Null, "", None)                                     \
  C(binnedByName, "binned_by_name", Text, Null, "", None)                            \
  C(reservesStock, "reserves_stock", Boolean, NotNull, "0", None)                    \
  C(taxInCost, "tax_in_cost", Boolean, NotNull, "0", None)                           \
  /* JSON object, bill-field slot to trimmed text; NULL when no field is filled. */  \
  C(customFields, "custom_fields", Text, Null, "", None)                             \
  C(salesmanId, "salesman_id", Text, Null, "", None)                                 \
  C(referrerId, "referrer_id", Text, Null, "", None)                                 \
  C(commissionPaise, "commission_paise", Integer, NotNull, "0", None)                \
  /* NULL = the main godown. */                                                      \
  C(godownId, "godown_id", Text, Null, "", None)                                     \
  /* NULL = the business's first firm. */                                            \
  C(firmId, "firm_id", Text, Null, "", None)                                         \
  /* JSON object of the transport details; NULL when empty. */                       \
  C(transport, "transport", Text, Null, "", None)                                    \
  /* JSON object of the prescription; NULL when empty. */                            \
  C(prescription, "prescription", Text, Null, "", None)                              \
  /* A count of loyalty points. */                                                   \
  C(pointsRedeemed, "points_redeemed", Integer, NotNull, "0", None)                  \
  C(tdsRateId, "tds_rate_id", Text, Null, "", None)                                  \
  C(tdsMilliPct, "tds_milli_pct", Integer, NotNull, "0", None)                       \
  C(tdsPaise, "tds_paise", Integer, NotNull, "0", None)                              \
  C(tcsRateId, "tcs_rate_id", Text, Null, "", None)                                  \
  C(tcsMilliPct, "tcs_milli_pct", Integer, NotNull, "0", None)                       \
  C(tcsPaise, "tcs_paise", Integer, NotNull, "0", None)                              \
  C(seriesId, "series_id", Text, NotNull, "", None)                                  \
  C(number, "number", Integer, NotNull, "", None)                                    \
  /* "final", "cancelled" or "deleted" (in the recycle bin). */                      \
  C(status, "status", Text, NotNull, "'final'", None)                                \
  /* NULL on a walk-in sale. */                                                      \
  C(partyId, "party_id", Text, Null, "", None)                                       \
  C(invoiceDate, "invoice_date", Text, NotNull, "", None)                            \
  /* Two-digit GST state code. */                                                    \
  C(placeOfSupply, "place_of_supply", Text, Null, "", None)                          \
  C(subtotalPaise, "subtotal_paise", Integer, NotNull, "", None)                     \
  C(cgstPaise, "cgst_paise", Integer, NotNull, "", None)                             \
  C(sgstPaise, "sgst_paise", Integer, NotNull, "", None)                             \
  C(igstPaise, "igst_paise", Integer, NotNull, "", None)                             \
  /* Signed. */                                                                      \
  C(roundOffPaise, "round_off_paise", Integer, NotNull, "", None)                    \
  C(totalPaise, "total_paise", Integer, NotNull, "", None)                           \
  C(notes, "notes", Text, Null, "", None)                                            \
  C(finalizedAt, "finalized_at", Timestamp, NotNull, "", None)                       \
  C(cancelledAt, "cancelled_at", Timestamp, Null, "", None)                          \
  C(cancelReason, "cancel_reason", Text, Null, "", None)                             \
  C(createdBy, "created_by", Text, Null, "", None)                                   \
  C(createdByName, "created_by_name", Text, Null, "", None)
TAMVIO_TABLE(Invoice, InvoicesCompanion, "invoices", "id", true, TAMVIO_INVOICES_COLUMNS)

}  // namespace tamvio::data::local
