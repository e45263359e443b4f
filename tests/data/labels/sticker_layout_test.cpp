// Label layouts from their stored id and sizes, their page formats, and the
// barcode sizes from their stored names.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "data/labels/sticker_layout.h"

namespace tamvio::data::labels {
namespace {

// Puts the compared fields on one line, so a failed check shows them together. The %g format drops
// trailing zeros, so 38.0 reads "38" and 38.1 reads "38.1"; it keeps six significant digits, and
// finer differences do not show.
std::string describe(const StickerLayout& l) {
  auto n = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return std::string(text);
  };
  return l.id + " " + n(l.widthMm) + "x" + n(l.heightMm) + " at " + n(l.marginLeftMm) + "," + n(l.marginTopMm) +
         " gap " + n(l.gapMm) + " " + std::to_string(l.labelsAcross) + "x" + std::to_string(l.labelsDown);
}

TEST(StickerLayout, PresetsInTheOrderTheScreensOfferThem) {
  std::string all;
  for (const StickerLayout& preset : StickerLayout::presets()) all += describe(preset) + "\n";
  // One string for the whole list pins the order, the count and the sizes together, so a preset
  // added, moved or resized fails here.
  EXPECT_EQ(all,
            "jewel30x12 30x12 at 0,0 gap 0 1x1\n"
            "roll38x25 38x25 at 0,0 gap 0 1x1\n"
            "roll50x25 50x25 at 0,0 gap 0 1x1\n"
            "roll2x38x25 38x25 at 0,0 gap 2 2x1\n"
            "roll2x50x25 50x25 at 0,0 gap 2 2x1\n"
            "tag50x75 50x75 at 0,0 gap 0 1x1\n"
            "box100x50 100x50 at 0,0 gap 0 1x1\n"
            "carton100x150 100x150 at 0,0 gap 0 1x1\n"
            "a4x65 38.1x21.2 at 4.7,10.7 gap 2.5 5x13\n"
            "a4x24 64x33.9 at 7.2,13.1 gap 2.5 3x8\n");
  // A page holds labels across times labels down: 5 × 13 = 65 here and 3 × 8 = 24 below.
  EXPECT_EQ(StickerLayout::from("a4x65").perPage(), 65);
  EXPECT_EQ(StickerLayout::from("a4x24").perPage(), 24);
}

TEST(StickerLayout, FromAStoredIdAndSizes) {
  // NaN compares false with every number, so it can slip through a clamp made of plain
  // comparisons. The case that uses it expects the lower limit, 10, whatever the sign.
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* label;
    const char* id;
    std::optional<double> w, h;
    const char* expected;
  };
  const Case cases[] = {
      {"a preset", "roll2x50x25", std::nullopt, std::nullopt, "roll2x50x25 50x25 at 0,0 gap 2 2x1"},
      {"a preset ignores stored sizes", "box100x50", 20.0, 20.0, "box100x50 100x50 at 0,0 gap 0 1x1"},
      {"custom within the limits", "custom", 45.5, 30.0, "custom 45.5x30 at 0,0 gap 0 1x1"},
      {"custom clamped both ways", "custom", 5.0, 500.0, "custom 10x200 at 0,0 gap 0 1x1"},
      {"custom at the limits", "custom", 10.0, 200.0, "custom 10x200 at 0,0 gap 0 1x1"},
      {"custom of sizes that are no number", "custom", nan, -nan, "custom 10x10 at 0,0 gap 0 1x1"},
      {"custom without a height", "custom", 40.0, std::nullopt, "a4x65 38.1x21.2 at 4.7,10.7 gap 2.5 5x13"},
      {"custom without a width", "custom", std::nullopt, 40.0, "a4x65 38.1x21.2 at 4.7,10.7 gap 2.5 5x13"},
      {"an id that names no preset", "roll99x99", std::nullopt, std::nullopt,
       "a4x65 38.1x21.2 at 4.7,10.7 gap 2.5 5x13"},
      {"an id in other letters", "A4X24", std::nullopt, std::nullopt, "a4x65 38.1x21.2 at 4.7,10.7 gap 2.5 5x13"},
      {"nothing stored", "", std::nullopt, std::nullopt, "a4x65 38.1x21.2 at 4.7,10.7 gap 2.5 5x13"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(StickerLayout::from(c.id, c.w, c.h)), c.expected) << c.label;
  // Both ways of making a custom layout keep the same limits: 250 comes down to 200 and 3 goes up
  // to 10.
  EXPECT_EQ(StickerLayout::custom(250, 3), StickerLayout::from("custom", 200, 10));
}

// A point is 1/72 inch, so 38 mm is 38 × 72 / 25.4 = 107.717 points. A roll's page is one row of
// labels: 50 + 2 + 50 = 102 mm, or 289.134 points.
TEST(StickerLayout, PageFormatForThePrintingService) {
  struct Case {
    const char* label;
    StickerLayout layout;
    double width, height, margin;  // points
  };
  const Case cases[] = {
      {"a sheet: A4 with margins for the print dialog", StickerLayout::from("a4x24"), 595.28, 841.89, 56.693},
      {"one label across", StickerLayout::from("roll38x25"), 107.717, 70.866, 0},
      {"two labels across with the gap between", StickerLayout::from("roll2x50x25"), 289.134, 70.866, 0},
      {"a custom size", StickerLayout::custom(60, 40), 170.079, 113.386, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto format = c.layout.pageFormat();
    // The tolerance is tighter than the rounding of A4: 210 mm converts to 595.276 points, so the
    // sheet's 595.28 has to come from the rounded size and not from a conversion.
    EXPECT_NEAR(format.width, c.width, 0.001);
    EXPECT_NEAR(format.height, c.height, 0.001);
    for (double side : {format.margins.top, format.margins.right, format.margins.bottom, format.margins.left})
      EXPECT_NEAR(side, c.margin, 0.001);
  }
}

// Names match by exact letters. "Large", an empty name and no name at all each give medium, so a
// bad stored value still prints at a usable width.
TEST(BarcodeSize, FromAStoredName) {
  struct Case {
    std::optional<std::string_view> name;
    BarcodeSize expected;
    double share;
  };
  const Case cases[] = {
      {"small", BarcodeSize::small, 0.55}, {"medium", BarcodeSize::medium, 0.8},
      {"large", BarcodeSize::large, 1.0},  {"Large", BarcodeSize::medium, 0.8},
      {"", BarcodeSize::medium, 0.8},      {std::nullopt, BarcodeSize::medium, 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.value_or("(none)")));
    EXPECT_EQ(barcodeSizeFrom(c.name), c.expected);
    EXPECT_DOUBLE_EQ(widthShare(barcodeSizeFrom(c.name)), c.share);
  }
  for (const BarcodeSize size : {BarcodeSize::small, BarcodeSize::medium, BarcodeSize::large})
    EXPECT_EQ(barcodeSizeFrom(barcodeSizeNames.code(size)), size) << "a stored name reads back";
}

}  // namespace
}  // namespace tamvio::data::labels
