// The rows of extra printed details as the editor changes them: what is
// saved, what counts as a change, the checks, the suggestions and the move rule.
#include "features/common/more_details_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvio::features::setup {
namespace {

using domain::printing::MoreDetail;

// Tests the rows behind the extra details editor without any widgets. Rows start from stored JSON
// or from none, are added, edited in place, moved and removed, and are then read in two forms: the
// tidied value for saving and the view the editor draws. Raw rows keep what was typed, including
// empty ones, while the value trims and filters, so a row's index need not match its index in the
// value.
std::string names(const MoreDetailsRows& rows) {
  std::string out;
  for (const auto& row : rows.rows()) out += (out.empty() ? "" : ",") + row.name;
  return out;
}

TEST(MoreDetailsRows, ValueTrimsDropsEmptyRowsAndUpperCasesAPan) {
  MoreDetailsRows rows(R"([{"name":"FSSAI No.","value":"12345678901234","print":false}])");
  rows.add("PAN No.");
  rows.row(1).value = "  pqrsx9876k ";
  // The empty row still takes a place, which is why the next one is edited as row 3 although it
  // comes third in the value.
  rows.add();  // neither name nor value: left out, and no change
  rows.add(" Drug Licence No. ");
  rows.row(3).value = " DL-20B-123 ";
  const std::vector<MoreDetail> expected{{"FSSAI No.", "12345678901234", false},
                                         {"PAN No.", "PQRSX9876K", true},
                                         {"Drug Licence No.", "DL-20B-123", true}};
  EXPECT_EQ(rows.value(), expected);
  // Four rows are held at this point, the empty one included, so CIN and IEC fill the limit of six
  // and the next add returns false.
  EXPECT_TRUE(rows.add("CIN"));
  EXPECT_TRUE(rows.add("IEC"));
  EXPECT_FALSE(rows.add("Own")) << "no seventh row";
  EXPECT_EQ(rows.rows().size(), 6u);
}

TEST(MoreDetailsRows, ChangedFromComparesEveryEntryInPlace) {
  const char* stored = R"([{"name":"PAN No.","value":"PQRSX9876K"},{"name":"CIN","value":"U12345MH2020PTC123456"}])";
  MoreDetailsRows rows(stored);
  EXPECT_FALSE(rows.changedFrom(stored));
  rows.add();
  EXPECT_FALSE(rows.changedFrom(stored)) << "an empty row is no change";
  // The empty row sits at the end, so this swaps only the two real rows; the move back must
  // restore equality with the stored text.
  rows.move(1, 0);
  EXPECT_TRUE(rows.changedFrom(stored)) << "the same texts in another order print differently";
  rows.move(0, 1);
  EXPECT_FALSE(rows.changedFrom(stored));
  rows.row(0).print = false;
  EXPECT_TRUE(rows.changedFrom(stored));
  // No rows against two stored ones is a change, while text that cannot be parsed loads as no rows
  // and so equals having nothing stored.
  EXPECT_TRUE(MoreDetailsRows(std::nullopt).changedFrom(stored));
  EXPECT_FALSE(MoreDetailsRows("not json").changedFrom(std::nullopt));
}

TEST(MoreDetailsRows, ChecksOfNameAndValue) {
  using P = MoreDetailProblem;
  struct Row { const char* label; MoreDetailRow row; std::optional<P> name; std::optional<P> value; };
  // Names are matched without regard to case or dots, so "P.A.N." is checked as a PAN, but the
  // wording must fit: "FSSAI licence number" is not recognised and its 123 passes. Blanks count as
  // empty. A row misses a name or a number only when the other half is filled.
  const std::vector<Row> cases{
      {"neither", {"", "", true}, std::nullopt, std::nullopt},
      {"a name without a number", {"Udyam (MSME) No.", " ", true}, std::nullopt, P::valueNeeded},
      {"a number without a name", {"  ", "123", true}, P::nameNeeded, std::nullopt},
      {"a PAN in lower case", {"pan no.", "pqrsx9876k", true}, std::nullopt, std::nullopt},
      {"a PAN one letter short", {"PAN No.", "PQRSX9876", true}, std::nullopt, P::badPan},
      {"PAN with dots", {"P.A.N.", "PQRSX9876", true}, std::nullopt, P::badPan},
      {"FSSAI of 13 digits", {"FSSAI No.", "1234567890123", true}, std::nullopt, P::badFssai},
      {"FSSAI of 14 digits with spaces around", {"FSSAI Licence No.", " 12345678901234 ", true}, std::nullopt,
       std::nullopt},
      {"not an FSSAI name", {"FSSAI licence number", "123", true}, std::nullopt, std::nullopt},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(MoreDetailsRows::nameProblem(c.row), c.name);
    EXPECT_EQ(MoreDetailsRows::valueProblem(c.row), c.value);
  }
}

TEST(MoreDetailsRows, SuggestionsLeaveOutNamesInUseAndStopAtSix) {
  MoreDetailsRows rows(std::nullopt);
  // With no rows nothing is in use, so the full list is offered in its own order.
  EXPECT_EQ(rows.suggestions(), moreDetailSuggestions());
  rows.add();
  // Written straight into the row with spaces and in lower case, and still counted as PAN No. when
  // the suggestions are worked out.
  rows.row(0).name = "  pan no. ";
  rows.add("IEC");
  EXPECT_EQ(rows.suggestions(), (std::vector<std::string>{"FSSAI No.", "Drug Licence No.", "Udyam (MSME) No.", "CIN"}));
  rows.row(0).name = "";
  EXPECT_EQ(rows.suggestions().front(), "PAN No.");
  // Adds until the limit refuses; the repeated name is accepted, as only the number of rows stops
  // it.
  while (rows.add("Own")) {
  }
  EXPECT_TRUE(rows.suggestions().empty());
}

TEST(MoreDetailsRows, AMoveCountsTheNewPlaceWithoutTheMovedRow) {
  struct Row { std::size_t from, to; const char* order; };
  // The row is taken out first and put back at the new place: for 0 to 3, A leaves B,C,D and goes
  // in at 3, the end. A target beyond the end, 1 to 9, also means the end, and a source that does
  // not exist, 9 to 0, changes nothing.
  const std::vector<Row> cases{
      {1, 0, "B,A,C,D"}, {0, 3, "B,C,D,A"}, {3, 0, "D,A,B,C"}, {0, 1, "B,A,C,D"}, {2, 2, "A,B,C,D"},
      {1, 9, "A,C,D,B"}, {9, 0, "A,B,C,D"},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    MoreDetailsRows rows(R"([{"name":"A","value":"1"},{"name":"B","value":"2"},{"name":"C","value":"3"},)"
                         R"({"name":"D","value":"4"}])");
    rows.move(c.from, c.to);
    EXPECT_EQ(names(rows), c.order);
  }
}

// A row's key follows it through moves and is never given again, so that the
// editor keeps each row's widgets; its place and its messages come with the view.
TEST(MoreDetailsRows, TheViewKeepsEachRowsKeyAndShowsProblemsOnlyOnceChecked) {
  MoreDetailsRows rows(R"([{"name":"A","value":"1"},{"name":"PAN No.","value":"bad"}])");
  const std::size_t a = rows.rows()[0].key;
  const std::size_t pan = rows.rows()[1].key;
  EXPECT_NE(a, pan);
  // After the move PAN is in front and A is at place 1, so the removal takes A away and the new
  // CIN row lands on the place A had.
  rows.move(1, 0);
  rows.remove(1);
  rows.add("CIN");
  EXPECT_EQ(rows.indexOf(pan), 0u);
  EXPECT_EQ(rows.indexOf(a), std::nullopt);
  EXPECT_NE(rows.rows()[1].key, a) << "a new row never takes the key of one that went";

  const auto keysAndPlaces = [](const MoreDetailsView& view) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (const MoreDetailLine& line : view.lines) out.emplace_back(line.key, line.at);
    return out;
  };
  const MoreDetailsView before = moreDetailsView(rows, false);
  // Each line pairs the lasting key with the current place: PAN kept its key but now stands at 0.
  EXPECT_EQ(keysAndPlaces(before), (std::vector<std::pair<std::size_t, std::size_t>>{{pan, 0}, {rows.rows()[1].key, 1}}));
  EXPECT_FALSE(before.lines[0].valueProblem) << "nothing shows before the caller checks";
  EXPECT_TRUE(before.legend);
  EXPECT_TRUE(before.chips);
  EXPECT_EQ(before.suggestions.front(), "FSSAI No.");

  const MoreDetailsView checked = moreDetailsView(rows, true);
  // The same rows seen with the check on: "bad" is no PAN, and CIN has a name but no value, so its
  // problem is on the value side only.
  EXPECT_EQ(checked.lines[0].valueProblem, MoreDetailProblem::badPan);
  EXPECT_EQ(checked.lines[1].valueProblem, MoreDetailProblem::valueNeeded);
  EXPECT_FALSE(checked.lines[1].nameProblem);

  // Empty rows count towards the limit too, so this fills the list and both the chips and the
  // suggestions go.
  while (rows.add()) {
  }
  const MoreDetailsView full = moreDetailsView(rows, false);
  EXPECT_FALSE(full.chips);
  EXPECT_TRUE(full.suggestions.empty());
  // The legend depends on there being a row at all, not on the checks.
  EXPECT_FALSE(moreDetailsView(MoreDetailsRows(std::nullopt), false).legend);
}

}  // namespace
}  // namespace tamvio::features::setup
