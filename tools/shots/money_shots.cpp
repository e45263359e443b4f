/*
 * Shows the money accounts page, its dialogs and a passbook, each over a fresh sample shop. Where
 * more than the shop's own accounts is needed, someAccounts writes them through the repository
 * first, and accountsOf then reads the list that the move and correction dialogs take. The dialogs
 * are opened by the same functions the feature offers, then placed in the page by name. The
 * passbooks differ in account and period, which decides whether entries show.
 */
#include "money_shots.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>

#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/queries.h"
#include "features/money/money_accounts_screen.h"
#include "features/money/money_dialogs.h"
#include "features/money/money_entries_screen.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

// Two bank accounts and a second cash box, with money moved between them and the drawer counted.
std::string someAccounts(ShotBusiness& page) {
  // Returns the first bank's id for the passbook. Its opening 2500000 loses 120000 to the drawer
  // and gains 50000 from the second counter, ending at 2430000; the second counter goes from
  // 300000 to 250000.
  auto& money = page.graph().repository()->money();
  const std::string hdfc = money.addMoneyAccount(std::string("4321"), "bank", "HDFC current", 2500000);
  money.addMoneyAccount(std::string("0987"), "bank", "State Bank of India savings account", 1250050);
  const std::string box = money.addMoneyAccount(std::nullopt, "cash", "Second counter", 300000);
  money.moveMoney(120000, hdfc, "bank", std::string("to the drawer"), std::nullopt, "cash");
  money.moveMoney(50000, box, "cash", std::nullopt, hdfc, "bank");
  // The drawer is the cash account without an id. Its balance is read after the moves, so the
  // counted sum is 25000 short of what the books say at that point, whatever the sample shop
  // started with.
  money.correctBalance(std::nullopt, money.moneyBalance("cash", std::nullopt) - 25000, "cash", std::nullopt);
  return hdfc;
}

// A snapshot: accounts added after this call are not in it, so someAccounts has to run first where
// its accounts are wanted.
std::vector<data::repositories::MoneyAccountBalance> accountsOf(ShotBusiness& page) {
  return app::runOnce(page.graph().queries().money().moneyAccounts());
}

}  // namespace

QWidget* moneyAccountsShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  someAccounts(*page);
  page->column()->addWidget(new features::money::MoneyAccountsScreen(page->context(), page));
  return page;
}

// Skips someAccounts, so the page shows just what the sample shop starts with.
QWidget* moneyAccountsOneShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::money::MoneyAccountsScreen(page->context(), page));
  return page;
}

QWidget* addAccountDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  features::money::askNewAccount(page, page->context());
  return embedded(page, "add-account-dialog", 420);
}

QWidget* moveMoneyDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  someAccounts(*page);
  features::money::askMove(page, page->context(), accountsOf(*page));
  return embedded(page, "move-money-dialog", 420);
}

// Works on the shop's own accounts; none are added first.
QWidget* correctBalanceDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  features::money::askCorrection(page, page->context(), accountsOf(*page));
  return embedded(page, "correct-balance-dialog", 420);
}

QWidget* removeAccountDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  someAccounts(*page);
  auto* screen = new features::money::MoneyAccountsScreen(page->context(), page);
  page->column()->addWidget(screen);
  for (const auto& account : accountsOf(*page)) {
    // An account without an id, such as the drawer, is passed over. The loop stops at the first
    // one with an id, so a single dialog is asked for.
    if (account.accountId) {
      screen->removeAccount(account);
      break;
    }
  }
  return embedded(page, "remove-account-dialog", 420);
}

QWidget* passbookShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  someAccounts(*page);
  // Over all time, the drawer's passbook takes in the 120000 moved from the bank and the
  // correction after it.
  page->column()->addWidget(new features::money::MoneyEntriesScreen(page->context(), "cash", std::nullopt,
                                                                    features::money::Period::allTime, page));
  return page;
}

QWidget* passbookEmptyShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const std::string hdfc = someAccounts(*page);
  // This account does have entries, but someAccounts has just made them, so last month leaves them
  // out.
  page->column()->addWidget(new features::money::MoneyEntriesScreen(page->context(), "bank", hdfc,
                                                                    features::money::Period::lastMonth, page));
  return page;
}

}  // namespace tamvio::shots
