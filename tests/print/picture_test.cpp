// Pictures and vector shapes: refused when they are no picture, embedded once
// however often they are shown, painted where they are placed.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "pdf_tools.h"
#include "print/document.h"
#include "print/print_error.h"
#include "print_test_support.h"

namespace tamvio::print {
namespace {

using testing::renderSections;

// A 2 × 1 PNG: a red pixel and a blue one.
const std::string redBluePng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x06\x00"
    "\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x42\xff\x01\x0f\xf9\x03"
    "\xfd\x85\x11\x99\x76\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    71);

// Overwrites the two sizes in a PNG header: 8 signature bytes, 4 of chunk length and 4 of chunk
// type come first, so the width is at bytes 16 to 19 and the height at 20 to 23. The string must
// hold at least 24 bytes. It is taken by value, so the shared picture stays as it is.
std::string withHeaderSize(std::string png, unsigned width, unsigned height) {
  for (int i = 0; i < 4; ++i) {
    // PNG stores numbers with the highest byte first: 100000 is 0x000186A0 and goes in as 00 01 86
    // A0.
    png[16 + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xff);
    png[20 + i] = static_cast<char>((height >> (24 - 8 * i)) & 0xff);
  }
  return png;
}

TEST(PrintPicture, BytesThatAreNoPictureAreRefused) {
  // The unchanged picture must load first, or the refusals below would prove nothing.
  EXPECT_EQ(Picture::png(redBluePng).width(), 2);
  struct Case {
    const char* label;
    std::string bytes;
  };
  for (const Case& c : std::vector<Case>{
           {"no bytes", ""},
           {"not a PNG", "GIF89a and then some more bytes of no picture"},
           {"cut short", redBluePng.substr(0, 40)},
           {"a header claiming a huge picture", withHeaderSize(redBluePng, 100000, 100000)},
           {"a header whose sides overflow their product", withHeaderSize(redBluePng, 0xFFFFFFFFu, 0xFFFFFFFFu)},
           {"a header claiming no pixels", withHeaderSize(redBluePng, 0, 1)},
       }) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(Picture::png(c.bytes), PictureError);
  }
  // 2 × 2 pixels at four bytes each need 16 bytes; this is one short.
  EXPECT_THROW(Picture::rgba(2, 2, std::string(15, '\0')), PictureError);
  EXPECT_THROW(Picture::rgba(0, 0, ""), PictureError);
  // 2^15 × 2^15 pixels at four bytes each make 2^32 bytes, a size that would wrap to 0 in 32-bit
  // arithmetic.
  EXPECT_THROW(Picture::rgba(1 << 15, 1 << 15, ""), PictureError);
}

TEST(PrintPicture, OnePictureShownInEveryCopyIsEmbeddedOnce) {
  SKIP_WITHOUT_TOOL("pdfimages");
  Picture logo = Picture::png(redBluePng);
  Block shown = picture(logo, 40);
  std::vector<Section> copies;
  // Each copy holds the same block, so all three refer to one picture.
  for (int copy = 0; copy < 3; ++copy) copies.push_back({.format = PageFormat::a5(), .content = {shown, text("Copy")}});
  std::string listed = testing::runOnPdf(renderSections(copies), {"pdfimages", "-list", "{}"}).out;
  // page num type width height color comp bpc enc interp object ID ...
  std::istringstream lines(listed);
  std::string line;
  // Two lines are dropped before the rows: the column names and the dashes under them.
  std::getline(lines, line);
  std::getline(lines, line);
  std::set<std::string> objects;
  int rows = 0;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string page, num, type, width, height, colour, comp, bpc, enc, interp, object;
    f >> page >> num >> type >> width >> height >> colour >> comp >> bpc >> enc >> interp >> object;
    // A transparency mask is listed as a row of another type and must not be counted as a picture.
    if (type != "image") continue;
    ++rows;
    objects.insert(object);
    EXPECT_EQ(width, "2");
    EXPECT_EQ(height, "1");
  }
  // One row for each showing, yet one object number among them: the row count proves that the set
  // is small through sharing, not because copies are missing.
  EXPECT_EQ(rows, 3) << listed;
  EXPECT_EQ(objects.size(), 1u) << listed;
}

// A 200 × 200 pt page rendered at 72 dpi: pixel (x, y) is point (x, y).
TEST(PrintPicture, ShapesBoxesAndPicturesPaintWhereTheyArePlaced) {
  SKIP_WITHOUT_TOOL("pdftoppm");
  // The shapes have their own 2 × 2 units. Drawn 100 pt wide, each unit is 50 pt, so the dark
  // squares cover 0 to 50 and 50 to 100 on both axes.
  Shapes checker{.width = 2, .height = 2, .rects = {{0, 0, 1, 1}, {1, 1, 1, 1}}};
  std::string red(4, '\0');
  // Bytes 0 and 3 are red and alpha: one opaque red pixel.
  red[0] = '\xff';
  red[3] = '\xff';
  Block grey = box(Block(), {.border = Border::all({.width = 4}), .fill = Colour{128, 128, 128}});
  std::string pdf = renderSections({{
      .format = PageFormat{200, 200},
      .content = {canvas(200, 200,
                         {
                             {0, 0, shapes(checker, 100, 100)},
                             {100, 0, picture(Picture::rgba(1, 1, red), 50).width(50)},
                             {100, 100, grey.width(100).height(100)},
                             {0, 150, rule({.width = 4, .dash = {10, 10}}).width(100).height(10)},
                         })},
  }});
  testing::Grey page = testing::render(pdf, 1);
  // at() finds a pixel by the width and checks no bounds, so the probes make sense only on a page
  // of the expected size.
  ASSERT_EQ(page.width, 200);
  struct Probe {
    const char* what;
    int x, y, low, high;
  };
  // The probes stay clear of edges, and the ranges leave room for smoothing. Pure red turns to a
  // grey of about 0.299 × 255 = 76, hence 60 to 95. The rule is 4 pt thick in the middle of a 10
  // pt slot from y = 150, so y = 155 hits it, and x = 5, 15 and 25 fall in a dash, a gap and a
  // dash.
  for (const Probe& p : std::vector<Probe>{
           {"checker, top-left square", 25, 25, 0, 40},
           {"checker, top-right square", 75, 25, 215, 255},
           {"checker, bottom-right square", 75, 75, 0, 40},
           {"checker, bottom-left square", 25, 75, 215, 255},
           {"red picture", 125, 25, 60, 95},
           {"beside the picture", 175, 25, 215, 255},
           {"grey fill", 150, 150, 110, 145},
           {"box border, left", 101, 150, 0, 40},
           {"box border, bottom", 150, 198, 0, 40},
           {"dash", 5, 155, 0, 40},
           {"gap of the dash", 15, 155, 215, 255},
           {"second dash", 25, 155, 0, 40},
       }) {
    SCOPED_TRACE(p.what);
    EXPECT_GE(page.at(p.x, p.y), p.low);
    EXPECT_LE(page.at(p.x, p.y), p.high);
  }
}

}  // namespace
}  // namespace tamvio::print
