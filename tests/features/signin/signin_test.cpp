// The sign-in pages driven as a person would, against the stand-in server:
// the login by code, the PIN set-up, the lock screen and the business start.
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>

#include "l10n/areas/signin_tests.h"
#include "display/form_checks.h"
#include "features/signin/business_chooser.h"
#include "features/signin/login_screen.h"
#include "features/signin/pin_screens.h"
#include "features/signin/sign_in_actions.h"
#include "signin_rig.h"

namespace tamvio::features::testing {
namespace {

using data::remote::testing::ownerPhone;
using data::session::Json;

constexpr const char* ownerDigits = "9876543210";
// The two staff constants are one number in two forms: a person types the ten digits 9812345678,
// while the server and the session know it as +919812345678. The ownerDigits constant and
// ownerPhone are used as the same kind of pair.
constexpr const char* staffPhone = "+919812345678";
constexpr const char* staffDigits = "9812345678";
// Written out here instead of taken from texts(), so a change to this wording has to be made here
// as well.
constexpr const char* wrongCodeText = "The code is wrong or has expired. Ask for a new one.";

// The body of the last request to the path.
Json lastBody(const devserver::DevServer& server, const std::string& method, const std::string& path) {
  // Each matching request overwrites the one before, so the last one wins. With no match the
  // result is a default Json, which is why callers first wait for the page that follows the
  // request.
  Json body;
  for (const auto& request : server.requests())
    if (request.method == method && request.path == path) body = Json::parse(request.body);
  return body;
}

// Counts by exact path and takes no method, so a GET and a POST to the same path add to the same
// number.
int countOf(const devserver::DevServer& server, const std::string& path) {
  int count = 0;
  for (const auto& request : server.requests()) count += request.path == path ? 1 : 0;
  return count;
}

using SignInPages = SignInTest;

TEST_F(SignInPages, ANewNumberReachesItsNewBusinessThroughCodePinAndForm) {
  launch();
  ASSERT_TRUE(on("LoginScreen"));
  EXPECT_FALSE(shows("back"));  // nobody to go back to
  EXPECT_TRUE(shows("login-logo"));
  EXPECT_EQ(textOf("login-title"), texts().loginTitle());

  type("phone", ownerDigits);
  enter("phone");
  ASSERT_TRUE(until([&] { return shows("code"); })) << message();
  EXPECT_EQ(textOf("login-title"), texts().codeTitle());
  EXPECT_EQ(textOf("code-sent-to"), texts().codeSentTo(ownerPhone));
  // The code comes from the server itself, which lets the next check prove that the tile shows the
  // code really issued for this number.
  const std::string code = server->lastCode(ownerPhone).value();
  EXPECT_EQ(textOf("dev-code"), texts().devCode(code));
  click("dev-code");  // fills the field and does nothing else
  EXPECT_EQ(textOf("code"), code);
  EXPECT_FALSE(state().pendingLogin());
  enter("code");
  ASSERT_TRUE(on("PinSetupScreen")) << message();

  EXPECT_EQ(textOf("pin-title"), texts().choosePin());
  // Four digits complete an entry without any button. The first entry only moves the title from
  // choosing to confirming; the second, equal one leads on to the start page.
  pin("2580");
  EXPECT_EQ(textOf("pin-title"), texts().confirmPin());
  pin("2580");
  ASSERT_TRUE(on("StartScreen")) << message();
  EXPECT_EQ(state().users().size(), 1u);

  // No businesses yet: the form at once, with nothing to cancel back to.
  ASSERT_TRUE(until([&] { return shows("business-name"); })) << message();
  EXPECT_FALSE(shows("cancel-new-business"));
  EXPECT_FALSE(shows("gstin"));
  // The spaces around the name are part of the check: the request read back below must carry "Asha
  // Stores" without them.
  type("business-name", "  Asha Stores ");
  auto* states = find<QComboBox>("state-picker-field");
  ASSERT_NE(states, nullptr);
  EXPECT_EQ(states->currentIndex(), -1);  // nothing chosen at first
  states->setFocus();
  // Steps through the list with the keyboard and compares the state code in the item data, not the
  // row. The limit of 40 ends the loop if 29 is never reached, and the assertion below then
  // reports it.
  for (int i = 0; i < 40 && states->currentData().toString() != "29"; ++i) QTest::keyClick(states, Qt::Key_Down);
  ASSERT_EQ(states->currentData().toString(), "29");
  click("gst-registered");
  ASSERT_TRUE(shows("gstin"));
  // Checks the sample GSTIN against the form's own rule first, so that a sample the rule refuses
  // stops the test here and not as a puzzling wait for the home page.
  ASSERT_FALSE(display::gstinError(texts(), "27AAPFU0939F1ZV", "27", true));
  // Typed in lower case while state 29 is chosen. The field turns it to upper case, and its
  // leading 27 replaces the chosen 29, so the request must later carry state_code 27.
  type("gstin", "27aapfu0939f1zv");
  EXPECT_EQ(textOf("gstin"), "27AAPFU0939F1ZV");
  EXPECT_EQ(states->currentData().toString(), "27");  // the GSTIN names its state
  enter("gstin");
  ASSERT_TRUE(on("HomeScreen")) << message();

  const Json sent = lastBody(*server, "POST", "/api/v1/businesses");
  EXPECT_EQ(sent["name"], "Asha Stores");
  EXPECT_EQ(sent["state_code"], "27");
  EXPECT_EQ(sent["gst_mode"], "regular");
  EXPECT_EQ(sent["gstin"], "27AAPFU0939F1ZV");
  ASSERT_TRUE(state().business());
  EXPECT_EQ(state().business()->name, "Asha Stores");
}

TEST_F(SignInPages, TheCodeIsCheckedForTheNumberItWasSentToEvenWhenTheFieldChangedMeanwhile) {
  launch();
  ASSERT_TRUE(on("LoginScreen"));
  type("phone", ownerDigits);
  enter("phone");
  enter("phone");  // a second Enter while the request runs sends nothing more
  // The person edits the number before the answer arrives.
  auto* phone = find<QLineEdit>("phone");
  phone->clear();
  QTest::keyClicks(phone, staffDigits);
  ASSERT_TRUE(until([&] { return shows("code"); })) << message();
  EXPECT_EQ(countOf(*server, "/api/v1/auth/otp/request"), 1);
  // By now the field holds the staff number, yet the page must name the owner's, because that is
  // where the code went. The verify request and the pending login are held to the same number
  // below.
  EXPECT_EQ(textOf("code-sent-to"), texts().codeSentTo(ownerPhone));
  click("dev-code");
  enter("code");
  ASSERT_TRUE(on("PinSetupScreen")) << message();
  EXPECT_EQ(lastBody(*server, "POST", "/api/v1/auth/otp/verify")["phone"], ownerPhone);
  EXPECT_EQ(state().pendingLogin()->phone, ownerPhone);
}

TEST_F(SignInPages, TheNumberStepRefusesWhatIsNotAMobileNumberAndChangeNumberKeepsTheTexts) {
  launch();
  ASSERT_TRUE(on("LoginScreen"));
  // What cannot be typed at all.
  type("phone", "+98 a76-54321099");
  // The plus sign, the space, the letter and the hyphen drop out, which leaves 987654321099. The
  // field stops at ten digits, so the final 99 is lost too.
  EXPECT_EQ(textOf("phone"), "9876543210");
  find<QLineEdit>("phone")->clear();
  // The first has ten digits but begins with 5; the second begins well but has only nine digits.
  // Both can be typed, so it is the button that refuses them, and the count after the loop shows
  // that no request was sent.
  for (const char* refused : {"5876543210", "987654321"}) {
    find<QLineEdit>("phone")->clear();
    type("phone", refused);
    click("send-code");
    EXPECT_EQ(message(), texts().invalidPhone()) << refused;
    EXPECT_FALSE(shows("code"));
  }
  EXPECT_EQ(countOf(*server, "/api/v1/auth/otp/request"), 0);

  find<QLineEdit>("phone")->clear();
  type("phone", ownerDigits);
  click("send-code");
  ASSERT_TRUE(until([&] { return shows("code"); }));
  // The space is dropped and the field stops at six digits, so the 7 never gets in.
  type("code", "12 34567");
  EXPECT_EQ(textOf("code"), "123456");
  escape();  // back to the number step, as "Change number"
  EXPECT_EQ(textOf("phone"), ownerDigits);
  EXPECT_FALSE(shows("code"));
  find<QLineEdit>("phone")->clear();
  type("phone", staffDigits);
  click("send-code");
  ASSERT_TRUE(until([&] { return shows("code"); }));
  EXPECT_EQ(textOf("code-sent-to"), texts().codeSentTo(staffPhone));
  // The tile must follow the new number's code, although the code field below it still holds what
  // was typed for the earlier number.
  EXPECT_EQ(textOf("dev-code"), texts().devCode(server->lastCode(staffPhone).value()));
  EXPECT_EQ(textOf("code"), "123456");  // the code field kept its text
}

TEST_F(SignInPages, RefusalsOfTheServerShowTheirTexts) {
  launch();
  ASSERT_TRUE(on("LoginScreen"));
  type("phone", ownerDigits);
  enter("phone");
  ASSERT_TRUE(until([&] { return shows("code"); }));
  type("code", "000000");
  click("verify");
  ASSERT_TRUE(until([&] { return !message().empty(); }));
  EXPECT_EQ(message(), wrongCodeText);
  EXPECT_EQ(textOf("code"), "000000");  // left to correct
  EXPECT_TRUE(find<QPushButton>("verify")->isEnabled());

  // Five codes an hour for a number; the sixth request is refused.
  for (int sent = 1; sent < 5; ++sent) {
    click("change-number");
    click("send-code");
    ASSERT_TRUE(until([&] { return find<QPushButton>("send-code") == nullptr; })) << sent;
  }
  click("change-number");
  click("send-code");
  ASSERT_TRUE(until([&] { return message() == texts().tooManyTries(); })) << message();
  EXPECT_TRUE(shows("send-code"));  // the number step as it was
  EXPECT_TRUE(find<QPushButton>("send-code")->isEnabled());
}

// Requests to a server elsewhere, answered by the stand-in server.
class Forwarding : public QNetworkAccessManager {
public:
  explicit Forwarding(QUrl to) : to_(std::move(to)) {}

protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* body) override {
    QNetworkRequest forwarded(request);
    QUrl url = request.url();
    url.setScheme(to_.scheme());
    url.setHost(to_.host());
    url.setPort(to_.port());
    forwarded.setUrl(url);
    return QNetworkAccessManager::createRequest(op, forwarded, body);
  }

private:
  QUrl to_;
};

TEST_F(SignInPages, NoDevelopmentCodeTileWithAServerElsewhere) {
  Forwarding http(QUrl(QString::fromStdString(server->baseUrl())));
  client = std::make_unique<data::remote::ApiClient>("https://accounts.example.in", http,
                                                     data::remote::ApiClientOptions{});
  launch();
  ASSERT_TRUE(on("LoginScreen"));
  type("phone", ownerDigits);
  enter("phone");
  ASSERT_TRUE(until([&] { return shows("code"); })) << message();
  EXPECT_FALSE(shows("dev-code"));
  type("code", QString::fromStdString(server->lastCode(ownerPhone).value()));
  enter("code");
  EXPECT_TRUE(on("PinSetupScreen")) << message();
  // http is a local variable and is destroyed when this body ends, before TearDown() runs.
  // Whatever may still use it is therefore released here, from the outside in: the pages and
  // session first, then the notifier, then the client.
  close();
  notifier.reset();
  client.reset();
}

TEST_F(SignInPages, PinSetUpAsksAgainOnAMismatchAndTheBackArrowDropsTheLogin) {
  launch();
  logInThroughTheScreen(ownerDigits);
  // 1234 and 1243 differ, so both entries are thrown away and the pad asks for a first entry
  // again. The 1243 typed next counts as that first entry, not as another try at confirming 1234.
  pin("1234");
  pin("1243");
  EXPECT_EQ(textOf("pin-title"), texts().choosePin());
  EXPECT_EQ(textOf("pin-error"), texts().pinMismatch());
  pin("1243");
  EXPECT_EQ(textOf("pin-error"), "");  // gone once a first entry is complete
  EXPECT_EQ(textOf("pin-title"), texts().confirmPin());
  escape();  // as the back arrow
  ASSERT_TRUE(on("LoginScreen"));
  // Going back from the confirming step does not return to the first entry. It gives up the whole
  // login, and since no PIN was set, no user is left on this computer.
  EXPECT_FALSE(state().pendingLogin());
  EXPECT_TRUE(state().users().empty());
}

// A computer whose keyring is not running: the PIN set-up says so in the
// catalogue's words, logs the cause, and takes the PIN once the keyring is back.
TEST_F(SignInPages, AKeyringThatCannotBeReachedIsNamedAndLoggedAndThePinCanBeChosenAgain) {
  launch();
  logInThroughTheScreen(ownerDigits);
  // Switched on only after the code was accepted, so the failure falls on storing the PIN and not
  // on the login before it.
  credentials.unreachable = true;
  pin("1234");
  pin("1234");
  ASSERT_TRUE(until([&] { return !message().empty(); }));
  settle();  // the fresh pad shows
  EXPECT_EQ(message(), texts().credentialStoreUnavailable());
  EXPECT_NE(message(), texts().somethingWrong());
  const std::vector<core::ErrorEntry> logged = errorLog.entries();
  ASSERT_EQ(logged.size(), 1u);
  // The log holds the exception's type and its full cause, while the person saw only the
  // catalogue's sentence.
  EXPECT_EQ(logged.front().message,
            "tamvio::core::CredentialStoreUnavailable: no_backend: storing a secret failed: No keychain service available");
  EXPECT_EQ(logged.front().kind, core::ErrorEntry::errorKind);
  // Nothing was kept: the login waits for its PIN, from the first entry again.
  EXPECT_EQ(path(), "/pin");
  EXPECT_EQ(textOf("pin-title"), texts().choosePin());
  EXPECT_TRUE(state().users().empty());
  EXPECT_TRUE(state().pendingLogin());

  credentials.unreachable = false;
  pin("1234");
  pin("1234");
  ASSERT_TRUE(until([&] { return path() != "/pin"; })) << message();
  ASSERT_EQ(state().users().size(), 1u);
  // Still the one entry from the failed attempt: the successful one logs nothing.
  EXPECT_EQ(errorLog.entries().size(), 1u);
}

// What the PIN set-up logs besides showing it: the unexpected, not a server's answer.
TEST_F(SignInPages, PinSetUpLogsTheUnexpectedFailureButNotTheServersAnswer) {
  launch();
  // An ASSERT inside a helper returns from that helper only. This wrapper stops the test as well
  // when the helper failed, so the steps below never run without an open, locked business.
  ASSERT_NO_FATAL_FAILURE(lockedInAnOpenBusiness());
  click("add-person");
  logInThroughTheScreen(ownerDigits);  // the owner again: this computer joins the business as them

  // A 503 with a message in its body is an answer from the server: its text is shown word for word
  // and the error log stays empty.
  server->addFault(devserver::Fault::canned("/devices", 503, "application/json", R"({"message":"Down for a minute"})"));
  pin("1234");
  pin("1234");
  ASSERT_TRUE(until([&] { return !message().empty(); }));
  settle();  // the fresh pad shows
  EXPECT_EQ(message(), "Down for a minute");
  EXPECT_TRUE(errorLog.entries().empty());
  EXPECT_EQ(path(), "/pin");

  // The same two entries now fail in the credential store. That is unexpected, so the person gets
  // the general text and the log gets the exception's type and words.
  credentials.failWrites = true;
  pin("1234");
  pin("1234");
  // Waits for this particular text, not for just any message, because the bar may still be showing
  // the server's answer from the attempt before.
  ASSERT_TRUE(until([&] { return message() == texts().somethingWrong(); })) << message();
  ASSERT_EQ(errorLog.entries().size(), 1u);
  EXPECT_EQ(errorLog.entries().front().message, "std::runtime_error: credential store refused the write");
  EXPECT_EQ(path(), "/pin");
}

TEST_F(SignInPages, ARestartOpensTheLockScreenWithItsListAndNotMe) {
  launch();
  signInAs(ownerPhone, "2580");
  ASSERT_TRUE(on("StartScreen"));
  // A second launch() drops the pages and session and starts again over the same preferences and
  // credentials. The user signed in above must come back from there, and locked.
  launch();
  ASSERT_TRUE(on("LockScreen"));
  EXPECT_EQ(textOf("lock-title"), texts().appName());
  EXPECT_EQ(textOf("lock-line"), texts().whoIsUsing());
  const std::string card = std::string("user-") + ownerPhone;
  ASSERT_TRUE(shows(card.c_str()));  // one person, still a list
  EXPECT_FALSE(shows("pin-pad"));
  click(card.c_str());
  EXPECT_EQ(textOf("lock-line"), texts().enterPinFor(ownerPhone));  // no name: the number
  EXPECT_TRUE(shows("pin-pad"));
  escape();
  EXPECT_TRUE(shows(card.c_str()));
  click(card.c_str());
  click("not-me");
  EXPECT_EQ(textOf("lock-line"), texts().whoIsUsing());
  click(card.c_str());
  pin("2580");
  ASSERT_TRUE(on("StartScreen")) << message();
  EXPECT_FALSE(state().locked());
}

TEST_F(SignInPages, WrongPinsCountDownToTheLockOutAndARightOneStartsAgain) {
  launch();
  // Puts two people on this computer, staff first and then the owner, so that the tries can be
  // shown to be counted for each person separately.
  signInAs(staffPhone, "1111");
  data::account::testing::runTask(notifier->lock());
  signInAs(ownerPhone, "2580");
  launch();
  ASSERT_TRUE(on("LockScreen"));
  const std::string owner = std::string("user-") + ownerPhone;
  const std::string staff = std::string("user-") + staffPhone;

  click(staff.c_str());
  // Three wrong PINs leave 4, 3 and then 2 tries. The right PIN after them clears the count, which
  // is why the next wrong one, after locking, reports 4 again and not 1.
  for (int tries = 4; tries >= 2; --tries) {
    pin("0000");
    ASSERT_TRUE(until([&] { return textOf("pin-error") == texts().wrongPin(tries); })) << textOf("pin-error");
  }
  pin("1111");
  ASSERT_TRUE(on("StartScreen"));
  data::account::testing::runTask(notifier->lock());
  ASSERT_TRUE(on("LockScreen"));
  click(staff.c_str());
  pin("0000");
  ASSERT_TRUE(until([&] { return textOf("pin-error") == texts().wrongPin(4); })) << textOf("pin-error");
  click("not-me");

  click(owner.c_str());
  // The owner starts at 4 although staff already has a wrong try. Four wrong PINs count down to 1,
  // and the fifth, after the loop, locks the owner out: the card and the user are gone, while
  // staff stays.
  for (int tries = 4; tries >= 1; --tries) {
    pin("0000");
    ASSERT_TRUE(until([&] { return textOf("pin-error") == texts().wrongPin(tries); })) << textOf("pin-error");
    EXPECT_EQ(find<QPushButton>("pin-back")->isEnabled(), false);  // a fresh, empty pad
  }
  pin("0000");
  ASSERT_TRUE(until([&] { return shows("lock-error"); }));
  EXPECT_EQ(textOf("lock-error"), texts().pinLockedOut());
  EXPECT_FALSE(shows(owner.c_str()));
  EXPECT_TRUE(shows(staff.c_str()));
  EXPECT_EQ(state().users().size(), 1u);
}

TEST_F(SignInPages, AddAnotherPersonWithoutRightsInTheOpenBusinessIsTurnedAway) {
  launch();
  ASSERT_NO_FATAL_FAILURE(lockedInAnOpenBusiness());
  EXPECT_EQ(textOf("lock-title"), "Shree Traders");

  click("add-person");
  ASSERT_TRUE(on("LoginScreen"));
  click("back");
  ASSERT_TRUE(on("LockScreen"));
  EXPECT_EQ(state().users().size(), 1u);  // the session is as it was
  click("add-person");
  ASSERT_TRUE(on("LoginScreen"));
  escape();
  ASSERT_TRUE(on("LockScreen"));

  click("add-person");
  // The number and its code are good, so the refusal comes only once the PIN is confirmed. It
  // leads back to the lock screen, drops the login and leaves the owner and the open business
  // untouched.
  logInThroughTheScreen(staffDigits);
  pin("4444");
  pin("4444");
  ASSERT_TRUE(on("LockScreen")) << message();
  EXPECT_EQ(message(), texts().notAUserHere("Shree Traders"));
  EXPECT_FALSE(state().pendingLogin());
  EXPECT_EQ(state().users().size(), 1u);
  ASSERT_TRUE(state().business());
}

TEST_F(SignInPages, TheChooserListsTheBusinessesAndTheDialogSwitchesBetweenThem) {
  launch();
  signInAs(ownerPhone, "2580");
  const std::string other = core::uuidV7();
  {
    // Two businesses on the server, this computer registered in neither.
    auto owner = clientWith({});
    // Signs in as another installation, so the businesses belong to the owner while this computer
    // has yet to be registered in them. The chooser's subtitle below depends on that.
    signIn(*owner, ownerPhone, "install-elsewhere");
    createBusiness(*owner, businessId, "Asha Stores");
    createBusiness(*owner, other, "Bina Mart");
  }
  launch();
  ASSERT_TRUE(on("LockScreen"));
  click((std::string("user-") + ownerPhone).c_str());
  pin("2580");
  ASSERT_TRUE(on("StartScreen"));
  const std::string first = "business-" + businessId;
  const std::string second = "business-" + other;
  ASSERT_TRUE(until([&] { return shows(first.c_str()); })) << message();
  EXPECT_TRUE(shows("your-businesses"));
  EXPECT_FALSE(shows("business-name"));
  auto* card = find<QPushButton>(first.c_str());
  EXPECT_EQ(utf8(card->findChild<QLabel*>("card-subtitle")->text()), texts().joinReadOnly());

  click("add-business");
  EXPECT_TRUE(shows("business-name"));
  type("business-name", "Chetan Kirana");
  click("cancel-new-business");
  EXPECT_TRUE(shows(first.c_str()));
  click("add-business");
  EXPECT_EQ(textOf("business-name"), "Chetan Kirana");  // kept for the next time
  escape();
  EXPECT_TRUE(shows(first.c_str()));

  click(first.c_str());  // registers this computer, then opens
  ASSERT_TRUE(on("HomeScreen")) << message();
  ASSERT_TRUE(state().business());
  EXPECT_EQ(state().business()->id, businessId);

  features::signin::showSwitchBusiness(page(), *context);
  QDialog* dialog = nullptr;
  // The dialog's cards can arrive after the dialog itself, so it is looked up anew on each round
  // until the second business has its card.
  ASSERT_TRUE(until([&] {
    dialog = root->findChild<QDialog*>("switch-business");
    return dialog != nullptr && dialog->findChild<QPushButton*>(second.c_str()) != nullptr;
  }));
  EXPECT_EQ(dialog->findChild<QLabel*>("your-businesses"), nullptr);
  auto* open = dialog->findChild<QPushButton*>(first.c_str());
  // The open one is drawn as the current business, not greyed out, and cannot be tapped.
  EXPECT_TRUE(open->isEnabled());
  EXPECT_TRUE(open->property("selected").toBool());
  EXPECT_TRUE(open->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(open->focusPolicy(), Qt::NoFocus);
  // The number of requests before the tap. The same number afterwards proves that tapping the open
  // business asks the server for nothing.
  const int opens = int(server->requests().size());
  QTest::mouseClick(open, Qt::LeftButton);
  settle();
  EXPECT_EQ(int(server->requests().size()), opens);
  EXPECT_EQ(root->findChild<QDialog*>("switch-business"), dialog);
  EXPECT_EQ(state().business()->id, businessId);
  // Registered just now, this computer is view only until the owner lets it bill.
  EXPECT_EQ(utf8(open->findChild<QLabel*>("card-subtitle")->text()), texts().readOnlyShort());
  // Choosing a business closes and deletes the dialog, which would leave the plain pointer
  // dangling. QPointer turns null at that moment, so it can be waited on.
  QPointer<QDialog> shown(dialog);
  QTest::mouseClick(dialog->findChild<QPushButton*>(second.c_str()), Qt::LeftButton);
  ASSERT_TRUE(until([&] { return shown.isNull(); }));
  ASSERT_TRUE(state().business());
  EXPECT_EQ(state().business()->id, other);
}

TEST_F(SignInPages, AFailedFetchOffersTryAgainAndLogOutLeadsToTheOthers) {
  launch();
  signInAs(staffPhone, "1111");
  data::account::testing::runTask(notifier->lock());
  signInAs(ownerPhone, "2580");
  ASSERT_TRUE(on("StartScreen"));
  ASSERT_TRUE(until([&] { return shows("business-name"); }));

  // The form refuses what is missing and sends nothing.
  const int creates = countOf(*server, "/api/v1/businesses");
  click("create-business");
  EXPECT_EQ(textOf("business-name-error"), texts().required());
  type("business-name", "Asha Stores");
  // With the name filled in, turning GST on while the GSTIN is still empty moves the refusal to
  // that field.
  click("gst-registered");
  click("create-business");
  EXPECT_EQ(textOf("gstin-error"), texts().invalidGstin());
  EXPECT_EQ(countOf(*server, "/api/v1/businesses"), creates);

  server->stop();
  // The second click turns GST off again. The form is then complete, so this attempt gets past its
  // checks and meets the stopped server.
  click("gst-registered");
  click("create-business");
  ASSERT_TRUE(until([&] { return message() == texts().noInternet(); })) << message();
  EXPECT_FALSE(state().business());
  EXPECT_EQ(textOf("business-name"), "Asha Stores");

  // The server is still stopped. The PIN opens the start page all the same, and only the list of
  // businesses fails, with a button to try again.
  launch();
  click((std::string("user-") + ownerPhone).c_str());
  pin("2580");
  ASSERT_TRUE(on("StartScreen"));
  ASSERT_TRUE(until([&] { return shows("retry"); }));
  EXPECT_TRUE(page()->findChild<QLabel*>() != nullptr);
  bool saysNoInternet = false;
  for (auto* label : find("businesses-failed")->findChildren<QLabel*>())
    saysNoInternet |= utf8(label->text()) == texts().noInternet();
  EXPECT_TRUE(saysNoInternet);
  click("retry");
  EXPECT_FALSE(shows("businesses-loading"));  // the failure stays until the new answer
  ASSERT_TRUE(until([&] { return shows("retry"); }));

  // Logging out removes the owner from this computer, unlike locking, which keeps the card. Staff
  // is still there, so the lock screen follows and not the login page.
  click("logout");
  ASSERT_TRUE(on("LockScreen"));
  EXPECT_TRUE(shows((std::string("user-") + staffPhone).c_str()));
  EXPECT_FALSE(shows((std::string("user-") + ownerPhone).c_str()));
}

// Tab until the named control has the focus, then press it with Space.
void pressByKeyboard(const std::string& name) {
  // The focus is checked before Tab is pressed, so a control that already has it is pressed at
  // once. The limit of 30 turns an unreachable control into a failure instead of an endless loop.
  for (int i = 0; i < 30; ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && utf8(focus->objectName()) == name) {
      QTest::keyClick(focus, Qt::Key_Space);
      settle();
      return;
    }
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  ADD_FAILURE() << name << " cannot be reached with Tab";
}

// A tap on the development-code tile hands the keyboard back to the code
// field, so Enter logs in without another click.
TEST_F(SignInPages, EnterAfterTappingTheCodeTileLogsIn) {
  launch();
  ASSERT_TRUE(on("LoginScreen"));
  type("phone", ownerDigits);
  enter("phone");
  ASSERT_TRUE(until([&] { return shows("code"); })) << message();
  auto* tile = find<QAbstractButton>("dev-code");
  ASSERT_NE(tile, nullptr);
  QTest::mouseClick(tile, Qt::LeftButton);
  settle();
  EXPECT_EQ(textOf("code"), server->lastCode(ownerPhone).value());
  EXPECT_FALSE(state().pendingLogin()) << "the tap itself logs nobody in";
  // Return goes to whatever has the focus, not to the field by name, so the test would fail if the
  // tile had kept the keyboard.
  ASSERT_EQ(QApplication::focusWidget(), find("code"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(on("PinSetupScreen")) << message();
}

TEST_F(SignInPages, TheWholeWayByKeyboardAlone) {
  launch();
  ASSERT_TRUE(on("LoginScreen"));
  // Types into whichever field has the focus and submits with Return. It names no field, so each
  // use also checks that the page put the focus in the right place by itself.
  auto typeIntoFocus = [](const QString& text) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  };
  typeIntoFocus(ownerDigits);
  ASSERT_TRUE(until([&] { return shows("code"); })) << message();
  ASSERT_EQ(QApplication::focusWidget(), find("code"));
  pressByKeyboard("dev-code");
  // This brings the focus to the code field. The Space it presses there does no harm, because the
  // field drops spaces.
  pressByKeyboard("code");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(on("PinSetupScreen")) << message();
  for (int entry = 0; entry < 2; ++entry) {
    for (const char digit : std::string("2580")) pressByKeyboard("pin-" + std::string(1, digit));
  }
  ASSERT_TRUE(on("StartScreen")) << message();
  ASSERT_TRUE(until([&] { return shows("business-name"); }));
  // Only the name is given, and Return sends the form. The request must then carry the gst_mode
  // "none" that applies when nothing is chosen.
  typeIntoFocus("Asha Stores");
  ASSERT_TRUE(on("HomeScreen")) << message();
  EXPECT_EQ(lastBody(*server, "POST", "/api/v1/businesses")["gst_mode"], "none");

  data::account::testing::runTask(notifier->lock());
  ASSERT_TRUE(on("LockScreen"));
  pressByKeyboard(std::string("user-") + ownerPhone);
  for (const char digit : std::string("2580")) pressByKeyboard("pin-" + std::string(1, digit));
  // The business was open when the session was locked, so the PIN leads straight back to it,
  // without the start page.
  EXPECT_TRUE(on("HomeScreen")) << message();
}

TEST(NewBusinessForm, SendsOnlyWhatWasChosen) {
  struct Case {
    std::optional<std::string> state;
    bool gst;
    const char* gstin;
    const char* expected;
  };
  // With GST off, a GSTIN left in its field is not sent, and without a state the state_code key is
  // missing altogether. With GST on, " 27aapfu0939f1zv " is trimmed and put in upper case.
  const Case cases[] = {
      {std::nullopt, false, "27aapfu0939f1zv", R"({"name":"Asha Stores","gst_mode":"none"})"},
      {"27", false, "", R"({"name":"Asha Stores","state_code":"27","gst_mode":"none"})"},
      {"27", true, " 27aapfu0939f1zv ",
       R"({"name":"Asha Stores","state_code":"27","gst_mode":"regular","gstin":"27AAPFU0939F1ZV"})"},
  };
  // Compares the whole text, so an extra key or a different order of keys fails too.
  for (const Case& c : cases) {
    EXPECT_EQ(features::signin::newBusinessForm(" Asha Stores ", c.state, c.gst, c.gstin).dump(), c.expected);
  }
}

TEST(PersonNames, InitialsKeepTheirVowelSignsAndMissingNamesShowTheNumber) {
  using features::signin::avatarInitial;
  EXPECT_EQ(utf8(avatarInitial("asha")), "A");
  // The first letter and its vowel sign are two code points shown as one character. Taking only
  // the first would show स in place of सी; the Gujarati name below is the same case.
  EXPECT_EQ(utf8(avatarInitial(QString::fromUtf8("सीता"))), "सी");
  EXPECT_EQ(utf8(avatarInitial(QString::fromUtf8("ગીતા"))), "ગી");
  EXPECT_EQ(utf8(avatarInitial("")), "");
  data::session::DeviceUser user{.id = "u", .phone = ownerPhone};
  EXPECT_EQ(utf8(features::signin::personTitle(user)), ownerPhone);
  // An empty name counts as a missing one: both fall back to the phone number.
  user.name = "";
  EXPECT_EQ(utf8(features::signin::personTitle(user)), ownerPhone);
  user.name = "Asha";
  EXPECT_EQ(utf8(features::signin::personTitle(user)), "Asha");
}

}  // namespace
}  // namespace tamvio::features::testing
