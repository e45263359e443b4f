// The customers-and-suppliers list as a person uses it: the switch, the
// search by name or by phone answering at every keystroke, the balances,
// the empty views, and the ways on (add, import, a party's row).
#include "parties_rig.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include "ui/empty_state.h"

namespace tamvio::features::testing {
namespace {

// Drives the parties page over the sample shop plus three parties sharing the name Kavya, and
// compares the list's rows as text. The fixture adds them before a test opens the page, so
// searching for that name cuts the sample shop's own parties out of the expected rows. Tests
// change data through books() and then read the result back through the page's widgets or the
// router's path.
class PartiesList : public PartiesRig {
protected:
  PartiesList() {
    // One party for each side and one for both. Amounts are in paise and the sign gives the
    // direction: 150'000 shows as ₹1,500.00 to get, -20'050 as ₹200.50 to give. Opticals sets no
    // type and is listed among the customers.
    data::repositories::PartyOptions owes;
    owes.openingYouGetPaise = 150'000;
    books().parties().addParty("Kavya Opticals", "98765 00001", owes);
    data::repositories::PartyOptions owed;
    owed.type = "supplier";
    owed.openingYouGetPaise = -20'050;
    books().parties().addParty("Kavya Milk Dairy", "91234 55555", owed);
    data::repositories::PartyOptions both;
    both.type = "both";
    books().parties().addParty("Kavya General", std::nullopt, both);
  }
  QListView* list() const { return find<QListView>("parties-list"); }
  std::string emptyText() const {
    auto* empty = find<ui::EmptyState>("parties-empty");
    // The two fallbacks differ on purpose: a missing view gives a marker text, a view without its
    // message label gives an empty string.
    if (empty == nullptr) return "(no empty view)";
    auto* label = empty->findChild<QLabel*>("empty-state-message");
    return label ? label->text().toStdString() : "";
  }
};

TEST_F(PartiesList, TheSwitchShowsEachSideWithItsBalances) {
  open("/parties");
  ASSERT_EQ(shownPage(), "parties-screen");
  typeInto("parties-search", "kavya");
  // A party without a phone keeps its empty middle part, and one of type both is expected on
  // either side.
  EXPECT_EQ(rowsOf(list()),
            "Kavya General |  | Settled\n"
            "Kavya Opticals | 98765 00001 | ₹1,500.00 You'll get\n");
  press("segment-suppliers");
  EXPECT_EQ(rowsOf(list()),
            "Kavya General |  | Settled\n"
            "Kavya Milk Dairy | 91234 55555 | ₹200.50 You'll give\n");
}

TEST_F(PartiesList, TheSearchFindsByNameOrPhoneAsTheUserTypes) {
  open("/parties");
  auto* search = find<QLineEdit>("parties-search");
  ASSERT_NE(search, nullptr);
  search->setFocus();
  QTest::keyClicks(search, "KAVYA ");
  EXPECT_EQ(list()->model()->rowCount(), 2) << "each keystroke answers: the customers named Kavya";
  QTest::keyClicks(search, "O");
  EXPECT_EQ(rowsOf(list()), "Kavya Opticals | 98765 00001 | ₹1,500.00 You'll get\n") << "by name, any case";
  search->clear();
  QTest::keyClicks(search, "00001");
  EXPECT_EQ(rowsOf(list()), "Kavya Opticals | 98765 00001 | ₹1,500.00 You'll get\n") << "by phone";
  // The search now reads 000019, which no phone contains; Backspace brings back 00001 and its
  // single match.
  QTest::keyClicks(search, "9");
  EXPECT_EQ(rowsOf(list()), "(no list)");
  EXPECT_EQ(emptyText(), "Nothing found");
  QTest::keyClick(search, Qt::Key_Backspace);
  EXPECT_EQ(list()->model()->rowCount(), 1) << "the list comes back as the search widens";
  // Down goes from the search to the first row.
  QTest::keyClick(search, Qt::Key_Down);
  EXPECT_EQ(focusedName(), "parties-list");
  EXPECT_EQ(list()->currentIndex().row(), 0);
}

TEST_F(PartiesList, ANewPartyShowsAtOnceInItsPlaceByName) {
  open("/parties");
  typeInto("parties-search", "kavya");
  // Added while the page is open with a search typed. The lower-case name must still come first:
  // ordering by character code would put it after both capitalised names.
  books().parties().addParty("kavya bakery", "90000 00000");
  letItSettle();
  EXPECT_EQ(rowsOf(list()),
            "kavya bakery | 90000 00000 | Settled\n"
            "Kavya General |  | Settled\n"
            "Kavya Opticals | 98765 00001 | ₹1,500.00 You'll get\n");
}

TEST_F(PartiesList, AddImportAndARowLeadOnWhereTheirPagesAreOffered) {
  open("/parties");
  press("parties-add");
  EXPECT_EQ(where(), "/party/new");
  root->router().back();
  letItSettle();

  auto* menuButton = find<QToolButton>("parties-menu");
  ASSERT_NE(menuButton, nullptr);
  QMenu* menu = menuButton->menu();
  // Emitted by hand so that whatever is connected to the signal runs before the action is looked
  // up, without opening a popup.
  emit menu->aboutToShow();
  QAction* import = menu->findChild<QAction*>("parties-menu-import");
  ASSERT_NE(import, nullptr);
  import->trigger();
  letItSettle();
  EXPECT_EQ(where(), "/import/parties");
  root->router().back();
  letItSettle();

  // Enter on a row opens the party's own page.
  typeInto("parties-search", "Kavya Opticals");
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  EXPECT_EQ(where(), "/party/" + partyIdNamed("Kavya Opticals"));
}

TEST_F(PartiesList, ASideWithoutPartiesSaysNothingIsFound) {
  // Every supplier of the sample shop, and the one added here, made customers.
  for (const std::string& type : {"supplier", "both"}) {
    data::sql::Statement ids(graph->database()->connection(), "SELECT id FROM parties WHERE type = ?");
    ids.bind(1, data::sql::SqlValue(type));
    // The ids are collected before the first update, because the updates change the very column
    // the query filters on.
    std::vector<std::string> found;
    while (ids.step()) found.push_back(ids.text(0));
    for (const std::string& id : found) books().parties().updateParty(id, {{"type", "customer"}});
  }
  open("/parties");
  press("segment-suppliers");
  EXPECT_EQ(rowsOf(list()), "(no list)");
  EXPECT_EQ(emptyText(), "Nothing found") << "the shop has parties: only this side has none";
}

}  // namespace
}  // namespace tamvio::features::testing
