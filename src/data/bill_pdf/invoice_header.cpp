// The top of a page bill: the header by design, the cancelled notice, the
// party block and the running header of continued pages.
#include <string>
#include <utility>
#include <vector>

#include "data/bill_pdf/invoice_look.h"
#include "data/print/bill_facts.h"

namespace tamvio::data::bill_pdf::page {

using layout::Align;
using layout::Block;
using layout::Colour;
using layout::Cross;

namespace {

// Builds the shop's name and address lines for both header shapes. The centred look is tested
// before the band, so it decides name size and colour first: 24 pt in the brand colour when
// centred, 18 pt white on a band, 16 pt black otherwise.
Block shopColumn(const Page& page) {
  const Look& look = page.look;
  const double nameSize = look.centred ? 24 : look.band ? 18 : 16;
  const Colour nameColour = look.centred ? page.brand : look.band ? layout::white : layout::black;
  // White is needed on a band because headerBlock fills it with the brand colour, where grey text
  // would be hard to read.
  const Colour lineColour = look.band ? layout::white : shopGrey;
  const layout::TextOptions options{.align = look.centred ? Align::centre : Align::start};
  std::vector<Block> lines{layout::text(page.facts.shopName(), page.style(nameSize, true, nameColour), options)};
  for (const std::string& line : page.facts.shopLines())
    lines.push_back(layout::text(line, page.style(page.base - 0.5, false, lineColour), options));
  return layout::column(std::move(lines));
}

// The title and optional copy label, set against the right edge of the header row. Both turn white
// on a band, since the title's usual brand colour would vanish into a fill of that same colour.
Block titleColumn(const Page& page, const std::optional<std::string>& copyLabel) {
  const bool band = page.look.band;
  const layout::TextOptions right{.align = Align::end};
  std::vector<Block> lines{
      layout::text(page.facts.title(), page.style(14, true, band ? layout::white : page.brand), right)};
  if (copyLabel)
    lines.push_back(layout::text(*copyLabel, page.style(page.base - 2, false, band ? layout::white : labelGrey), right));
  return layout::column(std::move(lines), {.align = Cross::end});
}

// The logo at its height and the room after it, or nothing at all.
void addLogo(std::vector<Block>& items, const Page& page, double height) {
  if (!page.logo) return;
  items.push_back(layout::picture(*page.logo, height));
  items.push_back(layout::space(10, 0));
}

// Stacks logo, shop, ruled title strip and copy label in one column instead of the row the other
// looks use. The strip is the title box between two brand-coloured rules.
Block centredHeader(const Page& page, const std::optional<std::string>& copyLabel) {
  const layout::Stroke strip{.width = 1.5, .colour = page.brand};
  const layout::TextOptions centre{.align = Align::centre};
  std::vector<Block> title{layout::text(page.facts.title(), page.style(13, true, page.brand), centre)};
  if (copyLabel) title.push_back(layout::text(*copyLabel, page.style(page.base - 2, false, labelGrey), centre));
  std::vector<Block> items;
  // Placed directly, not through addLogo, whose 10 pt sideways gap only has a use in a row.
  if (page.logo) items.push_back(layout::picture(*page.logo, 56));
  items.push_back(shopColumn(page));
  items.push_back(layout::space(0, 6));
  items.push_back(layout::rule(strip).height(1.5));
  items.push_back(layout::box(layout::column(std::move(title)), {.padding = {4, 0, 4, 0}}));
  items.push_back(layout::rule(strip).height(1.5));
  return layout::column(std::move(items));
}

Block detailsColumn(const Page& page) {
  std::vector<Block> rows;
  for (const auto& [label, value] : page.facts.details()) {
    // The bold value is picked by an exact match on the label text, so changing "Bill No." where
    // the details are made also drops the bold here, without any error. The fixed 80 pt label
    // width keeps the values of all rows aligned.
    rows.push_back(layout::row({layout::text(label, page.style(page.base, false, labelGrey)).width(80),
                                layout::text(value, page.style(page.base, label == "Bill No.")).flex()}));
  }
  return layout::column(std::move(rows));
}

Block partyColumn(const Page& page) {
  const auto& facts = page.facts;
  std::vector<Block> lines{layout::text(facts.partyHeading(), page.style(page.base - 1, true, labelGrey)),
                           layout::text(facts.partyName(), page.style(page.base, true))};
  for (const std::string& line : facts.partyLines()) lines.push_back(layout::text(line, page.style(page.base)));
  return layout::column(std::move(lines));
}

}  // namespace

// The centred look returns early with its own column. The others share one row of logo, shop, gap
// and title, and differ only in what wraps it: a brand-filled box for a band, otherwise Page::box,
// which draws a border only for boxed looks.
Block headerBlock(const Page& page, const std::optional<std::string>& copyLabel) {
  const Look& look = page.look;
  if (look.centred) return centredHeader(page, copyLabel);
  std::vector<Block> items;
  addLogo(items, page, look.band ? 48 : 52);
  // The shop column flexes to take the width the logo and title leave, which pushes the title to
  // the right edge.
  items.push_back(shopColumn(page).flex());
  // Keeps a long shop name on A5 off the title.
  items.push_back(layout::space(10, 0));
  items.push_back(titleColumn(page, copyLabel));
  if (look.band) {
    return layout::box(layout::row(std::move(items), {.align = Cross::centre}),
                       {.padding = layout::Insets::all(12), .fill = page.brand});
  }
  return page.box(layout::row(std::move(items), {.align = Cross::start}));
}

// Returns no block for a bill that isn't cancelled, so callers must check before adding it.
std::optional<Block> cancelledNotice(const Page& page) {
  const auto& facts = page.facts;
  if (!facts.cancelled()) return std::nullopt;
  std::string text = "CANCELLED";
  // A missing or empty reason leaves the bare word, without a dangling colon; a reason "Wrong
  // rate" gives "CANCELLED: Wrong rate".
  if (const auto& reason = facts.inv().cancelReason; reason && !reason->empty()) text += ": " + *reason;
  const Block notice = layout::box(layout::text(text, page.style(page.base, true, Colour{198, 40, 40})),
                                   {.padding = layout::Insets::all(6), .fill = Colour{255, 205, 210}});
  // The gap above belongs to the block, so a bill without the notice gets no stray space.
  return layout::column({layout::space(0, 6), notice});
}

Block partyBlock(const Page& page) {
  if (page.look.boxed) {
    // The same inset as Page::box, so the text lines up with that of a boxed header: 4 + 2 = 6 pt
    // for the classic look.
    const double inset = page.look.pad + 2;
    return layout::table({
        .columns = {layout::Width::flex(), layout::Width::flex()},
        .rows = {{.cells = {partyColumn(page), detailsColumn(page)}}},
        .cellPadding = layout::Insets::all(inset),
        .outline = layout::Border::all(page.rule()),
        .betweenColumns = page.rule(),
    });
  }
  // The details take a fixed 210 pt, of which 80 go to the label and 130 to the value; the party
  // column gets the rest after the gap.
  return layout::box(layout::row({partyColumn(page).flex(), layout::space(16, 0), detailsColumn(page).width(210)}),
                     {.padding = {8, 0, 8, 0}});
}

// The returned function runs once page numbers and the page count are known, so it captures copies
// of the heading and styles and stays valid after `page` is gone.
layout::PageBlock runningHeader(const Page& page) {
  // Must hold at least three entries: at() throws std::out_of_range otherwise, but only once a
  // second page is laid out, so a one-page bill won't show the mistake.
  const std::vector<std::string> heading = page.facts.pageHeading();
  const double base = page.base;
  const layout::TextStyle bold{.size = base, .bold = true};
  const layout::TextStyle plain{.size = base};
  const layout::TextStyle count{.size = base - 1.5, .colour = labelGrey};
  return [heading, bold, plain, count](const layout::PageInfo& info) -> std::optional<Block> {
    if (info.number == 1) return std::nullopt;
    const std::string pages = "Page " + std::to_string(info.number) + " of " + std::to_string(info.count);
    // Only the first entry flexes and is cut with an ellipsis; a long one therefore gives way to
    // the other entries and the page count.
    const Block row = layout::row({layout::text(heading.at(0), bold, {.fit = layout::Fit::ellipsis}).flex(),
                                   layout::text(heading.at(1), bold), layout::space(12, 0),
                                   layout::text(heading.at(2), plain), layout::space(12, 0), layout::text(pages, count)},
                                  {.align = Cross::centre});
    return layout::column({row, layout::space(0, 4), layout::rule({.width = 0.6, .colour = {117, 117, 117}}).height(0.6),
                           layout::space(0, 8)});
  };
}

}  // namespace tamvio::data::bill_pdf::page
