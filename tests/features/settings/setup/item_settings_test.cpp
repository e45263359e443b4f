// The item settings: the panel's draft (rows by the switches and rights,
// what a save hands on) and the panel over the sample shop on a database
// file, on its page and in the item form's drawer. Each save is one business
// update; switches of other areas in the stored map survive it.
#include "features/common/item_settings_draft.h"
#include "features/common/item_settings_panel.h"
#include "features/common/item_settings_screen.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>

#include <functional>
#include <QtWidgets/QPushButton>

#include "../../root_rig.h"
#include "app/providers/live_views.h"
#include "data/repositories/party_commands.h"
#include "features/items/item_form_screen.h"
#include "l10n/areas/settings_setup_tests.h"
#include "setup_rig.h"

namespace tamvio::features::setup {
namespace {

using domain::products::ProductSettings;
using Json = nlohmann::ordered_json;

// Flattens the rows a draft would show into one string, in order, so a test can compare the set,
// the order and the nesting at once. A child row gets ">" before its key and each key is followed
// by a space, which is why the expected strings end in one.
std::string shownRows(const ItemSettingsDraft& draft, bool seesPurchases) {
  std::string out;
  for (const auto& row : draft.rows(seesPurchases)) out += (row.indented ? ">" : "") + std::string(row.key) + " ";
  return out;
}

TEST(ItemSettingsDraft, RowsFollowTheirParentsAndTheRights) {
  struct Case {
    const char* label;
    const char* stored;
    bool seesPurchases;
    const char* rows;
  };
  // The first case shows that a parent which is off leaves its children out altogether. In the
  // second, mrp brings one child, second_unit one and batches two, each straight after its parent,
  // while purchase_price drops out because the user does not see purchases.
  const std::vector<Case> cases{
      {"all parents off", "{}", true,
       "services purchase_price mrp sale_discount wholesale second_unit description location batches serials "
       "customer_prices party_prices medicines containers variants custom_fields "},
      {"parents on, no purchases", R"({"mrp":true,"second_unit":true,"batches":true})", false,
       "services mrp >mrp_on_stickers sale_discount wholesale second_unit >granular_unit description location "
       "batches >batch_warning_days >batch_oldest_first serials customer_prices party_prices medicines containers "
       "variants custom_fields "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ItemSettingsDraft draft(ProductSettings::fromJson(std::nullopt, c.stored), false);
    EXPECT_EQ(shownRows(draft, c.seesPurchases), c.rows);
  }
}

TEST(ItemSettingsDraft, ASaveCarriesHiddenAndUntouchedValuesAsTheyAre) {
  // The last argument says whether the shop has price lists. With true, party_prices reads as on
  // although the map has no such key; the map also holds a switch the panel does not know
  // (gift_wrap) and a number where a boolean belongs (serials).
  ItemSettingsDraft draft(
      ProductSettings::fromJson(R"([{"name":"Colour","on":true,"print":true}])",
                                R"({"mrp":true,"mrp_on_stickers":true,"mrp_on_bills":true,"gift_wrap":true,"serials":3})"),
      true);
  EXPECT_TRUE(draft.on("party_prices")) << "absent: shown as the price lists say";
  EXPECT_FALSE(draft.on("serials")) << "not a boolean: off";
  draft.set("mrp", false);
  EXPECT_TRUE(draft.on("mrp_on_stickers")) << "hidden, kept";
  // Slots count from 1, while the names handed to change() and the list it returns count from 0:
  // slot 3 is the entry at index 2.
  draft.setSlotOn(3, true);
  const auto change = draft.change({"Colour", "", " Size ", "", "", ""}, "30");
  // The exact text matters. gift_wrap and serials are left out, mrp carries the edit, and both
  // children keep the true they were stored with although their parent is now off.
  EXPECT_EQ(change.switches->dump(), R"({"mrp":false,"mrp_on_bills":true,"mrp_on_stickers":true})")
      << "the known keys the map holds; party_prices untouched is not written";
  ASSERT_EQ(change.customFields->size(), 6U);
  // Only the name is passed in; on and print come from the stored slot. The typed name in the
  // third slot keeps its blanks at this stage.
  EXPECT_EQ(change.customFields->at(0), (domain::products::CustomField{1, "Colour", true, true}));
  EXPECT_EQ(change.customFields->at(2), (domain::products::CustomField{3, " Size ", true, false}));
  // Once set by hand the value is written, even when it is off. The lookup falls back to true, so
  // a missing key would fail here just as a wrong value would.
  draft.set("party_prices", false);
  EXPECT_EQ(draft.change({}, "").switches->value("party_prices", true), false);

  struct Days {
    const char* typed;
    std::optional<std::int64_t> stored;
  };
  // Whole numbers are pulled into 0 to 365, so 400 becomes 365 and -5 becomes 0, and blanks around
  // the digits are ignored. A fraction, an empty box or letters give no value, which a save takes
  // as "leave the stored number alone".
  for (const Days& d : std::vector<Days>{{"400", 365}, {"-5", 0}, {" 12 ", 12}, {"7.5", std::nullopt},
                                         {"", std::nullopt}, {"abc", std::nullopt}}) {
    SCOPED_TRACE(d.typed);
    EXPECT_EQ(draft.change({}, d.typed).batchWarningDays, d.stored);
  }
}

class ItemSettingsPanelTest : public testing::SetupRig {
protected:
  // Sets screen, which box() and toggle() read, so a test has to call this before either of them.
  ProductSettingsScreen* openPage(int width = 900) { return screen = open<ProductSettingsScreen>(width); }
  // A new item's form on the page, shown.
  QWidget* newItemForm() {
    page.resize(1100, 800);
    // The three empty arguments make it a form for a new item. The page is its parent and so owns
    // it; tests do not delete it.
    auto* form = new items::ItemFormScreen(*context, std::nullopt, std::nullopt, std::nullopt, &page);
    form->resize(1100, 800);
    form->show();
    settle();
    return form;
  }
  // The drawer's description switch, ticked from the keyboard; none when not shown.
  static QCheckBox* tickDescription(QDialog* drawer) {
    auto* description = visible<QCheckBox>(drawer, "ps-description");
    if (description == nullptr) return nullptr;
    // Focus comes first so that Space lands on the switch the way it would for someone at the
    // keyboard.
    description->setFocus();
    QTest::keyClick(description, Qt::Key_Space);
    settle();
    return description;
  }
  QCheckBox* box(const char* key) { return visible<QCheckBox>(screen, QString("ps-") + key); }
  void toggle(const char* key) {
    QCheckBox* found = box(key);
    // An ASSERT in a helper ends the helper only. The test goes on after a missing switch, with
    // the failure already recorded under the key's name.
    ASSERT_NE(found, nullptr) << key;
    found->setFocus();
    QTest::keyClick(found, Qt::Key_Space);
    settle();
  }
  // Gives the signed-in user the same list as rights and as visible rights, and swaps in a
  // business that can be written or not. The two are separate, so a user may hold the settings
  // right on a device that cannot write.
  void asUser(std::vector<std::string> rights, bool canWrite = true) {
    session.change([&](app::SessionView& view) {
      view.rights = rights;
      view.visibleRights = rights;
      view.business = app::testing::businessOf(app::testing::idA, "Asha Stores", canWrite);
    });
    settle();
  }

  // The page opened last. A test that opens several deletes each one itself, and the pointer is
  // stale from then until the next openPage().
  ProductSettingsScreen* screen = nullptr;
};

// One update: the known switches of the map (a hidden child's value and a
// right-hidden row's value among them), another area's switch kept, the
// named slots up to the last one, the days clamped.
TEST_F(ItemSettingsPanelTest, SaveWritesOneUpdateAndKeepsWhatItDoesNotShow) {
  // purchase_price is stored on for a row this user will not see, and label_printer belongs to
  // another area. Both have to come out of the save unchanged.
  business(R"({"item_settings":{"mrp":true,"mrp_on_stickers":true,"purchase_price":true,"label_printer":true},)"
           R"("item_custom_fields":null,"batch_warning_days":null})");
  asUser({"settings", "billing"});
  openPage();
  EXPECT_EQ(visible(screen, "ps-purchase_price-row"), nullptr) << "needs the purchases right";
  ASSERT_NE(box("mrp_on_stickers"), nullptr);
  toggle("mrp");
  EXPECT_EQ(box("mrp_on_stickers"), nullptr) << "hidden with its parent";
  // The name boxes appear once this switch is on, so it has to be toggled before a name is typed.
  toggle("custom_fields");
  retype(screen, "ps-field-3", "Brand");
  toggle("batches");
  // No number is stored, so the box offers 30. The 400 typed over it is stored as 365.
  EXPECT_EQ(visible<QLineEdit>(screen, "ps-warning-days")->text(), "30");
  retype(screen, "ps-warning-days", "400");
  mark();
  click(screen, "ps-save");
  // The map keeps its stored order and new switches follow in the order they were turned on. Slots
  // 1 and 2 are written blank so that Brand stays third; the empty slots after it are left off.
  EXPECT_EQ(businessUpdates(),
            std::vector<std::string>{
                R"({"batch_warning_days":365,"item_settings":{"mrp":false,"mrp_on_stickers":true,)"
                R"("purchase_price":true,"label_printer":true,"custom_fields":true,"batches":true},)"
                R"("item_custom_fields":[{"name":"","on":false,"print":false},{"name":"","on":false,"print":false},)"
                R"({"name":"Brand","on":false,"print":false}]})"});
  EXPECT_EQ(barText(screen).toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).saved());
  toggle("mrp");
  EXPECT_TRUE(box("mrp_on_stickers")->isChecked()) << "shown again as it was";
}

TEST_F(ItemSettingsPanelTest, PartyPricesShowOnWithAPriceListAndAreNotWrittenUntouched) {
  business(R"({"item_settings":{"services":true}})");
  // Without an id this adds a new price list, and its presence is what turns party_prices on while
  // the map says nothing about it.
  books().parties().savePriceList(std::nullopt, "Hotel rate");
  settle();
  openPage();
  ASSERT_NE(box("party_prices"), nullptr);
  EXPECT_TRUE(box("party_prices")->isChecked());
  mark();
  click(screen, "ps-save");
  ASSERT_EQ(businessUpdates().size(), 1U);
  // The switch was shown ticked, yet its key must not appear: writing it would turn a default that
  // follows the price lists into a fixed choice.
  EXPECT_EQ(Json::parse(businessUpdates().front())["item_settings"].dump(), R"({"services":true})");
}

TEST_F(ItemSettingsPanelTest, ClearingEveryNameStoresNoFieldsAndBadDaysKeepTheStoredNumber) {
  business(R"({"item_settings":{"custom_fields":true,"batches":true},"batch_warning_days":12,)"
           R"("item_custom_fields":[{"name":"Colour","on":true,"print":true}]})");
  openPage();
  EXPECT_EQ(visible<QLineEdit>(screen, "ps-field-1")->text(), "Colour");
  // This was the only named slot, so nothing is left to keep a place for and the list is stored
  // empty, although the slot was on and printed.
  retype(screen, "ps-field-1", "");
  retype(screen, "ps-warning-days", "7.5");
  mark();
  click(screen, "ps-save");
  ASSERT_EQ(businessUpdates().size(), 1U);
  const Json update = Json::parse(businessUpdates().front());
  // 7.5 does not read as a whole number of days, so the key is missing from the update and the
  // column still holds 12.
  EXPECT_FALSE(update.contains("batch_warning_days"));
  EXPECT_EQ(update["item_custom_fields"].dump(), "[]");
  EXPECT_EQ(text("SELECT batch_warning_days FROM business"), "12");
}

TEST_F(ItemSettingsPanelTest, WithoutTheRightOrOnAReadOnlyDeviceEverythingIsDisabled) {
  business(R"({"item_settings":{"custom_fields":true}})");
  struct Case {
    const char* label;
    std::vector<std::string> rights;
    bool canWrite;
  };
  // Each case lacks one half of what editing needs: the first has a writable business but no
  // settings right, the second has the right but cannot write.
  for (const Case& c : std::vector<Case>{{"no settings right", {"billing", "purchases"}, true},
                                         {"read-only device", {"settings", "billing"}, false}}) {
    SCOPED_TRACE(c.label);
    asUser(c.rights, c.canWrite);
    openPage();
    EXPECT_EQ(visible(screen, "ps-save"), nullptr);
    for (const char* name : {"ps-services", "ps-custom_fields", "ps-field-1", "ps-field-1-on"}) {
      // Checked before isEnabled() because the controls must stay on the page, greyed out. Only
      // the save button goes away.
      ASSERT_NE(visible(screen, name), nullptr) << name;
      EXPECT_FALSE(visible(screen, name)->isEnabled()) << name;
    }
    // The next case changes the rights and opens a page of its own, so the old one must not be
    // left behind.
    delete screen;
    settle();
  }
}

TEST_F(ItemSettingsPanelTest, NoTextIsCutOffInAnyLanguage) {
  // The parents are on so that their child rows, the days box and the field names are laid out and
  // measured too.
  business(R"({"item_settings":{"mrp":true,"batches":true,"second_unit":true,"custom_fields":true}})");
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    for (const int width : {420, 640, 1100}) {
      SCOPED_TRACE(std::string(language) + " at " + std::to_string(width));
      openPage(width);
      EXPECT_EQ(cutTexts(screen), std::vector<std::string>{});
      delete screen;
      settle();
    }
  }
}

// The item form's drawer: there for the settings right, a save closes it and
// the form shows the section the switch turned on.
TEST_F(ItemSettingsPanelTest, TheItemFormOpensThePanelInADrawerThatClosesOnSave) {
  business(R"({"item_settings":{"description":false}})");
  QWidget* form = newItemForm();
  EXPECT_EQ(visible(form, "item-description"), nullptr);
  click(form, "item-form-settings");
  QDialog* drawer = dialogNamed("item-settings-drawer");
  ASSERT_NE(drawer, nullptr);
  ASSERT_NE(tickDescription(drawer), nullptr);
  click(drawer, "ps-save");
  // The save closes the drawer in its own time, so the test waits for it to go before looking at
  // the form behind it.
  runUntil([] { return shown<QDialog>("item-settings-drawer") == nullptr; });
  settle();
  // The same form picks up the stored switch; it is not opened again.
  EXPECT_NE(visible(form, "item-description"), nullptr);
  EXPECT_EQ(barText(form).toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).saved());

  // This user may edit items but lacks the settings right, so a form opened now has no button for
  // the drawer.
  signInAs({"billing", "items"}, nullptr);
  auto* other = new items::ItemFormScreen(*context, std::nullopt, std::nullopt, std::nullopt, &page);
  other->show();
  settle();
  EXPECT_EQ(visible(other, "item-form-settings"), nullptr);
}

// Switches ticked in the drawer are not thrown away by the close button or
// Esc: both ask first, and Esc on the question closes the question alone.
// An untouched drawer closes at once.
TEST_F(ItemSettingsPanelTest, TheDrawerAsksBeforeTickedSwitchesAreDropped) {
  business(R"({"item_settings":{"description":false}})");
  QWidget* form = newItemForm();
  // Sends Esc to the focused widget when it sits in the given window, otherwise to the window
  // itself, so the key never goes to a different window than the one under test.
  const auto escape = [](QWidget* window) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused != nullptr && focused->window() == window ? focused : window, Qt::Key_Escape);
    settle();
  };

  click(form, "item-form-settings");
  QDialog* untouched = dialogNamed("item-settings-drawer");
  ASSERT_NE(untouched, nullptr);
  click(untouched, "item-settings-close");
  runUntil([] { return shown<QDialog>("item-settings-drawer") == nullptr; });
  EXPECT_EQ(shown<QDialog>("item-settings-leave-dialog"), nullptr);
  EXPECT_EQ(shown<QDialog>("item-settings-drawer"), nullptr);

  click(form, "item-form-settings");
  QDialog* drawer = dialogNamed("item-settings-drawer");
  ASSERT_NE(drawer, nullptr);
  QCheckBox* description = tickDescription(drawer);
  ASSERT_NE(description, nullptr);
  ASSERT_TRUE(description->isChecked());
  // Taken before any attempt to close, so the list can be compared at the end to show that
  // dropping the edit wrote nothing.
  const std::vector<std::string> stored = businessUpdates();

  struct Way {
    const char* label;
    std::function<void()> close;
  };
  const Way ways[] = {{"the close button", [&] { click(drawer, "item-settings-close"); }},
                      {"Esc", [&] { escape(drawer); }}};
  // The second way starts from what the first leaves: the same drawer, still open and still
  // ticked. That is why each pass ends by checking both.
  for (const Way& way : ways) {
    SCOPED_TRACE(way.label);
    way.close();
    QDialog* question = dialogNamed("item-settings-leave-dialog");
    ASSERT_NE(question, nullptr) << "the ticked switch was dropped unasked";
    escape(question);
    EXPECT_EQ(shown<QDialog>("item-settings-leave-dialog"), nullptr);
    // Compares the pointer, so a drawer that closed and opened again would not pass.
    ASSERT_EQ(shown<QDialog>("item-settings-drawer"), drawer) << "the question's Esc closed the drawer too";
    EXPECT_TRUE(description->isChecked());
  }
  click(drawer, "item-settings-close");
  click(dialogNamed("item-settings-leave-dialog"), "item-settings-leave-confirm");
  runUntil([] { return shown<QDialog>("item-settings-drawer") == nullptr; });
  EXPECT_EQ(shown<QDialog>("item-settings-drawer"), nullptr);
  EXPECT_EQ(businessUpdates(), stored) << "a dropped edit was stored";
  EXPECT_EQ(visible(form, "item-description"), nullptr);
}

class ProductSettingsRoute : public features::testing::RootRig {
protected:
  // Runs the whole app over books kept in a database file, so the page is reached by its address
  // and not built by the test.
  ProductSettingsRoute() : RootRig(Books::onFile) {}
};

TEST_F(ProductSettingsRoute, TheRouteOpensThePage) {
  show(1280, "/settings/products");
  EXPECT_EQ(shownPage(), "product-settings-screen");
}

}  // namespace
}  // namespace tamvio::features::setup
