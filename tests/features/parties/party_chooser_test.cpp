// The party chooser that actions needing a party open: the side asked for,
// the search narrowing as the user types, Enter taking the first party, and
// "Add new …" opening the new-party page with the typed name and giving the
// party it makes.
#include "parties_rig.h"

#include <QCoro/QCoroTask>

#include "app/errors/error_hooks.h"
#include "features/common/party_choice.h"

namespace tamvio::features::testing {
namespace {

class PartyChooser : public PartiesRig {
protected:
  PartyChooser() {
    data::repositories::PartyOptions supplier;
    supplier.type = "supplier";
    books().parties().addParty("Kavya Mills", "93000 11111", supplier);
    books().parties().addParty("Kavya Opticals", "98765 00001");
  }
  // Opens the chooser over the parties page; its answer lands in `chosen`.
  void choose(bool customers) {
    open("/parties");
    app::detached(
        [](QWidget* parent, app::PageContext& context, bool side,
           std::optional<std::optional<std::string>>& out) -> QCoro::Task<void> {
          out = co_await features::pickParty(parent, context, side);
        }(find<QWidget>("parties-screen"), *rootContext, customers, chosen),
        [](std::exception_ptr) { ADD_FAILURE() << "the chooser failed"; });
    letItSettle();
    ASSERT_NE(dialog("party-choice"), nullptr);
  }
  QListView* list() const { return dialog("party-choice")->findChild<QListView*>("party-list"); }

  std::optional<std::optional<std::string>> chosen;
};

TEST_F(PartyChooser, TheSearchNarrowsTheSideAskedForAndEnterTakesTheFirst) {
  choose(false);
  EXPECT_EQ(focusedName(), "party-search");
  typeText("kavya");
  EXPECT_EQ(rowsOf(list()), "Kavya Mills | 93000 11111 | Settled\n") << "suppliers only";
  key(Qt::Key_Return);
  RootRig::runUntil([&] { return chosen.has_value(); });
  ASSERT_TRUE(chosen && *chosen);
  EXPECT_EQ(**chosen, partyIdNamed("Kavya Mills"));
  EXPECT_EQ(dialog("party-choice"), nullptr);
}

TEST_F(PartyChooser, ClosedWithoutAChoiceGivesNone) {
  choose(true);
  typeText("00001");
  EXPECT_EQ(rowsOf(list()), "Kavya Opticals | 98765 00001 | Settled\n") << "by phone";
  QTest::mouseClick(dialog("party-choice")->findChild<QAbstractButton*>("party-cancel"), Qt::LeftButton);
  RootRig::runUntil([&] { return chosen.has_value(); });
  ASSERT_TRUE(chosen);
  EXPECT_FALSE(*chosen);
}

TEST_F(PartyChooser, AddingANewPartyGivesTheOneTheFormMakes) {
  choose(false);
  typeText("Navkar Agencies");
  EXPECT_EQ(rowsOf(list()), "");
  auto* add = dialog("party-choice")->findChild<QAbstractButton*>("party-add");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->text().toStdString(), "Add new supplier");
  QTest::mouseClick(add, Qt::LeftButton);
  letItSettle();
  QApplication::setActiveWindow(root.get());  // the window system's, once the chooser closed
  letItSettle();
  ASSERT_EQ(where(), "/party/new");
  EXPECT_EQ(focusedName(), "party-name");
  EXPECT_EQ(find<QLineEdit>("party-name")->text(), "Navkar Agencies");
  press("segment-supplier");
  find<QLineEdit>("party-name")->setFocus();
  key(Qt::Key_Return);
  RootRig::runUntil([&] { return chosen.has_value(); });
  ASSERT_TRUE(chosen && *chosen);
  EXPECT_EQ(**chosen, partyIdNamed("Navkar Agencies"));
  EXPECT_EQ(text("SELECT type FROM parties WHERE name = ?", "Navkar Agencies"), "supplier");
  EXPECT_EQ(where(), "/parties");
}

}  // namespace
}  // namespace tamvio::features::testing
