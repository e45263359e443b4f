// The documents list over the sample shop in a database file, driven as a
// person would: keys in the search, clicks on the chips and dialogs, Enter
// and Esc on the list.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "documents_rig.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/queries.h"
#include "l10n/areas/documents_tests.h"
#include "ui/message_bar.h"

namespace tamvio::features::documents {
namespace {

namespace repo = data::repositories;

// Must equal the role under which the list's model hands out a document's id; otherwise ids()
// would collect empty strings.
constexpr int idRole = Qt::UserRole + 1;

class DocumentsScreenTest : public ::testing::Test, public testing::DocumentsRig {
protected:
  // Shows the screen at a fixed size and makes it the active window, since Qt gives keyboard focus
  // only inside an active window. The type decides which documents are listed.
  std::unique_ptr<DocumentsScreen> open(const std::string& type) {
    auto screen = std::make_unique<DocumentsScreen>(*context, type);
    screen->resize(900, 700);
    screen->show();
    QApplication::setActiveWindow(screen.get());
    settle();
    return screen;
  }
  static QListView* list(QWidget& screen) { return screen.findChild<QListView*>("docs-list"); }
  // Reads the model rather than the painted rows, so documents scrolled out of sight count too,
  // and the ids come back in list order.
  static std::vector<std::string> ids(QWidget& screen) {
    std::vector<std::string> out;
    auto* model = list(screen)->model();
    for (int row = 0; row < model->rowCount(); ++row) out.push_back(model->index(row, 0).data(idRole).toString().toStdString());
    return out;
  }
  // The document as the bill view reads it.
  repo::BillDetail detail(const std::string& id) {
    const auto view = graph->views().bill(id);
    return **view->value().value();
  }
  static bool lists(QWidget& screen, const std::string& id) {
    const auto all = ids(screen);
    return std::find(all.begin(), all.end(), id) != all.end();
  }
  template <typename T>
  static T* child(QWidget& in, const char* name) {
    auto* found = in.findChild<T*>(name);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. A missing
    // widget is reported by name, but the null pointer still goes back to the caller.
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Types into the search; the list reads again only once the pause is over.
  void search(QWidget& screen, const QString& text) {
    // Clearing first makes a second search in the same test replace the earlier text instead of
    // adding to it. Firing the held timer stands for the end of the typing pause, and settling
    // lets the list take in the result.
    auto* field = child<QLineEdit>(screen, "docs-search");
    field->clear();
    QTest::keyClicks(field, text);
    timers.fire();
    settle();
  }
};

TEST_F(DocumentsScreenTest, DueOnlyReadsPastTheNewest200) {
  const std::string customer = firstCustomer();
  const std::string old = bill("sale", 70000, customer);
  // Newer bills paid in full push the old unpaid one out of the newest 200.
  for (int i = 0; i < 200; ++i) {
    data::repositories::BillLine line;
    line.name = "Tea";
    line.unit = "pcs";
    line.qtyMilli = 1000;
    line.unitPricePaise = 1000;
    data::repositories::BillRequest request;
    request.partyId = customer;
    // One piece at 1000 paise is ₹10.00 and the same 1000 paise is received in cash, so these
    // bills owe nothing and must stay out of the due filter's way.
    request.receivedParts = {{"cash", 1000, std::nullopt}};
    graph->repository()->documents().createBill({line}, request);
  }
  auto screen = open("sale");
  // The 200 paid bills fill the list to its limit exactly, which is why the older ₹700.00 bill is
  // missing until the filter is on.
  EXPECT_EQ(ids(*screen).size(), 200u);
  EXPECT_FALSE(lists(*screen, old));
  EXPECT_FALSE(child<QLabel>(*screen, "filter-summary")->isVisible());

  QTest::mouseClick(child<QPushButton>(*screen, "filter-due"), Qt::LeftButton);
  settle();
  EXPECT_TRUE(lists(*screen, old));
  // A cancelled bill is not owed, so the due filter has to leave it out whatever its amounts say.
  for (const std::string& id : ids(*screen)) {
    EXPECT_NE(detail(id).summary.invoice.status, "cancelled");
  }
  auto* summary = child<QLabel>(*screen, "filter-summary");
  EXPECT_TRUE(summary->isVisible());
  EXPECT_TRUE(summary->text().contains(" due")) << summary->text().toStdString();

  // The chip is a toggle: the second click takes the filter off and brings the limit of 200 back.
  QTest::mouseClick(child<QPushButton>(*screen, "filter-due"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(lists(*screen, old)) << "back on the newest 200";
}

TEST_F(DocumentsScreenTest, SearchFindsAmountsWithCommasAndNumbersWithoutTheirDash) {
  const std::string customer = firstCustomer();
  const std::string priced = bill("sale", 125040, customer);  // ₹1,250.40, ₹1,250 when rounded off
  auto screen = open("sale");
  const std::string number = detail(priced).summary.billNumber;
  // The erase further down relies on this dash. With none found, the position would be npos and
  // erase would throw.
  ASSERT_NE(number.find('-'), std::string::npos);

  auto* field = child<QLineEdit>(*screen, "docs-search");
  const auto before = ids(*screen);
  // Typed directly rather than through search(), because the checks that follow look at the state
  // before the timer fires.
  QTest::keyClicks(field, "1,250");
  EXPECT_EQ(timers.pending(), 1u) << "one wait however many keys";
  EXPECT_EQ(ids(*screen), before) << "no key reads the list";
  timers.fire();
  settle();
  EXPECT_TRUE(lists(*screen, priced));
  for (const std::string& id : ids(*screen)) {
    // Whole rupees are compared by integer division, so 125040 and 125000 paise both give 1250 and
    // the check holds with or without rounding off.
    EXPECT_EQ(detail(id).summary.invoice.totalPaise / 100, 1250) << id;
  }

  std::string undashed = number;
  undashed.erase(undashed.find('-'), 1);
  search(*screen, QString::fromStdString(undashed));
  // Equality with a one-element list proves both that the bill is found without its dash and that
  // no other bill matches.
  EXPECT_EQ(ids(*screen), std::vector<std::string>{priced});

  search(*screen, "no such bill anywhere");
  EXPECT_TRUE(ids(*screen).empty());
  auto* empty = screen->findChild<QWidget*>("docs-empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->isVisible());
  EXPECT_EQ(empty->findChild<QLabel*>("empty-state-message")->text(), "Nothing found");
}

TEST_F(DocumentsScreenTest, ThreeOrdersMakeThreeBills) {
  const std::string customer = firstCustomer();
  // The totals are 50000, 50001 and 50002 paise. They differ, yet each divides down to 500 rupees,
  // and that is how the three are picked out again below.
  for (int i = 0; i < 3; ++i) bill("sale_order", 50000 + i, customer);
  auto screen = open("sale_order");
  QTest::mouseClick(child<QPushButton>(*screen, "bills-from-orders"), Qt::LeftButton);
  settle();
  auto* dialog = screen->findChild<QDialog*>("orders-dialog");
  ASSERT_NE(dialog, nullptr);
  auto* make = child<QPushButton>(*dialog, "make-bills");
  const auto ticks = dialog->findChildren<QCheckBox*>();
  ASSERT_GE(ticks.size(), 3);
  // The button counts the ticked orders, and its first text names as many as there are boxes, so
  // the dialog opens with every order ticked.
  EXPECT_EQ(make->text(), QString::fromStdString(l10n::DocumentsTestsTexts::of(*texts).makeBills(ticks.size())));
  // One click on each box clears them all, the sample shop's own orders included, so that only
  // chosen orders are billed.
  for (auto* tick : ticks) QTest::mouseClick(tick, Qt::LeftButton);
  EXPECT_FALSE(make->isEnabled()) << "nothing chosen";
  // Only the three new orders, which all have lines still to bill.
  const auto open = graph->queries().documents().openOrders();
  for (const auto& order : open) {
    // Each box is named after its order's number, so the new orders are found through the query by
    // customer and whole rupees, then ticked by name.
    if (order.partyName && order.invoice.totalPaise / 100 == 500) {
      QTest::mouseClick(child<QCheckBox>(*dialog, ("order-" + order.billNumber).c_str()), Qt::LeftButton);
    }
  }
  EXPECT_EQ(make->text(), "Make 3 bills");
  QTest::mouseClick(make, Qt::LeftButton);
  settle();
  auto* bar = screen->findChild<ui::MessageBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "3 bills made");
}

TEST_F(DocumentsScreenTest, AnEndPickedBeforeTheStartIsRaisedToIt) {
  auto screen = open("sale");
  QTest::mouseClick(child<QPushButton>(*screen, "filter-dates"), Qt::LeftButton);
  settle();
  auto* dialog = screen->findChild<QDialog*>("date-range");
  ASSERT_NE(dialog, nullptr);
  auto* start = child<QCalendarWidget>(*dialog, "range-start");
  auto* end = child<QCalendarWidget>(*dialog, "range-end");
  // With no range chosen yet, the dialog proposes the first of the month up to the rig's fixed
  // today, 15 April 2026.
  EXPECT_EQ(start->selectedDate(), QDate(2026, 4, 1)) << "this month so far";
  EXPECT_EQ(end->selectedDate(), QDate(2026, 4, 15));
  start->setSelectedDate(QDate(2026, 4, 10));
  // The 3rd lies before the chosen start, the 10th, so the end is moved up to the 10th rather than
  // the start being moved down.
  end->setSelectedDate(QDate(2026, 4, 3));
  EXPECT_EQ(end->selectedDate(), QDate(2026, 4, 10));
  // The rule works from the other side as well: moving the start to the 12th passes the end at the
  // 10th and pulls it along to the 12th.
  start->setSelectedDate(QDate(2026, 4, 12));
  EXPECT_EQ(end->selectedDate(), QDate(2026, 4, 12));
  QTest::mouseClick(child<QPushButton>(*dialog, "range-done"), Qt::LeftButton);
  settle();
  // A range of a single day still shows both its ends on the chip.
  EXPECT_EQ(child<QPushButton>(*screen, "filter-dates")->text(), "Apr 12, 2026 to Apr 12, 2026");
  EXPECT_TRUE(child<QLabel>(*screen, "filter-summary")->isVisible());
  QTest::mouseClick(child<QWidget>(*screen, "filter-dates-clear"), Qt::LeftButton);
  settle();
  EXPECT_EQ(child<QPushButton>(*screen, "filter-dates")->text(), "All dates");
}

TEST_F(DocumentsScreenTest, TheListTakesTheKeysEnterOpensTheBillEscGoesBack) {
  // The rig starts the router at "/". Pushing the list's path on top gives Esc a place to go back
  // to.
  router->push("/documents/sale");
  auto screen = open("sale");
  auto* view = list(*screen);
  // At least two rows are needed, because the Down key has to move from the first row to the
  // second.
  ASSERT_GT(view->model()->rowCount(), 1);
  EXPECT_TRUE(view->hasFocus());
  QTest::keyClick(view, Qt::Key_Down);
  const std::string second = ids(*screen)[1];
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(router->location().path, "/bill/" + second);
  // Returns the router from the bill to the list's path. The screen is held by the test and not by
  // the router, so the same view can take the next key, and Esc then leads to "/".
  router->back();
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_EQ(router->location().path, "/");
}

}  // namespace
}  // namespace tamvio::features::documents
