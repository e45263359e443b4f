#include "domain/documents/document_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvio::domain::documents {
namespace {

std::vector<std::string> texts(std::span<const std::string_view> list) { return {list.begin(), list.end()}; }

TEST(DocumentKind, EveryKindByItsStoredCode) {
  for (std::size_t i = 0; i < documentKindCodes.codes().size(); ++i) {
    const auto kind = static_cast<DocumentKind>(i);
    EXPECT_EQ(findDocumentKind(codeOf(kind)), kind);
    EXPECT_EQ(traitsOf(kind).kind, kind);
  }
  for (const char* other : {"", "Sale", "payment_in", "counter", "sale "}) {
    EXPECT_EQ(findDocumentKind(other), std::nullopt) << other;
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
    bool money, margin;
    Rights make, view, grid;
  };
  const Rights billing{"billing"}, purchases{"purchases"}, orders{"orders", "billing"};
  const std::vector<Row> rows{
      {"sale",
       DocumentSide::sales,
       true,
       true,
       billing,
       {"billing", "collection", "reports"},
       {"sale_invoice", "counter"}},
      {"purchase", DocumentSide::purchases, true, false, purchases, purchases, {"purchase_docs"}},
      {"quotation", DocumentSide::sales, false, true, orders, orders, {"sale_docs"}},
      {"proforma", DocumentSide::sales, false, true, orders, orders, {"sale_docs"}},
      {"sale_order", DocumentSide::sales, false, true, orders, orders, {"sale_docs", "sale_order"}},
      {"purchase_order", DocumentSide::purchases, false, false, purchases, purchases, {"purchase_docs"}},
      {"delivery_challan", DocumentSide::sales, false, false, billing, billing, {"sale_docs"}},
      {"credit_note", DocumentSide::sales, false, false, billing, {"billing", "reports"}, {"sale_docs"}},
      {"debit_note", DocumentSide::purchases, false, false, purchases, purchases, {"purchase_docs"}},
  };
  ASSERT_EQ(rows.size(), documentKindCodes.codes().size());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    const DocumentTraits* traits = traitsOf(std::string_view(r.code));
    ASSERT_NE(traits, nullptr);
    EXPECT_EQ(traits->side, r.side);
    EXPECT_EQ(isPurchaseSide(r.code), r.side == DocumentSide::purchases);
    EXPECT_EQ(traits->carriesMoney, r.money);
    EXPECT_EQ(traits->showsMargin, r.margin);
    EXPECT_EQ(texts(traits->makeRights), r.make);
    EXPECT_EQ(texts(traits->viewRights), r.view);
    EXPECT_EQ(texts(traits->gridRows), r.grid);
  }
}

}  // namespace
}  // namespace tamvio::domain::documents
