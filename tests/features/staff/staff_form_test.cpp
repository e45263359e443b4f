// The staff form as a person uses it: from the keyboard, with what it sends.
#include "staff_pages_rig.h"

#include <QtWidgets/QApplication>

namespace tamvio::features::testing {
namespace {

// Drives the form for adding and editing a member through the whole application, then checks the
// path it lands on, the texts it shows and the outbox record it leaves. Keys go either to a named
// field or to whatever widget holds the focus, so the second way also proves where the focus is. A
// case where nothing may be saved counts the outbox rows before and after, and a saved one
// compares the newest staff payload, whole or for the key that matters.
class StaffForm : public StaffPages {
protected:
  QLineEdit* field(const char* name) { return find<QLineEdit>(name); }
  // The old text is selected first, so the typed keys replace it instead of adding to it. Nothing
  // settles here, and a failed ASSERT leaves only this helper, not the test that called it.
  void typeInto(const char* name, const QString& text) {
    auto* edit = field(name);
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Enter, Tab and Escape go to the focused widget, as from a real keyboard, and the page settles
  // before the caller reads it.
  void key(Qt::Key key) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key);
    letItSettle();
  }
  std::string focused() const {
    QWidget* widget = QApplication::focusWidget();
    return widget ? widget->objectName().toStdString() : "(none)";
  }
};

TEST_F(StaffForm, ANewMemberWithOnlyANameIsSavedWithEnter) {
  open("/staff");
  root->router().push("/staff/new");
  letItSettle();
  EXPECT_EQ(textOf("app-bar-title"), "Add staff");
  EXPECT_EQ(focused(), "staff-name");  // focused at once
  // The owner holds "users": the link is asked for, and the server is out of reach here.
  BusinessRig::runUntil([&] { return find<QLabel>("staff-users-offline") != nullptr; });
  EXPECT_EQ(textOf("staff-users-offline"), "Connect to the internet to link an app user.");
  EXPECT_EQ(textOf("staff-off-hint"), "Tap every day they have off. Unmarked days off are paid for monthly salary.");

  key(Qt::Key_Return);  // nothing typed yet
  EXPECT_EQ(textOf("staff-name-error"), "Required");
  // Typing into the focused widget, not the named field, also shows that the refused Enter left
  // the focus on the name.
  QTest::keyClicks(QApplication::focusWidget(), "Kiran More");
  key(Qt::Key_Return);
  EXPECT_EQ(where(), "/staff");
  // A new member is sent with every field: blanks go as null, the rate as 0, Sunday (7) as the
  // preset day off and the current day as the joining day. The user link is there as null because
  // the owner may set it.
  EXPECT_EQ(lastPayload("staff"),
            R"({"name":"Kiran More","phone":null,"pay_type":"monthly","rate_paise":0,"incentive_bp":null,)"
            R"("weekly_off":7,"weekly_offs":[7],"joined_on":"2026-04-15","left_on":null,"user_id":null})");
}

TEST_F(StaffForm, TabWalksTheFieldsInOrderAndEscapeLeavesWithoutSaving) {
  open("/staff");
  root->router().push("/staff/new");
  letItSettle();
  // The starting field is entry one, so five Tabs give the six names compared below.
  std::vector<std::string> order{focused()};
  for (int i = 0; i < 5; ++i) {
    key(Qt::Key_Tab);
    order.push_back(focused());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"staff-name", "staff-phone", "staff-pay-type", "staff-rate",
                                             "staff-incentive", "off-day-1"}));
  typeInto("staff-name", "Half typed");
  // Counted after the typing and before Escape, so the comparison covers only what leaving the
  // form does.
  const auto before = outboxRows();
  key(Qt::Key_Escape);
  EXPECT_EQ(where(), "/staff");
  EXPECT_EQ(outboxRows(), before);
}

TEST_F(StaffForm, AnEditSendsOnlyWhatChangedAndNothingWhenNothingDid) {
  const std::string anil = staffId("Anil Pawar");
  open("/staff/" + anil);
  root->router().push("/staff/" + anil + "/edit");
  letItSettle();
  EXPECT_EQ(textOf("app-bar-title"), "Edit staff");
  EXPECT_EQ(field("staff-rate")->text(), "15000.00");
  EXPECT_TRUE(find<QAbstractButton>("off-day-7")->isChecked());
  const auto before = outboxRows();
  // Enter is pressed from a field with its text untouched, so the form has no difference to send.
  field("staff-name")->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(outboxRows(), before);  // closed with nothing recorded
  EXPECT_EQ(where(), "/staff/" + anil);

  root->router().push("/staff/" + anil + "/edit");
  letItSettle();
  press("off-day-1");  // Monday as well as Sunday
  typeInto("staff-incentive", "2.5");
  press("save-staff");
  EXPECT_EQ(where(), "/staff/" + anil);
  // Sunday was already chosen, so Monday joins it as [1,7] and weekly_off takes the first of the
  // two. 2.5 percent is sent as 250 hundredths of a percent. Name and rate did not change and are
  // left out.
  EXPECT_EQ(lastPayload("staff"), R"({"incentive_bp":250,"weekly_off":1,"weekly_offs":[1,7]})");

  root->router().push("/staff/" + anil + "/edit");
  letItSettle();
  EXPECT_EQ(field("staff-incentive")->text(), "2.5");
  typeInto("staff-incentive", "100.01");
  // Both values fail just past their limits: 100.01 is over 100 percent and 12.345 has a third
  // decimal. One press must report both errors.
  typeInto("staff-rate", "12.345");
  const auto refused = outboxRows();
  press("save-staff");
  EXPECT_EQ(textOf("staff-incentive-error"), "0 to 100%");
  EXPECT_EQ(textOf("staff-rate-error"), "Enter an amount like 120 or 120.50");
  EXPECT_EQ(outboxRows(), refused);
  for (int day = 1; day <= 7; ++day) {
    auto* chip = find<QAbstractButton>(("off-day-" + std::to_string(day)).c_str());
    // A press toggles the chip, so only the chosen days are pressed; pressing the others would
    // turn them on.
    if (chip->isChecked()) press("off-day-" + std::to_string(day));
  }
  EXPECT_EQ(textOf("staff-off-hint"), "No weekly off");
}

TEST_F(StaffForm, ASaveRefusedKeepsWhatWasTypedAndSaysWhy) {
  const std::string anil = staffId("Anil Pawar");
  open("/staff/" + anil + "/edit");
  // The shop turns view-only after the form is open, so the refusal comes from saving and not from
  // opening the page.
  session.change([](app::SessionView& view) { view.business = app::testing::businessOf(shopId, "Asha Stores", false); });
  letItSettle();
  typeInto("staff-phone", "98200 11111");
  press("save-staff");
  EXPECT_EQ(barText(), "View only: this device can't make changes.");
  EXPECT_EQ(field("staff-phone")->text(), "98200 11111");
  // The button must work again after a refusal, or the kept text could not be sent later.
  EXPECT_TRUE(find<QAbstractButton>("save-staff")->isEnabled());
}

// A person who holds "attendance" but not "users" of their own still adds
// and edits members: the form sends no user link, which the repository would
// refuse them, whether they see the users (a view-only right) or not.
TEST_F(StaffForm, APersonWithoutTheUsersRightSavesWithoutTheLink) {
  struct Case {
    const char* label;
    std::vector<std::string> visible;
    bool asksForUsers;
    // Each case needs its own number: the same one twice would leave the second edit with nothing
    // changed to send.
    const char* phone;
  };
  for (const Case& c : {Case{"attendance only", {"attendance"}, false, "98200 22222"},
                        Case{"users seen view-only", {"attendance", "users"}, true, "98200 33333"}}) {
    SCOPED_TRACE(c.label);
    signInAs({"attendance"}, nullptr);
    // Set after signing in, so that the rights seen can be wider than the one right held.
    session.change([&](app::SessionView& view) { view.visibleRights = c.visible; });
    open("/staff");
    root->router().push("/staff/new");
    letItSettle();
    if (c.asksForUsers) BusinessRig::runUntil([&] { return find<QLabel>("staff-users-offline") != nullptr; });
    EXPECT_EQ(find<QLabel>("staff-users-offline") != nullptr, c.asksForUsers);
    QTest::keyClicks(field("staff-name"), c.label);
    press("save-staff");
    EXPECT_EQ(where(), "/staff");
    EXPECT_EQ(barText(), "");
    // The key itself must be absent; the null that an owner's form sends would count as a link
    // here.
    EXPECT_EQ(lastPayload("staff").find("user_id"), std::string::npos) << lastPayload("staff");

    const std::string anil = staffId("Anil Pawar");
    root->router().push("/staff/" + anil + "/edit");
    letItSettle();
    typeInto("staff-phone", c.phone);
    press("save-staff");
    EXPECT_EQ(barText(), "");
    EXPECT_EQ(lastPayload("staff"), std::string(R"({"phone":")") + c.phone + R"("})");
  }
}

TEST_F(StaffForm, DeleteAsksWithTheNameAsTypedAndGoesToTheList) {
  const std::string raju = staffId("Raju");
  open("/staff/" + raju + "/edit");
  // The new name is typed but not saved, so the question below can only have it from the field.
  typeInto("staff-name", "Raju Kale");
  press("delete-staff");
  QDialog* ask = dialog("delete-staff-dialog");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(inDialog<QLabel>(ask, "delete-staff-text")->text().toStdString(),
            "Remove Raju Kale from staff? Their past attendance and payments are kept.");
  QTest::mouseClick(inDialog<QAbstractButton>(ask, "delete-staff-confirm"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(where(), "/staff");
  // This is what staffId answers when no listed member has the name.
  EXPECT_EQ(staffId("Raju"), "(no Raju)");
}

}  // namespace
}  // namespace tamvio::features::testing
