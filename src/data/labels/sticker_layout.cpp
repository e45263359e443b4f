/*
 * Turns a stored label size into the geometry that the PDF builder places labels by. An id
 * resolves to a preset or a clamped custom size, and the page format then follows from that
 * layout's counts, sizes and gap.
 */
#include "data/labels/sticker_layout.h"

namespace tamvio::data::labels {

namespace {

constexpr double smallestMm = 10, largestMm = 200;

// Written so that a stored size that is not a number (NaN) takes the
// smallest size rather than passing through.
double clampedSize(double mm) {
  if (!(mm >= smallestMm)) return smallestMm;
  return mm > largestMm ? largestMm : mm;
}

}  // namespace

const std::vector<StickerLayout>& StickerLayout::presets() {
  // Values go by position, in the order the struct declares its fields. A sheet's grid must fit
  // A4: a4x65 reaches 4.7 + 5 × 38.1 + 4 × 2.5 = 205.2 mm of 210 across.
  static const std::vector<StickerLayout> all{
      {"jewel30x12", 30, 12, 0, 0, 0, 1, 1},
      {"roll38x25", 38, 25, 0, 0, 0, 1, 1},
      {"roll50x25", 50, 25, 0, 0, 0, 1, 1},
      {"roll2x38x25", 38, 25, 0, 0, 2, 2, 1},
      {"roll2x50x25", 50, 25, 0, 0, 2, 2, 1},
      {"tag50x75", 50, 75, 0, 0, 0, 1, 1},
      {"box100x50", 100, 50, 0, 0, 0, 1, 1},
      {"carton100x150", 100, 150, 0, 0, 0, 1, 1},
      {"a4x65", 38.1, 21.2, 4.7, 10.7, 2.5, 5, 13},
      {"a4x24", 64, 33.9, 7.2, 13.1, 2.5, 3, 8},
  };
  return all;
}

StickerLayout StickerLayout::from(std::string_view id, std::optional<double> w, std::optional<double> h) {
  if (id == "custom" && w && h) return custom(*w, *h);
  for (const StickerLayout& preset : presets())
    if (preset.id == id) return preset;
  for (const StickerLayout& preset : presets())
    if (preset.id == "a4x65") return preset;
  return presets().front();  // not reached: the sheet is a preset
}

StickerLayout StickerLayout::custom(double widthMm, double heightMm) {
  return {"custom", clampedSize(widthMm), clampedSize(heightMm), 0, 0, 0, 1, 1};
}

print::PageFormat StickerLayout::pageFormat() const {
  // The PDF builder drops these margins and places labels by the layout's own.
  if (sheet()) return print::PageFormat::a4().withMargins(print::Insets::all(print::mm(20)));
  // One gap fewer than labels: roll2x38x25 gives 2 × 38 + 2 = 78 mm.
  const double across = labelsAcross * widthMm + (labelsAcross - 1) * gapMm;
  return {print::mm(across), print::mm(heightMm)};
}

BarcodeSize barcodeSizeFrom(std::optional<std::string_view> name) {
  return name ? barcodeSizeNames.findOr(*name, BarcodeSize::medium) : BarcodeSize::medium;
}

double widthShare(BarcodeSize size) {
  switch (size) {
  case BarcodeSize::small:
    return 0.55;
  case BarcodeSize::large:
    return 1.0;
  // Medium: a 38 mm label with 1.5 mm padding has 35 mm inside, so 28 mm of bars.
  default:
    return 0.8;
  }
}

}  // namespace tamvio::data::labels
