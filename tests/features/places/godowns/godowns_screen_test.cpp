// The godowns page and form as a person uses them: the main godown per firm,
// the godowns with their firm and state, the form's firm chooser showing the
// godown's own firm even when that firm is out of use, an unchanged form
// closing without a record, and the counter's godown remembered per computer.
#include "app/providers/device_choices.h"
#include "places_rig.h"
#include "data/repositories/place_commands.h"
#include "ui/card.h"

namespace tamvio::features::testing {
namespace {

class GodownsScreenTest : public PlacesRig {};

TEST_F(GodownsScreenTest, MainGodownCardsGodownCardsAndTheEmptyView) {
  show(1100, "/settings/godowns");
  ASSERT_EQ(shownPage(), "godowns-screen");
  EXPECT_EQ(find<QLabel>("godown-main-under")->text(), "Always there; stock not in another godown is here");
  ASSERT_NE(find("godowns-empty"), nullptr);
  EXPECT_NE(find("godowns-add-first"), nullptr);
  EXPECT_EQ(find("godowns-counter"), nullptr);  // no godown: nothing to choose

  twoFirmsAndGodowns();
  books().places().saveGodown({{"is_active", false}}, depot);
  letItSettle();
  EXPECT_EQ(find("godown-main"), nullptr);
  EXPECT_EQ(find<QLabel>(("godown-main-" + firstFirm() + "-under").c_str())->text(), "Asha Stores");
  EXPECT_EQ(find<QLabel>(("godown-main-" + second + "-under").c_str())->text(), "Asha Medicals");
  EXPECT_EQ(find<QLabel>(("godown-" + depot + "-under").c_str())->text(), "Asha Medicals \u00b7 Not in use");
  EXPECT_EQ(find<QLabel>(("godown-" + back + "-under").c_str())->text(), "Asha Stores");
  EXPECT_EQ(find("godowns-empty"), nullptr);

  // The counter's chooser offers what is in use; "Main Godown" clears the choice.
  auto* counter = find<QComboBox>("godowns-counter");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(entries(counter), (std::vector<std::string>{"Main Godown", "Back room", "Delivery van"}));
  choose(counter, "Delivery van");
  EXPECT_EQ(graph->counterGodown().value(), van);
  EXPECT_EQ(preferences.value(std::string("counter_godown.") + shopId), van);
  choose(counter, "Main Godown");
  EXPECT_EQ(graph->counterGodown().value(), std::nullopt);
  EXPECT_FALSE(preferences.value(std::string("counter_godown.") + shopId).has_value());
}

TEST_F(GodownsScreenTest, TheFormSavesANewGodownUnderTheFirstFirmAndAnUnchangedOneRecordsNothing) {
  twoFirmsAndGodowns();
  show(1100, "/settings/godowns");
  press(root.get(), "godowns-add");
  QDialog* form = dialog("godown-form");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Add Godown");
  EXPECT_EQ(form->focusWidget(), in(form, "godown-name"));
  QTest::keyClick(in(form, "godown-name"), Qt::Key_Return);  // a name is needed
  letItSettle();
  EXPECT_EQ(in<QLabel>(form, "godown-name-error")->text(), "Required");
  QTest::keyClicks(in(form, "godown-name"), "Store room");
  choose(in<QComboBox>(form, "godown-kind"), "Van");
  QTest::keyClick(in(form, "godown-name"), Qt::Key_Return);
  ASSERT_TRUE(gone("godown-form"));
  const auto made = nlohmann::json::parse(lastPayload("godown", "create"));
  EXPECT_EQ(made["firm_id"], second);  // no firm picked: the first firm in use by name, "Asha Medicals"
  EXPECT_EQ(made["kind"], "van");

  // The godown's own firm goes out of use: the chooser still shows it, marked.
  books().places().saveFirm({{"is_active", false}}, second);
  letItSettle();
  const auto before = outboxCount();
  auto* depotCard = find<ui::TapCard>(("godown-" + depot).c_str());
  ASSERT_NE(depotCard, nullptr);
  depotCard->tap();
  form = dialog("godown-form");
  ASSERT_NE(form, nullptr);
  auto* firm = in<QComboBox>(form, "godown-firm");
  EXPECT_EQ(firm->currentText(), "Asha Medicals \u00b7 Not in use");
  press(form, "godown-form-save");
  ASSERT_TRUE(gone("godown-form"));
  EXPECT_EQ(outboxCount(), before);  // nothing changed, nothing recorded
}

TEST_F(GodownsScreenTest, AUserLimitedToOneFirmSeesOnlyThatFirmsGodowns) {
  twoFirmsAndGodowns();
  auto grid = std::make_shared<domain::rights::UserGrid>();
  grid->firmIds = std::vector<std::string>{second};
  signInAs({"stock"}, grid);
  show(1100, "/settings/godowns");
  EXPECT_NE(find(("godown-" + depot).c_str()), nullptr);
  EXPECT_EQ(find(("godown-" + back).c_str()), nullptr);
  EXPECT_EQ(find(("godown-" + van).c_str()), nullptr);
}

// A godown switched off underneath keeps its card: still focused, with the new line.
TEST_F(GodownsScreenTest, AFocusedCardStaysAndShowsTheGodownAsItChanges) {
  twoFirmsAndGodowns();
  show(1100, "/settings/godowns");
  const std::string name = "godown-" + depot;
  auto* card = find<ui::TapCard>(name.c_str());
  ASSERT_NE(card, nullptr);
  card->setFocus();
  books().places().saveGodown({{"is_active", false}, {"name", "Old depot"}}, depot);
  letItSettle();
  EXPECT_EQ(find<ui::TapCard>(name.c_str()), card);
  EXPECT_TRUE(card->hasFocus());
  EXPECT_EQ(find<QLabel>((name + "-name").c_str())->text(), "Old depot");
  EXPECT_EQ(find<QLabel>((name + "-under").c_str())->text(), "Asha Medicals \u00b7 Not in use");
  QTest::mouseClick(card, Qt::LeftButton);  // the kept card still opens its godown
  QDialog* form = dialog("godown-form");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Old depot");
  QTest::keyClick(in(form, "godown-name"), Qt::Key_Escape);
  ASSERT_TRUE(gone("godown-form"));
}

}  // namespace
}  // namespace tamvio::features::testing
