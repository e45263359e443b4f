// A credit bill to a first-time customer, made from the bill page by keys
// alone: the name typed in the party box, "Add new customer", the party
// form, and back on the bill the new party chosen; the bill saved is hers.
// Also the other ways to the new-party page: the save's refusal of a credit
// bill without a party, and the step editor's tile.
#include "parties_rig.h"

#include <QtWidgets/QListView>

#include "features/bill/page/suggestion_popup.h"
#include "ui/look_list.h"
#include "ui/message_bar.h"

namespace tamvio::features::testing {
namespace {

class NewCustomerFromBill : public PartiesRig {
protected:
  // The element keys of the party box's suggestions, as offered now.
  static std::vector<std::string> offered() {
    std::vector<std::string> keys;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* list = top->findChild<QListView*>("bp-party-suggestions");
      if (top->objectName() == "bp-party-suggestions") list = qobject_cast<QListView*>(top);
      if (list == nullptr || !list->isVisible()) continue;
      for (int row = 0; row < list->model()->rowCount(); ++row) {
        keys.push_back(
            list->model()->index(row, 0).data(billpage::SuggestionPopup::keyRole).toString().toStdString());
      }
    }
    return keys;
  }
  void openCreditSale() {
    open("/bill-page?kind=sale&cash=0", 1280);
    ASSERT_EQ(shownPage(), "bill-page");
    auto* box = find<QLineEdit>("bp-customer");
    ASSERT_NE(box, nullptr);
    box->setFocus(Qt::OtherFocusReason);
    letItSettle();
  }
  void addRice() {
    auto* product = find<QLineEdit>("bp-product-0");
    ASSERT_NE(product, nullptr);
    product->setFocus(Qt::OtherFocusReason);
    typeText("basm");
    key(Qt::Key_Return);  // nothing highlighted: Enter takes the first product found
    ASSERT_EQ(find<QLineEdit>("bp-product-0")->text(), "Basmati Rice");
  }
  std::string lastBill(const char* column) const {
    return text(std::string("SELECT coalesce(") + column + ", '(none)') FROM invoices ORDER BY rowid DESC LIMIT 1");
  }
  bool savedAndViewed() const {
    const std::string path = where();
    return path.rfind("/bill/", 0) == 0 && path != "/bill/new";
  }
};

TEST_F(NewCustomerFromBill, ACreditBillToANewCustomerIsHers) {
  openCreditSale();
  typeText("Nisha Verma");
  EXPECT_EQ(offered(), std::vector<std::string>{"bp-add-party"}) << "no party of that name: only the way to add one";
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  ASSERT_EQ(where(), "/party/new");
  EXPECT_EQ(find<QLineEdit>("party-name")->text(), "Nisha Verma");
  EXPECT_EQ(focusedName(), "party-name");
  key(Qt::Key_Tab);
  typeText("98500 12345");
  key(Qt::Key_Return);

  ASSERT_EQ(where(), "/bill-page");
  const std::string nisha = partyIdNamed("Nisha Verma");
  EXPECT_EQ(find<QLineEdit>("bp-customer")->text(), "Nisha Verma");
  auto* phone = find<QLineEdit>("bp-phone");
  ASSERT_NE(phone, nullptr);
  EXPECT_TRUE(phone->isReadOnly()) << "the party is chosen: its phone shows";
  EXPECT_EQ(phone->text(), "98500 12345");

  addRice();
  const std::int64_t before = count("SELECT count(*) FROM invoices");
  key(Qt::Key_S, Qt::ControlModifier);
  RootRig::runUntil([&] { return savedAndViewed(); });
  EXPECT_EQ(count("SELECT count(*) FROM invoices"), before + 1);
  EXPECT_EQ(lastBill("party_id"), nisha);
  EXPECT_EQ(lastBill("type"), "sale");
  EXPECT_EQ(count("SELECT count(*) FROM parties WHERE name = 'Nisha Verma'"), 1);
}

TEST_F(NewCustomerFromBill, AddNewCustomerIsAlwaysTheLastSuggestionOnEitherSide) {
  openCreditSale();
  typeText("Shree");
  const std::vector<std::string> keys = offered();
  ASSERT_GE(keys.size(), 2U);
  EXPECT_EQ(keys.front(), "bp-party-Shree Ganesh Traders");
  EXPECT_EQ(keys.back(), "bp-add-party");

  open("/purchase/new", 1280);
  auto* box = find<QLineEdit>("bp-customer");
  ASSERT_NE(box, nullptr);
  box->setFocus(Qt::OtherFocusReason);
  typeText("New Mill");
  EXPECT_EQ(offered(), std::vector<std::string>{"bp-add-party"});
  // Going back from the form without a party leaves the typed name as it was.
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  ASSERT_EQ(where(), "/party/new");
  root->router().back();
  letItSettle();
  EXPECT_EQ(find<QLineEdit>("bp-customer")->text(), "New Mill");
  EXPECT_EQ(partyIdNamed("New Mill"), "(none)");
}

TEST_F(NewCustomerFromBill, SavingACreditBillWithoutAPartyOffersToAddOne) {
  openCreditSale();
  typeText("Walk In Name");
  key(Qt::Key_Tab);  // nothing highlighted: the suggestions close and the name stays typed
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  addRice();
  const std::int64_t before = count("SELECT count(*) FROM invoices");
  key(Qt::Key_S, Qt::ControlModifier);
  ui::MessageBar* bar = nullptr;
  for (auto* shown : root->findChildren<ui::MessageBar*>()) {
    if (shown->isVisible()) bar = shown;
  }
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text().toStdString(), "Choose the customer: a bill on credit needs one");
  EXPECT_EQ(count("SELECT count(*) FROM invoices"), before);
  EXPECT_EQ(focusedName(), "bp-customer");
  auto* add = bar->findChild<QAbstractButton*>("message-bar-action");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->text().toStdString(), "Add new customer");
  QTest::mouseClick(add, Qt::LeftButton);
  letItSettle();
  ASSERT_EQ(where(), "/party/new");
  EXPECT_EQ(find<QLineEdit>("party-name")->text(), "Walk In Name");
  key(Qt::Key_Return);
  ASSERT_EQ(where(), "/bill-page");
  key(Qt::Key_S, Qt::ControlModifier);
  RootRig::runUntil([&] { return savedAndViewed(); });
  EXPECT_EQ(lastBill("party_id"), partyIdNamed("Walk In Name"));
}

TEST_F(NewCustomerFromBill, TheStepEditorsTileChoosesTheNewParty) {
  open("/parties", 1100);
  root->router().push("/return/new");
  letItSettle();
  auto* parties = find<ui::LookList>("party-scroll");
  ASSERT_NE(parties, nullptr);
  ASSERT_TRUE(parties->press("add-customer"));
  letItSettle();
  ASSERT_EQ(where(), "/party/new");
  typeText("Gopal Dairy");
  key(Qt::Key_Return);
  ASSERT_EQ(where(), "/return/new");
  EXPECT_EQ(labelText("bill-party-name"), "Gopal Dairy") << "chosen as if tapped: on to the items";
}

}  // namespace
}  // namespace tamvio::features::testing
