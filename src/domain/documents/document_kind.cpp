#include "domain/documents/document_kind.h"

#include <array>

namespace tamvio::domain::documents {

namespace {

constexpr std::string_view billingRight[] = {"billing"};
constexpr std::string_view purchasesRight[] = {"purchases"};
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
constexpr std::array<DocumentTraits, 9> table{{
    // kind, side, carries money, shows margin, make rights, view rights, grid rows
    {sale, sales, true, true, billingRight, saleViewRights, saleRows},
    {purchase, purchases, true, false, purchasesRight, purchasesRight, purchaseRows},
    {quotation, sales, false, true, orderRights, orderRights, otherSaleRows},
    {proforma, sales, false, true, orderRights, orderRights, otherSaleRows},
    {saleOrder, sales, false, true, orderRights, orderRights, saleOrderRows},
    {purchaseOrder, purchases, false, false, purchasesRight, purchasesRight, purchaseRows},
    {deliveryChallan, sales, false, false, billingRight, billingRight, otherSaleRows},
    {creditNote, sales, false, false, billingRight, noteViewRights, otherSaleRows},
    {debitNote, purchases, false, false, purchasesRight, purchasesRight, purchaseRows},
}};

constexpr bool inOrder() {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (static_cast<std::size_t>(table[i].kind) != i) return false;
  }
  return true;
}
static_assert(inOrder(), "the traits are in the order of DocumentKind");

}  // namespace

const DocumentTraits& traitsOf(DocumentKind kind) { return table[static_cast<std::size_t>(kind)]; }

const DocumentTraits* traitsOf(std::string_view code) {
  const auto kind = findDocumentKind(code);
  return kind ? &traitsOf(*kind) : nullptr;
}

bool isPurchaseSide(std::string_view code) {
  const auto* traits = traitsOf(code);
  return traits != nullptr && traits->side == purchases;
}

}  // namespace tamvio::domain::documents
