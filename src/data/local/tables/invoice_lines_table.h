#pragma once
// One line of a document as saved: what, how many, at which price, and the
// tax the calculation gave it. Lines belong to their document and are read in
// ascending `position`, counted from 1. Money in paise.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_INVOICE_LINES_COLUMNS(C)                                            \
  C(id, "id", Text, NotNull, "", None)                                             \
  C(invoiceId, "invoice_id", Text, NotNull, "", None)                              \
  C(sourceLineId, "source_line_id", Text, Null, "", None)                          \
  C(itemId, "item_id", Text, Null, "", None)                                       \
  C(position, "position", Integer, NotNull, "", None)                              \
  C(name, "name", Text, NotNull, "", None)                                         \
  C(hsnSac, "hsn_sac", Text, Null, "", None)                                       \
  C(unit, "unit", Text, NotNull, "", None)                                         \
  /* Thousandths of `unit`. */                                                     \
  C(qtyMilli, "qty_milli", Integer, NotNull, "", None)                             \
  /* Thousandths of the item's stock unit in one `unit`. */                        \
  C(unitSizeMilli, "unit_size_milli", Integer, NotNull, "1000", None)              \
  C(batchId, "batch_id", Text, Null, "", None)                                     \
  /* Compact JSON array of serial texts; NULL when none (never an empty array). */ \
  C(serials, "serials", Text, Null, "", None)                                      \
  /* Compact JSON object of optional line details; NULL when none. */              \
  C(details, "details", Text, Null, "", None)                                      \
  /* Paise per `unit`, before discount. */                                         \
  C(unitPricePaise, "unit_price_paise", Integer, NotNull, "", None)                \
  C(discountPaise, "discount_paise", Integer, NotNull, "", None)                   \
  /* True: `unit_price_paise` includes GST, which is taken out of the amount. */   \
  C(priceIncludesTax, "price_includes_tax", Boolean, NotNull, "", None)            \
  /* GST rate in basis points. */                                                  \
  C(taxRateBp, "tax_rate_bp", Integer, NotNull, "", None)                          \
  C(taxablePaise, "taxable_paise", Integer, NotNull, "", None)                     \
  C(cgstPaise, "cgst_paise", Integer, NotNull, "", None)                           \
  C(sgstPaise, "sgst_paise", Integer, NotNull, "", None)                           \
  C(igstPaise, "igst_paise", Integer, NotNull, "", None)                           \
  C(totalPaise, "total_paise", Integer, NotNull, "", None)
TAMVIO_TABLE(InvoiceLine, InvoiceLinesCompanion, "invoice_lines", "id", true, TAMVIO_INVOICE_LINES_COLUMNS)

}  // namespace tamvio::data::local
