/*
 * Tests PartyPriceImport, which turns spreadsheet rows of text into price entries per party and
 * item, plus a list of row problems. It first finds the customer, item and price columns from the
 * heading row, and gives no sheet at all if they cannot be settled. Each later row then yields an
 * entry, a problem or, if blank, nothing. An optional chosen party stands in where the sheet names
 * no customer.
 */
#include "domain/pricing/party_price_sheet.h"

#include <gtest/gtest.h>

namespace tamvio::domain::pricing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class PartyPriceSheetTest : public ::testing::Test {
protected:
  const std::vector<PriceSheetParty> parties{{"p1", "Ramesh Traders"}, {"p2", "Sita Devi"}};
  // The barcode AbC12 mixes cases on purpose: names match in any case, barcodes just as written.
  const std::vector<PriceSheetItem> items{
      {"i1", "Tea 250g", "8901234567890"}, {"i2", "Sugar 1kg", std::nullopt}, {"i3", "Rice", "AbC12"}};
};

TEST_F(PartyPriceSheetTest, FindsHeadingsInAnyCaseAndSpacing) {
  // Headings and names are matched after folding case and runs of spaces. The price drops its Rs.
  // prefix and comma, and its single decimal counts as tens of paise: 1250 × 100 + 50 = 125050.
  const auto sheet = PartyPriceImport::read(
      {{"  Customer   NAME ", "Item", "RATE"}, {"ramesh  traders", "tea 250g", "Rs. 1,250.5"}}, parties, std::nullopt,
      items);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->prices, (std::vector<PartyPriceEntry>{{"p1", "i1", 125050}}));
  EXPECT_TRUE(sheet->problems.empty());
}

TEST_F(PartyPriceSheetTest, HindiAndGujaratiHeadings) {
  const auto sheet =
      PartyPriceImport::read({{"ग्राहक", "माल", "भाव"}, {"Sita Devi", "Rice", "₹ 99"}}, parties, std::nullopt, items);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->prices, (std::vector<PartyPriceEntry>{{"p2", "i3", 9900}}));
  const auto gujarati =
      PartyPriceImport::read({{"ગ્રાહક", "માલ", "દર"}, {"Sita Devi", "Rice", "5"}}, parties, std::nullopt, items);
  ASSERT_TRUE(gujarati);
  EXPECT_EQ(gujarati->prices.size(), 1u);
}

TEST_F(PartyPriceSheetTest, UnusableColumnsGiveNothing) {
  // No sheet results from zero rows, from no customer column with no party chosen, or from a
  // lacking price or item column. A chosen party makes up for the customer column alone.
  EXPECT_FALSE(PartyPriceImport::read({}, parties, std::nullopt, items));
  EXPECT_FALSE(PartyPriceImport::read({{"Item", "Rate"}, {"Rice", "5"}}, parties, std::nullopt, items));
  EXPECT_FALSE(PartyPriceImport::read({{"Customer", "Rate"}}, parties, "p1", items));
  EXPECT_FALSE(PartyPriceImport::read({{"Customer", "Item"}}, parties, "p1", items));
  const auto chosen = PartyPriceImport::read({{"Item", "Rate"}, {"Rice", "5"}}, parties, "p2", items);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->prices, (std::vector<PartyPriceEntry>{{"p2", "i3", 500}}));
}

TEST_F(PartyPriceSheetTest, TheLeftmostCustomerHeadingWins) {
  // Name and Party Name both qualify as customer headings. Taking the second would give p1, so the
  // result p2 proves the left one is used.
  const auto sheet = PartyPriceImport::read({{"Name", "Party Name", "Item", "Price"}, {"Sita Devi", "Ramesh Traders", "Rice", "1"}},
                                            parties, std::nullopt, items);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->prices.front().partyId, "p2");
}

TEST_F(PartyPriceSheetTest, RowProblemsInOrderOneEachWithRowNumbers) {
  // Reported row numbers count from 1 with the heading as row 1, so they match what a user sees in
  // a spreadsheet.
  const Rows rows{
      {"Customer", "Product", "Price"},
      {"Ramesh Traders", "Tea 250g", "10"},       // 2: fine
      {"Nobody", "Tea 250g", "10"},               // 3: unknown customer, although a party is chosen
      {"", "Sugar 1kg", ""},                      // 4: chosen party, price cleared
      {"", "", ""},                               // 5: blank, skipped
      {"Ramesh Traders", "", "12.345"},           // 6: no product (first problem only)
      {"Ramesh Traders", "Salt", "12"},           // 7: unknown product
      {"Ramesh Traders", "8901234567890", "abc"},  // 8: barcode found, bad price
      {"Ramesh Traders", "abc12", "5"},           // 9: barcode in another case is not found
      {"Ramesh Traders", "AbC12", "7"},           // 10: found by barcode
      {"ramesh traders", "TEA 250G", "11"},       // 11: same pair again
      {"", "", "5"},                              // 12: only a price
  };
  // The chosen p2 is used just for rows with an empty customer cell. A name that is given but
  // unknown, as in row 3, is a problem and does not fall back to p2.
  const auto sheet = PartyPriceImport::read(rows, parties, "p2", items);
  ASSERT_TRUE(sheet);
  // A price of nullopt is a real entry that clears the price, unlike a skipped row. For the
  // repeated pair p1 and i1, the first price, 1000, stays and row 11 is reported.
  EXPECT_EQ(sheet->prices, (std::vector<PartyPriceEntry>{
                               {"p1", "i1", 1000}, {"p2", "i2", std::nullopt}, {"p1", "i3", 700}}));
  // A row stops at its first problem, tested in the order customer, product, price: row 6 has a
  // bad price too, but reports noProduct.
  EXPECT_EQ(sheet->problems, (std::vector<PriceRowIssue>{{3, PriceRowProblem::unknownCustomer},
                                                         {6, PriceRowProblem::noProduct},
                                                         {7, PriceRowProblem::unknownProduct},
                                                         {8, PriceRowProblem::badPrice},
                                                         {9, PriceRowProblem::unknownProduct},
                                                         {11, PriceRowProblem::repeated},
                                                         {12, PriceRowProblem::noProduct}}));
  // Without a chosen party the same price-only row reports noCustomer, since the customer is
  // looked at before the product.
  const auto unchosen = PartyPriceImport::read({{"Customer", "Product", "Price"}, {"", "", "5"}}, parties, std::nullopt, items);
  ASSERT_TRUE(unchosen);
  EXPECT_EQ(unchosen->problems, (std::vector<PriceRowIssue>{{2, PriceRowProblem::noCustomer}}));
}

TEST(PartyPriceImportPrice, ReadsRupeeTexts) {
  struct Case {
    const char* cell;
    std::optional<std::int64_t> paise;
  };
  // Up to twelve whole digits and two decimals are read, so the largest price is 99999999999999
  // paise and thirteen digits are refused. A minus sign, a bare trailing point and Devanagari
  // digits are refused as well, though Hindi headings are understood.
  const std::vector<Case> cases{
      {"Rs. 1,250.5", 125050}, {"₹ 99", 9900},  {"INR 0.05", 5},   {"rs120", 12000},
      {"999999999999.99", 99999999999999}, {"12.345", std::nullopt}, {"abc", std::nullopt},
      {"-5", std::nullopt},    {"1.", std::nullopt}, {"1234567890123", std::nullopt}, {"१२", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(PartyPriceImport::price(c.cell), c.paise);
  }
}

}  // namespace
}  // namespace tamvio::domain::pricing
