#pragma once
// The catalogue: every product and service the business buys or sells, with
// its units, prices, tax, tracking switches, extra details and variants.
// Clock-merged field by field; soft-deleted by `deleted_at` (set and cleared
// only by a clocked delete or restore, never through a partial row). Stock is
// no column: it is the sum of the item's stock movements.
//
// Units: quantities count thousandths of the stock unit `unit`; `base_unit`
// and `mid_unit` are larger units whose sizes are thousandths of `unit`.
// Prices are paise per base unit when `base_unit` is set and
// `base_size_milli` is at least 1, else per stock unit.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

// The custom field columns are `custom1`..`custom6`, while their payload and
// clock keys are "custom_1".."custom_6".
#define TAMVIO_ITEMS_COLUMNS(C)                                                                 \
  C(id, "id", Text, NotNull, "", None)                                                          \
  C(name, "name", Text, NotNull, "", None)                                                      \
  /* the stock unit */                                                                          \
  C(unit, "unit", Text, NotNull, "'pcs'", None)                                                 \
  C(hsnSac, "hsn_sac", Text, Null, "", None)                                                    \
  /* the item's `tax_rates` group; NULL counts as rate 0 */                                     \
  C(taxRateId, "tax_rate_id", Text, Null, "", None)                                             \
  /* paise */                                                                                   \
  C(salePricePaise, "sale_price_paise", Integer, NotNull, "0", None)                            \
  C(trackStock, "track_stock", Boolean, NotNull, "0", None)                                     \
  C(priceIncludesTax, "price_includes_tax", Boolean, NotNull, "1", None)                        \
  C(category, "category", Text, Null, "", None)                                                 \
  /* not unique here: the repository refuses a barcode a live item holds */                     \
  C(barcode, "barcode", Text, Null, "", None)                                                   \
  /* thousandths of the stock unit */                                                           \
  C(lowStockMilli, "low_stock_milli", Integer, Null, "", None)                                  \
  /* "product" or "service" */                                                                  \
  C(kind, "kind", Text, NotNull, "'product'", None)                                             \
  /* paise */                                                                                   \
  C(purchasePricePaise, "purchase_price_paise", Integer, Null, "", None)                        \
  /* NULL counts as false */                                                                    \
  C(purchasePriceIncludesTax, "purchase_price_includes_tax", Boolean, Null, "", None)           \
  /* paise */                                                                                   \
  C(mrpPaise, "mrp_paise", Integer, Null, "", None)                                             \
  /* basis points off the MRP from which the sale price was derived */                          \
  C(saleMrpDiscountBp, "sale_mrp_discount_bp", Integer, Null, "", None)                         \
  /* "percent" or "amount"; NULL: no line discount */                                           \
  C(saleDiscountKind, "sale_discount_kind", Text, Null, "", None)                               \
  /* basis points for "percent", paise per price unit for "amount" */                           \
  C(saleDiscountValue, "sale_discount_value", Integer, Null, "", None)                          \
  /* paise */                                                                                   \
  C(wholesalePricePaise, "wholesale_price_paise", Integer, Null, "", None)                      \
  /* basis points off the MRP, as for the sale price */                                         \
  C(wholesaleMrpDiscountBp, "wholesale_mrp_discount_bp", Integer, Null, "", None)               \
  /* thousandths of the stock unit from which the wholesale price applies */                    \
  C(wholesaleMinQtyMilli, "wholesale_min_qty_milli", Integer, Null, "", None)                   \
  C(description, "description", Text, Null, "", None)                                           \
  C(location, "location", Text, Null, "", None)                                                 \
  C(custom1, "custom1", Text, Null, "", None)                                                   \
  C(custom2, "custom2", Text, Null, "", None)                                                   \
  C(custom3, "custom3", Text, Null, "", None)                                                   \
  C(custom4, "custom4", Text, Null, "", None)                                                   \
  C(custom5, "custom5", Text, Null, "", None)                                                   \
  C(custom6, "custom6", Text, Null, "", None)                                                   \
  /* paise per price unit of the opening stock */                                               \
  C(openingUnitCostPaise, "opening_unit_cost_paise", Integer, Null, "", None)                   \
  C(baseUnit, "base_unit", Text, Null, "", None)                                                \
  /* thousandths of the stock unit in one base unit */                                          \
  C(baseSizeMilli, "base_size_milli", Integer, Null, "", None)                                  \
  C(midUnit, "mid_unit", Text, Null, "", None)                                                  \
  /* thousandths of the stock unit in one middle unit */                                        \
  C(midSizeMilli, "mid_size_milli", Integer, Null, "", None)                                    \
  /* NULL: follows `price_includes_tax` */                                                      \
  C(wholesalePriceIncludesTax, "wholesale_price_includes_tax", Boolean, Null, "", None)         \
  C(trackBatches, "track_batches", Boolean, NotNull, "0", None)                                 \
  C(trackSerials, "track_serials", Boolean, NotNull, "0", None)                                 \
  C(modelNo, "model_no", Text, Null, "", None)                                                  \
  C(brand, "brand", Text, Null, "", None)                                                       \
  /* NULL, "H", "H1", "X", "G" or "N" */                                                        \
  C(drugSchedule, "drug_schedule", Text, Null, "", None)                                        \
  C(warrantyMonths, "warranty_months", Integer, Null, "", None)                                 \
  C(serviceDays, "service_days", Integer, Null, "", None)                                       \
  /* a returnable container whose price is the deposit */                                       \
  C(returnable, "returnable", Boolean, NotNull, "0", None)                                      \
  /* the container item that goes out with this item; NULL for a container */                  \
  C(containerItemId, "container_item_id", Text, Null, "", None)                                 \
  /* on a parent item: the names of its variant options */                                      \
  C(option1, "option_1", Text, Null, "", None)                                                  \
  C(option2, "option_2", Text, Null, "", None)                                                  \
  /* on a variant: its parent and its option values */                                          \
  C(parentItemId, "parent_item_id", Text, Null, "", None)                                       \
  C(variant1, "variant_1", Text, Null, "", None)                                                \
  C(variant2, "variant_2", Text, Null, "", None)                                                \
  /* NULL for a live item */                                                                    \
  C(deletedAt, "deleted_at", Timestamp, Null, "", None)                                         \
  /* newest clock stamp merged into the row */                                                  \
  C(hlc, "hlc", Text, Null, "", None)                                                           \
  /* JSON object: payload key ("deleted_at" too) -> stamp of its last write */                  \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(Item, ItemsCompanion, "items", "id", true, TAMVIO_ITEMS_COLUMNS)

}  // namespace tamvio::data::local
