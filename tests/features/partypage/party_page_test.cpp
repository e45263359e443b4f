// The party page in the whole application over the sample shop on a
// database file: its ledger newest first with a bill opening its view, the
// head with the balance and the credit-limit line, the money button of a
// customer or a supplier by the user's rights, the statement shared as a PDF
// for a chosen period, and the prices dialog with its CSV.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtTest/QTest>

#include <string>
#include <vector>

#include "../../print/pdf_tools.h"
#include "../root_rig.h"
#include "app/providers/live_views.h"
#include "core/money.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "features/partypage/party_screen.h"
#include "ui/look_list.h"
#include "ui/page_list.h"

namespace tamvio::features::testing {
namespace {

namespace repo = data::repositories;

// Fixture shared by the tests below. A test typically reads the expected values straight from the
// repository, opens the page through the router, acts on it by widget name, and compares what is
// shown with what was read. The lookups report a missing widget as null, as an empty list or as a
// text in brackets, so a missing part turns up as a failed comparison. After a click the helpers
// let the application settle, because the next lookup must see the page or dialog that the click
// led to.
class PartyPage : public RootRig {
protected:
  PartyPage() : RootRig(Books::onFile) {}

  repo::BillingRepository& books() { return *graph->repository(); }
  // The query is given the name as its filter, so the loop still insists on an exact match before
  // taking an id. With no match it returns a readable text instead of an id, which then shows up
  // in the failure messages.
  std::string partyId(const std::string& name) {
    for (const auto& row : app::runOnce(graph->queries().parties().parties(name))) {
      if (row.party.name == name) return row.party.id;
    }
    return "(no " + name + ")";
  }
  // Rows come oldest first, the reverse of the ledger on the page, so `back()` holds the newest
  // entry and with it the party's present balance.
  std::vector<repo::StatementRow> statementOf(const std::string& id) {
    return app::runOnce(graph->queries().parties().statement(id));
  }
  // Gives the path without its query part; a test that cares about the query has to read
  // `location().text()` instead.
  std::string where() const { return root->router().location().path; }

  void open(const std::string& path, int width = 1100) { show(width, path.c_str()); }
  std::string textOf(const char* name) const {
    if (auto* label = find<QLabel>(name)) return label->text().toStdString();
    return "(not shown)";
  }
  void click(QDialog* top, const char* name) {
    auto* button = inDialog<QAbstractButton>(top, name);
    // A fatal assertion leaves this helper but not the test that called it, so the test goes on
    // and its own later checks must hold up without the click.
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    letItSettle();
  }
  ui::PageList* ledger() const { return find<ui::PageList>("party-ledger"); }
  // The keys of the ledger's rows, top to bottom.
  std::vector<std::string> ledgerKeys() const {
    std::vector<std::string> keys;
    auto* list = ledger();
    if (list == nullptr) return keys;
    // Walks the model rather than the painted rows, so rows scrolled out of sight are counted too.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      keys.push_back(list->model()->index(row, 0).data(ui::LookList::keyRole).toString().toStdString());
    }
    return keys;
  }
  std::string ledgerText(const std::string& part) const {
    auto* list = ledger();
    // The two bracketed answers keep two failures apart: the ledger is missing altogether, or it
    // is there without a part of that name.
    if (list == nullptr) return "(no list)";
    return list->textOf(QString::fromStdString(part)).value_or("(not shown)").toStdString();
  }
  // A click where the row of that key is drawn.
  void tapRow(const std::string& key) {
    auto* list = ledger();
    ASSERT_NE(list, nullptr);
    // The rows are parts drawn by one list, not widgets of their own, so the click is aimed at the
    // middle of the title's rectangle and sent to the viewport, whose coordinates it uses.
    const auto place = list->placeOf(QString::fromStdString("ledger-title-" + key));
    ASSERT_TRUE(place.has_value()) << key;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place->center());
    letItSettle();
  }
  // Shares the statement from its preview, then as the share-or-save question offers; the shared file.
  // The statement's preview, once its PDF is laid out (that happens off the window's thread).
  QDialog* previewShown() {
    // The result of the wait is not looked at: if ten seconds pass without a preview, the lookup
    // after it gives null and the caller has to deal with that.
    QTest::qWaitFor([this] { return dialog("pdf-preview-dialog") != nullptr; }, 10000);
    return dialog("pdf-preview-dialog");
  }
  std::optional<platform::FakePlatformServices::Shared> shareFromPreview() {
    // Works whether or not the test has already waited for the preview, since the wait ends as
    // soon as the dialog is found.
    QDialog* preview = previewShown();
    if (preview == nullptr) return std::nullopt;
    click(preview, "statement-preview-share");
    return shareIt();
  }
  // Shares what the share-or-save question offers; the shared file.
  std::optional<platform::FakePlatformServices::Shared> shareIt() {
    QDialog* ask = dialog("share-or-save");
    if (ask == nullptr) return std::nullopt;
    click(ask, "share-or-save-share");
    if (services.shared.empty()) return std::nullopt;
    // The newest share is the last one in the list, so a test that shares more than once gets the
    // file it has just made.
    return services.shared.back();
  }
};

TEST_F(PartyPage, BillsAndPaymentsShowNewestFirstAndABillOpensItsView) {
  const std::string id = partyId("Shree Ganesh Traders");
  const auto rows = statementOf(id);
  // Guards against a thin sample: with a handful of rows or fewer, the order check below would
  // prove little.
  ASSERT_GT(rows.size(), 5u);
  open("/party/" + id);
  EXPECT_EQ(shownPage(), "party-screen");
  EXPECT_EQ(textOf("app-bar-title"), "Shree Ganesh Traders");
  EXPECT_EQ(textOf("party-contact"), "+919822000101");

  const std::vector<std::string> keys = ledgerKeys();
  // Must be fatal, because the loop indexes both lists by the same counter.
  ASSERT_EQ(keys.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Pairs the ledger's top row with the statement's last. With 6 rows, i = 0 reads rows[5] and i
    // = 5 reads rows[0].
    const auto& row = rows[rows.size() - 1 - i];
    EXPECT_EQ(keys[i], row.sourceType + "-" + row.sourceId) << i;
  }
  // `rfind` with position 0 can match at the very start alone, so this asks whether the key begins
  // with "opening-". The opening balance is the oldest entry and therefore sits at the bottom.
  EXPECT_EQ(keys.back().rfind("opening-", 0), 0u);
  // The payment of the sample shop, with its mode and the balance after it.
  const auto payment = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.sourceType == "payment"; });
  // The search ran from the oldest row, so this is the party's earliest payment.
  ASSERT_NE(payment, rows.end());
  const std::string paymentKey = "payment-" + payment->sourceId;
  EXPECT_EQ(ledgerText("ledger-title-" + paymentKey), "Payment (UPI)");
  EXPECT_EQ(ledgerText("ledger-amount-" + paymentKey), "- ₹2,000.00");
  EXPECT_EQ(ledgerText("ledger-balance-" + paymentKey),
            "Balance " + core::Money(std::abs(payment->balancePaise)).format());

  // A payment's row opens the payment.
  tapRow(paymentKey);
  EXPECT_EQ(where(), "/payment/" + payment->sourceId);
  // The bill check further down taps another row, so the test has to be back on the party page
  // before it goes on.
  root->router().back();
  letItSettle();
  ASSERT_EQ(where(), "/party/" + id);

  // Searching from the back finds the latest bill, since the statement runs oldest first.
  const auto newestBill = std::find_if(rows.rbegin(), rows.rend(), [](const auto& row) { return row.sourceType == "invoice"; });
  ASSERT_NE(newestBill, rows.rend());
  EXPECT_EQ(ledgerText("ledger-title-invoice-" + newestBill->sourceId), "Bill " + newestBill->reference);
  tapRow("invoice-" + newestBill->sourceId);
  EXPECT_EQ(where(), "/bill/" + newestBill->sourceId);
  // Back on the page, the keys reach the rows: Space or Enter opens the row they are on.
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
    // Each round begins with a bill open, left by the tap above or by the previous key, so going
    // back comes first and the ledger is then looked up again.
    root->router().back();
    letItSettle();
    ASSERT_NE(ledger(), nullptr);
    ASSERT_TRUE(ledger()->setKeyPart(QString::fromStdString("ledger-invoice-" + newestBill->sourceId)));
    ledger()->setFocus();
    QTest::keyClick(ledger(), key);
    letItSettle();
    EXPECT_EQ(where(), "/bill/" + newestBill->sourceId) << key;
  }
}

// Tab goes through the actions as they stand and then into the ledger; Esc
// closes the dialog over the page and leaves the page.
TEST_F(PartyPage, TheKeysGoThroughTheActionsIntoTheLedger) {
  open("/party/" + partyId("Shree Ganesh Traders"));
  // Qt gives keyboard focus within the active window, so without this `focusWidget()` could be
  // null and the Tab presses would have nowhere to go.
  QApplication::setActiveWindow(root.get());
  auto* first = find<QAbstractButton>("party-money-in");
  ASSERT_NE(first, nullptr);
  first->setFocus();
  std::vector<std::string> visited;
  for (int step = 0; step < 3; ++step) {
    // Each Tab goes to whichever widget holds the focus at that moment, so the three steps trace
    // the real tab order onwards from the money button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"party-share-statement", "party-prices", "party-ledger"}));
  QTest::keyClick(find<QAbstractButton>("party-prices"), Qt::Key_Space);
  letItSettle();
  QDialog* prices = dialog("party-prices-dialog");
  ASSERT_NE(prices, nullptr);
  QTest::keyClick(prices, Qt::Key_Escape);
  letItSettle();
  EXPECT_EQ(dialog("party-prices-dialog"), nullptr);
  // Escape must be used up by the dialog; had it reached the page as well, the page would have
  // been left.
  EXPECT_EQ(shownPage(), "party-screen");
}

TEST_F(PartyPage, ACancelledBillStaysWithItsCancellingAndANewBillComesOnTop) {
  const std::string id = partyId("Patel Provision Store");
  open("/party/" + id);
  const std::vector<std::string> before = ledgerKeys();
  const auto cancelled = std::find_if(before.begin(), before.end(),
                                      [](const std::string& key) { return key.rfind("invoice_cancel-", 0) == 0; });
  ASSERT_NE(cancelled, before.end());
  // What follows the prefix is the id of the bill itself: "invoice_cancel-42" gives "42", and
  // "invoice-42" must then still be in the ledger.
  const std::string billId = cancelled->substr(std::string("invoice_cancel-").size());
  EXPECT_NE(std::find(before.begin(), before.end(), "invoice-" + billId), before.end());
  EXPECT_EQ(ledgerText("ledger-title-" + *cancelled).find("cancelled") != std::string::npos, true);

  // A payment recorded elsewhere shows at once, on top, with the balance after it.
  books().money().receivePayment(50000, "2026-04-15", "cash", id);
  letItSettle();
  const std::vector<std::string> after = ledgerKeys();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.front().rfind("payment-", 0), 0u);
  EXPECT_EQ(ledgerText("ledger-title-" + after.front()), "Payment (Cash)");
}

TEST_F(PartyPage, TheCreditLimitLineFollowsTheBalance) {
  const std::string id = partyId("Shree Ganesh Traders");
  const auto rows = statementOf(id);
  const std::int64_t balance = rows.back().balancePaise;
  // The limits set below are taken from this balance, one rupee either side, and the expected line
  // says "Owes", so the party must really owe something.
  ASSERT_GT(balance, 0);
  open("/party/" + id);
  EXPECT_EQ(find<QLabel>("party-credit-limit"), nullptr);  // no limit, no line
  EXPECT_EQ(textOf("balance-amount"), core::Money(balance).format());

  // One rupee (100 paise) above the balance: still within the limit, so the line stays in the
  // quiet tone.
  books().parties().updateParty(id, {{"credit_limit_paise", balance + 100}});
  letItSettle();
  auto* line = find<QLabel>("party-credit-limit");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text().toStdString(),
            "Owes " + core::Money(balance).format() + " of " + core::Money(balance + 100).format() + " limit");
  EXPECT_EQ(line->property("tone").toString(), "muted");

  // One rupee below the balance: the limit is passed, and the line must change in tone and in
  // weight.
  books().parties().updateParty(id, {{"credit_limit_paise", balance - 100}});
  letItSettle();
  // Found afresh, so the checks do not rely on the earlier label having outlived the update.
  line = find<QLabel>("party-credit-limit");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->property("tone").toString(), "negative");
  EXPECT_NE(line->styleSheet().indexOf("600"), -1);
}

TEST_F(PartyPage, MoneyInForACustomerMoneyOutForASupplierByTheRights) {
  const std::string customer = partyId("Shree Ganesh Traders");
  repo::PartyOptions supplierOptions;
  // The type decides which money button the page offers; the party is otherwise new and has no
  // entries, hence the empty ledger expected further down.
  supplierOptions.type = "supplier";
  const std::string supplier = books().parties().addParty("Nashik Agro (supplier)", std::nullopt, supplierOptions);
  open("/party/" + customer);
  EXPECT_NE(find<QAbstractButton>("party-money-in"), nullptr);
  EXPECT_EQ(find<QAbstractButton>("party-money-out"), nullptr);
  EXPECT_NE(find<QAbstractButton>("party-edit"), nullptr);
  press("party-money-in");  // the payment dialog opens for this customer over the page
  // The dialog lies over the page without a change of route, so the path is still the party's.
  EXPECT_EQ(where(), "/party/" + customer);
  QDialog* payment = dialog("payment-dialog");
  ASSERT_NE(payment, nullptr);
  auto* paidBy = inDialog<QLabel>(payment, "payment-party");
  ASSERT_NE(paidBy, nullptr);
  EXPECT_EQ(paidBy->text().toStdString(), "Shree Ganesh Traders");
  QTest::keyClick(payment, Qt::Key_Escape);
  letItSettle();

  open("/party/" + supplier);
  EXPECT_EQ(find<QAbstractButton>("party-money-in"), nullptr);
  EXPECT_NE(find<QAbstractButton>("party-money-out"), nullptr);
  EXPECT_NE(find<QLabel>("party-ledger-empty"), nullptr);

  // A user who only bills sees no Money Out, as the route of paying out needs purchases.
  session.change([](app::SessionView& view) {
    // Both lists are replaced together, so that what the user may do and what the user is shown
    // agree.
    view.rights = {"billing"};
    view.visibleRights = view.rights;
  });
  letItSettle();
  open("/party/" + supplier);
  EXPECT_EQ(find<QAbstractButton>("party-money-out"), nullptr);
  // The same narrowed rights still leave Money In for a customer, which shows that the button
  // missing above hangs on the right and not on the session change as such.
  open("/party/" + customer);
  EXPECT_NE(find<QAbstractButton>("party-money-in"), nullptr);
}

TEST_F(PartyPage, TheStatementIsSharedAsAPdfForThePeriodChosen) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const std::string id = partyId("Shree Ganesh Traders");
  open("/party/" + id);
  press("party-share-statement");
  QDialog* sheet = dialog("party-period-sheet");
  ASSERT_NE(sheet, nullptr);
  for (const char* name : {"period-this-month", "period-last-month", "period-this-year", "period-all-time",
                           "period-chosen"}) {
    EXPECT_NE(inDialog<QAbstractButton>(sheet, name), nullptr) << name;
  }
  QTest::keyClick(sheet, Qt::Key_Escape);  // dismissed: nothing is made
  letItSettle();
  EXPECT_EQ(dialog("party-period-sheet"), nullptr);
  EXPECT_EQ(dialog("share-or-save"), nullptr);

  press("party-share-statement");
  // "This month" ends today and not on the last day of the month: the sample's today is 15 April
  // 2026, so the period reads 01/04/2026 to 15/04/2026.
  click(dialog("party-period-sheet"), "period-this-month");
  QDialog* preview = previewShown();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(inDialog<QLabel>(preview, "pdf-preview-hint")->text(),
            "Shree Ganesh Traders · 01/04/2026 to 15/04/2026");
  const auto file = shareFromPreview();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->mimeType, "application/pdf");
  EXPECT_EQ(file->fileName, "statement-Shree Ganesh Traders.pdf");
  const std::string text = print::testing::pageText(file->content.toStdString());
  EXPECT_NE(text.find("STATEMENT OF ACCOUNT"), std::string::npos) << text;
  EXPECT_NE(text.find("01/04/2026 to 15/04/2026"), std::string::npos) << text;
  EXPECT_NE(text.find("Balance at start"), std::string::npos);
  EXPECT_NE(text.find("Payment (UPI)"), std::string::npos);
  // The opening balance is dated before the month: it is in the balance at start, not a row.
  EXPECT_EQ(text.find("Opening balance"), std::string::npos);
  // The period runs up to today, so the amount due at its end is the balance after the statement's
  // last row.
  const std::int64_t balance = statementOf(id).back().balancePaise;
  EXPECT_NE(text.find("Amount due: " + core::Money(balance).format()), std::string::npos) << text;

  // Printed from the preview instead: the very PDF goes to the printer, nothing is shared.
  press("party-share-statement");
  click(dialog("party-period-sheet"), "period-last-month");
  click(previewShown(), "statement-preview-print");
  ASSERT_EQ(services.printed.size(), 1u);
  // Still one: the share from the first half of this test, with none added by printing.
  EXPECT_EQ(services.shared.size(), 1u);
  const std::string printed = print::testing::pageText(services.printed.front().pdf.toStdString());
  EXPECT_NE(printed.find("01/03/2026 to 31/03/2026"), std::string::npos) << printed;
  // The opening balance of 31 March is the month's one row.
  EXPECT_NE(printed.find("Opening balance"), std::string::npos) << printed;
}

TEST_F(PartyPage, AChosenRangeNamesItsDaysAndAPartyNameNamesNoOtherFolder) {
  SKIP_WITHOUT_TOOL("pdftotext");
  // The name mixes Devanagari letters with path characters: the letters must survive into the PDF,
  // while the slashes must not reach the file name.
  const std::string id = books().parties().addParty("रमेश ../../etc", std::nullopt);
  open("/party/" + id);
  press("party-share-statement");
  click(dialog("party-period-sheet"), "period-chosen");
  QDialog* range = dialog("date-range");
  ASSERT_NE(range, nullptr);
  // Accepts the range as proposed, without picking any day.
  click(range, "range-done");  // the first of this month to today
  const auto file = shareFromPreview();
  ASSERT_TRUE(file.has_value());
  EXPECT_FALSE(file->fileName.contains('/')) << file->fileName.toStdString();
  EXPECT_TRUE(file->fileName.startsWith("statement-")) << file->fileName.toStdString();
  const std::string text = print::testing::pageText(file->content.toStdString());
  EXPECT_NE(text.find("रमेश"), std::string::npos) << text;
  EXPECT_NE(text.find("01/04/2026 to 15/04/2026"), std::string::npos) << text;
  // The party was just added with no opening balance and no bills, so its balance is zero and the
  // closing line has its own wording for that.
  EXPECT_NE(text.find("No amount due"), std::string::npos) << text;
}

// "Set prices" closes the dialog and opens the party prices page for this party.
TEST_F(PartyPage, SetPricesLeadsToThePartysOwnPrices) {
  const std::string id = partyId("Hotel Sai Palace");
  open("/party/" + id);
  press("party-prices");
  QDialog* shown = dialog("party-prices-dialog");
  ASSERT_NE(shown, nullptr);
  click(shown, "party-prices-set");
  letItSettle();
  EXPECT_EQ(dialog("party-prices-dialog"), nullptr);
  // Compares the whole location, because the party travels in the query, which `where()` would
  // leave out.
  EXPECT_EQ(root->router().location().text(), "/items/party-prices?party=" + id);
  EXPECT_EQ(shownPage(), "PartyPricesScreen");
}

TEST_F(PartyPage, ThePricesDialogListsTheLastPricesAndSharesThemAsCsv) {
  const std::string id = partyId("Hotel Sai Palace");
  const auto prices = app::runOnce(graph->queries().parties().partyLastPrices(id, false));
  // Fatal, as the checks below read `prices.front()`.
  ASSERT_FALSE(prices.empty());
  open("/party/" + id);
  press("party-prices");
  QDialog* shown = dialog("party-prices-dialog");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(inDialog<QLabel>(shown, "party-prices-heading")->text(), "Last bills");
  EXPECT_EQ(inDialog<QLabel>(shown, "party-prices-empty"), nullptr);
  EXPECT_NE(inDialog<QAbstractButton>(shown, "party-prices-set"), nullptr);
  auto* list = inDialog<ui::LookList>(shown, "party-prices");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->model()->rowCount(), static_cast<int>(prices.size()));
  // A row is keyed by item and unit size together, so one item sold in two units has two rows.
  // Item "abc" with a unit size of 1000 has the key "abc-1000".
  const std::string firstKey = prices.front().itemId + "-" + std::to_string(prices.front().unitSizeMilli);
  EXPECT_EQ(list->textOf(QString::fromStdString("price-item-" + firstKey)).value_or("").toStdString(),
            prices.front().itemName);
  EXPECT_EQ(list->textOf(QString::fromStdString("price-" + firstKey)).value_or("").toStdString(),
            core::Money(prices.front().unitPricePaise).format());

  QTest::keyClick(shown, Qt::Key_Escape);
  letItSettle();
  EXPECT_EQ(dialog("party-prices-dialog"), nullptr);

  speak("hi");  // the file's headings stay English whatever the screen's language
  press("party-prices");
  shown = dialog("party-prices-dialog");
  ASSERT_NE(shown, nullptr);
  // Shows that the change of language has really reached the dialog; otherwise the English
  // headings in the file would prove nothing.
  EXPECT_NE(inDialog<QLabel>(shown, "party-prices-heading")->text(), "Last bills");
  click(shown, "party-prices-csv");
  // The CSV has no preview, so the share-or-save question comes straight after the button.
  const auto file = shareIt();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->mimeType, "text/csv");
  EXPECT_EQ(file->fileName, "prices-Hotel Sai Palace.csv");
  const std::string csv = file->content.toStdString();
  EXPECT_NE(csv.find("Product,Unit,Last price,Date\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(prices.front().itemName + ","), std::string::npos) << csv;
}

TEST_F(PartyPage, APartyThatBoughtNothingSaysSo) {
  const std::string id = books().parties().addParty("Naya Grahak", std::nullopt);
  // A narrow window, unlike the default width used by the other tests.
  open("/party/" + id, 420);
  EXPECT_NE(find<QLabel>("party-ledger-empty"), nullptr);
  // With no entries the list is not there at all, and the label stands in its place.
  EXPECT_EQ(find<QWidget>("party-ledger"), nullptr);
  EXPECT_NE(find<QLabel>("balance-settled"), nullptr);
  press("party-prices");
  QDialog* shown = dialog("party-prices-dialog");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(inDialog<QLabel>(shown, "party-prices-empty")->text(), "Nothing bought yet");
  EXPECT_EQ(inDialog<QWidget>(shown, "party-prices"), nullptr);
  // The button stays visible but disabled, since there are no prices to write out.
  EXPECT_FALSE(inDialog<QAbstractButton>(shown, "party-prices-csv")->isEnabled());
}

TEST_F(PartyPage, APartyThatIsNotThereSaysSomethingWentWrong) {
  // Has the shape of an id but belongs to no party in the sample.
  open("/party/0190a1b2-0000-7000-8000-00000000dead");
  EXPECT_EQ(shownPage(), "party-screen");
  // The page itself opens, but without a head or a money button, so there is no way to record
  // money against a party that does not exist.
  EXPECT_EQ(find<QWidget>("party-head"), nullptr);
  EXPECT_EQ(find<QAbstractButton>("party-money-in"), nullptr);
}

}  // namespace
}  // namespace tamvio::features::testing
