#pragma once
// The bill grid's columns: which of the print setup's table columns the grid
// shows, in which order, how wide each is, where the dividers of the two
// column pairs (discount and GST) stand, and the grid's totals line. Widths
// come from a fixed table times the text scale and never from measured text,
// so the header, every row and the totals line line up.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/documents/document_kind.h"
#include "domain/printing/print_setup.h"
#include "domain/products/product_settings.h"

namespace tamvio::domain::tax {
struct InvoiceResult;
}

namespace tamvio::features::billpage {

class BillDraft;

// What decides the grid's columns besides the setup itself.
struct GridColumnFacts {
  bool regularGst = false;  // the bill's firm is a regular GST firm
  domain::documents::DocumentKind kind = domain::documents::DocumentKind::sale;
  std::vector<std::optional<std::string>> fieldNames{};  // custom item field names, slot 1 first
};

// The columns of the setup (never customised: the bill page's short set)
// that have data behind them and show here; the GST pair moved before a
// discount column that stood before it.
std::vector<domain::printing::TableColumn> gridColumns(const domain::printing::PrintSetup& setup,
                                                       const domain::products::ProductSettings& items,
                                                       const GridColumnFacts& facts);

struct GridCols {
  static constexpr int gap = 6;         // between two columns
  static constexpr int trailing = 40;   // the delete button's box after the last column
  static constexpr int frame = 18;      // the grid's own border and padding

  std::vector<std::string> keys;
  double scale = 1.0;

  // The text scale held within 1 ... 2.
  static double clampScale(double textScale);
  // The base width times the scale; the name column's is its least width.
  int width(std::string_view key) const;
  // Every column with its gap, the delete box and the frame.
  int minWidth() const;
  // Whether the gap before column `index` is a divider: a pair's outer edges
  // (its two members are parted by a blank gap).
  bool dividerBefore(std::size_t index) const;
  // The left edge and width of each column in a line `lineWidth` wide (the
  // delete box not counted); the name column takes what is left over.
  std::vector<std::pair<int, int>> spans(int lineWidth) const;
  // Headings of these columns stand on the right.
  static bool numeric(std::string_view key);

  friend bool operator==(const GridCols&, const GridCols&) = default;
};

// The totals line over the draft's filled rows: the quantities as typed,
// whatever their units; the rows' own discounts; the tax, taxable value and
// total of their preview lines (shipping and charges left out). A row too
// large to work out adds no discount.
struct GridTotals {
  std::int64_t qtyMilli = 0;
  std::int64_t discountPaise = 0;
  std::int64_t gstPaise = 0;
  std::int64_t taxablePaise = 0;
  std::int64_t amountPaise = 0;

  friend bool operator==(const GridTotals&, const GridTotals&) = default;
};
GridTotals gridTotals(const BillDraft& draft, const domain::tax::InvoiceResult* preview);

// A per-unit amount of a preview line: amount x 1000 / quantity, halves away
// from zero; none for no quantity.
std::optional<std::int64_t> perUnitPaise(std::int64_t amountPaise, std::int64_t qtyMilli);

}  // namespace tamvio::features::billpage
