// The items table of a page bill, with its paired columns, stripes and total
// row, and the GST summary by HSN code and rate.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/bill_pdf/invoice_look.h"
#include "data/print/bill_facts.h"
#include "domain/printing/table_columns.h"
#include "domain/tax/tax_groups.h"

namespace tamvio::data::bill_pdf::page {

using domain::printing::TableColumn;
using domain::printing::TableColumns;
using layout::Block;
using layout::Colour;

namespace {

using Group = std::vector<TableColumn>;

// Decides the side for columns that stand alone; a key not listed here starts at the left. Paired
// columns skip this test and are always right-aligned.
bool rightAligned(std::string_view key) {
  static constexpr std::array<std::string_view, 11> keys = {
      "qty", "mrp", "price", "discount", "discount_pct", "price_before_tax", "gst_pct", "gst_amt", "taxable",
      "final_price", "amount"};
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The numbers are shares of the table's width, not sizes, so only their proportions matter. A
// group takes the sum of its members: discount at 1.2 with discount_pct at 1.1 gives one column of
// 2.3.
double flexOf(std::string_view key) {
  if (key == "sno") return 0.5;
  if (key == "name") return 3.6;
  if (key == "unit") return 0.9;
  if (key == "discount_pct" || key == "gst_pct") return 1.1;
  if (key == "taxable" || key == "source_no") return 1.4;
  if (key == "amount") return 1.6;
  return 1.2;
}

// A lone column prints the heading that the facts give it. A larger group prints one shared title,
// with a short subheading under it for each member.
Block groupHeading(const Page& page, const Group& group, Colour colour) {
  const auto& facts = page.facts;
  if (group.size() == 1) return page.cell(facts.heading(group[0]), rightAligned(group[0].key), true, colour);
  const std::string_view first = group[0].key;
  // Only the first key is looked at, so a pair that starts with neither GST key is titled
  // "Discount".
  const bool gst = first == "gst_pct" || first == "gst_amt";
  const std::string title = gst ? (facts.gstShop() ? "GST" : "Tax") : "Discount";
  std::vector<Block> subheadings;
  for (const TableColumn& column : group) {
    // A column's own label wins. Without one, a key ending in "pct" shows the percent sign and any
    // other key the rupee sign.
    const std::string own = column.label.value_or(column.key.ends_with("pct") ? "%" : "₹");
    subheadings.push_back(page.cell(own, true, true, colour));
  }
  const Block titleCell = layout::box(
      layout::text(title, page.style(page.base, true, colour), {.align = layout::Align::centre}),
      {.padding = {page.look.pad, 0, 0, 0}});
  return layout::column({titleCell, Page::pair(std::move(subheadings))});
}

// "18.0%", "2.5%", "0.125%": a rate in thousandths of a percent, in its
// shortest form with at least one decimal.
std::string summaryPercent(std::int64_t milliPct) {
  std::string text = domain::tax::TaxGroups::percent(milliPct);
  if (text.find('.') == std::string::npos) text += ".0";
  return text + "%";
}

}  // namespace

// Each group becomes one column of the table. The widths, the heading, the goods rows and the
// total row all walk the same groups in the same order, which keeps every row's cell count equal
// to the column count; a change to one loop must be made in the others too.
Block itemsTable(const Page& page) {
  const auto& facts = page.facts;
  const Look& look = page.look;
  const auto columns = facts.tableLayout(!look.hsnColumn, page.maxColumns);
  const auto groups = TableColumns::grouped(columns.table, [](const TableColumn& c) -> std::string_view { return c.key; });

  layout::Table table;
  for (const Group& group : groups) {
    double weight = 0;
    for (const TableColumn& column : group) weight += flexOf(column.key);
    table.columns.push_back(layout::Width::flex(weight));
  }

  const Colour headText = look.colouredHead ? layout::white : layout::black;
  layout::TableRow heading;
  for (const Group& group : groups) heading.cells.push_back(groupHeading(page, group, headText));
  // The brand fill wins when a look is both coloured and boxed. A look that is neither has no
  // fill, so it gets a rule to part the heading from the goods.
  if (look.colouredHead) heading.fill = page.brand;
  else if (look.boxed) heading.fill = page.tint;
  if (!look.boxed && !look.colouredHead) heading.ruleBelow = {.width = 1};
  table.heading.push_back(std::move(heading));

  const auto& goods = facts.goods();
  for (std::size_t i = 0; i < goods.size(); ++i) {
    const auto& line = goods[i];
    layout::TableRow row;
    for (const Group& group : groups) {
      // A pair shares one cell with both values at the right. The name cell also carries the
      // extras that tableLayout returned beside the table.
      if (group.size() == 2) {
        row.cells.push_back(Page::pair({page.cell(facts.cell(group[0].key, line, i), true),
                                        page.cell(facts.cell(group[1].key, line, i), true)}));
      } else if (group[0].key == "name") {
        row.cells.push_back(page.nameCell(line.name, facts.extrasFor(line, i, columns.extras)));
      } else {
        row.cells.push_back(page.cell(facts.cell(group[0].key, line, i), rightAligned(group[0].key)));
      }
    }
    // Counting starts at 0, so the first row stays plain and the second, fourth and so on are
    // filled.
    if (look.striped && i % 2 == 1) row.fill = page.stripe;
    table.rows.push_back(std::move(row));
  }

  if (facts.show("total_qty")) {
    layout::TableRow total{.cells = {}, .fill = page.tint};
    if (!look.boxed) total.ruleAbove = {.width = 0.8, .colour = labelGrey};
    for (const Group& group : groups) {
      if (group[0].key == "name") {
        total.cells.push_back(page.cell("TOTAL", false, true));
        continue;
      }
      std::vector<Block> sums;
      // A column without a total still adds a blank cell, so the sums after it stay under their
      // own columns.
      for (const TableColumn& column : group) sums.push_back(page.cell(facts.columnTotal(column.key).value_or(""), true, true));
      total.cells.push_back(Page::pair(std::move(sums)));
    }
    table.rows.push_back(std::move(total));
  }

  if (look.boxed) {
    table.outline = layout::Border::all(page.rule());
    table.betweenRows = page.rule();
    table.betweenColumns = page.rule();
  } else {
    table.betweenRows = {.width = 0.5, .colour = {224, 224, 224}};
  }
  return layout::table(std::move(table));
}

// Gives nothing when the shop is not a GST shop, the switch is off or there are no summary rows,
// so callers must test the result before they add spacing around it.
std::optional<Block> taxSummaryTable(const Page& page) {
  const auto& facts = page.facts;
  if (!facts.gstShop() || !facts.show("tax_summary") || facts.taxSummary().empty()) return std::nullopt;
  const auto& money = facts.money();
  // The choice is made once for the whole bill from its IGST amount, not row by row, because all
  // rows share one set of headings.
  const bool igst = facts.inv().igstPaise > 0;
  const std::string state = facts.stateTax();
  std::vector<std::string> headings{"HSN/SAC", "Taxable"};
  // The headings and the row texts below must branch alike: with IGST both have 5 entries,
  // otherwise both have 7. The column widths are counted from the headings.
  if (igst) headings.insert(headings.end(), {"IGST %", "IGST"});
  else headings.insert(headings.end(), {"CGST %", "CGST", state + " %", state});
  headings.push_back("Total tax");

  const double size = page.base - 1.5;
  auto cellOf = [&](const std::string& text, std::size_t column, bool bold) {
    return layout::text(text, page.style(size, bold),
                        {.align = column == 0 ? layout::Align::start : layout::Align::end});
  };
  layout::Table table;
  table.columns.assign(headings.size(), layout::Width::content());
  layout::TableRow head{.cells = {}, .fill = page.tint};
  for (std::size_t c = 0; c < headings.size(); ++c) head.cells.push_back(cellOf(headings[c], c, true));
  table.heading.push_back(std::move(head));
  for (const auto& tax : facts.taxSummary()) {
    std::vector<std::string> texts{tax.hsn, money.plain(tax.taxable)};
    if (igst) {
      // Basis points times 10 are thousandths of a percent: 1800 becomes 18000, shown as "18.0%".
      texts.insert(texts.end(), {summaryPercent(tax.rateBp * 10), money.plain(tax.igst)});
    } else {
      // Half the rate is found by multiplying by 5 instead of 10, which avoids a division that
      // would drop the odd half. A rate of 25 gives 125, shown as "0.125%", and 1800 gives 9000,
      // shown as "9.0%".
      const std::string half = summaryPercent(tax.rateBp * 5);
      texts.insert(texts.end(), {half, money.plain(tax.cgst), half, money.plain(tax.sgst)});
    }
    texts.push_back(money.plain(tax.tax()));
    layout::TableRow row;
    for (std::size_t c = 0; c < texts.size(); ++c) row.cells.push_back(cellOf(texts[c], c, false));
    table.rows.push_back(std::move(row));
  }
  const layout::Stroke grid{.width = 0.5, .colour = {158, 158, 158}};
  table.cellPadding = {2, 4, 2, 4};
  table.outline = layout::Border::all(grid);
  table.betweenRows = grid;
  table.betweenColumns = grid;
  return layout::table(std::move(table));
}

}  // namespace tamvio::data::bill_pdf::page
