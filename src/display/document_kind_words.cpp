/*
 * Maps a document kind to catalogue texts through three parallel switches: its name, its list
 * heading and the label of its "new" button. Each call reads the given catalogue afresh and keeps
 * no state, so the language follows the texts passed in. A kind added to the enumeration needs a
 * case in all three switches.
 */
#include "display/document_kind_words.h"

#include "l10n/areas/display.h"

namespace tamvio::display {

using enum domain::documents::DocumentKind;

std::string documentKindName(const l10n::DisplayTexts& texts, domain::documents::DocumentKind kind) {
  switch (kind) {
    case sale: return texts.saleBill();
    case purchase: return texts.purchaseBill();
    case quotation: return texts.quotation();
    case proforma: return texts.advanceBill();
    case saleOrder: return texts.trKind_sale_order();
    case purchaseOrder: return texts.supplierOrder();
    case deliveryChallan: return texts.deliveryChallan();
    case creditNote: return texts.customerReturn();
    case debitNote: return texts.returnToSupplier();
  }
  // Reached only by a value outside the cases above, which then reads as a sale. Leaving out a
  // default case lets the compiler warn about an unhandled kind.
  return texts.saleBill();
}

std::string documentListTitle(const l10n::DisplayTexts& texts, domain::documents::DocumentKind kind) {
  switch (kind) {
    case sale: return texts.bills();
    case purchase: return texts.purchases();
    case quotation: return texts.quotations();
    case proforma: return texts.advanceBills();
    case saleOrder: return texts.saleOrders();
    case purchaseOrder: return texts.supplierOrders();
    case deliveryChallan: return texts.challans();
    case creditNote: return texts.customerReturns();
    case debitNote: return texts.returnsToSupplier();
  }
  return texts.bills();
}

// The caller has to handle an empty result by offering no button: a debit note has no label, and
// neither has a value outside the listed kinds.
std::optional<std::string> newDocumentLabel(const l10n::DisplayTexts& texts, domain::documents::DocumentKind kind) {
  switch (kind) {
    case sale: return texts.newBill();
    case purchase: return texts.newPurchase();
    case quotation: return texts.newQuotation();
    case proforma: return texts.newAdvanceBill();
    case saleOrder: return texts.newSaleOrder();
    case purchaseOrder: return texts.newSupplierOrder();
    case deliveryChallan: return texts.newChallan();
    case creditNote: return texts.returnWithoutBill();
    case debitNote: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tamvio::display
