#pragma once
// Signing in with a mobile number and the one-time code the server sends by
// SMS: the number step, then the code step, on one page. A verified code
// leaves a pending login in the session; the redirect then asks for the PIN.
#include <optional>
#include <string>

#include <QtWidgets/QWidget>
#include <QCoro/QCoroTask>

#include "features/signin/sign_in_actions.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamvio::l10n {
class SigninTexts;
}

namespace tamvio::features::signin {

class SignInActions;

// "+91" and the trimmed number, nothing between.
std::string internationalNumber(const QString& typed);
// Ten digits, the first 6, 7, 8 or 9.
bool isMobileNumber(const QString& trimmed);

class LoginScreen : public QWidget {
public:
  LoginScreen(SignInActions& actions, const l10n::SigninTexts& texts, Go go, QWidget* parent = nullptr);

  // The number the code went to, in international form; none in the number step.
  const std::optional<std::string>& sentTo() const { return sentTo_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  QCoro::Task<void> send();
  QCoro::Task<void> logIn();
  void changeNumber();
  void setBusy(bool busy);
  void showStep();

  SignInActions& actions_;
  const l10n::SigninTexts& texts_;
  Go go_;
  bool canGoBack_ = false;
  std::optional<std::string> sentTo_;
  std::optional<std::string> devCode_;
  bool busy_ = false;

  QLabel* title_;
  QWidget* numberStep_;
  QWidget* codeStep_;
  QLineEdit* phone_;
  QLineEdit* code_;
  QLabel* sentLine_;
  QPushButton* devTile_;
  QLabel* devText_;
  QPushButton* send_;
  QPushButton* verify_;
  QPushButton* change_;
};

}  // namespace tamvio::features::signin
