// Every sign-in page, the business chooser and the switch-business dialog in
// each language, over the stand-in server: no text stays English where the
// language has words of its own, and a change of language while a page is
// shown changes its texts.
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>

#include "../language_check.h"
#include "data/account/session_notifier.h"
#include "features/signin/business_chooser.h"
#include "signin_rig.h"

namespace tamvio::features::testing {
namespace {

using data::remote::testing::ownerPhone;
using data::session::Json;

// Runs its test once for each language code, which the helpers read through GetParam(). One helper
// sets the locale through the notifier, another fails on leftover English, and followsTheLanguage
// joins them in a round trip through English.
class SignInLanguages : public SignInTest, public ::testing::WithParamInterface<const char*> {
protected:
  // Searches the whole root unless a dialog is passed. A leftover text fails the test without
  // stopping it, so later pages are still checked.
  void speaks(const char* what, QWidget* top = nullptr) {
    settle();
    const auto left = englishLeftIn(shownTexts(top != nullptr ? top : root.get()), GetParam());
    EXPECT_TRUE(left.empty()) << what << " in " << GetParam() << ": " << ::testing::PrintToString(left);
  }
  void speak(const std::string& language) {
    data::account::testing::runTask(notifier->setLocale(language));
    settle();
  }
  // The page shown changes its texts with the language, and back.
  void followsTheLanguage(const char* what) {
    const std::string page = pageName();
    speak("en");
    std::vector<ShownText> english = shownTexts(root.get());
    // Sorted so that the comparison below depends on which texts are shown, not on the order the
    // widgets are found in.
    std::sort(english.begin(), english.end());
    speak(GetParam());
    EXPECT_EQ(pageName(), page);
    speaks(what);
    speak("en");
    std::vector<ShownText> again = shownTexts(root.get());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, english) << what << " back in English";
    // Ends in the tested language, because the caller's next steps check for it.
    speak(GetParam());
  }
};

TEST_P(SignInLanguages, EverySignInPageSpeaksTheLanguage) {
  launch({420, 820});
  speak(GetParam());
  ASSERT_TRUE(on("LoginScreen"));
  speaks("the number step");
  followsTheLanguage("the number step");
  type("phone", "9876543210");
  enter("phone");
  ASSERT_TRUE(until([&] { return shows("code"); })) << message();
  speaks("the code step");
  click("dev-code");
  enter("code");
  ASSERT_TRUE(on("PinSetupScreen")) << message();
  speaks("the first PIN");
  pin("1234");
  speaks("the second PIN");
  // Differs from the first entry, 1234, to bring up the mismatch; the PIN is then entered twice
  // afresh.
  pin("4321");
  speaks("the PIN mismatch");
  pin("1234");
  pin("1234");
  ASSERT_TRUE(on("StartScreen")) << message();
  ASSERT_TRUE(until([&] { return shows("business-name"); }));
  speaks("the first business's form");
  // No name has been typed, so the form is refused and its error texts can be checked too.
  click("gst-registered");
  click("create-business");
  speaks("the refused form");
  followsTheLanguage("the start page");

  data::account::testing::runTask(
      notifier->createBusiness(Json{{"name", "Shree Ganesh General Stores"}, {"gst_mode", "none"}}));
  ASSERT_TRUE(on("HomeScreen"));
  signin::showSwitchBusiness(page(), *context);
  QDialog* dialog = nullptr;
  // Looks the dialog up again on each try and waits for its add button, which is clicked below.
  ASSERT_TRUE(until([&] {
    dialog = root->findChild<QDialog*>("switch-business");
    return dialog != nullptr && dialog->findChild<QAbstractButton*>("add-business") != nullptr;
  }));
  speaks("the switch dialog's list", dialog);
  QTest::mouseClick(dialog->findChild<QAbstractButton*>("add-business"), Qt::LeftButton);
  speaks("the switch dialog's form", dialog);
  dialog->reject();

  data::account::testing::runTask(notifier->lock());
  ASSERT_TRUE(on("LockScreen"));
  speaks("the list of people");
  followsTheLanguage("the list of people");
  click((std::string("user-") + ownerPhone).c_str());
  pin("0000");
  // 0000 is not the 1234 set above, so one wrong entry leaves 4 tries. The wait lets the error
  // appear before its language is checked.
  ASSERT_TRUE(until([&] { return textOf("pin-error") == texts().wrongPin(4); }));
  speaks("the wrong PIN");
}

// English is not a value here; it serves as the baseline in followsTheLanguage.
INSTANTIATE_TEST_SUITE_P(Languages, SignInLanguages, ::testing::Values("hi", "bn", "gu", "mr"));

}  // namespace
}  // namespace tamvio::features::testing
