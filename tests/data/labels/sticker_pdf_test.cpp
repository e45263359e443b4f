// Sticker and label PDFs read back with qpdf, poppler's tools and zbarimg:
// pages, where each label lands, what each label design prints, and whether
// the printed codes scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../print/pdf_tools.h"
#include "data/labels/sticker_pdf.h"
#include "domain/barcode/ean13.h"
#include "print/barcode.h"
#include "print/style.h"

namespace tamvio::data::labels {
namespace {

namespace testing = tamvio::print::testing;
using tamvio::print::mm;

// The fonts load on the first call and are then shared by every PDF built here; the reference
// stays valid until the program ends.
const print::Fonts& fonts() {
  static const print::Fonts loaded;
  return loaded;
}

// Amounts are in paise, a hundred to the rupee, so 5000 prints as ₹50.00.
Sticker item(std::string name, std::int64_t pricePaise, std::optional<std::string> code = std::nullopt,
             std::optional<std::int64_t> mrpPaise = std::nullopt) {
  return {.name = std::move(name), .pricePaise = pricePaise, .barcode = std::move(code), .mrpPaise = mrpPaise};
}

// A label of free texts. Name and price get empty values because such a label prints neither.
Sticker designed(std::optional<std::string> header, std::optional<std::string> code, std::vector<std::string> lines) {
  return {
      .name = "", .pricePaise = 0, .barcode = std::move(code), .header = std::move(header), .lines = std::move(lines)};
}

// Stickers named "L1" to "Ln".
std::vector<Sticker> numbered(int count) {
  // The number in the name is what positions() reads back to tell the labels apart.
  std::vector<Sticker> stickers;
  for (int i = 1; i <= count; ++i) stickers.push_back(item("L" + std::to_string(i), 1000));
  return stickers;
}

// Supplies the shared fonts and the usual options. Mind the order of arguments: the layout comes
// before the size here and after it in StickerPdf::build.
std::string build(const std::vector<Sticker>& stickers, const StickerLayout& layout,
                  BarcodeSize size = BarcodeSize::medium, const StickerOptions& options = {}) {
  return StickerPdf::build(fonts(), stickers, size, layout, options);
}

// Text extraction places spaces by the gaps between glyphs, so they are dropped and the expected
// strings pin only the characters and their order.
std::string flatText(const std::string& pdf, int page = 0) {
  return testing::withoutSpaces(testing::pageText(pdf, page));
}

// Labels count along a row first, then down: on a sheet five across, the third label of the second
// row is 1 × 5 + 2 = 7.
struct Position {
  int page;  // from 1
  int k;     // on its page, from 0
  friend bool operator==(const Position&, const Position&) = default;
};

// Where the label of each name "L<n>" stands: the position whose label box
// holds the middle of the name.
std::map<int, Position> positions(const std::string& pdf, const StickerLayout& l) {
  std::map<int, Position> found;
  for (const testing::Word& w : testing::words(pdf)) {
    // Skips the prices, which are words of their own on each label.
    if (w.text.size() < 2 || w.text[0] != 'L') continue;
    // Taking the margins off makes the first label's top-left corner the origin; y grows
    // downwards.
    const double x = (w.xMin + w.xMax) / 2 - mm(l.marginLeftMm), y = (w.yMin + w.yMax) / 2 - mm(l.marginTopMm);
    // Columns repeat every width plus gap, rows every height. On a4x65 a name centred 100.25 mm
    // from the origin gives 100.25 / 40.6 = 2.47, so column 2.
    const int column = static_cast<int>(x / mm(l.widthMm + l.gapMm)), row = static_cast<int>(y / mm(l.heightMm));
    // The division counts a gap as part of the column to its left, so a name printed in the gap
    // would pass for a placed one without this check.
    EXPECT_LT(x - column * mm(l.widthMm + l.gapMm), mm(l.widthMm)) << w.text << " in a gap";
    found[std::stoi(w.text.substr(1))] = {w.page, row * l.labelsAcross + column};
  }
  return found;
}

TEST(StickerPdf, PagesAndWhereEachLabelLands) {
  SKIP_WITHOUT_TOOL("qpdf");
  SKIP_WITHOUT_TOOL("pdfinfo");
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    StickerLayout layout;
    int stickers, start;
    // Two numbers for each page, so the length also says how many pages are expected.
    std::vector<double> pageMm;      // width and height of every page
    std::vector<Position> expected;  // of L1, L2, …
  };
  const StickerLayout a4x65 = StickerLayout::from("a4x65"), a4x24 = StickerLayout::from("a4x24");
  const std::vector<double> a4{210, 297};
  // Start counts from 1 and is held between 1 and the labels on the sheet: 70 on a 65-label sheet
  // becomes 65, so L1 takes position 64 and L2 opens the second page. Rolls and custom sizes begin
  // at their first label whatever the start.
  const Case cases[] = {
      {"start 1 fills from the top-left label", a4x65, 3, 1, a4, {{1, 0}, {1, 1}, {1, 2}}},
      {"start 7 leaves the first row and one label", a4x65, 3, 7, a4, {{1, 6}, {1, 7}, {1, 8}}},
      {"start 0 counts as 1", a4x65, 2, 0, a4, {{1, 0}, {1, 1}}},
      {"start below 0 counts as 1", a4x65, 1, -4, a4, {{1, 0}}},
      {"the lowest start there is counts as 1", a4x65, 1, std::numeric_limits<int>::min(), a4, {{1, 0}}},
      {"start 70 counts as 65, the last label", a4x65, 2, 70, {210, 297, 210, 297}, {{1, 64}, {2, 0}}},
      {"start 24 on the 24-label sheet", a4x24, 3, 24, {210, 297, 210, 297}, {{1, 23}, {2, 0}, {2, 1}}},
      {"a roll ignores start", StickerLayout::from("roll2x50x25"), 3, 5, {102, 25, 102, 25}, {{1, 0}, {1, 1}, {2, 0}}},
      {"one label a page", StickerLayout::from("roll38x25"), 2, 1, {38, 25, 38, 25}, {{1, 0}, {2, 0}}},
      {"a custom size", StickerLayout::custom(60, 40), 1, 3, {60, 40}, {{1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string pdf = build(numbered(c.stickers), c.layout, BarcodeSize::medium, {.start = c.start});
    // qpdf --check exits with 0 only when it finds neither errors nor warnings.
    EXPECT_EQ(testing::runOnPdf(pdf, {"qpdf", "--check", "{}"}).status, 0);
    const auto sizes = testing::pageSizes(pdf);
    // Stops the test on a wrong page count, because the loop below indexes pageMm by page and
    // would read past its end.
    ASSERT_EQ(sizes.size() * 2, c.pageMm.size());
    for (std::size_t p = 0; p < sizes.size(); ++p) {
      EXPECT_NEAR(sizes[p].width, mm(c.pageMm[2 * p]), 0.01);
      EXPECT_NEAR(sizes[p].height, mm(c.pageMm[2 * p + 1]), 0.01);
    }
    const auto found = positions(pdf, c.layout);
    ASSERT_EQ(found.size(), c.expected.size());
    // The names count from 1 and the expected list from 0, hence the i + 1.
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(found.at(static_cast<int>(i) + 1).page, c.expected[i].page) << "L" << i + 1;
      EXPECT_EQ(found.at(static_cast<int>(i) + 1).k, c.expected[i].k) << "L" << i + 1;
    }
  }
}

TEST(StickerPdf, SeventyStickersFillOneSheetAndTheFirstRowOfTheNext) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const StickerLayout sheet = StickerLayout::from("a4x65");
  const std::string pdf = build(numbered(70), sheet);
  EXPECT_EQ(testing::pageSizes(pdf).size(), 2u);
  const auto found = positions(pdf, sheet);
  ASSERT_EQ(found.size(), 70u);
  // On the first page label n stands at n - 1. The second page counts from 0 again: L66 at 0 up to
  // L70 at 4, the five labels of one row.
  for (int n = 1; n <= 65; ++n) EXPECT_EQ(found.at(n), (Position{1, n - 1})) << "L" << n;
  for (int n = 66; n <= 70; ++n) EXPECT_EQ(found.at(n), (Position{2, n - 66})) << "L" << n;
}

// Covers which money lines appear. An MRP above the price prints both lines with their words, an
// MRP equal to the price prints only the MRP, and without an MRP the price stands without a word.
// The text under the bars is the code itself.
TEST(StickerPdf, WhatAPriceStickerPrints) {
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    StickerLayout layout;
    Sticker sticker;
    std::optional<std::string> shop;
    const char* expected;  // the label's text without spaces, top to bottom
  };
  const StickerLayout roll = StickerLayout::from("roll38x25");
  // Indian grouping sets off the last three digits and then pairs, so 12345600 paise is
  // ₹1,23,456.00. The 65-label sheet leaves out the shop because its labels are 21.2 mm high,
  // under the 24 mm limit.
  const Case cases[] = {
      {"a lower price under the MRP, the shop above", roll, item("Basmati Rice", 5000, "2000000000015", 6000),
       "Sharma Stores", "SharmaStoresBasmatiRiceMRP₹60.00Price₹50.002000000000015"},
      {"an MRP equal to the price: the MRP line only", roll, item("Tea", 5000, std::nullopt, 5000), "Sharma Stores",
       "SharmaStoresTeaMRP₹50.00"},
      {"no MRP: the price alone", roll, item("Tea", 5000, "TEA-250"), std::nullopt, "Tea₹50.00TEA-250"},
      {"Indian digit grouping", roll, item("Fridge", 12345600), std::nullopt, "Fridge₹1,23,456.00"},
      {"a blank shop prints nothing", roll, item("Tea", 5000), "   ", "Tea₹50.00"},
      {"no shop on a label under 24 mm", StickerLayout::from("a4x65"), item("Tea", 5000, "TEA-250", 6000),
       "Sharma Stores", "TeaMRP₹60.00Price₹50.00TEA-250"},
      {"the jewellery tag: MRP without its word, no price line, bars without the code",
       StickerLayout::from("jewel30x12"), item("Gold Ring", 1000000, "2000000000015", 1200000), "Sharma Stores",
       "GoldRing₹12,000.00"},
      {"an item name in Devanagari", StickerLayout::from("roll50x25"), item("बासमती चावल", 9900, "8901030865275"),
       std::nullopt, "बासमतीचावल₹99.008901030865275"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(flatText(build({c.sticker}, c.layout, BarcodeSize::medium, {.shop = c.shop})), c.expected);
  }
}

TEST(StickerPdf, TheNameTakesTwoLinesOnTallLabelsAndOneOnShortOnes) {
  SKIP_WITHOUT_TOOL("pdftotext");
  // What is cut off still copies out, as the text of the ellipsis.
  const std::string name = "Premium Long Grain Basmati Rice Extra Aged Classic Pack";
  struct Case {
    const char* id;
    std::size_t lines;
  };
  for (const Case c : {Case{"roll38x25", 2}, Case{"a4x65", 1}, Case{"jewel30x12", 1}}) {
    SCOPED_TRACE(c.id);
    const StickerLayout l = StickerLayout::from(c.id);
    const std::string pdf = build({item(name, 5000)}, l);
    // Collects one top edge for each printed line, so its size is the number of lines the name
    // takes.
    std::vector<double> lineTops;
    std::string printed;
    for (const testing::Word& w : testing::words(pdf)) {
      // The price shares the label but is no part of the name, so it must not count as a line.
      if (w.text.starts_with("₹")) continue;
      printed += w.text;
      // Words of one line may differ slightly in their top edge; less than a point apart counts as
      // the same line.
      if (std::none_of(lineTops.begin(), lineTops.end(), [&](double top) { return std::abs(top - w.yMin) < 1; }))
        lineTops.push_back(w.yMin);
      // Only one sticker is printed and it takes the first label, so the right edge to keep within
      // is the left margin plus one width.
      EXPECT_LE(w.xMax, mm(l.marginLeftMm + l.widthMm)) << w.text << " inside the label";
    }
    EXPECT_EQ(lineTops.size(), c.lines);
    EXPECT_EQ(testing::withoutSpaces(printed), testing::withoutSpaces(name));
  }
}

// The scale is the smaller of width / 38 and height / 25, held between 0.55 and 3. The carton
// gives 100 / 38 = 2.63 against 150 / 25 = 6 and takes 2.63; the tag gives 0.79 against 0.48, and
// 0.48 is raised to 0.55.
TEST(StickerPdf, FontSizesFollowTheLabelsScale) {
  SKIP_WITHOUT_TOOL("pdftotext");
  // The name's printed height against the 38 × 25 mm label, whose scale is 1.
  auto nameHeight = [](const StickerLayout& l) {
    for (const testing::Word& w : testing::words(build({item("Tea", 5000)}, l)))
      if (w.text == "Tea") return w.yMax - w.yMin;
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // the lambda returns 0, which then fails the comparison as well.
    ADD_FAILURE() << "no name on " << l.id;
    return 0.0;
  };
  // A word's box is not exactly as high as its font size. Dividing by the height on the reference
  // label cancels that difference and leaves the scale.
  const double unit = nameHeight(StickerLayout::from("roll38x25"));
  struct Case {
    const char* label;
    StickerLayout layout;
    double scale;
  };
  const Case cases[] = {
      {"carton: 100 / 38", StickerLayout::from("carton100x150"), 100.0 / 38},
      {"box label: 50 / 25", StickerLayout::from("box100x50"), 2.0},
      {"jewellery tag: 12 / 25 raised to 0.55", StickerLayout::from("jewel30x12"), 0.55},
      {"65-label sheet: 21.2 / 25", StickerLayout::from("a4x65"), 21.2 / 25},
      {"200 mm square: lowered to 3", StickerLayout::custom(200, 200), 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The tolerance is a share of the scale, 2 percent, so large and small labels are held to the
    // same precision.
    EXPECT_NEAR(nameHeight(c.layout) / unit, c.scale, 0.02 * c.scale);
  }
  // 7.5 points at scale 1: the carton's name is about 19.7 points.
  EXPECT_NEAR(nameHeight(StickerLayout::from("carton100x150")) / unit * 7.5, 19.7, 0.3);
}

TEST(StickerPdf, EanThirteenForAValidCodeElseCode128) {
  SKIP_WITHOUT_TOOL("zbarimg");
  SKIP_WITHOUT_TOOL("pdftoppm");
  struct Case {
    const char* label;
    const char* code;
    const char* read;
  };
  // EAN-13 weights the digits 1 and 3 in turn. For 200000000001 the sum is 2 × 1 + 1 × 3 = 5, and
  // 5 more makes 10, so the check digit is 5 and 2000000000015 is valid. Twelve digits alone are
  // not completed to an EAN-13 but printed as they are in Code 128.
  const Case cases[] = {
      {"13 digits with the right check digit", "2000000000015", "EAN-13:2000000000015"},
      {"12 digits", "200000000001", "CODE-128:200000000001"},
      {"13 digits with a wrong check digit", "2000000000016", "CODE-128:2000000000016"},
      {"letters", "TEA-250", "CODE-128:TEA-250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string pdf = build({item("Tea", 5000, c.code)}, StickerLayout::from("roll50x25"));
    // The symbology is part of the expected text, since both kinds of bars could give back the
    // same digits.
    EXPECT_EQ(testing::namedBarcodes(pdf, 1), std::vector<std::string>{c.read});
  }
}

// The codes of the planned check: an EAN-13, twelve digits and twelve
// letters and digits, which Code 128 packs far less tightly.
constexpr const char* scannedCodes[] = {"8901030865275", "123456789012", "TAMVIO-42-XL"};

TEST(StickerPdf, CodesScanAt300DpiAndAt203DpiWhereNoWarningIsGiven) {
  SKIP_WITHOUT_TOOL("zbarimg");
  SKIP_WITHOUT_TOOL("pdftoppm");
  // Every preset's label size; the sheets' labels as one label of their
  // size, which is laid out the same and renders faster than a page of A4.
  std::vector<StickerLayout> layouts;
  for (const StickerLayout& preset : StickerLayout::presets())
    layouts.push_back(preset.sheet() ? StickerLayout::custom(preset.widthMm, preset.heightMm) : preset);
  for (const StickerLayout& l : layouts) {
    for (const BarcodeSize size : {BarcodeSize::small, BarcodeSize::medium, BarcodeSize::large}) {
      // The code is a pointer taken from scannedCodes, so comparing it with scannedCodes[2] below
      // compares addresses. That works only while this loop runs over the same array.
      for (const char* code : scannedCodes) {
        // Sheet labels became custom layouts and share the id "custom"; the width in the trace
        // tells them apart, 38.1 from 64.
        SCOPED_TRACE(l.id + " " + std::to_string(l.widthMm) + " " + std::string(barcodeSizeNames.code(size)) + " " +
                     code);
        const std::vector<Sticker> stickers{item("Tea", 5000, code, 6000)};
        // thinBars lists the stickers whose bars are too thin. With one sticker in the list, a
        // result that is not empty means this one.
        const bool thin = !StickerPdf::thinBars(stickers, size, l).empty();
        const std::string pdf = build(stickers, l, size);
        // At 300 dpi only the small barcode of twelve letters on the
        // jewellery tag is too fine: about one dot a module.
        if (!(l.id == "jewel30x12" && size == BarcodeSize::small && code == scannedCodes[2])) {
          EXPECT_EQ(testing::barcodes(pdf, 1, 300), std::vector<std::string>{code});
        }
        // The promise runs one way: a barcode without a warning must scan at 203 dpi, while one
        // with a warning may scan or not.
        if (!thin) {
          EXPECT_EQ(testing::barcodes(pdf, 1, 203), std::vector<std::string>{code});
        }
      }
    }
  }
}

TEST(StickerPdf, ASheetOfCodesScans) {
  SKIP_WITHOUT_TOOL("zbarimg");
  SKIP_WITHOUT_TOOL("pdftoppm");
  std::vector<Sticker> stickers;
  std::vector<std::string> codes;
  for (int i = 0; i < 6; ++i) {
    // Even numbers get an in-store EAN-13 and odd ones a text code such as "SKU-101", so both
    // kinds of bars stand on the same sheet.
    codes.push_back(i % 2 == 0 ? domain::barcode::Ean13::inStore("A", i) : "SKU-" + std::to_string(100 + i));
    stickers.push_back(item("Item " + std::to_string(i), 1000 + i, codes.back()));
  }
  // Start 4 skips the first row of three, so the six labels fill the second and third rows.
  const std::string pdf = build(stickers, StickerLayout::from("a4x24"), BarcodeSize::medium, {.start = 4});
  auto read = testing::barcodes(pdf, 1);
  // The order in which the reader reports codes is not the order of printing, so both lists are
  // sorted before they are compared.
  std::sort(read.begin(), read.end());
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(read, codes);
}

TEST(StickerPdf, WarnsWhereBarsWouldBeThinnerThanTwoPrinterDots) {
  struct Case {
    const char* label;
    const char* layout;
    BarcodeSize size;
    const char* code;
    bool thin;
  };
  // Two dots at 203 dpi are 2 × 25.4 / 203 = 0.25 mm. Twelve characters in Code 128 take 14
  // symbols of 11 modules and a stop of 13, 167 in all, while an EAN-13 has 95. Medium on 38 mm is
  // 0.8 × 38 = 30.4 mm: 0.18 mm a module for the first, too thin, and 0.32 mm for the second. On
  // 50 mm the twelve characters get 40 / 167 = 0.24 mm, just under.
  const Case cases[] = {
      // The measured failures: twelve letters and digits at medium width on
      // 38 and 50 mm labels did not scan at 203 dpi; EAN-13 did.
      {"12 characters, medium, 38 mm", "roll38x25", BarcodeSize::medium, "TAMVIO-42-XL", true},
      {"12 characters, medium, 50 mm", "roll50x25", BarcodeSize::medium, "TAMVIO-42-XL", true},
      {"EAN-13, medium, 38 mm", "roll38x25", BarcodeSize::medium, "8901030865275", false},
      {"EAN-13, medium, 50 mm", "roll50x25", BarcodeSize::medium, "8901030865275", false},
      {"12 characters, large, 50 mm", "roll50x25", BarcodeSize::large, "TAMVIO-42-XL", false},
      {"12 characters on a box label", "box100x50", BarcodeSize::small, "TAMVIO-42-XL", false},
      {"EAN-13, small, on the jewellery tag", "jewel30x12", BarcodeSize::small, "8901030865275", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<Sticker> one{item("Tea", 5000, c.code)};
    EXPECT_EQ(StickerPdf::thinBars(one, c.size, StickerLayout::from(c.layout)).size(), c.thin ? 1u : 0u);
  }
  // Positions in the list; stickers without a code are never thin.
  const std::vector<Sticker> mixed{item("A", 100, "TAMVIO-42-XL"), item("B", 100), item("C", 100, ""),
                                   item("D", 100, "8901030865275"), item("E", 100, "TAMVIO-43-XL")};
  // A and E, at 0 and 4, have twelve characters. B has no code, C an empty one and D an EAN-13
  // that is wide enough; they are left out but still count towards the positions.
  EXPECT_EQ(StickerPdf::thinBars(mixed, BarcodeSize::medium, StickerLayout::from("roll38x25")),
            (std::vector<std::size_t>{0, 4}));
}

// The box around the dark pixels of a page rendered at 72 dpi, in points.
struct Ink {
  // The sides start inverted, so the first dark pixel sets all four. A page without dark pixels
  // keeps right and bottom at -1.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Ink inkOf(const std::string& pdf) {
  // At 72 dpi a pixel is a point, so pixel positions compare directly with mm().
  const testing::Grey page = testing::render(pdf, 1);
  Ink ink;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.at(x, y) < 160)
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
  return ink;
}

TEST(StickerPdf, DesignedLabels) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdftoppm");
  SKIP_WITHOUT_TOOL("zbarimg");
  const StickerLayout box = StickerLayout::from("box100x50");
  {
    SCOPED_TRACE("heading, bars and the lines that are not blank, as stored, top to bottom");
    const std::string pdf =
        build({designed(" Fragile ", "SKU-77", {"Keep dry", "  ", "", "बासमती चावल"})}, box, BarcodeSize::small);
    // The code's text follows the heading because the bars stand between the heading and the
    // lines. flatText drops spaces, so this does not tell whether " Fragile " was trimmed.
    EXPECT_EQ(flatText(pdf), "FragileSKU-77Keepdryबासमतीचावल");
    EXPECT_EQ(testing::barcodes(pdf, 1), std::vector<std::string>{"SKU-77"});
    // The heading at the top edge, the last line at the bottom edge.
    const auto words = testing::words(pdf);
    ASSERT_FALSE(words.empty());
    // The box label is 50 mm high, so these two limits keep the text within a few points of 1.5 mm
    // from its top and bottom edges.
    EXPECT_LT(words.front().yMin, mm(1.5) + 3);
    EXPECT_GT(words.back().yMax, mm(50 - 1.5) - 4);
  }
  {
    SCOPED_TRACE("only blank texts: the barcode alone, centred");
    // Blank texts still make this a designed label: neither they nor a price of ₹0.00 may appear.
    const std::string pdf = build({designed("  ", "2000000000015", {" ", ""})}, box);
    EXPECT_EQ(flatText(pdf), "2000000000015");
    const Ink ink = inkOf(pdf);
    // Right is the last dark pixel itself, so the ink ends at right + 1. Ink from 100 to 183
    // covers 100 up to 184 and has its centre at 142; the label's centre is at 50 mm, 141.7
    // points.
    EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, mm(50), 1.5);
    EXPECT_NEAR((ink.top + ink.bottom + 1) / 2.0, mm(25), 3);
  }
  {
    SCOPED_TRACE("no barcode: the texts centred down the label");
    const std::string pdf = build({designed("Sale", std::nullopt, {"Half price"})}, box);
    EXPECT_EQ(flatText(pdf), "SaleHalfprice");
    const Ink ink = inkOf(pdf);
    EXPECT_NEAR((ink.top + ink.bottom + 1) / 2.0, mm(25), 3);
    EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, mm(50), 3);
  }
  {
    SCOPED_TRACE("a designed label has no price, no name and no shop");
    // A heading alone is enough to make a designed label, even with no lines, and the shop passed
    // in the options is then left out.
    const Sticker label = designed("Sale", std::nullopt, {});
    EXPECT_EQ(flatText(build({label}, box, BarcodeSize::medium, {.shop = "Sharma Stores"})), "Sale");
  }
}

TEST(StickerPdf, RefusesWhatItCannotPrint) {
  EXPECT_THROW(build({}, StickerLayout::from("a4x65")), std::invalid_argument);
  // Code 128 cannot hold Devanagari letters. The same word is fine as an item name, which is
  // printed as text, but not as a code.
  const std::vector<Sticker> unprintable{item("Tea", 5000, "चावल")};
  EXPECT_THROW(build(unprintable, StickerLayout::from("roll38x25")), print::BarcodeError);
  // Asking for the warnings fails in the same way as building, so a caller that checks for thin
  // bars first meets this error there.
  EXPECT_THROW(StickerPdf::thinBars(unprintable, BarcodeSize::medium, StickerLayout::from("roll38x25")),
               print::BarcodeError);
}

}  // namespace
}  // namespace tamvio::data::labels
