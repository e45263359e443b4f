// Breaking sections into pages. The content of every section is laid out
// once; the pages are then planned from its flow items. Running headers and
// footers know the page count, which is known only once the pages are
// planned, and their heights change the room for content: so the planning
// runs again with the counts it found until they no longer change.
#include <algorithm>
#include <limits>
#include <memory>

#include "print/pagination_internal.h"

namespace tamvio::print::internal {
namespace {

// Slack in points for comparing heights, so that rounding in long sums does not cause a break:
// content 700.004 tall still fits a room of 700.
constexpr double tolerance = 0.01;

// The items hold raw frame pointers, so `natural` and the context's cached frames must outlive
// them. `section` points into the caller's sections, which must stay in place while the plan is
// used.
struct LaidSection {
  const Section* section;
  Block root;
  double contentWidth;
  FramePtr natural;
  std::vector<FlowItem> items;
  std::unique_ptr<LaidSection> overflow;  // laid out only for a fixed page that has one
};

// Margins wider than the page give width 0, not a negative one. The overflow is laid out by the
// same function, with the width of its own format.
LaidSection layOut(LayoutContext& context, const Section& section) {
  double width = std::max(0.0, section.format.width - section.format.margins.horizontal());
  Block root = column(section.content);
  FramePtr natural = context.layout(root, width);
  std::vector<FlowItem> items;
  natural->flow(items, 0);
  LaidSection laid{&section, root, width, natural, std::move(items), nullptr};
  if (section.flow == Flow::fixedPage && section.overflow)
    laid.overflow = std::make_unique<LaidSection>(layOut(context, *section.overflow));
  return laid;
}

// Page counts, in total and per section. Two plans agree only when both parts are equal, which is
// what ends the rounds in `planPages`.
struct Numbering {
  int count = 1;
  std::vector<int> sectionPages;
  friend bool operator==(const Numbering&, const Numbering&) = default;
};

// Null when the section has no such block or when its function returns none for this page;
// `heightOf` then counts it as 0.
FramePtr pageBlock(LayoutContext& context, const PageBlock& make, const PageInfo& info, double width) {
  if (!make) return nullptr;
  std::optional<Block> block = make(info);
  return block ? context.layout(*block, width) : nullptr;
}

double heightOf(const FramePtr& frame) { return frame ? frame->height : 0; }

// One pass over all sections with guessed page counts. `page_` is the page being filled, `used_`
// the height taken on it, `available_` its room, and `openTable_` the table whose row was placed
// last. A page goes through `startPage`, some `place` calls and `finishPage`, in that order. `run`
// moves the pages out, so a planner serves once.
class Planner {
public:
  Planner(LayoutContext& context, const std::vector<LaidSection>& sections, const Numbering& guess)
      : context_(context), sections_(sections), guess_(guess) {}

  std::vector<PlannedPage> run() {
    for (std::size_t i = 0; i < sections_.size(); ++i) planSection(i);
    return std::move(pages_);
  }

private:
  void planSection(std::size_t index) {
    current_ = &sections_[index];
    sectionIndex_ = static_cast<int>(index);
    sectionPage_ = 1;
    startPage();
    const Section& section = *current_->section;
    const bool fixed = section.flow == Flow::fixedPage && !section.format.isRoll();
    if (fixed && current_->natural->height <= available_ + tolerance) {
      // Laid out again at exactly the room's height, so content of 500 in a room of 700 becomes
      // one frame of 700. The placement keeps a raw pointer; the context's cache keeps the frame
      // alive after `whole` is gone.
      FramePtr whole = context_.layout(current_->root, current_->contentWidth, available_);
      place({FlowItem::Kind::block, whole.get(), 0, whole->height}, 0, whole->height);
    } else {
      // The page just started is replaced, not finished, so it uses up no page number.
      // `sectionIndex_` stays, so overflow pages count towards the section they belong to.
      if (fixed && current_->overflow) {
        current_ = current_->overflow.get();
        startPage();
      }
      for (const FlowItem& item : current_->items) flow(item);
    }
    finishPage();
  }

  void flow(const FlowItem& item) {
    switch (item.kind) {
    case FlowItem::Kind::pageBreak:
      // A break at the top of a page does nothing, so leading or repeated breaks leave no blank
      // pages.
      if (!page_.placements.empty()) nextPage();
      return;
    case FlowItem::Kind::gap:
      // Space between parts is dropped at the top of a page.
      if (!page_.placements.empty()) used_ += item.height;
      return;
    default:
      break;
    }
    // Runs at most twice, because the page after `nextPage` is empty. The heading is counted anew
    // each time: a row of 60 in an open table at 650 of 700 does not fit, and on the next page it
    // needs 80 under a heading of 20.
    for (;;) {
      if (used_ + headingFor(item) + item.height <= available_ + tolerance) return place(item, 0, item.height);
      if (page_.placements.empty()) break;
      nextPage();
    }
    // Taller than a whole page: cut it, between lines of text where that
    // keeps at least half the page (texts side by side may share no line
    // boundary for long), else where the page ends.
    double top = 0;
    for (;;) {
      double room = available_ - used_ - headingFor(item);
      double cut = top + room;
      // The last slice takes whatever is left. It is also taken when headers or a table heading
      // leave no room, since slices of no height would make the loop endless.
      if (cut >= item.height - tolerance || room <= tolerance) return place(item, top, item.height - top);
      double clean = item.cleanCut(cut);
      // With 1000 to place in a room of 700 and a clean cut at 690, the first slice is 690 tall,
      // as 690 is beyond 350. The next page goes on from 690 with 310 left.
      if (clean > top + room / 2) cut = clean;
      place(item, top, cut - top);
      top = cut;
      nextPage();
    }
  }

  double headingFor(const FlowItem& item) const {
    return item.kind == FlowItem::Kind::tableRow && openTable_ != item.frame ? tableHeadingHeight(item) : 0;
  }

  void place(const FlowItem& item, double sliceTop, double sliceHeight) {
    // `y` is taken before the heading is added, so it is the heading's top; `paintPage` steps over
    // the heading itself.
    Placement p{item, item.x, used_};
    if (item.kind == FlowItem::Kind::tableRow && openTable_ != item.frame) {
      p.opensOutline = true;
      double heading = tableHeadingHeight(item);
      p.headed = heading > 0;
      used_ += heading;
    }
    // A whole item keeps `sliceHeight` at -1, which tells `paintPage` not to clip it.
    if (sliceTop > 0 || sliceHeight < item.height - tolerance) {
      p.sliceTop = sliceTop;
      p.sliceHeight = sliceHeight;
    }
    used_ += sliceHeight;
    // Any other item closes the table, so a row placed after it gets a heading again.
    openTable_ = item.kind == FlowItem::Kind::tableRow ? item.frame : nullptr;
    page_.placements.push_back(p);
  }

  void startPage() {
    const Section& section = *current_->section;
    const PageFormat& format = section.format;
    page_ = PlannedPage{};
    page_.section = &section;
    // The page's own number is exact, but both counts are guesses from the round before.
    page_.info = {static_cast<int>(pages_.size()) + 1, guess_.count, sectionIndex_, sectionPage_,
                  guess_.sectionPages[sectionIndex_]};
    page_.width = format.width;
    page_.height = format.height;
    page_.margins = format.margins;
    page_.header = pageBlock(context_, section.header, page_.info, current_->contentWidth);
    page_.footer = pageBlock(context_, section.footer, page_.info, current_->contentWidth);
    page_.contentTop = format.margins.top + heightOf(page_.header);
    // Needs the header and footer made first, since their heights come off the room. A roll has
    // endless room, so only explicit page breaks divide it.
    available_ = format.isRoll() ? std::numeric_limits<double>::infinity()
                                 : format.height - format.margins.vertical() - heightOf(page_.header) -
                                       heightOf(page_.footer);
    used_ = 0;
    openTable_ = nullptr;
  }

  void finishPage() {
    auto& placed = page_.placements;
    // Whether a row is the last of its table on the page is known only now, when the placement
    // after it is known.
    for (std::size_t i = 0; i < placed.size(); ++i) {
      if (placed[i].item.kind != FlowItem::Kind::tableRow) continue;
      bool sameTableNext = i + 1 < placed.size() && placed[i + 1].item.kind == FlowItem::Kind::tableRow &&
                           placed[i + 1].item.frame == placed[i].item.frame;
      placed[i].closesOutline = !sameTableNext;
    }
    // A roll is as long as its content: 20 to the content's top, 300 used, a footer of 30 and a
    // margin of 10 make 360. On other pages the footer stands on the bottom margin.
    if (page_.section->format.isRoll()) {
      page_.footerTop = page_.contentTop + used_;
      page_.height = std::max(1.0, page_.footerTop + heightOf(page_.footer) + page_.margins.bottom);
    } else {
      page_.footerTop = page_.height - page_.margins.bottom - heightOf(page_.footer);
    }
    pages_.push_back(std::move(page_));
    ++sectionPage_;
  }

  void nextPage() {
    finishPage();
    startPage();
  }

  LayoutContext& context_;
  const std::vector<LaidSection>& sections_;
  const Numbering& guess_;
  std::vector<PlannedPage> pages_;
  const LaidSection* current_ = nullptr;
  int sectionIndex_ = 0, sectionPage_ = 1;
  PlannedPage page_;
  double available_ = 0, used_ = 0;
  const Frame* openTable_ = nullptr;
};

Numbering numberingOf(const std::vector<PlannedPage>& pages, std::size_t sections) {
  Numbering n{static_cast<int>(pages.size()), std::vector<int>(sections, 0)};
  for (const PlannedPage& p : pages) ++n.sectionPages[p.info.section];
  return n;
}

}  // namespace

std::vector<PlannedPage> planPages(LayoutContext& context, const std::vector<Section>& sections) {
  std::vector<LaidSection> laid;
  laid.reserve(sections.size());
  for (const Section& section : sections) laid.push_back(layOut(context, section));
  // Starts from one page per section. If two sections turn out to need 2 and 1 pages, the first
  // round finds a count of 3 and the second round plans with it; the plan is returned once it
  // finds the same counts.
  Numbering guess{static_cast<int>(sections.size()), std::vector<int>(sections.size(), 1)};
  std::vector<PlannedPage> pages;
  for (int round = 0; round < 4; ++round) {
    pages = Planner(context, laid, guess).run();
    Numbering found = numberingOf(pages, sections.size());
    if (found == guess) return pages;
    guess = found;
  }
  // Still moving (a header whose height swings with the count): keep the
  // last plan and give its headers and footers the true numbers.
  for (PlannedPage& page : pages) {
    page.info.count = guess.count;
    page.info.sectionPages = guess.sectionPages[page.info.section];
    const Section& s = *page.section;
    const double width = std::max(0.0, s.format.width - s.format.margins.horizontal());
    page.header = pageBlock(context, s.header, page.info, width);
    page.footer = pageBlock(context, s.footer, page.info, width);
    if (!s.format.isRoll()) page.footerTop = page.height - page.margins.bottom - heightOf(page.footer);
  }
  return pages;
}

void paintPage(cairo_t* cr, const PlannedPage& page) {
  if (page.header) page.header->paint(cr, page.margins.left, page.margins.top);
  for (const Placement& p : page.placements) {
    double x = page.margins.left + p.x, y = page.contentTop + p.y;
    if (p.headed) {
      paintTableHeading(cr, p.item, x, y);
      y += tableHeadingHeight(p.item);
    }
    bool sliced = p.sliceHeight >= 0;
    if (sliced) {
      cairo_save(cr);
      // The clip spans the page's width, so only the height is cut. It starts below the heading,
      // which is already painted.
      cairo_rectangle(cr, 0, y, page.width, p.sliceHeight);
      cairo_clip(cr);
    }
    // Moves the item up by what earlier pages showed: a slice from 690 at y 50 is painted from
    // -640, and the clip hides the rest.
    double top = y - p.sliceTop;
    if (p.item.kind == FlowItem::Kind::tableRow)
      paintTableRow(cr, p.item, x, top, p.opensOutline && !p.headed, p.closesOutline);
    else
      p.item.frame->paint(cr, x, top);
    // Restored before the break rules, because the upper one lies at the heading's top, outside
    // the clip.
    if (sliced) cairo_restore(cr);
    if (p.item.kind == FlowItem::Kind::tableRow) {
      // A table that a page break cuts, or that a break leaves or meets, is
      // closed on either side of the break.
      if (p.opensOutline && &p == &page.placements.front() && page.info.sectionPage > 1)
        paintTableBreak(cr, p.item, x, page.contentTop + p.y, true);
      if (p.closesOutline && &p == &page.placements.back() && page.info.sectionPage < page.info.sectionPages)
        paintTableBreak(cr, p.item, x, y + (sliced ? p.sliceHeight : p.item.height), false);
    }
  }
  if (page.footer) page.footer->paint(cr, page.margins.left, page.footerTop);
}

}  // namespace tamvio::print::internal
