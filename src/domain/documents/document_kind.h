#pragma once
// The kinds of trade document and what each one is: which side of the trade
// it is on, whether it carries money, which rights make and show it, which
// rows of the rights grid govern it. Kinds are stored and sent as their codes
// ("sale_order"); code reads them once at its edges (records, routes, rows)
// and asks these traits instead of comparing texts.
#include <optional>
#include <span>
#include <string_view>

#include "core/enum_codes.h"

namespace tamvio::domain::documents {

enum class DocumentKind {
  sale,
  purchase,
  quotation,
  proforma,
  saleOrder,
  purchaseOrder,
  deliveryChallan,
  creditNote,  // goods a customer returns
  debitNote,   // goods returned to a supplier
};

// The stored codes: a stored format, never rename.
inline constexpr core::EnumCodes<DocumentKind, 9> documentKindCodes{{
    "sale", "purchase", "quotation", "proforma", "sale_order", "purchase_order", "delivery_challan", "credit_note",
    "debit_note"}};

enum class DocumentSide {
  sales,      // the party is a customer
  purchases,  // the party is a supplier; taxed as regular whatever the firm's mode
};

struct DocumentTraits {
  DocumentKind kind;
  DocumentSide side;
  bool carriesMoney;  // a bill: paid now, owed, withheld
  bool showsMargin;   // what it earns is shown while it is made
  std::span<const std::string_view> makeRights;  // any one lets a user make it
  std::span<const std::string_view> viewRights;  // any one lets a user see it, in its list and alone
  std::span<const std::string_view> gridRows;    // the rows of the rights grid that govern it
};

const DocumentTraits& traitsOf(DocumentKind kind);

inline std::string_view codeOf(DocumentKind kind) { return documentKindCodes.code(kind); }
// The kind with that code exactly, if any.
inline std::optional<DocumentKind> findDocumentKind(std::string_view code) { return documentKindCodes.find(code); }

// The traits of a stored code; a code of no kind has none.
const DocumentTraits* traitsOf(std::string_view code);

// Purchase, purchase order and debit note; false for a code of no kind.
bool isPurchaseSide(std::string_view code);

}  // namespace tamvio::domain::documents
