// The wholesale bill read back from its PDF: landscape pages, cases and each,
// the tax columns and details, the money block that adds up to the bill
// total, the amount still due, the copies and their page numbers.
#include "data/bill_pdf/distributor_bill.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../../print/pdf_tools.h"
#include "../print/bill_facts_fixture.h"
#include "bill_pdf_text.h"
#include "print/print_error.h"

namespace tamvio::data::bill_pdf {
namespace {

using data::print::BillFacts;
using data::print::testing::Bill;
using data::print::testing::chargeLine;
using data::print::testing::goodsLine;
using data::print::testing::withDetails;
using tamvio::print::testing::pageSizes;
using tamvio::print::testing::withoutSpaces;
using testing::expectTexts;
using testing::flat;
using Labels = std::vector<std::optional<std::string>>;

std::string distributorPdf(const Bill& bill, bool a5 = false, const Labels& labels = {std::nullopt}) {
  const BillFacts facts = bill.facts();
  tamvio::print::Document document({.title = bill.detail.summary.billNumber, .author = bill.detail.shop.name});
  DistributorBill::addPages(document, facts, a5, labels, storedPng);
  return document.render(testing::fonts());
}

// An item sold by the piece that also comes in cases of `caseMilli`.
void inCases(Bill& bill, const local::InvoiceLine& line, std::int64_t caseMilli) {
  bill.detail.unitSizes[*line.itemId] = caseMilli;
}

// Biscuits: 30 pieces at 10.00 with 1.00 off, 18% GST, in cases of 12; tea in
// Hindi, 2 pieces at 50.00 at 5%, without cases; a taxed packing charge of
// 10.00; for a party written in Devanagari with a GSTIN.
Bill wholesaleBill(const char* printSettings = "{}") {
  Bill bill("sale", "regular");
  bill.columns(printSettings);
  auto biscuits = goodsLine("Biscuits", 30000, 1000, 1800, "1905");
  biscuits.discountPaise = 100;
  biscuits.taxablePaise -= 100;
  biscuits.cgstPaise = biscuits.sgstPaise = 2691;
  biscuits.totalPaise = biscuits.taxablePaise + 2 * 2691;
  inCases(bill, biscuits, 12000);
  bill.add(biscuits).add(goodsLine("चाय पत्ती", 2000, 5000, 500, "0902")).add(chargeLine("Packing", 1000, 1800));
  local::Party party;
  party.id = "party-1";
  party.name = "रमेश ट्रेडर्स";
  party.gstin = "07AABCR1234K1Z2";
  bill.detail.party = party;
  bill.inv().partyId = "party-1";
  bill.inv().placeOfSupply = "07";
  return bill;
}

// The amount printed right after a label, in paise; none without the label.
std::optional<std::int64_t> printedAmount(const std::string& flatText, const std::string& label) {
  const std::size_t at = flatText.find(withoutSpaces(label));
  if (at == std::string::npos) return std::nullopt;
  std::size_t i = at + withoutSpaces(label).size();
  bool negative = false;
  if (i < flatText.size() && flatText[i] == '-') {
    negative = true;
    ++i;
  }
  std::int64_t paise = 0;
  for (; i < flatText.size() &&
         (std::isdigit(static_cast<unsigned char>(flatText[i])) || flatText[i] == ',' || flatText[i] == '.');
       ++i)
    if (flatText[i] != ',' && flatText[i] != '.') paise = paise * 10 + (flatText[i] - '0');
  return negative ? -paise : paise;
}

TEST(DistributorBill, LandscapePagesOfEitherSize) {
  SKIP_WITHOUT_TOOL("pdfinfo");
  SKIP_WITHOUT_TOOL("qpdf");
  SKIP_WITHOUT_TOOL("pdffonts");
  struct Case {
    bool a5;
    double width, height, margin, base;
  };
  for (const Case& c : {Case{false, 841.89, 595.28, 22, 8.2}, Case{true, 595.28, 419.53, 14, 6.6}}) {
    SCOPED_TRACE(c.a5 ? "A5" : "A4");
    const std::string pdf = distributorPdf(wholesaleBill(), c.a5);
    // Letterhead space lowers the page's content by its millimetres.
    const auto spaced = distributorPdf(wholesaleBill(R"({"regular":{"top_space_mm":30}})"), c.a5);
    const auto words = tamvio::print::testing::words(pdf);
    const auto spacedWords = tamvio::print::testing::words(spaced);
    const auto* title = testing::findWord(words, "Invoice");
    const auto* lowered = testing::findWord(spacedWords, "Invoice");
    ASSERT_TRUE(title && lowered);
    EXPECT_NEAR(lowered->yMin - title->yMin, 85.04, 0.01);
    // Below none, it is none: the top of the bill stays on the paper.
    const auto negativeWords =
        tamvio::print::testing::words(distributorPdf(wholesaleBill(R"({"regular":{"top_space_mm":-50}})"), c.a5));
    const auto* unmoved = testing::findWord(negativeWords, "Invoice");
    ASSERT_NE(unmoved, nullptr);
    EXPECT_NEAR(unmoved->yMin, title->yMin, 0.01);
    const auto* shop = testing::findWord(words, "SHARMA");
    ASSERT_NE(shop, nullptr);
    EXPECT_NEAR(shop->xMin, c.margin, 1);
    // Word boxes are as tall as the font size times the face's line height;
    // every size derives from the base size of the paper.
    const auto* body = testing::findWord(words, "Remarks");
    const auto* page = testing::findWord(words, "Page");
    ASSERT_TRUE(body && page);
    const double perPoint = (body->yMax - body->yMin) / c.base;
    EXPECT_NEAR((title->yMax - title->yMin) / perPoint, c.base + 2, 0.15);
    EXPECT_NEAR((shop->yMax - shop->yMin) / perPoint, c.base + 2.5, 0.15);
    EXPECT_NEAR((page->yMax - page->yMin) / perPoint, c.base - 1, 0.15);
    EXPECT_NEAR(page->yMax, c.height - c.margin, 1);
    EXPECT_EQ(tamvio::print::testing::runOnPdf(pdf, {"qpdf", "--check", "{}"}).status, 0);
    const auto sizes = pageSizes(pdf);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_NEAR(sizes[0].width, c.width, 0.01);
    EXPECT_NEAR(sizes[0].height, c.height, 0.01);
    for (const auto& font : tamvio::print::testing::fonts(pdf)) EXPECT_TRUE(font.embedded) << font.name;
  }
}

// The names in Devanagari, the GSTINs and the amounts come back as text.
TEST(DistributorBill, TextsComeBackFromThePdf) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const std::string text = flat(distributorPdf(wholesaleBill()));
  expectTexts(text,
              {"SHARMA STORES", "Tax Invoice", "Bill to", "रमेश ट्रेडर्स", "GSTIN No: 07AAACS1234F1Z5",
               "GSTIN No: 07AABCR1234K1Z2", "Bill No: INV-0012", "Date: 09/03/2026", "चाय पत्ती", "Gross Amt", "Net Amt",
               "Seller State: Delhi", "(E. & O.E.)", "Authorised Signatory", "For : SHARMA STORES"},
              {"Buyer State"});
}

// 30 pieces in cases of 12 are 2 cases and 6; an item without a case size is
// all each; the rate is the gross of one piece, blank for no quantity.
TEST(DistributorBill, CasesEachAndRate) {
  SKIP_WITHOUT_TOOL("pdftotext");
  Bill bill("sale", "none");
  auto biscuits = goodsLine("Biscuits", 30000, 1000);
  inCases(bill, biscuits, 12000);
  auto soap = goodsLine("Soap", 2500, 4000);
  auto crates = goodsLine("Crates", 2000, 3000);
  crates.unitSizeMilli = 12000;  // sold by the dozen: 24 pieces
  inCases(bill, crates, 12000);
  auto sample = goodsLine("Sample", 0, 500);
  sample.totalPaise = sample.taxablePaise = 0;
  bill.add(biscuits).add(soap).add(crates).add(sample);
  const std::string text = flat(distributorPdf(bill));
  // Name, CS, EA, Rate, Gross, Net.
  expectTexts(text,
              {"Biscuits 2 6 10.00 300.00 300.00", "Soap 0 2.5 40.00 100.00 100.00", "Crates 2 0 2.50 60.00 60.00",
               "Sample 0 0 0.00 0.00", "Total: 4 8.5 460.00 460.00"},
              {});
}

// The tax columns: CGST and the state's tax split a rate with the rounded-down
// half to CGST, IGST bills print the IGST pair, a union territory heads the
// state pair UTGST, and a shop without GST prints no tax at all.
TEST(DistributorBill, TaxColumnsAndDetails) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    const char* gstMode;
    const char* placeOfSupply;
    bool igst;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"within the state",
       "regular",
       "07",
       false,
       {"CGST% CGST SGST% SGST Net Amt", "Biscuits 1905 2 6 10.00 300.00 1.00 9 26.91 9 26.91 352.82",
        "चाय पत्ती 0902 0 2 50.00 100.00 0.00 2.5 2.50 2.5 2.50 105.00", "Total: 2 8 400.00 1.00 29.41 29.41 457.82",
        "Tax Details:", "Tax Desc Tax% Taxable Amt Tax Amt", "CGST SGST 18 309.00 55.62", "CGST SGST 5 100.00 5.00",
        "Place of supply: Delhi (07)", "Seller State: Delhi"},
       {"IGST", "UTGST", "Buyer State"}},
      {"to a union territory",
       "regular",
       "04",
       false,
       {"CGST% CGST UTGST% UTGST Net Amt", "CGST UTGST 18", "Place of supply: Chandigarh (04)"},
       {"SGST", "IGST"}},
      {"to another state",
       "regular",
       "27",
       true,
       {"IGST% IGST Net Amt", "1.00 18 53.82 352.82", "IGST 18 309.00 55.62", "IGST 5 100.00 5.00",
        "Place of supply: Maharashtra (27)"},
       {"CGST", "SGST"}},
      {"shop without GST",
       "none",
       "07",
       false,
       {"Gross Amt Disc Net Amt", "Biscuits 1905 2 6 10.00 300.00 1.00 352.82"},
       {"CGST", "SGST", "IGST", "Tax Details", "Seller State", "Buyer State", "Place of supply"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A GST shop prints the place of supply whatever its switch, and so no buyer's state.
    Bill bill = wholesaleBill(R"({"regular":{"show":{"place_of_supply":false}}})");
    bill.detail.shop.gstMode = c.gstMode;
    if (std::string(c.gstMode) == "none") bill.detail.shop.gstin.reset();
    bill.inv().placeOfSupply = c.placeOfSupply;
    if (c.igst) {
      for (auto& line : bill.detail.lines) {
        line.igstPaise = line.cgstPaise + line.sgstPaise;
        line.cgstPaise = line.sgstPaise = 0;
      }
      bill.inv().igstPaise = bill.inv().cgstPaise + bill.inv().sgstPaise;
      bill.inv().cgstPaise = bill.inv().sgstPaise = 0;
    }
    expectTexts(flat(distributorPdf(bill)), c.present, c.absent);
  }
}

// The three blocks of the top and the closing lines follow their switches and
// the data present.
TEST(DistributorBill, BlocksFollowTheirSwitches) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const auto filled = [](const char* settings, const char* gstMode) {
    Bill bill("sale", gstMode);
    bill.columns(settings);
    bill.add(goodsLine("Ghee", 1000, 123450));
    auto& shop = bill.detail.shop;
    shop.phone = "9876543210";
    shop.email = "sharma@example.com";
    shop.tagline = "Wholesale since 1972";
    shop.address = "12 Main Bazaar";
    shop.pincode = "110006";
    shop.moreDetails =
        R"([{"name":"FSSAI","value":"12345678901234","print":true},{"name":"Hidden","value":"x","print":false}])";
    shop.billTerms = "Goods once sold are not taken back.";
    shop.bankName = "State Bank";
    shop.bankAccount = "1234567890";
    bill.inv().notes = "Deliver by Friday";
    bill.inv().cashCustomerName = "सीता देवी";
    bill.inv().cashCustomerPhone = "9000000001";
    bill.inv().billingAddress = "7 Station Road";
    bill.inv().shippingAddress = "Godown 2";
    bill.detail.paymentModes = {"upi"};
    bill.detail.salesman = "Mohan";
    return bill;
  };
  const std::vector<std::string> always = {"SHARMA STORES", "सीता देवी", "Ship to: Godown 2", "Salesman: Mohan",
                                           "(E. & O.E.)"};
  struct Case {
    const char* label;
    const char* settings;
    const char* gstMode;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"switched on",
       R"({"regular":{"show":{"payment_mode":true,"received_by":true}}})",
       "none",
       {"Wholesale since 1972", "12 Main Bazaar, PIN 110006", "Contact No: 9876543210", "Email: sharma@example.com",
        "FSSAI: 12345678901234", "7 Station Road", "Phone: 9000000001", "Remarks : Deliver by Friday",
        "In Words : RUPEES ONE THOUSAND TWO HUNDRED THIRTY FOUR AND FIFTY PAISE ONLY",
        "Declaration : Goods once sold are not taken back.", "Bank: State Bank · A/c No.: 1234567890",
        "Paid by: UPI", "For : SHARMA STORES", "Authorised Signatory", "(E. & O.E.) Customer signature"},
       {"Hidden", "Note:", "GSTIN"}},
      {"switched off",
       R"({"regular":{"show":{"tagline":false,"address":false,"phone":false,"email":false,"more_details":false,
           "party_address":false,"party_phone":false,"notes":false,"amount_in_words":false,"terms":false,
           "bank":false,"signature":false}}})",
       "none",
       {"Remarks : Receivable Amt:"},
       {"Wholesale", "Main Bazaar", "Contact No", "Email", "FSSAI", "Station Road", "Phone", "Deliver", "In Words",
        "Declaration", "Bank", "Paid by", "For :", "Authorised Signatory", "Customer signature"}},
      {"a GST shop prints its address and signature whatever the switches",
       R"({"regular":{"show":{"address":false,"gstin":false,"signature":false}}})",
       "regular",
       {"12 Main Bazaar, PIN 110006", "GSTIN No: 07AAACS1234F1Z5", "For : SHARMA STORES"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = flat(distributorPdf(filled(c.settings, c.gstMode)));
    expectTexts(text, always, {});
    expectTexts(text, c.present, c.absent);
  }
}

// Stored columns print under their own headings; the detail columns print
// as lines under the item name, except the HSN code and the barcode, which
// keep columns of their own.
TEST(DistributorBill, StoredColumnsAndSubLines) {
  SKIP_WITHOUT_TOOL("pdftotext");
  Bill bill = wholesaleBill(R"({"columns":[
      {"key":"sno","on":true,"label":"Sr"},{"key":"name","on":true,"label":"Particulars"},
      {"key":"code","on":true},{"key":"hsn","on":true},{"key":"batch","on":true},{"key":"mrp","on":true},
      {"key":"qty","on":true},{"key":"price","on":true,"label":"PTR"},{"key":"discount","on":true,"label":"Scheme"},
      {"key":"amount","on":true,"label":"Value"}]})");
  bill.detail.shop.itemSettings = R"({"batches":true,"mrp":true})";
  bill.detail.barcodes["item-Biscuits"] = "8901234567890";
  bill.detail.lines[0].details = R"({"batch":"B-42","mrp_paise":1500})";
  const std::string text = flat(distributorPdf(bill));
  expectTexts(text,
              {"Sr Particulars HSN Code Barcode MRP CS EA PTR Gross Amt Scheme CGST%",
               "1 Biscuits 1905 8901234567890 15.00 2 6 10.00 300.00 1.00", "Batch: B-42 2 चाय पत्ती", "Value"},
              {"Product Name", "Net Amt", "Rate"});
}

TEST(DistributorBill, RatesOfTheTaxSplit) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    std::int64_t rateBp;
    const char* cells;  // CGST%, SGST% of the line
  };
  for (const Case& c :
       {Case{1800, "100.00 100.00 9 9.00 9 9.00 118.00"}, Case{500, "100.00 100.00 2.5 2.50 2.5 2.50"},
        Case{25, "100.00 100.00 0.125 0.12 0.125 0.13 100.25"}, Case{0, "100.00 100.00 0.00 0.00 100.00"}}) {
    SCOPED_TRACE(c.rateBp);
    Bill bill("sale", "regular");
    auto oil = goodsLine("Oil", 1000, 10000, c.rateBp);
    bill.add(oil);
    expectTexts(flat(distributorPdf(bill)), {std::string(c.cells)}, {});
  }
}

// Two HSN codes at one rate are one row of the tax details.
TEST(DistributorBill, TaxDetailsByRateAlone) {
  SKIP_WITHOUT_TOOL("pdftotext");
  Bill bill("sale", "regular");
  bill.add(goodsLine("Rice", 1000, 10000, 500, "1006")).add(goodsLine("Wheat", 1000, 20000, 500, "1001"));
  const std::string text = flat(distributorPdf(bill));
  expectTexts(text, {"CGST SGST 5 300.00 15.00"}, {"CGST SGST 5 100.00", "CGST SGST 5 200.00"});
}

// gross − deduction + addition + round-off is the bill total, to the paisa,
// as printed; the working amounts are those of the goods before discount and
// tax, the discounts, and everything the bill adds on top.
TEST(DistributorWorking, PrintedAmountsAddUpToTheBillTotal) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    std::function<void(Bill&)> make;
    DistributorWorking working;
  };
  const auto withRoundOff = [](Bill& bill, std::int64_t paise) {
    bill.inv().roundOffPaise = paise;
    bill.inv().totalPaise += paise;
  };
  const std::vector<Case> cases = {
      {"goods only", [](Bill& bill) { bill.add(goodsLine("Salt", 3000, 2000)); }, {6000, 0, 0}},
      {"discount and GST",
       [](Bill& bill) {
         auto line = goodsLine("Oil", 2000, 10000, 1800);
         line.discountPaise = 1000;
         line.taxablePaise = 19000;
         line.cgstPaise = line.sgstPaise = 1710;
         line.totalPaise = 22420;
         bill.add(line);
       },
       {20000, 1000, 3420}},
      {"a taxed charge and a round-off down",
       [&](Bill& bill) {
         bill.add(goodsLine("Soap", 3000, 3333, 1800)).add(chargeLine("Freight", 5000, 1800));
         withRoundOff(bill, -38);
       },
       {9999, 0, 1799 + 5900}},
      {"a discount on an untaxed line",
       [](Bill& bill) {
         auto line = goodsLine("Rice", 1500, 4567);
         line.discountPaise = 250;
         line.taxablePaise = line.totalPaise = 6600;
         bill.add(line);
       },
       {6850, 250, 0}},
      {"round-off up",
       [&](Bill& bill) {
         bill.add(goodsLine("Dal", 1000, 9955, 500));
         withRoundOff(bill, 47);
       },
       {9955, 0, 497}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bill bill("sale", "regular");
    c.make(bill);
    const BillFacts facts = bill.facts();
    const DistributorWorking working = DistributorWorking::of(facts);
    EXPECT_EQ(working, c.working);
    const std::int64_t total = bill.inv().totalPaise;
    EXPECT_EQ(working.gross - working.deduction + working.addition + bill.inv().roundOffPaise, total);

    const std::string text = flat(distributorPdf(bill));
    const auto gross = printedAmount(text, "Gross Amount");
    const auto deduction = printedAmount(text, "Total Deduction(-)");
    const auto addition = printedAmount(text, "Total Addition(+)");
    const auto roundOff = printedAmount(text, "Round Off").value_or(0);
    const auto printedTotal = printedAmount(text, "Bill Amount");
    ASSERT_TRUE(gross && deduction && addition && printedTotal);
    EXPECT_EQ(*printedTotal, total);
    EXPECT_EQ(*gross - *deduction + *addition + roundOff, total);
    EXPECT_EQ(text.find("RoundOff") != std::string::npos, bill.inv().roundOffPaise != 0);
  }
}

// What is still to be received or paid: the due amount of a final sale or
// purchase, the total of an order or quotation, and nothing for a cancelled
// bill, which is owed nothing.
TEST(DistributorBill, AmountStillDue) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    const char* kind;
    const char* status;
    std::int64_t paid;
    std::optional<std::string> printed;
  };
  const std::vector<Case> cases = {
      {"final sale, part paid", "sale", "final", 1000000, "Receivable Amt: 10,000.00"},
      {"quotation", "quotation", "final", 0, "Receivable Amt: 20,000.00"},
      {"final purchase, unpaid", "purchase", "final", 0, "Payable Amt: 20,000.00"},
      {"purchase order", "purchase_order", "final", 0, "Payable Amt: 20,000.00"},
      {"cancelled sale", "sale", "cancelled", 0, std::nullopt},
      {"cancelled purchase", "purchase", "cancelled", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bill bill(c.kind, "none");
    bill.add(goodsLine("Chair", 4000, 500000));
    bill.inv().status = c.status;
    bill.detail.summary.paidPaise = c.paid;
    const std::string text = flat(distributorPdf(bill));
    if (c.printed) {
      expectTexts(text, {"Remarks :", *c.printed}, {});
    } else {
      expectTexts(text, {"Remarks :", "CANCELLED"}, {"Receivable", "Payable"});
    }
  }
}

// The party block and the balance line speak of a supplier on supplier bills.
TEST(DistributorBill, SupplierBills) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* kind;
    std::int64_t balance;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"purchase", -150000, {"Supplier", "Total due to supplier 1,500.00"}, {"Bill to", "customer", "Advance"}},
      {"purchase", 20000, {"Advance to supplier 200.00"}, {"Total due"}},
      {"sale", 150000, {"Bill to", "Total due from customer 1,500.00"}, {"to supplier"}},
      {"sale", -20000, {"Advance with us 200.00"}, {"Total due"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.balance));
    Bill bill = wholesaleBill(R"({"regular":{"show":{"party_balance":true}}})");
    bill.inv().type = c.kind;
    bill.detail.partyBalancePaise = c.balance;
    bill.inv().supplierBillNumber = "S-77";
    bill.inv().supplierBillDate = "2026-03-01";
    const std::string text = flat(distributorPdf(bill));
    expectTexts(text, c.present, c.absent);
    expectTexts(text, {"Supplier bill: S-77 dt 01/03/2026"}, {});
  }
}

TEST(DistributorBill, TitleNoteAndCancelledNotice) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    const char* transactionSettings;
    const char* status;
    const char* reason;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"standard title", nullptr, "final", nullptr, {"Tax Invoice"}, {"TAX INVOICE", "CANCELLED"}},
      {"own name for sales",
       R"({"doc_names":{"sale":"Wholesale Invoice"}})",
       "final",
       nullptr,
       {"Wholesale Invoice"},
       {"Tax Invoice"}},
      {"cancelled with a reason", nullptr, "cancelled", "Wrong party", {"CANCELLED: Wrong party"}, {}},
      {"cancelled without one", nullptr, "cancelled", nullptr, {"CANCELLED"}, {"CANCELLED:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bill bill = wholesaleBill(R"({"regular":{"top_note":"Jai Shri Ram"}})");
    if (c.transactionSettings) bill.detail.shop.transactionSettings = c.transactionSettings;
    bill.inv().status = c.status;
    if (c.reason) bill.inv().cancelReason = c.reason;
    const std::string text = flat(distributorPdf(bill));
    expectTexts(text, c.present, c.absent);
    expectTexts(text, {"\"Jai Shri Ram\""}, {});
  }
}

// Three copies of a bill of two pages are six pages numbered over the whole
// document; every page but the first carries the running header, the first
// page of each copy its own top block and copy label.
TEST(DistributorBill, CopiesNumberTheirPagesTogether) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  SKIP_WITHOUT_TOOL("qpdf");
  Bill bill = wholesaleBill();
  for (int i = 1; i <= 40; ++i) bill.add(goodsLine("Item " + std::to_string(i), 1000, 1000 + i, 1800, "8471"));
  const Labels labels = {"ORIGINAL FOR RECIPIENT", "DUPLICATE FOR TRANSPORTER", "TRIPLICATE FOR SUPPLIER"};
  ASSERT_EQ(pageSizes(distributorPdf(bill)).size(), 2u);
  const std::string pdf = distributorPdf(bill, false, labels);
  EXPECT_EQ(tamvio::print::testing::runOnPdf(pdf, {"qpdf", "--check", "{}"}).status, 0);
  ASSERT_EQ(pageSizes(pdf).size(), 6u);
  for (int page = 1; page <= 6; ++page) {
    SCOPED_TRACE(page);
    const std::string text = flat(pdf, page);
    expectTexts(text, {"Page " + std::to_string(page) + " of 6", "Gross Amt"}, {});
    EXPECT_EQ(text.find(withoutSpaces("SHARMA STORES TAX INVOICE No. INV-0012 Date: 09/03/2026")) != std::string::npos,
              page > 1);
    const bool first = page % 2 == 1;
    EXPECT_EQ(text.find(withoutSpaces(*labels[(page - 1) / 2])) != std::string::npos, first);
    EXPECT_EQ(text.find("BillAmount") != std::string::npos, !first);
  }
}

// Pictures are read only where their switches print them, and a stored
// picture that is not one ends the build.
TEST(DistributorBill, StoredPictures) {
  SKIP_WITHOUT_TOOL("pdfinfo");
  const char* png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";
  struct Case {
    const char* label;
    const char* settings;
    bool logoShown, signatureShown;
  };
  const std::vector<Case> cases = {
      {"both shown", R"({"regular":{"show":{"logo":true,"signature_image":true}}})", true, true},
      {"logo switched off", R"({"regular":{"show":{"logo":false,"signature_image":true}}})", false, true},
      {"signature picture switched off", R"({"regular":{"show":{"logo":true,"signature_image":false}}})", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bill bill = wholesaleBill(c.settings);
    bill.detail.shop.logo = png;
    bill.detail.shop.signature = png;
    EXPECT_EQ(pageSizes(distributorPdf(bill)).size(), 1u);
    bill.detail.shop.logo = "not base64!";
    if (c.logoShown) {
      EXPECT_THROW(distributorPdf(bill), tamvio::print::PictureError);
    } else {
      EXPECT_NO_THROW(distributorPdf(bill));
    }
    bill.detail.shop.logo = png;
    bill.detail.shop.signature = "aGVsbG8gd29ybGQ=";
    if (c.signatureShown) {
      EXPECT_THROW(distributorPdf(bill), tamvio::print::PictureError);
    } else {
      EXPECT_NO_THROW(distributorPdf(bill));
    }
  }
}

}  // namespace
}  // namespace tamvio::data::bill_pdf
