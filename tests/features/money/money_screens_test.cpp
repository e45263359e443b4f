// The money accounts and their passbook in the whole application over the
// sample shop on a database file, on 2026-04-15, driven by keys and clicks
// on object names; what they show is checked against the books' own reads.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>

#include "../files/page_checks.h"
#include "../root_rig.h"
#include "app/providers/live_views.h"
#include "core/money.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/queries.h"
#include "features/money/money_entries_screen.h"
#include "features/money/passbook_model.h"
#include "ui/message_bar.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::testing {
namespace {

namespace repo = data::repositories;
using money::PassbookModel;

// Drives the money pages through the application's root, then compares labels, model rows and
// balances with what the repository and its queries return. A test goes to a route with open(),
// acts through click(), type(), choose(), enter() or trigger(), and finds dialogs among the
// visible top-level windows, so a dialog that is closed but not yet deleted counts as gone. type()
// and choose() do not let the application settle, so their effect is read after a later enter().
// Some tests also write straight to the repository, to see a page that is already open follow the
// books. Amounts held as integers are paise.
QWidget* topDialog(const char* name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == name && top->isVisible()) return top;
  }
  return nullptr;
}

class MoneyScreens : public RootRig {
protected:
  MoneyScreens() : RootRig(Books::onFile) {}

  repo::BillingRepository& books() { return *graph->repository(); }
  // Asks the books afresh at every call, so an index or a balance taken from one call may no
  // longer hold after a change.
  std::vector<repo::MoneyAccountBalance> accounts() { return app::runOnce(graph->queries().money().moneyAccounts()); }
  // Gives a copy of the first account with this name, or nullopt. The copy does not follow later
  // moves, so tests call this again to read a new balance.
  std::optional<repo::MoneyAccountBalance> account(const std::string& name) {
    for (const auto& listed : accounts()) {
      if (listed.name == name) return listed;
    }
    return std::nullopt;
  }
  // The plain cash account has no id; nullopt together with the kind "cash" names it.
  std::int64_t cash() { return books().money().moneyBalance("cash", std::nullopt); }

  void open(const std::string& path) {
    // The width matters: the reports page offers its entries in menus on a wide window, and
    // trigger() looks for them there.
    root->resize(1100, 900);
    root->show();
    // Qt reports no focus widget without an active window, and the keyboard test reads the focus
    // after every Tab.
    QApplication::setActiveWindow(root.get());
    root->router().go(path);
    letItSettle();
  }
  QDialog* waitFor(const char* name) {
    BusinessRig::runUntil([&] { return topDialog(name) != nullptr; });
    // Null when no such window is visible by the end of the wait, or when it is not a QDialog, so
    // callers assert on the result before they use it.
    return qobject_cast<QDialog*>(topDialog(name));
  }
  void click(const QString& name) {
    auto* button = find<QAbstractButton>(name.toUtf8().constData());
    // A failed ASSERT leaves this helper but not the test that called it, so a missing button can
    // bring further failures after its own.
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    letItSettle();
  }
  static void type(QDialog* dialog, const char* name, const QString& text) {
    auto* edit = dialog->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus();
    // The keys are added to what the field already holds; a test that wants to replace the text
    // clears the field first.
    QTest::keyClicks(edit, text);
  }
  // The index is a position in the box. Callers work it out with indexOf() over accounts(), which
  // relies on the box listing the accounts in the same order as the books.
  static void choose(QDialog* dialog, const char* name, int index) {
    auto* box = dialog->findChild<QComboBox*>(name);
    ASSERT_NE(box, nullptr) << name;
    box->setCurrentIndex(index);
  }
  // Return in a field submits the dialog. If the dialog accepts, it may be gone afterwards, so
  // tests go on using its pointer only where the input was refused.
  static void enter(QDialog* dialog, const char* name) {
    QTest::keyClick(dialog->findChild<QLineEdit*>(name), Qt::Key_Return);
    letItSettle();
  }
  static int indexOf(const std::vector<repo::MoneyAccountBalance>& list, const std::optional<std::string>& id,
                     const std::string& kind) {
    for (std::size_t at = 0; at < list.size(); ++at) {
      // The id alone is not enough: the plain cash and the plain bank account both have none and
      // differ by kind.
      if (list[at].accountId == id && list[at].kind == kind) return static_cast<int>(at);
    }
    // A combo box takes -1 as no selection, so an account that is not found leaves the box without
    // a choice.
    return -1;
  }
  // A menu entry of an account's card, as a click on it does.
  bool trigger(const QString& name) {
    for (auto* menu : root->findChildren<QMenu*>()) {
      for (QAction* action : menu->actions()) {
        if (action->objectName() == name) {
          action->trigger();
          letItSettle();
          // Leaves both loops at once, because what the action did may have rebuilt the menus they
          // walk through.
          return true;
        }
      }
    }
    return false;
  }
  std::string text(const QString& name) {
    auto* label = find<QLabel>(name.toUtf8().constData());
    // A missing label gives a text of its own, so that a failure tells it from a label that is
    // there but empty.
    return label != nullptr ? label->text().toStdString() : "(not shown)";
  }
  std::string barText() {
    for (auto* bar : root->findChildren<ui::MessageBar*>()) {
      if (bar->isVisible()) return bar->text().toStdString();
    }
    // An empty text means that no bar is visible; the removal test waits on this to know when a
    // message has come.
    return "";
  }
  // Looked up again at each call, since going to another route can replace the page. It is null
  // while the passbook is not shown, and lines() and expectBalancesAddUp() need it shown.
  money::MoneyEntriesScreen* passbook() { return find<money::MoneyEntriesScreen>("money-entries-screen"); }
  // The passbook's lines as "label in out balance", newest first.
  std::vector<std::string> lines(int most = 100) {
    std::vector<std::string> out;
    auto* model = passbook()->entries();
    for (int row = 0; row < std::min(model->rowCount(), most); ++row) {
      const QModelIndex at = model->index(row);
      // A side without money stays blank between its bars, as in "Moved between accounts |  |
      // ₹1,200.00 | ₹3,800.00", so an amount in the wrong column fails the comparison.
      out.push_back((at.data(PassbookModel::labelRole).toString() + " | " + at.data(PassbookModel::inRole).toString() +
                     " | " + at.data(PassbookModel::outRole).toString() + " | " +
                     at.data(PassbookModel::balanceRole).toString())
                        .toStdString());
    }
    return out;
  }
  // Every line's balance is the one below it plus its own money; the last
  // one stands on the opening balance.
  void expectBalancesAddUp(std::int64_t opening) {
    auto* model = passbook()->entries();
    const auto& balances = model->balances();
    for (int row = 0; row < model->rowCount(); ++row) {
      const repo::MoneyEntry* entry = model->entry(row);
      ASSERT_NE(entry, nullptr) << row;
      // With an opening of 0 and entries of -120000 over 500000, the last row gives 0 + 500000 =
      // 500000 and the row above it 500000 - 120000 = 380000.
      const std::int64_t below = row + 1 < model->rowCount() ? balances[std::size_t(row) + 1] : opening;
      EXPECT_EQ(balances[std::size_t(row)], below + entry->amountPaise) << row;
    }
  }
};

TEST_F(MoneyScreens, AnAccountAddedMovedFromAndCorrectedShowsInEveryPassbook) {
  open("/money-accounts");
  ASSERT_EQ(shownPage(), "money-accounts-screen");
  // The sample shop already holds cash, so later checks are made against this amount and not
  // against a fixed figure.
  const std::int64_t cashBefore = cash();

  click("add-account");
  QDialog* add = waitFor("add-account-dialog");
  ASSERT_NE(add, nullptr);
  type(add, "account-name", "HDFC current");
  type(add, "account-last4", "4321");
  // Typed in rupees with a thousands comma; the books must hold it as 500000 paise.
  type(add, "account-opening", "5,000");
  enter(add, "account-opening");
  const auto hdfc = account("HDFC current");
  ASSERT_TRUE(hdfc.has_value());
  EXPECT_EQ(hdfc->kind, "bank");
  EXPECT_EQ(hdfc->balancePaise, 500000);
  // The id given by the books is part of the object names on the page, such as "balance-" and
  // "account-" followed by the id.
  const QString key = QString::fromStdString(*hdfc->accountId);
  EXPECT_EQ(text("balance-" + key), "₹5,000.00");
  EXPECT_EQ(find<QAbstractButton>(("account-" + key).toUtf8().constData())->findChild<QLabel*>("card-title")->text(),
            "HDFC current ••4321");

  click("move-money");
  QDialog* move = waitFor("move-money-dialog");
  ASSERT_NE(move, nullptr);
  choose(move, "move-from", indexOf(accounts(), hdfc->accountId, "bank"));
  choose(move, "move-to", indexOf(accounts(), std::nullopt, "cash"));
  type(move, "move-amount", "0");
  enter(move, "move-amount");
  // The refusal must leave the dialog open, as the same dialog is filled in again below.
  ASSERT_TRUE(move->isVisible()) << "a zero amount is refused in the dialog";
  EXPECT_EQ(move->findChild<QLabel*>("move-amount-error")->text(), "Enter an amount like 120 or 120.50");
  // Without this the new keys would follow the refused 0 and the field would read 01200.
  move->findChild<QLineEdit*>("move-amount")->clear();
  type(move, "move-amount", "1200");
  type(move, "move-note", "to the drawer");
  enter(move, "move-amount");
  // 500000 - 120000 = 380000, and the cash account gains the same 120000, so the move leaves the
  // sum of all accounts as it was.
  EXPECT_EQ(account("HDFC current")->balancePaise, 380000);
  EXPECT_EQ(cash(), cashBefore + 120000);
  EXPECT_EQ(text("balance-" + key), "₹3,800.00");

  // The drawer holds ₹250 less than the books say.
  const std::int64_t counted = cash() - 25000;
  click("correct-balance");
  QDialog* correct = waitFor("correct-balance-dialog");
  ASSERT_NE(correct, nullptr);
  EXPECT_EQ(correct->findChild<QLabel*>("correct-hint")->text(),
            "Count the cash or check the bank statement. The difference is recorded as a correction.");
  choose(correct, "correct-account", indexOf(accounts(), std::nullopt, "cash"));
  // The paise are padded to two digits: 123405 becomes 1234.05, where a bare remainder would give
  // 1234.5. This holds for a count that is not negative, as both parts would otherwise carry a
  // minus sign.
  type(correct, "correct-actual", QString::number(counted / 100) + "." + QString::number(counted % 100).rightJustified(2, '0'));
  enter(correct, "correct-actual");
  // The dialog takes the amount counted, not the difference; the books work out the -25000 that
  // shows up in the passbook below.
  EXPECT_EQ(cash(), counted);
  std::int64_t total = 0;
  for (const auto& listed : accounts()) total += listed.balancePaise;
  EXPECT_EQ(text("money-total"), core::Money(total).format());

  // The bank account's passbook, from its card.
  click("account-" + key);
  ASSERT_EQ(shownPage(), "money-entries-screen");
  EXPECT_EQ(lines(), (std::vector<std::string>{"Moved between accounts |  | ₹1,200.00 | ₹3,800.00",
                                               "Money at the start | ₹5,000.00 |  | ₹5,000.00"}));
  // The opening is zero although the account began with ₹5,000, because that money is an entry of
  // its own within the month. Counting it in the opening as well would double it.
  EXPECT_EQ(text("passbook-opening"), "₹0.00");
  EXPECT_EQ(text("passbook-closing"), "₹3,800.00");

  // The drawer's passbook: the correction on top, the move under it, and
  // every balance standing on the month's opening from the books.
  open("/money-accounts/entries");
  // Two lines are enough here, since the drawer also has the sample shop's own entries below them.
  // With no kind in the address the page shows the plain cash account.
  const auto shown = lines(2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Balance corrected |  | ₹250.00 | " + core::Money(counted).format());
  // The move stands below the correction, so its balance is the one before the ₹250 was taken off:
  // counted + 25000.
  EXPECT_EQ(shown[1], "Moved between accounts | ₹1,200.00 |  | " + core::Money(counted + 25000).format());
  // The balance before 2026-04-01 leaves out that day's own entries, which the passbook lists as
  // lines of the month.
  const std::int64_t opening = app::runOnce(graph->queries().money().moneyBalanceBefore("cash", std::nullopt, "2026-04-01"));
  EXPECT_EQ(passbook()->entries()->opening(), opening);
  EXPECT_EQ(passbook()->entries()->closing(), counted);
  expectBalancesAddUp(opening);
}

TEST_F(MoneyScreens, AnAccountWithMoneyIsKeptAndAnEmptyOneGoes) {
  // The last argument is the opening money in paise, ₹1,000 here, so the account is not empty when
  // its removal is first tried.
  books().money().addMoneyAccount(std::string("9876"), "bank", "SBI savings", 100000);
  open("/money-accounts");
  const auto sbi = account("SBI savings");
  ASSERT_TRUE(sbi.has_value());
  const QString key = QString::fromStdString(*sbi->accountId);
  // The plain cash and bank have no way to go.
  EXPECT_FALSE(trigger("remove-cash"));
  // false means that no menu has an entry of this name, so the check is on what is offered and not
  // on a refusal after the click.
  EXPECT_FALSE(trigger("remove-bank"));

  ASSERT_TRUE(trigger("remove-" + key));
  QDialog* ask = waitFor("remove-account-dialog");
  ASSERT_NE(ask, nullptr);
  QTest::mouseClick(ask->findChild<QAbstractButton*>("remove-account-yes"), Qt::LeftButton);
  letItSettle();
  // The refusal is shown in the message bar once the dialog has been answered, so the test waits
  // for a text before comparing it.
  BusinessRig::runUntil([&] { return !barText().empty(); });
  EXPECT_EQ(barText(), "Move the money out of this account first.");
  EXPECT_TRUE(account("SBI savings").has_value());
  EXPECT_NE(find<QWidget>(("account-" + key).toUtf8().constData()), nullptr);

  // Moves exactly the whole balance, 100000 paise, to the plain cash account. In this call an
  // account's id stands before its kind, and nullopt is the id of plain cash.
  books().money().moveMoney(100000, sbi->accountId, "bank", std::nullopt, std::nullopt, "cash");
  letItSettle();
  ASSERT_TRUE(trigger("remove-" + key));
  // Fetched again, because the pointer from the first attempt belongs to a dialog that has already
  // been answered.
  ask = waitFor("remove-account-dialog");
  ASSERT_NE(ask, nullptr);
  QTest::mouseClick(ask->findChild<QAbstractButton*>("remove-account-yes"), Qt::LeftButton);
  letItSettle();
  EXPECT_FALSE(account("SBI savings").has_value());
  // The books drop the account first and the page follows, so the card is given time to go before
  // the check.
  BusinessRig::runUntil([&] { return find<QWidget>(("account-" + key).toUtf8().constData()) == nullptr; });
  EXPECT_EQ(find<QWidget>(("account-" + key).toUtf8().constData()), nullptr);
}

// From the keyboard alone: Esc closes a dialog and records nothing, Tab
// goes from the actions to the cards in the order they stand, Space on a
// card opens its passbook, and the periods and the list come next there.
TEST_F(MoneyScreens, TheKeysReachEveryAccountAndItsPassbook) {
  open("/money-accounts");
  QWidget* screen = find<QWidget>("money-accounts-screen");
  ASSERT_NE(screen, nullptr);
  // The full list is kept, so the comparison after Esc would notice a new account as well as a
  // changed balance.
  const auto before = accounts();
  click("add-account");
  QDialog* add = waitFor("add-account-dialog");
  ASSERT_NE(add, nullptr);
  type(add, "account-name", "Typed then left");
  QTest::keyClick(add->findChild<QLineEdit*>("account-name"), Qt::Key_Escape);
  letItSettle();
  // Asks directly and not through waitFor(), which would wait for a dialog that is not meant to
  // appear.
  EXPECT_EQ(topDialog("add-account-dialog"), nullptr);
  EXPECT_EQ(accounts(), before);

  // The last of the actions before the cards, so from here one Tab leads to the cash card, the
  // next to its menu and the third to the bank card.
  ASSERT_TRUE(tabTo(screen, "correct-balance"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "account-cash");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "account-menu-cash");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // An ASSERT, since the Space that follows goes to whatever has the focus and would open another
  // passbook.
  ASSERT_EQ(QApplication::focusWidget()->objectName(), "account-bank");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  letItSettle();
  ASSERT_EQ(shownPage(), "money-entries-screen");
  // at() throws for a missing key, so the count comes first and a missing kind fails as an
  // ordinary comparison with an empty text.
  EXPECT_EQ(root->router().location().query.count("kind") ? root->router().location().query.at("kind") : "", "bank");
  QWidget* passbookPage = find<QWidget>("money-entries-screen");
  ASSERT_TRUE(tabTo(passbookPage, "passbook-period"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);  // this month to last month
  letItSettle();
  EXPECT_EQ(passbook()->period(), money::Period::lastMonth);
  // Works only while the switch still has the focus after the list was loaded anew for last month.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  letItSettle();
  ASSERT_EQ(passbook()->period(), money::Period::thisMonth);
  // An empty period shows a notice in place of the list, and Tab would then have no list to reach.
  ASSERT_GT(passbook()->entries()->rowCount(), 0);
  EXPECT_TRUE(tabTo(passbookPage, "passbook-list"));
}

// The reports list leads to the money accounts, and shows "Who did what"
// to administrators, whose rights open it.
TEST_F(MoneyScreens, TheReportsListOpensTheMoneyAccounts) {
  // On a wide window the reports are the entries of each group's menu.
  const auto offered = [this](const QString& name) {
    // Walks the menus as trigger() does but leaves the action alone, so a test can ask what is
    // offered and stay on the page.
    for (auto* menu : root->findChildren<QMenu*>()) {
      for (QAction* action : menu->actions()) {
        if (action->objectName() == name) return true;
      }
    }
    return false;
  };
  open("/reports");
  ASSERT_EQ(shownPage(), "reports-screen");
  EXPECT_TRUE(offered("report-activity")) << "the owner is an admin";
  ASSERT_TRUE(trigger("report-money-accounts"));
  EXPECT_EQ(root->router().location().path, "/money-accounts");
  EXPECT_EQ(shownPage(), "money-accounts-screen");

  // The reports list as seen by someone with only these rights.
  const auto listFor = [this](std::vector<std::string> rights) {
    session.change([&](app::SessionView& view) {
      view.rights = std::move(rights);
      // Copied from the view and not from the parameter, which has just been moved from. Both
      // lists are set so that they agree.
      view.visibleRights = view.rights;
    });
    letItSettle();
    // Goes to the reports again, because the steps before may have left another page open.
    root->router().go("/reports");
    letItSettle();
    return shownPage();
  };
  ASSERT_EQ(listFor({"reports", "admin"}), "reports-screen");
  EXPECT_TRUE(offered("report-money-accounts"));
  // An administrator without the users right opens the log from its card.
  ASSERT_TRUE(trigger("report-activity"));
  EXPECT_EQ(root->router().location().path, "/reports/activity");
  // The address alone does not prove that the page opened, so the refusal page is ruled out and
  // the log's own screen is looked for.
  EXPECT_NE(shownPage(), "page-not-allowed");
  EXPECT_NE(find<QWidget>("activity-screen"), nullptr);

  // The users right alone does not list it: the server gives the log to administrators only.
  ASSERT_EQ(listFor({"reports", "users"}), "reports-screen");
  EXPECT_FALSE(offered("report-activity"));
}

// Each period lists what the books list for its dates, on the books' own
// balance before its first day.
TEST_F(MoneyScreens, EachPeriodShowsTheBooksEntriesOfItsDates) {
  open("/money-accounts/entries?kind=cash");
  ASSERT_EQ(shownPage(), "money-entries-screen");
  // The passbook opens on this month, so that period comes last: every click in the loop then
  // changes the period, and none passes just because its page was already there.
  const struct {
    money::Period period;
    std::optional<std::string> from;
    std::optional<std::string> to;
  } cases[] = {
      {money::Period::lastMonth, "2026-03-01", "2026-03-31"},
      {money::Period::thisFinancialYear, "2026-04-01", "2027-03-31"},
      {money::Period::allTime, std::nullopt, std::nullopt},
      {money::Period::thisMonth, "2026-04-01", "2026-04-30"},
  };
  auto* periods = find<ui::SegmentedSwitch>("passbook-period");
  ASSERT_NE(periods, nullptr);
  for (const auto& c : cases) {
    click(QString::fromStdString("segment-" + money::periodKey(c.period)));
    const std::string label = money::periodKey(c.period);
    EXPECT_EQ(passbook()->period(), c.period) << label;
    const auto books = app::runOnce(graph->queries().money().moneyEntries("cash", std::nullopt, c.from, c.to));
    // An ASSERT, because the loop below uses the page's row numbers as indexes into the books'
    // list.
    ASSERT_EQ(passbook()->entries()->rowCount(), static_cast<int>(books.size())) << label;
    for (int row = 0; row < passbook()->entries()->rowCount(); ++row) {
      ASSERT_EQ(*passbook()->entries()->entry(row), books[std::size_t(row)]) << label << " row " << row;
    }
    // Without a first day there is nothing before the period, so the balances count up from zero.
    const std::int64_t opening =
        c.from ? app::runOnce(graph->queries().money().moneyBalanceBefore("cash", std::nullopt, *c.from)) : 0;
    EXPECT_EQ(passbook()->entries()->opening(), opening) << label;
    expectBalancesAddUp(opening);
    // Compared in both directions: the notice must be there when the books list nothing and absent
    // when they list something.
    EXPECT_EQ(find<QWidget>("passbook-empty") != nullptr, books.empty()) << label;
  }
  // All time ends on the balance the books hold now.
  click("segment-all-time");
  // Counting every entry from zero has to end on the balance that the books give directly.
  EXPECT_EQ(passbook()->entries()->closing(), cash());
}

TEST_F(MoneyScreens, AnEmptyPeriodSaysSoAndTheCsvHoldsTheOpening) {
  // With 0 as the opening money there is no entry at the start either, which makes the period
  // truly empty.
  books().money().addMoneyAccount(std::string("1111"), "bank", "Axis", 0);
  const auto axis = account("Axis");
  ASSERT_TRUE(axis.has_value());
  open("/money-accounts/entries?kind=bank&id=" + *axis->accountId);
  ASSERT_EQ(shownPage(), "money-entries-screen");
  // find() sees only what is shown.
  EXPECT_NE(find<QWidget>("passbook-empty"), nullptr);
  EXPECT_EQ(find<QWidget>("passbook-list"), nullptr);

  // Written to the books while the passbook is open: the notice must give way to the list without
  // going to the route again. 70050 paise read as ₹700.50.
  books().money().moveMoney(70050, std::nullopt, "cash", std::nullopt, axis->accountId, "bank");
  letItSettle();
  EXPECT_NE(find<QWidget>("passbook-list"), nullptr);
  EXPECT_EQ(find<QWidget>("passbook-empty"), nullptr);
  EXPECT_EQ(lines(), (std::vector<std::string>{"Moved between accounts | ₹700.50 |  | ₹700.50"}));

  click("passbook-csv");
  QWidget* offer = waitFor("share-or-save");
  ASSERT_NE(offer, nullptr);
  QTest::mouseClick(offer->findChild<QAbstractButton*>("share-or-save-share"), Qt::LeftButton);
  // The share ends up in the rig's own list, which the test can read, and it may arrive after the
  // click has returned.
  BusinessRig::runUntil([this] { return !services.shared.empty(); });
  ASSERT_FALSE(services.shared.empty());
  EXPECT_EQ(services.shared[0].fileName, "passbook-bank-1111-this-month.csv");
  // The opening row is written even when it is 0.00, and 0 + 70050 gives the 700.50 in the last
  // column. The title joins the name and the last digits, while the file name uses the kind and
  // the digits.
  EXPECT_EQ(services.shared[0].content.toStdString(),
            "\xEF\xBB\xBF"
            "Axis ••1111\nThis month: 2026-04-01 to 2026-04-30\n\n"
            "Date,Details,Money in,Money out,Balance\n"
            "2026-04-01,Balance at start,,,0.00\n"
            "2026-04-15,Moved between accounts,700.50,,700.50\n");
}

}  // namespace
}  // namespace tamvio::features::testing
