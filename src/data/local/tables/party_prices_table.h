#pragma once
// A party's own price of one item. The id is derived from the party and the
// item, so each pair has one row on every device; the party and the item
// never change and no row is deleted (a price is cleared to NULL).
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_PARTY_PRICES_COLUMNS(C)                                              \
  C(id, "id", Text, NotNull, "", None)                                              \
  C(partyId, "party_id", Text, NotNull, "", None)                                   \
  C(itemId, "item_id", Text, NotNull, "", None)                                     \
  /* paise per price unit of the item; NULL: no own price */                        \
  C(pricePaise, "price_paise", Integer, Null, "", None)                             \
  C(includesTax, "includes_tax", Boolean, NotNull, "1", None)                       \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: "price_paise", "includes_tax" -> stamp of the last write */       \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(PartyPrice, PartyPricesCompanion, "party_prices", "id", true, TAMVIO_PARTY_PRICES_COLUMNS)

}  // namespace tamvio::data::local
