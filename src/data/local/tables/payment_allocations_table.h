#pragma once
// The part of a payment set against one bill, in paise (above 0). Written with
// its payment and never changed; it counts only while its payment is "active".
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_PAYMENT_ALLOCATIONS_COLUMNS(C)                \
  C(id, "id", Text, NotNull, "", None)                       \
  C(paymentId, "payment_id", Text, NotNull, "", None)        \
  C(invoiceId, "invoice_id", Text, NotNull, "", None)        \
  C(amountPaise, "amount_paise", Integer, NotNull, "", None)
TAMVIO_TABLE(PaymentAllocation, PaymentAllocationsCompanion, "payment_allocations", "id", true, TAMVIO_PAYMENT_ALLOCATIONS_COLUMNS)

}  // namespace tamvio::data::local
