#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#pragma push_macro("slots")
#undef slots
#include "data/repositories/party_commands.h"
#include "data/repositories/place_commands.h"
#include "data/repositories/settings_commands.h"
#include "data/repositories/staff_commands.h"
#include "domain/billing/bill_fields.h"
#pragma pop_macro("slots")
#include "features/bill/rules/bill_draft.h"
#include "features/bill/page/bill_blocks.h"
#include "features/bill/page/note_button.h"
#include "bill_host_rig.h"
#include "../../applied_theme.h"
#include "../../screen_driver.h"

namespace tamvio::features::testing {
namespace {

using domain::documents::DocumentKind;

using billpage::BillDraft;
using Json = nlohmann::ordered_json;

// The details block alone in a window over the sample shop's books on file
// (today is 15 April 2026), driven from the keyboard.
struct DetailsRig {
  DetailsRig() {
    BusinessRig::runUntil([this] {
      auto& views = rig.graph->views();
      return views.business()->value().hasValue() && views.allStaff()->value().hasValue();
    });
  }

  // Made after the test set the shop up, as the page makes it when it opens.
  void show(DocumentKind kind = DocumentKind::sale, std::optional<bool> cash = false) {
    block = billpage::makeDetailsBlock(host, &window);
    host.add(block);
    draft = &host.open(kind, cash);
    window.resize(420, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    settle();
  }

  // The shop's set-up written with every right, as the owner's other screens would.
  data::repositories::BillingRepository& books() {
    if (!books_) books_ = rig.allRightsBooks();
    return *books_;
  }

  template <typename T = QWidget>
  T* find(const char* name) {
    for (T* found : window.findChildren<T*>(name)) {
      if (found->isVisible()) return found;
    }
    return nullptr;
  }
  bool shows(const char* name) { return find(name) != nullptr; }
  QString text(const char* name) {
    if (auto* button = find<QPushButton>(name)) return button->text();
    if (auto* label = find<QLabel>(name)) return label->text();
    if (auto* box = find<QComboBox>(name)) return box->currentText();
    return "(not shown)";
  }
  // Gives the control the focus, as Tab would, and presses the keys on it.
  void press(const char* name, std::initializer_list<Qt::Key> keys) {
    QWidget* control = find(name);
    ASSERT_NE(control, nullptr) << name << " is not shown";
    control->setFocus(Qt::TabFocusReason);
    for (Qt::Key key : keys) QTest::keyClick(QApplication::focusWidget(), key);
    settle();
  }
  // Opens the date picker of the button, moves by the keys, then picks with Enter.
  void pick(const char* name, std::initializer_list<Qt::Key> moves) {
    press(name, {Qt::Key_Space});
    auto* calendar = qobject_cast<QCalendarWidget*>(QApplication::activePopupWidget());
    ASSERT_NE(calendar, nullptr) << name << " opened no picker";
    // The days' table takes the keys, as it has the focus in the popup.
    QWidget* days = calendar->findChild<QWidget*>("qt_calendar_calendarview");
    ASSERT_NE(days, nullptr);
    for (Qt::Key key : moves) QTest::keyClick(days, key);
    QTest::keyClick(days, Qt::Key_Return);
    settle();
  }
  std::string staffId(const std::string& name) {
    for (const auto& member : *rig.graph->views().allStaff()->value().value()) {
      if (member.name == name) return member.id;
    }
    ADD_FAILURE() << name << " is no staff member";
    return {};
  }

  BusinessRig rig{BusinessRig::Books::onFile};
  std::unique_ptr<data::repositories::BillingRepository> books_;
  TestBillHost host{rig};
  QWidget window;
  billpage::BillBlock* block = nullptr;
  BillDraft* draft = nullptr;
};

// A new bill date moves a due date that follows the terms, never one picked by hand.
TEST(DetailsBlock, BillDateMovesTheDueDateUnlessPicked) {
  DetailsRig rig;
  rig.books().settings().updateBusiness(Json{{"payment_terms_days", 30}});
  rig.show();
  EXPECT_EQ(rig.text("bp-date"), "Apr 15, 2026");
  EXPECT_EQ(rig.text("bp-terms"), "30 days");
  EXPECT_EQ(rig.text("bp-due"), "May 15, 2026");

  rig.pick("bp-date", {Qt::Key_Left});  // the day before
  EXPECT_EQ(rig.draft->date, "2026-04-14");
  EXPECT_EQ(rig.text("bp-due"), "May 14, 2026");

  rig.pick("bp-due", {Qt::Key_Right});
  EXPECT_EQ(rig.text("bp-due"), "May 15, 2026");
  EXPECT_TRUE(rig.draft->dueDateByHand);
  rig.pick("bp-date", {Qt::Key_Left});
  EXPECT_EQ(rig.text("bp-date"), "Apr 13, 2026");
  EXPECT_EQ(rig.text("bp-due"), "May 15, 2026");
}

// "No due date" takes the due date away whatever the shop's terms; odd terms get an entry; a cash sale has none.
TEST(DetailsBlock, PaymentTerms) {
  DetailsRig rig;
  rig.books().settings().updateBusiness(Json{{"payment_terms_days", 90}});
  rig.show();
  auto* terms = rig.find<QComboBox>("bp-terms");
  ASSERT_NE(terms, nullptr);
  QStringList entries;
  for (int index = 0; index < terms->count(); ++index) entries << terms->itemText(index);
  EXPECT_EQ(entries, (QStringList{"Due on receipt", "7 days", "15 days", "30 days", "45 days", "60 days", "90 days",
                                  "No due date"}));
  EXPECT_EQ(rig.text("bp-due"), "Jul 14, 2026");

  rig.press("bp-terms", {Qt::Key_End});
  EXPECT_EQ(rig.text("bp-terms"), "No due date");
  EXPECT_FALSE(rig.shows("bp-due"));
  EXPECT_TRUE(rig.draft->termsChosen);
  EXPECT_EQ(rig.draft->paymentTermsDays, std::nullopt);

  rig.press("bp-terms", {Qt::Key_Home});
  EXPECT_EQ(rig.text("bp-due"), "Apr 15, 2026");  // due on receipt

  rig.host.open(DocumentKind::sale, true);
  EXPECT_FALSE(rig.shows("bp-terms"));
  EXPECT_FALSE(rig.shows("bp-due"));
}

// The default salesman is set once: a later "No salesman" stays through rebuilds and new staff.
TEST(DetailsBlock, SalesmanDefaultSetOnceAndKept) {
  DetailsRig rig;
  const std::string meena = rig.staffId("Meena Shinde");
  rig.rig.graph->lastSalesman().set(meena);
  rig.show();
  EXPECT_EQ(rig.text("bp-salesman"), "Meena Shinde");
  EXPECT_EQ(rig.draft->salesmanId, meena);

  rig.press("bp-salesman", {Qt::Key_Home});
  EXPECT_EQ(rig.text("bp-salesman"), "No salesman");
  EXPECT_EQ(rig.draft->salesmanId, std::nullopt);
  rig.books().staff().saveStaff(Json{{"name", "Asha"}, {"user_id", "user-1"}});
  rig.host.touch();
  EXPECT_EQ(rig.text("bp-salesman"), "No salesman");
  EXPECT_EQ(rig.draft->salesmanId, std::nullopt);

  // A new bill proposes the member linked to the signed-in user before the last salesman.
  rig.host.open(DocumentKind::quotation);
  EXPECT_EQ(rig.text("bp-salesman"), "Asha");
  // No salesman row for a purchase.
  rig.host.open(DocumentKind::purchase);
  EXPECT_FALSE(rig.shows("bp-salesman"));
}

// Without anybody still employed there is no salesman row.
TEST(DetailsBlock, NoSalesmanRowWithoutActiveStaff) {
  DetailsRig rig;
  for (const auto& member : *rig.rig.graph->views().allStaff()->value().value()) {
    rig.books().staff().saveStaff(Json{{"name", member.name}, {"left_on", "2026-04-01"}}, member.id);
  }
  rig.show();
  EXPECT_FALSE(rig.shows("bp-salesman"));
  EXPECT_EQ(rig.draft->salesmanId, std::nullopt);
}

// A new bill takes a firm from the keyboard and asks for its number again; an edited bill keeps its firm.
TEST(DetailsBlock, FirmChosenOnANewBillLockedOnAnEdit) {
  DetailsRig rig;
  rig.books().places().setMultiFirm(true);
  const std::string other = rig.books().places().saveFirm(Json{{"name", "Zeta Traders"}}, std::nullopt);
  rig.show();
  auto* firm = rig.find<QComboBox>("bp-firm");
  ASSERT_NE(firm, nullptr);
  ASSERT_EQ(firm->count(), 2);
  EXPECT_TRUE(firm->isEnabled());
  rig.press("bp-firm", {Qt::Key_End});
  EXPECT_EQ(rig.text("bp-firm"), "Zeta Traders");
  EXPECT_EQ(rig.draft->firmId, other);
  EXPECT_TRUE(rig.draft->firmChosen);
  EXPECT_EQ(rig.host.numberLoads, 1);

  BillDraft& edited = rig.host.open(DocumentKind::sale, false);
  edited.editing = data::local::Invoice{};
  edited.firmId = other;
  edited.firmChosen = true;
  edited.godownChosen = true;
  rig.host.touch();
  EXPECT_FALSE(firm->isEnabled());
  EXPECT_EQ(rig.text("bp-firm"), "Zeta Traders");
  rig.press("bp-firm", {Qt::Key_Home});
  EXPECT_EQ(edited.firmId, other);
  EXPECT_EQ(rig.host.numberLoads, 1);
}

// The counter godown of this computer is the draft's until settled; the row names it.
TEST(DetailsBlock, CounterGodownShown) {
  DetailsRig rig;
  rig.books().places().setMultiFirm(true);
  rig.books().places().setMultiGodown(true);
  // A godown of the firm this computer bills for, and one of another firm.
  const std::string firm = rig.rig.graph->currentFirmId().value();
  const std::string other = rig.books().places().saveFirm(Json{{"name", "Zeta Traders"}}, std::nullopt);
  const std::string back =
      rig.books().places().saveGodown(Json{{"name", "Back Room"}, {"firm_id", firm}}, std::nullopt);
  const std::string van = rig.books().places().saveGodown(Json{{"name", "Van"}, {"firm_id", other}}, std::nullopt);
  rig.show();
  EXPECT_EQ(rig.text("bp-godown"), "Main Godown");
  rig.rig.graph->counterGodown().set(back);
  EXPECT_EQ(rig.text("bp-godown"), "Back Room");
  EXPECT_EQ(rig.draft->godownId, back);
  EXPECT_FALSE(rig.draft->godownChosen);
  rig.rig.graph->counterGodown().set(van);  // another firm's: the main godown
  EXPECT_EQ(rig.text("bp-godown"), "Main Godown");
  EXPECT_EQ(rig.draft->godownId, std::nullopt);

  // An edited bill shows its own godown whatever this computer's choice.
  BillDraft& edited = rig.host.open(DocumentKind::sale, false);
  edited.editing = data::local::Invoice{};
  edited.godownId = van;
  edited.godownChosen = true;
  rig.host.touch();
  EXPECT_EQ(rig.text("bp-godown"), "Van");
}

// A quotation carries a valid-until date 15 days ahead; a purchase without own numbers has no number row.
TEST(DetailsBlock, RowsOfOtherKinds) {
  DetailsRig rig;
  rig.show(DocumentKind::quotation);
  EXPECT_EQ(rig.text("bp-valid-until"), "Apr 30, 2026");
  EXPECT_EQ(rig.draft->validUntil, "2026-04-30");
  EXPECT_FALSE(rig.shows("bp-terms"));

  rig.books().settings().updateBusiness(Json{{"transaction_settings", Json{{"own_purchase_number", false}}}});
  BillDraft& purchase = rig.host.open(DocumentKind::purchase, false);
  EXPECT_FALSE(rig.shows("bp-number"));
  EXPECT_EQ(rig.text("supplier-bill-number-label"), "Bill number");
  rig.press("supplier-bill-number", {Qt::Key_4, Qt::Key_2});
  EXPECT_EQ(purchase.supplierBillNumberText, "42");
  EXPECT_EQ(rig.text("supplier-bill-date"), "(optional)");
  rig.pick("supplier-bill-date", {Qt::Key_Left});
  EXPECT_EQ(purchase.supplierBillDate, "2026-04-14");
}

// The state of supply is stored as its code; choosing a referrer drops a typed commission.
TEST(DetailsBlock, StateOfSupplyAndReferrer) {
  DetailsRig rig;
  const std::string ravi = rig.books().parties().addParty("Ravi Agent", std::nullopt);
  rig.books().parties().updateParty(ravi, Json{{"commission_kind", "percent"}, {"commission_value", 250}});
  rig.show();
  EXPECT_EQ(rig.text("bp-state"), "Maharashtra");  // the business's state
  rig.press("bp-state", {Qt::Key_Home});
  EXPECT_EQ(rig.draft->placeOfSupply, "35");
  EXPECT_EQ(rig.text("bp-state"), "Andaman and Nicobar Islands");

  auto* referrer = rig.find<QComboBox>("bp-referrer");
  ASSERT_NE(referrer, nullptr);
  EXPECT_EQ(referrer->currentText(), "No one");
  rig.draft->typedCommission = 5000;
  rig.press("bp-referrer", {Qt::Key_End});
  EXPECT_EQ(referrer->currentText(), "Ravi Agent");
  EXPECT_EQ(rig.draft->referrerId, ravi);
  EXPECT_EQ(rig.draft->typedCommission, std::nullopt);

  rig.host.open(DocumentKind::quotation);
  EXPECT_FALSE(rig.shows("bp-referrer"));
}

// The shop's own fields are written back to the draft; number and amount boxes refuse what does not fit.
TEST(DetailsBlock, CustomFieldsWrittenBack) {
  DetailsRig rig;
  using domain::billing::BillField;
  using domain::billing::BillFieldType;
  rig.books().settings().saveBillFields({
      {"1", BillField{"Vehicle", {"sale"}, true, BillFieldType::text, {}}},
      {"2", BillField{"Weight", {"sale"}, true, BillFieldType::number, {}}},
      {"3", BillField{"Deposit", {"sale"}, true, BillFieldType::amount, {}}},
      {"4", BillField{"Counter", {"sale"}, true, BillFieldType::choice, {"Front", "Back"}}},
      {"5", BillField{"Promised", {"sale"}, true, BillFieldType::date, {}}},
      {"6", BillField{"Order ref", {"purchase"}, true, BillFieldType::text, {}}},
  });
  rig.show();
  EXPECT_FALSE(rig.shows("bp-field-6"));  // a purchase's field

  rig.press("bp-field-1", {});
  QTest::keyClicks(QApplication::focusWidget(), "MH");
  EXPECT_EQ(rig.draft->fieldTexts["1"], "MH");
  QTest::keyClicks(rig.find("bp-field-2"), "1234567890123");  // a thirteenth digit is refused
  EXPECT_EQ(rig.draft->fieldTexts["2"], "123456789012");
  auto* weight = rig.find<QLineEdit>("bp-field-2");
  weight->clear();
  rig.draft->fieldTexts["2"].clear();
  QTest::keyClicks(weight, "2.1255");
  EXPECT_EQ(rig.draft->fieldTexts["2"], "2.125");
  QTest::keyClicks(rig.find("bp-field-3"), "10.505");
  EXPECT_EQ(rig.draft->fieldTexts["3"], "10.50");

  rig.press("bp-field-4", {Qt::Key_Down, Qt::Key_Down});  // past "—" and "Front"
  EXPECT_EQ(rig.draft->fieldTexts["4"], "Back");
  rig.press("bp-field-4", {Qt::Key_Home});
  EXPECT_EQ(rig.draft->fieldTexts["4"], "");

  EXPECT_FALSE(rig.shows("bp-field-5-clear"));
  rig.pick("bp-field-5", {Qt::Key_Right});
  EXPECT_EQ(rig.draft->fieldTexts["5"], "2026-04-16");
  EXPECT_EQ(rig.text("bp-field-5"), "Apr 16, 2026");
  rig.press("bp-field-5-clear", {Qt::Key_Space});
  EXPECT_EQ(rig.draft->fieldTexts["5"], "");
  EXPECT_EQ(rig.text("bp-field-5"), "");

  // A choice whose saved value left the options still shows it.
  rig.draft->fieldTexts["4"] = "Upstairs";
  rig.host.touch();
  EXPECT_EQ(rig.text("bp-field-4"), "Upstairs");
}

// The note is written in its dialog: Done keeps it trimmed (none when blank), Cancel changes nothing.
// The transport row opens the dialog on the draft's record; only "Done" changes it.
TEST(DetailsBlock, TransportRowKeepsWhatTheDialogReturns) {
  DetailsRig rig;
  rig.show();
  rig.block->resize(380, 700);  // as wide as the page makes it
  settle();
  EXPECT_EQ(rig.text("bp-transport-label"), "Transport");
  {
    // Too long for the row at this width: cut with an ellipsis inside the button's padding, whole as its tip.
    auto* button = rig.block->findChild<QPushButton*>("bp-transport");
    ASSERT_NE(button, nullptr);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() -
                     button->iconSize().width();
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), room) << button->text().toStdString();
    if (button->text() != "Add transport details") {
      EXPECT_TRUE(button->text().endsWith(QStringLiteral("…"))) << button->text().toStdString();
      EXPECT_EQ(button->toolTip(), "Add transport details");
    }
    rig.block->resize(700, 700);
    settle();
    EXPECT_EQ(rig.text("bp-transport"), "Add transport details");
    EXPECT_TRUE(button->toolTip().isEmpty());
    rig.block->resize(380, 700);
    settle();
  }
  const auto fill = [&](const QString& vehicle, const char* button) {
    QApplication::setActiveWindow(&rig.window);  // back from the dialog before
    rig.press("bp-transport", {Qt::Key_Space});
    QPointer<QDialog> dialog = rig.find<QDialog>("transport-dialog");
    ASSERT_NE(dialog, nullptr);
    auto* box = dialog->findChild<QLineEdit*>("tr-vehicle");
    box->selectAll();
    QTest::keyClicks(box, vehicle);
    auto* mode = dialog->findChild<QComboBox*>("tr-mode");
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_Down);
    auto* press = dialog->findChild<QPushButton*>(button);
    ASSERT_NE(press, nullptr);
    press->setFocus();
    QTest::keyClick(press, Qt::Key_Space);
    settle();
    EXPECT_TRUE(!dialog || !dialog->isVisible());
  };
  fill(" mh12 ab 1234 ", "tr-done");
  EXPECT_EQ(rig.draft->transport.vehicleNo, "MH12 AB 1234");
  EXPECT_EQ(rig.draft->transport.mode, "road");
  EXPECT_EQ(rig.text("bp-transport"), QString::fromUtf8("MH12 AB 1234 \u00b7 Road"));
  fill("KA01", "tr-cancel");
  EXPECT_EQ(rig.draft->transport.vehicleNo, "MH12 AB 1234");

  rig.host.open(DocumentKind::quotation, false);
  EXPECT_FALSE(rig.shows("bp-transport"));
}

// In the look the program applies, the transport row's words get the room
// its filled button leaves them at every width the column takes: whole, or
// cut short with "…", never running under the button's edge.
TEST(DetailsBlock, TransportRowFitsItsButtonAtEveryWidth) {
  DetailsRig rig;  // the application first: the look is applied to it
  const tamvio::testing::AppliedTheme look(ui::theme::AppTheme::light(ui::theme::AppLook::royal));
  rig.show();
  struct Case {
    const char* label;
    domain::billing::Transport transport;
  };
  const Case cases[] = {
      {"none yet", {}},
      {"a long record",
       {.transporter = "Shree Ganesh Roadways and Logistics", .vehicleNo = "MH12 AB 1234", .mode = "road"}},
  };
  for (const Case& c : cases) {
    rig.draft->transport = c.transport;
    rig.host.touch();
    for (const int width : {420, 360, 300}) {
      SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(width));
      rig.block->resize(width, 700);
      settle();
      auto* button = rig.find<QPushButton>("bp-transport");
      ASSERT_NE(button, nullptr);
      EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
      EXPECT_FALSE(button->text().isEmpty());
    }
  }
}

TEST(DetailsBlock, NoteButton) {
  DetailsRig rig;
  rig.show();
  auto* note = new billpage::NoteButton(rig.host, &rig.window);
  note->resize(300, note->sizeHint().height());
  note->show();
  EXPECT_EQ(note->text(), "Add a note to this bill");
  const auto write = [&](const QString& typed, const char* button) {
    note->setFocus();
    QTest::keyClick(note, Qt::Key_Space);
    settle();
    auto* dialog = rig.window.findChild<QDialog*>("bp-note-dialog");
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QPlainTextEdit*>("bp-note-text");
    ASSERT_EQ(QApplication::focusWidget(), field);
    field->selectAll();
    if (typed.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, typed);
    auto* press = dialog->findChild<QPushButton*>(button);
    ASSERT_NE(press, nullptr);
    press->setFocus();
    QTest::keyClick(press, Qt::Key_Space);
    settle();
  };
  write("  Back gate  ", "bp-note-done");
  EXPECT_EQ(rig.draft->notes, "Back gate");
  EXPECT_EQ(note->text(), "Back gate");
  write("Front door", "bp-note-cancel");
  EXPECT_EQ(rig.draft->notes, "Back gate");
  write(QString(510, 'x'), "bp-note-done");
  EXPECT_EQ(rig.draft->notes, std::string(500, 'x'));
  write("", "bp-note-done");
  EXPECT_EQ(rig.draft->notes, std::nullopt);
  EXPECT_EQ(note->text(), "Add a note to this bill");
}

}  // namespace
}  // namespace tamvio::features::testing
