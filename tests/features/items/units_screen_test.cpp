// The shop's units screen and its two forms over the sample shop on a
// database file, used by clicks and typing: the three lists, removing, adding
// a unit and a conversion, and a user who may not change the settings.
#include "features/items/units_screen.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/providers/live_views.h"
#include "data/repositories/settings_commands.h"
#include "features/common/shop_unit_dialogs.h"
#include "../common/pickers/picker_rig.h"
#include "../root_rig.h"
#include "ui/message_bar.h"

namespace tamvio::features::items {
namespace {

using domain::products::ShopUnit;
using domain::products::UnitConversionRule;
using Units = std::vector<ShopUnit>;
using Rules = std::vector<UnitConversionRule>;
using tamvio::testing::Outcome;

// Puts the screen on a page with two shop units and two conversions already saved, then clicks and
// types and compares the saved settings with the rows on show. A change is saved to the books and
// reaches the screen through the live settings, so the helpers let events settle before anything
// is read. The forms are dialogs of their own, found by name once they are up; one helper calls
// the unit form directly to catch what it completes with. A second fixture reaches the screen by
// its route instead.
class UnitsScreenTest : public pickers::testing::PickerRig {
protected:
  UnitsScreenTest() {
    // Saved before the screen is built, so its first rows already show them. Sizes are in
    // thousandths: 50000 is 50 kg and 24000 is 24 pieces.
    books().settings().saveProductSettings(
        {.conversions = Rules{{"thaila", "kg", 50000}, {"crate", "pcs", 24000}}, .units = Units{{"Thaila", "thl"}, {"Peti", "pt"}}});
    auto* column = new QVBoxLayout(&page);
    screen = new UnitsScreen(*context, &page);
    column->addWidget(screen);
    settle();
  }
  ~UnitsScreenTest() override {
    // A derived destructor runs before its base's, so closing happens while the page and the books
    // of the base still exist.
    closeAndWait([] { return true; });
  }

  // Asked for again at each check, so a test that has let events settle sees the latest save.
  const domain::products::ProductSettings& settings() { return graph->views().productSettings(); }
  QString text(const QString& name) {
    auto* label = screen->findChild<QLabel*>(name);
    // Visibility is asked relative to the screen, so the window itself need not be on display. A
    // hidden label and a missing one both read "(none)".
    return label != nullptr && label->isVisibleTo(screen) ? label->text() : QString("(none)");
  }
  bool has(const QString& name) {
    auto* found = screen->findChild<QWidget*>(name);
    return found != nullptr && found->isVisibleTo(screen);
  }
  void click(QWidget* in, const QString& name) {
    auto* button = in->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  QDialog* dialogNamed(const char* name) {
    runUntil([name] { return shown<QDialog>(name) != nullptr; });
    return shown<QDialog>(name);
  }
  static void type(QDialog* dialog, const char* name, const QString& typed) {
    auto* field = part<QLineEdit>(dialog, name);
    field->selectAll();
    // The field is emptied by a key of its own, because typing an empty text sends no keys and
    // would leave the old words standing.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, typed);
  }
  static QString note(QDialog* dialog, const char* name) {
    auto* label = part<QLabel>(dialog, name);
    // A hidden note reads as empty, so old words left in it do not pass for an error on show.
    return label->isVisibleTo(dialog) ? label->text() : QString();
  }
  // Opens the form as a bill row does, types a unit and presses the button;
  // the code it completes with, "(failed)" when it failed.
  std::optional<std::string> addThroughForm(const char* button) {
    Outcome<std::optional<std::string>> added;
    // The call returns while the form is still open; its result is put into added later, which
    // leaves time to fill in the form here.
    tamvio::testing::keep(addShopUnit(screen, *context), added);
    QDialog* dialog = dialogNamed("add-shop-unit");
    EXPECT_NE(dialog, nullptr);
    // Has its own words, so a form that never opened cannot be taken for one that was cancelled.
    if (dialog == nullptr) return "(no form)";
    type(dialog, "shop-unit-name", "Bori");
    type(dialog, "shop-unit-short", "br");
    click(dialog, button);
    runUntil([&] { return added.done; });
    // The result has two layers: no outer value means the form failed, while an outer value
    // holding nothing means it ended without adding a unit.
    return added.value.value_or(std::string("(failed)"));
  }
  void withoutSettingsRight() {
    // The settings right is missing from both lists. The session changes under a screen that is
    // already up, so the screen has to follow it.
    session.change([](app::SessionView& view) {
      view.rights = {"billing", "items", "stock"};
      view.visibleRights = view.rights;
    });
    settle();
  }

  // The page is its parent and deletes it, so the fixture does not.
  UnitsScreen* screen = nullptr;
};

TEST_F(UnitsScreenTest, ShowsTheThreeListsAndRemovesOneEntryOfOneList) {
  EXPECT_EQ(text("units-title"), "Units");
  EXPECT_EQ(text("units-yours-title"), "Your units");
  EXPECT_EQ(text("shop-unit-thl-title"), "Thaila");
  EXPECT_EQ(text("shop-unit-thl-end"), "thl");
  EXPECT_EQ(text("units-conversions-hint"), "Offered when a product gets a second unit");
  EXPECT_EQ(text("conversion-0-title"), "1 thaila = 50 kg");
  EXPECT_EQ(text("conversion-1-title"), "1 crate = 24 pcs");
  EXPECT_EQ(text("standard-unit-kg-title"), "Kilograms");
  EXPECT_EQ(text("standard-unit-unit-end"), "unit");
  EXPECT_FALSE(has("standard-unit-kg-remove"));
  EXPECT_EQ(screen->findChild<QPushButton*>("shop-unit-thl-remove")->toolTip(), "Remove");

  click(screen, "shop-unit-thl-remove");
  EXPECT_EQ(settings().units(), (Units{{"Peti", "pt"}}));
  // Units and conversions are saved together, so removing a unit must write the conversions back
  // as they were, even the one that names the removed thaila.
  EXPECT_EQ(settings().conversions().size(), 2U);
  EXPECT_FALSE(has("shop-unit-thl"));

  click(screen, "conversion-0-remove");
  EXPECT_EQ(settings().conversions(), (Rules{{"crate", "pcs", 24000}}));
  EXPECT_EQ(settings().units(), (Units{{"Peti", "pt"}}));
  // Conversion rows are named by position, unit rows by short name. With the first rule gone, the
  // crate moves up from 1 to 0.
  EXPECT_EQ(text("conversion-0-title"), "1 crate = 24 pcs");
}

TEST_F(UnitsScreenTest, ANewUnitIsCheckedThenAddedWithoutLosingChangesMadeMeanwhile) {
  click(screen, "units-add-unit");
  QDialog* dialog = dialogNamed("add-shop-unit");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Add a unit");
  EXPECT_EQ(part<QLineEdit>(dialog, "shop-unit-name")->placeholderText(), "Name, like Thaila");
  EXPECT_EQ(part<QLineEdit>(dialog, "shop-unit-name")->maxLength(), 30);
  EXPECT_EQ(part<QLineEdit>(dialog, "shop-unit-short")->maxLength(), 20);
  // Saving the untouched form shows both errors at once and leaves the form open.
  click(dialog, "add-shop-unit-save");
  EXPECT_EQ(note(dialog, "shop-unit-name-error"), "Required");
  EXPECT_EQ(note(dialog, "shop-unit-short-error"), "Required");
  type(dialog, "shop-unit-name", " Bori ");
  // Spaces and capitals do not matter in the comparison: " THL " meets the shop's own thl. KG and
  // Box are not among the shop's units here, so the standard ones are checked as well.
  for (const char* taken : {" THL ", "KG", "Box"}) {
    type(dialog, "shop-unit-short", taken);
    click(dialog, "add-shop-unit-save");
    EXPECT_EQ(note(dialog, "shop-unit-short-error"), "This short name is already a unit.") << taken;
    EXPECT_EQ(shown<QDialog>("add-shop-unit"), dialog);
  }
  // While the form is open, a conversion and a unit are saved elsewhere.
  books().settings().saveProductSettings(
      {.conversions = Rules{{"thaila", "kg", 50000}, {"crate", "pcs", 24000}, {"bori", "kg", 25000}},
       .units = Units{{"Thaila", "thl"}, {"Peti", "pt"}, {"Dozen", "dz"}}});
  settle();
  type(dialog, "shop-unit-short", " BR ");
  click(dialog, "add-shop-unit-save");
  runUntil([] { return shown<QDialog>("add-shop-unit") == nullptr; });
  settle();
  // The save has to build on the settings of that moment. A list remembered from when the form
  // opened would lose Dozen and the bori rule. The new unit goes last, trimmed and with its short
  // name in small letters.
  EXPECT_EQ(settings().units(), (Units{{"Thaila", "thl"}, {"Peti", "pt"}, {"Dozen", "dz"}, {"Bori", "br"}}));
  EXPECT_EQ(settings().conversions().size(), 3U);
  EXPECT_EQ(text("shop-unit-br-title"), "Bori");
}

TEST_F(UnitsScreenTest, AConversionIsCheckedAndReplacesTheOneForTheSameUnits) {
  click(screen, "units-add-conversion");
  QDialog* dialog = dialogNamed("add-conversion");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Add a conversion");
  EXPECT_EQ(part<QLineEdit>(dialog, "conversion-stock-unit")->text(), "pcs");
  // The field starts with pcs, so it is emptied first; otherwise its Required note could not
  // appear.
  type(dialog, "conversion-stock-unit", "");
  // Empty, zero and plain words all lead to the same note, so the size must be a number above 0.
  for (const char* size : {"", "0", "abc"}) {
    type(dialog, "conversion-size", size);
    click(dialog, "add-conversion-save");
    EXPECT_EQ(note(dialog, "conversion-size-error"), "Enter a quantity above 0, like 12 or 2.5");
  }
  EXPECT_EQ(note(dialog, "conversion-unit-error"), "Required");
  EXPECT_EQ(note(dialog, "conversion-stock-unit-error"), "Required");
  type(dialog, "conversion-unit", " Thaila ");
  type(dialog, "conversion-size", "2.5");
  type(dialog, "conversion-stock-unit", "KG");
  click(dialog, "add-conversion-save");
  runUntil([] { return shown<QDialog>("add-conversion") == nullptr; });
  settle();
  // " Thaila " and "KG" are stored as thaila and kg, which match the saved rule, so 2500 takes the
  // place of 50000. The new rule goes to the end, so the crate is now first.
  EXPECT_EQ(settings().conversions(), (Rules{{"crate", "pcs", 24000}, {"thaila", "kg", 2500}}));
  EXPECT_EQ(settings().units().size(), 2U);
  EXPECT_EQ(text("conversion-1-title"), "1 thaila = 2.5 kg");
}

TEST_F(UnitsScreenTest, WithoutTheSettingsRightTheListsShowAndTheFormRefusesToSave) {
  withoutSettingsRight();
  EXPECT_EQ(text("shop-unit-thl-title"), "Thaila");
  EXPECT_EQ(text("conversion-0-title"), "1 thaila = 50 kg");
  for (const char* name : {"units-add-unit", "units-add-conversion", "shop-unit-thl-remove", "conversion-0-remove"}) {
    EXPECT_FALSE(has(name)) << name;
  }
  // A bill row still opens the form; its save is refused and tells so.
  EXPECT_EQ(addThroughForm("add-shop-unit-save"), std::nullopt);
  EXPECT_EQ(settings().units().size(), 2U);
  EXPECT_NE(screen->findChild<ui::MessageBar*>(), nullptr);
}

// A change of the settings elsewhere sets the rows in place: the button the
// keys are on stays the same widget, focused, and Tab still walks the rows in
// the order they show, a unit added since included.
TEST_F(UnitsScreenTest, RowsAreKeptAcrossAChangeAndTabFollowsTheirOrder) {
  auto* remove = screen->findChild<QPushButton*>("shop-unit-pt-remove");
  ASSERT_NE(remove, nullptr);
  // The focus is set before the change, so a row built anew would lose it and also fail the
  // pointer checks below.
  remove->setFocus();
  auto* rule = screen->findChild<QLabel*>("conversion-1-title");
  books().settings().saveProductSettings({.conversions = Rules{{"thaila", "kg", 50000}, {"crate", "pcs", 12000}},
                                          .units = Units{{"Thaila", "thl"}, {"Peti", "pt"}, {"Dozen", "dz"}}});
  settle();
  EXPECT_EQ(screen->findChild<QPushButton*>("shop-unit-pt-remove"), remove);
  // The page remembers which child was given the focus, even when its window is not the active
  // one.
  EXPECT_EQ(page.focusWidget(), remove);
  EXPECT_EQ(screen->findChild<QLabel*>("conversion-1-title"), rule);
  EXPECT_EQ(text("conversion-1-title"), "1 crate = 12 pcs");
  EXPECT_EQ(text("shop-unit-dz-title"), "Dozen");

  QStringList visited;
  for (int step = 0; step < 4; ++step) {
    // Each Tab goes to the widget that has the focus now, so the walk moves on from wherever the
    // last one led.
    QTest::keyClick(page.focusWidget(), Qt::Key_Tab);
    visited << page.focusWidget()->objectName();
  }
  // The walk starts at Peti's button. Dozen was added later yet comes next, as in the list,
  // followed by the add button and the two rules.
  EXPECT_EQ(visited, (QStringList{"shop-unit-dz-remove", "units-add-conversion", "conversion-0-remove",
                                  "conversion-1-remove"}));
}

TEST_F(UnitsScreenTest, CancelAddsNothing) {
  // The form was filled in before Cancel, so this shows that typed words alone save nothing.
  EXPECT_EQ(addThroughForm("add-shop-unit-cancel"), std::nullopt);
  EXPECT_EQ(settings().units().size(), 2U);
}

// Uses the whole app instead of a bare screen, since a route and a change of language are tested.
class UnitsRoute : public testing::RootRig {};

TEST_F(UnitsRoute, TheRouteShowsTheScreenInTheLanguageOfTheMoment) {
  show(1200, "/items/units");
  ASSERT_EQ(shownPage(), "units-screen");
  speak("hi");
  // Looked up after the language change, so the test holds whether the title was renamed or built
  // again.
  auto* title = root->findChild<QLabel*>("units-title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text().toStdString(), "इकाइयाँ");
  // The standard units keep their names in every language.
  EXPECT_EQ(root->findChild<QLabel*>("standard-unit-kg-title")->text(), "Kilograms");
}

}  // namespace
}  // namespace tamvio::features::items
