// The page of one payment and the money lists: what they show, cancelling and
// deleting with their questions and the books' refusals, the settled bills
// opening their bills, and the receipt as a PDF shared, previewed and printed.
#include "payments_rig.h"

#include "../../print/pdf_tools.h"
#include "domain/rights/user_grid.h"
#include "features/common/sharing/bill_printing.h"
#include "features/payments/money_screen.h"
#include "ui/look_list.h"

namespace tamvio::features::testing {
namespace {

using data::repositories::ReceiptOptions;

// Drives the whole application over a real set of books: a test records a payment through the
// repository, opens its address, presses widgets by object name, then compares the screen with
// what the books say afterwards. Every payment page test starts from one customer with two credit
// bills of 300 and 500 rupees, and most of them record the same receipt against those bills.
// Questions are answered in their dialogs, and sharing and printing end in recording services
// whose requests are inspected. The list tests use the plain rig without those bills and empty the
// sample shop's payments where rows are counted.
class PaymentScreenTest : public PaymentPages {
protected:
  void SetUp() override {
    // The rig has to be up first, since customer() and creditBill() write through its repository;
    // the bills in turn need the customer's id.
    PaymentPages::SetUp();
    meena = customer();
    older = creditBill(meena, 30000, "2026-04-01");
    newer = creditBill(meena, 50000, "2026-04-10");
  }
  // 600 rupees by UPI settling the older bill and part of the newer.
  std::string received() {
    // No bills are named, so the books spread the money themselves, oldest bill first. The
    // discount settles bills too: 60000 + 1000 paise is 61000, of which the older bill takes 30000
    // and the newer 31000, leaving 19000 of it due.
    return books().money().receivePayment(60000, std::string("2026-04-14"), "upi", meena,
                                          ReceiptOptions{.discountPaise = 1000, .note = std::string("Paid at shop")});
  }
  // Reads the books afresh on each call, not the page. The id must be of a recorded payment, as
  // the result is used unchecked; cancelled and binned payments are still found.
  std::string statusOf(const std::string& id) { return paymentDetail(id)->payment.status; }
  // Returns nothing because the ASSERT macros need a void function. A failed one ends only this
  // helper, and the test that called it goes on.
  void answer(const char* question, const char* button) {
    QDialog* asked = dialog(question);
    ASSERT_NE(asked, nullptr) << question;
    auto* pressed = inDialog<QAbstractButton>(asked, button);
    ASSERT_NE(pressed, nullptr) << button;
    QTest::mouseClick(pressed, Qt::LeftButton);
    letItSettle();
  }

  std::string meena, older, newer;
};

TEST_F(PaymentScreenTest, ThePageShowsThePaymentAndOpensTheBillsItSettled) {
  const std::string id = received();
  open("/payment/" + id);
  ASSERT_NE(find("payment-screen"), nullptr);
  EXPECT_EQ(textOf("payment-heading"), "Received");
  EXPECT_EQ(textOf("payment-amount"), "₹600.00");
  EXPECT_EQ(textOf("payment-party"), "Meena Traders");
  EXPECT_EQ(textOf("payment-mode-value"), "UPI");
  EXPECT_EQ(textOf("payment-account-value"), "Bank / UPI");
  EXPECT_EQ(textOf("payment-date-value"), "14/04/2026");
  EXPECT_EQ(textOf("payment-note-value"), "Paid at shop");
  EXPECT_EQ(textOf("payment-discount-value"), "₹10.00");
  // An active payment carries no status line; the label appears once it is cancelled or binned.
  EXPECT_EQ(textOf("payment-status"), "(not shown)");
  auto* settled = find<ui::LookList>("payment-settled");
  ASSERT_NE(settled, nullptr);
  EXPECT_EQ(settled->textOf(QString::fromStdString("settled-" + older)), QString::fromStdString(numberOf(older)));
  EXPECT_EQ(settled->textOf(QString::fromStdString("settled-amount-" + older)), "₹300.00");
  // 310 rupees and not 300: the discount of 10 is settled along with the 600 received.
  EXPECT_EQ(settled->textOf(QString::fromStdString("settled-amount-" + newer)), "₹310.00");
  const auto place = settled->placeOf(QString::fromStdString("settled-" + newer));
  ASSERT_TRUE(place.has_value());
  // The list's rows are not widgets of their own, so the click goes to the viewport at the middle
  // of the place the list gives for that key.
  QTest::mouseClick(settled->viewport(), Qt::LeftButton, {}, place->center());
  letItSettle();
  EXPECT_EQ(where(), "/bill/" + newer);
}

TEST_F(PaymentScreenTest, CancelAndDeleteAskFirstAndTheBillsAreDueAgain) {
  const std::string id = received();
  // The older bill must be fully paid beforehand, or its due of 30000 after the cancelling would
  // prove nothing.
  ASSERT_EQ(dueOf(older), 0);
  open("/payment/" + id);
  press("cancel-payment");
  // Declining comes first, to show that the question alone changes nothing; the same button must
  // then ask again.
  answer("cancel-payment-dialog", "keep-payment");
  EXPECT_EQ(statusOf(id), "active");
  press("cancel-payment");
  answer("cancel-payment-dialog", "confirm-cancel-payment");
  EXPECT_EQ(statusOf(id), "cancelled");
  EXPECT_EQ(textOf("payment-status"), "Cancelled");
  EXPECT_EQ(find("cancel-payment"), nullptr);
  EXPECT_EQ(find("delete-payment"), nullptr);  // the books bin only an active payment
  EXPECT_EQ(dueOf(older), 30000);
  // Cancelling gives back the discount's share as well: the newer bill returns from 19000 to its
  // full 50000.
  EXPECT_EQ(dueOf(newer), 50000);

  // The first payment is cancelled and can no longer be binned, so deleting needs a fresh active
  // one.
  const std::string other = books().money().receivePayment(10000, std::nullopt, "cash", meena);
  open("/payment/" + other);
  press("delete-payment");
  answer("delete-payment-dialog", "keep-payment");
  EXPECT_EQ(statusOf(other), "active");
  press("delete-payment");
  answer("delete-payment-dialog", "confirm-delete-payment");
  EXPECT_EQ(statusOf(other), "deleted");
  EXPECT_EQ(barText(), "Payment moved to the Recycle bin");
  EXPECT_EQ(textOf("payment-status"), "In the Recycle bin");
  EXPECT_EQ(find("delete-payment"), nullptr);
  EXPECT_EQ(dueOf(older), 30000);
}

// The page offers only what the rights of the payment's direction allow, and
// what the books refuse beyond that is told, the payment as it was.
TEST_F(PaymentScreenTest, TheRightsOfTheDirectionDecideAndTheBooksRefuseTheRest) {
  const std::string id = received();
  // The payment is money in, and "purchases" covers only money out, so the page shows it without
  // either button.
  signInAs({"purchases"}, nullptr);
  open("/payment/" + id);
  ASSERT_NE(find("payment-screen"), nullptr);
  EXPECT_EQ(find("cancel-payment"), nullptr);
  EXPECT_EQ(find("delete-payment"), nullptr);

  // A collector whose grid does not allow deleting is refused by the books.
  auto grid = std::make_shared<domain::rights::UserGrid>();
  domain::rights::Permissions map;
  // Each row allows viewing and creating but not deleting. The "collection" right still brings the
  // delete button onto the page, so the refusal has to come from the books after the question is
  // confirmed.
  for (const char* row : {"sale_invoice", "sale_docs", "counter", "purchase_docs"}) map[row] = {"view", "create"};
  grid->permissions = map;
  signInAs({"collection"}, grid);
  // The payment's address is already open from the earlier sign-in, so the test goes elsewhere
  // before opening it again as the collector.
  open("/");
  open("/payment/" + id);
  press("delete-payment");
  answer("delete-payment-dialog", "confirm-delete-payment");
  EXPECT_EQ(statusOf(id), "active");
  // The refusal's wording is left open: the bar must say something, and it must not be the message
  // of success.
  EXPECT_NE(barText(), "");
  EXPECT_NE(barText(), "Payment moved to the Recycle bin");
}

TEST_F(PaymentScreenTest, AnUnknownPaymentSaysSoWithoutActions) {
  open("/payment/0190a1b2-0000-7000-8000-00000000dead");
  EXPECT_NE(find("payment-missing"), nullptr);
  EXPECT_EQ(find("receipt-share"), nullptr);
}

TEST_F(PaymentScreenTest, TheReceiptIsSharedAsAPdfOfThePayment) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const std::string id = received();
  open("/payment/" + id);
  press("receipt-share");
  // Stops here when nothing was shared, since front() on an empty list is undefined.
  ASSERT_EQ(shareAsked(), 1u);
  const auto& file = services.shared.front();
  EXPECT_EQ(file.mimeType, "application/pdf");
  // The name takes the day of the payment, 14 April, not the day of sharing.
  EXPECT_EQ(file.fileName, "receipt-2026-04-14.pdf");
  const std::string pdf = file.content.toStdString();
  const std::string text = print::testing::pageText(pdf);
  EXPECT_NE(text.find("PAYMENT RECEIPT"), std::string::npos) << text;
  EXPECT_NE(text.find("Meena Traders"), std::string::npos) << text;
  EXPECT_NE(text.find(numberOf(older)), std::string::npos) << text;
  EXPECT_NE(text.find("Paid by: UPI"), std::string::npos) << text;
  // The structural check is an extra that runs only where qpdf is installed; without it the text
  // checks above still count.
  if (print::testing::haveTool("qpdf")) {
    EXPECT_EQ(print::testing::runOnPdf(pdf, {"qpdf", "--check", "{}"}).status, 0);
  }
}

TEST_F(PaymentScreenTest, ThePreviewPrintsTheReceiptOnA4) {
  const std::string id = received();
  open("/payment/" + id);
  press("receipt-preview");
  QDialog* preview = dialog("pdf-preview-dialog");
  ASSERT_NE(preview, nullptr);
  EXPECT_NE(inDialog(preview, "receipt-preview-pdf"), nullptr);
  // The button belongs to the preview dialog, so it is looked up there and not on the page behind
  // it.
  auto* print = inDialog<QAbstractButton>(preview, "receipt-preview-print");
  ASSERT_NE(print, nullptr);
  QTest::mouseClick(print, Qt::LeftButton);
  letItSettle();
  ASSERT_EQ(services.printed.size(), 1u);
  EXPECT_EQ(services.printed.front().jobName, "receipt-2026-04-14.pdf");
  EXPECT_TRUE(services.printed.front().pdf.startsWith("%PDF"));
  // The page size is compared with the one bills use for A4, so receipts and bills must agree on
  // it.
  EXPECT_EQ(services.printed.front().page, sharing::printPageFor(sharing::BillFormat::a4));
}

class MoneyListTest : public PaymentPages {};

TEST_F(MoneyListTest, EachDirectionListsItsOwnNewestFirstAndOpensAPayment) {
  // Both directions are emptied so that the row counts below, one out and two in, come from this
  // test's payments alone.
  binPayments("in");
  binPayments("out");
  open("/money/out");
  EXPECT_NE(find("money-empty"), nullptr);
  EXPECT_EQ(find("money-list"), nullptr);
  const std::string meena = customer();
  const std::string first = books().money().receivePayment(10000, std::string("2026-04-02"), "cash", meena);
  const std::string second = books().money().receivePayment(25000, std::string("2026-04-09"), "bank", meena);
  // Recorded while the empty out page is open. The page is not opened again, so the list must
  // appear by itself, with one row although three payments were made.
  const std::string paid = books().money().payOut(5000, "cash", supplier(), std::nullopt);
  // The out list follows the books as they change.
  auto* list = find<ui::LookList>("money-list");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(find("money-empty"), nullptr);
  ASSERT_EQ(list->model()->rowCount(), 1);
  EXPECT_EQ(list->model()->index(0, 0).data(ui::LookList::keyRole).toString().toStdString(), paid);

  open("/money/in");
  list = find<ui::LookList>("money-list");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->model()->rowCount(), 2);
  // The payment of 9 April stands above the one of 2 April.
  EXPECT_EQ(list->model()->index(0, 0).data(ui::LookList::keyRole).toString().toStdString(), second);
  EXPECT_EQ(list->model()->index(1, 0).data(ui::LookList::keyRole).toString().toStdString(), first);
  const auto place = list->placeOf(QString::fromStdString("payment-" + first));
  ASSERT_TRUE(place.has_value());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place->center());
  letItSettle();
  EXPECT_EQ(where(), "/payment/" + first);
}

TEST_F(MoneyListTest, ACancelledPaymentIsMarkedAndAReadOnlyDeviceRecordsNothing) {
  const std::string meena = customer();
  const std::string id = books().money().receivePayment(10000, std::string("2026-04-02"), "cash", meena);
  books().money().cancelPayment(id);
  open("/money/in");
  auto* list = find<ui::LookList>("money-list");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->textOf(QString::fromStdString("payment-" + id)).has_value());
  EXPECT_NE(find("money-new"), nullptr);
  // "reports" alone gives no right to change money, so the page still opens but offers no new
  // entry.
  signInAs({"reports"}, nullptr);
  open("/money/in");
  EXPECT_EQ(find("money-new"), nullptr);
}

}  // namespace
}  // namespace tamvio::features::testing
