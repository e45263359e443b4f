// The boxed ledger-style bill read back from its PDF: one ruled page or
// flowing pages by the count of lines, the rules, the copies and their page
// numbers, the table's headings and cells, the totals, the tax summary, the
// notes strip with its QR code, the sign-off and the letterhead space.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../print/bill_facts_fixture.h"
#include "../../print/pdf_tools.h"
#include "bill_pdf_text.h"
#include "data/bill_pdf/typewriter_bill.h"
#include "print/print_error.h"

namespace tamvio::data::bill_pdf {
namespace {

namespace tools = tamvio::print::testing;
using data::print::BillFacts;
using data::print::testing::Bill;
using data::print::testing::chargeLine;
using data::print::testing::goodsLine;
using data::print::testing::setupOf;
using data::print::testing::withDetails;
using testing::expectTexts;
using testing::findWord;
using testing::flat;
using tools::Word;

using Labels = std::vector<std::optional<std::string>>;

struct Print {
  bool a5 = false;
  Labels labels = {std::nullopt};
  std::optional<std::string> upiLink = std::nullopt;
};

std::string boxed(const BillFacts& facts, const Print& print = {}) {
  tamvio::print::Document document({.title = "INV-0012", .author = "Sharma Stores"});
  TypewriterBill::addPages(document, facts, print.a5, print.labels, print.upiLink, storedPng);
  std::string pdf = document.render(testing::fonts());
  if (const char* dump = std::getenv("TAMVIO_DUMP_PDF")) std::ofstream(dump, std::ios::binary) << pdf;
  return pdf;
}

const char* typewriter = R"({"regular":{"design":"typewriter"}})";

BillFacts factsOf(const Bill& bill, const char* settings = typewriter) { return bill.facts(false, setupOf(settings)); }

// A sale of a GST shop to a party written in Devanagari: `count` lines of 18 %
// goods, each 2 pieces at 100.00 plus tax.
Bill gstBill(int count, const char* kind = "sale") {
  Bill bill(kind, "regular");
  for (int i = 1; i <= count; ++i) bill.add(goodsLine("Item" + std::to_string(i), 2000, 10000, 1800, "8471"));
  local::Party party;
  party.id = "party-1";
  party.name = "रमेश कुमार";
  party.gstin = "07AAAPK1234Q1Z2";
  bill.detail.party = party;
  bill.inv().partyId = "party-1";
  bill.inv().placeOfSupply = "07";
  return bill;
}

int pageCount(const std::string& pdf) { return static_cast<int>(tools::pageSizes(pdf).size()); }

// Dark vertical rules crossed by a line across the page at height y.
int verticalRules(const tools::Grey& page, int y) {
  int rules = 0;
  bool in = false;
  for (int x = 0; x < page.width; ++x) {
    const bool dark = page.at(x, y) < 128;
    if (dark && !in) ++rules;
    in = dark;
  }
  return rules;
}


struct CountCase {
  const char* label;
  bool a5;
  int lines;
  bool ruledToTheTotals;  // the single ruled page, its column rules run down to the totals
};

// Up to the limit the bill is one ruled page whose columns run down to the
// totals; one line more and the table ends at its last line, the totals
// straight under it.
TEST(TypewriterBill, OnePageUpToTheLimitThenFlowing) {
  SKIP_WITHOUT_TOOL("qpdf");
  SKIP_WITHOUT_TOOL("pdftoppm");
  SKIP_WITHOUT_TOOL("pdftotext");
  const std::vector<CountCase> cases = {
      {"A4, 18 lines", false, 18, true},
      {"A4, 19 lines", false, 19, false},
      {"A5, 8 lines", true, 8, true},
      {"A5, 9 lines", true, 9, false},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string pdf = boxed(factsOf(gstBill(c.lines)), {.a5 = c.a5});
    EXPECT_EQ(tools::runOnPdf(pdf, {"qpdf", "--check", "{}"}).status, 0);
    const auto sizes = tools::pageSizes(pdf);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_NEAR(sizes[0].width, c.a5 ? 419.53 : 595.28, 0.01);
    EXPECT_NEAR(sizes[0].height, c.a5 ? 595.28 : 841.89, 0.01);
    const auto words = tools::words(pdf);
    const Word* total = findWord(words, "TOTAL");
    const Word* taxable = findWord(words, "Taxable");  // the first totals line, under the table
    const Word* last = findWord(words, "Item" + std::to_string(c.lines));
    ASSERT_TRUE(total && taxable && last);
    EXPECT_GT(total->yMin, last->yMax);
    const double gap = taxable->yMin - total->yMax;
    if (!c.ruledToTheTotals) {
      EXPECT_LT(gap, 16);
      continue;
    }
    EXPECT_GT(gap, 40);
    // Sl., Description, HSN, Qty., Unit, Rate, GST, Amount: eight columns,
    // nine rules, all the way from the table to the totals row.
    const tools::Grey grey = tools::render(pdf, 1);
    for (const double y : {total->yMax + 6, (total->yMax + taxable->yMin) / 2, taxable->yMin - 8})
      EXPECT_EQ(verticalRules(grey, static_cast<int>(y)), 9) << "at " << y;
  }
}

// Text sizes derive from the paper's base size: the shop name, the title
// and the net amount have sizes of their own.
TEST(TypewriterBill, TextSizesByPaper) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    bool a5;
    double base, shopName, title, net, summary;
  };
  const std::vector<Case> cases = {{"A4", false, 9, 15, 12, 12, 7.5}, {"A5", true, 8, 12, 10, 11, 6.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto words = tools::words(boxed(factsOf(gstBill(1)), {.a5 = c.a5}));
    const Word *body = findWord(words, "Item1"), *name = findWord(words, "SHARMA"), *title = findWord(words, "INVOICE"),
               *net = findWord(words, "Net"), *summary = findWord(words, "HSN/SAC");
    ASSERT_TRUE(body && name && title && net && summary);
    // Word boxes are as tall as the size times the face's line height.
    const double perPoint = (body->yMax - body->yMin) / c.base;
    EXPECT_NEAR((name->yMax - name->yMin) / perPoint, c.shopName, 0.15);
    EXPECT_NEAR((title->yMax - title->yMin) / perPoint, c.title, 0.15);
    EXPECT_NEAR((net->yMax - net->yMin) / perPoint, c.net, 0.15);
    EXPECT_NEAR((summary->yMax - summary->yMin) / perPoint, c.summary, 0.15);
  }
}

// A long bill runs over pages: every line printed once, the running header
// and the table's heading row atop each later page, the totals on the last.
TEST(TypewriterBill, LongBillRunsOverPages) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("qpdf");
  for (const bool a5 : {false, true}) {
    SCOPED_TRACE(a5 ? "A5" : "A4");
    const int lines = a5 ? 30 : 60;
    const std::string pdf = boxed(factsOf(gstBill(lines)), {.a5 = a5});
    EXPECT_EQ(tools::runOnPdf(pdf, {"qpdf", "--check", "{}"}).status, 0);
    const int pages = pageCount(pdf);
    ASSERT_GE(pages, 2);
    const auto words = tools::words(pdf);
    for (int i = 1; i <= lines; ++i) {
      const std::string name = "Item" + std::to_string(i);
      EXPECT_EQ(std::count_if(words.begin(), words.end(), [&](const Word& w) { return w.text == name; }), 1) << name;
    }
    EXPECT_EQ(flat(pdf, 1).find("Page"), std::string::npos);
    for (int page = 2; page <= pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      expectTexts(flat(pdf, page),
                  {"SHARMA STORES TAX INVOICE  No. INV-0012 Date: 09/03/2026 Page " + std::to_string(page) + " of " +
                   std::to_string(pages)},
                  {"M/s."});
      // Where the table goes on, its heading row comes again under the header.
      const bool items = std::any_of(words.begin(), words.end(),
                                     [&](const Word& w) { return w.page == page && w.text.starts_with("Item"); });
      if (!items) continue;
      const Word* header = findWord(words, "Page", page);
      const Word* heading = findWord(words, "Description", page);
      ASSERT_TRUE(header && heading);
      EXPECT_LT(header->yMax, heading->yMin);
    }
    expectTexts(flat(pdf, pages), {"Net Amount", "Receiver Seal & Signature"}, {});
  }
}

// Copies are sections: "Page N of M" counts every page of every copy, and
// the first page of the second copy carries the running header above its
// top block. Short bills give one ruled page a copy, without a header.
TEST(TypewriterBill, CopiesNumberedOverTheWholeDocument) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const Labels two = {"ORIGINAL FOR RECIPIENT", "DUPLICATE FOR TRANSPORTER"};
  const std::string shortBill = boxed(factsOf(gstBill(3)), {.labels = two});
  ASSERT_EQ(pageCount(shortBill), 2);
  expectTexts(flat(shortBill, 2), {"DUPLICATE FOR TRANSPORTER", "SHARMA STORES"}, {"Page", "ORIGINAL"});

  const int lines = 110;  // three pages a copy
  ASSERT_EQ(pageCount(boxed(factsOf(gstBill(lines)))), 3);
  const std::string pdf = boxed(factsOf(gstBill(lines)), {.labels = two});
  ASSERT_EQ(pageCount(pdf), 6);
  for (int page = 2; page <= 6; ++page)
    expectTexts(flat(pdf, page), {"Page " + std::to_string(page) + " of 6"}, {});
  const auto words = tools::words(pdf);
  const Word* header = findWord(words, "Page", 4);
  const Word* label = findWord(words, "DUPLICATE", 4);
  const Word* title = findWord(words, "INVOICE", 4);  // the header's comes first: take the title after the label
  ASSERT_TRUE(header && label && title);
  EXPECT_LT(header->yMax, label->yMin);
  expectTexts(flat(pdf, 1), {"ORIGINAL FOR RECIPIENT"}, {"Page", "DUPLICATE"});
  expectTexts(flat(pdf, 4), {"DUPLICATE FOR TRANSPORTER", "M/s. रमेश कुमार"}, {"ORIGINAL"});
}

// Texts are text: amounts, GSTINs and a name in Devanagari read back; every
// face is an embedded subset, the monospaced one among them.
TEST(TypewriterBill, TextsAndFontsReadBack) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdffonts");
  const std::string pdf = boxed(factsOf(gstBill(2)));
  expectTexts(flat(pdf), {"रमेश कुमार", "GSTIN: 07AAACS1234F1Z5", "GSTIN: 07AAAPK1234Q1Z2", "Net Amount 472.00",
                          "Taxable value 400.00", "CGST 36.00", "SGST 36.00"},
              {});
  const auto faces = tools::fonts(pdf);
  ASSERT_FALSE(faces.empty());
  for (const auto& face : faces) {
    EXPECT_TRUE(face.embedded && face.subset) << face.name;
    EXPECT_TRUE(face.unicode) << face.name;
  }
  const auto named = [&](const char* part) {
    return std::any_of(faces.begin(), faces.end(),
                       [&](const auto& f) { return f.name.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(named("LiberationMono"));
  EXPECT_TRUE(named("LiberationMono-Bold"));
  EXPECT_TRUE(named("Devanagari"));
}

// The table's headings by paper, and the two-column groups under a caption.
TEST(TypewriterBill, HeadingsByPaperAndColumnGroups) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    bool a5;
    std::vector<std::string> words, notWords;
  };
  const std::vector<Case> cases = {
      {"A4", false, {"Sl.", "Description", "HSN.Code", "Qty.", "Unit", "Rate", "GST", "%", "Amt", "Amount"},
       {"No", "HSN"}},
      {"A5", true, {"No", "Description", "HSN", "Qty.", "Rate", "GST", "%", "Amt"}, {"Sl.", "HSN.Code"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto words = tools::words(boxed(factsOf(gstBill(1)), {.a5 = c.a5}));
    for (const std::string& w : c.words) EXPECT_NE(findWord(words, w), nullptr) << w;
    for (const std::string& w : c.notWords) EXPECT_EQ(findWord(words, w), nullptr) << w;
  }

  // A shop without GST: a discount pair under "Discount", its own labels winning.
  Bill plain("sale", "none");
  auto line = goodsLine("Chair", 1000, 100000);
  line.discountPaise = 10000;
  line.totalPaise -= 10000;
  plain.add(line);
  const std::string pdf = boxed(factsOf(plain, R"({"columns":[{"key":"name","label":"Particulars"},
      {"key":"discount_pct"},{"key":"discount","label":"Off"},{"key":"qty"},{"key":"amount"}]})"));
  const auto words = tools::words(pdf);
  for (const char* w : {"Particulars", "Discount", "%", "Off", "Qty.", "Amount"})
    EXPECT_NE(findWord(words, w), nullptr) << w;
  for (const char* w : {"Description", "Amt", "GST"}) EXPECT_EQ(findWord(words, w), nullptr) << w;
  expectTexts(flat(pdf), {"Chair 10% 100.00", "TOTAL 100.00"}, {});
}

// Columns beyond the paper's limit go under the item name, further on A5.
TEST(TypewriterBill, ColumnLimitMovesDetailsUnderTheName) {
  SKIP_WITHOUT_TOOL("pdftotext");
  Bill bill = gstBill(1);
  bill.detail.barcodes["item-Item1"] = "8901234";
  bill.detail.brands["item-Item1"] = "Tata";
  bill.detail.summary.sourceNumber = "SO-7";
  const char* settings = R"({"columns":[{"key":"sno"},{"key":"name"},{"key":"code"},{"key":"hsn"},{"key":"brand"},
      {"key":"source_no"},{"key":"qty"},{"key":"unit"},{"key":"price"},{"key":"gst_pct"},{"key":"gst_amt"},
      {"key":"amount"}]})";
  struct Case {
    const char* label;
    bool a5;
    std::vector<std::string> headings, under;  // column headings; lines under the name
  };
  const std::vector<Case> cases = {
      {"A4 keeps eleven", false, {"Code", "Brand"}, {"Challan / Order: SO-7"}},
      {"A5 aims at eight", true, {}, {"Code: 8901234", "Brand: Tata", "Challan / Order: SO-7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string pdf = boxed(factsOf(bill, settings), {.a5 = c.a5});
    const auto words = tools::words(pdf);
    for (const std::string& h : c.headings) EXPECT_NE(findWord(words, h), nullptr) << h;
    expectTexts(flat(pdf), c.under, {});
    if (!c.a5) expectTexts(flat(pdf), {}, {"Brand: Tata", "Code: 8901234"});
    EXPECT_NE(findWord(words, c.a5 ? "HSN" : "HSN.Code"), nullptr) << "a GST shop's HSN keeps its column";
  }
}

// Cells come as the read model gives them, money without the rupee sign;
// an amount wider than its cell is made smaller, never broken over lines
// (on A5 a rate of 100.00 is a little wider than its column).
TEST(TypewriterBill, MoneyWithoutTheRupeeSignAndNeverBroken) {
  SKIP_WITHOUT_TOOL("pdftotext");
  for (const bool a5 : {false, true}) {
    SCOPED_TRACE(a5 ? "A5" : "A4");
    Bill bill = gstBill(2);
    bill.add(chargeLine("Packing", 5000));
    bill.inv().roundOffPaise = -40;
    bill.inv().totalPaise -= 40;
    bill.detail.summary.paidPaise = 20000;
    const std::string text = flat(boxed(factsOf(bill), {.a5 = a5}));
    EXPECT_EQ(text.find("₹"), std::string::npos);
    expectTexts(text,
                {"1 Item1 8471 2 pcs 100.00 18% 36.00 236.00", "TOTAL 4 72.00 472.00", "Packing 50.00",
                 "Round off -0.40", "Net Amount 521.60", "Received 200.00", "Balance 321.60"},
                {});

    // Amounts in crores: in the table, the totals at their largest size and
    // the tax summary.
    Bill large = gstBill(0);
    large.add(goodsLine("Generator", 1000, 1234567890, 1800, "8502"));
    expectTexts(flat(boxed(factsOf(large), {.a5 = a5})),
                {"Taxable value 1,23,45,678.90", "Net Amount 1,45,67,901.10", "Generator 8502 1 pcs 1,23,45,678.90",
                 "8502 1,23,45,678.90 9.0% 11,11,111.10 9.0% 11,11,111.10 22,22,222.20"},
                {});
  }
}

TEST(TypewriterBill, TotalRowFollowsItsSwitch) {
  SKIP_WITHOUT_TOOL("pdftotext");
  expectTexts(flat(boxed(factsOf(gstBill(2)))), {"TOTAL 4 72.00 472.00"}, {});
  expectTexts(flat(boxed(factsOf(gstBill(2), R"({"regular":{"show":{"total_qty":false}}})"))), {"Net Amount"},
              {"TOTAL"});
}

TEST(TypewriterBill, PartyNamedByTheKindOfBill) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* kind;
    const char* word;
  };
  const std::vector<Case> cases = {{"sale", "M/s."},           {"quotation", "M/s."}, {"credit_note", "M/s."},
                                   {"purchase", "From"},       {"debit_note", "From"}, {"purchase_order", "From"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string text = flat(boxed(factsOf(gstBill(1, c.kind))));
    const std::string other = std::string(c.word) == "From" ? "M/s." : "From";
    expectTexts(text, {std::string(c.word) + " रमेश कुमार"}, {other});
  }
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The GST summary takes the bill's form: IGST across states, CGST with SGST
// or UTGST within one, none without GST or with the switch off.
TEST(TypewriterBill, TaxSummaryByPlaceOfSupply) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    const char* placeOfSupply;
    bool igst;
    std::int64_t rateBp;
    const char* settings;
    std::vector<std::string> present, absent;
    std::string half;  // the rate each half is printed at, twice; empty: none
  };
  const std::vector<Case> cases = {
      {"another state", "27", true, 1800, typewriter,
       {"HSN/SAC Taxable IGST % IGST Total tax", "8471 200.00 18.0% 36.00 36.00"}, {"CGST %"}, ""},
      {"within Delhi", "07", false, 1800, typewriter,
       {"HSN/SAC Taxable CGST % CGST SGST % SGST Total tax", "8471 200.00 9.0% 18.00 9.0% 18.00 36.00"},
       {"IGST"}, "9.0%"},
      {"within Chandigarh", "04", false, 1800, typewriter,
       {"CGST % CGST UTGST % UTGST Total tax"}, {"SGST %", "SGST 18.00"}, "9.0%"},
      {"five percent", "07", false, 500, typewriter, {"8471 200.00 2.5% 5.00 2.5% 5.00 10.00"}, {}, "2.5%"},
      {"summary off", "07", false, 1800, R"({"regular":{"show":{"tax_summary":false}}})", {},
       {"HSN/SAC"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bill bill("sale", "regular");
    auto line = goodsLine("Mouse", 1000, 20000, c.rateBp, "8471");
    if (c.igst) {
      line.igstPaise = line.cgstPaise + line.sgstPaise;
      line.cgstPaise = line.sgstPaise = 0;
    }
    bill.add(line);
    bill.inv().placeOfSupply = c.placeOfSupply;
    const std::string text = flat(boxed(factsOf(bill, c.settings)));
    expectTexts(text, c.present, c.absent);
    if (!c.half.empty()) {
      EXPECT_EQ(occurrences(text, c.half), 2u);
    }
  }
  // A shop without GST prints no summary, whatever it charged.
  Bill plain("sale", "none");
  plain.add(goodsLine("Mouse", 1000, 20000, 1800, "8471"));
  expectTexts(flat(boxed(factsOf(plain))), {"Net Amount"}, {"HSN/SAC", "Total tax"});
}

TEST(TypewriterBill, NotesStripAndUpiCode) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const std::string link = "upi://pay?pa=sharma%40upi&pn=Sharma+Stores&am=472.00&cu=INR&tn=INV-0012";
  Bill bare = gstBill(2);
  expectTexts(flat(boxed(factsOf(bare))), {"Net Amount"}, {"Scan to pay", "Note:", "Bank:"});

  const std::string upiOnly = boxed(factsOf(bare), {.upiLink = link});
  expectTexts(flat(upiOnly), {"Scan to pay"}, {"Note:", "Bank:"});
  if (tools::haveTool("zbarimg")) {
    EXPECT_EQ(tools::barcodes(upiOnly, 1), std::vector<std::string>{link});
  }

  Bill full = gstBill(2);
  full.inv().notes = "Deliver by noon";
  full.detail.shop.billTerms = "No returns";
  full.detail.shop.bankName = "State Bank";
  full.detail.shop.bankAccount = "1234567890";
  full.detail.paymentModes = {"upi"};
  const std::string text =
      flat(boxed(factsOf(full, R"({"regular":{"show":{"payment_mode":true}}})"), {.upiLink = link}));
  std::size_t at = 0;
  for (const char* part : {"Note: Deliver by noon", "No returns", "Bank: State Bank", "A/c No.: 1234567890",
                           "Paid by: UPI", "Receiver Seal"}) {
    const std::size_t found = text.find(tools::withoutSpaces(part), at);
    ASSERT_NE(found, std::string::npos) << part << " missing or out of order";
    at = found;
  }
}

TEST(TypewriterBill, SignOffFollowsTheSignatureSwitch) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    const char* gstMode;
    const char* settings;
    bool signatory;
  };
  const std::vector<Case> cases = {
      {"shop without GST, switched on", "none", typewriter, true},
      {"shop without GST, switched off", "none", R"({"regular":{"show":{"signature":false}}})", false},
      {"a GST shop always signs", "regular", R"({"regular":{"show":{"signature":false}}})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bill bill("sale", c.gstMode);
    bill.add(goodsLine("Chair", 1000, 100000));
    const std::vector<std::string> signs = {"for Sharma Stores", "Authorised Signatory"};
    const std::string text = flat(boxed(factsOf(bill, c.settings)));
    expectTexts(text, {"Receiver Seal & Signature"}, {});
    const std::vector<std::string> none;
    expectTexts(text, c.signatory ? signs : none, c.signatory ? none : signs);
  }
}

TEST(TypewriterBill, CancelledLineAndAmountInWords) {
  SKIP_WITHOUT_TOOL("pdftotext");
  Bill bill("sale", "none");
  bill.add(goodsLine("Chair", 1000, 12000));
  expectTexts(flat(boxed(factsOf(bill))), {"Rupees: One Hundred Twenty only"}, {"CANCELLED", "Only"});
  expectTexts(flat(boxed(factsOf(bill, R"({"regular":{"show":{"amount_in_words":false}}})"))), {"Net Amount"},
              {"Rupees"});

  bill.inv().status = "cancelled";
  expectTexts(flat(boxed(factsOf(bill))), {"BILL OF SUPPLY CANCELLED M/s."}, {"CANCELLED:"});
  bill.inv().cancelReason = "Wrong party";
  expectTexts(flat(boxed(factsOf(bill))), {"CANCELLED: Wrong party M/s."}, {});
}

// The details beside the party, the bill number as "Inv.No."; custom bill
// fields in their own strip, not among the details.
TEST(TypewriterBill, DetailsAndCustomFields) {
  SKIP_WITHOUT_TOOL("pdftotext");
  Bill bill = gstBill(1);
  bill.detail.shop.billFields = R"({"1":{"name":"PO no.","kinds":["sale"]}})";
  bill.inv().customFields = R"({"1":"PO-5"})";
  bill.inv().transport = R"({"transporter":"Fast Lines"})";
  const std::string pdf = boxed(factsOf(bill));
  const std::string text = flat(pdf);
  expectTexts(text, {"Inv.No. : INV-0012", "Date : 09/03/2026", "Transporter : Fast Lines", "PO no. : PO-5"},
              {"Bill No."});
  EXPECT_EQ(occurrences(text, "PO-5"), 1u);
  const auto words = tools::words(pdf);
  const Word* field = findWord(words, "PO-5");
  const Word* transporter = findWord(words, "Lines");
  ASSERT_TRUE(field && transporter);
  EXPECT_GT(field->yMin, transporter->yMax);
}

// The letterhead space moves the top margin only; a negative space is none.
TEST(TypewriterBill, TopSpaceMovesTheTopMarginOnly) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const auto at = [](const char* settings) {
    const auto words = tools::words(boxed(factsOf(gstBill(2), settings)));
    const Word *title = findWord(words, "SHARMA"), *party = findWord(words, "M/s."),
               *foot = findWord(words, "Receiver");
    EXPECT_TRUE(title && party && foot);
    return std::array<double, 3>{title ? title->yMin : 0, party ? party->xMin : 0, foot ? foot->yMax : 0};
  };
  const auto plain = at(typewriter);
  struct Case {
    const char* label;
    const char* settings;
    double shift;
  };
  const std::vector<Case> cases = {
      {"10 mm", R"({"regular":{"top_space_mm":10}})", 28.35},
      {"none", R"({"regular":{"top_space_mm":0}})", 0},
      {"negative", R"({"regular":{"top_space_mm":-20}})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto moved = at(c.settings);
    EXPECT_NEAR(moved[0] - plain[0], c.shift, 0.05);
    EXPECT_NEAR(moved[1], plain[1], 0.05);  // left margin
    EXPECT_NEAR(moved[2], plain[2], 0.05);  // the single page still ends on the bottom margin
  }
}

// Within the limit but too tall for one page (names of many lines): the
// bill flows rather than losing lines.
TEST(TypewriterBill, ShortBillTooTallForOnePageFlows) {
  SKIP_WITHOUT_TOOL("pdftotext");
  Bill bill = gstBill(0);
  const std::string longName(160, 'x');
  for (int i = 1; i <= 18; ++i)
    bill.add(goodsLine("Item" + std::to_string(i) + " " + longName, 1000, 10000, 1800, "8471"));
  const std::string pdf = boxed(factsOf(bill));
  const int pages = pageCount(pdf);
  ASSERT_GE(pages, 2);
  const auto words = tools::words(pdf);
  for (int i = 1; i <= 18; ++i) {
    const std::string name = "Item" + std::to_string(i);
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [&](const Word& w) { return w.text == name; }), 1) << name;
  }
  for (const Word& w : words) EXPECT_LE(w.yMax, 841.89 - 28 + 0.5) << w.text << " past the bottom margin";
  expectTexts(flat(pdf, 2), {"Page 2 of " + std::to_string(pages)}, {});
}

// A PNG of one pixel.
const char* onePixel =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

// The logo takes its height above the shop name; the signature sits inside
// the sign-off row, which keeps its height.
TEST(TypewriterBill, StoredLogoAndSignature) {
  SKIP_WITHOUT_TOOL("pdftotext");
  for (const bool a5 : {false, true}) {
    SCOPED_TRACE(a5 ? "A5" : "A4");
    const auto at = [&](const Bill& bill) {
      const auto words = tools::words(boxed(factsOf(bill), {.a5 = a5}));
      const Word *name = findWord(words, "SHARMA"), *receiver = findWord(words, "Receiver"),
                 *signatory = findWord(words, "Authorised");
      EXPECT_TRUE(name && receiver && signatory);
      return std::array<double, 3>{name ? name->yMin : 0, receiver ? receiver->yMax : 0,
                                   signatory ? signatory->yMax : 0};
    };
    Bill bill = gstBill(1);
    const auto plain = at(bill);
    bill.detail.shop.logo = onePixel;
    bill.detail.shop.signature = onePixel;
    const auto pictured = at(bill);
    EXPECT_NEAR(pictured[0] - plain[0], a5 ? 32 : 40, 0.05);
    EXPECT_NEAR(pictured[1], plain[1], 0.05);
    EXPECT_NEAR(pictured[2], plain[2], 0.05);
  }
}

TEST(TypewriterBill, StoredPicturesThatAreNotPicturesFail) {
  Bill bill = gstBill(1);
  bill.detail.shop.logo = "not base64!";
  tamvio::print::Document document({.title = "INV-0012"});
  EXPECT_THROW(TypewriterBill::addPages(document, factsOf(bill), false, {std::nullopt}, std::nullopt, storedPng),
               tamvio::print::PictureError);
  // Switched off, a stored logo is neither printed nor read.
  EXPECT_NO_THROW(TypewriterBill::addPages(document, factsOf(bill, R"({"regular":{"show":{"logo":false}}})"), false,
                                           {std::nullopt}, std::nullopt, storedPng));
}

}  // namespace
}  // namespace tamvio::data::bill_pdf
