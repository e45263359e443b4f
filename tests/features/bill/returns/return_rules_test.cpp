// The return screen's rules as tables: the deadline, the quantity buttons,
// what chosen serials do to the quantity, the serial check and the save's
// arguments.
#include "features/bill/returns/return_rules.h"

#include <gtest/gtest.h>

namespace tamvio::features::returns {
namespace {

TEST(ReturnRules, TheCreditNoteDeadlineIsTheNovemberAfterTheFinancialYear) {
  struct Case {
    const char* billDate;
    const char* deadline;
  };
  // The financial year ends on 31 March, so one day moves the deadline by a year: a bill of
  // 2025-03-31 closes in November 2025, one of 2025-04-01 in November 2026. January to March bills
  // use their own calendar year.
  for (const Case& c : {Case{"2025-03-31", "2025-11-30"}, Case{"2025-04-01", "2026-11-30"},
                        Case{"2025-01-01", "2025-11-30"}, Case{"2025-12-31", "2026-11-30"},
                        Case{"2099-02-28", "2099-11-30"}}) {
    EXPECT_EQ(creditNoteDeadline(c.billDate), c.deadline) << c.billDate;
  }
  // The first date is the day of the return and the second the bill's. The deadline day itself is
  // still in time, and lateness starts on 1 December.
  EXPECT_FALSE(lateForCreditNote("2026-11-30", "2025-04-01"));
  EXPECT_TRUE(lateForCreditNote("2026-12-01", "2025-04-01"));
  EXPECT_TRUE(lateForCreditNote("2025-12-01", "2025-03-31"));
  // A date that is too short or has no numeric month throws, so a malformed bill date can't pass
  // as one with a deadline.
  EXPECT_THROW(creditNoteDeadline("2025"), std::invalid_argument);
  EXPECT_THROW(creditNoteDeadline("2025-xx-01"), std::invalid_argument);
}

TEST(ReturnRules, TheButtonsStepByWholeUnitsAndStayWithinWhatCanComeBack) {
  // 2.5 units can come back.
  std::int64_t quantity = 0;
  std::vector<std::int64_t> up;
  // Each press starts from the result of the one before. The third press could add only 500, so it
  // lands on the limit of 2500, and the fourth changes nothing.
  for (int i = 0; i < 4; ++i) up.push_back(quantity = oneMore(quantity, 2500));
  EXPECT_EQ(up, (std::vector<std::int64_t>{1000, 2000, 2500, 2500}));
  std::vector<std::int64_t> down;
  // Going down moves to the next whole unit below and doesn't subtract 1000: 2500 becomes 2000,
  // not 1500. This brings a clamped quantity back to whole units.
  for (int i = 0; i < 4; ++i) down.push_back(quantity = oneLess(quantity, 2500));
  EXPECT_EQ(down, (std::vector<std::int64_t>{2000, 1000, 0, 0}));

  struct Case {
    std::int64_t quantity, canReturn, more, less;
  };
  // Going up adds a full 1000 to a fraction, so 750 becomes 1750, while going down from 750
  // reaches 0. A quantity above the limit is pulled back to it by either button, and a negative
  // limit counts as zero.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{0, 500, 500, 0}, Case{750, 2000, 1750, 0}, Case{1250, 1250, 1250, 1000},
                        Case{3000, 2000, 2000, 2000}, Case{0, -1000, 0, 0}}) {
    EXPECT_EQ(oneMore(c.quantity, c.canReturn), c.more) << c.quantity << "/" << c.canReturn;
    EXPECT_EQ(oneLess(c.quantity, c.canReturn), c.less) << c.quantity << "/" << c.canReturn;
  }
}

TEST(ReturnRules, WhatCanComeBackIsSoldLessReturned) {
  // Each pair is sold, then returned, in thousandths. An id that isn't in the map gives 0, so an
  // unknown line can't be returned.
  const Returnable map{{"a", {3000, 500}}, {"b", {2000, 2000}}};
  EXPECT_EQ(canReturnOf(map, "a"), 2500);
  EXPECT_EQ(canReturnOf(map, "b"), 0);
  EXPECT_EQ(canReturnOf(map, "missing"), 0);
}

TEST(ReturnRules, ChosenSerialsSetTheQuantityWhenTheyMakeWholeThousandths) {
  struct Case {
    std::size_t count;
    std::int64_t unitSize, quantity, canReturn, expected;
  };
  // The quantity is count x 1000 x 1000 / unit size: 3 numbers in packs of 3000 give 1000. One
  // number would give 333.33, so the old 2000 stays. Four single pieces make 4000, cut to the 3000
  // that can come back. No numbers at all set the quantity to 0.
  for (const Case& c : {Case{3, 3000, 0, 2000, 1000},   // packs of 3: three pieces are one pack
                        Case{1, 3000, 2000, 2000, 2000},  // a third of a pack is not whole thousandths
                        Case{2, 1000, 0, 5000, 2000}, Case{4, 1000, 0, 3000, 3000},  // clamped
                        Case{1, 500, 0, 5000, 2000},     // half-size unit
                        Case{0, 1000, 2000, 5000, 0}}) {
    EXPECT_EQ(quantityForSerials(c.count, c.unitSize, c.quantity, c.canReturn), c.expected)
        << c.count << " x " << c.unitSize;
  }
}

TEST(ReturnRules, TheSaveStopsAtTheFirstLineWithoutOneSerialPerPiece) {
  // The third value is the unit's size in thousandths of a piece, so one 3-pack needs three
  // numbers. The last says whether serials are tracked.
  const std::vector<ReturnLine> lines{{"rice", "Rice", 1000, false},
                                      {"pack", "Phone 3-pack", 3000, true},
                                      {"phone", "Phone", 1000, true}};
  struct Case {
    std::map<std::string, std::int64_t> quantities;
    std::map<std::string, std::vector<std::string>> serials;
    std::optional<SerialShortfall> expected;
  };
  // Rice isn't tracked and a quantity of 0 needs no numbers, so both are passed over. The
  // shortfall carries the number of pieces needed, not how many are still to be chosen: one of
  // three reports 3.
  const std::vector<Case> cases{
      {{{"rice", 2500}}, {}, std::nullopt},
      {{{"pack", 1000}}, {{"pack", {"A"}}}, SerialShortfall{"Phone 3-pack", 3}},
      {{{"pack", 1000}}, {{"pack", {"A", "B", "C"}}}, std::nullopt},
      {{{"pack", 0}, {"phone", 2000}}, {{"phone", {"X"}}}, SerialShortfall{"Phone", 2}},
      {{{"phone", 1000}, {"pack", 1000}}, {}, SerialShortfall{"Phone 3-pack", 3}},  // in line order
      {{{"phone", 1500}}, {{"phone", {"X"}}}, std::nullopt},  // pieces are whole: 1.5 is one piece
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ReturnChoices choices{.quantities = cases[i].quantities, .serials = cases[i].serials};
    EXPECT_EQ(serialShortfall(lines, choices), cases[i].expected) << "case " << i;
  }
}

TEST(ReturnRules, TheSaveIsGivenWhatComesBackAndMovesMoneyOnlyWhenAsked) {
  // Line b has numbers but no quantity, and c has a quantity but an empty list. The arguments must
  // drop b from both maps and c from the serials only.
  ReturnChoices choices{.quantities = {{"a", 2000}, {"b", 0}, {"c", 1000}},
                        .serials = {{"a", {"S1", "S2"}}, {"b", {"S9"}}, {"c", {}}},
                        .reason = "  torn bag \n",
                        .refundNow = false,
                        .refundMode = "upi",
                        .refundAccount = "acc-1"};
  // The second argument says whether the return is a walk-in. With a party and no refund asked
  // for, the chosen mode and account are left out, so no money moves.
  const ReturnArguments onBalance = returnArguments(choices, false);
  EXPECT_EQ(onBalance.quantities, (std::map<std::string, std::int64_t>{{"a", 2000}, {"c", 1000}}));
  EXPECT_EQ(onBalance.serials, (std::map<std::string, std::vector<std::string>>{{"a", {"S1", "S2"}}}));
  EXPECT_EQ(onBalance.reason, "torn bag");
  EXPECT_EQ(onBalance.refundMode, std::nullopt);
  EXPECT_EQ(onBalance.refundAccount, std::nullopt);

  // A walk-in is refunded although refundNow is still false.
  const ReturnArguments walkIn = returnArguments(choices, true);
  EXPECT_EQ(walkIn.refundMode, "upi");
  EXPECT_EQ(walkIn.refundAccount, "acc-1");
  choices.refundNow = true;
  // The account is optional even when money is paid: the mode is passed on and the account stays
  // empty.
  choices.refundAccount.reset();
  const ReturnArguments paidNow = returnArguments(choices, false);
  EXPECT_EQ(paidNow.refundMode, "upi");
  EXPECT_EQ(paidNow.refundAccount, std::nullopt);
}

}  // namespace
}  // namespace tamvio::features::returns
