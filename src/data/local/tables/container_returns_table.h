#pragma once
// Returnable containers that a party brought back: one row per return, each
// booking one stock movement in. Never changed, cancelled or deleted.
// Dates are yyyy-MM-dd text.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_CONTAINER_RETURNS_COLUMNS(C)             \
  C(id, "id", Text, NotNull, "", None)                  \
  C(partyId, "party_id", Text, NotNull, "", None)       \
  C(itemId, "item_id", Text, NotNull, "", None)         \
  /* Thousandths of the item's stock unit; above 0. */  \
  C(qtyMilli, "qty_milli", Integer, NotNull, "", None)  \
  C(returnedOn, "returned_on", Text, NotNull, "", None) \
  C(note, "note", Text, Null, "", None)
TAMVIO_TABLE(ContainerReturn, ContainerReturnsCompanion, "container_returns", "id", true, TAMVIO_CONTAINER_RETURNS_COLUMNS)

}  // namespace tamvio::data::local
