/*
 * Lets a signed-in user open one of their businesses or create a new one, on the start screen or
 * in a switch dialog. The chooser fetches the list, then showState() puts up one of four things: a
 * spinner, a failure with a retry button, the list, or the form for a new business. Opening and
 * creating both go through run(), which marks the chooser busy and, in the dialog, reports success
 * through onDone. The form is built once and then hidden or shown, while the other three are built
 * anew each time. The actions and texts are passed by reference and must outlive the widgets that
 * use them.
 */
#include "features/signin/business_chooser.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <QCoro/QCoroFuture>

#include "app/root/page_context.h"
#include "domain/places/places.h"
#include "l10n/areas/signin.h"
#include "display/form_checks.h"
#include "display/friendly_error.h"
#include "features/signin/sign_in_actions.h"
#include "ui/app_bar.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/empty_state.h"
#include "ui/field_label.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/page_column.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/state_picker.h"

namespace tamvio::features::signin {

using ui::qtext;

using data::session::BusinessChoice;
using data::session::Json;

// With GST off, the gstin key is left out even if a number is still typed in the hidden field.
// With GST on, " 27abc " would be sent as "27ABC", and gst_mode as "regular". The state is
// likewise left out while none is chosen.
Json newBusinessForm(const QString& name, const std::optional<std::string>& stateCode, bool gst, const QString& gstin) {
  Json form{{"name", name.trimmed().toStdString()}};
  if (stateCode) form["state_code"] = *stateCode;
  form["gst_mode"] = gst ? "regular" : "none";
  if (gst) form["gstin"] = gstin.trimmed().toUpper().toStdString();
  return form;
}

namespace {

// Starts hidden, so it takes no room in the form until showFieldError() gives it a text.
QLabel* fieldError(const char* objectName) {
  auto* label = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
  label->setObjectName(objectName);
  ui::setTone(label, "error");
  label->hide();
  return label;
}

void showFieldError(QLabel* label, const std::optional<std::string>& error) {
  label->setText(error ? qtext(*error) : QString());
  label->setVisible(error.has_value());
}

}  // namespace

BusinessChooser::BusinessChooser(SignInActions& actions, const l10n::SigninTexts& texts, bool inDialog,
                                 QWidget* parent)
    : QWidget(parent), actions_(actions), texts_(texts), inDialog_(inDialog) {
  setObjectName("business-chooser");
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(12);
  // The form must exist before fetch(), which runs at once up to its first wait and calls
  // showState() on the way; that touches form_.
  makeForm();
  fetch();
}

void BusinessChooser::makeForm() {
  form_ = new QWidget;
  form_->setObjectName("new-business-form");
  auto* column = new QVBoxLayout(form_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* intro = ui::plainLabel(texts_.setupIntro(), {.style = "bodyLarge", .wraps = true});
  intro->setObjectName("setup-intro");
  column->addWidget(intro);

  auto* nameBox = new QWidget;
  nameBox->setObjectName("business-name-box");
  name_ = new QLineEdit;
  name_->setObjectName("business-name");
  ui::labelAbove(nameBox, qtext(texts_.businessName()), name_);
  column->addWidget(nameBox);
  nameError_ = fieldError("business-name-error");
  column->addWidget(nameError_);

  // The picker's choice arrives through this callback. stateCode_ is what validate() and create()
  // read, not the picker itself.
  picker_ = new ui::StatePicker(texts_, std::nullopt, false,
                                [this](std::optional<std::string> code) { stateCode_ = std::move(code); });
  column->addWidget(picker_);

  gst_ = new QCheckBox(qtext(texts_.gstRegistered()));
  gst_->setObjectName("gst-registered");
  column->addWidget(gst_);
  auto* gstHint = ui::plainLabel(texts_.gstRegisteredHint(), {.style = "bodySmall", .wraps = true});
  gstHint->setObjectName("gst-registered-hint");
  ui::setTone(gstHint, "muted");
  column->addWidget(gstHint);

  gstinBox_ = new QWidget;
  gstinBox_->setObjectName("gstin-box");
  gstin_ = new QLineEdit;
  gstin_->setObjectName("gstin");
  // A GSTIN has 15 characters.
  gstin_->setMaxLength(15);
  gstin_->setInputMethodHints(Qt::ImhUppercaseOnly);
  auto* gstinColumn = new QWidget;
  ui::labelAbove(gstinColumn, qtext(texts_.gstin()), gstin_);
  auto* boxColumn = new QVBoxLayout(gstinBox_);
  boxColumn->setContentsMargins(0, 0, 0, 0);
  boxColumn->addWidget(gstinColumn);
  gstinError_ = fieldError("gstin-error");
  boxColumn->addWidget(gstinError_);
  gstinBox_->hide();
  column->addWidget(gstinBox_);

  create_ = ui::makeButton(qtext(texts_.createBusiness()), nullptr, "create-business");
  column->addWidget(create_);
  cancel_ = ui::makeButton(qtext(texts_.filesCancel()), "text", "cancel-new-business");
  column->addWidget(cancel_, 0, Qt::AlignHCenter);
  column_->addWidget(form_);
  form_->hide();

  // Switching GST off also clears the number's message, because validate() skips that field while
  // the box is unchecked. The typed number stays for when GST is switched on again.
  connect(gst_, &QCheckBox::toggled, this, [this](bool on) {
    gstinBox_->setVisible(on);
    if (!on) showFieldError(gstinError_, std::nullopt);
  });
  // textEdited fires for the user's edits and not for setText(), so the rewrite to capitals in
  // setGstin() does not call it again.
  connect(gstin_, &QLineEdit::textEdited, this, [this](const QString& text) { setGstin(text); });
  connect(create_, &QPushButton::clicked, this, [this] { create(); });
  connect(name_, &QLineEdit::returnPressed, this, [this] { create(); });
  connect(gstin_, &QLineEdit::returnPressed, this, [this] { create(); });
  // Back to the list. What was typed stays in the form, which is hidden and not rebuilt.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    formAsked_ = false;
    showState();
  });
}

void BusinessChooser::setGstin(const QString& text) {
  const QString capitals = text.toUpper();
  if (capitals != text) {
    // setText() moves the cursor to the end, so its place is saved and put back; otherwise typing
    // in the middle of the number would jump.
    const int cursor = gstin_->cursorPosition();
    gstin_->setText(capitals);
    gstin_->setCursorPosition(cursor);
  }
  // A valid GSTIN of a known state names the state.
  const std::string typed = capitals.toStdString();
  const auto code = domain::places::stateFromGstin(typed);
  // An incomplete number, or one without a known state, leaves the user's choice alone, and a
  // state already chosen is not set again.
  if (code && code != stateCode_) {
    stateCode_ = code;
    picker_->field()->setCurrentIndex(picker_->field()->findData(qtext(*code)));
  }
}

QCoro::Task<void> BusinessChooser::fetch() {
  // Numbers this fetch. If a second starts while the first still waits, fetches_ is 2 and the
  // first, holding 1, drops its answer below.
  const int mine = ++fetches_;
  // After a failure the failure panel stays up during the retry, without a spinner in between.
  if (!failure_) {
    loading_ = true;
    showState();
  }
  QPointer<BusinessChooser> self(this);
  std::optional<std::vector<BusinessChoice>> list;
  std::exception_ptr failure;
  try {
    QCoro::Task<std::vector<BusinessChoice>> asking = actions_.businesses();
    list = co_await asking;
  } catch (...) {
    failure = std::current_exception();
  }
  // The last fetch started decides what is shown.
  if (!self || mine != fetches_) co_return;
  loading_ = false;
  failure_ = failure;
  // After a failed fetch the list is empty of a value, so either failure_ or list_ is set, not
  // both. makeList() relies on this when it reads list_ unchecked.
  list_ = std::move(list);
  showState();
}

// True means that list_ holds a value, which callers use to read it without a further test. A user
// without any business gets the form unasked.
bool BusinessChooser::formShown() const { return list_ && (list_->empty() || formAsked_); }

void BusinessChooser::showState() {
  if (shown_ != nullptr) {
    shown_->hide();
    shown_->deleteLater();  // it may be inside its own button's handler
    shown_ = nullptr;
  }
  // Loading and failure come before the form, even when the form was asked for.
  const bool form = !loading_ && !failure_ && formShown();
  form_->setVisible(form);
  if (form) {
    // With no businesses there is no list to go back to, so there is no cancel button.
    cancel_->setVisible(!list_->empty());
    name_->setFocus();
    return;
  }
  if (loading_) {
    shown_ = new QWidget;
    shown_->setObjectName("businesses-loading");
    auto* middle = new QVBoxLayout(shown_);
    middle->addStretch(1);
    middle->addWidget(new ui::BusyIndicator, 0, Qt::AlignCenter);
    middle->addStretch(1);
    shown_->setMinimumHeight(160);
  } else if (failure_) {
    auto* retry = ui::makeButton(qtext(texts_.retry()), "outlined", "retry");
    connect(retry, &QPushButton::clicked, this, [this] { fetch(); });
    shown_ = new ui::EmptyState(qtext(display::friendlyError(texts_, failure_)), "cloud_off", retry);
    shown_->setObjectName("businesses-failed");
    retry->setFocus();
  } else {
    shown_ = makeList();
  }
  // Placed above form_, which stays in the column but is hidden in these states.
  column_->insertWidget(0, shown_);
}

QWidget* BusinessChooser::makeList() {
  auto* list = new QWidget;
  list->setObjectName("business-list");
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  if (!inDialog_) {
    auto* heading = ui::plainLabel(texts_.yourBusinesses(), {.style = "titleMedium", .wraps = true});
    heading->setObjectName("your-businesses");
    column->addWidget(heading);
  }
  const auto* session = actions_.session();
  // An empty id stands for no open business; every card can then be pressed.
  const std::string openHere = session != nullptr && session->business() ? session->business()->id : "";
  QWidget* first = nullptr;
  for (const BusinessChoice& choice : *list_) {
    const bool isOpen = choice.id == openHere;
    // No device yet offers joining read-only; a device that can write is named the main device;
    // any other is marked read-only.
    const std::string line = !choice.device          ? texts_.joinReadOnly()
                             : choice.device->canWrite ? texts_.mainDevice()
                                                       : texts_.readOnlyShort();
    QLabel* end = isOpen ? ui::iconLabel("check_circle", 24, "primary", nullptr)
                         : ui::iconLabel("chevron_right", 24, "muted", nullptr);
    auto* card = ui::cardButton(("business-" + choice.id).c_str(), ui::iconLabel("store", 24, "primary", nullptr),
                            qtext(choice.name), qtext(line), end);
    // The open business is drawn as the current one, not greyed out, and takes no taps.
    card->setProperty("selected", isOpen);
    if (isOpen) {
      card->setFocusPolicy(Qt::NoFocus);
      card->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
      // A list rebuilt while an action runs must start out disabled, since setBusy() reached only
      // the cards that existed then.
      card->setEnabled(!busy_);
      // The choice is captured by copy, so the handler does not depend on list_, which a later
      // fetch replaces.
      connect(card, &QPushButton::clicked, this, [this, choice] { open(choice); });
    }
    column->addWidget(card);
    // Focus goes to the first card that can be opened, or to the add button when the open business
    // is the only one.
    if (first == nullptr && !isOpen) first = card;
  }
  auto* add = ui::makeButton(qtext(texts_.newBusiness()), "outlined", "add-business");
  add->setIcon(ui::glyphIcon("add_business", palette().color(QPalette::ButtonText)));
  connect(add, &QPushButton::clicked, this, [this] {
    formAsked_ = true;
    showState();
  });
  add->setIconSize({24, 24});
  column->addWidget(add);
  column->addStretch(1);  // the cards keep their height in a tall dialog
  (first != nullptr ? first : add)->setFocus();
  return list;
}

// Both checks run before the result is given, so a missing name and a bad GSTIN show their
// messages together. The number is checked against the chosen state, if there is one.
bool BusinessChooser::validate() {
  const std::string name = name_->text().toStdString();
  const auto nameError = display::requiredText(texts_, name);
  showFieldError(nameError_, nameError);
  std::optional<std::string> gstinError;
  if (gst_->isChecked()) {
    const std::string gstin = gstin_->text().toStdString();
    gstinError = display::gstinError(
        texts_, gstin, stateCode_ ? std::optional<std::string_view>(*stateCode_) : std::nullopt, true);
    showFieldError(gstinError_, gstinError);
  }
  return !nameError && !gstinError;
}

QCoro::Task<void> BusinessChooser::create() {
  // Return in the name or GSTIN field calls this directly, so disabling the create button is not
  // enough to stop a second run.
  if (busy_ || !validate()) co_return;
  Json form = newBusinessForm(name_->text(), stateCode_, gst_->isChecked(), gstin_->text());
  QCoro::Task<void> running = run([this, form]() { return actions_.createBusiness(form); });
  co_await running;
}

// Taken by value so that the choice lives in the coroutine's frame, whatever becomes of the card
// that was pressed.
QCoro::Task<void> BusinessChooser::open(BusinessChoice choice) {
  if (busy_) co_return;
  QCoro::Task<void> running = run([this, choice]() { return actions_.openBusiness(choice); });
  co_await running;
}

// The action is taken by value: its captures, such as the form or the choice, must live until the
// awaited work ends.
QCoro::Task<void> BusinessChooser::run(std::function<QCoro::Task<void>()> action) {
  QPointer<BusinessChooser> self(this);
  const std::function<void(bool)> busy = [this](bool on) { setBusy(on); };
  QCoro::Task<bool> running = ui::runBusy(this, texts_, busy, action);
  const bool done = co_await running;
  // Opening a business may remove this widget during the wait, so self is tested before any member
  // is read. On the start screen onDone is not called.
  if (done && self && inDialog_ && self->onDone) self->onDone();
}

void BusinessChooser::setBusy(bool busy) {
  busy_ = busy;
  create_->setEnabled(!busy);
  // While the form is up there are no cards to switch, and the create button has been handled
  // above.
  if (shown_ == nullptr) return;
  const auto* session = actions_.session();
  const std::string openHere = session != nullptr && session->business() ? session->business()->id : "";
  for (auto* card : shown_->findChildren<QPushButton*>()) {
    // Cards are known by the "business-" prefix; the add button is "add-business" and does not
    // match. The open business's card is passed over, since it is not drawn greyed out.
    if (card->objectName().startsWith("business-") && card->objectName() != qtext("business-" + openHere))
      card->setEnabled(!busy);
  }
}

void BusinessChooser::keyPressEvent(QKeyEvent* event) {
  // Escape first leaves the form for the list. Otherwise the key goes on to the parents, where the
  // dialog closes on it.
  if (event->key() == Qt::Key_Escape && formShown() && !list_->empty()) {
    formAsked_ = false;
    showState();
    return;
  }
  QWidget::keyPressEvent(event);
}

// ---- Start screen and switch dialog

namespace {

// Keeps the switch dialog as tall as the chooser needs at its width, up to
// the dialog's greatest height (past which the chooser scrolls): the list,
// the form and the form's messages each get the room they need, and the
// dialog shrinks again when the list comes back.
class FitToChooser : public QObject {
public:
  FitToChooser(QDialog* dialog, QScrollArea* scroll) : QObject(dialog), dialog_(dialog), scroll_(scroll) {
    // The filter watches the chooser itself, which gets a LayoutRequest when its contents change
    // size. The scroll area's widget must therefore be set before this object is made.
    scroll_->widget()->installEventFilter(this);
  }

  void fit() {
    QWidget* chooser = scroll_->widget();
    const QMargins margins = dialog_->layout()->contentsMargins();
    // The chooser's width without the dialog's margins: at 480 with 24 on either side, 432.
    // Wrapped labels need this width to tell their height.
    const int width = dialog_->width() - margins.left() - margins.right();
    const int content = chooser->hasHeightForWidth() ? chooser->heightForWidth(width) : chooser->sizeHint().height();
    // What the dialog needs besides the scroll area: header, spacing and margins. If that is 90
    // and the chooser needs 300, the dialog becomes 390 tall; if the chooser needs 700, it stops
    // at the maximum of 600.
    const int around = dialog_->layout()->sizeHint().height() - scroll_->sizeHint().height();
    dialog_->resize(dialog_->width(), std::min(dialog_->maximumHeight(), around + content));
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Fits first, then lets the event through, so the chooser still lays itself out.
    if (event->type() == QEvent::LayoutRequest) fit();
    return QObject::eventFilter(watched, event);
  }

private:
  QDialog* dialog_;
  QScrollArea* scroll_;
};

}  // namespace

StartScreen::StartScreen(SignInActions& actions, const l10n::SigninTexts& texts, QWidget* parent)
    : QWidget(parent) {
  auto* logout = ui::makeButton(qtext(texts.logout()), "text", "logout");
  // Captures the reference, so the actions must live as long as this screen.
  connect(logout, &QPushButton::clicked, this, [&actions] { actions.logout(); });
  auto* column = ui::pageColumn(this, 640, ui::appBar(qtext(texts.setupTitle()), {}, logout));
  // Not in a dialog, so the chooser shows its own heading.
  column->addWidget(new BusinessChooser(actions, texts, false));
  column->addStretch(1);
}

QCoro::Task<void> showSwitchBusiness(QWidget* parent, SignInActions& actions, const l10n::SigninTexts& texts) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName("switch-business");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(qtext(texts.switchBusiness()));
  dialog->setMaximumSize(480, 600);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 16, 24, 24);
  auto* header = new QHBoxLayout;
  auto* title = ui::plainLabel(texts.switchBusiness(), {.style = "titleLarge", .wraps = true});
  title->setObjectName("switch-business-title");
  header->addWidget(title, 1);
  auto* close = ui::iconButton("close", "switch-business-close");
  close->setToolTip(qtext(texts.close()));
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
  header->addWidget(close);
  column->addLayout(header);
  auto* chooser = new BusinessChooser(actions, texts, true);
  // Accepting closes the dialog, which deletes it and so ends the wait at the end of this
  // function.
  chooser->onDone = [dialog] { dialog->accept(); };
  auto* scroll = new QScrollArea;
  scroll->setObjectName("switch-business-scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(chooser);
  scroll->viewport()->setAutoFillBackground(false);
  chooser->setAutoFillBackground(false);
  column->addWidget(scroll, 1);

  QPromise<void> closed;
  closed.start();
  // The future has to be taken before the promise is moved into the handler below.
  QFuture<void> finished = closed.future();
  // Waits for destruction, not acceptance, so the coroutine also resumes when the dialog is
  // dismissed or deleted along with its parent. A QPromise cannot be copied; the shared pointer
  // makes the handler copyable.
  QObject::connect(dialog, &QObject::destroyed, [closed = std::make_shared<QPromise<void>>(std::move(closed))] {
    closed->finish();
  });
  // Sets the width that fit() measures with; fit() then changes the height alone.
  dialog->resize(480, 600);
  (new FitToChooser(dialog, scroll))->fit();
  // Returns at once and leaves the event loop running, hence the wait on the future.
  dialog->open();
  co_await finished;
}

QCoro::Task<void> showSwitchBusiness(QWidget* parent, app::PageContext& context) {
  // Kept in this coroutine's frame until the dialog is gone, because the inner call and the
  // chooser are handed a reference to what it points at.
  const auto actions = notifierActions(context.account);
  QCoro::Task<void> showing = showSwitchBusiness(parent, *actions, context.texts());
  co_await showing;
}

}  // namespace tamvio::features::signin
