// How the money of a sale or purchase is paid now: up to four payment rows,
// each with its payment type, the money account it goes to and, once the
// payment is split, its own amount (the last row of a cash bill takes the
// rest). While a saved bill is edited its payments stay as they are. The
// bill's note button comes last on every kind.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/root/page_context.h"
#include "core/money.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/bill_money.h"
#include "features/bill/rules/bill_totals.h"
#include "features/bill/page/bill_blocks.h"
#include "features/bill/page/bill_page_host.h"
#include "features/bill/page/bill_preview.h"
#include "features/bill/page/note_button.h"
#include "features/common/pickers/account_picker.h"
#include "l10n/areas/bill_page.h"
#include "ui/buttons.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::billpage {

namespace {

using ui::qtext;

// The widgets of one payment row. They all belong to `row` through Qt's parent links, and the
// struct only points to them, so once `row` is deleted the other pointers are dead too: the entry
// has to leave shown_ whenever its row is dropped.
struct PayRow {
  QWidget* row = nullptr;
  QHBoxLayout* across = nullptr;
  QComboBox* mode = nullptr;
  pickers::AccountPicker* account = nullptr;
  // The kind `account` was made for. showAccount compares it with the kind of the payment's mode
  // to know when the picker must be made again.
  std::string accountKind;
  QLineEdit* amount = nullptr;
  // Stands in the place of `amount` on the last row of a split cash bill.
  QLabel* rest = nullptr;
  QPushButton* remove = nullptr;
};

// The handlers write into the draft's payments and call host_.touch(); making rows and showing the
// new state is left to rebuild(). A new handler should keep to that split and not update other
// widgets itself.
class PaymentsBlock : public BillBlock {
public:
  PaymentsBlock(BillPageHost& host, QWidget* parent) : BillBlock(host, parent) {
    setObjectName("bp-payments");
    const l10n::BillPageTexts& texts = host_.context().texts();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    stay_ = ui::plainLabel(texts.editPaymentsStay(), {.wraps = true});
    stay_->setObjectName("bp-payments-stay");
    column->addWidget(stay_);
    heading_ = ui::plainLabel(texts.bpPaymentType(), {.style = "titleSmall", .wraps = true});
    heading_->setObjectName("bp-payment-heading");
    column->addWidget(heading_);
    rows_ = new QVBoxLayout;
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(8);
    column->addLayout(rows_);
    hint_ = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
    hint_->setObjectName("bp-split-hint");
    ui::setTone(hint_, "error");
    column->addWidget(hint_);
    add_ = ui::makeButton(qtext(texts.bpAddPaymentType()), "text", "bp-add-payment");
    add_->setIcon(ui::glyphIcon(QStringLiteral("add"), palette().color(QPalette::ButtonText)));
    connect(add_, &QPushButton::clicked, this, [this] { addRow(); });
    auto* addRowLine = new QHBoxLayout;
    addRowLine->addWidget(add_);
    addRowLine->addStretch(1);
    column->addLayout(addRowLine);
    note_ = new NoteButton(host_, this);
    column->addWidget(note_);
    column->addStretch(1);
  }

  // Brings the widgets in line with the draft and may run any number of times. Rows are looked up
  // by the address of their payment and used again, so a box keeps its caret and focus across a
  // rebuild.
  void rebuild() override {
    BillDraft* draft = host_.draft();
    const bool payments = draft != nullptr && draft->carriesMoney();
    const bool editing = payments && draft->editing.has_value();
    const bool rows = payments && !editing;
    stay_->setVisible(editing);
    heading_->setVisible(rows);
    // Must come before the lookups below, and before the early return. shown_ is keyed by address,
    // so a row left from a freed payment could be taken for a new payment at the same address.
    // Null drops every row.
    forgetOtherRows(rows ? draft : nullptr);
    note_->setVisible(draft != nullptr);
    if (draft != nullptr && !note_->hasFocus()) note_->sync();
    if (!rows) {
      hint_->hide();
      add_->hide();
      return;
    }
    const l10n::BillPageTexts& texts = host_.context().texts();
    const bool split = draft->split();
    // Each figure feeds the next: the withheld amount goes into what is owed, that into what is
    // paid now, and the split is measured against the latter.
    const std::int64_t owedPaise = owed(*draft, host_.preview(), withheld(*draft));
    const std::int64_t paid = paidNow(*draft, owedPaise);
    // Empty for an unsplit payment as well as for a split that does not work out, which is why the
    // hint below asks for `split` too.
    const auto parts = split ? draft->paymentParts(paid) : std::nullopt;
    for (std::size_t at = 0; at < draft->payments.size(); ++at) {
      BillPayment* payment = draft->payments[at].get();
      auto found = shown_.find(payment);
      // makeRow puts the new row at the end of the layout; the check below then moves it to its
      // payment's place.
      if (found == shown_.end()) found = shown_.emplace(payment, makeRow(payment)).first;
      PayRow& row = found->second;
      // rows_ holds nothing but payment rows, so a row's index there should equal its payment's. A
      // removed row stays in the layout until Qt deletes it: with a hidden A before B and C, B
      // moves to 0 and C to 1, which leaves A last.
      if (rows_->indexOf(row.row) != static_cast<int>(at)) {
        rows_->removeWidget(row.row);
        rows_->insertWidget(static_cast<int>(at), row.row);
      }
      const QString n = QString::number(at + 1);
      row.mode->setObjectName("bp-pay-mode-" + n);
      // A mode that is none of the three items gives -1, and the box then shows no choice.
      const int mode = row.mode->findData(qtext(payment->mode));
      if (row.mode->currentIndex() != mode) {
        const QSignalBlocker quiet(row.mode);
        row.mode->setCurrentIndex(mode);
      }
      showAccount(row, *payment, n);
      // With three rows only at = 2 qualifies, as 2 + 1 == 3. A split credit bill has no such row,
      // so each of its rows keeps a box for its amount.
      const bool takesRest = split && draft->cash && at + 1 == draft->payments.size();
      row.amount->setObjectName("bp-pay-amount-" + n);
      row.rest->setObjectName("bp-pay-rest-" + n);
      row.remove->setObjectName("bp-pay-remove-" + n);
      row.amount->setVisible(split && !takesRest);
      row.rest->setVisible(takesRest);
      row.remove->setVisible(split);
      // A box being typed in is left alone so that its caret does not jump. setText does not send
      // textEdited, so nothing is written back to the payment from here.
      if (split && !takesRest && row.amount->text() != qtext(payment->amountText) && !row.amount->hasFocus()) {
        row.amount->setText(qtext(payment->amountText));
      }
      if (takesRest) {
        // The parts are in row order, so the last one is this row's share.
        row.rest->setText(parts ? qtext(core::Money(parts->back().second).format()) : QStringLiteral("—"));
      }
    }
    hint_->setVisible(split && !parts);
    if (split && !parts) hint_->setText(qtext(draft->cash ? texts.bpSplitHintCash() : texts.bpSplitHintCredit()));
    // The same limit as in addRow, so the button goes away once a click would do nothing.
    add_->setVisible(draft->payments.size() < maxPaymentRows);
    // The keyboard goes through the rows in order, then to the add button.
    std::vector<QWidget*> chain;
    // at() finds each payment, since the loop above gave it a row. The chain is built anew each
    // time because rows and account pickers may have been replaced.
    for (const auto& payment : draft->payments) {
      const PayRow& row = shown_.at(payment.get());
      chain.insert(chain.end(), {row.mode, row.account, row.amount, row.remove});
    }
    chain.insert(chain.end(), {add_, note_});
    ui::chainFocus(chain);
  }

private:
  std::int64_t withheld(const BillDraft& draft) {
    return withholding(draft, host_.preview(), withholdSwitch(host_.context().graph, draft));
  }

  // Makes the row without its account picker, which showAccount adds. The handlers hold the bare
  // payment pointer. It stays good when draft->payments grows, as each payment is allocated on its
  // own, but the payment must live as long as the handlers can run.
  PayRow makeRow(BillPayment* payment) {
    const l10n::BillPageTexts& texts = host_.context().texts();
    PayRow row;
    row.row = new QWidget;
    row.across = new QHBoxLayout(row.row);
    row.across->setContentsMargins(0, 0, 0, 0);
    row.mode = new QComboBox;
    row.mode->setFixedWidth(160);
    row.mode->setAccessibleName(qtext(texts.bpPaymentType()));
    row.mode->addItem(qtext(texts.accountKindCash()), QStringLiteral("cash"));
    row.mode->addItem(qtext(texts.upi()), QStringLiteral("upi"));
    row.mode->addItem(qtext(texts.accountKindBank()), QStringLiteral("bank"));
    // Qt sends `activated` for a choice of the user only, not for the setCurrentIndex in
    // rebuild(). The account was chosen under the earlier mode, so it is dropped along with it.
    connect(row.mode, &QComboBox::activated, this, [this, payment](int index) {
      payment->mode = index < 0 ? "cash" : shownMode(index);
      payment->accountId.reset();
      host_.touch();
    });
    row.across->addWidget(row.mode);
    row.amount = new QLineEdit;
    row.amount->setFixedWidth(120);
    row.amount->setAlignment(Qt::AlignRight);
    row.amount->setPlaceholderText(qtext(texts.discountInRupees()));
    row.amount->setAccessibleName(qtext(texts.bpPaymentType()));
    row.amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(row.amount, &QLineEdit::textEdited, this, [this, payment](const QString& text) {
      payment->amountText = text.toStdString();
      host_.touch();
    });
    row.rest = new QLabel;
    row.rest->setFixedWidth(120);
    row.rest->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.remove = ui::iconButton(QStringLiteral("close"), "bp-pay-remove");
    row.remove->setToolTip(qtext(texts.remove()));
    row.remove->setAccessibleName(qtext(texts.remove()));
    connect(row.remove, &QPushButton::clicked, this, [this, payment] { removeRow(payment); });
    row.across->addStretch(1);
    row.across->addWidget(row.amount);
    row.across->addWidget(row.rest);
    row.across->addWidget(row.remove);
    rows_->addWidget(row.row);
    row.row->show();  // made after the block was shown
    return row;
  }

  // Mirrors the order in which makeRow adds the items: 0 cash, 1 upi, 2 bank. Change the two
  // together.
  static std::string shownMode(int index) { return index == 1 ? "upi" : index == 2 ? "bank" : "cash"; }

  // The account picker of the row's kind; made again when the kind changes.
  void showAccount(PayRow& row, BillPayment& payment, const QString& n) {
    // Compared by kind and not by mode, so two modes of one kind would share the picker.
    const std::string kind = pickers::accountKindFor(payment.mode);
    if (row.account == nullptr || row.accountKind != kind) {
      delete row.account;
      row.account = new pickers::AccountPicker(host_.context().graph, host_.context().texts(), kind, payment.accountId,
                                               [this, held = &payment](const std::optional<std::string>& accountId) {
                                                 held->accountId = accountId;
                                                 host_.touch();
                                               });
      row.accountKind = kind;
      // Index 1 is right behind the type box. When the picker hides itself, the stretch after it
      // still keeps the amount at the right edge.
      row.across->insertWidget(1, row.account, 1);
      row.account->show();  // it hides itself again with fewer than two accounts

    }
    row.account->setObjectName("bp-pay-account-" + n);
  }

  // Adds the payment only; its widgets are made when rebuild() finds no row for it.
  void addRow() {
    BillDraft* draft = host_.draft();
    if (draft == nullptr || draft->payments.size() >= maxPaymentRows) return;
    auto payment = std::make_unique<BillPayment>();
    payment->mode = nextPaymentMode(*draft);
    draft->payments.push_back(std::move(payment));
    host_.touch();
  }

  // The last payment left cannot be removed, so a draft that has one never ends up without.
  void removeRow(const BillPayment* payment) {
    BillDraft* draft = host_.draft();
    if (draft == nullptr || draft->payments.size() < 2) return;
    auto found = std::find_if(draft->payments.begin(), draft->payments.end(),
                              [payment](const auto& held) { return held.get() == payment; });
    if (found == draft->payments.end()) return;
    // Taken out of the vector before the erase, so the erase destroys an empty pointer and the
    // payment lives on for the handlers that still point to it.
    std::shared_ptr<BillPayment> gone(std::move(*found));
    draft->payments.erase(found);
    if (auto shown = shown_.find(payment); shown != shown_.end()) {
      QWidget* row = shown->second.row;
      row->hide();
      // The row's widgets may still be running the click: both go once it is done.
      connect(row, &QObject::destroyed, [gone] {});
      row->deleteLater();
      shown_.erase(shown);
    }
    host_.touch();
  }

  // Rows of payments no longer in the shown draft (another tab, or none) go.
  void forgetOtherRows(const BillDraft* draft) {
    for (auto it = shown_.begin(); it != shown_.end();) {
      const bool here = draft != nullptr && std::any_of(draft->payments.begin(), draft->payments.end(),
                                                        [&](const auto& held) { return held.get() == it->first; });
      if (here) {
        ++it;
        continue;
      }
      // Hidden at once, because deleteLater leaves the widgets alive for a while and the payment
      // their handlers point to may already be gone.
      it->second.row->hide();
      it->second.row->deleteLater();
      it = shown_.erase(it);
    }
  }

  QLabel* stay_ = nullptr;
  QLabel* heading_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
  QLabel* hint_ = nullptr;
  QPushButton* add_ = nullptr;
  NoteButton* note_ = nullptr;
  // The keys are compared as addresses and never read through, since a payment can be freed before
  // its entry is dropped.
  std::map<const BillPayment*, PayRow> shown_;
};

}  // namespace

BillBlock* makePaymentsBlock(BillPageHost& host, QWidget* parent) { return new PaymentsBlock(host, parent); }

}  // namespace tamvio::features::billpage
