/*
 * Pins down the table of document kinds: the first test checks that stored codes and enum values
 * convert both ways and that unknown codes are refused, the second compares the traits of each
 * kind with a hand-written row. A change to a kind's rights, route or stock effect therefore has
 * to be made here too.
 */
#include "domain/documents/document_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvio::domain::documents {
namespace {

// Copies the views into strings so that a span can be compared with the expected vectors.
std::vector<std::string> texts(std::span<const std::string_view> list) { return {list.begin(), list.end()}; }

TEST(DocumentKind, EveryKindByItsStoredCode) {
  for (std::size_t i = 0; i < documentKindCodes.codes().size(); ++i) {
    // Relies on the enum values counting up from 0 in the same order as the code list.
    const auto kind = static_cast<DocumentKind>(i);
    EXPECT_EQ(findDocumentKind(codeOf(kind)), kind);
    EXPECT_EQ(traitsOf(kind).kind, kind);
  }
  // Matching is exact: a capital letter or a trailing space is enough to miss. "counter" names a
  // grid row of the sale kind below, not a kind.
  for (const char* other : {"", "Sale", "payment_in", "counter", "sale "}) {
    EXPECT_EQ(findDocumentKind(other), std::nullopt) << other;
    // The explicit string_view picks the lookup by text, which answers an unknown code with a null
    // pointer.
    EXPECT_EQ(traitsOf(std::string_view(other)), nullptr) << other;
    EXPECT_FALSE(isPurchaseSide(other)) << other;
  }
}

// What each kind is, as the bill page, the rights and the tax read it.
TEST(DocumentKind, TraitsOfEachKind) {
  using Rights = std::vector<std::string>;
  struct Row {
    const char* code;
    DocumentSide side;
    bool money, margin, note, awaits;
    StockEffect stock;
    // Set for sale and purchase only. The note named there has the opposite stock effect: a sale
    // moves goods out, its credit note moves them in.
    std::optional<DocumentKind> returnedAs;
    // Empty for the debit note, the one kind here without a page for a new document.
    const char* newRoute;
    Rights make, view, grid;
  };
  const Rights billing{"billing"}, buying{"purchases"}, orders{"orders", "billing"};
  using enum StockEffect;
  using enum DocumentSide;
  // An empty optional under a short name, to keep the table readable.
  const std::optional<DocumentKind> noNote;
  // code, side, money, margin, return note, awaits bill, stock, returned as, new page, make, view, grid
  // clang-format off
  const std::vector<Row> rows{
      {"sale", sales, true, true, false, false, out, DocumentKind::creditNote, "/bill/new", billing,
       {"billing", "collection", "reports"}, {"sale_invoice", "counter"}},
      {"purchase", purchases, true, false, false, false, in, DocumentKind::debitNote, "/purchase/new", buying,
       buying, {"purchase_docs"}},
      {"quotation", sales, false, true, false, true, none, noNote, "/quotation/new", orders, orders, {"sale_docs"}},
      {"proforma", sales, false, true, false, true, none, noNote, "/proforma/new", orders, orders, {"sale_docs"}},
      {"sale_order", sales, false, true, false, false, none, noNote, "/sale-order/new", orders, orders,
       {"sale_docs", "sale_order"}},
      {"purchase_order", purchases, false, false, false, true, none, noNote, "/order/new", buying, buying,
       {"purchase_docs"}},
      {"delivery_challan", sales, false, false, false, true, out, noNote, "/challan/new", billing, billing,
       {"sale_docs"}},
      {"credit_note", sales, false, false, true, false, in, noNote, "/return/new", billing, {"billing", "reports"},
       {"sale_docs"}},
      {"debit_note", purchases, false, false, true, false, out, noNote, "", buying, buying, {"purchase_docs"}},
  };
  // clang-format on
  ASSERT_EQ(rows.size(), documentKindCodes.codes().size());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    const DocumentTraits* traits = traitsOf(std::string_view(r.code));
    // Ends the test here on an unknown code, because the checks below dereference the pointer.
    ASSERT_NE(traits, nullptr);
    EXPECT_EQ(traits->side, r.side);
    // The side is asked for by code and then by kind, as both overloads must agree with the table.
    EXPECT_EQ(isPurchaseSide(r.code), r.side == purchases);
    EXPECT_EQ(isPurchaseSide(traits->kind), r.side == purchases);
    EXPECT_EQ(traits->carriesMoney, r.money);
    EXPECT_EQ(traits->showsMargin, r.margin);
    EXPECT_EQ(traits->returnNote, r.note);
    EXPECT_EQ(traits->awaitsBill, r.awaits);
    EXPECT_EQ(traits->stock, r.stock);
    EXPECT_EQ(traits->returnedAs, r.returnedAs);
    EXPECT_EQ(traits->newRoute, r.newRoute);
    // Rights and grid rows are compared as ordered lists, so reordering them fails the test as
    // well.
    EXPECT_EQ(texts(traits->makeRights), r.make);
    EXPECT_EQ(texts(traits->viewRights), r.view);
    EXPECT_EQ(texts(traits->gridRows), r.grid);
  }
}

}  // namespace
}  // namespace tamvio::domain::documents
