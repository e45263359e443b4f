// The PIN pad on its own, and every sign-in page in each language at the
// widths it is given, with no text cut off and none left in English where
// the language has words of its own; a page shown follows a change of language.
#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QCoro/QCoroFuture>

#include "features/signin/business_chooser.h"
#include "features/signin/pin_screens.h"
#include "../cut_texts.h"
#include "../language_check.h"
#include "l10n/areas/signin_tests.h"
#include "signin_rig.h"

namespace tamvio::features::testing {
namespace {

using data::remote::testing::ownerPhone;
using data::session::Json;

TEST(PinPad, FourDigitsSubmitOnceAndOnlyItsKeysEnterDigits) {
  tamvio::testing::offscreenApplication();
  std::vector<std::string> entered;
  std::optional<QPromise<bool>> answer;
  signin::PinPad pad(
      [&](std::string pin) -> QCoro::Task<bool> {
        entered.push_back(pin);
        answer.emplace();
        answer->start();
        QFuture<bool> decided = answer->future();
        co_return co_await decided;
      },
      "Wrong PIN. 4 tries left.");
  pad.show();
  auto key = [&](const char* name) { return pad.findChild<QAbstractButton*>(name); };
  EXPECT_EQ(pad.findChild<QLabel*>("pin-error")->text(), "Wrong PIN. 4 tries left.");
  EXPECT_FALSE(key("pin-back")->isEnabled());
  QTest::keyClicks(&pad, "12");  // typing enters nothing
  QTest::keyClicks(key("pin-1"), "12");
  EXPECT_EQ(pad.digits(), "");

  QTest::mouseClick(key("pin-7"), Qt::LeftButton);
  QTest::mouseClick(key("pin-0"), Qt::LeftButton);
  EXPECT_TRUE(key("pin-back")->isEnabled());
  QTest::mouseClick(key("pin-back"), Qt::LeftButton);
  EXPECT_EQ(pad.digits(), "7");
  for (const char* name : {"pin-1", "pin-2", "pin-3", "pin-9", "pin-4"}) QTest::mouseClick(key(name), Qt::LeftButton);
  ASSERT_EQ(entered, std::vector<std::string>{"7123"});  // the fourth digit submitted; more are ignored
  EXPECT_EQ(pad.digits(), "7123");
  EXPECT_FALSE(key("pin-back")->isEnabled());  // busy while the parent decides

  answer->addResult(false);
  answer->finish();
  QTRY_COMPARE(pad.digits(), std::string());
  EXPECT_FALSE(key("pin-back")->isEnabled());
  for (const char* name : {"pin-5", "pin-6", "pin-7", "pin-8"}) QTest::mouseClick(key(name), Qt::LeftButton);
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered.back(), "5678");
  answer->addResult(true);
  answer->finish();
  QTRY_VERIFY(key("pin-back")->isEnabled());
  EXPECT_EQ(pad.digits(), "5678");  // taken: the parent's page goes away
}

class LayoutTest : public SignInTest {
protected:
  // The switch dialog over the open business, once its list is shown; null when it never is.
  QDialog* openSwitchDialog() {
    signin::showSwitchBusiness(page(), *context);
    QDialog* dialog = nullptr;
    const bool shown = until([&] {
      dialog = root->findChild<QDialog*>("switch-business");
      return dialog != nullptr && dialog->findChild<QAbstractButton*>("add-business") != nullptr;
    });
    return shown ? dialog : nullptr;
  }
};

class EveryLanguage : public LayoutTest, public ::testing::WithParamInterface<const char*> {
protected:
  // The page (or dialog) at its width, with nothing cut off.
  void fits(const char* what, QWidget* top = nullptr) {
    const std::vector<std::string> cut = cutTexts(top != nullptr ? top : root.get());
    EXPECT_TRUE(cut.empty()) << what << " in " << GetParam() << ": " << ::testing::PrintToString(cut);
    const auto left = englishLeftIn(shownTexts(top != nullptr ? top : root.get()), GetParam());
    EXPECT_TRUE(left.empty()) << what << " in " << GetParam() << ": " << ::testing::PrintToString(left);
  }
  void speak(const std::string& language) {
    data::account::testing::runTask(notifier->setLocale(language));
    settle();
  }
  // The page shown takes the texts of another language at once, and its own again.
  void followsTheLanguage(const char* what) {
    const std::string page = pageName();
    for (const char* other : {"en", "hi", "bn", "gu", "mr"}) {
      if (std::string_view(other) == GetParam()) continue;
      speak(other);
      EXPECT_EQ(pageName(), page);
      const auto left = englishLeftIn(shownTexts(root.get()), other);
      EXPECT_TRUE(left.empty()) << what << " switched to " << other << ": " << ::testing::PrintToString(left);
    }
    speak(GetParam());
    EXPECT_EQ(pageName(), page);
    EXPECT_EQ(texts().localeName(), GetParam());
  }
};

TEST_P(EveryLanguage, NoTextIsCutOffOnAnySignInPage) {
  launch({420, 820});
  data::account::testing::runTask(notifier->setLocale(GetParam()));
  ASSERT_TRUE(on("LoginScreen"));
  ASSERT_EQ(texts().localeName(), GetParam());
  fits("the number step");
  followsTheLanguage("the number step");
  type("phone", "9876543210");
  enter("phone");
  ASSERT_TRUE(until([&] { return shows("code"); })) << message();
  fits("the code step");
  click("dev-code");
  enter("code");
  ASSERT_TRUE(on("PinSetupScreen")) << message();
  fits("the first PIN");
  pin("1234");
  fits("the second PIN");
  pin("4321");
  fits("the PIN mismatch");
  pin("1234");
  pin("1234");
  ASSERT_TRUE(on("StartScreen")) << message();
  root->resize(640, 820);
  ASSERT_TRUE(until([&] { return shows("business-name"); }));
  fits("the first business's form");
  click("gst-registered");
  click("create-business");
  fits("the refused form");
  followsTheLanguage("the start page");

  data::account::testing::runTask(
      notifier->createBusiness(Json{{"name", "Shree Ganesh General Stores"}, {"gst_mode", "none"}}));
  ASSERT_TRUE(on("HomeScreen"));
  QDialog* dialog = openSwitchDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->resize(480, 600);
  fits("the switch dialog's list", dialog);
  QTest::mouseClick(dialog->findChild<QAbstractButton*>("add-business"), Qt::LeftButton);
  fits("the switch dialog's form", dialog);
  dialog->reject();

  root->resize(420, 820);
  data::account::testing::runTask(notifier->lock());
  ASSERT_TRUE(on("LockScreen"));
  fits("the list of people");
  followsTheLanguage("the list of people");
  click((std::string("user-") + ownerPhone).c_str());
  pin("0000");
  ASSERT_TRUE(until([&] { return textOf("pin-error") == texts().wrongPin(4); }));
  fits("the wrong PIN");
}

// The visible controls under `top` that got less height than they need at their width.
std::vector<std::string> squashed(QWidget* top) {
  settle();
  std::vector<std::string> short_;
  for (QWidget* widget : top->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QLineEdit*>(widget) != nullptr ||
                         qobject_cast<QComboBox*>(widget) != nullptr ||
                         qobject_cast<QAbstractButton*>(widget) != nullptr;
    if (!control || !widget->isVisibleTo(top)) continue;
    const int needed =
        widget->hasHeightForWidth() ? widget->heightForWidth(widget->width()) : widget->sizeHint().height();
    if (widget->height() < needed)
      short_.push_back(utf8(widget->objectName()) + ": " + std::to_string(widget->height()) + " of " +
                       std::to_string(needed));
  }
  return short_;
}

// The switch dialog is as tall as what it shows needs, list or form, up to
// its greatest height; beyond that its content scrolls instead of shrinking.
TEST_F(LayoutTest, TheSwitchDialogFitsItsFormAsWellAsItsList) {
  launch({1000, 760});
  signInAs(ownerPhone, "2580");
  data::account::testing::runTask(notifier->createBusiness(Json{{"name", "Asha Stores"}, {"gst_mode", "none"}}));
  ASSERT_TRUE(on("HomeScreen"));
  QDialog* dialog = openSwitchDialog();
  ASSERT_NE(dialog, nullptr);
  settle();
  EXPECT_EQ(squashed(dialog), std::vector<std::string>{}) << "the list";
  const int listHeight = dialog->height();

  QTest::mouseClick(dialog->findChild<QAbstractButton*>("add-business"), Qt::LeftButton);
  EXPECT_EQ(squashed(dialog), std::vector<std::string>{}) << "the form";
  EXPECT_GT(dialog->height(), listHeight);
  EXPECT_LE(dialog->height(), 600);
  // More to show than the dialog may be tall: the form scrolls, nothing shrinks.
  QTest::keyClick(dialog->findChild<QCheckBox*>("gst-registered"), Qt::Key_Space);
  QTest::mouseClick(dialog->findChild<QAbstractButton*>("create-business"), Qt::LeftButton);
  EXPECT_EQ(squashed(dialog), std::vector<std::string>{}) << "the refused form";
  EXPECT_LE(dialog->height(), 600);

  QTest::mouseClick(dialog->findChild<QAbstractButton*>("cancel-new-business"), Qt::LeftButton);
  settle();
  EXPECT_EQ(dialog->height(), listHeight);  // back to the list's own height
  dialog->reject();
  settle();
}

// The program runs on a desktop: a business this computer has not joined yet
// says so of the computer, never of a phone.
TEST(BusinessCard, AnUnjoinedBusinessSpeaksOfThisComputerInEveryLanguage) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"en", {"phone", "Phone"}}, {"hi", {"\u092b\u093c\u094b\u0928", "\u092b\u094b\u0928"}},
      {"mr", {"\u092b\u094b\u0928"}}, {"gu", {"\u0aab\u0acb\u0aa8"}}, {"bn", {"\u09ab\u09cb\u09a8"}}};
  for (const auto& [language, phoneWords] : cases) {
    const auto texts = l10n::localizationsFor(language);
    const std::string line = l10n::SigninTestsTexts::of(*texts).joinReadOnly();
    for (const std::string& word : phoneWords) EXPECT_EQ(line.find(word), std::string::npos) << language << ": " << line;
  }
  EXPECT_EQ(l10n::SigninTestsTexts::of(*l10n::localizationsFor("en")).joinReadOnly(),
            "Open on this computer (view only)");
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage, ::testing::Values("en", "hi", "bn", "gu", "mr"));

}  // namespace
}  // namespace tamvio::features::testing
