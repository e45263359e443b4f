#include "data/labels/sticker_pdf.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/money.h"
#include "domain/barcode/ean13.h"
#include "print/barcode.h"
#include "print/block.h"

namespace tamvio::data::labels {

namespace layout = tamvio::print;
using layout::Block;
using layout::TextStyle;

namespace {

// Two dots of a 203 dpi label printer, in points: a narrower bar prints as
// one dot or none, and scanners no longer read the code.
constexpr double thinnestBar = 2 * 72.0 / 203;

// What both label designs derive from the label's size.
struct Measures {
  double s;          // the font scale: 1 on a 38 × 25 mm label
  bool small;        // under 16 mm tall: tighter padding, no code under the bars
  double padding;    // points, on all four sides
  double barsWidth;  // points

  static Measures of(const StickerLayout& l, BarcodeSize size) {
    const double s = std::clamp(std::min(l.heightMm / 25, l.widthMm / 38), 0.55, 3.0);
    const bool small = l.heightMm < 16;
    const double paddingMm = small ? 0.8 : 1.5;
    return {s, small, layout::mm(paddingMm), layout::mm((l.widthMm - 2 * paddingMm) * widthShare(size))};
  }
};

bool hasCode(const Sticker& sticker) { return sticker.barcode && !sticker.barcode->empty(); }

bool blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

layout::Barcode barsOf(const std::string& code) {
  const bool ean = domain::barcode::Ean13::isValid(code);
  return layout::barcode(ean ? layout::Symbology::ean13 : layout::Symbology::code128, code);
}

std::string rupees(std::int64_t paise) { return core::Money(paise).format(); }

// One line shrunk (never enlarged) to the inner width, centred.
Block fitted(const std::string& text, const TextStyle& style) {
  return layout::text(text, style, {.align = layout::Align::centre, .fit = layout::Fit::shrink});
}

// Takes the height its column leaves, at most 0.4 of its width and 6 points
// (scaled), centred in it.
Block bars(const std::string& code, const Measures& m) {
  layout::BarcodeLook look{.width = m.barsWidth, .maxHeight = 0.4 * m.barsWidth + 6 * m.s};
  if (!m.small) look.text = TextStyle{.size = 5 * m.s};
  return layout::barcodeBlock(barsOf(code), look).grow();
}

// From the top: the shop, the name, the price line (the MRP when there is
// one), the sale price below a higher MRP, and the barcode in what is left.
Block priceSticker(const Sticker& sticker, const StickerLayout& l, const Measures& m,
                   const std::optional<std::string>& shop) {
  const double s = m.s;
  const bool tall = l.heightMm >= 24;
  std::vector<Block> lines;
  if (shop && !blank(*shop) && tall) lines.push_back(fitted(*shop, {.size = 5 * s}));
  lines.push_back(layout::text(sticker.name, {.size = 7.5 * s, .bold = true},
                               {.align = layout::Align::centre, .maxLines = tall ? 2 : 1}));
  std::string price = rupees(sticker.pricePaise);
  if (sticker.mrpPaise) price = m.small ? rupees(*sticker.mrpPaise) : "MRP " + rupees(*sticker.mrpPaise);
  lines.push_back(fitted(price, {.size = 9 * s, .bold = true}));
  if (sticker.mrpPaise && sticker.pricePaise < *sticker.mrpPaise && !m.small)
    lines.push_back(fitted("Price " + rupees(sticker.pricePaise), {.size = 7 * s}));
  if (hasCode(sticker)) lines.push_back(bars(*sticker.barcode, m));
  return layout::column(std::move(lines));
}

// The heading, the barcode and the lines that are not blank, as stored.
Block designedLabel(const Sticker& sticker, const Measures& m) {
  std::vector<Block> lines;
  if (sticker.header && !blank(*sticker.header))
    lines.push_back(fitted(*sticker.header, {.size = 6.5 * m.s, .bold = true}));
  if (hasCode(sticker)) lines.push_back(bars(*sticker.barcode, m));
  for (const std::string& line : *sticker.lines)
    if (!blank(line)) lines.push_back(fitted(line, {.size = 5.5 * m.s}));
  return layout::column(std::move(lines));
}

Block label(const Sticker& sticker, const StickerLayout& l, const Measures& m, const std::optional<std::string>& shop) {
  // A barcode fills the room its texts leave, so its column takes the whole
  // label; a designed label without one is centred down the label.
  const bool centred = sticker.designed() && !hasCode(sticker);
  Block content = sticker.designed() ? designedLabel(sticker, m) : priceSticker(sticker, l, m, shop);
  return layout::box(std::move(content), {.padding = layout::Insets::all(m.padding),
                                          .align = centred ? layout::Cross::centre : layout::Cross::stretch})
      .width(layout::mm(l.widthMm))
      .height(layout::mm(l.heightMm));
}

}  // namespace

std::string StickerPdf::build(const layout::Fonts& fonts, const std::vector<Sticker>& stickers, BarcodeSize size,
                              const StickerLayout& l, const StickerOptions& options) {
  if (stickers.empty()) throw std::invalid_argument("no stickers to print");
  const Measures m = Measures::of(l, size);
  const int perPage = std::max(1, l.perPage());
  const std::size_t skipped = l.sheet() ? static_cast<std::size_t>(std::clamp(options.start, 1, perPage) - 1) : 0;
  const layout::PageFormat page = l.pageFormat().withMargins({});

  layout::Document document({.title = "Stickers"});
  const std::size_t positions = skipped + stickers.size();
  for (std::size_t first = 0; first < positions; first += static_cast<std::size_t>(perPage)) {
    std::vector<layout::Placed> placed;
    for (int k = 0; k < perPage && first + k < positions; ++k) {
      if (first + k < skipped) continue;
      const int column = k % l.labelsAcross, row = k / l.labelsAcross;
      placed.push_back({layout::mm(l.marginLeftMm + column * (l.widthMm + l.gapMm)),
                        layout::mm(l.marginTopMm + row * l.heightMm),
                        label(stickers[first + k - skipped], l, m, options.shop)});
    }
    document.add({.format = page,
                  .content = {layout::canvas(page.width, page.height, std::move(placed))},
                  .flow = layout::Flow::fixedPage});
  }
  return document.render(fonts);
}

std::vector<std::size_t> StickerPdf::thinBars(const std::vector<Sticker>& stickers, BarcodeSize size,
                                              const StickerLayout& l) {
  const Measures m = Measures::of(l, size);
  std::vector<std::size_t> thin;
  for (std::size_t i = 0; i < stickers.size(); ++i)
    if (hasCode(stickers[i]) && barsOf(*stickers[i].barcode).moduleWidth(m.barsWidth) < thinnestBar) thin.push_back(i);
  return thin;
}

}  // namespace tamvio::data::labels
