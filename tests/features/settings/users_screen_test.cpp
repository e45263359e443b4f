// "Team & Rights" against the stand-in server on loopback: people added,
// changed, renamed and removed as a person would with keys and clicks; what
// each save sends; the checks before sending; a role change dropping firm
// ticks; the roles dialog; and a failed load with "Try again".
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtGui/QScreen>

#include "../dialog_fit.h"
#include "admin_rig.h"
#include "ui/theme/app_theme.h"
#include "data/repositories/place_commands.h"
#include "devserver/faults.h"
#include "features/settings/rights_grid_editor.h"

namespace tamvio::features::testing {
namespace {

// Drives the users page through real key and mouse events, then asks the server over a separate
// client call what it holds, so a wrong label and a wrong request both show up. Tests open the
// page, press a control, wait for the dialog by name, fill it through type and choose, press its
// button and wait for it to close before reading cards or server data. The helpers keep that
// order, because the requests are answered asynchronously and a card read too early would show the
// old list. Request counts add up within a test, so where earlier traffic may exist a test takes
// the count first and compares against it.
class UsersPage : public AdminRig {
protected:
  // The width is a parameter so that layout tests can reopen the page at several sizes. An ASSERT
  // here ends only this helper, not the test that called it, so the test goes on after a failed
  // opening.
  void open(int width = 900) {
    show(width, "/settings/users");
    settle("users");
    ASSERT_EQ(shownPage(), "users-screen");
  }
  // Looks the dialog up by object name on each turn of the event loop. Every opening needs a fresh
  // call: the tests overwrite their pointer each time and do not reuse one from a closed dialog.
  QDialog* waitDialog(const char* name) {
    BusinessRig::runUntil([name] { return shownDialog(name) != nullptr; });
    return static_cast<QDialog*>(shownDialog(name));
  }
  // The dialog closed and the page's reload after it (if any) drawn.
  void waitGone(const char* name) {
    BusinessRig::runUntil([name] { return shownDialog(name) == nullptr; });
    letItSettle();
    settle("users");
  }
  // Finds the row by the data stored with it, not by its text, so the tests do not depend on the
  // language. A missing value is reported by name before any key is sent.
  void choose(QDialog* dialog, const char* combo, const char* value) {
    auto* box = dialog->findChild<QComboBox*>(combo);
    ASSERT_NE(box, nullptr);
    const int at = box->findData(QString(value));
    ASSERT_GE(at, 0) << value;
    // As the keyboard does: the arrows move through the closed list.
    box->setFocus();
    // A list with nothing chosen stands at -1. For a row at index 2, this press goes to 0, the
    // first loop presses Down twice more, and the second loop has nothing left to do.
    if (box->currentIndex() < 0) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() < at) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > at) QTest::keyClick(box, Qt::Key_Up);
    letItSettle();
  }
  // Selecting everything first makes the keys replace the old text. Typing an empty string would
  // send no key at all and leave the old text standing, which is why the rename test empties its
  // field with clear instead.
  void type(QDialog* dialog, const char* field, const QString& text) {
    auto* edit = dialog->findChild<QLineEdit*>(field);
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // The rights editor on show: one is kept per role chosen, the others hidden.
  static settings::RightsGridEditor* shownEditor(QDialog* dialog) {
    for (auto* editor : dialog->findChildren<settings::RightsGridEditor*>())
      if (editor->isVisible()) return editor;
    // Null is an expected answer, not a failure: tests compare against it to prove that no editor
    // is on show while a firm has no ticks of its own.
    return nullptr;
  }
  // A control that does not exist and one that exists but is hidden both give false, so callers
  // need not know which way the dialog takes a control away.
  static bool isShown(QDialog* dialog, const char* name) {
    auto* widget = dialog->findChild<QWidget*>(name);
    return widget != nullptr && widget->isVisible();
  }
  // Reads the people from the server instead of the page, which makes it the proof of what a save
  // really stored. The number must carry the country code: a typed 9812345678 is found as
  // +919812345678.
  Json personWithPhone(const std::string& phone) {
    const Json overview = call(client->usersOverview(shopId, device.id));
    for (const Json& user : overview["users"])
      if (user["phone"] == phone) return user;
    // A null value means nobody has this number. Tests check is_object() before reading members,
    // and the removal test takes false as the sign that the person is gone.
    return Json();
  }
};

TEST_F(UsersPage, AddsChangesAndRemovesAPersonAsTheServerAnswers) {
  open();
  EXPECT_EQ(labelText("users-hint").toStdString(),
            "Each person logs in with their own mobile number and sees only what their role allows.");
  // Every control of a person's card is named from the user's id plus a suffix such as -title,
  // -line, -rename or -remove, so a test can reach one card among several without relying on their
  // order.
  const std::string mine = "user-" + owner.userId;
  EXPECT_NE(find((mine + "-rename").c_str()), nullptr);
  EXPECT_EQ(find((mine + "-remove").c_str()), nullptr);  // the owner is never removed
  EXPECT_EQ(labelText(mine + "-line").toStdString(), "+919800000001 · Owner");
  ASSERT_NE(find("users-roles"), nullptr);

  click(root.get(), "users-add");
  QDialog* dialog = waitDialog("user-dialog");
  // The space at the end is deliberate: the name is expected back from the server without it.
  type(dialog, "user-name", "Ravi Kumar ");
  // Eleven characters are sent, and the x in the middle is dropped while the digits after it still
  // get in, leaving exactly ten.
  type(dialog, "user-phone", "98123x45678");  // only digits get in
  EXPECT_EQ(dialog->findChild<QLineEdit*>("user-phone")->text(), "9812345678");
  choose(dialog, "user-role", "billing");
  // The billing role's standard ticks, with the scope choice.
  ASSERT_NE(dialog->findChild<settings::RightsGridEditor*>(), nullptr);
  // Ticked and disabled together mean that the role needs this right: the person adding the user
  // sees it but cannot take it away.
  auto* locked = dialog->findChild<QCheckBox*>("grid-tick-sale_invoice-view");
  ASSERT_NE(locked, nullptr);
  EXPECT_TRUE(locked->isChecked());
  EXPECT_FALSE(locked->isEnabled());
  auto* share = dialog->findChild<QCheckBox*>("grid-tick-sale_invoice-share");
  ASSERT_NE(share, nullptr);
  // The press goes to a point worked out for the check box, because a click without one lands in
  // the middle of the widget. Taking share away here is what leaves view, create and edit in the
  // saved row.
  QTest::mouseClick(share, Qt::LeftButton, {}, pressPoint(share));  // off
  click(dialog, "segment-own");
  click(dialog, "user-dialog-save");
  waitGone("user-dialog");

  const Json added = personWithPhone("+919812345678");
  ASSERT_TRUE(added.is_object());
  EXPECT_EQ(added["name"], "Ravi Kumar");
  EXPECT_EQ(added["role"], "billing");
  EXPECT_EQ(added["scope"], "own");
  // The comparison of arrays includes their order, so the rights must come back as view, create,
  // edit. A row without any right is expected to be left out of the object altogether, as the next
  // check on reports shows.
  EXPECT_EQ(added["permissions"]["sale_invoice"], Json::array({"view", "create", "edit"}));
  EXPECT_FALSE(added["permissions"].contains("reports"));
  const std::string card = "user-" + added["id"].get<std::string>();
  EXPECT_EQ(labelText(card + "-title").toStdString(), "Ravi Kumar");
  EXPECT_EQ(labelText(card + "-line").toStdString(), "+919812345678 · Billing / Salesman");

  // A tap on the card edits; the phone cannot be changed.
  auto* shown = find<QWidget>(card.c_str());
  ASSERT_NE(shown, nullptr);
  // Aimed near the top left corner of the card, where the press must count as one on the card
  // itself and open the editing dialog.
  QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(20, 10));
  dialog = waitDialog("user-dialog");
  EXPECT_TRUE(dialog->findChild<QLineEdit*>("user-phone")->isReadOnly());
  EXPECT_EQ(dialog->findChild<QComboBox*>("user-role")->currentText(), "Billing / Salesman");
  type(dialog, "user-name", "Ravi K");
  click(dialog, "user-dialog-save");
  waitGone("user-dialog");
  EXPECT_EQ(labelText(card + "-title").toStdString(), "Ravi K");
  // Only the name was typed, yet the dialog saves a whole person. Comparing with the rights read
  // before the edit shows that the share tick taken off earlier did not come back from the role's
  // standard set.
  EXPECT_EQ(personWithPhone("+919812345678")["permissions"], added["permissions"]);

  // Cancelling the question sends nothing; yes removes the person.
  const std::size_t deletes = requestsTo("DELETE", "/users/");
  click(root.get(), (card + "-remove").c_str());
  QDialog* question = waitDialog("remove-user-dialog");
  EXPECT_EQ(question->findChild<QLabel*>("remove-user-dialog-text")->text().toStdString(),
            "Ravi K will no longer be able to use the app for this business. Work they already did is kept.");
  click(question, "remove-user-dialog-no");
  waitGone("remove-user-dialog");
  EXPECT_EQ(requestsTo("DELETE", "/users/"), deletes);
  click(root.get(), (card + "-remove").c_str());
  click(waitDialog("remove-user-dialog"), "remove-user-dialog-yes");
  // Waits for the card to go, not just the dialog, since the card leaves only after the server has
  // answered and the list is drawn again. Asking the server before that could still find the
  // person.
  BusinessRig::runUntil([&] { return find(card.c_str()) == nullptr; });
  EXPECT_FALSE(personWithPhone("+919812345678").is_object());
}

// A sale is allowed by the counter row as much as by the sale bills' own, so
// the counter row says so, and the billing role starts with neither row
// cancelling or deleting; what the owner ticks there is what is sent.
TEST_F(UsersPage, TheCounterRowSaysItHoldsForEverySaleBillAndStartsWithoutCancelOrDelete) {
  open();
  click(root.get(), "users-add");
  QDialog* dialog = waitDialog("user-dialog");
  type(dialog, "user-name", "Sunita");
  type(dialog, "user-phone", "9812345670");
  choose(dialog, "user-role", "billing");
  auto* hint = dialog->findChild<QLabel*>("grid-row-counter-hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->text().toStdString(),
            "These ticks hold for every sale bill, not only those made at the counter: cancel or delete ticked here "
            "lets this person cancel or delete any sale bill.");
  EXPECT_EQ(dialog->findChild<QLabel*>("grid-row-sale_invoice-hint"), nullptr);
  // Both rows are checked because a right in either one is enough: a cancel tick set in just one
  // of them would already let a new billing person cancel sale bills.
  for (const char* row : {"sale_invoice", "counter"}) {
    for (const char* action : {"cancel", "delete"}) {
      SCOPED_TRACE(std::string(row) + " " + action);
      // Enabled and unticked is the state wanted here: the owner may grant the right, but it is
      // not given by default. Both names go in with one arg call, so text in the first can't be
      // taken for a place marker of the second.
      auto* tick = dialog->findChild<QCheckBox*>(QString("grid-tick-%1-%2").arg(row, action));
      ASSERT_NE(tick, nullptr);
      EXPECT_TRUE(tick->isEnabled());
      EXPECT_FALSE(tick->isChecked());
    }
  }
  // One tick in one row. The saved counter row must gain cancel at its end, while the sale_invoice
  // row must stay as the role had it, which proves that the page does not copy a tick from one row
  // to the other.
  click(dialog, "grid-tick-counter-cancel");
  click(dialog, "user-dialog-save");
  waitGone("user-dialog");
  const Json added = personWithPhone("+919812345670");
  ASSERT_TRUE(added.is_object());
  EXPECT_EQ(added["permissions"]["counter"], Json::array({"view", "create", "edit", "share", "cancel"}));
  EXPECT_EQ(added["permissions"]["sale_invoice"], Json::array({"view", "create", "edit", "share"}));
}

TEST_F(UsersPage, ChecksEveryFieldBeforeSendingAndKeepsEntriesWhenTheServerRefuses) {
  // Added before the page opens, so that 9800000002 already belongs to someone when the dialog
  // tries to add it later in the test.
  server->addMember(shopId, "+919800000002", "billing");
  open();
  click(root.get(), "users-add");
  QDialog* dialog = waitDialog("user-dialog");
  // Saved while everything is empty: all three messages must appear at once, so the check may not
  // stop at the first bad field.
  click(dialog, "user-dialog-save");
  EXPECT_EQ(dialog->findChild<QLabel*>("user-name-error")->text(), "Type the person's name.");
  EXPECT_EQ(dialog->findChild<QLabel*>("user-phone-error")->text(), "Enter a 10-digit mobile number");
  EXPECT_EQ(dialog->findChild<QLabel*>("user-role-error")->text(), "Choose a role");
  type(dialog, "user-name", "Sunita");
  // Ten digits, but beginning with 5, which no mobile number here may do. It shows that the check
  // looks at more than the length.
  type(dialog, "user-phone", "5812345678");
  choose(dialog, "user-role", "stock_keeper");
  click(dialog, "user-dialog-save");
  // The name is now filled in, so its message must go on the next try even though the save is
  // refused again because of the phone.
  EXPECT_TRUE(dialog->findChild<QLabel*>("user-name-error")->isHidden());
  EXPECT_FALSE(dialog->findChild<QLabel*>("user-phone-error")->isHidden());
  // Covers both refused attempts so far, the empty one and the one with the bad number.
  EXPECT_EQ(requestsTo("POST", "/users"), 0u);

  // A number that is already a person here: the server's refusal, the dialog stays with what was typed.
  type(dialog, "user-phone", "9800000002");
  click(dialog, "user-dialog-save");
  // The refusal comes back from the server later, so the test waits for the message to be visible.
  // Looking for the label alone is not enough, as it may exist before it is shown.
  BusinessRig::runUntil([dialog] {
    auto* bar = dialog->findChild<QLabel*>("message-bar-text");
    return bar != nullptr && bar->isVisible();
  });
  EXPECT_EQ(requestsTo("POST", "/users"), 1u);
  ASSERT_NE(shownDialog("user-dialog"), nullptr);
  EXPECT_EQ(dialog->findChild<QLineEdit*>("user-name")->text(), "Sunita");
  // The button has to come back after a refusal, otherwise the person could correct the number but
  // not send it again.
  EXPECT_TRUE(dialog->findChild<QPushButton*>("user-dialog-save")->isEnabled());
  click(dialog, "user-dialog-cancel");
  waitGone("user-dialog");
}

TEST_F(UsersPage, ARoleChangeDropsEveryFirmsOwnTicksAndAtLeastOneFirmMustStay) {
  // The second firm has to exist before the page is opened, as the per-firm chips and check boxes
  // used below appear only for a business with several firms.
  auto books = graph->repository();
  books->places().setMultiFirm(true);
  books->places().saveFirm({{"name", "Asha Medicals"}}, std::nullopt);
  letItSettle();
  const std::string cashier = server->addMember(shopId, "+919800000002", "cashier");
  open();
  QTest::mouseClick(find<QWidget>(("user-" + cashier).c_str()), Qt::LeftButton, {}, QPoint(20, 10));
  QDialog* dialog = waitDialog("user-dialog");
  // A cashier is not offered: it reads as Custom, and its ticks stay until a role is chosen.
  EXPECT_EQ(dialog->findChild<QComboBox*>("user-role")->currentText(), "Custom");
  auto* all = dialog->findChild<QCheckBox*>("user-all-firms");
  ASSERT_NE(all, nullptr);
  EXPECT_TRUE(all->isChecked());

  // A firm of its own ticks.
  QPushButton* second = nullptr;
  // Chips share one name prefix, so the one for all firms is left out by its full name. Of those
  // that remain and are visible, the last one is kept.
  for (auto* chip : dialog->findChildren<QPushButton*>())
    if (chip->objectName().startsWith("user-ticks-") && chip->objectName() != "user-ticks-all" && chip->isVisible())
      second = chip;
  ASSERT_NE(second, nullptr);
  // The firm's id is cut out of the chip's name: what follows the prefix is the id. It is used
  // again to tick the same firm's box and to compare with the saved firm_ids.
  const std::string firm = second->objectName().mid(QString("user-ticks-").size()).toStdString();
  QTest::mouseClick(second, Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(shownEditor(dialog), nullptr);  // only the switch until it is on
  click(dialog, "user-own-ticks");
  ASSERT_NE(shownEditor(dialog), nullptr);
  click(dialog, "grid-tick-sale_invoice-view");  // custom rows: ticked one by one

  // Choosing a role starts the rights afresh: the chip for all firms must be the chosen one again,
  // and the switch for a firm's own ticks must be out of sight.
  choose(dialog, "user-role", "billing");
  EXPECT_EQ(dialog->findChild<QPushButton*>("user-ticks-all")->isChecked(), true);
  EXPECT_FALSE(isShown(dialog, "user-own-ticks"));

  // Not all firms, then none: refused before anything is sent.
  type(dialog, "user-name", "Mohan");
  QTest::mouseClick(all, Qt::LeftButton, {}, pressPoint(all));
  letItSettle();
  // The list of boxes is fetched once before the loop, so pressing them cannot disturb the walk.
  // Only ticked ones are pressed, since a press on an unticked box would turn it on.
  for (auto* box : dialog->findChildren<QCheckBox*>())
    if (box->objectName().startsWith("user-firm-") && box->isChecked())
      QTest::mouseClick(box, Qt::LeftButton, {}, pressPoint(box));
  letItSettle();
  const std::size_t patches = requestsTo("PATCH", "/users/");
  click(dialog, "user-dialog-save");
  auto* bar = dialog->findChild<QLabel*>("message-bar-text");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "Tick at least one firm.");
  EXPECT_EQ(requestsTo("PATCH", "/users/"), patches);

  // One firm is enough to pass the check that has just refused. It is the same firm that had its
  // own ticks before the role change.
  click(dialog, ("user-firm-" + firm).c_str());
  click(dialog, "user-dialog-save");
  waitGone("user-dialog");
  const Json saved = personWithPhone("+919800000002");
  EXPECT_EQ(saved["role"], "billing");
  EXPECT_EQ(saved["firm_ids"], Json::array({firm}));
  // This firm had been given its own sale_invoice tick earlier. An empty object shows that the
  // tick was really dropped from what is sent, not just hidden in the dialog.
  EXPECT_EQ(saved["firm_permissions"], Json::object());
  EXPECT_EQ(saved["scope"], "all");
}

// The chips, the own-ticks switch and the editor are kept as the draft
// changes: the control pressed is the same widget afterwards and keeps the keys.
TEST_F(UsersPage, TheRightsPartKeepsItsControlsAsTheTicksChange) {
  auto books = graph->repository();
  books->places().setMultiFirm(true);
  books->places().saveFirm({{"name", "Asha Medicals"}}, std::nullopt);
  letItSettle();
  open();
  click(root.get(), "users-add");
  QDialog* dialog = waitDialog("user-dialog");
  choose(dialog, "user-role", "billing");
  // These pointers are kept for the whole test and compared later. A dialog that built its
  // controls anew on each change could look the same but would fail on the pointer, and the person
  // at the keyboard would lose the focus.
  auto* all = dialog->findChild<QPushButton*>("user-ticks-all");
  settings::RightsGridEditor* editor = shownEditor(dialog);
  ASSERT_TRUE(all != nullptr && editor != nullptr);
  QPushButton* firmChip = nullptr;
  for (auto* chip : dialog->findChildren<QPushButton*>())
    if (chip->objectName().startsWith("user-ticks-") && chip != all && chip->isVisible()) firmChip = chip;
  ASSERT_NE(firmChip, nullptr);

  // Pressed with Space and not with the mouse, because the point is that the focus is still on the
  // pressed control after the dialog has brought itself up to date.
  firmChip->setFocus();
  QTest::keyClick(firmChip, Qt::Key_Space);
  letItSettle();
  EXPECT_TRUE(firmChip->hasFocus());
  EXPECT_TRUE(firmChip->isChecked());
  EXPECT_EQ(dialog->findChild<QPushButton*>("user-ticks-all"), all);
  EXPECT_EQ(shownEditor(dialog), nullptr) << "a firm without its own ticks shows only the switch";
  auto* own = dialog->findChild<QCheckBox*>("user-own-ticks");
  ASSERT_TRUE(own != nullptr && own->isVisible());
  own->setFocus();
  QTest::keyClick(own, Qt::Key_Space);
  letItSettle();
  EXPECT_TRUE(own->hasFocus());
  EXPECT_TRUE(own->isChecked());
  EXPECT_EQ(shownEditor(dialog), editor) << "the role's editor, showing the firm's own ticks";

  all->setFocus();
  QTest::keyClick(all, Qt::Key_Space);
  letItSettle();
  EXPECT_TRUE(all->hasFocus());
  // The switch is hidden, not destroyed, when all firms are chosen again, so the pointer taken
  // above may still be asked here.
  EXPECT_FALSE(own->isVisible());
  EXPECT_EQ(shownEditor(dialog), editor);
  click(dialog, "user-dialog-cancel");
  waitGone("user-dialog");
}

TEST_F(UsersPage, RenamesOnlyWhenTheNameChanges) {
  open();
  const std::string rename = "user-" + owner.userId + "-rename";
  click(root.get(), rename.c_str());
  QDialog* dialog = waitDialog("your-name-dialog");
  auto* field = dialog->findChild<QLineEdit*>("your-name");
  ASSERT_NE(field, nullptr);
  // Return in an empty field must show the message and leave the dialog open, which is why the
  // cancel button can still be pressed two lines further on.
  field->clear();
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(dialog->findChild<QLabel*>("your-name-error")->text(), "Type the person's name.");
  click(dialog, "your-name-dialog-cancel");
  waitGone("your-name-dialog");
  // Counted again just before the real rename, so that exactly one further request can be waited
  // for below.
  const std::size_t patches = requestsTo("PATCH", "/users/");

  click(root.get(), rename.c_str());
  dialog = waitDialog("your-name-dialog");
  // The spaces on both sides must not reach the server: the name is expected back as plain Asha.
  QTest::keyClicks(dialog->findChild<QLineEdit*>("your-name"), "  Asha  ");
  QTest::keyClick(dialog->findChild<QLineEdit*>("your-name"), Qt::Key_Return);
  waitGone("your-name-dialog");
  BusinessRig::runUntil([&] { return requestsTo("PATCH", "/users/") == patches + 1; });
  EXPECT_EQ(personWithPhone("+919800000001")["name"], "Asha");
}

// The answer to a rename may come after the page has gone: what runs after
// it (the rights read again) must touch nothing of the page.
TEST_F(UsersPage, ARenameAnsweredAfterThePageWentTouchesNothingOfIt) {
  open();
  constexpr std::chrono::milliseconds held{300};
  // Must be set before Return is pressed, as it delays the answer to the very request that the
  // rename sends.
  server->addFault(devserver::Fault::slow("/users/" + owner.userId, held));
  click(root.get(), ("user-" + owner.userId + "-rename").c_str());
  QDialog* dialog = waitDialog("your-name-dialog");
  auto* field = dialog->findChild<QLineEdit*>("your-name");
  ASSERT_NE(field, nullptr);
  field->selectAll();
  QTest::keyClicks(field, "Asha Devi");
  QTest::keyClick(field, Qt::Key_Return);
  // The page may be left only once the request has reached the server. Leaving sooner could end
  // the test's case before it starts, with no answer on its way to a page that has gone.
  BusinessRig::runUntil([&] { return requestsTo("PATCH", "/users/") == 1; });
  root->router().go("/settings");
  BusinessRig::runUntil([this] { return shownPage() != "users-screen"; });
  // The held answer arrives while another page is on show.
  QTest::qWait(static_cast<int>(held.count()) * 2);
  letItSettle();
  EXPECT_EQ(personWithPhone("+919800000001")["name"], "Asha Devi");
  // With no such screen left under the root, the answer was handled after the page was destroyed
  // and not while it was just hidden behind another.
  EXPECT_EQ(root->findChild<settings::UsersScreen*>(), nullptr);
}

TEST_F(UsersPage, TheRolesDialogSavesOnlyTheRoleOnShow) {
  open();
  click(root.get(), "users-roles");
  QDialog* dialog = waitDialog("roles-dialog");
  ASSERT_NE(dialog->findChild<QPushButton*>("roles-chip-secondary_admin"), nullptr);
  EXPECT_EQ(dialog->findChild<QPushButton*>("roles-chip-staff"), nullptr);  // Custom is ticked per person
  // Admins choose a preset: the standard ticks mark "Can delete".
  EXPECT_EQ(dialog->findChild<QLabel*>("grid-preset-hint")->text().toStdString(),
            "Everything, including cancelling bills and deleting records.");
  // This edit is made on the administrators' role and then left unsaved by going to another chip.
  // The check on full at the end proves that it was not sent along with the other role.
  click(dialog, "segment-no_delete");
  // Edits of one role go when another chip is chosen.
  click(dialog, "roles-chip-stock_keeper");
  click(dialog, "grid-tick-sale_invoice-view");
  click(dialog, "roles-dialog-save");
  waitGone("roles-dialog");
  const Json roles = call(client->usersOverview(shopId, device.id))["roles"];
  // Walks the server's list, since the roles are told apart by their role member and not by
  // position. The stock keeper must have the new tick and the administrator must still have the
  // full right on items.
  for (const Json& role : roles) {
    if (role["role"] == "stock_keeper") {
      EXPECT_EQ(role["permissions"]["sale_invoice"], Json::array({"view"}));
    }
    if (role["role"] == "secondary_admin") {
      EXPECT_EQ(role["permissions"]["items"], Json::array({"full"}));
    }
  }
}

TEST_F(UsersPage, AFailedLoadOffersTryAgain) {
  // Set before the page opens, so that it is the very first load that fails.
  server->addFault(devserver::Fault::canned("/users", 500, "application/json", R"({"error": "down"})"));
  open();
  ASSERT_NE(find("users-failed"), nullptr);
  // Without a list there is nothing to add to or to set roles for, so both buttons must be absent
  // and not merely disabled.
  EXPECT_EQ(find("users-add"), nullptr);
  EXPECT_EQ(find("users-roles"), nullptr);
  // The same page asks again and gets the real list this time. The owner's card and the add button
  // appearing prove that it recovers without being opened anew.
  click(root.get(), "users-retry");
  settle("users");
  EXPECT_NE(find(("user-" + owner.userId).c_str()), nullptr);
  EXPECT_NE(find("users-add"), nullptr);
}

TEST_F(UsersPage, ThePersonAndRolesDialogsShowTheirFieldsAtEveryTextSizeAndLanguage) {
  // Five languages, three widths and three text sizes make 45 rounds, and each opens both dialogs.
  // The window is opened once per language and width, and the sizes are then changed on the open
  // page.
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    for (const int width : {480, 640, 1100}) {
      open(width);
      for (const double size : {0.85, 1.0, 1.5}) {
        ui::theme::AppTheme::light(ui::theme::AppLook::royal).withTextScale(size).applyTo(*root);
        letItSettle();
        const std::string at = std::string(language) + " at " + std::to_string(width) + " px, text " +
                               std::to_string(size);
        click(root.get(), "users-add");
        QDialog* person = waitDialog("user-dialog");
        letItSettle();
        // Comparing with an empty list, instead of checking a count, makes a failure print which
        // fields were out of sight.
        EXPECT_EQ(fieldsOutOfSight(person), std::vector<std::string>{}) << "new person, " << at;
        // The role brings in the grid of ticks, the tallest content of this dialog, so fields,
        // texts and Tab order are looked at after it has appeared.
        choose(person, "user-role", "billing");
        EXPECT_EQ(fieldsOutOfSight(person), std::vector<std::string>{}) << "billing ticks, " << at;
        EXPECT_EQ(cutPageTexts(person), std::vector<std::string>{}) << "billing ticks, " << at;
        EXPECT_EQ(untabbed(person), std::vector<std::string>{}) << "billing ticks, " << at;
        QTest::keyClick(person, Qt::Key_Escape);
        waitGone("user-dialog");

        click(root.get(), "users-roles");
        QDialog* roles = waitDialog("roles-dialog");
        letItSettle();
        EXPECT_EQ(fieldsOutOfSight(roles), std::vector<std::string>{}) << "roles, " << at;
        EXPECT_EQ(cutPageTexts(roles), std::vector<std::string>{}) << "roles, " << at;
        EXPECT_EQ(untabbed(roles), std::vector<std::string>{}) << "roles, " << at;
        QTest::keyClick(roles, Qt::Key_Escape);
        waitGone("roles-dialog");
      }
    }
  }
  // The last round ended at text size 1.5, so the usual size is put back on the root.
  ui::theme::AppTheme::light(ui::theme::AppLook::royal).applyTo(*root);
}

// The team and devices pages as the server answers them, narrow to wide, in
// every language, at the usual and the largest text size: every text whole,
// every control reached by Tab.
TEST_F(UsersPage, TheTeamAndDevicesPagesAreWholeAndReachedByTabAtEveryWidthAndLanguage) {
  // The owner's own number signs in from a second installation and joins the business, so the
  // devices page has another device to list besides the one under test.
  const devserver::Caller phone = server->signIn("+919800000001", "install-2");
  data::remote::ApiClient other(server->baseUrl(), *http);
  other.setToken(phone.token);
  call(other.joinBusiness(shopId, "Ravi's phone", "android"));
  struct Page {
    const char* path;
    const char* name;  // of its parts: "<name>-screen", "<name>-body", ...
  };
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    for (const double size : {1.0, 1.5}) {
      for (const Page& each : {Page{"/settings/users", "users"}, Page{"/settings/devices", "devices"}}) {
        for (const int width : {480, 640, 1100}) {
          // The page is shown anew in each of the 60 rounds and settled only after the theme is
          // applied, so the checks see the layout at the final text size.
          show(width, each.path);
          ui::theme::AppTheme::light(ui::theme::AppLook::royal).withTextScale(size).applyTo(*root);
          letItSettle();
          settle(each.name);
          const std::string at = std::string(each.path) + " in " + language + " at " + std::to_string(width) +
                                 " px, text " + std::to_string(size);
          QWidget* shown = find((std::string(each.name) + "-screen").c_str());
          // Stops the whole test, with the round named, because the two checks below would
          // otherwise work on a null widget.
          ASSERT_NE(shown, nullptr) << at;
          EXPECT_EQ(cutPageTexts(shown), std::vector<std::string>{}) << at;
          EXPECT_EQ(untabbed(shown), std::vector<std::string>{}) << at;
        }
      }
    }
  }
  ui::theme::AppTheme::light(ui::theme::AppLook::royal).applyTo(*root);
}

}  // namespace
}  // namespace tamvio::features::testing
