// Texts: runs of plain text shaped by Pango into lines at a width.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "print/block.h"
#include "print/layout_internal.h"

namespace tamvio::print {

namespace internal {
namespace {

// Pango counts lengths in 1/1024 of a unit. Held as a double, so dividing an extent by it keeps
// the fraction.
constexpr double pangoScale = PANGO_SCALE;

// Rounds to the nearest Pango unit rather than cutting off: 1.5 points become 1536.
int toPango(double points) { return static_cast<int>(std::lround(points * pangoScale)); }

// Pango takes valid UTF-8 only; stored names may come from anywhere.
std::string validUtf8(std::string_view text, bool oneLine) {
  // The length is passed because a view need not end in a null byte. Invalid bytes come back as
  // replacement characters in a newly allocated string, which has to be released with g_free once
  // copied.
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(valid);
  g_free(valid);
  // Each line break character is replaced by a space of its own, so "a\r\nb" gets two spaces
  // between its letters.
  if (oneLine) std::replace_if(out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return out;
}

struct FontDescriptionFree {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescription = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

FontDescription fontOf(const TextStyle& style, const std::string& defaultFamily, double scale) {
  FontDescription d(pango_font_description_new());
  pango_font_description_set_family(d.get(), (style.family.empty() ? defaultFamily : style.family).c_str());
  pango_font_description_set_absolute_size(d.get(), std::max(0.1, style.size * scale) * pangoScale);
  pango_font_description_set_weight(d.get(), style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return d;
}

// The range is in bytes of the layout's UTF-8 text, with the end excluded. The list takes
// ownership of the attribute, so callers must not free it.
void insertAttribute(PangoAttrList* list, PangoAttribute* a, std::size_t start, std::size_t end) {
  a->start_index = static_cast<guint>(start);
  a->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, a);
}

// Colour and letter spacing are left out on purpose: shape() gives them attributes of their own,
// and a difference there needs no new font.
bool sameFont(const TextStyle& a, const TextStyle& b) {
  return a.family == b.family && a.size == b.size && a.bold == b.bold;
}

// The layout of the runs, every size and spacing times `scale`. The first
// run's font and colour are the layout's own (its colour is the cairo source
// when painting); the other runs carry attributes only where they differ,
// which keeps the common one-style text as cheap to shape as it can be.
GPtr<PangoLayout> shape(LayoutContext& context, const std::vector<Run>& runs, double scale) {
  GPtr<PangoLayout> layout(pango_layout_new(context.pango()));
  TextStyle first = runs.empty() ? TextStyle{} : runs.front().style;
  std::string text;
  PangoAttrList* attributes = pango_attr_list_new();
  for (const Run& run : runs) {
    // Byte offsets into the joined text, which is what Pango's attribute ranges count in.
    std::size_t start = text.size();
    text += run.text;
    std::size_t end = text.size();
    if (start == end) continue;
    const TextStyle& s = run.style;
    // The attribute copies the description, so the temporary from fontOf may be freed at the end
    // of the statement.
    if (!sameFont(s, first))
      insertAttribute(attributes, pango_attr_font_desc_new(fontOf(s, context.family(), scale).get()), start, end);
    if (s.colour != first.colour) {
      // Pango's channels have 16 bits; multiplying by 257 maps 0 to 0 and 255 to 65535 exactly.
      insertAttribute(attributes, pango_attr_foreground_new(s.colour.r * 257, s.colour.g * 257, s.colour.b * 257),
                      start, end);
      insertAttribute(attributes, pango_attr_foreground_alpha_new(s.colour.a * 257), start, end);
    }
    // Compared with zero, not with the first run: the layout's font carries no spacing, so the
    // first run needs this attribute too.
    if (s.letterSpacing != 0)
      insertAttribute(attributes, pango_attr_letter_spacing_new(toPango(s.letterSpacing * scale)), start, end);
  }
  pango_layout_set_font_description(layout.get(), fontOf(first, context.family(), scale).get());
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  pango_layout_set_attributes(layout.get(), attributes);
  // The layout holds its own reference to the list; this gives up only ours.
  pango_attr_list_unref(attributes);
  return layout;
}

// The logical rectangle, in Pango units, covers the full line heights and advances, not just the
// inked pixels, so texts with and without descenders measure equally high.
PangoRectangle logicalOf(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return logical;
}

PangoAlignment pangoAlignment(Align align) {
  switch (align) {
  case Align::centre:
    return PANGO_ALIGN_CENTER;
  case Align::end:
    return PANGO_ALIGN_RIGHT;
  default:
    return PANGO_ALIGN_LEFT;
  }
}

// A shaped text ready to paint. The line bottoms are measured once on construction, so that
// finding a cut needs no further call to Pango.
class TextFrame final : public Frame {
public:
  TextFrame(double width, double height, GPtr<PangoLayout> layout, double dx, Colour colour)
      : Frame(width, height), layout_(std::move(layout)), dx_(dx), colour_(colour) {
    // A layout has at least one line even when its text is empty, hence the do-while; it also
    // guarantees that lineBottoms_ is never empty, which cleanCut relies on.
    PangoLayoutIter* iter = pango_layout_get_iter(layout_.get());
    do {
      PangoRectangle line;
      pango_layout_iter_get_line_extents(iter, nullptr, &line);
      lineBottoms_.push_back((line.y + line.height) / pangoScale);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
  }

  void paint(cairo_t* cr, double x, double y) const override {
    // Runs without a foreground attribute are painted in this source colour, so it must be the
    // first run's, the one shape() compares against.
    setColour(cr, colour_);
    cairo_move_to(cr, x + dx_, y);
    pango_cairo_show_layout(cr, layout_.get());
  }

  // The largest cut up to y that splits no line. With line bottoms at 12, 24 and 36, a y of 30
  // gives 24, a y of 10 gives 0 as not even the first line fits, and a y of 40 is returned as it
  // is.
  double cleanCut(double y) const override {
    if (y >= lineBottoms_.back()) return y;
    double cut = 0;
    for (double bottom : lineBottoms_)
      if (bottom <= y) cut = bottom;
    return cut;
  }

private:
  GPtr<PangoLayout> layout_;
  // Shift to the right when painting; 0 when Pango aligns the lines itself within the layout's
  // width.
  double dx_;
  Colour colour_;
  std::vector<double> lineBottoms_;
};

class TextNode final : public Node {
public:
  TextNode(std::vector<Run> runs, TextOptions options) : runs_(std::move(runs)), options_(options) {
    bool oneLine = options_.fit != Fit::wrap;
    for (Run& run : runs_) run.text = validUtf8(run.text, oneLine);
  }

  // The least and greatest useful widths. The greatest is measured before any wrapping is set; a
  // text that can be shortened or shrunk reports a least width of 0.
  Extent extent(LayoutContext& context) const override {
    GPtr<PangoLayout> layout = shape(context, runs_, 1);
    double max = logicalOf(layout.get()).width / pangoScale;
    if (options_.fit != Fit::wrap) return {0, max};
    // At the narrowest width every word stands on a line of its own; the
    // widest of them cannot be broken.
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD);
    // One Pango unit, far less than a point, so a line is broken at every chance.
    pango_layout_set_width(layout.get(), 1);
    return {std::min(max, logicalOf(layout.get()).width / pangoScale), max};
  }

  FramePtr layout(LayoutContext& context, double width, std::optional<double> height) const override {
    if (options_.fit == Fit::shrink) return shrunk(context, width, height);
    GPtr<PangoLayout> layout = shape(context, runs_, 1);
    pango_layout_set_width(layout.get(), toPango(width));
    pango_layout_set_alignment(layout.get(), pangoAlignment(options_.align));
    if (options_.fit == Fit::ellipsis) {
      pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    } else {
      // Unlike the measuring in extent(), this may break inside a word, so a column narrower than
      // its widest word still holds the text.
      pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
      if (options_.maxLines > 0) {
        // A negative height is a count of lines per paragraph, not a length: -3 allows three lines
        // before the ellipsis.
        pango_layout_set_height(layout.get(), -options_.maxLines);
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
      }
    }
    // Read before the layout is moved into the frame. It counts only when the caller gives no
    // height.
    double natural = logicalOf(layout.get()).height / pangoScale;
    return std::make_shared<TextFrame>(width, height.value_or(natural), std::move(layout), 0, colour());
  }

private:
  // One line at the largest scale up to 1 that fits `width`. Shaping is not
  // quite linear in the size (hinting aside, kerning and rounding), so the
  // scale is corrected from the measured width a few times.
  FramePtr shrunk(LayoutContext& context, double width, std::optional<double> height) const {
    double scale = 1;
    GPtr<PangoLayout> layout = shape(context, runs_, scale);
    double measured = logicalOf(layout.get()).width / pangoScale;
    // A text that already fits is never enlarged, and the test for zero guards the division. After
    // four corrections the result is taken as it is.
    for (int round = 0; round < 4 && measured > width && measured > 0; ++round) {
      // For a width of 100 and a measured 125 the first scale is 0.8. Should that still measure
      // 101, the next is 0.8 × 100/101 × 0.995, about 0.788; the extra half percent helps the
      // later rounds end below the width.
      scale *= width / measured * (round == 0 ? 1.0 : 0.995);
      layout = shape(context, runs_, scale);
      measured = logicalOf(layout.get()).width / pangoScale;
    }
    PangoRectangle logical = logicalOf(layout.get());
    // This layout has no width for Pango to align in, so the shift is worked out here: a text of
    // 80 in a width of 100 leaves 20, giving 10 for centre and 20 for end. The floor keeps a text
    // that is still too wide at the left edge.
    double room = std::max(0.0, width - logical.width / pangoScale);
    double dx = options_.align == Align::centre ? room / 2 : options_.align == Align::end ? room : 0;
    double natural = logical.height / pangoScale;
    return std::make_shared<TextFrame>(width, height.value_or(natural), std::move(layout), dx, colour());
  }

  Colour colour() const { return runs_.empty() ? black : runs_.front().style.colour; }

  std::vector<Run> runs_;
  TextOptions options_;
};

}  // namespace
}  // namespace internal

Block text(std::string_view text, const TextStyle& style, const TextOptions& options) {
  // Qualified because the parameter hides the function's name. The view is copied, so the block
  // does not depend on the caller's buffer.
  return print::text(std::vector<Run>{Run{std::string(text), style}}, options);
}

Block text(std::vector<Run> runs, const TextOptions& options) {
  return Block(std::make_shared<internal::TextNode>(std::move(runs), options));
}

}  // namespace tamvio::print
