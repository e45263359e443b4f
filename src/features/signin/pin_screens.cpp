/*
 * Draws a four-digit PIN pad and the two pages built on it: one where a new PIN is typed twice,
 * one where a known person unlocks. PinPad collects digits, hands the full PIN to the callback its
 * page supplied and waits; true keeps the digits, false clears them. After a wrong PIN the pages
 * discard the pad and build their view again, so firstPin_, chosen_, error_ and attempt_ must be
 * set before that rebuild. A pad or page can be destroyed during a wait, so the coroutines hold a
 * QPointer and test it before using members again.
 */
#include "features/signin/pin_screens.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "ui/theme/brand_mark.h"
#include "l10n/areas/signin.h"
#include "display/friendly_error.h"
#include "core/error_log.h"
#include "data/account/session_errors.h"
#include "features/signin/sign_in_actions.h"
#include "ui/app_bar.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/page_column.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::signin {

using ui::qtext;

using data::session::DeviceUser;

// Cuts at the first grapheme boundary rather than after one QChar, so a letter with a combining
// mark, or a character stored as a surrogate pair, is not split. For "asha" the boundary is 1 and
// the result "A". A negative boundary means none was found, and the whole name is used.
QString avatarInitial(const QString& name) {
  if (name.isEmpty()) return {};
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, name);
  const qsizetype end = clusters.toNextBoundary();
  return name.left(end < 0 ? name.size() : end).toUpper();
}

// A name that is present but empty counts as no name, and the phone number stands in.
QString personTitle(const DeviceUser& user) {
  if (user.name && !user.name->empty()) return qtext(*user.name);
  return qtext(user.phone);
}

namespace {

constexpr int kPinLength = 4;

// The four dots: filled in the primary colour for each digit typed, else in the outline colour.
class PinDots : public QWidget {
public:
  explicit PinDots(QWidget* parent) : QWidget(parent) {
    setObjectName("pin-dots");
    // Four dots of 16 and three gaps of 20 give a width of 124. paintEvent() relies on the same
    // sizes through its step of 36 (16 + 20).
    setFixedSize(kPinLength * 16 + (kPinLength - 1) * 20, 24);
  }
  void setFilled(int filled) {
    filled_ = filled;
    // The count is also kept as a property, so it can be read from outside this file-local class.
    setProperty("filled", filled);
    QWidget::update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor on = palette().color(QPalette::Highlight);
    const QColor off = palette().color(QPalette::Dark);
    for (int i = 0; i < kPinLength; ++i) {
      // The 2-wide pen adds 1 on each side of the 14-wide ellipse, which makes the full 16. The
      // last dot starts at 3 * 36 + 1 = 109 and ends, pen included, at 124, exactly the widget's
      // edge.
      const QRectF dot(i * 36 + 1, 5, 14, 14);
      const bool filled = i < filled_;
      painter.setPen(QPen(filled ? on : off, 2));
      painter.setBrush(filled ? on : Qt::transparent);
      painter.drawEllipse(dot);
    }
  }

private:
  int filled_ = 0;
};

// For an icon key the label is a glyph name such as "backspace", which the Material Icons font
// draws as a single symbol; in another font the word itself would appear.
QPushButton* padKey(const QString& label, const char* objectName, bool icon) {
  auto* key = ui::makeButton(label, "text", objectName);
  key->setStyleSheet(QString("min-width: 76px; max-width: 76px; min-height: 64px; max-height: 64px; padding: 0;"
                             " font-size: %1;%2")
                         .arg(icon ? "28px" : "26pt", icon ? " font-family: 'Material Icons';" : ""));
  key->setFixedSize(76, 64);
  return key;
}

QLabel* errorLine(const QString& error) {
  auto* line = ui::plainLabel(error);
  line->setObjectName("pin-error");
  line->setAlignment(Qt::AlignCenter);
  // The height is fixed even when the text is empty, so the keys sit in the same place on a pad
  // with an error and one without.
  line->setFixedHeight(24);
  ui::setTone(line, "error");
  return line;
}

}  // namespace

PinPad::PinPad(Entered entered, const QString& error, QWidget* parent)
    : QWidget(parent), entered_(std::move(entered)) {
  setObjectName("pin-pad");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* dots = new PinDots(this);
  dots_ = dots;
  column->addWidget(dots, 0, Qt::AlignHCenter);
  column->addWidget(errorLine(error));
  auto* keys = new QGridLayout;
  keys->setSpacing(4);
  for (int digit = 1; digit <= 10; ++digit) {
    // Ten stands for the zero key: 10 % 10 gives '0', which goes alone in the middle of the fourth
    // row. The others fill three rows of three, so 5 lands at row 1, column 1.
    const char value = static_cast<char>('0' + digit % 10);
    const std::string name = std::string("pin-") + value;
    auto* key = padKey(QString(QChar(value)), name.c_str(), false);
    connect(key, &QPushButton::clicked, this, [this, value] { press(value); });
    if (digit < 10) keys->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
    else keys->addWidget(key, 3, 1);
  }
  back_ = padKey("backspace", "pin-back", true);
  connect(back_, &QPushButton::clicked, this, [this] { backspace(); });
  keys->addWidget(back_, 3, 2);
  auto* keyBox = new QWidget;
  keyBox->setLayout(keys);
  column->addWidget(keyBox, 0, Qt::AlignHCenter);
  // Must come last, because update() uses both dots_ and back_.
  update();
}

// Hides QWidget::update() and does a different job: it brings the dots and the backspace key in
// line with digits_ and busy_. The digit keys stay enabled, and press() ignores them when they do
// not apply. The cast holds because the constructor puts a PinDots in dots_.
void PinPad::update() {
  static_cast<PinDots*>(dots_)->setFilled(static_cast<int>(digits_.size()));
  back_->setEnabled(!digits_.empty() && !busy_);
}

void PinPad::backspace() {
  if (busy_ || digits_.empty()) return;
  digits_.pop_back();
  update();
}

// The fourth digit submits the PIN by itself; there is no confirm key. Further digits are ignored
// while the answer is awaited or while four are already held.
QCoro::Task<void> PinPad::press(char digit) {
  if (busy_ || digits_.size() >= kPinLength) co_return;
  digits_.push_back(digit);
  update();
  if (digits_.size() < kPinLength) co_return;
  // Set before the callback runs, so that neither a digit nor a backspace can change digits_
  // during the check.
  busy_ = true;
  update();
  QPointer<PinPad> self(this);
  QCoro::Task<bool> answer = entered_(digits_);
  const bool taken = co_await answer;
  // The callback may have replaced this pad, and its deferred deletion may have happened during
  // the wait, so no member is touched until this test has passed.
  if (!self) co_return;
  busy_ = false;
  // After an accepted PIN the digits stay, so the dots remain filled.
  if (!taken) digits_.clear();
  update();
}

// ---- PIN set-up

PinSetupScreen::PinSetupScreen(SignInActions& actions, const l10n::SigninTexts& texts, core::ErrorLog* log,
                               QWidget* parent)
    : QWidget(parent), actions_(actions), texts_(texts), log_(log) {
  auto* column = ui::pageColumn(this, 420, ui::appBar({}, [this] { actions_.cancelLogin(); }));
  column->addSpacing(16);
  column->addWidget(ui::iconLabel("lock", 48, "primary", this), 0, Qt::AlignHCenter);
  title_ = ui::plainLabel(QString(), {.style = "headlineSmall", .wraps = true});
  title_->setObjectName("pin-title");
  title_->setAlignment(Qt::AlignCenter);
  column->addWidget(title_);
  auto* hint = ui::plainLabel(texts_.pinHint(), {.style = "bodyMedium", .wraps = true});
  hint->setObjectName("pin-hint");
  hint->setAlignment(Qt::AlignCenter);
  column->addWidget(hint);
  column->addSpacing(8);
  padPlace_ = new QVBoxLayout;
  column->addLayout(padPlace_);
  column->addStretch(1);
  freshPad();
}

// Builds the pad for the current stage: firstPin_ selects the title and error_ is passed in as the
// pad's message. Callers change these first.
void PinSetupScreen::freshPad() {
  title_->setText(qtext(firstPin_ ? texts_.confirmPin() : texts_.choosePin()));
  if (pad_) {
    // Deferred deletion leaves the old pad in the layout until the event loop runs, so it is
    // hidden at once to keep two pads from showing together.
    pad_->hide();
    pad_->deleteLater();  // it may be inside its own key's handler
  }
  pad_ = new PinPad([this](std::string pin) { return entered(std::move(pin)); }, error_);
  pad_->setProperty("attempt", attempt_);
  padPlace_->addWidget(pad_, 0, Qt::AlignHCenter);
  pad_->findChild<QPushButton*>("pin-1")->setFocus();
}

// Called by the pad with each complete PIN. The first is remembered and a new pad asks for it
// again; a differing second one forgets both and starts over with an error. Only a matching pair
// goes to setPin(). False after the first entry therefore means that more input is wanted, not
// that it was wrong.
QCoro::Task<bool> PinSetupScreen::entered(std::string pin) {
  if (!firstPin_) {
    firstPin_ = pin;
    error_.clear();
    ++attempt_;
    freshPad();
    co_return false;
  }
  if (pin != *firstPin_) {
    firstPin_.reset();
    error_ = qtext(texts_.pinMismatch());
    ++attempt_;
    freshPad();
    co_return false;
  }
  // From here on the page may vanish during the wait. What the handlers need is copied into
  // locals, so they can run without reading members of a destroyed page.
  QPointer<PinSetupScreen> self(this);
  // The business is read now: a refusal drops the pending login, and the page may go with it.
  const auto* session = actions_.session();
  const std::string business = session != nullptr && session->business() ? session->business()->name : "";
  const l10n::SigninTexts& texts = texts_;
  core::ErrorLog* const log = log_;
  try {
    QCoro::Task<void> setting = actions_.setPin(pin);
    co_await setting;
    co_return true;
  } catch (const data::account::NotAUserHere&) {
    if (self) ui::showMessageOver(self, texts, qtext(texts.notAUserHere(business)));
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // Server answers and refusals say all there is; the rest is kept for support.
    if (log != nullptr && display::showsTechnicalDetail(failure)) log->record(core::ErrorLog::describe(failure));
    if (self) ui::showErrorOver(self, texts, failure);
  }
  // After a failure the person chooses a PIN from the beginning. error_ was cleared at the first
  // entry, so the new pad has no error line and the message shown over the page is the only
  // notice.
  if (self) {
    firstPin_.reset();
    ++attempt_;
    freshPad();
  }
  co_return false;
}

void PinSetupScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    actions_.cancelLogin();
    return;
  }
  QWidget::keyPressEvent(event);
}

// ---- Lock screen

namespace {

// With a name, the card shows the name and, below it, the phone number. Without one the title is
// already the number, so the second line is left empty to avoid showing it twice.
QPushButton* personCard(const DeviceUser& user) {
  const bool named = user.name && !user.name->empty();
  QLabel* avatar = named ? new QLabel(avatarInitial(qtext(*user.name))) : ui::iconLabel("person", 24, "", nullptr);
  avatar->setObjectName("avatar");
  avatar->setTextFormat(Qt::PlainText);
  avatar->setAlignment(Qt::AlignCenter);
  avatar->setFixedSize(40, 40);
  // Appended to the existing style sheet, so that anything the icon label has set is kept. A
  // radius of 20 on a 40 by 40 label makes a circle.
  avatar->setStyleSheet(avatar->styleSheet() +
                        " border-radius: 20px; background: palette(highlight); color: palette(highlighted-text);");
  return ui::cardButton(("user-" + user.phone).c_str(), avatar, personTitle(user),
                        named ? qtext(user.phone) : QString(), nullptr);
}

}  // namespace

LockScreen::LockScreen(SignInActions& actions, const l10n::SigninTexts& texts, Go go, QWidget* parent)
    : QWidget(parent), actions_(actions), texts_(texts), go_(std::move(go)) {
  auto* column = ui::pageColumn(this, 420);
  column->addSpacing(24);
  column->addWidget(new ui::theme::BrandMark(48), 0, Qt::AlignHCenter);
  const auto* session = actions_.session();
  auto* title = ui::plainLabel(
      session != nullptr && session->business() ? qtext(session->business()->name) : qtext(texts_.appName()),
      {.style = "headlineSmall", .wraps = true});
  title->setObjectName("lock-title");
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  line_ = ui::plainLabel(QString(), {.style = "bodyLarge", .wraps = true});
  line_->setObjectName("lock-line");
  line_->setAlignment(Qt::AlignCenter);
  column->addWidget(line_);
  column->addSpacing(8);
  contentPlace_ = new QVBoxLayout;
  column->addLayout(contentPlace_);
  column->addStretch(1);
  rebuild();
}

// Moves between the list (no id) and one person's pad. It also drops the error, which belonged to
// the previous choice.
void LockScreen::choose(std::optional<std::string> userId) {
  chosen_ = std::move(userId);
  error_.clear();
  rebuild();
}

// Builds either the pad for chosen_ or the list of people, replacing whatever was shown.
void LockScreen::rebuild() {
  if (content_ != nullptr) {
    content_->hide();
    content_->deleteLater();  // it may be inside its own button's handler
  }
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  const auto* session = actions_.session();
  // Only the id is stored, and the person is looked up afresh on every rebuild. If the session is
  // gone or no longer knows the id, the choice is dropped and the list appears.
  const DeviceUser* person = chosen_ && session != nullptr ? session->user(*chosen_) : nullptr;
  if (person == nullptr) chosen_.reset();
  QWidget* first = nullptr;
  if (person != nullptr) {
    line_->setText(qtext(texts_.enterPinFor(personTitle(*person).toStdString())));
    auto* pad = new PinPad([this](std::string pin) { return entered(std::move(pin)); }, error_);
    pad->setProperty("attempt", attempt_);
    column->addWidget(pad, 0, Qt::AlignHCenter);
    auto* notMe = ui::makeButton(qtext(texts_.notMe()), "text", "not-me");
    connect(notMe, &QPushButton::clicked, this, [this] { choose(std::nullopt); });
    column->addWidget(notMe, 0, Qt::AlignHCenter);
    first = pad->findChild<QPushButton*>("pin-1");
  } else {
    line_->setText(qtext(texts_.whoIsUsing()));
    for (const DeviceUser& user : session != nullptr ? session->users() : std::vector<DeviceUser>{}) {
      auto* card = personCard(user);
      // The id is copied into the handler, because the vector being looped over is a temporary
      // that ends with the loop.
      connect(card, &QPushButton::clicked, this, [this, id = user.id] { choose(id); });
      column->addWidget(card);
      if (first == nullptr) first = card;
    }
    // choose() clears error_, so a message reaches the list when the choice was dropped without
    // it, as entered() does after a lockout.
    if (!error_.isEmpty()) {
      auto* error = ui::plainLabel(error_, {.wraps = true});
      error->setObjectName("lock-error");
      ui::setTone(error, "error");
      column->addWidget(error);
    }
    auto* add = ui::makeButton(qtext(texts_.addPerson()), "outlined", "add-person");
    add->setIcon(ui::glyphIcon("person_add", palette().color(QPalette::ButtonText)));
    add->setIconSize({24, 24});
    connect(add, &QPushButton::clicked, this, [this] { go_("/login"); });
    column->addWidget(add);
    // With nobody to list, the add button takes the focus, so `first` is set by the time it is
    // used below.
    if (first == nullptr) first = add;
  }
  contentPlace_->addWidget(content_);
  first->setFocus();
}

QCoro::Task<bool> LockScreen::entered(std::string pin) {
  if (!chosen_) co_return false;
  QPointer<LockScreen> self(this);
  try {
    QCoro::Task<void> unlocking = actions_.unlock(*chosen_, pin);
    co_await unlocking;
    co_return true;
  } catch (const data::account::WrongPin& wrong) {
    if (!self) co_return false;
    // With tries left, chosen_ stays and the rebuild gives the same person a new pad with the
    // count. At zero the choice is reset directly, not through choose(), which would erase the
    // message that the list has to show.
    if (wrong.triesLeft() >= 1) {
      error_ = qtext(texts_.wrongPin(wrong.triesLeft()));
    } else {
      error_ = qtext(texts_.pinLockedOut());
      chosen_.reset();
    }
  } catch (...) {
    // Failures other than a wrong PIN are reported without using this page, so no test of self is
    // needed. Returning false makes the existing pad clear its digits for another try.
    ui::reportUnhandled(std::current_exception());
    co_return false;
  }
  ++attempt_;
  rebuild();
  co_return false;
}

// Escape does the same as the "not me" button; on the list, where nobody is chosen, it passes to
// the base class.
void LockScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && chosen_) {
    choose(std::nullopt);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tamvio::features::signin
