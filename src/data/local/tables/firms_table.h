#pragma once
// The firms the business trades under. The business's first firm has the
// id derived from "firm:" and the business id, so every device has the same
// one, and it never gets a `code`. Clock-merged field by field; never
// deleted, switched off with `is_active`.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_FIRMS_COLUMNS(C)                                                     \
  C(id, "id", Text, NotNull, "", None)                                              \
  C(name, "name", Text, NotNull, "", None)                                          \
  /* capitals and digits, unique among firms; NULL until first needed */            \
  C(code, "code", Text, Null, "", None)                                             \
  /* NULL or empty: the firm's documents are taxed as GST mode "none" */            \
  C(gstin, "gstin", Text, Null, "", None)                                           \
  /* two-digit GST state code; NULL: the business's stands in */                    \
  C(stateCode, "state_code", Text, Null, "", None)                                  \
  C(address, "address", Text, Null, "", None)                                       \
  C(pincode, "pincode", Text, Null, "", None)                                       \
  C(phone, "phone", Text, Null, "", None)                                           \
  C(email, "email", Text, Null, "", None)                                           \
  /* JSON array (name, value, print); empty or NULL: the business's print */        \
  C(moreDetails, "more_details", Text, Null, "", None)                              \
  C(isActive, "is_active", Boolean, NotNull, "1", None)                             \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: payload key -> clock stamp of its last write */                   \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(Firm, FirmsCompanion, "firms", "id", true, TAMVIO_FIRMS_COLUMNS)

}  // namespace tamvio::data::local
