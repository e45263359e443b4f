#include "domain/batches/batch_rules.h"

#include <gtest/gtest.h>

namespace tamvio::domain::batches {
namespace {

BatchStock batch(std::string number, std::optional<std::string> expiry, std::int64_t stockMilli) {
  return BatchStock{"id-" + number, number, std::move(expiry), stockMilli, std::nullopt, std::nullopt};
}

std::string picked(const std::vector<BatchStock>& batches) {
  const auto chosen = BatchRules::pick(batches);
  return chosen ? chosen->number : "none";
}

TEST(BatchRulesPick, TakesFirstExpiryInStockElseLatestOfAll) {
  const BatchStock b1 = batch("B1", "2025-03-31", 0);
  const BatchStock b3 = batch("B3", std::nullopt, 9000);
  EXPECT_EQ(picked({b1, batch("B2", "2025-06-30", 5000), b3}), "B2");
  EXPECT_EQ(picked({b3, batch("B2", "2025-06-30", 5000), b1}), "B2");  // list order does not matter
  // With B2 out of stock as well, B3 is the one batch in stock.
  EXPECT_EQ(picked({b1, batch("B2", "2025-06-30", 0), b3}), "B3");
  // None in stock at all: the last by the batch order, the one without expiry.
  EXPECT_EQ(picked({batch("B3", std::nullopt, 0), batch("B1", "2025-03-31", -2000), batch("B2", "2025-06-30", 0)}),
            "B3");
  EXPECT_EQ(picked({batch("B1", "2025-03-31", -2000)}), "B1");
  EXPECT_EQ(picked({}), "none");
}

TEST(BatchRulesPick, EqualExpiriesGoByNaturalNumberOrder) {
  EXPECT_EQ(picked({batch("B10", "2025-06-30", 1000), batch("B9", "2025-06-30", 1000)}), "B9");
  EXPECT_EQ(picked({batch("B10", std::nullopt, 1000), batch("B9", std::nullopt, 1000)}), "B9");
  // Out of stock, the last of the order: B10 after B9 on the same expiry.
  EXPECT_EQ(picked({batch("B10", "2025-06-30", 0), batch("B9", "2025-06-30", 0)}), "B10");
}

TEST(BatchRulesNaturalCompare, DigitRunsAsNumbersOtherRunsAsText) {
  struct Row { const char* a; const char* b; int sign; };
  const std::vector<Row> rows{
      {"B2", "B10", -1},    {"A-9", "A-10", -1},  {"LOT5", "LOT5A", -1}, {"b1", "B1", 1},
      {"B10", "B10", 0},    {"B007", "B7", 0},    {"10", "9", 1},        {"X", "10", 1},
      {"", "A", -1},        {"B99999999999999999999999", "B100000000000000000000000", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
    const int result = BatchRules::naturalCompare(r.a, r.b);
    EXPECT_EQ((result > 0) - (result < 0), r.sign);
    const int reverse = BatchRules::naturalCompare(r.b, r.a);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -r.sign);
  }
}

TEST(BatchRulesExpiry, TypedMonthGivesLastDayOfMonth) {
  struct Row { const char* typed; std::optional<std::string> expiry; };
  const std::vector<Row> rows{
      {"02/24", "2024-02-29"}, {"2/25", "2025-02-28"},      {"12/30", "2030-12-31"},
      {"06 / 25", "2025-06-30"}, {"\xC2\xA0" "04/26\t", "2026-04-30"},  // no-break space counts as space
      {"13/25", std::nullopt}, {"0/25", std::nullopt},      {"02/2025", std::nullopt},
      {"", std::nullopt},      {"6-25", std::nullopt},      {"06/25\n", "2025-06-30"},
      {"\xE0\xA5\xA6" "6/25", std::nullopt},  // Devanagari digit zero is not a digit here
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(BatchRules::expiryFromMonth(r.typed), r.expiry);
  }
  EXPECT_EQ(BatchRules::monthYear("2026-07-31"), "07/26");
}

TEST(BatchRulesExpiry, ExpiredAndExpiringSoonAgainstToday) {
  const std::string today = "2025-05-10";
  EXPECT_TRUE(BatchRules::expired("2025-05-09", today));
  EXPECT_FALSE(BatchRules::expired("2025-05-10", today));
  EXPECT_FALSE(BatchRules::expired(std::nullopt, today));
  EXPECT_TRUE(BatchRules::expiringSoon("2025-06-09", today, 30));
  EXPECT_FALSE(BatchRules::expiringSoon("2025-06-10", today, 30));
  EXPECT_FALSE(BatchRules::expiringSoon("2025-05-09", today, 30));  // already expired
  EXPECT_TRUE(BatchRules::expiringSoon("2025-05-10", today, 0));
  EXPECT_FALSE(BatchRules::expiringSoon(std::nullopt, today, 30));
  EXPECT_TRUE(BatchRules::expiringSoon("2026-01-09", "2025-12-10", 30));  // across the year end
}

}  // namespace
}  // namespace tamvio::domain::batches
