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

// Which way a final document moves the goods it lists.
enum class StockEffect {
  none,  // an offer or an order: nothing moves until it is billed
  out,   // sold, sent on a slip (held for the customer) or returned to the supplier
  in,    // bought or returned by the customer
};

struct DocumentTraits {
  DocumentKind kind;
  DocumentSide side;
  bool carriesMoney;  // a bill: paid now, owed, withheld, falls due
  bool showsMargin;   // what it earns is shown while it is made
  bool returnNote;    // goods coming back against a bill of the other direction
  bool awaitsBill;    // made into a bill later; until then it reads "not billed yet"
  StockEffect stock;
  std::optional<DocumentKind> returnedAs;        // the note that takes goods back from a bill of this kind
  std::string_view newRoute;                     // the page that makes one; empty where none is made on its own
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
inline bool isPurchaseSide(DocumentKind kind) { return traitsOf(kind).side == DocumentSide::purchases; }

}  // namespace tamvio::domain::documents
