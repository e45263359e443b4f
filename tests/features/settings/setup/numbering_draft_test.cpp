// The numbering page's edits: samples on each series, the clash rule,
// "Start from" texts, and when Save may run.
#include "features/settings/setup/numbering_draft.h"

#include <gtest/gtest.h>

#include "l10n/areas/settings_setup_tests.h"

namespace tamvio::features::setup {
namespace {

TEST(NumberingDraft, SamplesFollowTheSeriesAndTheChosenPrefix) {
  struct Row { const char* label; std::optional<std::string> stored; const char* series; const char* kind; const char* sample; };
  // The series letter follows the prefix, except on series A once a prefix was chosen: INV then
  // gives INV-0001, while the same INV left as the default gives INV-A-0001. On series B the
  // letter stays either way. Numbers are padded to four digits and never cut, and settings that
  // cannot be read count as none.
  const std::vector<Row> rows{
      {"never chosen, series A", std::nullopt, "A", "sale", "INV-A-0001"},
      {"chosen explicitly, series A", R"({"prefixes":{"sale":"INV"}})", "A", "sale", "INV-0001"},
      {"no prefix, series A", R"({"prefixes":{"sale":""}})", "A", "sale", "A-0001"},
      {"chosen, series B", R"({"prefixes":{"sale":"INV"}})", "B", "sale", "INV-B-0001"},
      {"a start number", R"({"start_numbers":{"quotation":401}})", "A", "quotation", "QTN-A-0401"},
      {"a long start number", R"({"start_numbers":{"payment_in":123456}})", "A", "payment_in", "RCPT-A-123456"},
      {"unreadable settings", "not json", "A", "purchase", "PUR-A-0001"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(NumberingDraft(r.stored, r.series).sample(r.kind), r.sample);
  }
}

// INV-B and INV-BC clash with INV (both ways), INV-BCD does not; two kinds without a prefix clash.
TEST(NumberingDraft, ClashesStopSave) {
  struct Row { const char* quotation; std::optional<std::string> clash; };
  // Sale keeps its default INV. A quotation prefix that adds a dash and one or two letters could
  // be read as INV with a series, so it clashes; three letters could not.
  const std::vector<Row> rows{{"INV-B", "sale"}, {"INV-BC", "sale"}, {"INV-BCD", std::nullopt}, {"INV", "sale"},
                              {"QT", std::nullopt}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.quotation);
    NumberingDraft draft(std::nullopt, "A");
    draft.choosePrefix("quotation", r.quotation);
    EXPECT_EQ(draft.clashOf("quotation"), r.clash);
    // The clash is found from either side, so both kinds can show it although only the quotation
    // was edited.
    EXPECT_EQ(draft.clashOf("sale").has_value(), r.clash.has_value()) << "shown under both";
    EXPECT_EQ(draft.canSave(true), !r.clash.has_value());
  }
  NumberingDraft none(std::nullopt, "A");
  // One kind without a prefix is fine, since no other kind shares its numbers. The clash begins
  // when proforma is blanked too, and each kind then names the other.
  none.choosePrefix("sale", "");
  EXPECT_FALSE(none.anyClash());
  none.choosePrefix("proforma", "");
  EXPECT_EQ(none.clashOf("sale"), "proforma");
  EXPECT_EQ(none.clashOf("proforma"), "sale");
  EXPECT_FALSE(none.canSave(true));
}

TEST(NumberingDraft, StartFromTextsAndWhatCountsAsAChange) {
  struct Row { const char* typed; bool bad; std::int64_t start; };
  // A start runs from 1 to 999999. A bad text counts as 1 in startOf() and also blocks the save;
  // an empty box means 1 and is not an error.
  const std::vector<Row> rows{{"0", true, 1},      {"1000000", true, 1}, {"12a", true, 1}, {"-5", true, 1},
                              {" 401 ", false, 401}, {"999999", false, 999999}, {"", false, 1}, {"1", false, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    NumberingDraft draft(R"({"start_numbers":{"sale":1}})", "A");
    draft.typeStart("sale", r.typed);
    EXPECT_EQ(draft.badStart(), r.bad);
    EXPECT_EQ(draft.startOf("sale"), r.start);
    // The stored start is 1, so "" and "1" are valid but change nothing, and Save stays off for
    // them too.
    EXPECT_EQ(draft.canSave(true), !r.bad && r.start != 1);
  }
  NumberingDraft draft(R"({"start_numbers":{"sale":401}})", "A");
  EXPECT_FALSE(draft.changed());
  draft.typeStart("sale", "");
  EXPECT_TRUE(draft.changed()) << "cleared means 1";
  // Changes are judged against the stored value and not by whether the box was touched, so typing
  // 401 back undoes the edit.
  draft.typeStart("sale", "401");
  EXPECT_FALSE(draft.changed());
  // INV is already the default, yet choosing it is a change: the sample goes from INV-A-0001 to
  // INV-0001.
  draft.choosePrefix("sale", "INV");
  EXPECT_TRUE(draft.changed());
  EXPECT_FALSE(draft.canSave(false)) << "only with the right to change settings";
  // Makes the current edits the new stored state to compare with.
  draft.saved();
  EXPECT_FALSE(draft.changed());
}

// A kind's cell: the sample or the clash, and the start's line for a bad
// text or a started series; the box's own text only while nothing is typed.
TEST(NumberingDraft, ACellShowsTheEditsAsTheyStand) {
  const auto en = l10n::localizationsFor("en");
  const auto& texts = l10n::SettingsSetupTestsTexts::of(*en);
  struct Row {
    const char* label;
    const char* stored;
    bool started;
    std::optional<std::string> typed;
    std::string note, startNote, start;
    bool clash, startError;
  };
  // A started series shows the fixed note, but a bad text wins over it and shows the error with
  // the upper limit. For both bad and blank text the box's own start is 1, never what was typed.
  // With PRF on both kinds, the clash takes the place of the sample.
  const std::vector<Row> rows{
      {"as stored", R"({"start_numbers":{"quotation":401}})", false, std::nullopt, texts.trExample("QTN-A-0401"), "",
       "401", false, false},
      {"a started series", "{}", true, std::nullopt, texts.trExample("QTN-A-0001"), texts.trStartFixed(), "1", false,
       false},
      {"a bad start, started or not", "{}", true, "12a", texts.trExample("QTN-A-0001"), texts.trStartError("999999"),
       "1", false, true},
      {"a blank start is no error", "{}", false, "  ", texts.trExample("QTN-A-0001"), "", "1", false, false},
      {"a prefix another kind has", R"({"prefixes":{"quotation":"PRF","proforma":"PRF"}})", false, std::nullopt,
       texts.trUsedBy(texts.trKind_proforma()), "", "1", true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    NumberingDraft draft(std::string(r.stored), "A");
    // The text goes in twice: to the draft, which judges it, and to numberingCell() below, which
    // needs to know whether anything was typed at all.
    if (r.typed) draft.typeStart("quotation", *r.typed);
    const NumberingCell cell = numberingCell(*en, draft, "quotation", r.started, r.typed);
    EXPECT_EQ(cell.note, r.note);
    EXPECT_EQ(cell.clash, r.clash);
    EXPECT_EQ(cell.startNote, r.startNote);
    EXPECT_EQ(cell.startError, r.startError);
    // The start stays fixed for a started series even while an error is shown.
    EXPECT_EQ(cell.startFixed, r.started);
    EXPECT_EQ(cell.start, r.start);
  }
}

TEST(NumberingDraft, KindNamesAndSuggestionNotes) {
  const auto en = l10n::localizationsFor("en");
  EXPECT_EQ(documentKindName(*en, "sale_order"), "Sale order");
  EXPECT_EQ(documentKindName(*en, "payment_in"), l10n::SettingsSetupTestsTexts::of(*en).receivePayment());
  // A kind it does not know gets the debit note's name instead of an empty text.
  EXPECT_EQ(documentKindName(*en, "something else"), l10n::SettingsSetupTestsTexts::of(*en).trKind_debit_note());
  struct Row { const char* prefix; std::optional<std::string> note; };
  // For a sale, INV is noted as the short name, GLT as the initials of green leaf traders, and a
  // year such as 2025-26 as the financial year, with or without letters in front. X1 fits none of
  // these and gets no note.
  const std::vector<Row> rows{{"", std::nullopt},
                              {"INV", l10n::SettingsSetupTestsTexts::of(*en).trShortName()},
                              {"GLT", l10n::SettingsSetupTestsTexts::of(*en).trInitials()},
                              {"2025-26", l10n::SettingsSetupTestsTexts::of(*en).trFinancialYear()},
                              {"FY25-26", l10n::SettingsSetupTestsTexts::of(*en).trFinancialYear()},
                              {"X1", std::nullopt}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.prefix);
    EXPECT_EQ(suggestionNote(*en, "sale", r.prefix, "green leaf traders"), r.note);
  }
}

}  // namespace
}  // namespace tamvio::features::setup
