// The sale filter choosers a business is offered, the filter in words, the
// firm a report is narrowed to, party suggestions and the row search.
#include <gtest/gtest.h>

#include "features/reportscreen/report_filter_rules.h"
#include "l10n/areas/reportscreen_tests.h"

namespace tamvio::features::reportscreen {
namespace {

using domain::reports::Cell;
using domain::reports::MoneyCell;
using domain::reports::ReportSection;
using domain::reports::TextCell;
using SC = SaleControl;

// Pins the pure rules behind a report's filters, one rule per test, with no screen involved.
// Tables of labelled cases cover which choosers appear, how a set filter reads in words and which
// firm a report is narrowed to. The firm rule works in two steps, reportFirm first and firmScope
// on its result, and the table checks both. The remaining tests cover matching of typed text
// against parties and rows, the layout of summary cards and the numbering of runs.
TEST(ReportFilterRules, ChoosersFollowTheirThresholds) {
  // Empty on purpose: whether choices are present at all matters here, while the counts decide
  // which choosers show.
  const repo::SaleFilterChoices loaded;
  const repo::SaleFilter none;
  repo::SaleFilter counterB;
  counterB.counter = "B";
  counterB.counterSeries = {"s-b"};
  struct Case {
    const char* label;
    std::optional<repo::SaleFilterChoices> choices;
    ChoiceCounts counts;
    repo::SaleFilter filter;
    bool accountOnly;
    bool limited;
    std::vector<SC> shown;
  };
  // The first and third cases sit on either side of the limits: a count of 1 in the first position
  // hides the counter chooser and 2 shows it, and the last count is too low at 2 and enough at 3.
  // Choices that are absent hide everything, however high the counts, except where the account
  // chooser alone is asked for.
  const Case cases[] = {
      {"a small shop shows bills or returns alone", loaded, {1, 0, 1, 0, 1, 1, 2}, none, false, false, {SC::kind}},
      {"not loaded shows nothing", std::nullopt, {3, 2, 3, 2, 3, 3, 4}, none, false, false, {}},
      {"each at its threshold", loaded, {2, 2, 2, 1, 2, 2, 3}, none, false, false,
       {SC::counter, SC::firm, SC::place, SC::salesman, SC::person, SC::mode, SC::account, SC::kind}},
      {"a set filter adds clear", loaded, {2, 0, 1, 0, 1, 1, 2}, counterB, false, false,
       {SC::counter, SC::kind, SC::clear}},
      {"a limited user's firms", loaded, {1, 2, 1, 0, 1, 1, 2}, none, false, true, {SC::firm, SC::kind}},
      {"account alone, without choices", std::nullopt, {}, none, true, false, {SC::account}},
      {"account alone with clear", std::nullopt, {}, counterB, true, false, {SC::account, SC::clear}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(saleControls(c.choices, c.counts, c.filter, c.accountOnly), c.shown) << c.label;
  }
  // Series without a counter do not count as a set filter, so they alone give no reason to offer
  // the clear button.
  repo::SaleFilter seriesOnly;
  seriesOnly.counterSeries = {"s-a"};
  EXPECT_FALSE(anySet(seriesOnly));
}

TEST(ReportFilterRules, FilterLabelNamesTheSetParts) {
  const auto texts = l10n::lookupAppLocalizations("en");
  repo::SaleFilterChoices choices;
  // The empty id is the main godown and carries no name of its own; its label "Main Godown" comes
  // from the texts.
  choices.godowns = {{"", std::nullopt}, {"g1", "Back store"}};
  choices.salesmen = {{"st1", "Ramesh"}};
  choices.users = {{"u1", "Asha"}};
  // The cash and bank entries have no id, so only "acc-1" can be found by the account id in a
  // filter.
  const std::vector<repo::MoneyAccountBalance> accounts = {
      {std::nullopt, "cash"}, {std::nullopt, "bank"}, {"acc-1", "bank", "HDFC current", "1234"}};
  struct Case {
    const char* label;
    repo::SaleFilter filter;
    std::string text;
  };
  // Builds a filter inside the table by changing a default one, so a case names only the fields it
  // sets and the rest stay unset.
  const auto with = [](auto change) {
    repo::SaleFilter filter;
    change(filter);
    return filter;
  };
  // Parts are joined by " · " in a fixed order, with the kind last. A place of "" is set and names
  // the main godown, unlike an unset place, which adds nothing. An id that is not found still
  // keeps its part, so "gone" and "nope" give " · Account:  · Bills only" with empty names.
  const Case cases[] = {
      {"nothing", {}, ""},
      {"firm alone is not named", with([](auto& f) { f.firm = "firm:f2"; }), ""},
      {"counter and returns", with([](auto& f) {
         f.counter = "B";
         f.kind = "returns";
       }),
       "Counter B · Returns only"},
      {"main godown, salesman, person, mode", with([](auto& f) {
         f.place = "";
         f.salesman = "st1";
         f.person = "u1";
         f.mode = "upi";
       }),
       "Main Godown · Salesman Ramesh · By Asha · Paid by UPI"},
      {"a place and an account", with([](auto& f) {
         f.place = "g1";
         f.account = "acc-1";
       }),
       "Back store · Account: HDFC current ••1234"},
      {"missing choices leave empty parts", with([](auto& f) {
         f.place = "gone";
         f.account = "nope";
         f.kind = "bills";
       }),
       " · Account:  · Bills only"},
  };
  for (const Case& c : cases) EXPECT_EQ(filterLabel(*texts, c.filter, choices, accounts), c.text) << c.label;
  EXPECT_EQ(counterLabel(*texts, "B", std::string("B")), "Counter B (this device)");
  EXPECT_EQ(counterLabel(*texts, "A", std::string("B")), "Counter A");
  EXPECT_EQ(modeName(*texts, "bank"), "Bank");
  // A mode without a name of its own reads as "Cash".
  EXPECT_EQ(modeName(*texts, "cheque"), "Cash");
}

TEST(ReportFilterRules, ReportFirmNeverWholeBusinessForALimitedUser) {
  // The firm whose id equals the second argument gets the prefix "firm1:" and the other one
  // "firm:". The later cases depend on these exact values.
  const auto places = firmPlaces({{"f1", "Asha Stores"}, {"f2", "Asha Wholesale"}}, "f1");
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].value, "firm1:f1");
  EXPECT_EQ(places[1].value, "firm:f2");
  // A single firm leaves nothing to choose between, so no places are offered.
  EXPECT_TRUE(firmPlaces({{"f1", "Asha Stores"}}, "f1").empty());

  // The flag marks a limited user and the last list holds the firms that user may see. single
  // offers no places yet is still bound to f2, which keeps it apart from oneFirmShop.
  const FirmSight all{places, false};
  const FirmSight limited{places, true, {"firm1:f1", "firm:f2"}};
  const FirmSight single{{}, true, {"firm:f2"}};
  const FirmSight oneFirmShop{{}, false};
  struct Case {
    const char* label;
    std::optional<std::string> chosen;
    FirmSight sight;
    const char* key;
    std::optional<std::string> firm;
    std::vector<std::string> scope;
  };
  // A limited user without a valid choice gets no single firm but a scope of their firms, so the
  // report never widens to the whole business. Once one of their firms is chosen, that firm does
  // the narrowing and the scope is empty. "firm:f9" is not among the places and is dropped, while
  // gst-purchases must have a firm and takes the first, "firm1:f1".
  const Case cases[] = {
      {"whole business", std::nullopt, all, "stock", std::nullopt, {}},
      {"chosen firm", "firm:f2", all, "stock", "firm:f2", {}},
      {"a firm no longer offered", "firm:f9", all, "stock", std::nullopt, {}},
      {"gst falls back to the first", std::nullopt, all, "gst-purchases", "firm1:f1", {}},
      {"limited: all their firms", std::nullopt, limited, "profit", std::nullopt, {"firm1:f1", "firm:f2"}},
      {"limited: one of theirs chosen", "firm:f2", limited, "profit", "firm:f2", {}},
      {"limited to one firm of several", std::nullopt, single, "profit", std::nullopt, {"firm:f2"}},
      {"a firm not theirs", "firm:f1", single, "stock", std::nullopt, {"firm:f2"}},
      {"one-firm shop", std::nullopt, oneFirmShop, "gst", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const auto firm = reportFirm(c.chosen, c.sight, c.key);
    EXPECT_EQ(firm, c.firm) << c.label;
    // Takes the firm that reportFirm settled on, not the raw choice, so a rejected choice cannot
    // lift the limit.
    EXPECT_EQ(firmScope(firm, c.sight), c.scope) << c.label;
  }
  EXPECT_TRUE(offersAllFirms("stock"));
  EXPECT_FALSE(offersAllFirms("gst"));
}

TEST(ReportFilterRules, PartySuggestionsByNameOrPhoneAtMostThirty) {
  // Forty parties exceed the limit of thirty, and 39 of them are still called "Customer", so the
  // limit is tested with and without a query. Adding i to 10000 keeps the phone numbers equally
  // long and distinct: 9876510012 belongs to p12 alone.
  std::vector<repo::PartyBalance> parties;
  for (int i = 0; i < 40; ++i) {
    repo::PartyBalance party;
    party.party.id = "p" + std::to_string(i);
    party.party.name = i == 7 ? "Meena Kirana" : "Customer " + std::to_string(i);
    party.party.phone = "98765" + std::to_string(10000 + i);
    parties.push_back(party);
  }
  EXPECT_EQ(partySuggestions(parties, "").size(), 30u);
  // Spaces around the query and letter case are ignored.
  const auto byName = partySuggestions(parties, "  MEENA ");
  ASSERT_EQ(byName.size(), 1u);
  EXPECT_EQ(byName[0]->party.id, "p7");
  const auto byPhone = partySuggestions(parties, "9876510012");
  ASSERT_EQ(byPhone.size(), 1u);
  EXPECT_EQ(byPhone[0]->party.id, "p12");
  EXPECT_EQ(partySuggestions(parties, "customer").size(), 30u);
}

TEST(ReportFilterRules, RowSearchMatchesShownOrCsvText) {
  // Amounts are in hundredths, so -500 reads as -5.00. The two invoice numbers differ in letter
  // case to show that " inv " finds both.
  ReportSection section{"Bills", {"No.", "Amount"}, {}};
  section.rows.push_back({Cell(TextCell{"INV-0012"}), Cell(MoneyCell{123450})});  // shows ₹1,234.50, CSV 1234.50
  section.rows.push_back({Cell(TextCell{"Ravi Traders"}), Cell(MoneyCell{-500})});
  section.rows.push_back({Cell(TextCell{"inv-0013"}), Cell(MoneyCell{99})});
  // Built once the section has all its rows; matching then returns row indexes in section order.
  const RowTexts rows(section);
  using Rows = std::vector<std::size_t>;
  EXPECT_EQ(rows.matching(""), (Rows{0, 1, 2}));
  EXPECT_EQ(rows.matching(" inv "), (Rows{0, 2}));
  EXPECT_EQ(rows.matching("1234.50"), (Rows{0}));    // the CSV text
  EXPECT_EQ(rows.matching("1,234.50"), (Rows{0}));   // the shown text
  EXPECT_EQ(rows.matching("ravi"), (Rows{1}));
  EXPECT_EQ(rows.matching("-5.00"), (Rows{1}));
  EXPECT_EQ(rows.matching("zzz"), Rows{});
}

TEST(ReportFilterRules, SummaryCardsAndRuns) {
  // Cards need the flag to be true and between one and six entries.
  EXPECT_TRUE(summaryAsCards(true, 6));
  EXPECT_FALSE(summaryAsCards(true, 7));
  EXPECT_FALSE(summaryAsCards(false, 3));
  EXPECT_FALSE(summaryAsCards(true, 0));
  // Width limits the columns to five of six cards, two cards take no more than two columns, and a
  // narrow width still gives one.
  EXPECT_EQ(cardColumns(1000, 6), 5);
  EXPECT_EQ(cardColumns(1000, 2), 2);
  EXPECT_EQ(cardColumns(150, 4), 1);

  // Starting a run makes the number before it outdated, so a result that arrives late can be told
  // from the current one.
  RunNumbers runs;
  const auto first = runs.start();
  const auto second = runs.start();
  EXPECT_FALSE(runs.isLatest(first));
  EXPECT_TRUE(runs.isLatest(second));
}

}  // namespace
}  // namespace tamvio::features::reportscreen
