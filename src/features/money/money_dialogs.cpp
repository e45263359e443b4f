/*
 * Builds three modal dialogs from the same small helpers and returns what the user confirmed as a
 * coroutine result. In each one the save handler checks the fields, fills a shared optional and
 * only then accepts the dialog; the coroutine waits for the closing and returns that optional,
 * which is still empty after a cancel. Account boxes hold only labels and positions, so the list
 * given is kept in the same order until the dialog closes.
 */
#include "features/money/money_dialogs.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "app/root/page_context.h"
#include "core/money.h"
#include "core/text.h"
#include "display/form_checks.h"
#include "features/common/amount_validator.h"
#include "features/common/pickers/account_picker.h"
#include "l10n/areas/money.h"
#include "ui/buttons.h"
#include "ui/dialog_frame.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::money {
namespace {

namespace repo = data::repositories;
using ui::qtext;

// Wide enough for the longest label in every language, narrow enough for a phone.
constexpr int kDialogWidth = 400;

QLabel* fieldLabel(QVBoxLayout* column, const std::string& text, const QString& name) {
  auto* label = ui::plainLabel(text, {.style = "labelLarge", .wraps = true});
  label->setObjectName(name + "-label");
  column->addWidget(label);
  return label;
}

// Stays hidden until a save finds something wrong in the field above it; the handlers write to it
// through showNote.
QLabel* errorNote(QVBoxLayout* column, const QString& name) {
  auto* error = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
  error->setObjectName(name + "-error");
  ui::setTone(error, "error");
  error->hide();
  column->addWidget(error);
  return error;
}

// Copied by value into the click handlers, which is enough because it holds only pointers; the
// widgets belong to the dialog. text() trims on each read, so "  40 " is checked and stored as
// "40".
struct Field {
  QLineEdit* edit;
  QLabel* error;
  std::string text() const { return core::trim(edit->text().toStdString()); }
};

Field textField(QVBoxLayout* column, const std::string& label, const char* name, QLabel** labelOut = nullptr) {
  QLabel* shown = fieldLabel(column, label, name);
  if (labelOut != nullptr) *labelOut = shown;
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  shown->setBuddy(edit);
  column->addWidget(edit);
  return {edit, errorNote(column, name)};
}

// The amount after "₹ ", as the money fields of the other screens.
Field amountField(QVBoxLayout* column, const std::string& label, const char* name) {
  QLabel* shown = fieldLabel(column, label, name);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("₹ ")));
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  // This only suggests a keyboard; letters can still be typed or pasted, so the text is checked at
  // save.
  edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  shown->setBuddy(edit);
  row->addWidget(edit, 1);
  column->addLayout(row);
  return {edit, errorNote(column, name)};
}

// Adds the accounts in the order given and skips none, so currentIndex is also the position in the
// list; askMove and askCorrection count on that. A chosen beyond the end leaves Qt's own choice:
// the first item, or -1 for an empty list.
QComboBox* accountBox(QVBoxLayout* column, const l10n::MoneyTexts& texts, const std::string& label, const char* name,
                      const std::vector<repo::MoneyAccountBalance>& accounts, std::size_t chosen) {
  QLabel* shown = fieldLabel(column, label, name);
  auto* box = new QComboBox;
  box->setObjectName(name);
  for (const auto& account : accounts) {
    box->addItem(qtext(pickers::accountLabel(texts, account) + " · " + core::Money(account.balancePaise).format()));
  }
  if (chosen < accounts.size()) box->setCurrentIndex(static_cast<int>(chosen));
  shown->setBuddy(box);
  column->addWidget(box);
  return box;
}

std::optional<std::string> noteOf(const Field& field) {
  std::string note = field.text();
  if (note.empty()) return std::nullopt;
  return note;
}

// Only the cancel button is wired here. The save button is handed back without a handler, since
// each dialog must check its fields before it may accept.
QPushButton* closingRow(QDialog* dialog, QVBoxLayout* column, const l10n::MoneyTexts& texts, const char* cancelName,
                        const char* saveName) {
  const auto buttons =
      ui::addAnswerButtons(dialog, column, qtext(texts.filesCancel()), cancelName, qtext(texts.save()), saveName);
  QObject::connect(buttons.no, &QPushButton::clicked, dialog, &QDialog::reject);
  buttons.yes->setDefault(true);
  return buttons.yes;
}

QDialog* makeDialog(QWidget* parent, const char* name, const std::string& title, QVBoxLayout** column) {
  auto* dialog = ui::modalDialog(parent, name, qtext(title), column);
  dialog->setFixedWidth(kDialogWidth);
  auto* heading = ui::plainLabel(title, {.style = "titleLarge", .wraps = true});
  heading->setObjectName(QString(name) + "-title");
  (*column)->addWidget(heading);
  return dialog;
}

// The callers ask for focus before they open the dialog, so it is set on a later turn of the event
// loop. The timer is tied to the widget and does not fire once that is gone.
void focusSoon(QWidget* widget) {
  QTimer::singleShot(0, widget, [held = QPointer<QWidget>(widget)] {
    if (held) held->setFocus();
  });
}

// Enter presses the real button, so it goes through the same checks as a click.
void enterSaves(std::initializer_list<QLineEdit*> edits, QPushButton* save) {
  for (QLineEdit* edit : edits) QObject::connect(edit, &QLineEdit::returnPressed, save, &QPushButton::click);
}

}  // namespace

QCoro::Task<std::optional<NewAccount>> askNewAccount(QWidget* parent, app::PageContext& context) {
  const l10n::MoneyTexts& texts = context.texts();
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeDialog(parent, "add-account-dialog", texts.addAccount(), &column);
  auto* kind = new ui::SegmentedSwitch(
      {{"cash", qtext(texts.accountKindCash())}, {"bank", qtext(texts.accountKindBank())}});
  kind->setObjectName("account-kind");
  kind->setValue("bank");
  column->addWidget(kind);
  const Field name = textField(column, texts.accountName(), "account-name");
  QLabel* last4Label = nullptr;
  const Field last4 = textField(column, texts.bankLast4(), "account-last4", &last4Label);
  last4.edit->setMaxLength(4);
  last4.edit->setInputMethodHints(Qt::ImhDigitsOnly);
  const Field opening = amountField(column, texts.moneyAlreadyThere() + " " + texts.optional(), "account-opening");
  // Only a bank account has digits to tell it by.
  QObject::connect(kind, &ui::SegmentedSwitch::valueChanged, dialog, [=](const QString& value) {
    const bool bank = value == "bank";
    last4Label->setVisible(bank);
    last4.edit->setVisible(bank);
    // Clearing on the change to cash keeps hidden digits from coming back when the user returns to
    // bank.
    if (!bank) last4.edit->clear();
  });
  QPushButton* save = closingRow(dialog, column, texts, "add-account-cancel", "add-account-save");
  // Shared by the handler and the coroutine: a plain local would be copied by [=], and the save
  // would fill a copy the return never sees.
  auto result = std::make_shared<std::optional<NewAccount>>();
  QObject::connect(save, &QPushButton::clicked, dialog, [=, &context] {
    const l10n::MoneyTexts& now = context.texts();
    const auto nameError = display::requiredValidator(now, name.text());
    const auto openingError = display::optionalAmountValidator(now, opening.text());
    // Both notes are set before the return, so two wrong fields are marked by one click.
    ui::showNote(name.error, nameError);
    ui::showNote(opening.error, openingError);
    if (nameError || openingError) return;
    NewAccount account{kind->value().toStdString(), name.text(), std::nullopt, 0};
    if (account.kind == "bank" && !last4.text().empty()) account.last4 = last4.text();
    // A blank field leaves the opening at 0. The dereference relies on the validator having passed
    // the same text; 250 rupees become 25000 paise.
    if (!opening.text().empty()) account.openingPaise = *core::Money::parsePaise(opening.text());
    *result = std::move(account);
    dialog->accept();
  });
  enterSaves({name.edit, last4.edit, opening.edit}, save);
  focusSoon(name.edit);
  co_await ui::openUntilClosed(dialog);
  co_return *result;
}

// The list is taken by value, as a reference could dangle once the coroutine has suspended.
QCoro::Task<std::optional<MoneyMove>> askMove(QWidget* parent, app::PageContext& context,
                                              std::vector<repo::MoneyAccountBalance> accounts) {
  const l10n::MoneyTexts& texts = context.texts();
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeDialog(parent, "move-money-dialog", texts.moveMoney(), &column);
  QComboBox* from = accountBox(column, texts, texts.moveFrom(), "move-from", accounts, 0);
  // Starts on the second account so the two sides differ; with a single account there is only
  // position 0 for both.
  QComboBox* to = accountBox(column, texts, texts.moveTo(), "move-to", accounts, accounts.size() > 1 ? 1 : 0);
  const Field amount = amountField(column, texts.amount(), "move-amount");
  const Field note = textField(column, texts.note() + " " + texts.optional(), "move-note");
  QPushButton* save = closingRow(dialog, column, texts, "move-money-cancel", "move-money-save");
  auto result = std::make_shared<std::optional<MoneyMove>>();
  // Moved only after both boxes were filled from it. The handler still needs the list, since the
  // boxes give back only a position.
  auto held = std::make_shared<std::vector<repo::MoneyAccountBalance>>(std::move(accounts));
  QObject::connect(save, &QPushButton::clicked, dialog, [=, &context] {
    const auto error = amountValidator(context.texts(), amount.text());
    ui::showNote(amount.error, error);
    // An index of -1 means nothing is chosen, as with an empty list, and must not reach the
    // vector: as size_t it would be a huge position.
    if (error || from->currentIndex() < 0 || to->currentIndex() < 0) return;
    *result = MoneyMove{(*held)[std::size_t(from->currentIndex())], (*held)[std::size_t(to->currentIndex())],
                        *core::Money::parsePaise(amount.text()), noteOf(note)};
    dialog->accept();
  });
  enterSaves({amount.edit, note.edit}, save);
  focusSoon(amount.edit);
  co_await ui::openUntilClosed(dialog);
  co_return *result;
}

QCoro::Task<std::optional<Correction>> askCorrection(QWidget* parent, app::PageContext& context,
                                                     std::vector<repo::MoneyAccountBalance> accounts,
                                                     std::size_t chosen) {
  const l10n::MoneyTexts& texts = context.texts();
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeDialog(parent, "correct-balance-dialog", texts.correctBalance(), &column);
  auto* hint = ui::plainLabel(texts.correctionHint(), {.style = "bodyMedium", .wraps = true});
  hint->setObjectName("correct-hint");
  ui::setTone(hint, "muted");
  column->addWidget(hint);
  QComboBox* account = accountBox(column, texts, texts.account(), "correct-account", accounts, chosen);
  const Field actual = amountField(column, texts.actualBalance(), "correct-actual");
  const Field note = textField(column, texts.note() + " " + texts.optional(), "correct-note");
  QPushButton* save = closingRow(dialog, column, texts, "correct-balance-cancel", "correct-balance-save");
  auto result = std::make_shared<std::optional<Correction>>();
  auto held = std::make_shared<std::vector<repo::MoneyAccountBalance>>(std::move(accounts));
  QObject::connect(save, &QPushButton::clicked, dialog, [=, &context] {
    // An empty drawer is a count too: zero is an answer here.
    const auto error = display::amountText(context.texts(), actual.text(), true);
    ui::showNote(actual.error, error);
    // The chosen account goes back with the counted balance as typed; the difference from the
    // recorded one is not worked out here.
    if (error || account->currentIndex() < 0) return;
    *result = Correction{(*held)[std::size_t(account->currentIndex())], *core::Money::parsePaise(actual.text()),
                         noteOf(note)};
    dialog->accept();
  });
  enterSaves({actual.edit, note.edit}, save);
  focusSoon(actual.edit);
  // The save handler runs during this wait. After a cancel nothing has written to result, so the
  // caller gets none.
  co_await ui::openUntilClosed(dialog);
  co_return *result;
}

}  // namespace tamvio::features::money
