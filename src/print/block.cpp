// Blocks, the layout context with its caches, and the simplest nodes: empty
// room, rules and page breaks.
#include "print/block.h"

#include <glib-object.h>

#include <algorithm>
#include <numeric>

#include "print/layout_internal.h"

namespace tamvio::print {

namespace internal {

// The deleter tests for null itself because g_object_unref does not accept a null pointer.
void GObjectUnref::operator()(void* object) const {
  if (object) g_object_unref(object);
}

// A block's fixed height replaces whatever height the caller passes, so a parent that stretches or
// grows such a block gets the same frame back. Both lengths are clamped at zero before the key is
// built, which leaves -1 free to stand for "no height asked".
FramePtr LayoutContext::layout(const Block& block, double width, std::optional<double> height) {
  if (block.fixedHeight()) height = block.fixedHeight();
  width = std::max(0.0, width);
  if (height) height = std::max(0.0, *height);
  std::tuple key{&block.node(), width, height.value_or(-1)};
  if (auto found = frames_.find(key); found != frames_.end()) return found->second.second;
  FramePtr frame = block.node().layout(*this, width, height);
  // The entry holds the node's shared pointer beside the frame: the key is a bare address, and if
  // the node died while cached, a new node at that address would be given the old frame.
  frames_.emplace(key, std::pair{block.nodePtr(), frame});
  return frame;
}

// A fixed width belongs to the Block and not to its node, so it is answered before the cache. The
// cache is keyed by node alone, and blocks with different widths may share one node.
Extent LayoutContext::extent(const Block& block) {
  if (block.widthSpec().kind == Width::Kind::fixed) {
    double w = std::max(0.0, block.widthSpec().value);
    return {w, w};
  }
  const Node* node = &block.node();
  if (auto found = extents_.find(node); found != extents_.end()) return found->second.second;
  Extent extent = node->extent(*this);
  extents_.emplace(node, std::pair{block.nodePtr(), extent});
  return extent;
}

// By default a frame enters a section's flow as one block with its full height. A frame that
// offers places to break, as a column does, overrides this.
void Frame::flow(std::vector<FlowItem>& items, double x) const {
  items.push_back({FlowItem::Kind::block, this, x, height});
}

// Fixed widths come off the room first and are kept even when they exceed it. Content columns are
// served next, and flexible ones share what is left, so they get nothing once the contents' max
// widths use up the room. `extents` must run parallel to `specs`, though its entries are read for
// content columns alone.
std::vector<double> shareWidths(const std::vector<Width>& specs, const std::vector<Extent>& extents, double room,
                                bool fill) {
  std::vector<double> widths(specs.size(), 0.0);
  double contentMin = 0, contentMax = 0, flexTotal = 0;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    switch (specs[i].kind) {
    case Width::Kind::fixed:
      widths[i] = std::max(0.0, specs[i].value);
      room -= widths[i];
      break;
    case Width::Kind::flex:
      flexTotal += std::max(0.0, specs[i].value);
      break;
    case Width::Kind::content:
      contentMin += extents[i].min;
      contentMax += extents[i].max;
      break;
    }
  }
  room = std::max(0.0, room);
  auto each = [&](auto&& widthOf) {
    for (std::size_t i = 0; i < specs.size(); ++i)
      if (specs[i].kind == Width::Kind::content) widths[i] = widthOf(extents[i]);
  };
  if (contentMax <= room) {
    each([](const Extent& e) { return e.max; });
    double left = room - contentMax;
    if (flexTotal > 0) {
      for (std::size_t i = 0; i < specs.size(); ++i)
        if (specs[i].kind == Width::Kind::flex) widths[i] = left * std::max(0.0, specs[i].value) / flexTotal;
    } else if (fill && left > 0) {
      std::size_t contents = std::count_if(specs.begin(), specs.end(),
                                           [](const Width& w) { return w.kind == Width::Kind::content; });
      // With `fill` and no flexible weight the leftover is spread in proportion to max width:
      // contents of 30 and 90 in a room of 180 leave 60 and become 45 and 135. When the max widths
      // are all zero there is no proportion to follow, so the leftover is split evenly.
      if (contentMax > 0)
        each([&](const Extent& e) { return e.max + left * e.max / contentMax; });
      else if (contents > 0)
        each([&](const Extent&) { return left / static_cast<double>(contents); });
    }
  } else if (contentMin <= room) {
    // Between min- and max-content: each column gives up the same share of
    // what it could give, so short columns keep their words whole.
    double share = contentMax > contentMin ? (room - contentMin) / (contentMax - contentMin) : 0;
    // For example, extents 10 to 30 and 30 to 90 in a room of 80: the mins add up to 40 and the
    // maxes to 120, so the share is 0.5 and the widths are 20 and 60.
    each([&](const Extent& e) { return e.min + (e.max - e.min) * share; });
  } else {
    // Even the min widths do not fit, so they are scaled down together: mins of 10 and 30 in a
    // room of 30 become 7.5 and 22.5.
    double scale = contentMin > 0 ? room / contentMin : 0;
    each([&](const Extent& e) { return e.min * scale; });
  }
  return widths;
}

// Finds the lowest cut at or above `y` that the repeated rounds settle on. With lines of 10 beside
// lines of 15, both 60 tall, a cut at 58 moves to 50, 45, 40 and then 30, where neither child
// moves it. Zero means no clean cut was found.
double cleanCutAcross(const std::vector<std::pair<const Frame*, double>>& children, double y) {
  // Lowering the cut for one child may cut through another: repeat until no
  // child moves it. Line boundaries of two texts rarely meet to the last
  // bit, so a cut less than `near` from a boundary counts as on it.
  constexpr double near = 0.5;
  for (int round = 0; round < 1000 && y > 0; ++round) {
    double cut = y;
    for (const auto& [frame, top] : children) {
      // A cut on a child's edge or outside it does not pass through that child. The test uses
      // `cut` as already lowered by the children before it in this round.
      if (!(top < cut && cut < top + frame->height)) continue;
      // The child is asked slightly below the cut, so that a boundary just under it is found
      // instead of the one a whole line higher.
      double clean = top + frame->cleanCut(cut - top + near);
      if (clean < cut - near) cut = clean;
    }
    if (cut >= y) return y;
    y = cut;
  }
  return 0;
}

void setColour(cairo_t* cr, const Colour& c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// The save and restore keep colour, width and dash from leaking into what is painted next. Butt
// caps end the line exactly at its end points.
void strokeLine(cairo_t* cr, const Stroke& stroke, double x0, double y0, double x1, double y1) {
  if (!stroke.drawn()) return;
  cairo_save(cr);
  setColour(cr, stroke.colour);
  cairo_set_line_width(cr, stroke.width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  if (!stroke.dash.empty()) cairo_set_dash(cr, stroke.dash.data(), static_cast<int>(stroke.dash.size()), 0);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Cairo centres a stroke on its path, so each side is moved inwards by half its width to stay
// within the rectangle: a top border 2 wide at y = 100 runs along 101 and covers 100 to 102.
void strokeBorder(cairo_t* cr, const Border& b, double x, double y, double width, double height) {
  strokeLine(cr, b.top, x, y + b.top.width / 2, x + width, y + b.top.width / 2);
  strokeLine(cr, b.bottom, x, y + height - b.bottom.width / 2, x + width, y + height - b.bottom.width / 2);
  strokeLine(cr, b.left, x + b.left.width / 2, y, x + b.left.width / 2, y + height);
  strokeLine(cr, b.right, x + width - b.right.width / 2, y, x + width - b.right.width / 2, y + height);
}

namespace {

class BlankFrame final : public Frame {
public:
  using Frame::Frame;
  void paint(cairo_t*, double, double) const override {}
};

// Empty room of a fixed size.
class SpaceNode final : public Node {
public:
  SpaceNode(double width, double height) : width_(std::max(0.0, width)), height_(std::max(0.0, height)) {}
  Extent extent(LayoutContext&) const override { return {width_, width_}; }
  // The frame takes the width it is handed; `width_` counts only through the extent. A height
  // passed in replaces `height_`, which is how a growing space becomes taller.
  FramePtr layout(LayoutContext&, double width, std::optional<double> height) const override {
    return std::make_shared<BlankFrame>(width, height.value_or(height_));
  }

private:
  double width_, height_;
};

class RuleFrame final : public Frame {
public:
  RuleFrame(double width, double height, const Stroke& stroke) : Frame(width, height), stroke_(stroke) {}
  void paint(cairo_t* cr, double x, double y) const override {
    strokeLine(cr, stroke_, x, y + height / 2, x + width, y + height / 2);
  }

private:
  Stroke stroke_;
};

class RuleNode final : public Node {
public:
  explicit RuleNode(Stroke stroke) : stroke_(std::move(stroke)) {}
  Extent extent(LayoutContext&) const override { return {}; }
  FramePtr layout(LayoutContext&, double width, std::optional<double> height) const override {
    return std::make_shared<RuleFrame>(width, height.value_or(stroke_.width), stroke_);
  }

private:
  Stroke stroke_;
};

class PageBreakFrame final : public Frame {
public:
  PageBreakFrame() : Frame(0, 0) {}
  void paint(cairo_t*, double, double) const override {}
  // The break reaches the flow only if the parent passes flow() on to its children. A parent that
  // keeps Frame::flow enters as one block, and the break inside it has no effect.
  void flow(std::vector<FlowItem>& items, double x) const override {
    items.push_back({FlowItem::Kind::pageBreak, this, x, 0});
  }
};

class PageBreakNode final : public Node {
public:
  Extent extent(LayoutContext&) const override { return {}; }
  FramePtr layout(LayoutContext&, double, std::optional<double>) const override {
    return std::make_shared<PageBreakFrame>();
  }
};

}  // namespace

}  // namespace internal

// An empty block still gets a node, so that node() can dereference without a test.
Block::Block() : Block(std::make_shared<internal::SpaceNode>(0, 0)) {}

Block::Block(std::shared_ptr<const internal::Node> node) : node_(std::move(node)) {}

// The sizing methods change a copy and leave this block as it was. The copy shares the node, and
// with it the extents and frames cached for that node.
Block Block::width(double points) const {
  Block b = *this;
  b.width_ = Width::fixed(points);
  return b;
}

Block Block::flex(double weight) const {
  Block b = *this;
  b.width_ = Width::flex(weight);
  return b;
}

Block Block::height(double points) const {
  Block b = *this;
  b.height_ = points;
  return b;
}

Block Block::grow(double weight) const {
  Block b = *this;
  // A negative weight would reduce the total that a column divides its spare height by, so it
  // counts as zero.
  b.grow_ = std::max(0.0, weight);
  return b;
}

Block space(double width, double height) { return Block(std::make_shared<internal::SpaceNode>(width, height)); }

Block fill(double weight) { return space(0, 0).grow(weight); }

Block rule(const Stroke& stroke) { return Block(std::make_shared<internal::RuleNode>(stroke)); }

Block pageBreak() { return Block(std::make_shared<internal::PageBreakNode>()); }

}  // namespace tamvio::print
