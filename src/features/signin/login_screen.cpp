/*
 * Runs a two-step sign-in on one widget: it asks for a mobile number, then for the code sent to
 * it. sentTo_ decides which step is visible: send() sets it once a request succeeds,
 * changeNumber() clears it, and showStep() redraws the page from it. Both server calls go through
 * ui::runBusy with setBusy() as the callback, and busy_ stops a second call from starting
 * meanwhile. The text fields stay editable during a call, so their contents are copied before it
 * begins.
 */
#include "features/signin/login_screen.h"

#include <memory>

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "ui/theme/brand_mark.h"
#include "features/signin/sign_in_actions.h"
#include "l10n/areas/signin.h"
#include "ui/app_bar.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/field_label.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/page_column.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::signin {

using ui::qtext;

std::string internationalNumber(const QString& typed) { return "+91" + typed.trimmed().toStdString(); }

// Expects text that is already trimmed, since a space at either end fails the anchored pattern.
// The expression is static, so it is built once.
bool isMobileNumber(const QString& trimmed) {
  static const QRegularExpression pattern("^[6-9][0-9]{9}$");
  return pattern.match(trimmed).hasMatch();
}

namespace {

// The pattern accepts zero up to `most` digits, so for 6 it is [0-9]{0,6}. Short input must count
// as acceptable, because QLineEdit holds back returnPressed while its validator is not satisfied;
// Enter on a half-typed number still reaches send(), which shows the message.
QLineEdit* digitsField(int most, const char* objectName, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(objectName);
  field->setMaxLength(most);
  field->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QString("[0-9]{0,%1}").arg(most)), field));
  field->setInputMethodHints(Qt::ImhDigitsOnly);
  return field;
}

// The development code of the answer into `code`.
QCoro::Task<void> requestCode(SignInActions& actions, std::string number,
                              std::shared_ptr<std::optional<std::string>> code) {
  // The number and the shared pointer are taken by value, so the coroutine keeps its own copies
  // across the wait, whatever happens to the caller's.
  QCoro::Task<std::optional<std::string>> request = actions.requestOtp(number);
  *code = co_await request;
}

}  // namespace

LoginScreen::LoginScreen(SignInActions& actions, const l10n::SigninTexts& texts, Go go, QWidget* parent)
    : QWidget(parent), actions_(actions), texts_(texts), go_(std::move(go)) {
  const auto* session = actions_.session();
  canGoBack_ = session != nullptr && !session->users().empty();
  // Going back makes sense only when someone can unlock on the lock page, so without a session or
  // with no users there is no bar. keyPressEvent() tests the same flag, which is fixed here for
  // the life of the page.
  QWidget* bar = canGoBack_ ? ui::appBar({}, [this] { go_("/lock"); }) : nullptr;
  auto* column = ui::pageColumn(this, 420, bar);

  // The word mark's dark letters would vanish on the dark theme's page.
  auto* logo = new ui::theme::BrandLogo(60, palette().color(QPalette::Window).lightnessF() < 0.5);
  logo->setObjectName("login-logo");
  column->addWidget(logo, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  title_ = ui::plainLabel(QString(), {.style = "headlineSmall", .wraps = true});
  title_->setObjectName("login-title");
  column->addWidget(title_);

  // The number step.
  numberStep_ = new QWidget;
  auto* numberColumn = new QVBoxLayout(numberStep_);
  numberColumn->setContentsMargins(0, 0, 0, 0);
  auto* phoneBox = new QWidget;
  phoneBox->setObjectName("phone-box");
  auto* phoneRow = new QWidget;
  auto* row = new QHBoxLayout(phoneRow);
  row->setContentsMargins(0, 0, 0, 0);
  auto* prefix = ui::plainLabel(QStringLiteral("+91 "), {.style = "bodyLarge"});
  prefix->setObjectName("phone-prefix");
  row->addWidget(prefix);
  phone_ = digitsField(10, "phone", phoneRow);
  // Replaces the digits-only hint that digitsField() set.
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  row->addWidget(phone_, 1);
  ui::labelAbove(phoneBox, qtext(texts_.phoneLabel()), phoneRow);
  numberColumn->addWidget(phoneBox);
  send_ = ui::makeButton(qtext(texts_.sendCode()), nullptr, "send-code");
  numberColumn->addWidget(send_);
  column->addWidget(numberStep_);

  // The code step.
  codeStep_ = new QWidget;
  auto* codeColumn = new QVBoxLayout(codeStep_);
  codeColumn->setContentsMargins(0, 0, 0, 0);
  sentLine_ = ui::plainLabel(QString(), {.wraps = true});
  sentLine_->setObjectName("code-sent-to");
  codeColumn->addWidget(sentLine_);
  auto* codeBox = new QWidget;
  codeBox->setObjectName("code-box");
  code_ = digitsField(6, "code", codeBox);
  QFont large = code_->font();
  large.setPointSize(24);
  large.setLetterSpacing(QFont::AbsoluteSpacing, 8);
  code_->setFont(large);
  code_->setStyleSheet("font-size: 24pt;");
  ui::labelAbove(codeBox, qtext(texts_.code()), code_);
  codeColumn->addWidget(codeBox);
  devTile_ = ui::cardButton("dev-code", ui::iconLabel("developer_mode", 24, "muted", nullptr), {}, {}, nullptr);
  // The card is made without a title; showStep() writes the code into this label, so the object
  // name must match the one cardButton gives its title.
  devText_ = devTile_->findChild<QLabel*>("card-title");
  codeColumn->addWidget(devTile_);
  verify_ = ui::makeButton(qtext(texts_.verify()), nullptr, "verify");
  codeColumn->addWidget(verify_);
  change_ = ui::makeButton(qtext(texts_.changeNumber()), "text", "change-number");
  codeColumn->addWidget(change_, 0, Qt::AlignHCenter);
  column->addWidget(codeStep_);
  column->addStretch(1);

  connect(send_, &QPushButton::clicked, this, [this] { send(); });
  // Disabling the buttons does not stop Enter in a field, so the busy test is made here as well.
  connect(phone_, &QLineEdit::returnPressed, this, [this] {
    if (!busy_) send();
  });
  connect(verify_, &QPushButton::clicked, this, [this] { logIn(); });
  connect(code_, &QLineEdit::returnPressed, this, [this] {
    if (!busy_) logIn();
  });
  connect(change_, &QPushButton::clicked, this, [this] { changeNumber(); });
  // The tap took the keyboard from the code field: it goes back there, so Enter logs in.
  connect(devTile_, &QPushButton::clicked, this, [this] {
    if (devCode_) code_->setText(qtext(*devCode_));
    code_->setFocus(Qt::OtherFocusReason);
  });
  showStep();
}

// Call this after changing sentTo_ or devCode_, as nothing else brings the widgets in line with
// them. A devCode_ left from an earlier request stays hidden in the number step and is overwritten
// by the next successful send().
void LoginScreen::showStep() {
  const bool codeStep = sentTo_.has_value();
  title_->setText(qtext(codeStep ? texts_.codeTitle() : texts_.loginTitle()));
  numberStep_->setVisible(!codeStep);
  codeStep_->setVisible(codeStep);
  if (codeStep) sentLine_->setText(qtext(texts_.codeSentTo(*sentTo_)));
  devTile_->setVisible(codeStep && devCode_.has_value());
  if (devCode_) devText_->setText(qtext(texts_.devCode(*devCode_)));
  (codeStep ? code_ : phone_)->setFocus();
}

void LoginScreen::setBusy(bool busy) {
  busy_ = busy;
  for (QPushButton* button : {send_, verify_, change_}) button->setEnabled(!busy);
}

QCoro::Task<void> LoginScreen::send() {
  if (busy_) co_return;
  const QString trimmed = phone_->text().trimmed();
  if (!isMobileNumber(trimmed)) {
    ui::showMessageOver(this, texts_, qtext(texts_.invalidPhone()));
    co_return;
  }
  // The code goes to this number; the field may change while the request runs.
  const std::string number = internationalNumber(trimmed);
  // Shared between this coroutine and the request: requestCode() fills it, and it is read below
  // only after the run has reported success.
  auto code = std::make_shared<std::optional<std::string>>();
  const std::function<void(bool)> busy = [this](bool on) { setBusy(on); };
  const std::function<QCoro::Task<void>()> request = [this, number, code] {
    return requestCode(actions_, number, code);
  };
  QCoro::Task<bool> running = ui::runBusy(this, texts_, busy, request);
  const bool sent = co_await running;
  // On failure sentTo_ is untouched, so the number step stays up with the typed number still in
  // it.
  if (!sent) co_return;
  sentTo_ = number;
  devCode_ = *code;
  showStep();
}

QCoro::Task<void> LoginScreen::logIn() {
  if (busy_ || !sentTo_) co_return;
  // The code is checked against the number it was sent to, not against the current text of the
  // phone field.
  const std::string number = *sentTo_;
  const std::string code = code_->text().trimmed().toStdString();
  const std::function<void(bool)> busy = [this](bool on) { setBusy(on); };
  const std::function<QCoro::Task<void>()> verify = [this, number, code] { return actions_.verifyOtp(number, code); };
  QCoro::Task<bool> running = ui::runBusy(this, texts_, busy, verify);
  // The result is not used: success and failure both leave this page's own state as it is.
  co_await running;
}

// Escape arrives here too and is not stopped by the disabled button, hence the busy test. The
// phone field keeps its text, so a mistyped digit can be corrected.
void LoginScreen::changeNumber() {
  if (busy_) return;
  sentTo_.reset();
  showStep();
}

// Escape goes back one level at a time: from the code step to the number step, from there to the
// lock page if there is one to return to, and otherwise to the base class.
void LoginScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (sentTo_) {
      changeNumber();
      return;
    }
    if (canGoBack_) {
      go_("/lock");
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

// The constructor sets the focus before the page is visible, so it is set again on showing, to the
// field of the current step.
void LoginScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  (sentTo_ ? code_ : phone_)->setFocus();
}

}  // namespace tamvio::features::signin
