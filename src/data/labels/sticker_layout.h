#pragma once
// The geometry of price stickers and barcode labels: the size of one label
// and where the labels stand on a page, and how wide their barcode is.
// Lengths are millimetres as reals, as label makers give them (38.1 × 21.2).
//
// A layout with more than one row is an A4 sheet of labels; a layout with
// one row is a roll, each page of which is one row of labels.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enum_codes.h"
#include "print/document.h"

namespace tamvio::data::labels {

struct StickerLayout {
  std::string id;                            // a preset's id, or "custom"
  double widthMm = 0, heightMm = 0;          // of one label
  double marginLeftMm = 0, marginTopMm = 0;  // of the first label, from the page's top-left corner
  double gapMm = 0;                          // between two labels side by side; rows touch
  int labelsAcross = 1, labelsDown = 1;

  // The presets in the order the label screens offer them (the custom size
  // follows them there). Their ids are stored under "sticker_size".
  static const std::vector<StickerLayout>& presets();

  // The layout of a stored id: "custom" with both stored sizes gives
  // custom(w, h); a preset's id that preset; anything else, "custom"
  // without both sizes included, the "a4x65" sheet.
  static StickerLayout from(std::string_view id, std::optional<double> w = std::nullopt,
                            std::optional<double> h = std::nullopt);
  // One label of the size, each side kept within 10 to 200 mm; no margins, no gap.
  static StickerLayout custom(double widthMm, double heightMm);

  bool sheet() const { return labelsDown > 1; }
  int perPage() const { return labelsAcross * labelsDown; }
  // For the printing service: A4 portrait with 20 mm margins that only the
  // print dialog sees for a sheet; for a roll one row of labels, no margins.
  ::tamvio::print::PageFormat pageFormat() const;

  friend bool operator==(const StickerLayout&, const StickerLayout&) = default;
};

// How wide a label's barcode is, as a share of the label's inner width.
// Stored by name under "sticker_barcode"; the names are a stored format.
enum class BarcodeSize { small, medium, large };
inline constexpr core::EnumCodes<BarcodeSize, 3> barcodeSizeNames{{"small", "medium", "large"}};

// The size of a stored name; any other name, or none, gives medium.
BarcodeSize barcodeSizeFrom(std::optional<std::string_view> name);
// 0.55, 0.8 and 1.
double widthShare(BarcodeSize size);

}  // namespace tamvio::data::labels
