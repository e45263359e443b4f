#pragma once
// The measure pass over a whole document: sections laid out, broken into
// pages and numbered; and the paint of one planned page.
#include <vector>

#include "print/document.h"
#include "print/layout_internal.h"

namespace tamvio::print::internal {

struct Placement {
  FlowItem item;
  double x = 0, y = 0;      // in the page's content area
  double sliceTop = 0;      // the part of the item shown: from here ...
  double sliceHeight = -1;  // ... this tall; below 0 the whole item
  bool headed = false;      // a table row under its repeated heading (drawn at y)
  bool opensOutline = false, closesOutline = false;  // a table row that begins or ends the table's part on the page
};

struct PlannedPage {
  PageInfo info;
  const Section* section = nullptr;  // what the page was planned from: a section or its overflow
  double width = 0, height = 0;
  Insets margins;
  FramePtr header, footer;
  double contentTop = 0, footerTop = 0;
  std::vector<Placement> placements;
};

// Every section laid out and broken into pages, the headers and footers made
// for the final page numbers. The frames stay cached in `context`.
std::vector<PlannedPage> planPages(LayoutContext& context, const std::vector<Section>& sections);

void paintPage(cairo_t* cr, const PlannedPage& page);

// Parts of tables in the flow (table.cpp).
double tableHeadingHeight(const FlowItem& item);
void paintTableHeading(cairo_t* cr, const FlowItem& item, double x, double y);
void paintTableRow(cairo_t* cr, const FlowItem& item, double x, double y, bool opensOutline, bool closesOutline);
// The table's rule at a page break: across the top of its part on the page
// after it (`top`, at y) or the foot of its part on the page before (at y,
// the part's lower edge).
void paintTableBreak(cairo_t* cr, const FlowItem& item, double x, double y, bool top);

}  // namespace tamvio::print::internal
