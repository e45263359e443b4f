#pragma once
// The PIN pad, PIN set-up after a verified login, and the lock screen that
// lists the people signed in on this computer.
#include <functional>
#include <optional>
#include <string>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <QCoro/QCoroTask>

#include "features/signin/sign_in_actions.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamvio::core {
class ErrorLog;
}
namespace tamvio::data::session {
struct DeviceUser;
}

namespace tamvio::l10n {
class SigninTexts;
}

namespace tamvio::features::signin {

class SignInActions;

// The first character of a name as the avatar shows it: one whole grapheme
// cluster, in capitals; empty for an empty name.
QString avatarInitial(const QString& name);
// What names a person: the name, or the number when it is missing or empty.
QString personTitle(const data::session::DeviceUser& user);

// Four dots, the error line and the keys; the fourth digit submits. Digits
// come only from its keys.
class PinPad : public QWidget {
public:
  // Answers true when the parent took the PIN.
  using Entered = std::function<QCoro::Task<bool>(std::string pin)>;

  PinPad(Entered entered, const QString& error, QWidget* parent = nullptr);

  const std::string& digits() const { return digits_; }

private:
  QCoro::Task<void> press(char digit);
  void backspace();
  void update();

  Entered entered_;
  std::string digits_;
  bool busy_ = false;
  QWidget* dots_;
  QPushButton* back_;
};

// Route "/pin": the PIN chosen twice turns the pending login into a person
// signed in here. A failure it cannot explain by itself (a credential store
// that cannot be reached, anything unexpected) also goes to the error log,
// when there is one.
class PinSetupScreen : public QWidget {
public:
  PinSetupScreen(SignInActions& actions, const l10n::SigninTexts& texts, core::ErrorLog* log = nullptr,
                 QWidget* parent = nullptr);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QCoro::Task<bool> entered(std::string pin);
  void freshPad();

  SignInActions& actions_;
  const l10n::SigninTexts& texts_;
  core::ErrorLog* log_;
  std::optional<std::string> firstPin_;
  QString error_;
  int attempt_ = 0;
  QLabel* title_;
  QVBoxLayout* padPlace_;
  QPointer<PinPad> pad_;
};

// Route "/lock": who is using the computer, then that person's PIN.
class LockScreen : public QWidget {
public:
  LockScreen(SignInActions& actions, const l10n::SigninTexts& texts, Go go, QWidget* parent = nullptr);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QCoro::Task<bool> entered(std::string pin);
  void choose(std::optional<std::string> userId);
  void rebuild();

  SignInActions& actions_;
  const l10n::SigninTexts& texts_;
  Go go_;
  std::optional<std::string> chosen_;
  QString error_;
  int attempt_ = 0;
  QLabel* line_;
  QWidget* content_ = nullptr;
  QVBoxLayout* contentPlace_;
};

}  // namespace tamvio::features::signin
