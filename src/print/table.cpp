// Tables: rows of cells in shared columns. In a section's flow a table is a
// run of rows that the pages break between; each page's part is painted
// with the heading rows first and the outline closed around it.
#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "print/block.h"
#include "print/layout_internal.h"

namespace tamvio::print {

namespace internal {

// `y` is the cell's shift below the row's top padding, set by the table's cell alignment.
struct LaidCell {
  FramePtr frame;
  double y = 0;
};

// `height` includes the cell padding above and below.
struct LaidRow {
  std::vector<LaidCell> cells;
  double height = 0;
  std::optional<Colour> fill;
  Stroke ruleAbove, ruleBelow;
};

// A laid-out table that is painted either whole by `paint` or, in a section's flow, row by row
// through the functions below the class. Both ways end in `paintLaid`, where every row draws its
// own piece of the outline.
class TableFrame final : public Frame {
public:
  TableFrame(double width, double height, std::vector<double> columnX, std::vector<LaidRow> heading,
             std::vector<LaidRow> rows, const Table& style)
      : Frame(width, height), columnX_(std::move(columnX)), heading_(std::move(heading)), rows_(std::move(rows)),
        padding_(style.cellPadding), outline_(style.outline), betweenRows_(style.betweenRows),
        betweenColumns_(style.betweenColumns), atBreaks_(style.atBreaks) {
    for (const LaidRow& r : heading_) headingHeight_ += r.height;
  }

  double headingHeight() const { return headingHeight_; }

  void paint(cairo_t* cr, double x, double y) const override {
    // The outline opens at the first heading row, or at the first body row when there is no
    // heading. It closes at the last body row, or at the heading when there are no body rows.
    if (!heading_.empty()) paintHeading(cr, x, y, rows_.empty());
    y += headingHeight_;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      paintRow(cr, x, y, i, heading_.empty() && i == 0, i + 1 == rows_.size());
      y += rows_[i].height;
    }
  }

  void flow(std::vector<FlowItem>& items, double x) const override {
    // Without body rows the table flows as one block, or its heading would never be placed.
    // Otherwise heading rows give no items: the planner adds them on each page through
    // `tableHeadingHeight`.
    if (rows_.empty()) return Frame::flow(items, x);
    for (std::size_t i = 0; i < rows_.size(); ++i)
      items.push_back({FlowItem::Kind::tableRow, this, x, rows_[i].height, i});
  }

  double cleanCut(double y) const override {
    double top = 0;
    for (const LaidRow& r : heading_) {
      // Below a heading of 20 and a row of 30, a cut at 65 falls 15 into the next row, so the
      // result is 50 plus that row's own cut. A `y` on a row's edge is already clean.
      if (y < top + r.height) return y > top ? top + rowCut(r, y - top) : y;
      top += r.height;
    }
    for (const LaidRow& r : rows_) {
      if (y < top + r.height) return y > top ? top + rowCut(r, y - top) : y;
      top += r.height;
    }
    return y;
  }

  double rowCleanCut(std::size_t row, double y) const { return rowCut(rows_[row], y); }

  void paintBreak(cairo_t* cr, double x, double y, bool top) const {
    // Shifted by half its width, so that the rule lies wholly inside the table's part: at y 100 a
    // top rule 1 wide is centred on 100.5.
    const double half = atBreaks_.width / 2;
    strokeLine(cr, atBreaks_, x, top ? y + half : y - half, x + width, top ? y + half : y - half);
  }

  void paintHeading(cairo_t* cr, double x, double y, bool segmentEnd) const {
    for (std::size_t i = 0; i < heading_.size(); ++i) {
      paintLaid(cr, x, y, heading_[i], i == 0, segmentEnd && i + 1 == heading_.size());
      y += heading_[i].height;
    }
  }

  // A body row; the first of a page's part (without heading) opens the
  // outline, the last closes it.
  void paintRow(cairo_t* cr, double x, double y, std::size_t row, bool segmentStart, bool segmentEnd) const {
    paintLaid(cr, x, y, rows_[row], segmentStart, segmentEnd);
  }

private:
  double rowCut(const LaidRow& r, double y) const {
    std::vector<std::pair<const Frame*, double>> cells;
    // The offsets must match where `paintLaid` puts the cells, or the cuts would run through text.
    // `y` counts from the row's top.
    for (const LaidCell& c : r.cells) cells.emplace_back(c.frame.get(), padding_.top + c.y);
    return cleanCutAcross(cells, y);
  }

  void paintLaid(cairo_t* cr, double x, double y, const LaidRow& r, bool first, bool last) const {
    // The fill comes first, as it would cover the cells and lines.
    if (r.fill) {
      setColour(cr, *r.fill);
      cairo_rectangle(cr, x, y, width, r.height);
      cairo_fill(cr);
    }
    for (std::size_t i = 0; i < r.cells.size(); ++i)
      r.cells[i].frame->paint(cr, x + columnX_[i] + padding_.left, y + padding_.top + r.cells[i].y);
    // Centred on the edge shared with the row above and drawn by the lower row, whose fill would
    // otherwise cover half of it. The first row of a part has no such rule.
    if (!first) strokeLine(cr, betweenRows_, x, y, x + width, y);
    // Skips the outer edges, which belong to the outline: three columns have four edges, and lines
    // go at the second and third.
    for (std::size_t i = 1; i + 1 < columnX_.size(); ++i)
      strokeLine(cr, betweenColumns_, x + columnX_[i], y, x + columnX_[i], y + r.height);
    strokeLine(cr, r.ruleAbove, x, y + r.ruleAbove.width / 2, x + width, y + r.ruleAbove.width / 2);
    strokeLine(cr, r.ruleBelow, x, y + r.height - r.ruleBelow.width / 2, x + width,
               y + r.height - r.ruleBelow.width / 2);
    // The left and right sides are drawn for each row; top and bottom only where the table's part
    // begins or ends.
    Border sides = outline_;
    if (!first) sides.top = {};
    if (!last) sides.bottom = {};
    strokeBorder(cr, sides, x, y, width, r.height);
  }

  std::vector<double> columnX_;  // each column's left edge, then the right edge
  std::vector<LaidRow> heading_, rows_;
  Insets padding_;
  Border outline_;
  Stroke betweenRows_, betweenColumns_, atBreaks_;
  double headingHeight_ = 0;
};

// Valid only for `tableRow` items, whose frame is the `TableFrame` that made them in `flow`.
const TableFrame* FlowItem::table() const { return static_cast<const TableFrame*>(frame); }

double FlowItem::cleanCut(double y) const {
  switch (kind) {
  case Kind::block:
    return frame->cleanCut(y);
  case Kind::tableRow:
    // Here `y` counts from the top of the row, not of the table.
    return table()->rowCleanCut(row, y);
  default:
    return y;
  }
}

double tableHeadingHeight(const FlowItem& item) { return item.table()->headingHeight(); }

void paintTableHeading(cairo_t* cr, const FlowItem& item, double x, double y) {
  // Never the end of the outline, because in the flow a heading is placed only together with a
  // body row.
  item.table()->paintHeading(cr, x, y, false);
}

void paintTableRow(cairo_t* cr, const FlowItem& item, double x, double y, bool opensOutline, bool closesOutline) {
  item.table()->paintRow(cr, x, y, item.row, opensOutline, closesOutline);
}

void paintTableBreak(cairo_t* cr, const FlowItem& item, double x, double y, bool top) {
  item.table()->paintBreak(cr, x, y, top);
}

namespace {

class TableNode final : public Node {
public:
  explicit TableNode(Table table) : table_(std::move(table)) {
    // Measuring and layout index cells by column and widths by cell, so a row of another length
    // would read out of range. Checking here makes the error appear when the table is built.
    auto check = [&](const std::vector<TableRow>& rows) {
      for (const TableRow& r : rows)
        if (r.cells.size() != table_.columns.size())
          throw std::invalid_argument("a table row has " + std::to_string(r.cells.size()) + " cells for " +
                                      std::to_string(table_.columns.size()) + " columns");
    };
    check(table_.heading);
    check(table_.rows);
  }

  Extent extent(LayoutContext& context) const override {
    Extent sum;
    for (const Extent& e : columnExtents(context, true)) {
      sum.min += e.min;
      sum.max += e.max;
    }
    return sum;
  }

  FramePtr layout(LayoutContext& context, double width, std::optional<double> height) const override {
    // Flexible columns go in with zero extents, as they are not measured here.
    std::vector<double> widths = shareWidths(table_.columns, columnExtents(context, false), width, true);
    std::vector<double> columnX{0};
    // Running sums: widths 100, 50 and 80 give the edges 0, 100, 150 and 230.
    for (double w : widths) columnX.push_back(columnX.back() + w);
    auto lay = [&](const std::vector<TableRow>& rows) {
      std::vector<LaidRow> laid;
      laid.reserve(rows.size());
      for (const TableRow& r : rows) laid.push_back(layRow(context, r, widths));
      return laid;
    };
    std::vector<LaidRow> heading = lay(table_.heading), rows = lay(table_.rows);
    double natural = 0;
    for (const auto* part : {&heading, &rows})
      for (const LaidRow& r : *part) natural += r.height;
    // Extra height goes to the last body row: a table of 200 asked to be 260 turns a last row of
    // 30 into 90. The row is laid out again, not just made taller, so that its cells are aligned
    // or stretched to the new height. With no body rows only the frame grows.
    if (height && *height > natural && !rows.empty()) {
      LaidRow& last = rows.back();
      last = layRow(context, table_.rows.back(), widths, last.height + *height - natural);
      natural = *height;
    }
    // The width is the sum of the columns, not the width asked for, so the outline meets the last
    // column's edge.
    return std::make_shared<TableFrame>(columnX.back(), height.value_or(natural), std::move(columnX),
                                        std::move(heading), std::move(rows), table_);
  }

private:
  // Measuring a column shapes every cell in it: flexible columns are
  // measured only for the table's own extent.
  std::vector<Extent> columnExtents(LayoutContext& context, bool flexibleToo) const {
    std::vector<Extent> extents(table_.columns.size());
    double around = table_.cellPadding.horizontal();
    for (std::size_t i = 0; i < table_.columns.size(); ++i) {
      const Width& spec = table_.columns[i];
      if (spec.kind == Width::Kind::fixed) {
        // A fixed width includes the cell padding, just as the measured widths do; `layRow` takes
        // it off again, so 100 with 4 on each side leaves 92 for the content.
        extents[i] = {spec.value, spec.value};
        continue;
      }
      if (spec.kind == Width::Kind::flex && !flexibleToo) continue;
      Extent widest;
      for (const auto* rows : {&table_.heading, &table_.rows}) {
        for (const TableRow& r : *rows) {
          Extent e = context.extent(r.cells[i]);
          widest.min = std::max(widest.min, e.min + around);
          widest.max = std::max(widest.max, e.max + around);
        }
      }
      extents[i] = widest;
    }
    return extents;
  }

  // The row as tall as its tallest cell, or `atLeast` when that is more.
  LaidRow layRow(LayoutContext& context, const TableRow& r, const std::vector<double>& widths,
                 double atLeast = 0) const {
    LaidRow laid{{}, 0, r.fill, r.ruleAbove, r.ruleBelow};
    double around = table_.cellPadding.horizontal();
    // `atLeast` is a whole row's height, so the padding comes off before it is compared with cell
    // heights.
    double tallest = std::max(0.0, atLeast - table_.cellPadding.vertical());
    // The first pass finds the tallest cell and the second places the others against it. Cells of
    // 12 and 30 with 6 of vertical padding make a row of 36, and centring moves the first cell
    // down by 9.
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
      FramePtr frame = context.layout(r.cells[i], widths[i] - around);
      tallest = std::max(tallest, frame->height);
      laid.cells.push_back({frame, 0});
    }
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
      LaidCell& c = laid.cells[i];
      double room = tallest - c.frame->height;
      switch (table_.cellAlign) {
      case Cross::stretch:
        // Only shorter cells are laid out again. A block with a fixed height keeps it and stays at
        // the top.
        if (room > 0) c.frame = context.layout(r.cells[i], widths[i] - around, tallest);
        break;
      case Cross::centre:
        c.y = room / 2;
        break;
      case Cross::end:
        c.y = room;
        break;
      case Cross::start:
        break;
      }
    }
    laid.height = tallest + table_.cellPadding.vertical();
    return laid;
  }

  Table table_;
};

}  // namespace
}  // namespace internal

Block table(Table table) { return Block(std::make_shared<internal::TableNode>(std::move(table))); }

}  // namespace tamvio::print
