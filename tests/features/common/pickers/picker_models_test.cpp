// The rules of the two pickers without their dialogs: what the serial picker
// shows and refuses for a typed text, and the batch warnings, texts and the
// new-batch form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/common/pickers/batch_picker_model.h"
#include "features/common/pickers/serial_picker_model.h"
#include "../../english_texts.h"
#include "l10n/areas/common_pickers_tests.h"

namespace tamvio::features::pickers {
namespace {

using Numbers = std::vector<std::string>;

using tamvio::features::testing::english;

// Checks the functions that work out what the two pickers show, without a dialog or a database.
// Most tests run a table of labelled cases and compare whole results with the English texts.
// Whatever the functions depend on is passed in by the test, including the stock, today's date and
// the number of warning days, so the results don't change with the clock. The serial tests go from
// typed text to numbers, refusals, warnings and chips; the batch tests go from an expiry date to a
// warning, a tile and the new-batch form.
std::string times(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(SerialPickerModel, TypedTextGivesNumbersInNormalFormAndTheFirstRefusal) {
  struct Case {
    const char* label;
    std::string text;
    Numbers typed;
    std::optional<std::string> refusal;
  };
  const std::string devanagari40 = times("\u096a", 40);  // 40 characters, 120 bytes
  // The numbers are given back even when the text is refused, with repeats and overlong ones kept.
  // Just one refusal is shown, the first in typed order: in "b2, B2, 41 times C" the second B2
  // comes before the long number, so the repeat is named; with the long number in front, its
  // length is.
  const std::vector<Case> cases{
      {"spaces go, commas split, upper case", "abc 123,def", {"ABC123", "DEF"}, std::nullopt},
      {"lines and semicolons split, empty pieces skipped", "a1\n\n;b2;\n", {"A1", "B2"}, std::nullopt},
      {"40 characters pass", times("A", 40), {times("A", 40)}, std::nullopt},
      {"41 characters stop", times("A", 41), {times("A", 41)}, "A number has at most 40 characters"},
      {"characters are counted, not bytes", devanagari40, {devanagari40}, std::nullopt},
      {"41 Devanagari characters stop", devanagari40 + "\u096a", {devanagari40 + "\u096a"},
       "A number has at most 40 characters"},
      {"the same number in another case", "x1\nX1", {"X1", "X1"}, "Typed twice: X1"},
      {"the first failure in typed order", "b2\nB2\n" + times("C", 41), {"B2", "B2", times("C", 41)},
       "Typed twice: B2"},
      {"a long number before a repeat", times("C", 41) + "\nb2\nB2", {times("C", 41), "B2", "B2"},
       "A number has at most 40 characters"},
  };
  const SerialPickerSetup setup{.itemId = "item", .itemName = "Phone", .flow = SerialFlow::into};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The stock is empty and the numbers are coming in, so the outcome depends on the typed text
    // alone.
    const SerialPickerView view = serialPickerView(english(), setup, c.text, {});
    EXPECT_EQ(view.typed, c.typed);
    EXPECT_EQ(view.error, c.refusal);
  }
}

TEST(SerialPickerModel, WarningsFollowTheFlowTheStockAndTheImeiCheck) {
  struct Case {
    const char* label;
    Numbers typed;
    SerialFlow flow;
    Numbers warnings;
  };
  // The last digit of an IMEI is a Luhn check digit. For 490154203237518 the first 14 digits, with
  // every second one doubled and its digits added, sum to 52, so 8 is needed to reach 60. The
  // cases ending in 9 give 61 and warn.
  const Numbers stock{"490154203237518", "SN-2"};
  // The two flows warn of opposite things: going out, a number that is missing from the stock;
  // coming in, one that is already there. The check on the last digit applies to both, and comes
  // after the stock warning for the same number.
  const std::vector<Case> cases{
      {"a sale of numbers in stock", {"SN-2", "490154203237518"}, SerialFlow::out, {}},
      {"a sale of a number not in stock", {"SN-9"}, SerialFlow::out,
       {"SN-9 is not in stock (sold already, or never came in)"}},
      {"a purchase of a number in stock", {"SN-2", "SN-9"}, SerialFlow::into, {"SN-2 is already in stock"}},
      {"a wrong check digit warns on both ways", {"490154203237519"}, SerialFlow::into,
       {"490154203237519 looks like an IMEI but its last digit is wrong"}},
      {"not in stock and a bad IMEI: both, in that order", {"490154203237519"}, SerialFlow::out,
       {"490154203237519 is not in stock (sold already, or never came in)",
        "490154203237519 looks like an IMEI but its last digit is wrong"}},
      {"14 and 16 digits are no IMEI", {"35209900176148", "3520990017614810"}, SerialFlow::into, {}},
      {"warnings in typed order", {"B", "A"}, SerialFlow::out,
       {"B is not in stock (sold already, or never came in)", "A is not in stock (sold already, or never came in)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(serialWarnings(english(), c.typed, stock, c.flow), c.warnings);
  }
}

TEST(SerialPickerModel, WhatIsOfferedCountedAndHeaded) {
  struct Case {
    const char* label;
    SerialPickerSetup setup;
    std::string text;
    Numbers stock;
    Numbers offered;
    Numbers warnings;
    std::string count;
    // Tells whether there is an offer to show at all. It stays true for a sale with nothing left
    // to tap, and is false for a purchase without choices.
    bool offers;
    std::string heading;
  };
  const Numbers stock{"A1", "B2", "C3"};
  // Choices, when given, take the place of the stock: B2 is in stock but not among them, so it is
  // warned of, while Z9 is offered without being in stock. The heading goes by the list before
  // typed numbers are taken out, so it still says "In stock" when the whole stock has been typed.
  const std::vector<Case> cases{
      {"a sale offers the stock less the typed", {.flow = SerialFlow::out}, "b2", stock, {"A1", "C3"}, {},
       "1 number", true, "In stock (tap to add)"},
      {"a purchase offers nothing", {.flow = SerialFlow::into}, "", stock, {}, {}, "0 numbers", false,
       "No numbers in stock"},
      {"a return offers only the sold numbers; others are not in stock",
       {.flow = SerialFlow::into, .choices = Numbers{"C3", "Z9"}}, "b2", stock, {"C3", "Z9"},
       {"B2 is not in stock (sold already, or never came in)"}, "1 number", true, "In stock (tap to add)"},
      {"pieces show beside the count", {.flow = SerialFlow::out, .pieces = 3}, "a1\nc3", stock, {"B2"}, {}, "2 / 3",
       true, "In stock (tap to add)"},
      {"nothing in stock, nothing typed", {.flow = SerialFlow::out}, "", {}, {}, {}, "0 numbers", true,
       "No numbers in stock"},
      {"all of the stock typed", {.flow = SerialFlow::out}, "a1,b2,c3", stock, {}, {}, "3 numbers", true,
       "In stock (tap to add)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The typed text is in lower case and the stock in upper case, so taking "b2" off the offer
    // works only on the normal form of the number.
    const SerialPickerView view = serialPickerView(english(), c.setup, c.text, c.stock);
    EXPECT_EQ(view.offered, c.offered);
    EXPECT_EQ(view.warnings, c.warnings);
    EXPECT_EQ(view.count, c.count);
    EXPECT_EQ(view.offers, c.offers);
    EXPECT_EQ(view.offerHeading, c.heading);
  }
}

// The chips are the first 200 numbers offered; each warning's line is numbered by its place.
TEST(SerialPickerModel, ChipsStopAt200AndWarningLinesKeepTheirOrder) {
  Numbers stock;
  // Makes S1000 to S1249. Typing s1000 takes one away and leaves 249 on offer, of which the chips
  // are S1001 to S1200.
  for (int i = 0; i < 250; ++i) stock.push_back("S" + std::to_string(1000 + i));
  const SerialPickerView many = serialPickerView(english(), {.flow = SerialFlow::out}, "s1000", stock);
  // Has to stop the test on a shorter list, because begin() + 200 below would then point past the
  // end.
  ASSERT_EQ(many.offered.size(), 249u);
  EXPECT_EQ(many.chips, Numbers(many.offered.begin(), many.offered.begin() + 200));

  // Neither X1 nor Y2 is among the choices, which gives two warnings to number even though the
  // numbers are coming in and the stock is empty.
  const SerialPickerView warned =
      serialPickerView(english(), {.flow = SerialFlow::into, .choices = Numbers{"C3"}}, "x1\ny2", {});
  ASSERT_EQ(warned.warningLines.size(), 2u);
  for (std::size_t at = 0; at < warned.warnings.size(); ++at) {
    EXPECT_EQ(warned.warningLines[at].at, at);
    EXPECT_EQ(warned.warningLines[at].text, warned.warnings[at]);
  }
  EXPECT_EQ(warned.chips, Numbers{"C3"});
}

TEST(SerialPickerModel, LineTextsAndTappedNumbers) {
  // The IMEI heading needs every number on the line to pass the IMEI check. A single other serial,
  // or one wrong last digit, turns the heading into S/N for the whole line.
  EXPECT_EQ(serialsText(english(), {"490154203237518", "356938035643809", "352099001761481"}),
            "IMEI 490154203237518, 356938035643809, 352099001761481");
  EXPECT_EQ(serialsText(english(), {"490154203237518", "SN-2"}), "S/N 490154203237518, SN-2");
  EXPECT_EQ(serialsText(english(), {"490154203237519"}), "S/N 490154203237519");

  // A tapped number goes on a line of its own. White space at the end of the text is dropped
  // first, so no blank line comes between, and what was typed before keeps its case and commas.
  EXPECT_EQ(withSerialAdded("", "A1"), "A1");
  EXPECT_EQ(withSerialAdded(" \n", "A1"), "A1");
  EXPECT_EQ(withSerialAdded("b2", "A1"), "b2\nA1");
  EXPECT_EQ(withSerialAdded("b2, \n\u00a0", "A1"), "b2,\nA1");  // a no-break space is white space too
}

// The id is built before the number is moved from, because the parts of a braced list are
// evaluated from left to right. The tests count on ids of this form, such as "id-SOON".
domain::batches::BatchStock batch(std::string number, std::optional<std::string> expiry, std::int64_t stock = 0) {
  return {"id-" + number, std::move(number), std::move(expiry), stock, std::nullopt, std::nullopt};
}

TEST(BatchPickerModel, WarningsCountFromTodayAndTheWarningDays) {
  struct Case {
    const char* label;
    std::optional<std::string> expiry;
    std::int64_t days;
    std::optional<std::string> text;
    bool expired;
  };
  // The last day of the window is included: from 2026-04-15 with 30 days, 2026-05-15 warns and
  // 2026-05-16 does not. With 0 days only a batch expiring today, or one already expired, still
  // warns.
  const std::vector<Case> cases{
      {"no expiry never warns", std::nullopt, 30, std::nullopt, false},
      {"expired yesterday", "2026-04-14", 30, "Expired 04/26", true},
      {"expires today, 30 days", "2026-04-15", 30, "Expires 04/26", false},
      {"expires today, 0 days", "2026-04-15", 0, "Expires 04/26", false},
      {"in 30 days", "2026-05-15", 30, "Expires 05/26", false},
      {"in 31 days", "2026-05-16", 30, std::nullopt, false},
      {"tomorrow with 0 days", "2026-04-16", 0, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto warning = batchWarning(english(), batch("B1", c.expiry), c.days, "2026-04-15");
    // Both must be present or both absent before the texts are compared, since the lines below
    // dereference them.
    ASSERT_EQ(warning.has_value(), c.text.has_value());
    if (!warning) continue;
    EXPECT_EQ(warning->text, *c.text);
    EXPECT_EQ(warning->expired, c.expired);
  }
}

TEST(BatchPickerModel, BatchTextsAndStockLines) {
  EXPECT_EQ(batchText(english(), batch("LOT 7", "2027-03-31")), "Batch LOT 7 \u00b7 Exp 03/27");
  EXPECT_EQ(batchText(english(), batch("LOT 7", std::nullopt)), "Batch LOT 7");
  EXPECT_EQ(batchStockLine(english(), batch("B", std::nullopt, 2500), "strip", std::nullopt), "2.5 strip in stock");
  // The warning is handed in and not worked out here: this batch has no expiry at all, yet its
  // line ends with the given text.
  EXPECT_EQ(batchStockLine(english(), batch("B", std::nullopt, 0), "pcs", BatchWarning{"Expired 04/26", true}),
            "0 pcs in stock \u00b7 Expired 04/26");
}

// A tile per batch in the list's order: its icon and tone by the warning,
// and only the batch shown as chosen marked.
TEST(BatchPickerModel, TilesTakeTheirIconAndToneFromTheWarning) {
  const std::vector<domain::batches::BatchStock> batches{batch("OLD", "2026-04-14", 1000),
                                                         batch("SOON", "2026-04-20", 500), batch("LATER", std::nullopt)};
  // The chosen batch is named by its id. SOON expires five days after the given today, inside the
  // 30 days, and so warns without being expired.
  const std::vector<BatchTile> tiles = batchTiles(english(), batches, {"item", "Tablets", "strip"},
                                                  std::string("id-SOON"), 30, "2026-04-15");
  const std::vector<BatchTile> expected{
      {"id-OLD", "Batch OLD \u00b7 Exp 04/26", "1 strip in stock \u00b7 Expired 04/26", "warning", "error", false},
      {"id-SOON", "Batch SOON \u00b7 Exp 04/26", "0.5 strip in stock \u00b7 Expires 04/26", "warning", "warning", true},
      {"id-LATER", "Batch LATER", "0 strip in stock", "inventory_2", "muted", false},
  };
  EXPECT_EQ(tiles, expected);
  // No batches give no tiles, with no placeholder in their place.
  EXPECT_TRUE(batchTiles(english(), {}, {"item", "Tablets", "strip"}, std::nullopt, 30, "2026-04-15").empty());
}

TEST(BatchPickerModel, TheNewBatchFormTakesATrimmedNumberAndAnExpiryMonth) {
  struct Case {
    const char* label;
    std::string number;
    std::string expiry;
    std::optional<std::string> numberError;
    std::optional<std::string> expiryError;
    std::optional<std::string> expiryOn;
  };
  // The year has two digits and the date becomes the last day of that month, so 02/28 is February
  // 2028 and gives the 29th. A blank expiry is allowed and simply leaves no date, whereas a blank
  // number is refused. Both fields are checked in one go, so both errors can show together.
  const std::vector<Case> cases{
      {"blank number", "  ", "", "Required", std::nullopt, std::nullopt},
      {"month 13", "N1", "13/27", std::nullopt, "Like 03/27", std::nullopt},
      {"month 00", "N1", "00/27", std::nullopt, "Like 03/27", std::nullopt},
      {"no slash", "N1", "0327", std::nullopt, "Like 03/27", std::nullopt},
      {"four-digit year", "N1", "03/2027", std::nullopt, "Like 03/27", std::nullopt},
      {"both refused", "", "3-27", "Required", "Like 03/27", std::nullopt},
      {"one-digit month", "N1", "3/27", std::nullopt, std::nullopt, "2027-03-31"},
      {"spaces around the slash", "N1", " 03 / 27 ", std::nullopt, std::nullopt, "2027-03-31"},
      {"February of a leap year", "N1", "02/28", std::nullopt, std::nullopt, "2028-02-29"},
      {"blank expiry: none", "N1", "  ", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const NewBatchForm form = checkNewBatch(english(), c.number, c.expiry);
    EXPECT_EQ(form.numberError, c.numberError);
    EXPECT_EQ(form.expiryError, c.expiryError);
    EXPECT_EQ(form.expiryOn, c.expiryOn);
    // The form is valid exactly when neither field has an error; a missing expiry date does not
    // count against it.
    EXPECT_EQ(form.valid(), !c.numberError && !c.expiryError);
  }
  // The form trims the number but leaves its case alone. Upper case comes later: the dialog test
  // finds "n-1" recorded as "N-1".
  EXPECT_EQ(checkNewBatch(english(), "  lot 7 ", "").number, "lot 7");
}

}  // namespace
}  // namespace tamvio::features::pickers
