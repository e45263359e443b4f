// The roll receipt read back from its PDF: page sizes, text sizes, the rows
// of each design, the tax lines, the closing lines and the copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../print/bill_facts_fixture.h"
#include "../../print/pdf_tools.h"
#include "bill_pdf_text.h"
#include "data/bill_pdf/receipt_pdf.h"
#include "print/print_error.h"

namespace tamvio::data::bill_pdf {
namespace {

using domain::printing::BillFormat;
using tamvio::print::testing::pageSizes;
using tamvio::print::testing::withoutSpaces;
using tamvio::print::testing::Word;
using data::print::testing::Bill;
using data::print::testing::chargeLine;
using data::print::testing::goodsLine;
using data::print::testing::setupOf;
using data::print::testing::withDetails;
using testing::expectTexts;
using testing::findWord;
using testing::flat;
using testing::fonts;

// Builds the receipt that the tests read back. The options are taken by value, so the setup and
// zone filled in here do not reach the caller's copy.
std::string receipt(const Bill& bill, BillFormat format = BillFormat::roll80, ReceiptOptions options = {}) {
  // A setup passed by the caller wins, and a shop with its own printSettings keeps them; this one
  // is for a bill with neither.
  if (!options.setup && !bill.detail.shop.printSettings) options.setup = setupOf("");
  // Set over whatever zone the caller passed, so that printed times do not depend on the machine:
  // 04:35 UTC prints as 10:05.
  options.zone = core::fixedOffsetZone(std::chrono::minutes(330));
  return ReceiptPdf::build(fonts(), bill.detail, format, options);
}

// Rice in Hindi, 2 pieces at 50.00 with 5% GST (HSN 1006), an MRP of 60.00
// and 5.00 off, then packing of 10.00: 115.00 in all, for a party written in
// Devanagari.
Bill groceryBill(const char* printSettings = R"({"thermal":{}})", const char* gstMode = "regular") {
  Bill bill("sale", gstMode);
  bill.columns(printSettings);
  bill.detail.shop.itemSettings = R"({"mrp_on_bills":true})";
  // Quantity is in thousandths, price in paise and the tax rate in hundredths of a percent: 2000,
  // 5000 and 500 give 2 x 50.00 = 100.00 plus 5.00 tax, 105.00.
  auto rice = withDetails(goodsLine("चावल", 2000, 5000, 500, "1006"), R"({"mrp_paise":6000})");
  // Set after the line is made. The expected texts still tax 100.00 and total the line at 105.00,
  // so the discount shows in the row without lowering either.
  rice.discountPaise = 500;
  bill.add(rice).add(chargeLine("Packing", 1000));
  local::Party party;
  party.id = "party-1";
  party.name = "रमेश कुमार";
  bill.detail.party = party;
  // The customer is held twice, as a record and as an id on the bill; the walk-in test clears
  // both.
  bill.inv().partyId = "party-1";
  bill.inv().finalizedAt = core::parseMoment("2026-03-09T04:35:00Z");
  return bill;
}

struct RollCase {
  const char* label;
  BillFormat format;
  double width, small, body, large;
};

// The PDF is inspected with outside programs, so the test is skipped on a machine that lacks one
// of them.
TEST(ReceiptPdf, RollWidthAndTextSizes) {
  SKIP_WITHOUT_TOOL("pdfinfo");
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("qpdf");
  const std::vector<RollCase> cases = {
      {"58 mm roll", BillFormat::roll58, 136.06, 7, 8, 11},
      {"80 mm roll", BillFormat::roll80, 204.09, 8, 9, 13},
      {"a page format prints as the 80 mm roll", BillFormat::a4, 204.09, 8, 9, 13},
  };
  for (const RollCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string pdf = receipt(groceryBill(), c.format);
    // qpdf exits with 0 when its check finds neither errors nor warnings.
    EXPECT_EQ(tamvio::print::testing::runOnPdf(pdf, {"qpdf", "--check", "{}"}).status, 0);
    const auto sizes = pageSizes(pdf);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_NEAR(sizes[0].width, c.width, 0.01);
    // Word boxes are as tall as the font size times the face's line height.
    const auto words = tamvio::print::testing::words(pdf);
    const Word* body = findWord(words, "Thank");
    const Word* large = findWord(words, "TOTAL");
    const Word* small = findWord(words, "GSTIN:");
    // Ends the case here if a word was not found, before its box is read below.
    ASSERT_TRUE(body && large && small);
    // Box height for one point of type, taken from a body word. The other sizes are judged against
    // it, so the check is really on ratios: on the 80 mm roll the TOTAL box must be 13/9 as tall
    // as the body one.
    const double perPoint = (body->yMax - body->yMin) / c.body;
    EXPECT_NEAR((large->yMax - large->yMin) / perPoint, c.large, 0.15);
    EXPECT_NEAR((small->yMax - small->yMin) / perPoint, c.small, 0.15);
  }
}

// The feed is measured as the height gained over the same bill without extra lines. Each extra
// line is 1.4 times the body size: 3 x 9 x 1.4 = 37.8 on 80 mm and 2 x 8 x 1.4 = 22.4 on 58 mm.
TEST(ReceiptPdf, PageEndsAtItsContentAndTheExtraFeed) {
  SKIP_WITHOUT_TOOL("pdfinfo");
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    BillFormat format;
    const char* settings;
    double feed;
  };
  const std::vector<Case> cases = {
      {"80 mm, no extra lines", BillFormat::roll80, R"({"thermal":{}})", 0},
      {"80 mm, three extra lines", BillFormat::roll80, R"({"thermal":{"extra_lines":3}})", 37.8},
      {"58 mm, two extra lines", BillFormat::roll58, R"({"thermal":{"extra_lines":2}})", 22.4},
  };
  const double plain80 = pageSizes(receipt(groceryBill(), BillFormat::roll80))[0].height;
  const double plain58 = pageSizes(receipt(groceryBill(), BillFormat::roll58))[0].height;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string pdf = receipt(groceryBill(c.settings), c.format);
    const double height = pageSizes(pdf)[0].height;
    EXPECT_NEAR(height - (c.format == BillFormat::roll58 ? plain58 : plain80), c.feed, 0.02);
    // The closing line sits on the bottom margin, above the feed.
    const Word* last = findWord(tamvio::print::testing::words(pdf), "again");
    ASSERT_NE(last, nullptr);
    // Positions count down from the top of the page, so the margin's edge is the height less 2 mm
    // (5.67 points) and less the feed. With three extra lines on 80 mm it lies 43.47 points above
    // the page's end.
    const double bottom = height - tamvio::print::mm(2) - c.feed;
    EXPECT_LE(last->yMax, bottom + 0.5);
    EXPECT_GE(last->yMax, bottom - 4);
  }
}

// Texts that must and must not appear in one design, besides those that all the designs share.
struct DesignCase {
  const char* design;
  std::vector<std::string> present, absent;
};

TEST(ReceiptPdf, EachDesignPrintsItsLineRows) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const std::vector<std::string> everywhere = {
      "Sharma Stores", "GSTIN: 07AAACS1234F1Z5", "रमेश कुमार", "चावल", "105.00", "Packing ₹10.00", "TOTAL ₹115.00",
      "No: INV-0012 09/03/2026 10:05", "Thank you! Visit again"};
  // The same bill in three layouts. The standard one keeps the sum on one row and splits the 5.00
  // tax into 2.50 + 2.50; the detailed one gives MRP, discount and tax their own rows and a tax
  // line per rate. The 15.00 saved is 2 x 60.00 at MRP less the 105.00 charged, so the standard
  // design uses the MRP without printing it.
  const std::vector<DesignCase> cases = {
      {"standard",
       {"2 pcs x 50.00 - 5.00  5%  105.00", "CGST ₹2.50", "SGST ₹2.50", "You saved ₹15.00"},
       {"MRP", "Discount", "GST 5.0%"}},
      {"detailed",
       {"2 pcs x 50.00 105.00", "MRP 60.00", "Discount -5.00", "GST 5% 5.00", "GST 5.0% (1006) on 100.00 5.00",
        "HSN"},
       {"CGST", "Taxable value"}},
      {"compact", {"चावल  2 pcs 105.00", "CGST ₹2.50"}, {"x 50.00", "MRP", "Discount", "HSN", "You saved"}},
  };
  for (const DesignCase& c : cases) {
    SCOPED_TRACE(c.design);
    const std::string settings = std::string(R"({"thermal":{"design":")") + c.design + R"("}})";
    const std::string text = flat(receipt(groceryBill(settings.c_str())));
    expectTexts(text, everywhere, {});
    expectTexts(text, c.present, c.absent);
  }
}

// A line without MRP, discount or tax gets none of the detailed rows for them.
TEST(ReceiptPdf, DetailedRowsOnlyWhereTheyApply) {
  SKIP_WITHOUT_TOOL("pdftotext");
  Bill bill("sale", "regular");
  // MRP and discount are switched on here and MRP in the item settings below, so a missing row
  // comes from the line having no such value, not from a switch.
  bill.columns(R"({"thermal":{"design":"detailed","show":{"mrp":true,"discount":true}}})");
  bill.detail.shop.itemSettings = R"({"mrp_on_bills":true})";
  bill.add(goodsLine("Salt", 1000, 2000));
  expectTexts(flat(receipt(bill)), {"Salt", "1 pcs x 20.00 20.00", "TOTAL ₹20.00"}, {"MRP", "Discount", "GST 0%"});
}

TEST(ReceiptPdf, BoldSwitchDecidesTheFace) {
  SKIP_WITHOUT_TOOL("pdffonts");
  for (const bool bold : {true, false}) {
    SCOPED_TRACE(bold ? "bold on" : "bold off");
    const auto settings = std::string(R"({"thermal":{"bold":)") + (bold ? "true" : "false") + "}}";
    const auto faces = tamvio::print::testing::fonts(receipt(groceryBill(settings.c_str())));
    // One bold face anywhere in the PDF counts, so with the switch off even the shop name and the
    // total must use another face.
    const bool anyBold = std::any_of(faces.begin(), faces.end(),
                                     [](const auto& f) { return f.name.find("Bold") != std::string::npos; });
    EXPECT_EQ(anyBold, bold);
  }
}

TEST(ReceiptPdf, PartyNameOnlyForANamedCustomer) {
  SKIP_WITHOUT_TOOL("pdftotext");
  Bill walkIn = groceryBill();
  // Both the record and the id go, leaving a counter sale with no name to print; no substitute
  // name may appear. A cash customer's name set on the same bill is then printed.
  walkIn.detail.party.reset();
  walkIn.inv().partyId.reset();
  expectTexts(flat(receipt(walkIn)), {"TOTAL"}, {"Walk-in", "रमेश"});
  walkIn.inv().cashCustomerName = "सीता देवी";
  expectTexts(flat(receipt(walkIn)), {"सीता देवी"}, {"Walk-in"});
}

TEST(ReceiptPdf, TaxLinesFollowTheShopAndTheSummarySwitch) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    const char* gstMode;
    const char* settings;
    std::vector<std::string> present, absent;
  };
  // With the summary on, one line per rate replaces the CGST and SGST pair. A shop without GST
  // prints no tax lines and no GSTIN, even though the switch is on and the rice line is still made
  // with a 5% rate.
  const std::vector<Case> cases = {
      {"GST shop with the summary", "regular", R"({"thermal":{"show":{"tax_summary":true}}})",
       {"Packing ₹10.00", "GST 5.0% (1006) on 100.00 5.00"},
       {"CGST", "Taxable value"}},
      {"GST shop without it", "regular", R"({"thermal":{"show":{"tax_summary":false}}})",
       {"Packing ₹10.00", "CGST ₹2.50", "SGST ₹2.50"},
       {"GST 5.0%", "Taxable value", "Round off"}},
      {"shop without GST", "none", R"({"thermal":{"show":{"tax_summary":true}}})",
       {"Packing ₹10.00"},
       {"GST 5.0%", "CGST", "SGST", "GSTIN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    expectTexts(flat(receipt(groceryBill(c.settings, c.gstMode))), c.present, c.absent);
  }
}

// One bill in two states. Unpaid, it shows the due date and the whole 115.00 as balance, and a
// round-off of zero gets no row.
TEST(ReceiptPdf, RoundOffDueDateAndPaidBy) {
  SKIP_WITHOUT_TOOL("pdftotext");
  Bill bill = groceryBill(R"({"thermal":{"show":{"due_date":true,"balance":true,"payment_mode":true}}})");
  bill.inv().dueDate = "2026-03-20";
  expectTexts(flat(receipt(bill)), {"Due by 20/03/2026", "Balance ₹115.00"}, {"Round off"});

  // The total is not worked out again from the round-off, so both are changed together: 11500 - 40
  // = 11460 paise. Paying exactly that leaves nothing owed, which removes the due date and balance
  // rows although their switches stay on.
  bill.inv().roundOffPaise = -40;
  bill.inv().totalPaise -= 40;
  bill.detail.summary.paidPaise = bill.inv().totalPaise;
  bill.detail.paymentModes = {"upi"};
  expectTexts(flat(receipt(bill)), {"Round off -₹0.40", "TOTAL ₹114.60", "Paid by: UPI"}, {"Due by", "Balance"});
}

// The details block under the party and the closing lines, in their order.
TEST(ReceiptPdf, DetailsAndClosingLinesInOrder) {
  SKIP_WITHOUT_TOOL("pdftotext");
  Bill bill = groceryBill(R"({"thermal":{"show":{"bank":true,"signature":true,"notes":true,"terms":true}}})");
  bill.inv().placeOfSupply = "07";
  // The shop defines the field's name and the kinds of bill that carry it; the bill holds the
  // value under the same key "1". Together they print as "PO no.: PO-5".
  bill.detail.shop.billFields = R"({"1":{"name":"PO no.","kinds":["sale"]}})";
  bill.inv().customFields = R"({"1":"PO-5"})";
  bill.inv().transport = R"({"transporter":"Fast Lines"})";
  bill.inv().prescription = R"({"doctor":"Dr. Rao"})";
  // A cancelled bill still prints in full, with the mark between the details block and the first
  // item.
  bill.inv().status = "cancelled";
  bill.inv().notes = "Deliver by noon";
  bill.detail.shop.billTerms = "No returns";
  bill.detail.shop.bankName = "State Bank";
  bill.inv().createdByName = "Meena";
  const std::string text = flat(receipt(bill));
  const std::vector<std::string> inOrder = {
      "रमेश कुमार", "Place of supply: Delhi (07)", "PO no.: PO-5", "Transporter: Fast Lines", "Doctor: Dr. Rao",
      "CANCELLED", "चावल", "TOTAL", "Bank: State Bank", "Note: Deliver by noon", "No returns",
      "Authorised signatory", "Billed by Meena", "Thank you! Visit again"};
  // Each search starts where the previous text was found, so a text that stands only before its
  // predecessor counts as missing. The texts lose their spaces first, since the PDF's text is
  // compared without them.
  std::size_t at = 0;
  for (const std::string& part : inOrder) {
    const std::size_t found = text.find(withoutSpaces(part), at);
    ASSERT_NE(found, std::string::npos) << part << " missing or out of order in " << text;
    at = found;
  }
}

TEST(ReceiptPdf, UpiCodeOnlyWhereTheComputerAndTheSetupAllowIt) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    const char* kind;
    bool upiQr;
    bool printed;
  };
  // The shop's own upi_qr switch is on in all the cases, so the outcome turns on the option passed
  // to the build and on the kind of bill.
  const std::vector<Case> cases = {
      {"sale, allowed", "sale", true, true},
      {"this computer's setting off", "sale", false, false},
      {"a quotation", "quotation", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bill bill = groceryBill(R"({"thermal":{"show":{"upi_qr":true}}})");
    bill.inv().type = c.kind;
    bill.detail.shop.upiId = "sharma@upi";
    const std::string pdf = receipt(bill, BillFormat::roll80, {.upiQr = c.upiQr});
    EXPECT_EQ(flat(pdf).find("Scantopay:sharma@upi") != std::string::npos, c.printed);
    // Reading the code back is an extra check where zbarimg is installed; without it the printed
    // caption still decides the test. The list must match whole, so a second code would fail too.
    if (c.printed && tamvio::print::testing::haveTool("zbarimg")) {
      // Nothing has been paid, so the link asks for the full 115.00. The @ of the UPI id is
      // escaped as %40 and the space in the shop name as a plus sign.
      const std::vector<std::string> link{"upi://pay?pa=sharma%40upi&pn=Sharma+Stores&am=115.00&cu=INR&tn=INV-0012"};
      EXPECT_EQ(tamvio::print::testing::barcodes(pdf, 1), link);
    }
  }
}

TEST(ReceiptPdf, AllCopiesGiveOnePagePerLabel) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  // The list of copies stands beside the thermal settings, not inside them, while the switch that
  // prints the label is a thermal one.
  const char* settings = R"({"thermal":{"show":{"copy_label":true}},"copies":[
      {"label":"ORIGINAL FOR RECIPIENT","on":true},{"label":"DUPLICATE FOR TRANSPORTER","on":true}]})";
  // Each copy is a whole receipt on its own page, with its own label and the total repeated.
  // Without allCopies the same settings give a single page.
  const std::string both = receipt(groceryBill(settings), BillFormat::roll58, {.allCopies = true});
  ASSERT_EQ(pageSizes(both).size(), 2u);
  expectTexts(flat(both, 1), {"TAX INVOICE ORIGINAL FOR RECIPIENT", "TOTAL ₹115.00"}, {"DUPLICATE"});
  expectTexts(flat(both, 2), {"TAX INVOICE DUPLICATE FOR TRANSPORTER", "TOTAL ₹115.00"},
              {"ORIGINAL"});
  EXPECT_EQ(pageSizes(receipt(groceryBill(settings), BillFormat::roll58)).size(), 1u);
}

TEST(ReceiptPdf, HundredLinesOnOnePage) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("qpdf");
  Bill bill("sale", "regular");
  bill.columns(R"({"thermal":{"design":"detailed"}})");
  // The 18% rate and the code give the detailed design tax details to print for each line, so the
  // roll gets long: the height check below asks for more than 2700 points on one page.
  for (int i = 1; i <= 100; ++i) bill.add(goodsLine("Item" + std::to_string(i), 1000, 1000 + i, 1800, "8471"));
  const std::string pdf = receipt(bill);
  EXPECT_EQ(tamvio::print::testing::runOnPdf(pdf, {"qpdf", "--check", "{}"}).status, 0);
  const auto sizes = pageSizes(pdf);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_GT(sizes[0].height, 100 * 3 * 9.0);  // three rows of body text a line at least
  const std::string text = flat(pdf);
  for (int i = 1; i <= 100; ++i) EXPECT_NE(text.find("Item" + std::to_string(i)), std::string::npos) << i;
}

TEST(ReceiptPdf, TimeOfTheBillInTheNumberLine) {
  SKIP_WITHOUT_TOOL("pdftotext");
  Bill bill = groceryBill();
  // 18:31 UTC is 00:01 on 10 March at +5:30, yet the receipt must keep 09/03/2026: the date comes
  // from the bill itself and only the time from this moment.
  bill.inv().finalizedAt = core::parseMoment("2026-03-09T18:31:00Z");  // past midnight in India
  expectTexts(flat(receipt(bill)), {"09/03/2026 00:01"}, {});
  bill.inv().finalizedAt = {};  // the repository always records one; the date alone without it
  // The customer's name directly after the date shows that no time was put between them.
  expectTexts(flat(receipt(bill)), {"No: INV-0012 09/03/2026 रमेश"}, {});
}

TEST(ReceiptPdf, StoredLogo) {
  SKIP_WITHOUT_TOOL("pdfinfo");
  // A PNG of one pixel.
  const char* png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";
  Bill bill = groceryBill(R"({"thermal":{"show":{"logo":true}}})");
  // Measured with the logo switched on but none stored, so the difference below is the logo's own
  // space: 40 points on the 80 mm roll and 32 on the 58 mm one, which needs a baseline of its own.
  const double without = pageSizes(receipt(bill))[0].height;
  bill.detail.shop.logo = png;
  EXPECT_NEAR(pageSizes(receipt(bill))[0].height - without, 40, 0.02);
  EXPECT_NEAR(pageSizes(receipt(bill, BillFormat::roll58))[0].height -
                  pageSizes(receipt(groceryBill(R"({"thermal":{"show":{"logo":true}}})"), BillFormat::roll58))[0].height,
              32, 0.02);
  // A stored logo that cannot be read as a picture stops the whole receipt with an error instead
  // of being left out.
  for (const char* broken : {"not base64!", "aGVsbG8gd29ybGQ="}) {
    bill.detail.shop.logo = broken;
    EXPECT_THROW(receipt(bill), tamvio::print::PictureError) << broken;
  }
  // Switched off, a stored logo is neither printed nor read.
  bill.columns(R"({"thermal":{"show":{"logo":false}}})");
  // The bill still holds the last broken logo from the loop, so building without an exception
  // shows that it is not read, and the unchanged height that no space is kept for it.
  EXPECT_NEAR(pageSizes(receipt(bill))[0].height, without, 0.02);
}

}  // namespace
}  // namespace tamvio::data::bill_pdf
