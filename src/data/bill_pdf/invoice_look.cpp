/*
 * Turns a chosen design into the values and small building blocks that the page's sections are
 * drawn from. Look::of supplies the design's constants, and the Page constructor combines them
 * with the bill's facts and the paper size. Page keeps a reference to the facts, so they must
 * outlive it. The constructor leaves the logo, signature and UPI link empty, so they have to be
 * set before the blocks that read them are built.
 */
#include "data/bill_pdf/invoice_look.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "data/print/bill_facts.h"

namespace tamvio::data::bill_pdf::page {

using domain::printing::RegularDesign;
using layout::Block;
using layout::Colour;

// Fields a case doesn't name keep their defaults from Look, so the simple design has no flag set.
Look Look::of(RegularDesign design) {
  switch (design) {
    case RegularDesign::classic:
      return {.boxed = true, .base = 9.5, .pad = 4, .hsnColumn = true};
    case RegularDesign::modern:
      return {.band = true, .colouredHead = true, .striped = true, .base = 10, .pad = 4};
    case RegularDesign::simple:
      return {.base = 10, .pad = 5};
    case RegularDesign::bold:
      return {.centred = true, .colouredHead = true, .totalBand = true, .base = 10, .pad = 4};
    case RegularDesign::compact:
      return {.boxed = true, .base = 8, .pad = 2.5, .hsnColumn = true};
    case RegularDesign::wide:
      return {.boxed = true, .base = 9, .pad = 4, .landscape = true, .hsnColumn = true};
    case RegularDesign::typewriter:
    case RegularDesign::distributor:
      break;
  }
  throw std::invalid_argument("this design has a layout of its own");
}

// Moves each channel by the share `x` of its distance to 255: 55 at 0.9 becomes 55 + 180 = 235.
// `x` must stay within 0 to 1 for the result to fit a byte.
Colour mix(Colour colour, double x) {
  auto toward = [x](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(c + (255 - c) * x)); };
  return {toward(colour.r), toward(colour.g), toward(colour.b), 255};
}

// Each cast keeps the low eight bits, so 0x00336699 gives 51, 102, 153.
Colour brandColour(std::uint32_t argb) {
  return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb),
          255};
}

// Members initialise in declaration order, so `brand` must stay declared before `tint` and
// `stripe`. A5 overrides landscape: the wide design gets 10 columns there, not 18.
Page::Page(const data::print::BillFacts& facts, Look look, bool a5)
    : facts(facts),
      look(look),
      a5(a5),
      base(a5 ? look.base - 1 : look.base),
      maxColumns(a5 ? 10 : look.landscape ? 18 : 14),
      brand(brandColour(facts.setup().regular.color)),
      tint(mix(brand, 0.9)),
      stripe(mix(brand, 0.95)),
      ruleColour(look.boxed ? Colour{97, 97, 97} : Colour{189, 189, 189}) {}

Block Page::box(Block child) const {
  if (look.boxed)
    return layout::box(std::move(child), {.padding = layout::Insets::all(look.pad + 2), .border = layout::Border::all(rule())});
  return layout::box(std::move(child), {.padding = {look.pad, 0, look.pad, 0}});
}

Block Page::cell(const std::string& text, bool right, bool bold, Colour colour) const {
  const layout::TextOptions options{.align = right ? layout::Align::end : layout::Align::start, .fit = layout::Fit::shrink};
  return layout::box(layout::text(text, style(base, bold, colour), options), {.padding = {look.pad, 4, look.pad, 4}});
}

// Uses the same insets as cell, so the name's first line starts level with its neighbours.
Block Page::nameCell(const std::string& text, const std::vector<std::string>& extras) const {
  std::vector<Block> lines{layout::text(text, style(base))};
  for (const std::string& extra : extras) lines.push_back(layout::text(extra, style(base - 1.5, false, labelGrey)));
  return layout::box(layout::column(std::move(lines)), {.padding = {look.pad, 4, look.pad, 4}});
}

Block Page::pair(std::vector<Block> cells) {
  for (Block& cell : cells) cell = cell.flex();
  return layout::row(std::move(cells));
}

}  // namespace tamvio::data::bill_pdf::page
