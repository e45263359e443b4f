#pragma once
// What the six built-in page designs share: the constants of each design,
// the values worked out once per bill from them (sizes, colours, pictures)
// and the blocks of the page body, each built by its own file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/printing/print_setup.h"
#include "print/document.h"

namespace tamvio::data::print {
class BillFacts;
}

namespace tamvio::data::bill_pdf::page {

namespace layout = tamvio::print;

// The fixed parameters of one built-in design.
struct Look {
  bool boxed = false;         // blocks in bordered boxes, the table in a full grid
  bool band = false;          // header in a brand-coloured band, grand total in a band
  bool centred = false;       // centred header, large shop name, ruled title strip
  bool colouredHead = false;  // table heading on the brand colour, in white
  bool striped = false;       // every second item row tinted
  bool totalBand = false;     // grand total in a band at 15 pt
  double base = 10;           // base font size on A4
  double pad = 4;             // vertical inset of cells and blocks
  bool landscape = false;     // A4 turned; more table columns
  bool hsnColumn = false;     // the HSN code in its own column, else under the name

  // std::invalid_argument for the designs that have layouts of their own.
  static Look of(domain::printing::RegularDesign design);
};

inline constexpr layout::Colour labelGrey{97, 97, 97};
inline constexpr layout::Colour shopGrey{66, 66, 66};

// The colour moved toward white by `x` (0: unchanged, 1: white), opaque.
layout::Colour mix(layout::Colour colour, double x);
// A stored ARGB colour, always opaque: a brand colour stored without alpha
// must not make the header band and the white text on it vanish.
layout::Colour brandColour(std::uint32_t argb);

// Everything the blocks of one bill's pages read.
struct Page {
  const data::print::BillFacts& facts;
  Look look;
  bool a5 = false;
  double base = 10;
  std::size_t maxColumns = 14;
  layout::Colour brand, tint, stripe, ruleColour;
  std::optional<layout::Picture> logo, signature;
  std::optional<std::string> upiLink;

  Page(const data::print::BillFacts& facts, Look look, bool a5);

  layout::TextStyle style(double size, bool bold = false, layout::Colour colour = layout::black) const {
    return {.size = size, .bold = bold, .colour = colour};
  }
  layout::Stroke rule() const { return {.width = 0.6, .colour = ruleColour}; }
  // A block in a border (boxed looks) or with room above and below.
  layout::Block box(layout::Block child) const;
  // A table cell: inset 4 pt at the sides and `pad` above and below, its
  // extra lines under the text in small grey. Only the item's name wraps:
  // amounts, codes and headings shrink to stay whole on their line when
  // many columns share a narrow page.
  layout::Block cell(const std::string& text, bool right = false, bool bold = false,
                     layout::Colour colour = layout::black) const;
  layout::Block nameCell(const std::string& text, const std::vector<std::string>& extras) const;
  // Cells side by side in equal widths.
  static layout::Block pair(std::vector<layout::Block> cells);
};

// Header and party (invoice_header.cpp).
layout::Block headerBlock(const Page& page, const std::optional<std::string>& copyLabel);
std::optional<layout::Block> cancelledNotice(const Page& page);
layout::Block partyBlock(const Page& page);
// Above the body of every page but the document's first.
layout::PageBlock runningHeader(const Page& page);

// Items table and tax summary (invoice_table.cpp).
layout::Block itemsTable(const Page& page);
std::optional<layout::Block> taxSummaryTable(const Page& page);

// Totals, closing row and closing lines (invoice_totals.cpp).
layout::Block totalsBlock(const Page& page);
layout::Block closingRow(const Page& page);
std::vector<layout::Block> closingLines(const Page& page);

}  // namespace tamvio::data::bill_pdf::page
