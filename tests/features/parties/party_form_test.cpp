// The party form as a person uses it: a new party from the route's name saved
// with only what was typed, an edit sending only its changed columns, the
// checks under the fields, the new party's id handed to whoever asked, and
// leaving with typed changes asked about first.
#include "parties_rig.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtCore/QFuture>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>

#include "app/errors/error_hooks.h"

namespace tamvio::features::testing {
namespace {

class PartyForm : public PartiesRig {
protected:
  // The list is opened first and the form pushed on top of it, so that closing the form has a page
  // to return to; the tests expect /parties after a save or a leave. A failed assertion here ends
  // just this helper, not the test that called it.
  void openForm(const std::string& path) {
    open("/parties");
    root->router().push(path);
    letItSettle();
    ASSERT_EQ(shownPage(), "party-form-screen");
  }
};

TEST_F(PartyForm, ANewPartyStartsWithTheRouteNameAndSavesOnlyWhatWasTyped) {
  openForm("/party/new?name=Meera%20Joshi");
  EXPECT_EQ(labelText("app-bar-title"), "Add customer or supplier");
  EXPECT_EQ(find<QLineEdit>("party-name")->text(), "Meera Joshi");
  EXPECT_EQ(focusedName(), "party-name");
  key(Qt::Key_Tab);
  EXPECT_EQ(focusedName(), "party-phone");
  typeText("98230 12345");
  key(Qt::Key_Return);
  EXPECT_EQ(where(), "/parties");
  // Neither a type nor an opening balance is in the record, though the form has controls for both:
  // what was not touched is not sent.
  EXPECT_EQ(lastPayload("party"), R"({"name":"Meera Joshi","phone":"98230 12345"})");
}

TEST_F(PartyForm, AnEditSendsOnlyTheChangedColumnsAndNoChangeSendsNothing) {
  data::repositories::PartyOptions options;
  options.address = "12 Tilak Road";
  options.pincode = "411030";
  options.stateCode = "27";
  // In paise: 5,000,000 is 50,000 rupees, which the field shows as 50000, with no decimals when
  // there are no odd paise.
  options.creditLimitPaise = 5'000'000;
  const std::string id = books().parties().addParty("Joshi Sweets", "98230 55555", options);

  openForm("/party/" + id + "/edit");
  EXPECT_EQ(labelText("app-bar-title"), "Edit customer or supplier");
  EXPECT_EQ(find<QLineEdit>("party-credit-limit")->text(), "50000");
  EXPECT_EQ(find<QComboBox>("party-state")->currentText(), "Maharashtra");
  // Counted after the party was added, so that records from the set-up do not blur the check that
  // an unchanged save adds none.
  const std::int64_t before = outboxRows();
  key(Qt::Key_Return);  // nothing changed
  EXPECT_EQ(where(), "/parties");
  EXPECT_EQ(outboxRows(), before);

  root->router().push("/party/" + id + "/edit");
  letItSettle();
  // Cleared directly, since typeInto looks for a single-line edit and the address is a multi-line
  // one. The typing that follows also moves the focus on, so Enter is pressed in a single-line
  // field.
  find<QPlainTextEdit>("party-address")->clear();
  typeInto("party-pincode", "411001");
  typeInto("party-credit-limit", "75,000");
  key(Qt::Key_Return);
  EXPECT_EQ(where(), "/parties");
  EXPECT_EQ(lastPayload("party"), R"({"address":null,"pincode":"411001","credit_limit_paise":7500000})");
  // Read back from the table: name and phone, which the record left out, keep their values beside
  // the new PIN code.
  EXPECT_EQ(text("SELECT name || ' ' || phone || ' ' || pincode FROM parties WHERE id = ?", id),
            "Joshi Sweets 98230 55555 411001");
}

TEST_F(PartyForm, WrongFieldsAreToldUnderThemAndNothingIsSaved) {
  struct Case {
    const char* field;
    const char* typed;
    const char* error;
    const char* says;
  };
  // Each row spoils one field of a form that is otherwise fine. The empty text in the first row
  // matters, as typeInto deletes the name the route filled in before typing nothing.
  const Case cases[] = {
      {"party-name", "", "party-name-error", "Required"},
      {"party-gstin", "27AAACR5055K1Z8", "party-gstin-error",
       "This GSTIN has a typing mistake: its last character does not match. Please check it."},
      {"party-gstin", "27AAACR5055K1Z7", "party-gstin-error", "Choose your state first"},
      {"party-pincode", "01234", "party-pincode-error", "A PIN code has 6 digits, like 123456"},
      {"party-credit-limit", "200000000", "party-credit-limit-error", "Up to ₹10 crore"},
  };
  for (const Case& c : cases) {
    // A fresh form for each case, so an error left from the one before cannot be taken for this
    // one's.
    openForm("/party/new?name=Checked");
    const std::int64_t before = outboxRows();
    typeInto(c.field, c.typed);
    key(Qt::Key_Return);
    EXPECT_EQ(labelText(c.error), c.says) << c.field << " " << c.typed;
    EXPECT_EQ(where(), "/party/new") << c.field;
    EXPECT_EQ(outboxRows(), before) << c.field;
  }
  // The state chosen, the same GSTIN passes.
  auto* state = find<QComboBox>("party-state");
  state->setCurrentIndex(state->findText("Maharashtra"));
  // A combo box emits activated only when a user picks an entry, not when the index is set from
  // code, so the signal is sent by hand for the form to hear of the choice.
  emit state->activated(state->currentIndex());
  typeInto("party-gstin", "27aaacr5055k1z7");
  typeInto("party-pincode", "");
  // The form is still the last case's and holds 200000000, which would block the save.
  typeInto("party-credit-limit", "");
  typeInto("party-name", "GST Checked");
  key(Qt::Key_Return);
  EXPECT_EQ(where(), "/parties");
  EXPECT_EQ(text("SELECT gstin || ' ' || state_code FROM parties WHERE name = ?", "GST Checked"),
            "27AAACR5055K1Z7 27");
}

TEST_F(PartyForm, TheNewPartysIdIsHandedToTheOneWhoAskedAndAnOldBalanceIsKept) {
  open("/parties");
  // The outer optional tells whether an answer has come, the inner one whether it carries an id; a
  // form left without saving can so be told from one still open.
  std::optional<std::optional<std::string>> handed;
  // The coroutine gets what it needs as parameters rather than captures: the lambda is a
  // temporary, gone before the wait ends, whereas parameters live in the coroutine's frame. The
  // references stay good because the test waits for the answer before it returns.
  app::detached(
      [](app::Router& router, std::optional<std::optional<std::string>>& out) -> QCoro::Task<void> {
        auto pushed = router.pushForValue("/party/new?name=Farhan%20Ali");
        out = co_await pushed;
      }(root->router(), handed),
      [](std::exception_ptr) { ADD_FAILURE() << "the wait failed"; });
  letItSettle();
  ASSERT_EQ(shownPage(), "party-form-screen");
  press("segment-give");
  typeInto("party-opening", "350");
  key(Qt::Key_Return);
  RootRig::runUntil([&] { return handed.has_value(); });
  ASSERT_TRUE(handed && *handed);
  EXPECT_EQ(**handed, partyIdNamed("Farhan Ali"));
  EXPECT_EQ(where(), "/parties");
  // A positive sum means the party owes the shop. The 350 rupees were entered as money to give, so
  // they count as -35000 paise.
  EXPECT_EQ(count("SELECT sum(debit_paise - credit_paise) FROM ledger_entries WHERE party_id = '" + **handed + "'"),
            -35000);
}

TEST_F(PartyForm, LeavingWithTypedChangesAsksFirst) {
  openForm("/party/new");
  key(Qt::Key_Escape);  // nothing typed: gone at once
  EXPECT_EQ(where(), "/parties");

  root->router().push("/party/new");
  letItSettle();
  // No field is named: the keys go to the name, which has the keyboard when the form opens.
  typeText("Half typed");
  key(Qt::Key_Escape);
  RootRig::runUntil([] { return dialog("party-leave-dialog") != nullptr; });
  ASSERT_NE(dialog("party-leave-dialog"), nullptr);
  QTest::mouseClick(dialog("party-leave-dialog")->findChild<QAbstractButton*>("party-leave-keep"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(where(), "/party/new");
  EXPECT_EQ(find<QLineEdit>("party-name")->text(), "Half typed");

  press("back");  // the arrow asks the same
  RootRig::runUntil([] { return dialog("party-leave-dialog") != nullptr; });
  // Counted before the leave is confirmed, to show that dropping the typed text records nothing.
  const std::int64_t before = outboxRows();
  QTest::mouseClick(dialog("party-leave-dialog")->findChild<QAbstractButton*>("party-leave-confirm"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(where(), "/parties");
  EXPECT_EQ(outboxRows(), before);
}

}  // namespace
}  // namespace tamvio::features::testing
