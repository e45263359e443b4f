#pragma once
// What produced a journal (`SourceType`) and what moved stock (`StockKind`).
// Both are only written, never read back; their codes name journals and
// movements in derived ids, so they are a stored, cross-device format: never
// change one, never reorder.
#include <array>

#include "domain/posting/stored_codes.h"

namespace tamvio::domain::posting {

enum class SourceType {
  invoice,
  invoiceCancel,
  purchase,
  purchaseCancel,
  payment,
  paymentCancel,
  staffPayment,
  staffPaymentCancel,
  expense,
  expenseCancel,
  moneyMovement,
  moneyMovementCancel,
  creditNote,
  creditNoteCancel,
  debitNote,
  debitNoteCancel,
  commission,
  commissionCancel,
  tds,
  tdsCancel,
  tcs,
  tcsCancel,
  opening,
};

template <>
struct StoredCodes<SourceType> {
  static constexpr bool parsed = false;
  static constexpr core::EnumCodes<SourceType, 23> table{{
      "invoice",
      "invoice_cancel",
      "purchase",
      "purchase_cancel",
      "payment",
      "payment_cancel",
      "staff_payment",
      "staff_payment_cancel",
      "expense",
      "expense_cancel",
      "money_movement",
      "money_movement_cancel",
      "credit_note",
      "credit_note_cancel",
      "debit_note",
      "debit_note_cancel",
      "commission",
      "commission_cancel",
      "tds",
      "tds_cancel",
      "tcs",
      "tcs_cancel",
      "opening",
  }};
};

// The stock table also holds "adjustment", written by the local store for
// stock adjustments, which have no posting rule.
enum class StockKind {
  invoice,
  invoiceCancel,
  purchase,
  purchaseCancel,
  challan,
  challanCancel,
  creditNote,
  creditNoteCancel,
  debitNote,
  debitNoteCancel,
  opening,
  transferOut,
  transferIn,
  transferOutCancel,
  transferInCancel,
  containerIn,
};

template <>
struct StoredCodes<StockKind> {
  static constexpr bool parsed = false;
  static constexpr core::EnumCodes<StockKind, 16> table{{
      "invoice",
      "invoice_cancel",
      "purchase",
      "purchase_cancel",
      "challan",
      "challan_cancel",
      "credit_note",
      "credit_note_cancel",
      "debit_note",
      "debit_note_cancel",
      "opening",
      "transfer_out",
      "transfer_in",
      "transfer_out_cancel",
      "transfer_in_cancel",
      "container_in",
  }};
};

}  // namespace tamvio::domain::posting
