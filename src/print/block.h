#pragma once
// The blocks a printed document is made of: texts, rows, columns, boxes,
// rules, pictures, vector shapes, tables and page breaks. A block is an
// immutable description, cheap to copy and safe to place in several sections
// (the copies of a bill share their blocks); the document measures and
// paints it. Lengths are points (see style.h).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/picture.h"
#include "print/style.h"

namespace tamvio::print {

namespace internal {
class Node;
}

// The width a block takes in a row or a table column.
struct Width {
  enum class Kind { content, fixed, flex };
  Kind kind = Kind::content;
  double value = 0;  // points for `fixed`, the weight for `flex`

  static Width content() { return {}; }  // as wide as its content, shrunk when the room is short
  static Width fixed(double points) { return {Kind::fixed, points}; }
  static Width flex(double weight = 1) { return {Kind::flex, weight}; }  // a share of the room left
};

class Block {
public:
  Block();  // empty: takes no room

  // Sizing where the block is placed. A fixed width holds in rows, columns
  // and canvases; in a column that does not stretch its children a block is
  // as wide as its content, and a flexible one as wide as the column. A
  // fixed height is kept whatever the content (which may then overflow);
  // `grow` takes a share of the height left over when a column is made
  // taller than its content (a fixed page, a stretched row).
  Block width(double points) const;
  Block flex(double weight = 1) const;
  Block height(double points) const;
  Block grow(double weight = 1) const;

  // For the engine.
  const internal::Node& node() const { return *node_; }
  const std::shared_ptr<const internal::Node>& nodePtr() const { return node_; }
  const Width& widthSpec() const { return width_; }
  const std::optional<double>& fixedHeight() const { return height_; }
  double growWeight() const { return grow_; }

  explicit Block(std::shared_ptr<const internal::Node> node);

private:
  std::shared_ptr<const internal::Node> node_;
  Width width_;
  std::optional<double> height_;
  double grow_ = 0;
};

// Text: plain text (no markup), in runs that each keep their own style.
enum class Fit {
  wrap,      // broken into lines at the width
  ellipsis,  // one line, cut with "…" when too long
  shrink,    // one line, its sizes made smaller (never larger) until it fits
};
struct TextOptions {
  Align align = Align::start;
  Fit fit = Fit::wrap;
  int maxLines = 0;  // with `wrap`: at most this many lines per paragraph, the last cut with "…"; 0: any
};
struct Run {
  std::string text;
  TextStyle style = {};
};
Block text(std::string_view text, const TextStyle& style = {}, const TextOptions& options = {});
Block text(std::vector<Run> runs, const TextOptions& options = {});

struct RowOptions {
  Cross align = Cross::start;  // vertical placement of the children
  double gap = 0;              // between neighbours
};
// Children side by side; widths by their Width (content unless set).
Block row(std::vector<Block> children, const RowOptions& options = {});

struct ColumnOptions {
  Cross align = Cross::stretch;  // horizontal placement of the children
  double gap = 0;
};
// Children top to bottom. A column placed straight in a section's flow (or in
// such a column) may break across pages between its children.
Block column(std::vector<Block> children, const ColumnOptions& options = {});

struct BoxStyle {
  Insets padding = {};
  Border border = {};
  std::optional<Colour> fill = {};
  Cross align = Cross::start;  // vertical placement of the child when the box is taller
};
// The child inside a border and padding, on a fill. Never breaks across pages.
Block box(Block child, const BoxStyle& style);

Block space(double width, double height);
// Empty room that grows (a spring): pushes what follows to the foot of a fixed page.
Block fill(double weight = 1);
// A horizontal line across the width, centred in the block's height.
Block rule(const Stroke& stroke);

// A picture scaled to fit `height` and the width it gets, keeping its shape,
// centred. The block is `height` tall.
Block picture(const Picture& picture, double height);

// Vector shapes (bars of a barcode, modules of a QR code) in their own units,
// drawn scaled into `width` × `height` (shrunk evenly when the room is narrower).
struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
};
struct Shapes {
  double width = 0, height = 0;  // the extent the rectangles are given in
  std::vector<Rect> rects;
  Colour colour = black;
};
Block shapes(Shapes shapes, double width, double height);

// Tables break across pages only between rows, repeating their heading rows
// at the top of every page they continue on. A row taller than a page is the
// one thing cut, between lines of text where it can be.
struct TableRow {
  std::vector<Block> cells = {};  // one per column
  std::optional<Colour> fill = {};
  Stroke ruleAbove = {};  // drawn inside the row's top edge
  Stroke ruleBelow = {};  // drawn inside the row's bottom edge
};
struct Table {
  // Fixed, flexible or content columns; content columns without any flexible
  // one are widened in proportion to fill the width.
  std::vector<Width> columns;
  std::vector<TableRow> heading = {};
  std::vector<TableRow> rows = {};
  Insets cellPadding = {};
  Cross cellAlign = Cross::start;  // vertical placement of cells in their row
  Border outline = {};             // closed around the part of the table on each page
  Stroke betweenRows = {};
  Stroke betweenColumns = {};
  // Across the table at a page break that cuts it, or that falls just
  // before or after it within its section: under its part on the page
  // before and over its part on the page after (above its repeated heading),
  // so that an outline open at top and bottom still closes on every page.
  Stroke atBreaks = {};
};
// A table laid out taller than its rows (growing on a fixed page, stretched
// in a row) gives the height left over to its last row, so that its column
// rules and outline run to its foot.
// std::invalid_argument when a row's cells do not match the columns.
Block table(Table table);

// Blocks at fixed places in a fixed area (labels on a sheet); each takes its
// fixed size, or its content's.
struct Placed {
  double x = 0, y = 0;
  Block block;
};
Block canvas(double width, double height, std::vector<Placed> children);

// Ends the page where it stands in a section's flow (ignored inside rows and boxes).
Block pageBreak();

}  // namespace tamvio::print
