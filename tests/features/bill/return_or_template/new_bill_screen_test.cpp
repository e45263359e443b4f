// The step editor as a person uses it, in the whole application over a
// database file: a return without a bill put together by keyboard and saved
// as a credit note, a template saved with its schedule and made by the repeat
// maker, a template changed, and the question before leaving.
#include "features/bill/return_or_template/new_bill_screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "../../root_rig.h"
#include "app/providers/background_work.h"
#include "app/providers/live_views.h"
#include "core/money.h"
#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/queries.h"
#include "domain/repeat/repeat_schedule.h"
#include "l10n/areas/bill_return_or_template_tests.h"
#include "ui/look_list.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::testing {
namespace {

using data::repositories::BillLine;
using data::repositories::NewItem;

class NewBillScreenTest : public RootRig {
protected:
  NewBillScreenTest() : RootRig(Books::onFile) {}

  data::repositories::BillingRepository& books() { return *graph->repository(); }

  std::string item(const std::string& name, std::int64_t pricePaise, std::optional<std::string> barcode) {
    NewItem made;
    made.name = name;
    made.salePricePaise = pricePaise;
    made.barcode = std::move(barcode);
    made.trackStock = true;
    return books().items().addItem(made);
  }

  void open(const std::string& path) {
    show(1200, "/documents/credit_note");
    root->router().push(path);
    QApplication::setActiveWindow(root.get());
    letItSettle();
  }
  // The items and customer lists draw their rows: their parts are found by the names their widgets had.
  ui::LookList* items() const { return find<ui::LookList>("item-scroll"); }
  ui::LookList* parties() const { return find<ui::LookList>("party-scroll"); }
  // The list showing the part of that name, or null.
  ui::LookList* drawing(const QString& name) const {
    for (ui::LookList* list : {items(), parties()}) {
      if (list != nullptr && list->placeOf(name)) return list;
    }
    return nullptr;
  }
  bool shown(const QString& name) const {
    return find(name.toUtf8().constData()) != nullptr || drawing(name) != nullptr;
  }
  void click(const QString& name) {
    auto* button = find<QAbstractButton>(name.toUtf8().constData());
    if (button == nullptr) {
      if (ui::LookList* list = drawing(name)) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->placeOf(name)->center());
        letItSettle();
        return;
      }
    }
    ASSERT_NE(button, nullptr) << name.toStdString();
    ASSERT_TRUE(button->isEnabled()) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    letItSettle();
  }
  QDialog* dialog(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == name && top->isVisible()) return qobject_cast<QDialog*>(top);
    }
    return nullptr;
  }
  void clickIn(const char* dialogName, const char* button) {
    runUntil([&] { return dialog(dialogName) != nullptr; });
    auto* found = dialog(dialogName)->findChild<QAbstractButton*>(button);
    ASSERT_NE(found, nullptr) << button;
    QTest::mouseClick(found, Qt::LeftButton);
    letItSettle();
  }
  void tick(const char* name) {
    auto* box = find<QCheckBox>(name);
    ASSERT_NE(box, nullptr) << name;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    letItSettle();
  }
  std::string label(const char* name) {
    auto* shown = find<QLabel>(name);
    return shown != nullptr ? shown->text().toStdString() : "(none)";
  }
  std::string buttonText(const QString& name) {
    auto* shown = find<QAbstractButton>(name.toUtf8().constData());
    if (shown == nullptr) {
      if (ui::LookList* list = drawing(name)) return list->textOf(name)->toStdString();
    }
    return shown != nullptr ? shown->text().toStdString() : "(none)";
  }
  // Types into the product box and presses Enter, as a barcode scanner does.
  void scan(const QString& text) {
    auto* box = find<QLineEdit>("bill-scan");
    ASSERT_NE(box, nullptr);
    box->setFocus();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    letItSettle();
  }
  std::string where() const { return root->router().location().path; }
  // The window active, as a window system makes the one it shows: its own keys work.
  void activate() {
    root->activateWindow();
    (void)QTest::qWaitForWindowActive(root.get(), 1000);
    letItSettle();
  }
  std::int64_t salePrice(const std::string& itemId) {
    data::sql::Statement select(graph->database()->connection(), "SELECT sale_price_paise FROM items WHERE id = ?");
    select.bind(1, itemId);
    return select.step() ? select.integer(0) : -1;
  }
  // A weekly template for the party with one line of its own, "Curd 500 g", and a note.
  std::string curdTemplate(const std::string& party) {
    BillLine curd;
    curd.name = "Curd 500 g";
    curd.unit = "pcs";
    curd.qtyMilli = 2000;
    curd.unitPricePaise = 3000;
    const auto weekly = domain::repeat::RepeatSchedule::from("weekly", 3, std::nullopt, "2026-04-01", std::nullopt);
    return books().documents().saveRepeatBill(std::nullopt, {curd}, "back gate", party, weekly);
  }
  std::vector<data::repositories::RepeatBillRow> templates() {
    return app::runOnce(graph->queries().documents().repeatBills());
  }
};

TEST_F(NewBillScreenTest, AWalkInReturnByKeyboardIsSavedAsACreditNotePaidBackByUpi) {
  const std::string kettle = item("Steel kettle", 45000, "8900011122");
  item("Steel kettle lid", 5000, std::nullopt);
  open("/return/new");
  EXPECT_EQ(label("app-bar-title"), "Return without bill");
  EXPECT_EQ(find("bill-scan"), nullptr);  // the customer comes first
  click("walk-in");
  EXPECT_EQ(label("bill-party-name"), "Walk-in customer");
  EXPECT_EQ(label("bill-hint"), "Tap products to add them");

  scan("3*8900011122");
  EXPECT_EQ(buttonText("edit-Steel kettle"), "3");
  EXPECT_EQ(find<QLineEdit>("bill-scan")->text(), "");
  scan("dal makhani");
  EXPECT_EQ(label("bill-not-found-text"), "Not found: dal makhani");
  scan("kettle lid");  // one name holds it
  EXPECT_EQ(buttonText("edit-Steel kettle lid"), "1");
  EXPECT_EQ(find("bill-not-found"), nullptr);
  click("minus-Steel kettle lid");
  EXPECT_FALSE(shown("edit-Steel kettle lid"));  // back to only the plus icon

  // The price set in the line dialog also becomes the product's.
  click("edit-Steel kettle");
  auto* line = dialog("line-dialog");
  ASSERT_NE(line, nullptr);
  auto* price = line->findChild<QLineEdit*>("line-price");
  price->setFocus();
  price->selectAll();
  QTest::keyClicks(price, "400");
  line->findChild<QCheckBox*>("line-update-product")->setChecked(true);
  QTest::mouseClick(line->findChild<QPushButton*>("line-done"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(label("bill-count"), "1 item");
  const std::string shownTotal = label("bill-total");
  EXPECT_EQ(shownTotal, core::Money(120000).format());
  EXPECT_EQ(find("give-back"), nullptr);  // a walk-in customer is paid back at once
  click("segment-upi");
  click("save-bill");

  ASSERT_TRUE(where().starts_with("/bill/")) << where();
  EXPECT_EQ(root->router().location().query.at("share"), "1");
  const auto saved = graph->queries().documents().billNow(where().substr(6));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->summary.invoice.type, "credit_note");
  EXPECT_EQ(core::Money(saved->summary.invoice.totalPaise).format(), shownTotal);
  ASSERT_EQ(saved->lines.size(), 1u);
  EXPECT_EQ(saved->lines[0].qtyMilli, 3000);
  EXPECT_EQ(saved->paymentModes, std::vector<std::string>{"upi"});
  EXPECT_EQ(salePrice(kettle), 40000);
}

// A scanned code that no product has, "Add as product", the item form saved
// with a name and a price: the new product is on the return at once, as if
// it had been scanned, and the not-found tile is gone.
TEST_F(NewBillScreenTest, AProductAddedForAnUnknownCodeComesBackOnTheList) {
  open("/return/new");
  click("walk-in");
  scan("8907777000015");
  EXPECT_EQ(label("bill-not-found-text"), "Not found: 8907777000015");
  click("bill-add-as-product");
  runUntil([this] { return find("item-form") != nullptr; });
  ASSERT_NE(find("item-form"), nullptr);
  auto* barcode = root->findChild<QLineEdit*>("item-barcode");  // among the details that may be folded
  ASSERT_NE(barcode, nullptr);
  EXPECT_EQ(barcode->text(), "8907777000015");
  for (const auto& [field, text] : {std::pair{"item-name", "Glass jar"}, std::pair{"item-sale-price", "120"}}) {
    auto* box = find<QLineEdit>(field);
    ASSERT_NE(box, nullptr) << field;
    box->setFocus();
    QTest::keyClicks(box, text);
  }
  click("item-save");
  runUntil([this] { return find("bill-scan") != nullptr && shown("edit-Glass jar"); });
  EXPECT_EQ(buttonText("edit-Glass jar"), "1");
  EXPECT_EQ(find("bill-not-found"), nullptr);
  EXPECT_EQ(label("bill-total"), core::Money(12000).format());
}

// Money given back by UPI goes from the named account the user picks, not
// only from the plain bank account.
TEST_F(NewBillScreenTest, MoneyGivenBackByUpiComesFromTheChosenAccount) {
  item("Steel kettle", 45000, "8900011122");
  books().money().addMoneyAccount(std::nullopt, "bank", "Current account", 0);
  const std::string savings = books().money().addMoneyAccount(std::nullopt, "bank", "Savings", 0);
  open("/return/new");
  click("walk-in");
  scan("8900011122");
  click("segment-upi");
  auto* box = find<QComboBox>("account-picker-box");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  box->setFocus();
  QTest::keyClick(box, Qt::Key_End);
  letItSettle();
  ASSERT_EQ(find<QComboBox>("account-picker-box")->currentText().toStdString(), "Savings");
  click("save-bill");

  ASSERT_TRUE(where().starts_with("/bill/")) << where();
  data::sql::Statement refund(graph->database()->connection(),
                              "SELECT p.mode, p.account_id FROM payments p JOIN payment_allocations a "
                              "ON a.payment_id = p.id WHERE a.invoice_id = ?");
  refund.bind(1, where().substr(6));
  ASSERT_TRUE(refund.step());
  EXPECT_EQ(refund.text(0), "upi");
  EXPECT_EQ(refund.text(1), savings);
}

// Keeping a price comes after the credit note is recorded: when it is refused
// the note stays saved and the screen still gives way to it, so that a second
// press cannot save the same return twice.
TEST_F(NewBillScreenTest, APriceThatCannotBeKeptStillLeavesTheNoteSavedOnce) {
  const std::string kettle = item("Steel kettle", 45000, "8900011122");
  open("/return/new");
  click("walk-in");
  scan("8900011122");
  click("edit-Steel kettle");
  auto* line = dialog("line-dialog");
  ASSERT_NE(line, nullptr);
  auto* price = line->findChild<QLineEdit*>("line-price");
  price->selectAll();
  QTest::keyClicks(price, "400");
  line->findChild<QCheckBox*>("line-update-product")->setChecked(true);
  QTest::mouseClick(line->findChild<QPushButton*>("line-done"), Qt::LeftButton);
  letItSettle();
  // The rights change while the screen is open: returns stay allowed, product changes are not.
  signInAs({"billing"}, nullptr);
  letItSettle();
  ASSERT_NE(find("save-bill"), nullptr);
  click("save-bill");
  ASSERT_TRUE(where().starts_with("/bill/")) << where();
  EXPECT_EQ(salePrice(kettle), 45000);
  EXPECT_NE(find("message-bar-text"), nullptr);  // the refusal is told over the note's view
  data::sql::Statement notes(graph->database()->connection(), "SELECT count(*) FROM invoices WHERE type = 'credit_note'");
  ASSERT_TRUE(notes.step());
  EXPECT_EQ(notes.integer(0), 1);
}

TEST_F(NewBillScreenTest, APartysReturnAsksForTheBatchAndPaysBackOnlyWhenTicked) {
  const std::string party = books().parties().addParty("Meena Stores", std::nullopt, {});
  NewItem syrup;
  syrup.name = "Cough syrup";
  syrup.salePricePaise = 9000;
  syrup.trackStock = true;
  syrup.extra["track_batches"] = true;
  books().items().addItem(syrup);
  open("/return/new?party=" + party);
  EXPECT_EQ(label("bill-party-name"), "Meena Stores");  // the party was given: straight to the items
  click("item-Cough syrup");
  clickIn("batch-picker", "batch-cancel");
  EXPECT_FALSE(shown("edit-Cough syrup"));  // a closed batch picker adds nothing

  click("item-Cough syrup");
  runUntil([&] { return dialog("batch-picker") != nullptr; });
  QDialog* picker = dialog("batch-picker");
  QTest::keyClicks(picker->findChild<QLineEdit*>("batch-new-number"), "SY-12");
  QTest::keyClicks(picker->findChild<QLineEdit*>("batch-new-expiry"), "12/27");
  QTest::mouseClick(picker->findChild<QAbstractButton*>("batch-add"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(buttonText("edit-Cough syrup"), "1");
  EXPECT_TRUE(buttonText("batch-Cough syrup").find("SY-12") != std::string::npos) << buttonText("batch-Cough syrup");
  EXPECT_EQ(find("pay-mode"), nullptr);
  tick("give-back");
  ASSERT_NE(find("pay-mode"), nullptr);
  tick("give-back");
  click("save-bill");
  ASSERT_TRUE(where().starts_with("/bill/")) << where();
  const auto saved = graph->queries().documents().billNow(where().substr(6));
  EXPECT_EQ(saved->summary.invoice.partyId, party);
  EXPECT_EQ(saved->paymentModes, std::vector<std::string>{});  // unticked: nothing paid back now
  EXPECT_TRUE(saved->lines.at(0).batchId.has_value());
}

// "3*" before a serial-tracked product's barcode: the numbers picked set the
// quantity, and the typed 3 is not added on top of them.
TEST_F(NewBillScreenTest, ScannedSerialNumbersSetTheQuantityAndMissingOnesAreConfirmed) {
  NewItem phone;
  phone.name = "Redmi 12";
  phone.trackStock = true;
  phone.barcode = "6941812700001";
  phone.salePricePaise = 1200000;
  phone.extra["track_serials"] = true;
  books().items().addItem(phone);
  open("/return/new");
  click("walk-in");
  scan("3*6941812700001");
  runUntil([&] { return dialog("serial-picker") != nullptr; });
  auto* field = dialog("serial-picker")->findChild<QPlainTextEdit*>("serial-field");
  for (const char* number : {"SN-1", "SN-2"}) {
    QTest::keyClicks(field, number);
    QTest::keyClick(field, Qt::Key_Return);
  }
  clickIn("serial-picker", "serial-done");
  EXPECT_EQ(buttonText("edit-Redmi 12"), "2");  // two numbers, two phones

  // One phone more than numbers stops the save with the count it needs.
  click("plus-Redmi 12");
  click("save-bill");
  EXPECT_EQ(label("message-bar-text"), l10n::BillReturnOrTemplateTestsTexts::of(*texts).serialsCountMismatch("Redmi 12", 3));
  EXPECT_TRUE(where().starts_with("/return/new")) << where();
  click("minus-Redmi 12");

  // A phone whose number is left for later is asked about, then saved as it is.
  NewItem basic = phone;
  basic.name = "Nokia 105";
  basic.barcode.reset();
  books().items().addItem(basic);
  letItSettle();
  click("item-Nokia 105");
  clickIn("serial-picker", "serial-done");
  EXPECT_EQ(buttonText("edit-Nokia 105"), "1");
  click("save-bill");
  runUntil([&] { return dialog("serials-check") != nullptr; });
  auto* warning = dialog("serials-check")->findChild<QLabel*>("serials-warning-0");
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->text().toStdString(),
            "\u2022 Nokia 105: " + l10n::BillReturnOrTemplateTestsTexts::of(*texts).serialsAddLater());
  clickIn("serials-check", "serials-save-anyway");
  ASSERT_TRUE(where().starts_with("/bill/")) << where();
  const auto saved = graph->queries().documents().billNow(where().substr(6));
  ASSERT_TRUE(saved.has_value());
  std::map<std::string, std::vector<std::string>> serials;
  for (const auto& line : saved->lines) serials[line.name] = data::repositories::DocumentCommands::serialsOfLine(line);
  EXPECT_EQ(serials, (std::map<std::string, std::vector<std::string>>{{"Nokia 105", {}}, {"Redmi 12", {"SN-1", "SN-2"}}}));
}

TEST_F(NewBillScreenTest, ATemplateIsSavedWithItsScheduleAndTheMakerMakesTheBillDueToday) {
  app::BackgroundWork work(app::BackgroundWork::Sources{*graph, preferences, credentials, clock,
                                                        [] { return std::optional<std::string>(); }, timers});
  work.start();
  rootContext->background = &work;
  const std::string party = books().parties().addParty("Hotel Annapurna", std::nullopt, {});
  item("Milk 1 l", 6000, "8900033344");
  open("/repeat-bills/new");
  EXPECT_EQ(label("app-bar-title"), "New repeat bill");
  EXPECT_EQ(find("walk-in"), nullptr);  // repeat bills are for regular customers
  click(QString::fromStdString("party-" + party));
  scan("10*8900033344");
  EXPECT_EQ(buttonText("edit-Milk 1 l"), "10");
  EXPECT_EQ(find("give-back"), nullptr);
  EXPECT_EQ(find("pay-mode"), nullptr);
  click("save-bill");
  clickIn("repeat-schedule-dialog", "cancel-repeat");
  EXPECT_EQ(where(), "/repeat-bills/new");  // closing the schedule saves nothing
  EXPECT_TRUE(templates().empty());

  click("save-bill");
  clickIn("repeat-schedule-dialog", "save-repeat");  // monthly from today
  runUntil([&] { return where() == "/repeat-bills"; });
  const auto saved = templates();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].repeatBill.partyId, party);
  const auto lines = data::repositories::DocumentCommands::templateLines(saved[0].repeatBill.lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].qtyMilli, 10000);
  // Today is due: the maker made the bill at once.
  runUntil([&] { return !work.repeatMaker()->running() && !work.repeatMaker()->ids().empty(); });
  const auto made = graph->queries().documents().billNow(work.repeatMaker()->ids().at(0));
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made->summary.invoice.partyId, party);
  EXPECT_EQ(made->summary.invoice.repeatBillId, saved[0].repeatBill.id);
  rootContext->background = nullptr;
}

TEST_F(NewBillScreenTest, ATemplateBelowCostAsksBeforeItsScheduleAndHidesMarginsOnRequest) {
  const std::string party = books().parties().addParty("Hotel Annapurna", std::nullopt, {});
  NewItem ghee;
  ghee.name = "Ghee 1 l";
  ghee.salePricePaise = 50000;
  ghee.extra["purchase_price_paise"] = 60000;  // sold below what it costs
  books().items().addItem(ghee);
  open("/repeat-bills/new");
  click(QString::fromStdString("party-" + party));
  EXPECT_TRUE(shown("margin-Ghee 1 l"));
  click("item-Ghee 1 l");
  EXPECT_NE(find("bill-margin"), nullptr);
  click("save-bill");
  clickIn("below-cost", "below-cost-keep");
  EXPECT_EQ(dialog("repeat-schedule-dialog"), nullptr);  // kept editing: no schedule asked
  click("save-bill");
  clickIn("below-cost", "below-cost-save");
  clickIn("repeat-schedule-dialog", "cancel-repeat");
  EXPECT_TRUE(templates().empty());

  // The margin switch of this computer hides them from the customer's eyes.
  auto* toggle = find<QAbstractButton>("margin-toggle");
  ASSERT_NE(toggle, nullptr);
  QTest::mouseClick(toggle, Qt::LeftButton);
  letItSettle();
  EXPECT_FALSE(shown("margin-Ghee 1 l"));
  EXPECT_EQ(find("bill-margin"), nullptr);
}

TEST_F(NewBillScreenTest, AChangedTemplateKeepsItsLinesAfterTheTappedProducts) {
  const std::string party = books().parties().addParty("Hotel Annapurna", std::nullopt, {});
  item("Bread", 4000, "8900055566");
  const std::string id = curdTemplate(party);
  open("/repeat-bills/" + id + "/edit");
  EXPECT_EQ(label("app-bar-title"), "Change repeat bill");
  EXPECT_EQ(label("bill-party-name"), "Hotel Annapurna");
  ASSERT_TRUE(shown("extra-0"));
  scan("8900055566");
  // Leaving asks first; "Keep editing" stays.
  click("back");
  clickIn("leave-bill-dialog", "keep-editing");
  EXPECT_EQ(where(), "/repeat-bills/" + id + "/edit");

  click("save-bill");
  clickIn("repeat-schedule-dialog", "save-repeat");
  runUntil([&] { return where() == "/repeat-bills"; });
  const auto saved = templates();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].repeatBill.frequency, "weekly");  // the schedule opened as saved
  EXPECT_EQ(saved[0].repeatBill.notes, "back gate");
  const auto lines = data::repositories::DocumentCommands::templateLines(saved[0].repeatBill.lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].name, "Bread");
  EXPECT_EQ(lines[1].name, "Curd 500 g");
}

// The rows are drawn, not widgets: the keys still go from the search box
// into the first card, through a chosen product's steps in the order of the
// widgets they replace and out past the note, and stay on the step pressed.
TEST_F(NewBillScreenTest, TheKeysWalkThePartsOfTheRowsAndStayOnTheOnePressed) {
  item("Zeera toast", 4000, "8900055566");
  item("Zeera biscuit", 5500, std::nullopt);
  open("/return/new");
  click("walk-in");
  auto* search = find<QLineEdit>("bill-scan");
  ASSERT_NE(search, nullptr);
  search->setFocus();
  QTest::keyClicks(search, "zeera");  // only the two
  letItSettle();
  const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    letItSettle();
  };
  const auto keysOn = [&]() -> std::string {
    if (QApplication::focusWidget() != items()) return "(not in the list)";
    return items()->keyPart().toStdString();
  };
  press(Qt::Key_Tab);
  EXPECT_EQ(keysOn(), "item-Zeera biscuit");
  press(Qt::Key_Space);
  EXPECT_EQ(buttonText("edit-Zeera biscuit"), "1");
  EXPECT_EQ(keysOn(), "item-Zeera biscuit");
  for (const char* next : {"minus-Zeera biscuit", "edit-Zeera biscuit", "plus-Zeera biscuit", "item-Zeera toast"}) {
    press(Qt::Key_Tab);
    EXPECT_EQ(keysOn(), next);
  }
  press(Qt::Key_Backtab);
  EXPECT_EQ(keysOn(), "plus-Zeera biscuit");
  press(Qt::Key_Space);
  EXPECT_EQ(buttonText("edit-Zeera biscuit"), "2");
  EXPECT_EQ(label("bill-count"), "1 item");
  EXPECT_EQ(keysOn(), "plus-Zeera biscuit");
  press(Qt::Key_Down);
  EXPECT_EQ(keysOn(), "item-Zeera toast");  // not chosen: its card only
  press(Qt::Key_Up);
  EXPECT_EQ(keysOn(), "item-Zeera biscuit");  // up and down keep to the part both rows have

  // The step that goes with its row's quantity gives the keys back to the search.
  press(Qt::Key_Right);
  EXPECT_EQ(keysOn(), "minus-Zeera biscuit");
  press(Qt::Key_Space);
  press(Qt::Key_Space);
  EXPECT_FALSE(shown("edit-Zeera biscuit"));
  EXPECT_EQ(QApplication::focusWidget(), search);

  // Past the last row the keys leave the list.
  items()->setFocus();
  ASSERT_TRUE(items()->setKeyPart("bill-note"));
  press(Qt::Key_Tab);
  EXPECT_EQ(keysOn(), "(not in the list)");
  EXPECT_NE(QApplication::focusWidget(), nullptr);
}

// The controls under the list stay the same widgets while the return
// changes: one changed by the keys keeps them.
TEST_F(NewBillScreenTest, TheControlsUnderTheListKeepTheKeysWhenTheyChangeTheReturn) {
  const std::string party = books().parties().addParty("Meena Stores", std::nullopt, {});
  item("Steel kettle", 45000, "8900011122");
  open("/return/new?party=" + party);
  scan("8900011122");
  auto* giveBack = find<QCheckBox>("give-back");
  ASSERT_NE(giveBack, nullptr);
  giveBack->setFocus();
  QTest::keyClick(giveBack, Qt::Key_Space);
  letItSettle();
  EXPECT_EQ(QApplication::focusWidget(), giveBack);
  ASSERT_NE(find("pay-mode"), nullptr);  // ticked: the money goes back now, by a mode
  auto* mode = find<ui::SegmentedSwitch>("pay-mode");
  ASSERT_NE(mode, nullptr);
  mode->setFocus();
  QTest::keyClick(mode, Qt::Key_Right);
  letItSettle();
  EXPECT_EQ(QApplication::focusWidget(), mode);
  EXPECT_EQ(mode->value().toStdString(), "upi");
  click("plus-Steel kettle");
  EXPECT_EQ(find<ui::SegmentedSwitch>("pay-mode"), mode);
  EXPECT_EQ(label("bill-total"), core::Money(90000).format());
  click("save-bill");
  ASSERT_TRUE(where().starts_with("/bill/")) << where();
  const auto saved = graph->queries().documents().billNow(where().substr(6));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->paymentModes, std::vector<std::string>{"upi"});
}

// The customer list follows the books while a search is typed: the search
// keeps the keys and its words, the list stays the same widget and shows a
// party added meanwhile; one whose name stops matching goes.
TEST_F(NewBillScreenTest, TheCustomerListFollowsTheBooksWhileASearchIsTyped) {
  const std::string meena = books().parties().addParty("Meena Stores", std::nullopt, {});
  books().parties().addParty("Ravi Traders", std::nullopt, {});
  open("/return/new");
  auto* search = find<QLineEdit>("party-search");
  ASSERT_NE(search, nullptr);
  ui::LookList* list = parties();
  ASSERT_NE(list, nullptr);
  search->setFocus();
  QTest::keyClicks(search, "Mee");
  letItSettle();
  EXPECT_TRUE(shown(QString::fromStdString("party-" + meena)));
  EXPECT_EQ(list->model()->rowCount(), 2);  // and "Add new customer" last

  const std::string more = books().parties().addParty("Meera General", std::nullopt, {});
  letItSettle();
  EXPECT_EQ(parties(), list);
  EXPECT_EQ(QApplication::focusWidget(), search);
  EXPECT_EQ(search->text(), "Mee");
  EXPECT_TRUE(shown(QString::fromStdString("party-" + more)));
  EXPECT_EQ(list->model()->rowCount(), 3);

  books().parties().updateParty(meena, {{"name", "Asha Stores"}});
  letItSettle();
  EXPECT_FALSE(shown(QString::fromStdString("party-" + meena)));
  EXPECT_EQ(QApplication::focusWidget(), search);
  click(QString::fromStdString("party-" + more));
  EXPECT_EQ(label("bill-party-name"), "Meera General");
}

// Esc from the keyboard asks as the back arrow does, whatever has the keys:
// the window's own Esc never drops the lines unasked. Esc on the question
// closes the question alone.
TEST_F(NewBillScreenTest, EscAsksBeforeTheLinesAreDropped) {
  const std::string party = books().parties().addParty("Hotel Annapurna", std::nullopt, {});
  item("Bread", 4000, "8900055566");
  const std::string id = curdTemplate(party);
  // Where the keyboard sends Esc: an open question, else the focused control, else the window.
  const auto escape = [this] {
    QWidget* target = QApplication::activeModalWidget();
    if (target == nullptr) target = QApplication::focusWidget();
    QTest::keyClick(target != nullptr ? target : root.get(), Qt::Key_Escape);
    letItSettle();
  };
  struct Case {
    const char* label;
    std::string path;
    bool walkIn;
  };
  for (const Case& c : {Case{"a return", "/return/new", true}, Case{"a template", "/repeat-bills/" + id + "/edit", false}}) {
    SCOPED_TRACE(c.label);
    open(c.path);
    activate();
    if (c.walkIn) click("walk-in");
    scan("8900055566");
    escape();
    ASSERT_NE(dialog("leave-bill-dialog"), nullptr) << "left without asking";
    EXPECT_EQ(where(), c.path);
    escape();
    EXPECT_EQ(dialog("leave-bill-dialog"), nullptr);
    EXPECT_EQ(where(), c.path) << "Esc on the question left the screen";
    click("back");
    clickIn("leave-bill-dialog", "leave-bill");
    EXPECT_EQ(where(), "/documents/credit_note");
  }
  open("/return/new");
  activate();
  escape();  // nothing entered: gone at once
  EXPECT_EQ(dialog("leave-bill-dialog"), nullptr);
  EXPECT_EQ(where(), "/documents/credit_note");
}

TEST_F(NewBillScreenTest, LeavingAsksOnlyWhenSomethingWasEntered) {
  item("Bread", 4000, "8900055566");
  open("/return/new");
  click("back");  // nothing entered: gone at once
  EXPECT_EQ(where(), "/documents/credit_note");
  open("/return/new");
  click("walk-in");
  scan("8900055566");
  click("back");
  clickIn("leave-bill-dialog", "leave-bill");
  EXPECT_EQ(where(), "/documents/credit_note");
}

}  // namespace
}  // namespace tamvio::features::testing
