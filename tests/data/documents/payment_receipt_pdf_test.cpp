// The payment receipt and voucher, read back from their PDFs.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/documents/document_pdfs.h"
#include "document_test_support.h"

namespace tamvio::data::documents {
namespace {

using testing::lineTexts;
using testing::shows;
using testing::squeezed;

// The base payment that each test copies and then alters. Its two bills, 300000 and 200000 paise,
// add up to the 500000 paid. No receipt number, deduction or party balance is set, so tests that
// need one add it themselves.
repositories::PaymentDetail received() {
  repositories::PaymentDetail d;
  // With no receipt number the receipt prints the last eight characters of this id in capitals,
  // E6F7A8B9, so changing the id means changing the expected references below.
  d.payment.id = "3f2a9c1e-5b7d-4e21-9a0b-c4d5e6f7a8b9";
  d.payment.direction = "in";
  d.payment.mode = "upi";
  d.payment.amountPaise = 500000;
  d.payment.paidOn = "2024-04-15";
  d.payment.reference = "UTR998877";
  d.payment.status = "active";
  d.payment.createdByName = "Meena";
  d.party = testing::party("Ramesh Traders");
  d.party->phone = "98200 11111";
  d.business = testing::business();
  d.allocations = {{"INV-0012", 300000}, {"INV-0015", 200000}};
  return d;
}

// The lines from "Received with thanks from" or "Paid to" on.
std::vector<std::string> body(const std::string& pdf) {
  const std::vector<std::string> lines = lineTexts(pdf);
  // The texts come without white space, so the headings are matched in that form. If neither is
  // there, the result is empty rather than starting at some other line.
  auto start = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l == "Receivedwiththanksfrom" || l == "Paidto";
  });
  return {start, lines.end()};
}

TEST(PaymentReceiptPdf, AReceiptListsTheAmountTheModeTheBillsAndTheBalance) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const std::string pdf = DocumentPdfs::receipt(testing::fonts(), received());
  testing::expectSoundA4(pdf, 1, "receipt");
  // The whole list is compared, so an extra, missing or reordered line fails as well as a wrong
  // one.
  EXPECT_EQ(body(pdf), (std::vector<std::string>{
                           "Receivedwiththanksfrom",
                           "RameshTraders",
                           "9820011111",
                           "Amount",  // 14 pt beside the amount's 20 pt, centred on it: a line of its own
                           "₹5,000.00",
                           "Paidby:UPI·Ref:UTR998877",
                           "Againstbills",
                           "INV-0012₹3,000.00",
                           "INV-0015₹2,000.00",
                           "Allbillssettled.Thankyou!",
                           "ByMeena",
                       }));
  const std::string all = squeezed(pdf);
  EXPECT_TRUE(shows(all, "PAYMENT RECEIPT"));
  EXPECT_TRUE(shows(all, "Date: 15/04/2024"));
  // The words for a cancelled payment and for the deductions must stay away when the payment has
  // none of them.
  EXPECT_FALSE(shows(all, "CANCELLED"));
  EXPECT_FALSE(shows(all, "Discount"));
  EXPECT_FALSE(shows(all, "TDS"));
  EXPECT_FALSE(shows(all, "TCS"));
}

// One mix of direction, number and settings, with the texts it must give. The title goes into the
// PDF's metadata while the heading is printed on the page, and the two can differ: a business's
// own name changes the heading and leaves the title alone.
struct HeadingCase {
  const char* label;
  const char* direction;
  std::optional<std::string> receiptNumber;
  std::optional<std::string> settings;
  const char* title;    // the document's own
  const char* heading;  // the letterhead's
  const char* number;
  const char* counterpart;
};

TEST(PaymentReceiptPdf, TitleHeadingAndNumberFollowTheDirection) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const std::optional<std::string> none;
  // One JSON serves two cases: the name for money coming in has spaces around it that must not
  // matter to the heading, and the name for money going out is blank, which counts as not given.
  const std::string ownNames = R"({"doc_names":{"payment_in":"  MONEY RECEIPT ","payment_out":" "}})";
  // An empty receipt number is treated like a missing one and falls back to the reference made
  // from the id. The direction decides between "Receipt no." and "Voucher no.".
  for (const HeadingCase& c : std::vector<HeadingCase>{
           {"received, no number", "in", none, none, "Receipt", "PAYMENT RECEIPT", "Ref: E6F7A8B9",
            "Received with thanks from"},
           {"received, blank number", "in", "", none, "Receipt", "PAYMENT RECEIPT", "Ref: E6F7A8B9",
            "Received with thanks from"},
           {"received, numbered", "in", "R-0042", none, "Receipt", "PAYMENT RECEIPT", "Receipt no.: R-0042",
            "Received with thanks from"},
           {"paid out, numbered", "out", "V-0007", none, "Payment voucher", "PAYMENT VOUCHER", "Voucher no.: V-0007",
            "Paid to"},
           {"paid out, no number", "out", none, none, "Payment voucher", "PAYMENT VOUCHER", "Ref: E6F7A8B9",
            "Paid to"},
           {"own name for receipts", "in", none, ownNames, "Receipt", "MONEY RECEIPT", "Ref: E6F7A8B9",
            "Received with thanks from"},
           {"blank own name for vouchers", "out", none, ownNames, "Payment voucher", "PAYMENT VOUCHER",
            "Ref: E6F7A8B9", "Paid to"},
           // Settings that cannot be read keep the standard heading rather than refuse the receipt.
           {"unreadable settings", "in", none, "{\"doc_names\":", "Receipt", "PAYMENT RECEIPT", "Ref: E6F7A8B9",
            "Received with thanks from"},
       }) {
    SCOPED_TRACE(c.label);
    repositories::PaymentDetail d = received();
    d.payment.direction = c.direction;
    d.payment.receiptNumber = c.receiptNumber;
    d.business.transactionSettings = c.settings;
    const std::string pdf = DocumentPdfs::receipt(testing::fonts(), d);
    testing::expectSoundA4(pdf, 1, c.label);
    EXPECT_EQ(testing::pdfTitle(pdf), c.title);
    const std::string all = squeezed(pdf);
    EXPECT_TRUE(shows(all, c.heading));
    EXPECT_TRUE(shows(all, c.number));
    // body accepts either opening line, so this comparison is what ties the opening to the
    // direction.
    EXPECT_EQ(body(pdf).front(), print::testing::withoutSpaces(c.counterpart));
  }
}

TEST(PaymentReceiptPdf, AWalkInPaymentHasNoBalanceLine) {
  SKIP_WITHOUT_TOOL("pdftotext");
  // Both directions run because the name line must read the same for money received and money paid
  // out.
  for (const char* direction : {"in", "out"}) {
    SCOPED_TRACE(direction);
    repositories::PaymentDetail d = received();
    d.payment.direction = direction;
    // Without a party there is no name or phone to print, so a fixed walk-in text takes their
    // place and the balance line goes.
    d.party.reset();
    d.allocations.clear();
    // Reference, maker and bills are cleared too, so that the "Ref" part, the "By" line and the
    // bill list drop out and the expected list stays short.
    d.payment.reference.reset();
    d.payment.createdByName.reset();
    d.payment.mode = "cash";
    const std::vector<std::string> lines = body(DocumentPdfs::receipt(testing::fonts(), d));
    // The first line is skipped because it depends on the direction, which the heading cases cover
    // already.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"Walk-incustomer", "Amount", "₹5,000.00", "Paidby:Cash"}));
  }
}

TEST(PaymentReceiptPdf, ACancelledReceiptKeepsEveryLineUnderTheBand) {
  SKIP_WITHOUT_TOOL("pdftotext");
  repositories::PaymentDetail d = received();
  // Rendered before the status changes, so both PDFs come from the same payment and can differ by
  // the cancellation alone.
  const std::vector<std::string> active = lineTexts(DocumentPdfs::receipt(testing::fonts(), d));
  d.payment.status = "cancelled";
  const std::string pdf = DocumentPdfs::receipt(testing::fonts(), d);
  testing::expectSoundA4(pdf, 1, "cancelled");
  std::vector<std::string> cancelled = lineTexts(pdf);
  auto band = std::find(cancelled.begin(), cancelled.end(), "CANCELLED");
  // Stops the test when the band is missing, since the next lines read past this position and
  // erase it.
  ASSERT_NE(band, cancelled.end());
  EXPECT_EQ(*(band + 1), "Receivedwiththanksfrom");
  // With the band taken out, the rest must equal the active receipt line for line, letterhead
  // included.
  cancelled.erase(band);
  EXPECT_EQ(cancelled, active);
}

TEST(PaymentReceiptPdf, DiscountTdsAndTcsLinesSayWhatThePaymentSettles) {
  SKIP_WITHOUT_TOOL("pdftotext");
  repositories::PaymentDetail d = received();
  d.payment.discountPaise = 5000;
  d.payment.tdsPaise = 10000;
  d.payment.tcsPaise = 2500;
  d.payment.mode = "bank";
  d.payment.reference.reset();
  const std::vector<std::string> lines = body(DocumentPdfs::receipt(testing::fonts(), d));
  // Skips the opening line, the name and the phone, then takes six lines. Discount and TDS add to
  // what is settled, one after the other: 5,000 + 50 = 5,050, then + 100 = 5,150. TCS is part of
  // the amount paid, so its line has no settled total.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 9),
            (std::vector<std::string>{"Amount", "₹5,000.00", "Discount:₹50.00(settles₹5,050.00)",
                                      "TDScutbycustomer:₹100.00(settles₹5,150.00)", "IncludesTCS:₹25.00",
                                      "Paidby:Banktransfer"}));
}

TEST(PaymentReceiptPdf, TheBalanceLineReadsThePartysPresentBalance) {
  SKIP_WITHOUT_TOOL("pdftotext");
  // The sign picks the wording: above zero the party still owes, below zero the amount is in its
  // favour and prints without a minus.
  for (const auto& [balance, line] : std::vector<std::pair<std::int64_t, const char*>>{
           {0, "All bills settled. Thank you!"},
           {150000, "Balance due now: ₹1,500.00"},
           {-20050, "Balance in your favour: ₹200.50"},
       }) {
    SCOPED_TRACE(line);
    repositories::PaymentDetail d = received();
    d.partyBalancePaise = balance;
    const std::vector<std::string> lines = body(DocumentPdfs::receipt(testing::fonts(), d));
    // Guards the index below: size() is unsigned, so with fewer than two lines the subtraction
    // would wrap round to a huge number.
    ASSERT_GE(lines.size(), 2u);
    // Second from the end, because the "By Meena" line closes the receipt.
    EXPECT_EQ(lines[lines.size() - 2], print::testing::withoutSpaces(line));
  }
}

TEST(PaymentReceiptPdf, BillsBeyondOnePageRunOnRatherThanBeingCut) {
  SKIP_WITHOUT_TOOL("pdftotext");
  repositories::PaymentDetail d = received();
  d.allocations.clear();
  // Seventy bills are too many for one page. They add up to ₹700 and not to the amount paid, which
  // does not matter here as the test looks at the bill rows and the closing line.
  for (int i = 1; i <= 70; ++i) d.allocations.emplace_back("INV-" + std::to_string(2000 + i), 1000);
  const std::string pdf = DocumentPdfs::receipt(testing::fonts(), d);
  testing::expectSoundA4(pdf, 2, "many bills");
  const std::vector<std::string> lines = lineTexts(pdf);
  for (int i = 1; i <= 70; ++i) {
    const std::string bill = "INV-" + std::to_string(2000 + i) + "₹10.00";
    // Exactly one: a bill lost at the page break gives 0, and one printed on both pages gives 2.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), bill), 1) << bill;
  }
  // What follows the bills must move to the second page with them.
  EXPECT_TRUE(shows(squeezed(pdf, 2), "By Meena"));
}

}  // namespace
}  // namespace tamvio::data::documents
