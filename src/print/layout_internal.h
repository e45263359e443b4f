#pragma once
// The engine under the blocks: nodes (what a block is) lay themselves out at
// a width into frames (where everything goes), and frames paint themselves
// with cairo. Frames are immutable once made, so one frame serves every
// section that places the same block at the same width.
#include <cairo.h>
#include <pango/pango.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "print/block.h"

namespace tamvio::print::internal {

struct GObjectUnref {
  void operator()(void* object) const;
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

// Min-content (the widest thing that cannot be broken) and max-content
// (everything on one line) widths.
struct Extent {
  double min = 0, max = 0;
};

class Frame;
using FramePtr = std::shared_ptr<const Frame>;
class TableFrame;

// One piece of a section's flow, in page order.
struct FlowItem {
  enum class Kind { block, gap, tableRow, pageBreak };
  Kind kind = Kind::block;
  const Frame* frame = nullptr;  // block; the table for tableRow
  double x = 0;
  double height = 0;
  std::size_t row = 0;  // tableRow

  const TableFrame* table() const;
  // The largest offset at most `y` where the item can be cut without cutting
  // a line of text; 0 when there is none.
  double cleanCut(double y) const;
};

class LayoutContext {
public:
  LayoutContext(PangoContext* pango, std::string family) : pango_(pango), family_(std::move(family)) {}

  PangoContext* pango() const { return pango_; }
  const std::string& family() const { return family_; }

  // The block at `width`; exactly `height` tall when given, else its
  // natural height. A block's fixed height wins over a given one.
  FramePtr layout(const Block& block, double width, std::optional<double> height = std::nullopt);
  // A fixed width counts as both.
  Extent extent(const Block& block);

private:
  PangoContext* pango_;
  std::string family_;
  // Keyed by node, width and height (-1: natural); each entry keeps its node
  // alive, so that no later node (a header made per page) takes its address.
  std::map<std::tuple<const Node*, double, double>, std::pair<std::shared_ptr<const Node>, FramePtr>> frames_;
  std::unordered_map<const Node*, std::pair<std::shared_ptr<const Node>, Extent>> extents_;
};

class Node {
public:
  virtual ~Node() = default;
  virtual Extent extent(LayoutContext& context) const = 0;
  // `height`, when given, is the frame's height.
  virtual FramePtr layout(LayoutContext& context, double width, std::optional<double> height) const = 0;
};

class Frame {
public:
  Frame(double width, double height) : width(width), height(height) {}
  virtual ~Frame() = default;

  // At (x, y), the frame's top-left corner.
  virtual void paint(cairo_t* cr, double x, double y) const = 0;
  // See FlowItem::cleanCut; by default anywhere.
  virtual double cleanCut(double y) const { return y; }
  // Adds the frame to a section's flow: itself, or its parts where it may break.
  virtual void flow(std::vector<FlowItem>& items, double x) const;

  const double width;
  const double height;
};

// Widths for a row's children or a table's columns from their specs and
// content extents, in `room`. Content widths shrink from max- towards
// min-content when the room is short; with `fill` and no flexible width they
// also grow to fill the room.
std::vector<double> shareWidths(const std::vector<Width>& specs, const std::vector<Extent>& extents, double room,
                                bool fill);

// The largest offset at most `y` that is a clean cut of every child, the
// children given as (frame, top offset). Used by rows and table rows.
double cleanCutAcross(const std::vector<std::pair<const Frame*, double>>& children, double y);

void setColour(cairo_t* cr, const Colour& colour);
// A straight line, `stroke` wide, from (x0, y0) to (x1, y1).
void strokeLine(cairo_t* cr, const Stroke& stroke, double x0, double y0, double x1, double y1);
// Lines inside the four edges of a rectangle.
void strokeBorder(cairo_t* cr, const Border& border, double x, double y, double width, double height);

struct PictureData {
  ~PictureData();
  cairo_surface_t* surface = nullptr;  // ARGB32, premultiplied
  int width = 0, height = 0;
};

}  // namespace tamvio::print::internal
