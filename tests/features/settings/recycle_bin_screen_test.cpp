// The recycle bin on the sample shop: which deleted bills a user sees (the
// owner all, others by the grid's "delete" in each bill's firm, nobody
// without a grid), the sections by rights, restoring (and what refuses it),
// a device that may not write, and the empty bin.
#include "features/settings/recycle_bin_screen.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QListView>

#include "app/providers/live_views.h"
#include "core/date_text.h"
#include "core/money.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/settings_commands.h"
#include "data/session/active_business.h"
#include "features/settings/bin_rules.h"
#include "settings_rig.h"

namespace tamvio::features::settings::testing {
namespace {

using domain::rights::UserGrid;

// Checks who sees which deleted bills and payments, first by calling the rules directly and then
// through the page. The page tests delete through the books() commands, let settle() bring the
// page up to date, and compare listed(), which turns the model into lines of text; restores are
// judged by the status in the database. Row 0 of a filled list is a heading, so the first entry is
// row 1.
TEST(BinRules, BillsByTheGridsDeleteRightInTheirFirm) {
  UserGrid none;  // no permission map
  UserGrid sales;
  sales.permissions = domain::rights::Permissions{{"sale_invoice", {"view", "delete"}}};
  UserGrid salesButNotInF2 = sales;
  // The firm's own map takes the place of the base one: f2 has "view" alone, so the "delete" of
  // the base grid does not reach it.
  salesButNotInF2.firmPermissions["f2"] = domain::rights::Permissions{{"sale_invoice", {"view"}}};
  UserGrid full;
  full.permissions = domain::rights::Permissions{{"purchase_docs", {"full"}}};
  const std::vector<std::string> owner{"owner", "billing"};
  const std::vector<std::string> billing{"billing", "purchases"};
  struct Case {
    const char* label;
    // The rights and the grid are held by reference, so the objects named in the table must
    // outlive it.
    const std::vector<std::string>& rights;
    const UserGrid& grid;
    const char* kind;
    // With no firm on the bill the base grid decides.
    std::optional<std::string> firm;
    bool shown;
  };
  const Case cases[] = {
      {"the owner, whatever the grid", owner, none, "sale", "f2", true},
      {"no grid is no right", billing, none, "sale", std::nullopt, false},
      {"delete on sales", billing, sales, "sale", std::nullopt, true},
      {"delete on sales, another kind", billing, sales, "purchase", std::nullopt, false},
      {"the firm's own grid forbids it", billing, salesButNotInF2, "sale", "f2", false},
      {"another firm keeps the base grid", billing, salesButNotInF2, "sale", "f1", true},
      {"full grants delete", billing, full, "purchase", std::nullopt, true},
  };
  for (const Case& c : cases) EXPECT_EQ(binShowsBill(c.rights, c.grid, c.kind, c.firm), c.shown) << c.label;
  EXPECT_TRUE(binShowsPayments(owner, none));
  EXPECT_FALSE(binShowsPayments(billing, none));
  EXPECT_TRUE(binShowsPayments(billing, sales));
  // This grid holds nothing but purchase_docs, and the one before nothing but sale_invoice, so
  // either one is enough for payments.
  EXPECT_TRUE(binShowsPayments(billing, full));
}

class RecycleBinScreenTest : public SettingsRig {
protected:
  // Sorted by number so that a run picks the same bills again. The result is shorter than count
  // when the shop has fewer final sales, so callers that index into it check the size first.
  std::vector<std::string> saleIds(int count) {
    std::vector<std::string> ids;
    data::sql::Statement select(graph->database()->connection(),
                                "SELECT id FROM invoices WHERE type = 'sale' AND status = 'final' "
                                "AND cancelled_at IS NULL ORDER BY number LIMIT ?1");
    select.bind(1, static_cast<std::int64_t>(count));
    while (select.step()) ids.push_back(select.text(0));
    return ids;
  }
  // The list as text: "# heading" or "title | line | last line" with "[restore]" when it has the button.
  static std::vector<std::string> listed(RecycleBinScreen* screen) {
    std::vector<std::string> rows;
    const auto& model = screen->model();
    for (int row = 0; row < model.rowCount(); ++row) {
      const BinRow& entry = model.row(row);
      if (entry.kind == BinRow::Kind::heading) {
        rows.push_back("# " + entry.title);
        continue;
      }
      std::string text = entry.title;
      if (!entry.line.empty()) text += " | " + entry.line;
      if (!entry.lastLine.empty()) text += " | " + entry.lastLine;
      // The button is read from the model's role and not from the screen, so this says nothing
      // about where it is drawn; the payment test clicks it.
      if (model.data(model.index(row), BinModel::restorableRole).toBool()) text += " [restore]";
      rows.push_back(text);
    }
    return rows;
  }
  // "deleted" while the bill is in the bin, "final" once it is back.
  std::string status(const std::string& id) { return text("SELECT status FROM invoices WHERE id = ?", {id}); }
};

TEST_F(RecycleBinScreenTest, TheOwnerSeesEveryDeletedBillAndBringsItBack) {
  auto* screen = open<RecycleBinScreen>(640);
  EXPECT_TRUE(isShown(screen, "bin-empty"));
  EXPECT_FALSE(isShown(screen, "bin-list"));

  const auto ids = saleIds(2);
  ASSERT_EQ(ids.size(), 2u);
  // The page is already open and empty here, so the list below also shows that it follows
  // deletions made while it is on screen.
  books().documents().deleteBill(ids[0]);
  books().documents().deleteBill(ids[1]);
  settle();
  EXPECT_FALSE(isShown(screen, "bin-empty"));
  auto rows = listed(screen);
  // One heading and two bills.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "# Bills");
  EXPECT_NE(rows[1].find(" · "), std::string::npos);
  EXPECT_NE(rows[1].find("Deleted on "), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find("[restore]"), std::string::npos);

  // From the keyboard: the entry with the focus, Ctrl+R.
  screen->list()->setFocus();
  screen->list()->setCurrentIndex(screen->model().index(1));
  // Number and ids are read before the restore, because the row they come from is gone afterwards.
  const std::string number = screen->model().row(1).name;
  const std::string id = screen->model().row(1).id;
  const std::string kept = screen->model().row(2).id;
  // The restored row alone leaves the list: the others keep their layout.
  QSignalSpy resets(&screen->model(), &QAbstractItemModel::modelReset);
  QSignalSpy removals(&screen->model(), &QAbstractItemModel::rowsRemoved);
  QTest::keyClick(screen->list(), Qt::Key_R, Qt::ControlModifier);
  settle();
  EXPECT_EQ(status(id), "final");
  EXPECT_EQ(barText(screen).toStdString(), number + " is back");
  EXPECT_EQ(listed(screen).size(), 2u);
  // The bill that stood at row 2 moves up to row 1.
  EXPECT_EQ(screen->model().row(1).id, kept);
  EXPECT_EQ(resets.count(), 0);
  ASSERT_EQ(removals.count(), 1);
  // rowsRemoved carries the parent, the first row and the last row; first and last are both 1, so
  // a single row went.
  EXPECT_EQ(removals.front().at(1).toInt(), 1);
  EXPECT_EQ(removals.front().at(2).toInt(), 1);
  // The selection stays at row 1, now the next bill, so the keyboard can go on from there.
  EXPECT_EQ(screen->list()->currentIndex().row(), 1);

  // Enter opens the bill.
  screen->list()->setCurrentIndex(screen->model().index(1));
  QTest::keyClick(screen->list(), Qt::Key_Return);
  settle();
  EXPECT_EQ(router->location().path, "/bill/" + screen->model().row(1).id);
}

// Each bill names the shop's day (Indian time, whatever the computer's zone)
// it was deleted on, whatever day the bill before it in the list fell on:
// late on one day, just after midnight the next, and early on the first again.
TEST_F(RecycleBinScreenTest, EachBillNamesTheLocalDayItWasDeletedOn) {
  const auto ids = saleIds(3);
  ASSERT_EQ(ids.size(), 3u);
  // 19800 seconds is 5 hours 30 minutes, the offset of Indian time. The instant is therefore the
  // same whatever zone the test runs in.
  const auto at = [](int day, int hour, int minute) {
    return static_cast<std::int64_t>(
        QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone(19800)).toSecsSinceEpoch());
  };
  // In UTC these fall on 5, 5 and 4 March: 00:05 on the 6th in India is 18:35 on the 5th in UTC.
  // Days taken from UTC would therefore come out different from the ones expected below. They
  // stand newest first, the order in which the list shows them.
  const std::int64_t binnedAt[] = {at(6, 0, 5), at(5, 23, 30), at(5, 0, 10)};
  for (std::size_t n = 0; n < ids.size(); ++n) {
    books().documents().deleteBill(ids[n]);
    // deleteBill has no parameter for the time, so the column is set afterwards. The page is
    // opened after the loop and so reads these times from the start.
    run("UPDATE invoices SET binned_at = ? WHERE id = ?", {binnedAt[n], ids[n]});
  }
  auto* screen = open<RecycleBinScreen>(640);
  std::vector<std::string> days;
  for (int row = 1; row < screen->model().rowCount(); ++row) {
    const std::string& line = screen->model().row(row).lastLine;
    // Keeps the part before the name of who deleted it. Without " by " in the line, find gives
    // npos and the whole line stays.
    days.push_back(line.substr(0, line.find(" by ")));
  }
  EXPECT_EQ(days, (std::vector<std::string>{"Deleted on Fri, Mar 6", "Deleted on Thu, Mar 5", "Deleted on Thu, Mar 5"}));
}

TEST_F(RecycleBinScreenTest, OthersSeeBillsByTheirGridPerFirmAndSectionsByTheirRights) {
  const auto ids = saleIds(2);
  books().documents().deleteBill(ids[0]);
  books().documents().deleteBill(ids[1]);
  // One bill stays in its own firm and one moves to f2, so the same user is tested against the
  // base grid and against a firm's own grid.
  run("UPDATE invoices SET firm_id = 'f2' WHERE id = ?", {ids[1]});
  const std::string item = text("SELECT id FROM items WHERE deleted_at IS NULL ORDER BY name LIMIT 1");
  const std::string itemName = text("SELECT name FROM items WHERE id = ?", {item});
  // A product is put in the bin too, so that the missing Products section below is due to the
  // rights and not to an empty bin.
  books().items().deleteItem(item);

  auto grid = std::make_shared<UserGrid>();
  grid->permissions = domain::rights::Permissions{{"sale_invoice", {"delete"}}};
  grid->firmPermissions["f2"] = domain::rights::Permissions{{"sale_invoice", {"view"}}};
  signInAs({"billing"}, grid);
  auto* screen = open<RecycleBinScreen>(640);
  auto rows = listed(screen);
  ASSERT_EQ(rows.size(), 2u);  // the bill of f2 is not theirs to see; no "items" right: no products
  EXPECT_EQ(screen->model().row(1).id, ids[0]);

  // The user changes while the page is open, so the list has to be filtered again without being
  // reopened.
  signInAs({"items"}, std::make_shared<UserGrid>());  // a grid without a map: no bills
  settle();
  rows = listed(screen);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "# Products");
  // The title may go on after the name, so just its beginning is compared.
  EXPECT_EQ(rows[1].substr(0, itemName.size()), itemName);

  signInAs({"billing"}, std::make_shared<UserGrid>());
  settle();
  EXPECT_TRUE(isShown(screen, "bin-empty"));  // entries only of kinds the user may not see
}

TEST_F(RecycleBinScreenTest, RefusedRestoresLeaveTheEntryAndAReadOnlyDeviceShowsNoButtons) {
  const auto ids = saleIds(1);
  books().documents().deleteBill(ids[0]);
  const std::string date = text("SELECT invoice_date FROM invoices WHERE id = ?", {ids[0]});
  auto* screen = open<RecycleBinScreen>(640);
  // The books are closed on the bill's own date, and that is what makes the restore fail.
  books().settings().closeBooks(date);
  settle();
  // Called directly, without a click or a key, so that the refusal itself is tested.
  screen->restoreRow(1);
  EXPECT_EQ(status(ids[0]), "deleted");
  EXPECT_NE(barText(screen), "");
  // Heading and bill are both still there, so the refused restore did not drop the row.
  EXPECT_EQ(listed(screen).size(), 2u);

  session.change([](app::SessionView& view) {
    // The business is copied, changed and swapped in, so a reader that still holds the old pointer
    // does not see it change underneath.
    auto business = std::make_shared<data::session::ActiveBusiness>(*view.business);
    business->canWrite = false;
    view.business = business;
  });
  settle();
  const auto rows = listed(screen);
  ASSERT_EQ(rows.size(), 2u);
  // The bill itself remains listed; a device that may not write loses the button, not the view.
  EXPECT_EQ(rows[1].find("[restore]"), std::string::npos);
}

// A payment deleted elsewhere is listed under Money In / Money Out and comes
// back by a click on its restore button, and its party owes what it owed.
TEST_F(RecycleBinScreenTest, ADeletedPaymentComesBackByAClickWithThePartysBalance) {
  // The payment needs a party, since the test follows that party's balance.
  const std::string paymentId = text(
      "SELECT id FROM payments WHERE status = 'active' AND direction = 'in' AND party_id IS NOT NULL "
      "ORDER BY paid_on DESC LIMIT 1");
  ASSERT_FALSE(paymentId.empty());
  const std::string partyId = text("SELECT party_id FROM payments WHERE id = ?", {paymentId});
  // Runs the query anew on each call, so it can be compared before the deletion, after it and
  // after the restore. A party missing from the list gives -1.
  const auto balance = [&] {
    for (const auto& row : app::runOnce(graph->queries().parties().parties())) {
      if (row.party.id == partyId) return row.balancePaise;
    }
    return std::int64_t{-1};
  };
  const std::int64_t before = balance();
  books().money().deletePayment(paymentId);
  // Guards the comparison at the end: if deleting left the balance alone, finding the old value
  // again would prove nothing.
  ASSERT_NE(balance(), before);

  auto* screen = open<RecycleBinScreen>(640);
  const std::string receipt = text("SELECT coalesce(receipt_number, '') FROM payments WHERE id = ?", {paymentId});
  // Built from the database so that it does not depend on the sample's values. The receipt number
  // and its dot are left out when the payment has none.
  const std::string shown =
      "Money in" + (receipt.empty() ? "" : " · " + receipt) + " · " +
      text("SELECT name FROM parties WHERE id = ?", {partyId}) + " | " +
      core::DateText::shown(text("SELECT paid_on FROM payments WHERE id = ?", {paymentId})) + " · " +
      core::Money(std::stoll(text("SELECT amount_paise FROM payments WHERE id = ?", {paymentId}))).format() +
      " [restore]";
  EXPECT_EQ(listed(screen), (std::vector<std::string>{"# Money In / Money Out", shown}));

  const QRect row = screen->list()->visualRect(screen->model().index(1));
  // 20 pixels in from the right edge, at half height, is where the row has its restore button.
  // visualRect gives viewport coordinates, so the click goes to the viewport and not to the list
  // itself.
  QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {}, QPoint(row.right() - 20, row.center().y()));
  settle();
  EXPECT_EQ(text("SELECT status FROM payments WHERE id = ?", {paymentId}), "active");
  EXPECT_EQ(balance(), before);
  EXPECT_EQ(barText(screen).toStdString(), "Payment is back");
  EXPECT_TRUE(isShown(screen, "bin-empty"));
}

TEST_F(RecycleBinScreenTest, DeletedPaymentsShowOnlyToThoseWhoMayDeleteSalesOrPurchases) {
  // Taken without regard to direction or party, so neither should matter to who sees it.
  books().money().deletePayment(text("SELECT id FROM payments WHERE status = 'active' LIMIT 1"));
  auto viewOnly = std::make_shared<UserGrid>();
  viewOnly->permissions = domain::rights::Permissions{{"sale_invoice", {"view"}}};
  signInAs({"billing"}, viewOnly);
  auto* screen = open<RecycleBinScreen>(640);
  EXPECT_TRUE(isShown(screen, "bin-empty"));

  auto purchases = std::make_shared<UserGrid>();
  // "delete" on purchases alone is enough, though this user has no grid entry for sales.
  purchases->permissions = domain::rights::Permissions{{"purchase_docs", {"delete"}}};
  signInAs({"purchases"}, purchases);
  settle();
  const auto rows = listed(screen);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "# Money In / Money Out");
}

}  // namespace
}  // namespace tamvio::features::settings::testing
