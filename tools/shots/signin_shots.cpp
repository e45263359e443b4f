/*
 * Builds the sign-in pages and the business switcher with made-up answers in place of an account,
 * and drives them by pressing buttons found by object name. Each shot hands a lambda to `page`,
 * which makes the screen over a `ShotActions`, gives the actions to that screen and applies the
 * theme last. Presses therefore happen inside the lambda, before the caller has the widget. What a
 * screen can show follows from the two arguments of `ShotActions`: whether a business is open and
 * which ones there are to choose from.
 */
#include "signin_shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include "ui/theme/app_theme.h"
#include "data/account/session_errors.h"
#include "features/signin/business_chooser.h"
#include "features/signin/login_screen.h"
#include "features/signin/pin_screens.h"
#include "features/signin/sign_in_actions.h"
#include "l10n/app_localizations.h"

namespace tamvio::shots {
namespace {

using data::session::BusinessChoice;
using data::session::DeviceUser;
using data::session::Session;

// Answers at once, from made-up people and businesses; owned by the page it serves.
class ShotActions : public QObject, public features::signin::SignInActions {
public:
  // The two users are there in every shot, the second without a name; `businessOpen` only decides
  // whether the session also holds a business.
  ShotActions(bool businessOpen, std::vector<BusinessChoice> businesses)
      : session_(Session::Fields{
            .installId = "install",
            .users = {DeviceUser{.id = "u1", .phone = "+919876543210", .name = "Sita Devi"},
                      DeviceUser{.id = "u2", .phone = "+919812345678"}},
            .business = businessOpen ? std::optional(data::session::ActiveBusiness{"b1", "Shree Ganesh Stores", "d1",
                                                                                     true, "a1"})
                                     : std::nullopt}),
        businesses_(std::move(businesses)) {}

  const Session* session() const override { return &session_; }
  QCoro::Task<std::optional<std::string>> requestOtp(std::string) override { co_return "482913"; }
  QCoro::Task<void> verifyOtp(std::string, std::string) override { co_return; }
  QCoro::Task<void> setPin(std::string) override { co_return; }
  QCoro::Task<void> cancelLogin() override { co_return; }
  // No coroutine keyword in the body, so this throws from the call itself, before there is a task
  // to await. Every PIN is refused.
  QCoro::Task<void> unlock(std::string, std::string) override { throw data::account::WrongPin(3); }
  QCoro::Task<void> logout() override { co_return; }
  QCoro::Task<std::vector<BusinessChoice>> businesses() override { co_return businesses_; }
  QCoro::Task<void> openBusiness(BusinessChoice) override { co_return; }
  QCoro::Task<void> createBusiness(data::session::Json) override { co_return; }

private:
  Session session_;
  std::vector<BusinessChoice> businesses_;
};

// One choice of each kind: an owner and a staff member with a grant for this device, the flag true
// in one and false in the other, and an owner with no grant at all.
std::vector<BusinessChoice> someBusinesses() {
  return {BusinessChoice{"b1", "Shree Ganesh Stores", "owner", {}, data::session::DeviceGrant{"d1", true, "a1"}},
          BusinessChoice{"b2", "Bina Mart", "staff", {}, data::session::DeviceGrant{"d2", false, "b7"}},
          BusinessChoice{"b3", "Asha Medical", "owner", {}, std::nullopt}};
}

// The page over its own actions, in the shot's theme.
template <typename Make>
QWidget* page(ShotContext& c, ShotActions* actions, Make make) {
  QWidget* made = make(*actions);
  // As a child, the actions are deleted in the base destructor of the screen, after the screen's
  // own destructor has run, so the reference it holds stays good to the end.
  actions->setParent(made);
  made->setObjectName("page");
  (c.dark ? ui::theme::AppTheme::dark(ui::theme::AppLook::royal) : ui::theme::AppTheme::light(ui::theme::AppLook::royal)).applyTo(*made);
  return made;
}

void press(QWidget* page, const char* name) {
  // Several buttons may share a name, on different steps of a page. Visibility is asked relative
  // to the page, which works although the page itself is not shown yet. Without a match nothing is
  // pressed.
  for (auto* button : page->findChildren<QAbstractButton*>(name)) {
    if (button->isVisibleTo(page)) return button->click();
  }
}

void pin(QWidget* page, const char* digits) {
  // One press per digit: "12" presses `pin-1`, then `pin-2`.
  for (const char* d = digits; *d != '\0'; ++d) press(page, (std::string("pin-") + *d).c_str());
}

}  // namespace

using namespace features::signin;

QWidget* loginNumberShot(ShotContext& c) {
  return page(c, new ShotActions(false, {}),
              [&](ShotActions& a) { return new LoginScreen(a, c.texts, [](std::string_view) {}); });
}

QWidget* loginCodeShot(ShotContext& c) {
  return page(c, new ShotActions(false, {}), [&](ShotActions& a) {
    auto* screen = new LoginScreen(a, c.texts, [](std::string_view) {});
    // The number has to be in the field before the press, which sends what stands there.
    screen->findChild<QLineEdit*>("phone")->setText("9876543210");
    press(screen, "send-code");
    return screen;
  });
}

QWidget* pinMismatchShot(ShotContext& c) {
  return page(c, new ShotActions(false, {}), [&](ShotActions& a) {
    auto* screen = new PinSetupScreen(a, c.texts);
    // Ten digits in a row: 1234, then 4321, which differs from it, then 12, so the page is left
    // with an entry half typed.
    pin(screen, "1234");
    pin(screen, "4321");
    pin(screen, "12");
    return screen;
  });
}

QWidget* lockListShot(ShotContext& c) {
  return page(c, new ShotActions(true, {}),
              [&](ShotActions& a) { return new LockScreen(a, c.texts, [](std::string_view) {}); });
}

QWidget* lockWrongPinShot(ShotContext& c) {
  return page(c, new ShotActions(true, {}), [&](ShotActions& a) {
    auto* screen = new LockScreen(a, c.texts, [](std::string_view) {});
    // The button's name carries the phone number of the first user in `ShotActions`; the two must
    // stay the same to the character.
    press(screen, "user-+919876543210");
    pin(screen, "0000");
    return screen;
  });
}

QWidget* startFormShot(ShotContext& c) {
  return page(c, new ShotActions(false, {}), [&](ShotActions& a) { return new StartScreen(a, c.texts); });
}

QWidget* startListShot(ShotContext& c) {
  return page(c, new ShotActions(false, someBusinesses()), [&](ShotActions& a) { return new StartScreen(a, c.texts); });
}

namespace {

QWidget* switchDialog(ShotContext& c, bool form) {
  return page(c, new ShotActions(true, someBusinesses()), [&](ShotActions& a) -> QWidget* {
    // Without a parent the dialog is a top-level window, which is where the loop looks for it.
    showSwitchBusiness(nullptr, a, c.texts);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      // The visibility test passes over a hidden dialog; `page` also renames the one returned
      // here, so a later shot does not take it for its own.
      if (top->objectName() == "switch-business" && top->isVisible()) {
        if (form) press(top, "add-business");
        QApplication::processEvents();
        top->hide();
        return top;
      }
    }
    // Falling through would leave `page` without a widget to own the actions, so the shot stops
    // here with a reason.
    throw std::runtime_error("the switch dialog did not open");
  });
}

}  // namespace

QWidget* switchBusinessShot(ShotContext& c) { return switchDialog(c, false); }
QWidget* switchBusinessFormShot(ShotContext& c) { return switchDialog(c, true); }

}  // namespace tamvio::shots
