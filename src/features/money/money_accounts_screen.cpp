/*
 * Builds the money accounts page once and lets a watched list of balances keep it current. A
 * change of the list goes through redraw, which copies it into shown_, sets the total and passes
 * it to the kept rows, where makeCard builds a card and syncCard fills it. A button or menu entry
 * starts a coroutine through run; it asks in a dialog, checks alive_ and hands the answer to the
 * repository. The actions don't redraw anything themselves, so the page moves on only when the
 * watched list reports a change.
 */
#include "features/money/money_accounts_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/money.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/money_commands.h"
#include "features/common/pickers/account_picker.h"
#include "features/money/money_dialogs.h"
#include "features/money/money_rules.h"
#include "l10n/areas/money.h"
#include "ui/app_bar.h"
#include "ui/async_view.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/flow_layout.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/page_column.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"
#include "ui/shown_text.h"

namespace tamvio::features::money {

namespace repo = data::repositories;
using ui::qtext;

// The widgets come first and the listening last, because redraw writes to total_, body_ and cards_
// and needs them all in place.
MoneyAccountsScreen::MoneyAccountsScreen(app::PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName("money-accounts-screen");
  new ui::MessageBarHost(this);
  const l10n::MoneyTexts& texts = context_.texts();
  QWidget* bar = ui::appBar(qtext(texts.moneyAccounts()), [this] { context_.router().back(); });
  bar->setObjectName("money-accounts-bar");
  QVBoxLayout* page = ui::pageColumn(this, 720, bar);

  // The actions go on to a second line where the window is narrow.
  auto* actionsBox = new QWidget;
  actionsBox->setObjectName("money-actions");
  auto* actions = new ui::FlowLayout(actionsBox, 8, ui::FlowRows::fromLeft);
  QPushButton* add = ui::makeButton(qtext(texts.addAccount()), nullptr, "add-account");
  ui::setGlyphIcon(add, "add", QPalette::HighlightedText);
  QPushButton* move = ui::makeButton(qtext(texts.moveMoney()), "outlined", "move-money");
  ui::setGlyphIcon(move, "swap_horiz");
  QPushButton* correct = ui::makeButton(qtext(texts.correctBalance()), "outlined", "correct-balance");
  ui::setGlyphIcon(correct, "rule");
  for (QPushButton* button : {add, move, correct}) actions->addWidget(button);
  page->addWidget(actionsBox);
  connect(add, &QPushButton::clicked, this, [this] { run([this] { return addAccount(); }); });
  connect(move, &QPushButton::clicked, this, [this] { run([this] { return moveMoney(); }); });
  connect(correct, &QPushButton::clicked, this, [this] { run([this] { return correctBalance(0); }); });

  body_ = new ui::AsyncView(texts);
  body_->setObjectName("money-accounts-body");
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 8, 0, 16);
  column->setSpacing(8);
  auto* totalCard = new ui::Card;
  totalCard->setObjectName("money-total-card");
  auto* totalRow = new QHBoxLayout;
  totalRow->setContentsMargins(0, 0, 0, 0);
  totalCard->content()->addLayout(totalRow);
  auto* totalTitle = ui::plainLabel(texts.totalMoney(), {.style = "titleMedium", .wraps = true});
  totalTitle->setObjectName("money-total-title");
  total_ = ui::plainLabel(QString(), {.style = "headlineSmall"});
  total_->setObjectName("money-total");
  totalRow->addWidget(totalTitle, 1);
  totalRow->addWidget(total_);
  column->addWidget(totalCard);
  cardsColumn_ = new QVBoxLayout;
  cardsColumn_->setSpacing(8);
  column->addLayout(cardsColumn_);
  column->addStretch(1);
  body_->showData(content);
  page->addWidget(body_, 1);
  cards_ = std::make_unique<ui::KeptRows<repo::MoneyAccountBalance, std::string, QVBoxLayout>>(
      cardsColumn_, [](const repo::MoneyAccountBalance& account) { return cardKey(account); },
      [this](const repo::MoneyAccountBalance& account) { return makeCard(account); },
      [this](QWidget* card, const repo::MoneyAccountBalance& account) { syncCard(card, account); });

  // A throw here is shown in the body, so the page still opens with its bar and buttons. The
  // constructor then ends without a redraw, which would need accounts_ to be set.
  try {
    accounts_ = context_.graph.views().moneyAccounts();
    listening_ = accounts_->changed.listen([this] { redraw(); });
  } catch (...) {
    body_->showError(std::current_exception());
    return;
  }
  redraw();
}

// An action waiting on its dialog can outlast the screen. It holds its own share of the flag, so
// it can still read false after the members are gone.
MoneyAccountsScreen::~MoneyAccountsScreen() { *alive_ = false; }

// An error takes over the body and leaves shown_ as it was. A null from valueNow means there is no
// list yet, and nothing is changed.
void MoneyAccountsScreen::redraw() {
  const auto& value = accounts_->value();
  if (value.error()) {
    body_->showError(value.error());
    return;
  }
  const auto* accounts = app::valueNow(accounts_);
  if (accounts == nullptr) return;
  shown_ = *accounts;
  ui::setShownText(total_, qtext(core::Money(totalMoney(shown_)).format()));
  cards_->show(shown_);
  // The tab order is rebuilt on each redraw, as cards can come, go or change place: for two
  // accounts it runs first card, first menu, second card, second menu.
  std::vector<QWidget*> chain;
  for (const auto& account : shown_) {
    const QString key = qtext(cardKey(account));
    if (auto* card = findChild<QWidget*>("account-" + key)) chain.push_back(card);
    if (auto* menu = findChild<QWidget*>("account-menu-" + key)) chain.push_back(menu);
  }
  ui::chainFocus(chain);
}

// Makes the parts that stay for the life of the card. Title and balance are left blank for
// syncCard, which finds them by object name, so the names must match in both methods.
QWidget* MoneyAccountsScreen::makeCard(const repo::MoneyAccountBalance& account) {
  const l10n::MoneyTexts& texts = context_.texts();
  const QString key = qtext(cardKey(account));
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* balance = ui::plainLabel(QString(), {.style = "titleMedium"});
  balance->setObjectName("balance-" + key);
  QLabel* glyph = ui::iconLabel(account.kind == "cash" ? "payments" : "account_balance", 24, "primary", nullptr);
  QPushButton* card = ui::cardButton(("account-" + key).toUtf8().constData(), glyph, QString(), QString(), balance);
  row->addWidget(card, 1);
  auto* more = new QToolButton;
  more->setObjectName("account-menu-" + key);
  more->setAutoRaise(true);
  more->setFont(ui::iconFont(20));
  more->setText(QStringLiteral("more_vert"));
  more->setToolTip(qtext(texts.navMenu()));
  more->setAccessibleName(more->toolTip());
  more->setPopupMode(QToolButton::InstantPopup);
  more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  // setMenu does not take the menu over, so it gets the button as its parent and goes with it.
  auto* menu = new QMenu(more);
  menu->setObjectName("account-actions-" + key);
  QAction* correct = menu->addAction(qtext(texts.correctBalance()));
  correct->setObjectName("correct-" + key);
  // Only the accounts the user added can go; the plain cash and bank always stay.
  if (account.accountId) {
    QAction* remove = menu->addAction(qtext(texts.removeAccount()));
    remove->setObjectName("remove-" + key);
    // The handlers keep the key, not the account, because the card lives through many redraws and
    // a copy taken now would go stale. If the key has left shown_, the click does nothing.
    connect(remove, &QAction::triggered, this, [this, key] {
      for (const auto& shown : shown_) {
        if (qtext(cardKey(shown)) == key) {
          run([this, shown] { return removeAccount(shown); });
          return;
        }
      }
    });
  }
  more->setMenu(menu);
  row->addWidget(more);
  // The dialog wants a position, which can shift between redraws, so it is looked up at the click.
  // For the third account in shown_, at is 2.
  connect(correct, &QAction::triggered, this, [this, key] {
    for (std::size_t at = 0; at < shown_.size(); ++at) {
      if (qtext(cardKey(shown_[at])) == key) {
        run([this, at] { return correctBalance(at); });
        return;
      }
    }
  });
  connect(card, &QPushButton::clicked, this, [this, key] {
    for (const auto& shown : shown_) {
      if (qtext(cardKey(shown)) == key) {
        context_.router().push(passbookPath(shown));
        return;
      }
    }
  });
  return holder;
}

void MoneyAccountsScreen::syncCard(QWidget* holder, const repo::MoneyAccountBalance& account) {
  const QString key = qtext(cardKey(account));
  const l10n::MoneyTexts& texts = context_.texts();
  if (auto* title = holder->findChild<QLabel*>("card-title")) {
    ui::setShownText(title, qtext(pickers::accountLabel(texts, account)));
  }
  if (auto* balance = holder->findChild<QLabel*>("balance-" + key)) {
    ui::setShownText(balance, qtext(core::Money(account.balancePaise).format()));
    // A balance of -1 paise gets the negative tone and 0 gets none. It is set both ways because
    // the label is kept and may carry the tone from before.
    ui::setTone(balance, account.balancePaise < 0 ? "negative" : nullptr);
  }
}

// Starts an action nobody waits for. The action goes into the inner coroutine as a parameter, not
// a capture, so it lives in the coroutine's frame until the end; captures would die with the
// temporary lambda at the first suspension. A failure is shown only if the screen still exists.
void MoneyAccountsScreen::run(std::function<QCoro::Task<void>()> action) {
  QPointer<MoneyAccountsScreen> self(this);
  app::detached(
      [](std::function<QCoro::Task<void>()> act) -> QCoro::Task<void> { co_await act(); }(std::move(action)),
      [self](std::exception_ptr failure) {
        if (self) ui::showError(self, self->context_.texts(), failure);
      });
}

QCoro::Task<void> MoneyAccountsScreen::addAccount() {
  // Copied before the wait, because this may be gone after it; the flag is tested before context_
  // is touched. A closed dialog gives none and nothing is written.
  const auto alive = alive_;
  const auto account = co_await askNewAccount(this, context_);
  if (!*alive || !account) co_return;
  context_.graph.repository()->money().addMoneyAccount(account->last4, account->kind, account->name,
                                                       account->openingPaise);
}

QCoro::Task<void> MoneyAccountsScreen::moveMoney() {
  const auto alive = alive_;
  const auto move = co_await askMove(this, context_, shown_);
  if (!*alive || !move) co_return;
  // Each side goes as id and kind together: the plain cash and the plain bank have no id, so the
  // kind is what tells them apart.
  context_.graph.repository()->money().moveMoney(move->amountPaise, move->from.accountId, move->from.kind, move->note,
                                                 move->to.accountId, move->to.kind);
}

QCoro::Task<void> MoneyAccountsScreen::correctBalance(std::size_t chosen) {
  const auto alive = alive_;
  const auto correction = co_await askCorrection(this, context_, shown_, chosen);
  if (!*alive || !correction) co_return;
  context_.graph.repository()->money().correctBalance(correction->account.accountId, correction->actualPaise,
                                                      correction->account.kind, correction->note);
}

// Takes the account by value, so the coroutine holds it while the question is open even if a
// redraw replaces shown_. Leaving at once without an id also makes the dereference at the end
// valid.
QCoro::Task<void> MoneyAccountsScreen::removeAccount(repo::MoneyAccountBalance account) {
  if (!account.accountId) co_return;
  const auto alive = alive_;
  const l10n::MoneyTexts& texts = context_.texts();
  auto asking = ui::ask(this, {.key = "remove-account-dialog",
                               .title = qtext(texts.removeAccount()),
                               .text = qtext(pickers::accountLabel(texts, account)),
                               .no = qtext(texts.filesCancel()),
                               .yes = qtext(texts.removeAccount()),
                               .noName = "remove-account-no",
                               .yesName = "remove-account-yes",
                               .yesTone = "error"});
  const bool yes = co_await std::move(asking);
  if (!*alive || !yes) co_return;
  context_.graph.repository()->money().deleteMoneyAccount(*account.accountId);
}

}  // namespace tamvio::features::money
