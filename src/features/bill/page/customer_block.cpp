/*
 * Shows and edits the party part of the active draft: name, balance, credit limit, phone and both
 * addresses. What the user types goes from a box into the draft, and the host is told with touch()
 * or a party change is started; rebuild() goes the other way, from the draft and the party and
 * business views into the boxes. A box with the focus is skipped on that way back, so code that
 * must change the name under the user's cursor sets it directly. Party changes and dialogs are
 * coroutines started through run(), so what they use must be checked again after each wait.
 */
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/repositories/billing_repository.h"
#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/money.h"
#include "core/text.h"
#include "data/repositories/settings_commands.h"
#include "domain/billing/transaction_prefixes.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/customer_rules.h"
#include "features/bill/page/bill_blocks.h"
#include "features/bill/page/bill_page_host.h"
#include "features/bill/page/party_choice.h"
#include "features/bill/page/record_dialogs.h"
#include "features/bill/page/suggestion_popup.h"
#include "app/router/route_table.h"
#include "features/common/credit_limit_rules.h"
#include "features/common/credit_limit_text.h"
#include "features/common/nav_groups.h"
#include "l10n/areas/bill_page.h"
#include "ui/balance_text.h"
#include "ui/message_bar.h"
#include "ui/icon_glyph.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::billpage {

namespace {

using data::repositories::PartyBalance;

// Applies in the wide layout only; placeFields() lifts it again in the narrow one.
constexpr int kPhoneWidth = 200;
// Counted in QString units, so the UTF-8 text kept in the draft can take more bytes than this.
// limitedText() applies it, not the box itself.
constexpr int kAddressLimit = 500;

// A multi-line box that keeps at most `limit` characters and is `lines` to `most` lines high.
QPlainTextEdit* addressBox(const char* name, int lines, int most, QWidget* parent) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(name);
  // Tab moves on to the next field instead of being typed into the address.
  box->setTabChangesFocus(true);
  const int line = box->fontMetrics().lineSpacing();
  // Frame and document margin count twice, for top and bottom. With a line spacing of 16, a frame
  // of 1 and a margin of 4 this is 10, so a box of 2 to 3 lines is 42 to 58 pixels high.
  const int frame = 2 * (box->frameWidth() + static_cast<int>(box->document()->documentMargin()));
  box->setMinimumHeight(lines * line + frame);
  box->setMaximumHeight(most * line + frame);
  return box;
}

// A column of a caption and its box, without margins of its own.
QVBoxLayout* stackedIn(QWidget* box) {
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  return column;
}

// The box's text from the draft, unless the user is typing in it.
void showText(QLineEdit* box, const std::string& text) {
  // Unchanged text is not set again, which would move the cursor. No signal blocker is needed
  // here: setText() does not emit textEdited, the signal the line edits are connected to.
  const QString shown = ui::qtext(text);
  if (!box->hasFocus() && box->text() != shown) box->setText(shown);
}

// Unlike textEdited, textChanged is also emitted for changes made by code. Without the blocker a
// refresh would run the address handlers, which write to the draft and call touch().
void showText(QPlainTextEdit* box, const std::string& text) {
  const QString shown = ui::qtext(text);
  if (box->hasFocus() || box->toPlainText() == shown) return;
  const QSignalBlocker quiet(box);  // not the user's change
  box->setPlainText(shown);
}

// The box's text, cut to the limit when a paste went beyond it.
std::string limitedText(QPlainTextEdit* box) {
  QString text = box->toPlainText();
  // A paste that makes 620 characters is cut to the first 500, in the box as well as in the
  // returned text, so the two stay equal.
  if (text.size() > kAddressLimit) {
    text.truncate(kAddressLimit);
    // This runs inside the box's own textChanged handler; unblocked, setting the text would enter
    // that handler again.
    const QSignalBlocker quiet(box);
    box->setPlainText(text);
    // setPlainText() puts the cursor at the start, so it is moved to the end for typing to go on
    // there.
    box->moveCursor(QTextCursor::End);
  }
  return text.toStdString();
}

// Keeps no draft of its own: each handler asks the host for the active one and does nothing when
// there is none. The widgets are owned by their Qt parents, so the raw pointers below are not
// deleted here, except balance_, which is replaced.
class CustomerBlock : public BillBlock {
public:
  CustomerBlock(BillPageHost& host, QWidget* parent) : BillBlock(host, parent) {
    setObjectName("bp-customer-block");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    grid_ = new QGridLayout;
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(4);
    column->addLayout(grid_);

    nameLabel_ = ui::plainLabel(QString(), {.style = "labelLarge", .name = "bp-customer-label"}, this);
    name_ = new QLineEdit(this);
    name_->setObjectName("bp-customer");
    const QColor hint = name_->palette().color(QPalette::PlaceholderText);
    name_->addAction(ui::glyphIcon("person", hint), QLineEdit::LeadingPosition);
    remove_ = name_->addAction(ui::glyphIcon("close", hint), QLineEdit::TrailingPosition);
    remove_->setObjectName("bp-customer-remove");
    // Name and balance row share one box so that placeFields() can move them as a unit. Adding the
    // label and the line edit to its layout also makes them its children.
    nameBox_ = new QWidget(this);
    auto* nameColumn = stackedIn(nameBox_);
    nameColumn->addWidget(nameLabel_);
    nameColumn->addWidget(name_);
    balanceRow_ = new QWidget(nameBox_);
    balanceRow_->setObjectName("bp-party-balance");
    balanceLayout_ = new QHBoxLayout(balanceRow_);
    balanceLayout_->setContentsMargins(0, 0, 0, 0);
    balanceLayout_->setSpacing(12);
    creditLimit_ = new QLabel(balanceRow_);
    creditLimit_->setObjectName("bp-credit-limit");
    creditLimit_->setTextFormat(Qt::PlainText);
    creditLimit_->setWordWrap(true);
    ui::setTextStyle(creditLimit_, "bodySmall");
    creditLimit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    balanceLayout_->addWidget(creditLimit_, 1);  // the room beside the balance, wrapping only when short of it
    nameColumn->addWidget(balanceRow_);

    phoneBox_ = new QWidget(this);
    auto* phoneColumn = stackedIn(phoneBox_);
    phoneLabel_ = ui::plainLabel(QString(), {.style = "labelLarge", .name = "bp-phone-label"}, phoneBox_);
    phone_ = new QLineEdit(phoneBox_);
    phone_->setObjectName("bp-phone");
    // Only a hint for on-screen keyboards; it does not restrict what can be typed or pasted.
    phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    phoneColumn->addWidget(phoneLabel_);
    phoneColumn->addWidget(phone_);
    phoneColumn->addStretch(1);

    billingLabel_ = ui::plainLabel(QString(), {.style = "labelLarge", .name = "bp-address-label"}, this);
    billing_ = addressBox("bp-address", 2, 3, this);
    column->addWidget(billingLabel_);
    column->addWidget(billing_);

    shippingBox_ = new QWidget(this);
    auto* shippingColumn = stackedIn(shippingBox_);
    auto* shippingHead = new QHBoxLayout;
    shippingHead->setContentsMargins(0, 0, 0, 0);
    shippingLabel_ =
        ui::plainLabel(QString(), {.style = "labelLarge", .name = "bp-shipping-address-label"}, shippingBox_);
    rename_ = new QToolButton(shippingBox_);
    rename_->setObjectName("bp-shipping-label");
    rename_->setIcon(ui::glyphIcon("edit", hint));
    rename_->setAutoRaise(true);
    shippingHead->addWidget(shippingLabel_, 1);
    shippingHead->addWidget(rename_);
    shipping_ = addressBox("bp-shipping-address", 1, 3, shippingBox_);
    shippingColumn->addLayout(shippingHead);
    shippingColumn->addWidget(shipping_);
    column->addWidget(shippingBox_);
    column->addStretch(1);

    popup_ = new SuggestionPopup(name_, "bp-party-suggestions");  // the name box owns it
    popup_->picked = [this](int index) { choose(index); };
    // textEdited comes from the user's typing only, so setting or clearing the name in code does
    // not start a new search or unlink the party.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { typed(text); });
    connect(remove_, &QAction::triggered, this, [this] { clear(); });
    connect(phone_, &QLineEdit::textEdited, this, [this](const QString& text) {
      // While the box is read-only it shows the listed party's phone, which must not be taken for
      // the draft's own text.
      if (auto* draft = host_.draft(); draft != nullptr && !phone_->isReadOnly()) {
        draft->phoneText = text.toStdString();
        host_.touch();
      }
    });
    connect(billing_, &QPlainTextEdit::textChanged, this, [this] {
      if (auto* draft = host_.draft(); draft != nullptr) {
        draft->billingAddressText = limitedText(billing_);
        host_.touch();
      }
    });
    connect(shipping_, &QPlainTextEdit::textChanged, this, [this] {
      if (auto* draft = host_.draft(); draft != nullptr) {
        draft->shippingAddressText = limitedText(shipping_);
        host_.touch();
      }
    });
    connect(rename_, &QToolButton::clicked, this, [this] { run(renameShipping()); });

    auto& views = host_.context().graph.views();
    parties_ = views.parties(std::string());
    // Either view can change while the page is open, for example with a new balance or another
    // shipping label, and each change refreshes the whole block.
    partiesListening_ = parties_->changed.listen([this] { rebuild(); });
    business_ = views.business();
    businessListening_ = business_->changed.listen([this] { rebuild(); });
    // The name and phone boxes are in no layout until this first call puts them into the grid.
    placeFields(isWideLayout(*this));
    rebuild();
  }

  // Can be called at any time and as often as needed. Without a draft the block is only disabled,
  // and its boxes keep their last text.
  void rebuild() override {
    const l10n::BillPageTexts& texts = host_.context().texts();
    BillDraft* draft = host_.draft();
    setEnabled(draft != nullptr);
    if (draft == nullptr) return;
    const PartyBalance* listed = listedParty(partyList(), draft->partyId);

    switch (partyLabel(*draft)) {
      case PartyLabel::supplier: ui::setShownText(nameLabel_, ui::qtext(texts.bpSupplier() + " *")); break;
      case PartyLabel::customer: ui::setShownText(nameLabel_, ui::qtext(texts.ppCustomer() + " *")); break;
      case PartyLabel::customerOptional: ui::setShownText(nameLabel_, ui::qtext(texts.bpCustomerOptional())); break;
    }
    showText(name_, draft->nameText);
    // Follows the draft's party id, not the list, so a linked party that is not found in the list
    // can still be removed.
    remove_->setVisible(draft->partyId.has_value());
    remove_->setToolTip(ui::qtext(texts.remove()));

    ui::setShownText(phoneLabel_, ui::qtext(texts.phone()));
    // A listed party's phone is shown from the list and cannot be edited here; a dash stands for a
    // missing one. draft->phoneText is not touched, and is what the box shows when no party is
    // listed.
    phone_->setReadOnly(listed != nullptr);
    if (listed != nullptr) {
      const auto& phone = listed->party.phone;
      showText(phone_, phone && !phone->empty() ? *phone : std::string("-"));
    } else {
      showText(phone_, draft->phoneText);
    }

    showBalance(listed);
    ui::setShownText(billingLabel_, ui::qtext(texts.bpBillingAddress()));
    showText(billing_, draft->billingAddressText);
    shippingBox_->setVisible(!draft->supplierSide());
    ui::setShownText(shippingLabel_, ui::qtext(shippingLabel()));
    const auto rights = host_.context().graph.rights();
    // Renaming changes a business setting, not this draft, so the button is shown only to users
    // holding the "settings" right.
    rename_->setVisible(std::find(rights.begin(), rights.end(), "settings") != rights.end());
    rename_->setToolTip(ui::qtext(texts.bpRenameShipping()));
    showText(shipping_, draft->shippingAddressText);
  }

protected:
  void resizeEvent(QResizeEvent* event) override {
    BillBlock::resizeEvent(event);
    // Called on every resize, but placeFields() returns at once unless the layout crosses between
    // wide and narrow.
    placeFields(isWideLayout(*this));
  }

private:
  // Null while the view has no list. The pointer leads into the view's current value, so use it at
  // once and do not keep it across a co_await; keep party ids instead.
  const std::vector<PartyBalance>* partyList() const {
    const auto& value = parties_->value().value();
    return value ? &*value : nullptr;
  }

  // The phone beside the name in the wide layout, under it in the narrow one.
  void placeFields(bool wide) {
    // wide_ starts empty, which equals neither true nor false, so the first call always places the
    // boxes.
    if (wide_ == wide) return;
    wide_ = wide;
    // Taken out first so that each box has one cell only. removeWidget() leaves the widget and its
    // parent alone, and does nothing on the first call.
    grid_->removeWidget(nameBox_);
    grid_->removeWidget(phoneBox_);
    grid_->addWidget(nameBox_, 0, 0);
    if (wide) {
      grid_->addWidget(phoneBox_, 0, 1, Qt::AlignTop);
      phoneBox_->setFixedWidth(kPhoneWidth);
    } else {
      grid_->addWidget(phoneBox_, 1, 0);
      // Undoes setFixedWidth(), which sets both minimum and maximum; otherwise the phone would
      // stay 200 wide below the name.
      phoneBox_->setMinimumWidth(0);
      phoneBox_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    grid_->setColumnStretch(0, 1);
  }

  void showBalance(const PartyBalance* listed) {
    balanceRow_->setVisible(listed != nullptr);
    if (listed == nullptr) return;
    const l10n::BillPageTexts& texts = host_.context().texts();
    const auto& grid = host_.context().graph.grid();
    // The balance widget is made for one amount, so another amount needs a new one; with the same
    // amount only the grid is passed on. On the first call balance_ is null, and deleting null
    // does nothing.
    if (!balance_ || balanceShown_ != listed->balancePaise) {
      delete balance_;
      balance_ = new ui::BalanceText(texts, listed->balancePaise, false, grid, balanceRow_);
      // Position 0 keeps the balance in front of the credit limit, which was added to the row
      // first.
      balanceLayout_->insertWidget(0, balance_);
      balanceShown_ = listed->balancePaise;
    } else {
      balance_->setGrid(grid);
    }
    showCreditLimit(creditLimit_, creditLimitLine(texts, listed->balancePaise, listed->party.creditLimitPaise));
  }

  // The label from the business's transaction settings, or the standard text when the business is
  // not there or has no label set.
  std::string shippingLabel() const {
    const auto& business = business_->value().value();
    if (business && *business) {
      if (auto label = domain::billing::TransactionPrefixes::shippingLabel((*business)->transactionSettings)) {
        return *label;
      }
    }
    return l10n::BillPageTexts::of(host_.context().texts()).bpShippingAddress();
  }

  void typed(const QString& text) {
    BillDraft* draft = host_.draft();
    if (draft == nullptr) return;
    const std::string now = text.toStdString();
    draft->nameText = now;
    // The draft already holds the new text here, but its party id is still the old one, so the
    // rule can compare the typed text with the linked party. touch() is called here only when the
    // party stays as it is.
    if (typingUnlinks(*draft, listedParty(partyList(), draft->partyId), now)) {
      run(setParty(host_, *draft, std::nullopt));
    } else {
      host_.touch();
    }
    suggest(now);
  }

  void suggest(const std::string& text) {
    // Filled in step with the entries: position 2 here is the party in the popup's row 2, which is
    // how choose() finds it. The add entry is passed separately and has no id here.
    shownParties_.clear();
    std::vector<SuggestionPopup::Entry> entries;
    if (const auto* parties = partyList()) {
      for (const PartyBalance* entry : partySuggestions(*parties, text)) {
        shownParties_.push_back(entry->party.id);
        entries.push_back({ui::qtext(entry->party.name), ui::qtext(suggestionDetail(*entry)),
                           ui::qtext("bp-party-" + entry->party.name)});
      }
    }
    // Always the last entry, on the supplier side too, where the new-party page is offered.
    std::optional<SuggestionPopup::Entry> add;
    if (app::isOffered("/party/new")) {
      const l10n::BillPageTexts& texts = host_.context().texts();
      add = SuggestionPopup::Entry{ui::qtext(texts.addCustomer()), QString(), "bp-add-party"};
    }
    popup_->show(entries, add);
  }

  // The phone, then the balance when the user may see balances.
  std::string suggestionDetail(const PartyBalance& entry) const {
    const l10n::BillPageTexts& texts = host_.context().texts();
    std::vector<std::string> parts;
    if (entry.party.phone && !entry.party.phone->empty()) parts.push_back(*entry.party.phone);
    // Without the right to view party balances the detail is the phone alone, or empty when there
    // is none.
    if (host_.context().graph.grid().can("party_balance", "view")) {
      if (entry.balancePaise == 0) {
        parts.push_back(texts.settled());
      } else {
        // The sign is told by the words, so the amount is made positive first: -25000 paise is
        // formatted as 25000 with the youllGive text, and 25000 with youllGet.
        const std::int64_t amount = entry.balancePaise > 0 ? entry.balancePaise : -entry.balancePaise;
        parts.push_back(core::Money(amount).format() + " " +
                        (entry.balancePaise > 0 ? texts.youllGet() : texts.youllGive()));
      }
    }
    return core::join(parts, " · ");
  }

  void choose(int index) {
    BillDraft* draft = host_.draft();
    // -1 stands for the add entry; indexes from 0 are rows of shownParties_.
    if (draft != nullptr && index == -1) {
      // The typed text stays: it becomes the new party's name on its form.
      popup_->hide();
      run(addThenShow(*draft));
      return;
    }
    // The negative check comes before the cast, which would turn a negative index into a huge
    // unsigned one.
    if (draft == nullptr || index < 0 || static_cast<std::size_t>(index) >= shownParties_.size()) return;
    const std::string id = shownParties_[static_cast<std::size_t>(index)];
    const auto* parties = partyList();
    // Looked up again by id because the list may have changed since the popup was filled. A party
    // no longer found leaves the draft as it is.
    const PartyBalance* entry = listedParty(parties, id);
    if (entry == nullptr) return;
    draft->nameText = entry->party.name;
    // Set directly, since the user has just been typing in this box and showText() would skip it
    // while it has the focus.
    name_->setText(ui::qtext(entry->party.name));
    run(setParty(host_, *draft, id));
  }

  // The box may hold the focus, where the page's refresh leaves its text
  // alone: the chosen party's name is put in it here.
  QCoro::Task<void> addThenShow(BillDraft& draft) {
    QPointer<CustomerBlock> guard(this);
    co_await addNewParty(host_, draft);
    // The block may be gone after the wait, so the guard is tested before host_, a member, is
    // read. The draft's address is compared before anything in it is read, as it may have been
    // closed meanwhile. Without a party id no party was linked, and the typed text stays.
    if (guard && host_.draft() == &draft && draft.partyId) name_->setText(ui::qtext(draft.nameText));
  }

  // Empties the name in both draft and box, as the box may have the focus and would then be
  // skipped by a refresh, and then unlinks the party. Phone and addresses are not touched here.
  void clear() {
    BillDraft* draft = host_.draft();
    if (draft == nullptr) return;
    draft->nameText.clear();
    name_->clear();
    popup_->hide();
    run(setParty(host_, *draft, std::nullopt));
  }

  QCoro::Task<void> renameShipping() {
    QPointer<CustomerBlock> guard(this);
    const auto typed = co_await askShippingLabel(this, host_.context().texts(), shippingLabel());
    // No text means that the dialog gave no new label, and nothing is saved. The guard comes first
    // because the other checks need a living block.
    if (!guard || !typed || !host_.shown()) co_return;
    const l10n::BillPageTexts& texts = host_.context().texts();
    // Typing the standard label is saved as an empty label, not as a copy of the standard text in
    // the current language. Trimming serves the comparison only.
    const std::string label = core::trim(*typed) == texts.bpShippingAddress() ? std::string() : *typed;
    host_.context().graph.repository()->settings().saveShippingLabel(label);
  }

  // The handler returns without waiting for the task. An error is shown only if the block still
  // exists and the host is shown; the guard must be tested first, since the raw `this` may dangle
  // by then.
  void run(QCoro::Task<void> task) {
    app::detached(std::move(task), [guard = QPointer<QWidget>(this), this](std::exception_ptr error) {
      if (guard && host_.shown()) ui::showError(this, host_.context().texts(), error);
    });
  }

  QGridLayout* grid_ = nullptr;
  QWidget* nameBox_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  QLineEdit* name_ = nullptr;
  QAction* remove_ = nullptr;
  QWidget* balanceRow_ = nullptr;
  QHBoxLayout* balanceLayout_ = nullptr;
  ui::BalanceText* balance_ = nullptr;
  // Has a meaning only once balance_ is set; showBalance() tests the pointer first, so the
  // starting 0 is not mistaken for a shown balance.
  std::int64_t balanceShown_ = 0;
  QLabel* creditLimit_ = nullptr;
  QWidget* phoneBox_ = nullptr;
  QLabel* phoneLabel_ = nullptr;
  QLineEdit* phone_ = nullptr;
  QLabel* billingLabel_ = nullptr;
  QPlainTextEdit* billing_ = nullptr;
  QWidget* shippingBox_ = nullptr;
  QLabel* shippingLabel_ = nullptr;
  QToolButton* rename_ = nullptr;
  QPlainTextEdit* shipping_ = nullptr;
  SuggestionPopup* popup_ = nullptr;
  // Ids, not pointers into the party list, as the list may be replaced while the popup is open.
  std::vector<std::string> shownParties_;
  // Empty until the first placeFields().
  std::optional<bool> wide_;
  // Members are destroyed in reverse order, so each listening ends before the view it was taken
  // from is released. Keep each pair in this order.
  app::ViewPtr<std::vector<PartyBalance>> parties_;
  app::Listening partiesListening_;
  app::ViewPtr<std::optional<data::local::BusinessData>> business_;
  app::Listening businessListening_;
};

}  // namespace

// The block belongs to `parent` by Qt's rules; a caller that passes null has to delete it.
BillBlock* makeCustomerBlock(BillPageHost& host, QWidget* parent) { return new CustomerBlock(host, parent); }

}  // namespace tamvio::features::billpage
