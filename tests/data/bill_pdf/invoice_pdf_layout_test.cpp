// The page bill read back from its PDF: the file, its pages and sizes, its
// fonts, texts and QR code in every design and size, and the placement of
// the blocks that the bill's data and switches change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../print/pdf_tools.h"
#include "../print/bill_facts_fixture.h"
#include "data/bill_pdf/invoice_pdf.h"

namespace tamvio::data::bill_pdf {
namespace {

using domain::printing::BillFormat;
using domain::printing::PrintSetup;
using domain::printing::RegularDesign;
using data::print::testing::Bill;
using data::print::testing::goodsLine;
using data::print::testing::setupOf;
using tamvio::print::testing::pageSizes;
using tamvio::print::testing::pageText;
using tamvio::print::testing::runOnPdf;
using tamvio::print::testing::withoutSpaces;
using tamvio::print::testing::Word;

// The fonts load once, on the first call, and every later build in these tests shares them; the
// reference stays good until the program ends.
const tamvio::print::Fonts& pageFonts() {
  static const tamvio::print::Fonts loaded;
  return loaded;
}

// Loops over this list copy each name into a std::string, so that a test such as design == "wide"
// compares the text and not the pointers.
const char* const designs[] = {"classic", "modern", "simple", "bold", "compact", "wide"};

// Setup text of a design with extra regular members and print switches.
std::string setupText(const std::string& design, const std::string& show = "", const std::string& more = "") {
  // The two extras go to different depths. Show is pasted inside the show object, so it has no
  // leading comma; more follows that object inside regular, so it must bring its own, as in
  // ,"top_space_mm":30. With modern and "upi_qr":true the result is
  // {"regular":{"design":"modern","show":{"upi_qr":true}}}.
  return R"({"regular":{"design":")" + design + R"(","show":{)" + show + "}" + more + "}}";
}

// Builds without a picture reader; a test that stores a picture calls InvoicePdf::build itself to
// pass one.
std::string invoice(const Bill& bill, const std::string& setup, BillFormat format = BillFormat::a4,
                    bool allCopies = false) {
  return InvoicePdf::build(pageFonts(), bill.detail, format, {.allCopies = allCopies, .setup = setupOf(setup.c_str())});
}

// Rice in Hindi, mustard oil in Bengali and soap in Gujarati, for a party
// named in Devanagari with a GSTIN, nothing paid yet: 453.30 due.
Bill shopBill() {
  // Quantities are in thousandths, prices in paise and rates in hundredths of a percent. Rice is 2
  // x 50.00 plus 5% = 105.00, oil 180.00 plus 5% = 189.00, soap 3 x 45.00 plus 18% = 159.30,
  // together 453.30. Several tests expect these very amounts, so a change here must be carried
  // into them.
  Bill bill("sale", "regular");
  auto& shop = bill.detail.shop;
  shop.upiId = "sharma@upi";
  shop.bankName = "State Bank of India";
  shop.bankAccount = "30012345678";
  shop.bankIfsc = "SBIN0001234";
  shop.billTerms = "Goods once sold will not be taken back.";
  bill.add(goodsLine("बासमती चावल", 2000, 5000, 500, "1006"))
      .add(goodsLine("সরিষার তেল", 1000, 18000, 500, "1514"))
      .add(goodsLine("નહાવાનો સાબુ", 3000, 4500, 1800, "3401"));
  local::Party party;
  party.id = "party-1";
  party.name = "रमेश कुमार";
  party.gstin = "07AABCR1234K1Z2";
  bill.detail.party = party;
  bill.inv().partyId = "party-1";
  // The same state code as the start of both GSTINs, so the tax is split into two halves and not
  // charged as IGST.
  bill.inv().placeOfSupply = "07";
  return bill;
}

// A bill of `count` plain lines, long enough to break its table.
Bill longBill(int count) {
  Bill bill("sale", "regular");
  // The number is a separate word of the name, so each row yields exactly one word "Notebook" that
  // a test can count.
  for (int i = 1; i <= count; ++i) bill.add(goodsLine("Notebook " + std::to_string(i), 1000, 4000, 1200, "4820"));
  return bill;
}

// Finds a whole word, exact in case: "Item" does not match "Items". The first match in the list's
// order wins, pages count from 1, and a word not on that page gives null, which the callers assert
// before reading its box.
const Word* wordOn(const std::vector<Word>& words, const std::string& text, int page = 1) {
  const auto found =
      std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == text && w.page == page; });
  return found == words.end() ? nullptr : &*found;
}

// The trimmed lines of a page's text.
std::vector<std::string> pageLinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The bound includes the end of the text, so what follows the last newline counts as a line too:
  // "a\n" gives "a" and an empty line, and an empty text gives one empty line. The last round sets
  // start one past the size, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // pdftotext ends a page with a form feed, which would otherwise stick to the start of the next
    // line and spoil comparisons of whole lines.
    const auto first = line.find_first_not_of(" \f");
    const auto last = line.find_last_not_of(" \f");
    lines.push_back(first == std::string::npos ? "" : line.substr(first, last - first + 1));
    start = end + 1;
  }
  return lines;
}

// The text with each printed line kept on one line.
std::string layoutText(const std::string& pdf) { return runOnPdf(pdf, {"pdftotext", "-layout", "{}", "-"}).out; }

// Spaces are dropped on both sides, so gaps between cells do not matter. A part of a longer word
// matches as well, "CGST" in "CGST%", which makes the checks for absent texts strict. An empty
// part is found in every text.
bool contains(const std::string& text, const std::string& part) {
  return withoutSpaces(text).find(withoutSpaces(part)) != std::string::npos;
}

TEST(InvoicePdf, EveryDesignOnBothSizesIsAWholeSearchableFile) {
  SKIP_WITHOUT_TOOL("qpdf");
  SKIP_WITHOUT_TOOL("pdfinfo");
  SKIP_WITHOUT_TOOL("pdffonts");
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("zbarimg");
  const Bill bill = shopBill();
  // Taken from the same bill that is printed, so the QR code can be compared with it to the
  // letter. The bill is an unpaid sale with a UPI id; without a link the test stops here, before
  // the loops read it.
  const auto link = InvoicePdf::upiLink(bill.detail);
  ASSERT_TRUE(link);
  for (const std::string design : designs) {
    for (const BillFormat format : {BillFormat::a4, BillFormat::a5}) {
      const bool a5 = format == BillFormat::a5;
      SCOPED_TRACE(design + (a5 ? " A5" : " A4"));
      const std::string pdf = invoice(bill, setupText(design, R"("upi_qr":true)"), format);
      // qpdf exits with 0 only when it has neither errors nor warnings, so a file that readers
      // could still repair fails too.
      EXPECT_EQ(runOnPdf(pdf, {"qpdf", "--check", "{}"}).status, 0);

      // Only the wide design turns, and only on A4.
      const double width = a5 ? 419.53 : design == "wide" ? 841.89 : 595.28;
      // Points: A5 is asked first in both choices, so the wide design on A5 stays upright at
      // 419.53 by 595.28, while on A4 its sides swap to 841.89 by 595.28.
      const double height = a5 ? 595.28 : design == "wide" ? 595.28 : 841.89;
      const auto sizes = pageSizes(pdf);
      // Without a page the loop below would check nothing and pass.
      ASSERT_FALSE(sizes.empty());
      for (const auto& size : sizes) {
        EXPECT_NEAR(size.width, width, 0.01);
        EXPECT_NEAR(size.height, height, 0.01);
      }

      for (const auto& font : tamvio::print::testing::fonts(pdf)) {
        // The Unicode map is what lets a reader turn glyphs back into searchable text, which
        // matters most for the Indian scripts, where shaping parts the glyphs from the letters.
        EXPECT_TRUE(font.embedded && font.subset && font.unicode) << font.name;
      }

      const std::string text = pageText(pdf);
      for (const char* expected : {"Sharma Stores", "07AAACS1234F1Z5", "07AABCR1234K1Z2", "रमेश कुमार", "बासमती चावल",
                                   "সরিষার তেল", "નહાવાનો સાબુ", "105.00", "189.00", "159.30", "453.30", "INV-0012",
                                   "Scan to pay", "UPI: sharma@upi", "Bank details", "30012345678",
                                   "Goods once sold will not be taken back.", "Thank you for your business!"}) {
        EXPECT_TRUE(contains(text, expected)) << "missing " << expected;
      }
      // Codes are gathered over all the pages, since the payment block may land on a later one.
      // Comparing with a list of one then proves that the link is printed once in the whole
      // document and decodes unchanged.
      std::vector<std::string> codes;
      for (int p = 1; p <= static_cast<int>(sizes.size()); ++p) {
        const auto onPage = tamvio::print::testing::barcodes(pdf, p);
        codes.insert(codes.end(), onPage.begin(), onPage.end());
      }
      EXPECT_EQ(codes, std::vector<std::string>{*link});
    }
  }
}

TEST(InvoicePdf, CopiesNumberTheirPagesOverTheWholeDocument) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  struct Case {
    const char* label;
    std::string setup;
    bool allCopies;
    // The length of this list is also the expected number of pages, as the bill fills one page per
    // copy; a single empty label stands for one page without a label.
    std::vector<std::string> labels;  // per page; empty: none printed
  };
  // Asking for all copies is not enough: with the labels off, one page comes out. In the last case
  // the stored list switches the original off and has no duplicate, so the triplicate alone
  // remains.
  const std::vector<Case> cases = {
      {"two copies switched on", setupText("classic", R"("copy_label":true)"), true,
       {"ORIGINAL FOR RECIPIENT", "DUPLICATE FOR TRANSPORTER"}},
      {"first copy only", setupText("classic", R"("copy_label":true)"), false, {"ORIGINAL FOR RECIPIENT"}},
      {"copy labels off", setupText("modern"), true, {""}},
      {"chosen copies, the third only",
       R"({"regular":{"design":"bold","show":{"copy_label":true}},"copies":[)"
       R"({"label":"ORIGINAL FOR RECIPIENT","on":false},{"label":" TRIPLICATE FOR SUPPLIER ","on":true}]})",
       true, {"TRIPLICATE FOR SUPPLIER"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string pdf = invoice(shopBill(), c.setup, BillFormat::a4, c.allCopies);
    const int pages = static_cast<int>(c.labels.size());
    // Stops on a wrong count, because the loop reads one label for each page.
    ASSERT_EQ(static_cast<int>(pageSizes(pdf).size()), pages);
    for (int p = 1; p <= pages; ++p) {
      SCOPED_TRACE("page " + std::to_string(p));
      const std::string text = pageText(pdf, p);
      // Every copy is the whole bill with its own header block.
      EXPECT_TRUE(contains(text, "TAX INVOICE"));
      EXPECT_TRUE(contains(text, "Thank you for your business!"));
      const std::string& label = c.labels[p - 1];
      // An empty label would be found in any text, so the check is made only where a label is
      // expected.
      if (!label.empty()) {
        EXPECT_TRUE(contains(text, label));
      }
      for (const char* other : {"ORIGINAL FOR RECIPIENT", "DUPLICATE FOR TRANSPORTER", "TRIPLICATE FOR SUPPLIER"}) {
        if (label != other) {
          EXPECT_FALSE(contains(text, other)) << other;
        }
      }
      const std::string numbered = "Page " + std::to_string(p) + " of " + std::to_string(pages);
      // The first page carries no number, and a later one is counted over all copies: the second
      // copy's page reads "Page 2 of 2".
      EXPECT_EQ(contains(text, numbered), p > 1);
      // Checked on every page, so that a copy that starts its numbering again at 1 is caught as
      // well.
      EXPECT_FALSE(contains(text, "Page 1 of"));
    }
  }
}

TEST(InvoicePdf, ABrokenTableRepeatsItsHeadingUnderTheRunningHeader) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  for (const std::string design : designs) {
    SCOPED_TRACE(design);
    const std::string pdf = invoice(longBill(70), setupText(design));
    const int pages = static_cast<int>(pageSizes(pdf).size());
    // How many pages 70 lines take depends on the design; the test needs at least one break, or
    // the repeated heading would go unchecked.
    ASSERT_GE(pages, 2);
    const auto words = tamvio::print::testing::words(pdf);
    for (int p = 1; p <= pages; ++p) {
      SCOPED_TRACE("page " + std::to_string(p));
      const std::string text = pageText(pdf, p);
      EXPECT_EQ(contains(text, "Page " + std::to_string(p) + " of " + std::to_string(pages)), p > 1);
      // The heading of the table on every page it runs on, above its rows.
      const Word* heading = wordOn(words, "Item", p);
      // The highest item row of the page, found by its position, so nothing depends on the order
      // in which the words are read out.
      const Word* line = nullptr;
      for (const Word& w : words)
        if (w.page == p && w.text == "Notebook" && (!line || w.yMin < line->yMin)) line = &w;
      // Must come before the heading is asserted: a page without rows needs no heading.
      if (!line) continue;  // the page with the totals only
      ASSERT_NE(heading, nullptr);
      EXPECT_LT(heading->yMax, line->yMin);
      if (p > 1) {
        // Under the running header's shop name.
        const Word* shop = wordOn(words, "Sharma", p);
        ASSERT_NE(shop, nullptr);
        // Together with the check above this fixes the order from the top: shop name, table
        // heading, first row. The boxes may not overlap.
        EXPECT_LT(shop->yMax, heading->yMin);
      }
    }
    // Every line printed once.
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const Word& w) { return w.text == "Notebook"; }), 70);
  }
}

TEST(InvoicePdf, TopSpaceLowersTheFirstLineOfEveryDesign) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    const char* topSpace;
    BillFormat format;
    // 30 mm are 30 / 25.4 x 72 = 85.04 points. The half page is marked by a negative value because
    // it depends on the design: 420.95 points on an upright A4, 297.64 on the wide one and on A5.
    double lower;  // points below the page with no top space; below 0: half the page's height
  };
  const std::vector<Case> cases = {
      {"30 mm on A4", "30", BillFormat::a4, 85.04},
      {"30 mm on A5", "30", BillFormat::a5, 85.04},
      {"a negative space leaves none", "-20", BillFormat::a4, 0},
      {"more than the page leaves the lower half to the bill", "400", BillFormat::a4, -1},
      {"more than the A5 page", "400", BillFormat::a5, -1},
  };
  for (const std::string design : designs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(design + ", " + c.label);
      // The side margins in points, 18 on A5 and 28 on A4, which the signature test uses too.
      const double side = c.format == BillFormat::a5 ? 18 : 28;
      auto shopTop = [&](const std::string& space) {
        const std::string pdf = invoice(shopBill(), setupText(design, "", R"(,"top_space_mm":)" + space), c.format);
        const Word* shop = wordOn(tamvio::print::testing::words(pdf), "Sharma");
        return shop ? shop->yMin : -1.0;
      };
      // The baseline of each case, built with the same design and size, so that only the effect of
      // the top space is left in the difference.
      const double plain = shopTop("0");
      ASSERT_GT(plain, 0);
      EXPECT_GE(plain, side);
      EXPECT_LT(plain, side + 30);  // no top space: the side margin and the header's insets
      // A5 upright and the wide A4 page on its side have the same height, 595.28.
      const double pageHeight = c.format == BillFormat::a5 ? 595.28 : design == "wide" ? 595.28 : 841.89;
      // 400 mm would be 1133.86 points, more than any of these pages; the expected shift stops at
      // half the height, 297.64 on A5.
      EXPECT_NEAR(shopTop(c.topSpace) - plain, c.lower >= 0 ? c.lower : pageHeight / 2, 0.1);
    }
  }
}

TEST(InvoicePdf, CancelledBillSaysSoWithItsReason) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    const char* status;
    // The reason is set on the final bill too, which shows that the status alone decides whether a
    // notice is printed.
    std::optional<std::string> reason;
    std::optional<std::string> notice;  // none: no notice
  };
  const std::vector<Case> cases = {
      {"no reason", "cancelled", std::nullopt, "CANCELLED"},
      {"blank reason", "cancelled", "", "CANCELLED"},
      {"with a reason", "cancelled", "Wrong party", "CANCELLED: Wrong party"},
      {"final bill", "final", "Wrong party", std::nullopt},
  };
  for (const std::string design : {"classic", "modern", "bold"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(design + ", " + c.label);
      Bill bill = shopBill();
      bill.inv().status = c.status;
      bill.inv().cancelReason = c.reason;
      const std::string text = pageText(invoice(bill, setupText(design)));
      EXPECT_EQ(contains(text, "CANCELLED"), c.notice.has_value());
      if (!c.notice) continue;
      // The notice is a line of its own: nothing follows it but the reason.
      const auto lines = pageLinesOf(text);
      // Compares the whole trimmed line, so a blank reason that left a colon behind, "CANCELLED:",
      // would fail where a search for part of the line would pass.
      EXPECT_NE(std::find(lines.begin(), lines.end(), *c.notice), lines.end());
    }
  }
}

// The brand colour in the header band of the modern design, as the grey of
// one point inside it.
int bandGrey(const PrintSetup& setup) {
  // Takes the setup already read, so a test can change the colour field directly. The point lies 6
  // points inside the 28 point margin on both axes.
  const std::string pdf = InvoicePdf::build(pageFonts(), shopBill().detail, BillFormat::a4, {.setup = setup});
  return tamvio::print::testing::render(pdf, 1).at(34, 34);
}

TEST(InvoicePdf, BrandColourIsOpaqueWhateverItsStoredAlpha) {
  SKIP_WITHOUT_TOOL("pdftoppm");
  PrintSetup opaque = setupOf(setupText("modern").c_str());
  // The three setups differ in the top byte alone. The colour 1F3A93 has a grey of about 60; laid
  // over white at half strength it would come out near 157, and at none it would vanish to 255.
  opaque.regular.color = 0xFF1F3A93;
  PrintSetup clear = opaque;
  clear.regular.color = 0x001F3A93;
  PrintSetup half = opaque;
  half.regular.color = 0x801F3A93;
  const int expected = bandGrey(opaque);
  // Without this bound the comparisons below would also hold if the point missed the band and read
  // white paper three times.
  EXPECT_LT(expected, 100);  // a dark band, for the white text on it
  EXPECT_EQ(bandGrey(clear), expected);
  EXPECT_EQ(bandGrey(half), expected);
}

TEST(InvoicePdfTable, PairedColumnsShareOneTitle) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    std::string setup;
    std::vector<std::string> headings;  // the pair's title then its sub-headings, left to right
  };
  const std::vector<Case> cases = {
      {"standard sub-headings", setupText("modern"), {"GST", "%", "₹"}},
      {"own label of one half", R"({"regular":{"design":"classic"},"columns":[{"key":"gst_pct","label":"Rate"}]})",
       {"GST", "Rate", "₹"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Headings are found as whole words, so a "%" that is part of a value such as "18%" is not
    // taken for the sub-heading.
    const auto words = tamvio::print::testing::words(invoice(shopBill(), c.setup));
    const Word* title = wordOn(words, c.headings[0]);
    const Word* first = wordOn(words, c.headings[1]);
    const Word* second = wordOn(words, c.headings[2]);
    ASSERT_TRUE(title && first && second);
    // The sub-headings stand side by side under the title, one each side of its middle.
    const double middle = (title->xMin + title->xMax) / 2;
    // Only the lower edges are compared, which leaves room for word boxes that are taller than
    // their letters and overlap a little.
    EXPECT_LT(title->yMax, first->yMax);
    EXPECT_NEAR(first->yMin, second->yMin, 0.5);
    EXPECT_LT(first->xMax, middle);
    EXPECT_GT(second->xMin, middle);
  }
}

TEST(InvoicePdfTable, ColumnsBeyondTheLimitOfTheDesignAndSizeLeaveTheTable) {
  SKIP_WITHOUT_TOOL("pdftotext");
  // Seventeen columns switched on, of them code, brand and source_no the
  // ones that may leave: 14 stay on a portrait A4 and on A5 (where HSN stays
  // for a GST shop), all 17 on the landscape wide page.
  const char* columns =
      R"("columns":[{"key":"sno"},{"key":"name"},{"key":"code"},{"key":"hsn"},{"key":"brand"},{"key":"source_no"},)"
      R"({"key":"qty"},{"key":"unit"},{"key":"price"},{"key":"discount_pct"},{"key":"discount"},)"
      R"({"key":"price_before_tax"},{"key":"gst_pct"},{"key":"gst_amt"},{"key":"taxable"},{"key":"final_price"},)"
      R"({"key":"amount"}])";
  struct Case {
    const char* design;
    BillFormat format;
    bool allKept;
  };
  const std::vector<Case> cases = {
      {"classic", BillFormat::a4, false},
      {"wide", BillFormat::a4, true},
      {"wide", BillFormat::a5, false},
      {"classic", BillFormat::a5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.design) + (c.format == BillFormat::a5 ? " A5" : " A4"));
    // The columns stand beside regular and not inside it, which is why setupText, whose extras end
    // up within regular, is not used here.
    const std::string setup = R"({"regular":{"design":")" + std::string(c.design) + R"("},)" + columns + "}";
    const std::string text = pageText(invoice(shopBill(), setup, c.format));
    // The three leave together or not at all: 17 columns less these 3 are the 14 that fit.
    for (const char* heading : {"Code", "Brand", "Challan"}) EXPECT_EQ(contains(text, heading), c.allKept) << heading;
    // The columns that must stay lie on both sides of those that leave, so a table simply cut off
    // at its right end would fail.
    for (const char* heading : {"Discount", "Rate", "Taxable", "Final", "HSN"}) EXPECT_TRUE(contains(text, heading)) << heading;
  }
}

// The grey of the row of `name`, at a point of its name cell right of the text.
int rowGrey(const tamvio::print::testing::Grey& page, const std::vector<Word>& words, const std::string& name) {
  // Gives -1 when the name is not on the first page. Otherwise it samples 40 points past the end
  // of the word at half its height, clear of the letters but still in the name cell. The name must
  // be a single word.
  const auto found = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == name && w.page == 1; });
  if (found == words.end()) return -1;
  return page.at(static_cast<int>(found->xMax) + 40, static_cast<int>((found->yMin + found->yMax) / 2));
}

TEST(InvoicePdfTable, StripesTintEverySecondRowOfTheStripedDesign) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdftoppm");
  for (const std::string design : {"modern", "simple", "classic"}) {
    SCOPED_TRACE(design);
    Bill bill("sale", "regular");
    // Five rows, so that the tint is seen to come back: the second and fourth have it, the first,
    // third and fifth stay at 255, the white of the paper.
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}) bill.add(goodsLine(name, 1000, 4000));
    const std::string pdf = invoice(bill, setupText(design));
    const auto words = tamvio::print::testing::words(pdf);
    const auto page = tamvio::print::testing::render(pdf, 1);
    const bool striped = design == "modern";
    EXPECT_EQ(rowGrey(page, words, "Alpha"), 255);
    EXPECT_EQ(rowGrey(page, words, "Bravo") < 255, striped);
    EXPECT_EQ(rowGrey(page, words, "Charlie"), 255);
    EXPECT_EQ(rowGrey(page, words, "Delta") < 255, striped);
    EXPECT_EQ(rowGrey(page, words, "Echo"), 255);
  }
}

TEST(InvoicePdfTable, TotalRowFollowsItsSwitch) {
  SKIP_WITHOUT_TOOL("pdftotext");
  for (const std::string design : designs) {
    for (const bool on : {false, true}) {
      SCOPED_TRACE(design + (on ? ", total on" : ", total off"));
      // Needs the layout form of the text, where the cells of one row share a line; the total is
      // then read as one string.
      const auto lines =
          pageLinesOf(layoutText(invoice(shopBill(), setupText(design, on ? R"("total_qty":true)" : R"("total_qty":false)"))));
      // Works because the lines are trimmed. The case matters: the "Total" of the block below the
      // table is not taken for this row.
      const auto total = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("TOTAL"); });
      ASSERT_EQ(total != lines.end(), on);
      // Past here the row exists. Its figures are the sums over the lines of shopBill: 2 + 1 + 3 =
      // 6 pieces, 5.00 + 9.00 + 24.30 = 38.30 of GST, and 453.30 in all.
      if (!on) continue;
      // The quantities, the GST and the amounts summed; the price, the unit and the rate have none.
      EXPECT_EQ(withoutSpaces(*total), withoutSpaces("TOTAL 6 38.30 453.30"));
    }
  }
}

TEST(InvoicePdfTotals, TaxSummaryFormAndPlace) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    const char* placeOfSupply;
    bool interState;
    BillFormat format;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"within a state", "07", false, BillFormat::a4,
       {"HSN/SAC", "Taxable", "CGST %", "CGST", "SGST %", "SGST", "Total tax", "2.5%", "9.0%", "0.125%"},
       {"IGST", "UTGST"}},
      {"within a union territory", "04", false, BillFormat::a5, {"CGST %", "UTGST %", "UTGST", "2.5%"}, {"IGST"}},
      {"between states", "27", true, BillFormat::a4, {"IGST %", "IGST", "5.0%", "18.0%", "0.25%"}, {"CGST", "SGST"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bill bill("sale", "regular");
    // 25 stands for 0.25%, whose halves are 0.125%: the case that needs three decimals, while 18%
    // prints its halves as 9.0%.
    auto gold = goodsLine("Gold coin", 1000, 600000, 25, "7118");
    // Each line is copied, as the elements of the braced list are constant and the loop changes
    // the tax fields.
    for (auto line : {goodsLine("Rice", 2000, 5000, 500, "1006"), goodsLine("Soap", 3000, 4500, 1800, "3401"), gold}) {
      if (c.interState) {
        // The sum is taken before the halves are cleared, and all this before the line is added,
        // so the bill's own tax totals are built from the IGST.
        line.igstPaise = line.cgstPaise + line.sgstPaise;
        line.cgstPaise = line.sgstPaise = 0;
      }
      bill.add(line);
    }
    bill.inv().placeOfSupply = c.placeOfSupply;
    const std::string pdf = invoice(bill, setupText("classic", R"("bank":true)"), c.format);
    const auto lines = pageLinesOf(pageText(pdf));
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    for (const std::string& p : c.present) EXPECT_TRUE(contains(all, p)) << "missing " << p;
    for (const std::string& a : c.absent) EXPECT_FALSE(contains(all, a)) << "printed " << a;

    // A4: in the left column beside the totals; A5: under both, across the page.
    const auto words = tamvio::print::testing::words(pdf);
    const Word* heading = wordOn(words, "HSN/SAC");
    // If the label "Taxable value" is reworded, this search finds nothing and the assertion below
    // stops the test.
    const Word* taxable = wordOn(words, "value");  // "Taxable value" of the totals column
    ASSERT_TRUE(heading && taxable);
    if (c.format == BillFormat::a5) {
      // Below the totals with a clear gap of 20 points, and starting at the left edge: 18 + 6 + 4
      // = 28 points.
      EXPECT_GT(heading->yMin, taxable->yMax + 20);
      EXPECT_NEAR(heading->xMin, 18 + 6 + 4, 1);  // the margin, the box's inset, the cell's
    } else {
      EXPECT_LT(heading->yMin, taxable->yMax + 60);
      // The summary's heading ends before the totals column begins, so the two stand side by side.
      EXPECT_LT(heading->xMax, taxable->xMin);
    }
  }
}

TEST(InvoicePdfTotals, PaymentDetailsFollowTheLinkAndTheBank) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("zbarimg");
  struct Case {
    const char* label;
    const char* kind;
    // 45330 paise is the whole of the 453.30 bill, so nothing is left to pay and the code goes,
    // though its switch is on in every case.
    std::int64_t paid;
    bool bank;
    bool qr;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"due sale without bank details", "sale", 0, false, true, {"Scan to pay", "UPI: sharma@upi"}, {"Bank details"}},
      {"due sale with bank details", "sale", 0, true, true, {"Scan to pay", "UPI: sharma@upi", "Bank details", "IFSC: SBIN0001234"}, {}},
      {"paid sale to a party", "sale", 45330, true, false, {"Bank details"}, {"Scan to pay", "UPI:"}},
      {"quotation", "quotation", 0, false, false, {}, {"Scan to pay", "UPI:", "Bank details"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bill bill = shopBill();
    bill.inv().type = c.kind;
    bill.detail.summary.paidPaise = c.paid;
    // The bank details are stored in each case; the switch alone decides whether they print, which
    // the first case shows.
    const std::string pdf = invoice(bill, setupText("modern", std::string(R"("upi_qr":true,"bank":)") + (c.bank ? "true" : "false")));
    const std::string text = pageText(pdf);
    for (const std::string& p : c.present) EXPECT_TRUE(contains(text, p)) << "missing " << p;
    for (const std::string& a : c.absent) EXPECT_FALSE(contains(text, a)) << "printed " << a;
    EXPECT_EQ(tamvio::print::testing::barcodes(pdf, 1).size(), c.qr ? 1u : 0u);
  }
}

TEST(InvoicePdfClosing, SignatureRoomAndTheBlanksAtBothEnds) {
  SKIP_WITHOUT_TOOL("pdftotext");
  for (const BillFormat format : {BillFormat::a4, BillFormat::a5}) {
    SCOPED_TRACE(format == BillFormat::a5 ? "A5" : "A4");
    const double width = format == BillFormat::a5 ? 419.53 : 595.28;
    const double side = format == BillFormat::a5 ? 18 : 28;
    const std::string pdf = invoice(shopBill(), setupText("simple", R"("received_by":true,"delivered_by":true)"), format);
    const auto words = tamvio::print::testing::words(pdf);
    // Keeps the last match in the list and not the first, because the same word may occur further
    // up the bill; null when there is none.
    auto last = [&](const std::string& text) {
      const Word* found = nullptr;
      for (const Word& w : words)
        if (w.text == text) found = &w;
      return found;
    };
    // No signature picture stored: its 36 pt stay blank.
    const Word* forLine = last("For");
    const Word* signatory = last("Authorised");
    ASSERT_TRUE(forLine && signatory);
    // The 36 points less a tenth for rounding; the upper bound allows under 8 points more, so
    // extra space creeping in is noticed as well.
    EXPECT_GT(signatory->yMin - forLine->yMax, 35.9);
    EXPECT_LT(signatory->yMin - forLine->yMax, 44);
    const Word* received = last("Received");
    const Word* delivered = last("Delivered");
    ASSERT_TRUE(received && delivered);
    EXPECT_NEAR(received->xMin, side, 1);
    EXPECT_NEAR(received->yMin, delivered->yMin, 0.5);
    // The word that reaches furthest right on the line of "Delivered". That word itself qualifies,
    // so the result is not null. Its end must meet the right margin: 595.28 - 28 = 567.28 on A4,
    // 401.53 on A5.
    const Word* blank = nullptr;
    for (const Word& w : words)
      if (w.page == delivered->page && w.yMin == delivered->yMin && (!blank || w.xMax > blank->xMax)) blank = &w;
    EXPECT_NEAR(blank->xMax, width - side, 1);
  }
}

TEST(InvoicePdfHeader, LogoTakesRoomOnlyWhenStoredAndSwitchedOn) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    const char* design;
    bool stored;
    bool on;
    bool moved;  // the shop name moved right (or, centred, down) by the logo
  };
  const std::vector<Case> cases = {
      {"classic, on but not stored", "classic", false, true, false},
      {"classic, stored but off", "classic", true, false, false},
      {"classic, stored and on", "classic", true, true, true},
      {"modern, stored and on", "modern", true, true, true},
      {"bold, on but not stored", "bold", false, true, false},
      {"bold, stored and on", "bold", true, true, true},
  };
  // Four bytes for each of the 40 by 40 pixels, 6400 in all.
  const std::string square(40 * 40 * 4, '\x80');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto shopName = [&](bool withLogo, bool on) {
      Bill bill = shopBill();
      // What the stored text holds does not matter: the picture reader passed below ignores it and
      // hands back the square. It only has to be present.
      if (withLogo) bill.detail.shop.logo = "c3RvcmVk";
      const std::string setup = setupText(c.design, std::string(R"("logo":)") + (on ? "true" : "false"));
      const std::string pdf = InvoicePdf::build(
          pageFonts(), bill.detail, BillFormat::a4,
          {.setup = setupOf(setup.c_str()),
           .picture = [&](std::string_view) { return tamvio::print::Picture::rgba(40, 40, square); }});
      const Word* word = wordOn(tamvio::print::testing::words(pdf), "Sharma");
      return word ? *word : Word{};
    };
    // The position without any logo, built for the same design, from which the shift is measured.
    const Word plain = shopName(false, false);
    const Word printed = shopName(c.stored, c.on);
    // The bold design centres its header, so a logo pushes the name down; in the others it stands
    // to the left and pushes it right.
    const double shift = std::string(c.design) == "bold" ? printed.yMin - plain.yMin : printed.xMin - plain.xMin;
    if (c.moved) EXPECT_GT(shift, 40);
    else EXPECT_NEAR(shift, 0, 0.01);
  }
}

// The dark lines across one column of the page between two heights.
int linesAcross(const tamvio::print::testing::Grey& page, int x, double from, double to) {
  // Counts the steps from light to dark, so a rule several rows thick is one line: greys of 255,
  // 120, 90, 255, 60 give 2. A column that is dark from the first row counts too, and the row at
  // the lower bound is left out.
  int lines = 0;
  bool dark = false;
  for (int y = static_cast<int>(from); y < static_cast<int>(to); ++y) {
    const bool now = page.at(x, y) < 200;
    if (now && !dark) ++lines;
    dark = now;
  }
  return lines;
}

TEST(InvoicePdfClosing, NothingToCloseWithDrawsNoEmptyBox) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdftoppm");
  struct Case {
    const char* label;
    const char* show;
    bool notes;
    // Rules between the total and the closing words: the totals box's foot,
    // which the closing box's top meets, then the closing box's foot.
    int lines;
  };
  const std::vector<Case> cases = {
      {"no notes, terms or signature", R"("signature":false,"terms":false)", false, 1},
      {"a note only", R"("signature":false,"terms":false)", true, 2},
      {"the signature only", R"("signature":true,"terms":false)", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A shop without GST and a single item, which keeps the tax summary and its rules out of the
    // stretch that is counted.
    Bill bill("sale", "none");
    bill.add(goodsLine("Chair", 1000, 100000));
    if (c.notes) bill.inv().notes = "Deliver by Monday";
    const std::string pdf = invoice(bill, setupText("classic", c.show));
    const auto words = tamvio::print::testing::words(pdf);
    // The last "Total" in the list is kept, so the count starts as far down as the word occurs.
    const Word* total = nullptr;
    for (const Word& w : words)
      if (w.text == "Total") total = &w;
    const Word* thanks = wordOn(words, "Thank");
    ASSERT_TRUE(total && thanks);
    // One column near the middle of the page, from just under the total to the closing words. An
    // empty closing box would add its foot and turn the 1 of the first case into 2.
    EXPECT_EQ(linesAcross(tamvio::print::testing::render(pdf, 1), 300, total->yMax + 1, thanks->yMin), c.lines);
  }
}

}  // namespace
}  // namespace tamvio::data::bill_pdf
