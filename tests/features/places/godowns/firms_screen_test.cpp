// The firms page and its dialog driven as a person would: the switches move
// only once their change is recorded, refusals are told, the first firm is
// made once from the profile, the dialog checks its fields, saves with Enter,
// cancels with Escape and sends only what changed; without the right the
// page is read-only but this computer's firm can still be chosen.
#include <QtWidgets/QCheckBox>

#include "app/providers/live_views.h"
#include "places_rig.h"
#include "data/repositories/place_commands.h"
#include "ui/card.h"

namespace tamvio::features::testing {
namespace {

class FirmsScreenTest : public PlacesRig {};

TEST_F(FirmsScreenTest, SwitchingMultipleFirmsOnMakesTheFirstFirmOnceAndRefusalsKeepTheSwitches) {
  show(1100, "/settings/firms");
  ASSERT_EQ(shownPage(), "firms-screen");
  auto* firms = find<QCheckBox>("firms-multi-firm");
  auto* godowns = find<QCheckBox>("firms-multi-godown");
  ASSERT_NE(firms, nullptr);
  EXPECT_FALSE(firms->isChecked());
  EXPECT_FALSE(godowns->isEnabled());
  EXPECT_EQ(find<QLabel>("firms-multi-godown-hint")->text(), "Switch on Multiple Firms first.");
  EXPECT_EQ(find<QLabel>("firms-stock-level")->text(), "Stock is kept under the company.");
  EXPECT_EQ(find("firms-add"), nullptr);

  QTest::keyClick(firms, Qt::Key_Space);
  letItSettle();
  EXPECT_TRUE(firms->isChecked());
  const std::string first = "firm-" + firstFirm();
  ASSERT_NE(find(first.c_str()), nullptr);
  EXPECT_EQ(find<QLabel>((first + "-name").c_str())->text(), "Asha Stores");
  EXPECT_TRUE(godowns->isEnabled());
  EXPECT_EQ(find<QLabel>("firms-stock-level")->text(), "Stock is kept firm by firm.");
  EXPECT_EQ(find("firms-this-computer"), nullptr);  // one firm: nothing to choose

  // Off and on again: no second firm from the profile.
  QTest::keyClick(firms, Qt::Key_Space);
  letItSettle();
  EXPECT_FALSE(firms->isChecked());
  QTest::keyClick(firms, Qt::Key_Space);
  letItSettle();
  data::sql::Statement count(graph->database()->connection(), "SELECT count(*) FROM firms");
  ASSERT_TRUE(count.step());
  EXPECT_EQ(count.integer(0), 1);

  books().places().saveFirm({{"name", "Asha Medicals"}, {"phone", "9876543210"}}, std::nullopt);
  letItSettle();
  QTest::keyClick(firms, Qt::Key_Space);  // two firms in use: refused
  letItSettle();
  EXPECT_TRUE(firms->isChecked());
  auto* bar = find<QLabel>("message-bar-text");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "Switch off all firms but one, and Multiple Godowns, first.");
  // Two firms of the user: this computer's firm is offered, and follows the choice.
  auto* mine = find<QComboBox>("firms-this-computer");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(entries(mine), (std::vector<std::string>{"Asha Medicals", "Asha Stores"}));
  choose(mine, "Asha Medicals");
  EXPECT_NE(graph->currentFirmId(), firstFirm());
}

TEST_F(FirmsScreenTest, TheDialogChecksSavesWithEnterCancelsWithEscapeAndSendsOnlyChanges) {
  books().places().setMultiFirm(true);
  show(1100, "/settings/firms");
  press(root.get(), "firms-add");
  QDialog* form = dialog("firm-dialog");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Add firm");
  EXPECT_EQ(form->focusWidget(), in(form, "firm-name"));
  EXPECT_EQ(in(form, "firm-in-use"), nullptr);  // only for an existing firm
  QTest::keyClicks(in(form, "firm-name"), "Asha Medicals");
  QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(form->focusWidget()->objectName(), "firm-state-choice");
  QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(form->focusWidget()->objectName(), "firm-gstin");
  QTest::keyClicks(form->focusWidget(), "27aapfu0939f1zv");
  EXPECT_EQ(in<QLineEdit>(form, "firm-gstin")->text(), "27AAPFU0939F1ZV");
  QTest::keyClick(form->focusWidget(), Qt::Key_Return);  // no state chosen, no mobile number
  letItSettle();
  ASSERT_TRUE(form->isVisible());
  EXPECT_EQ(in<QLabel>(form, "firm-gstin-error")->text(), "Choose your state first");
  EXPECT_EQ(in<QLabel>(form, "firm-phone-error")->text(), "Enter a 10-digit mobile number");

  choose(in<QComboBox>(form, "firm-state-choice"), "Maharashtra");
  typeInto(form, "firm-phone", " +919876543210 ");
  QTest::keyClick(in(form, "firm-phone"), Qt::Key_Return);
  ASSERT_TRUE(gone("firm-dialog"));
  const auto created = nlohmann::json::parse(lastPayload("firm", "create"));
  EXPECT_EQ(created["gstin"], "27AAPFU0939F1ZV");
  EXPECT_EQ(created["phone"], "+919876543210");
  EXPECT_FALSE(created.contains("more_details"));
  letItSettle();

  // The new firm's card opens its dialog; only the address changes.
  const auto all = *graph->views().allFirms()->value().value();  // a copy: the view moves on with each save
  const auto made = std::find_if(all.begin(), all.end(), [](const auto& firm) { return firm.name == "Asha Medicals"; });
  ASSERT_NE(made, all.end());
  const std::string cardName = "firm-" + made->id;
  auto* card = find<ui::TapCard>(cardName.c_str());
  ASSERT_NE(card, nullptr);
  card->tap();
  form = dialog("firm-dialog");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Asha Medicals");
  typeInto(form, "firm-address", "Station Road");
  press(form, "firm-dialog-save");
  ASSERT_TRUE(gone("firm-dialog"));
  EXPECT_EQ(lastPayload("firm", "update"), R"({"address":"Station Road"})");

  // Escape leaves without saving.
  const auto before = outboxCount();
  card = find<ui::TapCard>(cardName.c_str());
  card->tap();
  form = dialog("firm-dialog");
  ASSERT_NE(form, nullptr);
  typeInto(form, "firm-name", " and Sons");
  QTest::keyClick(in(form, "firm-name"), Qt::Key_Escape);
  ASSERT_TRUE(gone("firm-dialog"));
  EXPECT_EQ(outboxCount(), before);
}

TEST_F(FirmsScreenTest, WithoutTheRightThePageIsReadOnlyButThisComputersFirmCanBeChosen) {
  books().places().setMultiFirm(true);
  books().places().saveFirm({{"name", "Asha Medicals"}, {"phone", "9876543210"}}, std::nullopt);
  // "settings" only to view: the page shows, nothing on it changes.
  signInAs({"billing"}, nullptr);
  session.change([](app::SessionView& view) { view.visibleRights = {"billing", "settings"}; });
  show(1100, "/settings/firms");
  ASSERT_EQ(shownPage(), "firms-screen");
  EXPECT_FALSE(find<QCheckBox>("firms-multi-firm")->isEnabled());
  EXPECT_FALSE(find<QCheckBox>("firms-multi-godown")->isEnabled());
  EXPECT_EQ(find("firms-add"), nullptr);
  auto* card = find<ui::TapCard>(("firm-" + firstFirm()).c_str());
  ASSERT_NE(card, nullptr);
  card->tap();
  letItSettle();
  EXPECT_EQ(dialog("firm-dialog"), nullptr);
  auto* mine = find<QComboBox>("firms-this-computer");
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(mine->isEnabled());
}

// The cards are kept while the firms change underneath: the focused card
// stays focused and shows the new name; a new firm's card goes before it (by
// name) in sight and in the keys' order.
TEST_F(FirmsScreenTest, AFocusedCardStaysAndShowsTheFirmAsItChanges) {
  books().places().setMultiFirm(true);
  show(1100, "/settings/firms");
  const std::string name = "firm-" + firstFirm();
  auto* card = find<ui::TapCard>(name.c_str());
  ASSERT_NE(card, nullptr);
  card->setFocus();
  books().places().saveFirm({{"name", "Asha Traders"}, {"gstin", "27AAPFU0939F1ZV"}, {"state_code", "27"}}, firstFirm());
  const std::string other =
      books().places().saveFirm({{"name", "Asha Medicals"}, {"phone", "9876543210"}}, std::nullopt);
  letItSettle();
  EXPECT_EQ(find<ui::TapCard>(name.c_str()), card);
  EXPECT_TRUE(card->hasFocus());
  EXPECT_EQ(find<QLabel>((name + "-name").c_str())->text(), "Asha Traders");
  EXPECT_EQ(find<QLabel>((name + "-gstin").c_str())->text(), "27AAPFU0939F1ZV");
  ASSERT_NE(find(("firm-" + other).c_str()), nullptr);
  QTest::keyClick(card, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), find(("firm-" + other).c_str()));
}

}  // namespace
}  // namespace tamvio::features::testing
