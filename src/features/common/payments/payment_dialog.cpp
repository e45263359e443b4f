/*
 * Shows a payment form as widgets and hands over a checked entry when the user saves. Each edit
 * goes one way: a widget's signal changes the plain form, and redraw() then works out the lines,
 * ticks and visible parts from it. Save runs the check, keeps the entry and emits a signal; the
 * coroutine at the end listens for it, calls the given save function and closes the dialog only if
 * that function returns. Its caller waits until the dialog closes and gets the id, or nothing.
 */
#include "features/common/payments/payment_dialog.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/root/page_context.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "features/common/pickers/account_picker.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/common_payments.h"
#include "ui/buttons.h"
#include "ui/day_picker.h"
#include "ui/dialog_frame.h"
#include "ui/focus_chain.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"
#include "ui/shown_text.h"

namespace tamvio::features::payments {

using ui::qtext;

// The unpaid bills with a tick each, set in place: the same bills only
// change their ticks and lines; the rows are the form's, in its order.
class OpenBillsModel : public QAbstractListModel {
public:
  using Toggled = std::function<void(std::size_t at, bool ticked)>;
  OpenBillsModel(Toggled toggled, QObject* parent) : QAbstractListModel(parent), toggled_(std::move(toggled)) {}

  // Needs one tick and one line per bill, as the loop indexes all three lists alike. Different
  // bills reset the model; otherwise only rows whose tick or line differs are announced, so typing
  // an amount leaves the scroll place and the current row alone.
  void show(const std::vector<OpenBill>& bills, const std::vector<bool>& ticks, std::vector<std::string> lines) {
    if (bills != bills_) {
      beginResetModel();
      bills_ = bills;
      ticks_ = ticks;
      lines_ = std::move(lines);
      endResetModel();
      return;
    }
    for (std::size_t i = 0; i < bills_.size(); ++i) {
      if (ticks_[i] == ticks[i] && lines_[i] == lines[i]) continue;
      ticks_[i] = ticks[i];
      lines_[i] = lines[i];
      emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
    }
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(bills_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto at = static_cast<std::size_t>(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return qtext(lines_[at]);
    if (role == Qt::CheckStateRole) return ticks_[at] ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::UserRole) return qtext(bills_[at].id);
    return {};
  }
  // Without this flag the view would draw the tick but not let the user change it.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
  }
  // Stores nothing itself. The callback changes the form and redraws, which comes back through
  // show() and updates the tick there, so the form stays the one source of ticks.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid() || role != Qt::CheckStateRole) return false;
    toggled_(static_cast<std::size_t>(index.row()), value.toInt() == Qt::Checked);
    return true;
  }

private:
  Toggled toggled_;
  std::vector<OpenBill> bills_;
  std::vector<bool> ticks_;
  std::vector<std::string> lines_;
};

namespace {

QLabel* fieldCaption(const std::string& text, const char* name) {
  return ui::plainLabel(text, {.style = "labelLarge", .wraps = true, .name = name});
}

// Starts hidden, as nothing has been checked yet; save() fills it or empties it at each attempt.
QLabel* fieldError(const char* name) {
  auto* error = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true, .name = name});
  error->hide();
  return error;
}

// A money field: "₹ " before the typed amount.
QLineEdit* moneyEdit(QVBoxLayout* column, const char* name) {
  // The input hint only guides on-screen keyboards. Other text can still be typed or pasted, so
  // readability is settled later by checkPayment().
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("₹ ")));
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  row->addWidget(edit, 1);
  column->addLayout(row);
  return edit;
}

}  // namespace

PaymentDialog::PaymentDialog(app::PageContext& context, std::string partyName, PaymentForm form, QWidget* parent)
    : QWidget(parent), context_(context), form_(std::move(form)) {
  setObjectName("payment-form");
  const l10n::CommonPaymentsTexts& texts = context_.texts();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(ui::plainLabel(form_.incoming ? texts.receivePayment() : texts.payOut(),
                                   {.style = "titleLarge", .wraps = true, .name = "payment-title"}));
  column->addWidget(ui::plainLabel(partyName, {.style = "titleMedium", .wraps = true, .name = "payment-party"}));

  auto* amountCaption = fieldCaption(texts.amount(), "payment-amount-label");
  column->addWidget(amountCaption);
  amount_ = moneyEdit(column, "payment-amount");
  // Set from code, this does not emit textEdited, so the proposed amount does not pass through
  // typeAmount() as if the user had typed it.
  amount_->setText(qtext(form_.amountText));
  amountCaption->setBuddy(amount_);
  amountError_ = fieldError("payment-amount-error");
  column->addWidget(amountError_);

  addDiscount_ = ui::makeButton(qtext(texts.addDiscount()), "text", "payment-add-discount");
  column->addWidget(addDiscount_, 0, Qt::AlignLeft);
  discountBox_ = new QWidget;
  discountBox_->setObjectName("payment-discount-box");
  auto* discountColumn = new QVBoxLayout(discountBox_);
  discountColumn->setContentsMargins(0, 0, 0, 0);
  auto* discountCaption = fieldCaption(texts.paymentDiscount(), "payment-discount-label");
  discountColumn->addWidget(discountCaption);
  discount_ = moneyEdit(discountColumn, "payment-discount");
  discountCaption->setBuddy(discount_);
  discountError_ = fieldError("payment-discount-error");
  discountColumn->addWidget(discountError_);
  column->addWidget(discountBox_);

  column->addWidget(fieldCaption(texts.colMode(), "payment-mode-label"));
  std::vector<std::pair<QString, QString>> modes;
  for (const char* mode : kModes) modes.emplace_back(QString::fromLatin1(mode), qtext(modeLabel(texts, mode)));
  mode_ = new ui::SegmentedSwitch(std::move(modes));
  mode_->setObjectName("payment-mode");
  mode_->setValue(qtext(form_.mode));
  column->addWidget(mode_);
  // The picker starts on accounts of the form's mode. Its callback only stores the choice, without
  // a redraw, because no line shown by this dialog depends on the account.
  account_ = new pickers::AccountPicker(context_.graph, context_.texts(), pickers::accountKindFor(form_.mode),
                                        form_.accountId, [this](const std::optional<std::string>& id) {
                                          form_.accountId = id;
                                        });
  account_->setObjectName("payment-account");
  column->addWidget(account_);

  auto* dateCaption = fieldCaption(texts.date(), "payment-date-label");
  column->addWidget(dateCaption);
  date_ = ui::makeButton(QString(), "outlined", "payment-date");
  dateCaption->setBuddy(date_);
  column->addWidget(date_, 0, Qt::AlignLeft);

  auto* noteCaption = fieldCaption(texts.note() + " " + texts.optional(), "payment-note-label");
  column->addWidget(noteCaption);
  note_ = new QLineEdit;
  note_->setObjectName("payment-note");
  note_->setMaxLength(200);
  noteCaption->setBuddy(note_);
  column->addWidget(note_);

  billsBox_ = new QWidget;
  auto* billsColumn = new QVBoxLayout(billsBox_);
  billsColumn->setContentsMargins(0, 8, 0, 0);
  billsColumn->addWidget(fieldCaption(texts.settlesBills(), "payment-bills-heading"));
  bills_ = new QListView;
  bills_->setObjectName("payment-bills");
  bills_->setAccessibleName(qtext(texts.settlesBills()));
  // Lets the view measure one row for all, which suits redraw(), where the height is worked out
  // from row 0.
  bills_->setUniformItemSizes(true);
  // A tick changes what the bills settle, so the whole form is redrawn, not just the row.
  billsModel_ = new OpenBillsModel(
      [this](std::size_t at, bool ticked) {
        form_.tick(at, ticked);
        redraw();
      },
      this);
  bills_->setModel(billsModel_);
  billsColumn->addWidget(bills_);
  settles_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true, .name = "payment-settles"});
  billsColumn->addWidget(settles_);
  column->addWidget(billsBox_);
  oldBalance_ =
      ui::plainLabel(QString(), {.style = "bodyMedium", .tone = "muted", .wraps = true, .name = "payment-old-balance"});
  column->addWidget(oldBalance_);

  connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
    form_.typeAmount(text.toStdString());
    redraw();
  });
  connect(discount_, &QLineEdit::textEdited, this, [this](const QString& text) {
    form_.typeDiscount(text.toStdString());
    redraw();
  });
  connect(note_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.note = text.toStdString(); });
  // The redraw comes before the focus: it hides this button and shows the box, so the field is
  // already visible when the cursor moves to it.
  connect(addDiscount_, &QPushButton::clicked, this, [this] {
    form_.discountOpen = true;
    redraw();
    discount_->setFocus();
  });
  // chooseMode() runs first because it clears the account; the picker is then given the new kind
  // together with that cleared choice, not an account of the old kind.
  connect(mode_, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
    form_.chooseMode(value.toStdString());
    account_->setChoice(pickers::accountKindFor(form_.mode), form_.accountId);
    redraw();
  });
  connect(date_, &QPushButton::clicked, this, [this] { pickDate(); });
  // Enter in a text field saves at once. This relies on askPayment() taking the default role off
  // the buttons.
  for (QLineEdit* edit : {amount_, discount_, note_}) connect(edit, &QLineEdit::returnPressed, this, [this] { save(); });
  ui::chainFocus({amount_, addDiscount_, discount_, mode_, account_, date_, note_, bills_});
  // Fills the date, the bills and the notes for the first time; it touches nearly every widget, so
  // it must stay after they are all made.
  redraw();
}

PaymentDialog::~PaymentDialog() = default;

// Safe to call after any change, as it only reads the form. The typed fields are not written back,
// which would move the cursor while the user types.
void PaymentDialog::redraw() {
  const l10n::CommonPaymentsTexts& texts = context_.texts();
  const PaymentLines lines = paymentLines(texts, form_);
  ui::setShown(addDiscount_, !form_.discountOpen);
  ui::setShown(discountBox_, form_.discountOpen);
  ui::setShownText(date_, qtext(core::DateText::shown(form_.date)));
  ui::setShown(billsBox_, !form_.bills.empty());
  billsModel_->show(form_.bills, form_.ticks, lines.billLines);
  // As tall as its bills up to five; a party with more scrolls them.
  const int rows = std::min<int>(static_cast<int>(form_.bills.size()), 5);
  const int height = rows * std::max(bills_->sizeHintForRow(0), 1) + 2 * bills_->frameWidth();
  if (bills_->height() != height) bills_->setFixedHeight(height);
  ui::showNote(settles_, lines.settles);
  ui::showNote(oldBalance_, lines.oldBalance);
}

// Both notes are set on every attempt, so a sentence from an earlier one goes away once its field
// is right. When both fields are wrong the amount takes the focus, being the upper one.
void PaymentDialog::save() {
  const PaymentChecked checked = checkPayment(context_.texts(), form_);
  ui::showNote(amountError_, checked.amountError);
  ui::showNote(discountError_, checked.discountError);
  if (!checked.entry) {
    (checked.amountError ? amount_ : discount_)->setFocus();
    return;
  }
  // Stored before the signal, because the listener in askPayment() reads entry() and dereferences
  // it straight away.
  entry_ = checked.entry;
  emit saved();
}

// Days run from 1 January five years before the current year up to today, so a later day is not
// offered. The year is read from the first four characters of today's text.
void PaymentDialog::pickDate() {
  const std::string today = core::BusinessDate::today(context_.clock);
  const std::string first = std::to_string(std::stoi(today.substr(0, 4)) - 5) + "-01-01";
  // The day may be chosen after this dialog is gone; the pointer is then null and the answer is
  // dropped.
  const QPointer<PaymentDialog> shown(this);
  ui::pickDay(
      date_, context_.texts().localeName(), form_.date, first, today,
      [shown](const std::string& day) {
        if (!shown) return;
        shown->form_.date = day;
        shown->redraw();
      },
      "payment-date-picker");
}

// The context is held by reference across the wait and used when saving, so it must outlive the
// dialog.
QCoro::Task<std::optional<std::string>> askPayment(QWidget* parent, app::PageContext& context, std::string partyName,
                                                   PaymentForm form, SavePayment save) {
  const l10n::CommonPaymentsTexts& texts = context.texts();
  const bool incoming = form.incoming;
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog = ui::modalDialog(parent, "payment-dialog",
                                             qtext(incoming ? texts.receivePayment() : texts.payOut()), &column);
  dialog->setMinimumWidth(400);
  auto* body = new PaymentDialog(context, std::move(partyName), std::move(form), dialog);
  column->addWidget(body);
  const ui::AnswerButtons buttons =
      ui::addAnswerButtons(dialog, column, qtext(texts.filesCancel()), "payment-cancel", qtext(texts.save()),
                           "payment-save");
  // A line edit passes Enter on to its dialog, which would press a default button after
  // returnPressed has already saved: a second save, or a cancel.
  buttons.yes->setDefault(false);
  buttons.yes->setAutoDefault(false);
  buttons.no->setAutoDefault(false);
  // Shared between the save handler and this coroutine, so the result can still be read after the
  // dialog has closed, whatever has become of its widgets.
  auto saved = std::make_shared<std::optional<std::string>>();
  QObject::connect(buttons.no, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(buttons.yes, &QPushButton::clicked, body, &PaymentDialog::save);
  // The id is assigned only when the save function returns. If it throws, the exception stops here
  // instead of passing through Qt's event handling, the result stays empty, and the user can
  // correct the form and try again or cancel.
  QObject::connect(body, &PaymentDialog::saved, dialog, [dialog, body, saved, save = std::move(save), &context] {
    try {
      *saved = save(*body->entry());
    } catch (...) {
      ui::showErrorOver(dialog, context.texts(), std::current_exception());
      return;
    }
    dialog->accept();
  });
  // Waits for the event loop, which runs once the dialog is opening below. Selecting the text lets
  // the first key replace a proposed amount.
  QTimer::singleShot(0, body->amountField(), [edit = QPointer<QLineEdit>(body->amountField())] {
    if (edit) {
      edit->setFocus();
      edit->selectAll();
    }
  });
  co_await ui::openUntilClosed(dialog);
  co_return *saved;
}

}  // namespace tamvio::features::payments
