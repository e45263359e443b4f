// EAN-13 and Code 128 bars drawn as vector shapes, read back from the
// rendered page, with and without the code printed under them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_tools.h"
#include "print/barcode.h"
#include "print_test_support.h"

namespace tamvio::print {
namespace {

// One barcode in a box of `room` points' height at the page's top-left
// corner (10, 10).
std::string pageWith(const Barcode& code, const BarcodeLook& look, double room) {
  // The box is exactly as wide as the bars, so no spare room is left beside them. At 45 mm, about
  // 127.6 points, it fits between the margins of a page 226.8 points wide.
  return testing::renderSections({{.format = PageFormat{mm(80), mm(60)}.withMargins(Insets::all(10)),
                                   .content = {barcodeBlock(code, look).width(look.width).height(room)}}});
}

struct ReadCase {
  const char* label;
  Symbology symbology;
  const char* code;
};

TEST(PrintBarcode, ReadsBackWithAndWithoutTheCodeUnderTheBars) {
  SKIP_WITHOUT_TOOL("zbarimg");
  SKIP_WITHOUT_TOOL("pdftoppm");
  SKIP_WITHOUT_TOOL("pdftotext");
  const ReadCase cases[] = {
      {"EAN-13 of an in-store code", Symbology::ean13, "2000000000015"},
      {"EAN-13 of a maker's code", Symbology::ean13, "8901030865275"},
      {"Code 128 of digits", Symbology::code128, "123456789012"},
      {"Code 128 of letters, digits and signs", Symbology::code128, "SKU-42.b/x"},
  };
  for (const ReadCase& c : cases) {
    for (const bool withText : {true, false}) {
      SCOPED_TRACE(std::string(c.label) + (withText ? ", with text" : ", bars only"));
      BarcodeLook look{.width = mm(45), .maxHeight = 60};
      if (withText) look.text = TextStyle{.size = 7};
      const std::string pdf = pageWith(barcode(c.symbology, c.code), look, 60);
      // Comparing with a whole one-element list also fails when the reader finds a second barcode,
      // or none.
      EXPECT_EQ(testing::barcodes(pdf, 1), std::vector<std::string>{c.code});
      // Extracted text ends its page with a form feed and may hold spaces between characters. No
      // code in the table contains a space, so nothing of it is lost here.
      const std::string printed = testing::withoutSpaces(testing::pageText(pdf, 1));
      EXPECT_EQ(printed, withText ? c.code : "");
    }
  }
}

TEST(PrintBarcode, BarsSpanTheirWholeExtentWithoutQuietZones) {
  struct Case {
    const char* label;
    Symbology symbology;
    const char* code;
    // EAN-13 adds up to 3 + 42 + 5 + 42 + 3 = 95. In Code 128 the start, the six pairs and the
    // check take 11 modules each and the stop 13, so 8 * 11 + 13 = 101.
    int modules;
  };
  // EAN-13 is always 95 modules; Code 128 of twelve digits packs them in
  // pairs: start, six pairs, check and stop make 101.
  const Case cases[] = {
      {"EAN-13", Symbology::ean13, "2000000000015", 95},
      {"Code 128 of digits", Symbology::code128, "123456789012", 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Barcode code = barcode(c.symbology, c.code);
    EXPECT_EQ(code.modules, c.modules);
    ASSERT_FALSE(code.bars.rects.empty());
    // Both start at the opposite edge, so that the first bar already pulls them in to its own
    // sides.
    double left = code.bars.width, right = 0;
    for (const Rect& r : code.bars.rects) {
      left = std::min(left, r.x);
      right = std::max(right, r.x + r.width);
      EXPECT_DOUBLE_EQ(r.y, 0);
      EXPECT_DOUBLE_EQ(r.height, code.bars.height) << "every bar as long as the others";
    }
    EXPECT_DOUBLE_EQ(left, 0);
    EXPECT_DOUBLE_EQ(right, code.bars.width);
    // At half a point per module, 95 modules take 47.5 points, and dividing that back must give
    // 0.5.
    EXPECT_DOUBLE_EQ(code.moduleWidth(c.modules * 0.5), 0.5);
  }
}

TEST(PrintBarcode, RefusesCodesTheSymbologyCannotCarry) {
  // The digits of 200000000001, weighted 1 and 3 in turn, sum to 2 + 3 = 5, so the check digit is
  // 5 and a 6 is wrong. 96385074 is valid as EAN-8, so it is the length that rules it out. The
  // last code is four alphabets, 104 letters.
  const ReadCase cases[] = {
      {"EAN-13 with a wrong check digit", Symbology::ean13, "2000000000016"},
      {"EAN-13 of 12 digits", Symbology::ean13, "200000000001"},
      {"EAN-8 digits as EAN-13", Symbology::ean13, "96385074"},
      {"EAN-13 with an add-on", Symbology::ean13, "2000000000015+12"},
      {"EAN-13 with a letter", Symbology::ean13, "200000000001A"},
      {"Code 128 of Devanagari", Symbology::code128, "चावल"},
      {"Code 128 of nothing", Symbology::code128, ""},
      {"Code 128 too long for a symbol", Symbology::code128,
       "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(barcode(c.symbology, c.code), BarcodeError);
  }
}

// Dark pixels of the column at x, as [first, last] rows; {-1, -1} when none.
std::pair<int, int> darkRows(const testing::Grey& page, int x) {
  int first = -1, last = -1;
  for (int y = 0; y < page.height; ++y) {
    // The darker half of the grey scale counts as dark. Light rows between two dark ones do not
    // show in the result.
    if (page.at(x, y) >= 128) continue;
    if (first < 0) first = y;
    last = y;
  }
  return {first, last};
}

TEST(PrintBarcode, FillsItsRoomUpToTheHeightLimitCentredBothWays) {
  SKIP_WITHOUT_TOOL("pdftoppm");
  // 200 points of room across, bars 100 wide: they start at 10 + 50.
  const Barcode code = barcode(Symbology::ean13, "2000000000015");
  struct Case {
    const char* label;
    double room, maxHeight;
    int top, bottom;  // of the bars, in points from the page's top edge
  };
  // A room of 100 leaves 40 points over, 20 above and 20 below, so the bars run from 10 + 20 = 30
  // to 90. A room of 40 is under the limit, and the bars run from 10 to 50.
  const Case cases[] = {
      {"room above the limit: the limit, centred", 100, 60, 30, 90},
      {"room below the limit: all of it", 40, 60, 10, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string pdf = testing::renderSections(
        {{.format = PageFormat{400, 200}.withMargins(Insets::all(10)),
          .content = {barcodeBlock(code, {.width = 100, .maxHeight = c.maxHeight}).width(200).height(c.room)}}});
    const testing::Grey page = testing::render(pdf, 1);
    // The first guard bar is a module (about one point) wide at 60.
    const auto [top, bottom] = darkRows(page, 60);
    EXPECT_NEAR(top, c.top, 1);
    // darkRows gives the last dark row itself: bars ending at 90 fill the rows up to 89.
    EXPECT_NEAR(bottom, c.bottom - 1, 1);
    // The bars run from 60 to 160; the columns checked stand two points off, so that a blurred
    // edge does not count.
    EXPECT_EQ(darkRows(page, 58).first, -1) << "nothing left of the bars";
    EXPECT_EQ(darkRows(page, 162).first, -1) << "nothing right of the bars";
  }
}

TEST(PrintBarcode, TheCodeTakesItsLineFromTheBottomOfTheRoom) {
  SKIP_WITHOUT_TOOL("pdftoppm");
  SKIP_WITHOUT_TOOL("pdftotext");
  const Barcode code = barcode(Symbology::code128, "123456789012");
  const std::string pdf = testing::renderSections(
      {{.format = PageFormat{400, 200}.withMargins(Insets::all(10)),
        .content = {
            barcodeBlock(code, {.width = 150, .maxHeight = 60, .text = TextStyle{.size = 8}}).width(150).height(60)}}});
  const auto words = testing::words(pdf);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].text, "123456789012");
  EXPECT_LE(words[0].yMax, 70.5);
  EXPECT_GT(words[0].xMin, 10);
  EXPECT_LT(words[0].xMax, 160);
  // The bars end where the code's line begins.
  const auto [top, bottom] = darkRows(testing::render(pdf, 1), 11);
  // Column 11 lies inside the first bar, which is two modules wide: 2 * 150 / 101, about 3 points
  // from x = 10.
  EXPECT_NEAR(top, 10, 1);
  EXPECT_LT(bottom, words[0].yMin);
  // The code's line may take at most 1.6 times its size, 12.8 points, so the bars must reach below
  // 57.2.
  EXPECT_GT(bottom, 70 - 8 * 1.6);
}

TEST(PrintBarcode, NoRoomForBarsDrawsNeitherBarsNorCode) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const Barcode code = barcode(Symbology::code128, "ABC");
  // Six points are less than a line of 8-point text, so nothing is left for bars, and the code
  // must not be printed alone. The text after it shows that the layout goes on.
  const std::string pdf = testing::renderSections(
      {{.format = PageFormat{200, 100}.withMargins(Insets::all(10)),
        .content = {barcodeBlock(code, {.width = 80, .maxHeight = 40, .text = TextStyle{.size = 8}}).height(6),
                    text("after")}}});
  EXPECT_EQ(testing::withoutSpaces(testing::pageText(pdf, 1)), "after");
}

}  // namespace
}  // namespace tamvio::print
