/*
 * Answers questions about a kind of document from one constant table that holds a row of traits
 * per kind. A DocumentKind is used directly as the index into that table, while a text code first
 * goes through findDocumentKind and may match nothing. Because the index is the only link between
 * a kind and its row, the order of the rows is checked at compile time.
 */
#include "domain/documents/document_kind.h"

#include <array>
#include <optional>

namespace tamvio::domain::documents {

namespace {

constexpr std::string_view billingRight[] = {"billing"};
constexpr std::string_view purchasesRight[] = {"purchases"};
// Shared by the quotation, proforma and saleOrder rows, for making and viewing alike, so a change
// here reaches all three.
constexpr std::string_view orderRights[] = {"orders", "billing"};
constexpr std::string_view saleViewRights[] = {"billing", "collection", "reports"};
constexpr std::string_view noteViewRights[] = {"billing", "reports"};

constexpr std::string_view saleRows[] = {"sale_invoice", "counter"};
constexpr std::string_view saleOrderRows[] = {"sale_docs", "sale_order"};
constexpr std::string_view purchaseRows[] = {"purchase_docs"};
constexpr std::string_view otherSaleRows[] = {"sale_docs"};

using enum DocumentKind;
using enum DocumentSide;

// In the order of DocumentKind.
constexpr std::optional<DocumentKind> noNote;
// A new kind needs its row at the position of its enum value and a larger size here.
constexpr std::array<DocumentTraits, 9> table{{
    // kind, side, carries money, shows margin, return note, awaits bill, stock, returned as, new page,
    // make rights, view rights, grid rows
    {sale, sales, true, true, false, false, StockEffect::out, creditNote, "/bill/new", billingRight, saleViewRights,
     saleRows},
    {purchase, purchases, true, false, false, false, StockEffect::in, debitNote, "/purchase/new", purchasesRight,
     purchasesRight, purchaseRows},
    {quotation, sales, false, true, false, true, StockEffect::none, noNote, "/quotation/new", orderRights, orderRights,
     otherSaleRows},
    {proforma, sales, false, true, false, true, StockEffect::none, noNote, "/proforma/new", orderRights, orderRights,
     otherSaleRows},
    {saleOrder, sales, false, true, false, false, StockEffect::none, noNote, "/sale-order/new", orderRights,
     orderRights, saleOrderRows},
    {purchaseOrder, purchases, false, false, false, true, StockEffect::none, noNote, "/order/new", purchasesRight,
     purchasesRight, purchaseRows},
    {deliveryChallan, sales, false, false, false, true, StockEffect::out, noNote, "/challan/new", billingRight,
     billingRight, otherSaleRows},
    {creditNote, sales, false, false, true, false, StockEffect::in, noNote, "/return/new", billingRight, noteViewRights,
     otherSaleRows},
    {debitNote, purchases, false, false, true, false, StockEffect::out, noNote, "", purchasesRight, purchasesRight,
     purchaseRows},
}};

// Swapping the quotation and proforma rows, for example, would put kind 3 at index 2 and give
// false, which stops the build.
constexpr bool inOrder() {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (static_cast<std::size_t>(table[i].kind) != i) return false;
  }
  return true;
}
static_assert(inOrder(), "the traits are in the order of DocumentKind");

}  // namespace

// The kind must be one the table has a row for, as the index is not checked. The reference stays
// valid for the whole run.
const DocumentTraits& traitsOf(DocumentKind kind) { return table[static_cast<std::size_t>(kind)]; }

// Null when the code names no kind, so callers must test the result before reading it.
const DocumentTraits* traitsOf(std::string_view code) {
  const auto kind = findDocumentKind(code);
  return kind ? &traitsOf(*kind) : nullptr;
}

// False covers both a sales document and an unknown code, so it does not prove the sales side.
bool isPurchaseSide(std::string_view code) {
  const auto* traits = traitsOf(code);
  return traits != nullptr && traits->side == purchases;
}

}  // namespace tamvio::domain::documents
