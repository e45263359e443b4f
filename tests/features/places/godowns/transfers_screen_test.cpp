// Stock transfers as a person makes them: the form's default places, the
// "To" chooser following the source's firm, lines typed and dropped, "Move
// goods" from the keyboard, the list with its rows, the view and its cancel
// that puts the goods back; users limited to some firms see only theirs.
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/place_commands.h"
#include "data/repositories/queries.h"
#include "features/places/godowns/godown_dropdown.h"
#include "places_rig.h"

namespace tamvio::features::testing {
namespace {

class TransfersTest : public PlacesRig {
protected:
  std::int64_t stockIn(const std::string& place, const std::string& item) {
    const auto stock = app::runOnce(graph->queries().items().stockInPlace(place));
    const auto found = stock.find(item);
    return found == stock.end() ? 0 : found->second;
  }
  std::vector<std::string> transferRows() {
    std::vector<std::string> rows;
    if (auto* list = find<QListWidget>("transfers-list")) {
      for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    }
    return rows;
  }
  void addProduct(const QString& search) {
    auto* field = find<QLineEdit>("transfer-search");
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, search);
    QTest::keyClick(field, Qt::Key_Return);  // the first suggestion
    letItSettle();
  }
};

TEST_F(TransfersTest, WithoutGodownsTheFormAndTheListSayAddAGodownFirst) {
  show(1100, "/transfers");
  EXPECT_NE(find("transfers-empty"), nullptr);
  show(1100, "/transfers/new");
  ASSERT_NE(find("transfer-form-empty"), nullptr);
  EXPECT_EQ(find("transfer-save"), nullptr);
}

TEST_F(TransfersTest, TheFormStartsFromTheCounterGodownAndToFollowsTheSourcesFirm) {
  twoFirmsAndGodowns();
  graph->counterFirm().set(firstFirm());  // the van's firm
  graph->counterGodown().set(van);
  show(1100, "/transfers/new");
  auto* from = find<godowns::GodownDropdown>("transfer-from");
  auto* to = find<godowns::GodownDropdown>("transfer-to");
  ASSERT_NE(from, nullptr);
  EXPECT_EQ(from->currentText(), "Delivery van");  // counter godown -> main godown
  EXPECT_EQ(to->currentText(), "Main Godown");
  EXPECT_EQ(entries(from), (std::vector<std::string>{"Back room", "Delivery van", "Depot"}));  // "To" shows the main godown

  choose(to, "Back room");
  choose(from, "Depot");  // firm B: firm A's back room cannot be shown, so "To" goes back to the main godown
  EXPECT_EQ(to->currentText(), "Main Godown");
  EXPECT_EQ(entries(to), (std::vector<std::string>{"Main Godown"}));

  const std::string riceId = itemId("Basmati Rice");
  const std::int64_t mainBefore = stockIn("", riceId);
  addProduct("rice");
  addProduct("sugar");
  auto* save = find<QPushButton>("transfer-save");
  ASSERT_TRUE(save->isEnabled());
  auto* sugar = find<QLineEdit>("transfer-line-1-qty");
  sugar->selectAll();
  QTest::keyClicks(sugar, "0");  // dropped on save
  auto* rice = find<QLineEdit>("transfer-line-0-qty");
  rice->selectAll();
  QTest::keyClicks(rice, "2.5");
  typeInto(root.get(), "transfer-note", "For the shop");
  QTest::keyClick(find("transfer-note"), Qt::Key_Return);
  letItSettle();
  EXPECT_NE(shownPage(), "transfer-form-screen");  // closed, back where it was opened from
  EXPECT_EQ(stockIn(depot, riceId), -2500);  // more than the place holds is moved all the same
  EXPECT_EQ(stockIn("", riceId), mainBefore + 2500);
  const auto payload = nlohmann::json::parse(lastPayload("stock_transfer", "create"));
  EXPECT_EQ(payload["lines"].size(), 1u);
  EXPECT_EQ(payload["from_godown_id"], depot);
  EXPECT_EQ(payload["note"], "For the shop");
}

// The lines' cards are kept as lines come and go: a quantity typed stays in
// its field, and a line dropped moves the lines after it up in place.
TEST_F(TransfersTest, TypedQuantitiesStayAsLinesComeAndGo) {
  twoFirmsAndGodowns();
  show(1100, "/transfers/new");
  addProduct("rice");
  addProduct("sugar");
  auto* sugar = find<QLineEdit>("transfer-line-1-qty");
  ASSERT_NE(sugar, nullptr);
  sugar->setFocus();
  sugar->selectAll();
  QTest::keyClicks(sugar, "4");
  addProduct("rice");
  EXPECT_EQ(find<QLineEdit>("transfer-line-1-qty"), sugar);
  EXPECT_EQ(sugar->text(), "4");
  ASSERT_NE(find("transfer-line-2-qty"), nullptr);

  press(root.get(), "transfer-line-0-delete");
  EXPECT_EQ(find<QLineEdit>("transfer-line-0-qty")->text(), "4");
  EXPECT_EQ(find<QLabel>("transfer-line-0-name")->text(), "Sugar");
  EXPECT_EQ(find<QLineEdit>("transfer-line-1-qty")->text(), "1");
  EXPECT_EQ(find("transfer-line-2-qty"), nullptr);
  EXPECT_TRUE(find("transfer-search")->hasFocus());
  // Tab still walks the lines in order between the search and the note.
  find<QLineEdit>("transfer-line-0-qty")->setFocus();
  for (const char* next : {"transfer-line-0-delete", "transfer-line-1-qty", "transfer-line-1-delete", "transfer-note"}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), next);
  }
}

TEST_F(TransfersTest, EveryLineDroppedSavesNothing) {
  twoFirmsAndGodowns();
  show(1100, "/transfers/new");
  addProduct("sugar");
  auto* quantity = find<QLineEdit>("transfer-line-0-qty");
  quantity->selectAll();
  QTest::keyClick(quantity, Qt::Key_Backspace);
  const auto before = outboxCount();
  press(root.get(), "transfer-save");
  EXPECT_EQ(find<QLabel>("message-bar-text")->text(), "Add a product to the bill first");
  EXPECT_EQ(outboxCount(), before);
  EXPECT_EQ(shownPage(), "transfer-form-screen");
}

TEST_F(TransfersTest, TheListShowsTransfersAndACancelPutsTheGoodsBack) {
  twoFirmsAndGodowns();
  const std::string sugar = itemId("Sugar");
  books().places().createTransfer("2026-04-10", std::nullopt, {{sugar, 3000}}, std::string("For the van"), van);
  books().places().createTransfer("2026-04-12", std::nullopt, {{sugar, 1000}}, std::nullopt, depot);
  show(1100, "/transfers");
  const auto rows = transferRows();
  ASSERT_EQ(rows.size(), 2u);
  // Newest first: number, places, then the date, the line count and the note.
  EXPECT_TRUE(rows[0].starts_with("TRF-") && rows[0].ends_with("-0002 \u00b7 Main Godown \u2192 Depot\n12/04/2026 \u00b7 1 products"))
      << rows[0];
  EXPECT_TRUE(rows[1].ends_with("-0001 \u00b7 Main Godown \u2192 Delivery van\n10/04/2026 \u00b7 1 products \u00b7 For the van"))
      << rows[1];

  auto* list = find<QListWidget>("transfers-list");
  list->setFocus();
  list->setCurrentRow(1);
  QTest::keyClick(list, Qt::Key_Return);
  QDialog* view = dialog("transfer-view");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(in<QLabel>(view, "transfer-line-0-item")->text(), "Sugar");
  EXPECT_EQ(in<QLabel>(view, "transfer-line-0-qty")->text(), "3 kg");
  EXPECT_EQ(in<QLabel>(view, "transfer-view-note")->text(), "For the van");
  press(view, "transfer-view-cancel");
  QDialog* ask = dialog("transfer-cancel-dialog");
  ASSERT_NE(ask, nullptr);
  press(ask, "transfer-cancel-confirm");
  letItSettle();
  EXPECT_EQ(stockIn(van, sugar), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return transferRows().size() == 2 && transferRows()[1].find("Cancelled") != std::string::npos; }));

  // A cancelled transfer offers no cancel.
  list = find<QListWidget>("transfers-list");
  list->setCurrentRow(1);
  QTest::keyClick(list, Qt::Key_Return);
  view = dialog("transfer-view");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(in(view, "transfer-view-cancel"), nullptr);
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_TRUE(gone("transfer-view"));
}

// A device that may not change the business: the save and a cancel confirmed
// after the device went view-only are refused with the sentence that says
// why, nothing is recorded, and the form keeps its lines.
TEST_F(TransfersTest, AViewOnlyDeviceIsRefusedSavingAndCancellingAndSaysSo) {
  twoFirmsAndGodowns();
  const std::string sugar = itemId("Sugar");
  books().places().createTransfer("2026-04-10", std::nullopt, {{sugar, 3000}}, std::nullopt, van);
  const auto writable = [this](bool canWrite) {
    session.change([canWrite](app::SessionView& view) {
      view.business = app::testing::businessOf(shopId, "Asha Stores", canWrite);
    });
    letItSettle();
  };
  const char* const viewOnly = "View only: this device can't make changes.";

  show(1100, "/transfers/new");
  addProduct("sugar");
  writable(false);
  auto before = outboxCount();
  press(root.get(), "transfer-save");
  ASSERT_NE(find<QLabel>("message-bar-text"), nullptr);
  EXPECT_EQ(find<QLabel>("message-bar-text")->text(), viewOnly);
  EXPECT_EQ(outboxCount(), before);
  EXPECT_EQ(shownPage(), "transfer-form-screen");
  EXPECT_NE(find("transfer-line-0-qty"), nullptr);
  EXPECT_TRUE(find<QPushButton>("transfer-save")->isEnabled());  // ready to try again

  writable(true);
  show(1100, "/transfers");
  auto* list = find<QListWidget>("transfers-list");
  ASSERT_NE(list, nullptr);
  list->setFocus();
  list->setCurrentRow(0);
  QTest::keyClick(list, Qt::Key_Return);
  QDialog* view = dialog("transfer-view");
  ASSERT_NE(view, nullptr);
  press(view, "transfer-view-cancel");
  QDialog* ask = dialog("transfer-cancel-dialog");
  ASSERT_NE(ask, nullptr);
  writable(false);  // went view-only while the question was open
  before = outboxCount();
  press(ask, "transfer-cancel-confirm");
  letItSettle();
  ASSERT_NE(find<QLabel>("message-bar-text"), nullptr);
  EXPECT_EQ(find<QLabel>("message-bar-text")->text(), viewOnly);
  EXPECT_EQ(outboxCount(), before);
  EXPECT_EQ(stockIn(van, sugar), 3000);
  ASSERT_EQ(transferRows().size(), 1u);
  EXPECT_EQ(transferRows()[0].find("Cancelled"), std::string::npos);

  // Opened on the view-only device, the view offers no cancel at all.
  list = find<QListWidget>("transfers-list");
  list->setCurrentRow(0);
  QTest::keyClick(list, Qt::Key_Return);
  view = dialog("transfer-view");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(in(view, "transfer-view-cancel"), nullptr);
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_TRUE(gone("transfer-view"));
}

TEST_F(TransfersTest, AUserLimitedToOneFirmSeesOnlyThatFirmsTransfers) {
  twoFirmsAndGodowns();
  const std::string sugar = itemId("Sugar");
  books().places().createTransfer("2026-04-10", std::nullopt, {{sugar, 3000}}, std::nullopt, van);
  books().places().createTransfer("2026-04-12", std::nullopt, {{sugar, 1000}}, std::nullopt, depot);
  auto grid = std::make_shared<domain::rights::UserGrid>();
  grid->firmIds = std::vector<std::string>{second};
  signInAs({"stock"}, grid);
  show(1100, "/transfers");
  const auto rows = transferRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].find("Depot"), std::string::npos);
}

}  // namespace
}  // namespace tamvio::features::testing
