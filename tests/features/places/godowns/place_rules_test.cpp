// How places are named and offered, and the new-transfer form's state
// without widgets: its default places, the places reset to what the
// choosers can show, the lines a save sends and the product suggestions.
#include "features/places/godowns/place_rules.h"

#include <gtest/gtest.h>

#include "features/places/godowns/transfer_form_model.h"
#include "../../english_texts.h"

namespace tamvio::features::godowns {
namespace {

namespace local = data::local;
using testing::english;

local::Godown godown(std::string id, std::optional<std::string> firm, bool active = true) {
  local::Godown row;
  row.name = "G " + id;
  row.id = std::move(id);
  row.firmId = std::move(firm);
  row.isActive = active;
  return row;
}

// Back and Van of firm A, Depot of firm B, Loft of no firm.
const std::vector<local::Godown> kOffered{godown("back", "A"), godown("depot", "B"), godown("loft", std::nullopt),
                                          godown("van", "A")};

std::vector<std::string> ids(const GodownChoices& choices) {
  std::vector<std::string> made;
  if (choices.mainGodown) made.emplace_back("main");
  for (const auto& g : choices.godowns) made.push_back(g.id);
  return made;
}

TEST(GodownName, MainForNoneTheListedNameElseEmpty) {
  EXPECT_EQ(godownName(english(), kOffered, std::nullopt), "Main Godown");
  EXPECT_EQ(godownName(english(), kOffered, std::string("depot")), "G depot");
  EXPECT_EQ(godownName(english(), kOffered, std::string("gone")), "");
  EXPECT_EQ(godownName(english(), kOffered, std::string("")), "");  // the empty text is no godown here
}

TEST(GodownChoicesTest, EntriesAndTheValueShown) {
  using Opt = std::optional<std::string>;
  const struct {
    const char* label;
    Opt value, exclude, sameFirmAs;
    std::vector<std::string> entries;
    Opt shown;
  } cases[] = {
      {"everything", Opt("depot"), std::nullopt, std::nullopt, {"main", "back", "depot", "loft", "van"}, Opt("depot")},
      {"a godown left out", std::nullopt, Opt("back"), std::nullopt, {"main", "depot", "loft", "van"}, std::nullopt},
      {"main left out, nothing chosen", std::nullopt, Opt(""), std::nullopt, {"back", "depot", "loft", "van"},
       std::nullopt},
      {"same firm as a firm-A godown", Opt("van"), Opt("back"), Opt("back"), {"main", "van"}, Opt("van")},
      {"same firm hides another firm's value", Opt("depot"), Opt("back"), Opt("back"), {"main", "van"}, std::nullopt},
      {"same firm as an unlisted godown: those without a firm", std::nullopt, std::nullopt, Opt("gone"),
       {"main", "loft"}, std::nullopt},
      {"a value no longer offered shows main", Opt("closed"), std::nullopt, std::nullopt,
       {"main", "back", "depot", "loft", "van"}, std::nullopt},
  };
  for (const auto& c : cases) {
    const GodownChoices choices = godownChoices(kOffered, c.value, c.exclude, c.sameFirmAs);
    EXPECT_EQ(ids(choices), c.entries) << c.label;
    EXPECT_EQ(choices.shown, c.shown) << c.label;
  }
}

TEST(FirmPlacesTest, FirstFirmTakesRowsWithoutAFirm) {
  local::Firm first;
  first.id = "f1";
  first.name = "Asha Stores";
  local::Firm second;
  second.id = "f2";
  second.name = "Asha Medicals";
  EXPECT_TRUE(firmPlaces({first}, "f1").empty());
  EXPECT_EQ(firmPlaces({second, first}, "f1"),
            (std::vector<PlaceEntry>{{"firm:f2", "Asha Medicals"}, {"firm1:f1", "Asha Stores"}}));
}

TEST(TransferFormTest, DefaultPlacesAreAppliedOnceAtTheFirstGodownList) {
  TransferForm withCounter("2026-04-15");
  EXPECT_FALSE(withCounter.applyDefaults({}, std::string("van")));  // no godown yet: nothing applied
  EXPECT_TRUE(withCounter.applyDefaults(kOffered, std::string("van")));
  EXPECT_EQ(withCounter.from, "van");
  EXPECT_EQ(withCounter.to, std::nullopt);
  EXPECT_FALSE(withCounter.applyDefaults(kOffered, std::string("depot")));  // later changes move nothing
  EXPECT_EQ(withCounter.from, "van");

  TransferForm plain("2026-04-15");
  plain.applyDefaults(kOffered, std::nullopt);
  EXPECT_EQ(plain.from, std::nullopt);
  EXPECT_EQ(plain.to, "back");  // the first active godown by name
}

// "To" holds a godown of firm A; the source moves to firm B's godown: the
// chooser can no longer show it, so the state follows what it shows.
TEST(TransferFormTest, APlaceTheChooserCannotShowIsResetToWhatItShows) {
  TransferForm form("2026-04-15");
  form.applyDefaults(kOffered, std::nullopt);
  form.chooseTo(std::string("van"), kOffered);
  form.chooseFrom(std::string("back"), kOffered);
  EXPECT_EQ(form.to, "van");  // same firm: kept
  form.chooseFrom(std::string("depot"), kOffered);
  EXPECT_EQ(form.from, "depot");
  EXPECT_EQ(form.to, std::nullopt);  // firm A's van is not offered for firm B's depot: main godown

  // The chosen destination is switched off while the form is open.
  form.chooseFrom(std::nullopt, kOffered);
  form.chooseTo(std::string("loft"), kOffered);
  std::vector<local::Godown> loftClosed;
  for (const auto& g : kOffered) {
    if (g.id != "loft") loftClosed.push_back(g);
  }
  EXPECT_TRUE(form.settlePlaces(loftClosed));
  EXPECT_EQ(form.to, std::nullopt);
  EXPECT_TRUE(form.samePlace());
  EXPECT_FALSE(form.canMove());
}

TEST(TransferFormTest, LinesWithoutAQuantityAreLeftOut) {
  TransferForm form("2026-04-15");
  const auto line = [](std::string id, std::string quantity, std::vector<std::string> serials = {}) {
    TransferLine made;
    made.item.id = std::move(id);
    made.quantity = std::move(quantity);
    made.serials = std::move(serials);
    return made;
  };
  form.lines = {line("a", "2.5"), line("b", "0"), line("c", ""), line("d", "abc"), line("e", " 0.001 "),
                line("f", "2", {"S1", "S2"}), line("g", "-1")};
  std::vector<std::pair<std::string, std::int64_t>> sent;
  for (const auto& input : form.inputs()) sent.emplace_back(input.itemId, input.qtyMilli);
  EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::int64_t>>{{"a", 2500}, {"e", 1}, {"f", 2000}}));
  EXPECT_EQ(form.inputs().back().serials, (std::vector<std::string>{"S1", "S2"}));
}

TEST(TransferSuggestionsTest, StockItemsByNameOrExactBarcodeAtMostEight) {
  std::vector<data::repositories::ItemStock> items;
  const auto add = [&](std::string name, bool stock, std::optional<std::string> barcode = std::nullopt) {
    data::repositories::ItemStock row;
    row.item.id = name;
    row.item.name = std::move(name);
    row.item.trackStock = stock;
    row.item.barcode = std::move(barcode);
    items.push_back(std::move(row));
  };
  for (int i = 0; i < 10; ++i) add("Rice " + std::to_string(i), true);
  add("Rice repair", false);
  add("Soap", true, "8901234567890");
  add("साबुन", true);
  TransferSuggestions suggestions;
  suggestions.setItems(std::make_shared<const data::repositories::ItemStockList>(items));
  const auto names = [&](std::string_view text) {
    std::vector<std::string> found;
    for (const std::size_t at : suggestions.find(text)) found.push_back(suggestions.at(at).item.name);
    return found;
  };
  EXPECT_EQ(names("  RICE ").size(), 8u);
  EXPECT_EQ(names("rice 9"), std::vector<std::string>{"Rice 9"});
  EXPECT_TRUE(names("repair").empty());  // keeps no stock
  EXPECT_EQ(names("8901234567890"), std::vector<std::string>{"Soap"});
  EXPECT_TRUE(names("890123").empty());  // a barcode matches whole
  EXPECT_EQ(names("साबु"), std::vector<std::string>{"साबुन"});
  EXPECT_TRUE(names("   ").empty());
}

}  // namespace
}  // namespace tamvio::features::godowns
