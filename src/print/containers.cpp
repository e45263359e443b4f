// Rows, columns, boxes and canvases: blocks that place other blocks.
#include <algorithm>
#include <functional>

#include "print/block.h"
#include "print/layout_internal.h"

namespace tamvio::print {

namespace internal {
namespace {

// Offsets are relative to the top left corner of the enclosing frame, so a cached frame can be
// painted at several places.
struct Child {
  FramePtr frame;
  double x = 0, y = 0;
};

// Children at offsets; what rows, columns and canvases lay out into.
class GroupFrame : public Frame {
public:
  GroupFrame(double width, double height, std::vector<Child> children)
      : Frame(width, height), children_(std::move(children)) {}

  void paint(cairo_t* cr, double x, double y) const override {
    for (const Child& c : children_) c.frame->paint(cr, x + c.x, y + c.y);
  }
  // Children may stand side by side, so a cut has to be clean for all those it crosses at once.
  double cleanCut(double y) const override {
    std::vector<std::pair<const Frame*, double>> placed;
    placed.reserve(children_.size());
    for (const Child& c : children_) placed.emplace_back(c.frame.get(), c.y);
    return cleanCutAcross(placed, y);
  }

protected:
  std::vector<Child> children_;
};

// A column breaks across pages between its children when it is placed in a
// section's flow.
class ColumnFrame final : public GroupFrame {
public:
  ColumnFrame(double width, double height, std::vector<Child> children, double gap)
      : GroupFrame(width, height, std::move(children)), gap_(gap) {}

  // Passes the flow on to the children, so nested columns dissolve into one list of items. The
  // vertical offsets are dropped, and the gaps go in as items of their own, without a frame.
  void flow(std::vector<FlowItem>& items, double x) const override {
    for (std::size_t i = 0; i < children_.size(); ++i) {
      if (i > 0 && gap_ > 0) items.push_back({FlowItem::Kind::gap, nullptr, x, gap_});
      children_[i].frame->flow(items, x + children_[i].x);
    }
  }
  // Children are stacked, so the cut is put to the one that contains it, in that child's own
  // coordinates: for a child at 50, a cut at 75 is asked as 25, and an answer of 20 gives 70. A
  // cut in a gap or on a child's edge stays as it is.
  double cleanCut(double y) const override {
    for (const Child& c : children_)
      if (c.y < y && y < c.y + c.frame->height) return c.y + c.frame->cleanCut(y - c.y);
    return y;
  }

private:
  double gap_;
};

// With a room of 10 and a size of 4, centre gives 3 and end gives 6. A child larger than the room
// starts at 0 and overflows at the far end, not at both. Start and stretch also give 0.
double offsetIn(Cross align, double room, double size) {
  switch (align) {
  case Cross::centre:
    return std::max(0.0, (room - size) / 2);
  case Cross::end:
    return std::max(0.0, room - size);
  default:
    return 0;
  }
}

// Combines the children's extents: summed side by side, the widest one above another.
template <class Combine>
Extent combined(LayoutContext& context, const std::vector<Block>& children, Combine combine) {
  Extent result;
  for (const Block& child : children) {
    Extent e = context.extent(child);
    result = {combine(result.min, e.min), combine(result.max, e.max)};
  }
  return result;
}

class RowNode final : public Node {
public:
  RowNode(std::vector<Block> children, RowOptions options)
      : children_(std::move(children)), options_(options) {}

  Extent extent(LayoutContext& context) const override {
    Extent sum = combined(context, children_, std::plus<double>());
    double gaps = gapTotal();
    return {sum.min + gaps, sum.max + gaps};
  }

  // Works in two passes: the children are first laid out at their natural heights to find the
  // tallest, then stretched or offset within the row's height.
  FramePtr layout(LayoutContext& context, double width, std::optional<double> height) const override {
    std::vector<Width> specs;
    std::vector<Extent> extents;
    for (const Block& child : children_) {
      specs.push_back(child.widthSpec());
      // Only content widths need measuring; the empty extent keeps the list in step with `specs`.
      extents.push_back(child.widthSpec().kind == Width::Kind::content ? context.extent(child) : Extent{});
    }
    // Without `fill`, room that no flexible child takes stays empty at the end of the row.
    std::vector<double> widths = shareWidths(specs, extents, width - gapTotal(), false);
    std::vector<Child> laid;
    double x = 0, tallest = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
      FramePtr frame = context.layout(children_[i], widths[i]);
      tallest = std::max(tallest, frame->height);
      laid.push_back({frame, x, 0});
      x += widths[i] + options_.gap;
    }
    double rowHeight = height.value_or(tallest);
    for (std::size_t i = 0; i < children_.size(); ++i) {
      Child& c = laid[i];
      if (options_.align == Cross::stretch) {
        // A second layout is needed only where the height differs: children of 20 and 35 make a
        // row of 35, and just the first is laid out again. A child with a fixed height gets its
        // same frame back from the context.
        if (c.frame->height != rowHeight) c.frame = context.layout(children_[i], widths[i], rowHeight);
      } else {
        c.y = offsetIn(options_.align, rowHeight, c.frame->height);
      }
    }
    return std::make_shared<GroupFrame>(width, rowHeight, std::move(laid));
  }

private:
  // The empty case is tested first because size() is unsigned and size() - 1 would wrap round.
  // Three children with a gap of 4 give 8.
  double gapTotal() const { return children_.empty() ? 0 : options_.gap * static_cast<double>(children_.size() - 1); }

  std::vector<Block> children_;
  RowOptions options_;
};

class ColumnNode final : public Node {
public:
  ColumnNode(std::vector<Block> children, ColumnOptions options)
      : children_(std::move(children)), options_(options) {}

  Extent extent(LayoutContext& context) const override {
    return combined(context, children_, [](double a, double b) { return std::max(a, b); });
  }

  // Children are first stacked at their natural heights; a greater given height is then shared
  // among the growing ones. A smaller one does not squeeze them, and they overflow the frame.
  FramePtr layout(LayoutContext& context, double width, std::optional<double> height) const override {
    std::vector<Child> laid;
    std::vector<double> widths;
    double y = 0, growTotal = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
      const Block& child = children_[i];
      double w = childWidth(context, child, width);
      FramePtr frame = context.layout(child, w);
      if (i > 0) y += options_.gap;
      laid.push_back({frame, offsetIn(options_.align, width, w), y});
      widths.push_back(w);
      y += frame->height;
      // A child with a fixed height is left out of the total, since the context would ignore the
      // extra height and its share would stay as a hole.
      if (!child.fixedHeight()) growTotal += child.growWeight();
    }
    double natural = y;
    if (height && *height > natural && growTotal > 0) {
      // The room left over goes to the growing children, by weight.
      double extra = *height - natural, shift = 0;
      for (std::size_t i = 0; i < children_.size(); ++i) {
        Child& c = laid[i];
        // The shift holds the growth of the children above, so it is applied before this child's
        // own is added. With 30 to spare and weights of 1 and 2, the children grow by 10 and 20,
        // and whatever follows them moves down by 30.
        c.y += shift;
        const Block& child = children_[i];
        if (child.fixedHeight() || child.growWeight() <= 0) continue;
        double more = extra * child.growWeight() / growTotal;
        c.frame = context.layout(child, widths[i], c.frame->height + more);
        shift += more;
      }
    }
    return std::make_shared<ColumnFrame>(width, height.value_or(natural), std::move(laid), options_.gap);
  }

private:
  // Unlike in a row, a fixed width is capped at the column's width here. A flexible child takes
  // the whole width whatever its weight, as there are no neighbours to share it with.
  double childWidth(LayoutContext& context, const Block& child, double width) const {
    const Width& spec = child.widthSpec();
    if (spec.kind == Width::Kind::fixed) return std::min(width, std::max(0.0, spec.value));
    if (options_.align == Cross::stretch || spec.kind == Width::Kind::flex) return width;
    return std::min(width, context.extent(child).max);
  }

  std::vector<Block> children_;
  ColumnOptions options_;
};

class BoxFrame final : public Frame {
public:
  BoxFrame(double width, double height, const BoxStyle& style, Child child)
      : Frame(width, height), style_(style), child_(std::move(child)) {}

  void paint(cairo_t* cr, double x, double y) const override {
    if (style_.fill) {
      setColour(cr, *style_.fill);
      cairo_rectangle(cr, x, y, width, height);
      cairo_fill(cr);
    }
    // The child is painted over the fill and under the border, so content that overflows does not
    // cover the border lines.
    child_.frame->paint(cr, x + child_.x, y + child_.y);
    strokeBorder(cr, style_.border, x, y, width, height);
  }
  double cleanCut(double y) const override {
    // A cut through the padding or border touches no content and stands as it is.
    if (y <= child_.y || y >= child_.y + child_.frame->height) return y;
    return child_.y + child_.frame->cleanCut(y - child_.y);
  }

private:
  BoxStyle style_;
  Child child_;
};

class BoxNode final : public Node {
public:
  BoxNode(Block child, BoxStyle style) : child_(std::move(child)), style_(std::move(style)) {}

  Extent extent(LayoutContext& context) const override {
    Extent e = context.extent(child_);
    double around = aroundX();
    return {e.min + around, e.max + around};
  }

  FramePtr layout(LayoutContext& context, double width, std::optional<double> height) const override {
    // Padding and borders both take from the child's room: a box 100 wide with padding of 5 and
    // borders of 1 on either side leaves 88.
    double innerWidth = std::max(0.0, width - aroundX());
    double aroundY = style_.padding.vertical() + style_.border.top.width + style_.border.bottom.width;
    std::optional<double> innerHeight;
    // The height is passed on to the child only when it is to be stretched; otherwise the child
    // keeps its natural height and is placed within the box.
    if (height && style_.align == Cross::stretch) innerHeight = std::max(0.0, *height - aroundY);
    // The child gets the full inner width even if it has a fixed width of its own, which counts
    // only in the box's extent.
    FramePtr frame = context.layout(child_, innerWidth, innerHeight);
    double boxHeight = height.value_or(frame->height + aroundY);
    double top = style_.border.top.width + style_.padding.top;
    double room = boxHeight - aroundY;
    double y = top + (style_.align == Cross::stretch ? 0 : offsetIn(style_.align, room, frame->height));
    double x = style_.border.left.width + style_.padding.left;
    return std::make_shared<BoxFrame>(width, boxHeight, style_, Child{frame, x, y});
  }

private:
  double aroundX() const {
    return style_.padding.horizontal() + style_.border.left.width + style_.border.right.width;
  }

  Block child_;
  BoxStyle style_;
};

class CanvasNode final : public Node {
public:
  CanvasNode(double width, double height, std::vector<Placed> children)
      : width_(std::max(0.0, width)), height_(std::max(0.0, height)), children_(std::move(children)) {}

  Extent extent(LayoutContext&) const override { return {width_, width_}; }

  // Children are placed against the canvas's own width, not the width handed in, so their
  // positions do not change when the canvas is given more or less room.
  FramePtr layout(LayoutContext& context, double width, std::optional<double> height) const override {
    std::vector<Child> laid;
    for (const Placed& p : children_) {
      const Width& spec = p.block.widthSpec();
      double room = std::max(0.0, width_ - p.x);
      // A fixed width is kept even if it runs past the right edge, while content is limited to the
      // room from its x to that edge: at x = 150 on a canvas 200 wide, to 50. A flexible child
      // takes all of that room.
      double w = spec.kind == Width::Kind::fixed ? spec.value : std::min(room, context.extent(p.block).max);
      if (spec.kind == Width::Kind::flex) w = room;
      laid.push_back({context.layout(p.block, w), p.x, p.y});
    }
    return std::make_shared<GroupFrame>(width, height.value_or(height_), std::move(laid));
  }

private:
  double width_, height_;
  std::vector<Placed> children_;
};

}  // namespace
}  // namespace internal

Block row(std::vector<Block> children, const RowOptions& options) {
  return Block(std::make_shared<internal::RowNode>(std::move(children), options));
}

Block column(std::vector<Block> children, const ColumnOptions& options) {
  return Block(std::make_shared<internal::ColumnNode>(std::move(children), options));
}

Block box(Block child, const BoxStyle& style) {
  return Block(std::make_shared<internal::BoxNode>(std::move(child), style));
}

Block canvas(double width, double height, std::vector<Placed> children) {
  return Block(std::make_shared<internal::CanvasNode>(width, height, std::move(children)));
}

}  // namespace tamvio::print
