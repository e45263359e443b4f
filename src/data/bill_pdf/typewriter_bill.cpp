/*
 * Builds a bill in monospaced type from ruled blocks stacked down the page. addPages picks the
 * sizes for A4 or A5, reads the shop's pictures and gives the facts to one Boxed object, whose
 * constructor settles the column groups and widths shared by the goods table and the empty filler
 * under it. Boxed then makes the parts, and an optional part with nothing to print comes back as
 * an empty block. One part's bottom rule often serves as the next one's top, so borders have to be
 * changed together. Each copy label gets its own section, tried on one fixed page when the goods
 * are few.
 */
#include "data/bill_pdf/typewriter_bill.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "core/text.h"
#include "data/print/bill_facts.h"
#include "domain/printing/table_columns.h"
#include "domain/tax/tax_groups.h"
#include "print/qr_code.h"

namespace tamvio::data::bill_pdf {

namespace layout = tamvio::print;
using data::print::BillFacts;
using domain::printing::TableColumn;
using domain::printing::TableColumns;
using layout::Align;
using layout::Block;
using layout::Cross;
using layout::TextStyle;

namespace {

const layout::Stroke rule{.width = 0.8};
const layout::Stroke gridRule{.width = 0.5};
constexpr layout::Insets padded{4, 6, 4, 6};
constexpr layout::Insets cellPadding{2, 3, 2, 3};

// The sizes that depend on the paper, in points.
struct Paper {
  layout::PageFormat page;
  double margin;
  double base;
  std::size_t onePage;  // the most goods lines the single ruled page takes
  std::size_t columns;  // the most table columns asked of the table layout
  // shopName and title are type sizes, detailLabel and amount are column widths, qr is both sides
  // of the code, and signOff is the height of the whole sign-off row.
  double logo, shopName, title, detailLabel, amount, qr, signOff, signature;
  const char* snoHeading;
  const char* hsnHeading;

  // The values are positional, so a size added to Paper must go into both lists at the same place;
  // two doubles swapped by mistake would still compile.
  static Paper of(bool a5) {
    if (a5) return {layout::PageFormat::a5(), 18, 8, 8, 8, 32, 12, 10, 62, 70, 52, 46, 14, "No", "HSN"};
    return {layout::PageFormat::a4(), 28, 9, 18, 11, 40, 15, 12, 80, 100, 64, 60, 28, "Sl.", "HSN.Code"};
  }
};

// A key listed here is set by figure(), on one line and shrunk to fit; a key that is not listed is
// set as ordinary text from the left. isMoney() starts from the same list.
constexpr std::array<std::string_view, 11> rightAligned = {
    "qty", "mrp", "price", "discount", "discount_pct", "price_before_tax", "gst_pct", "gst_amt", "taxable",
    "final_price", "amount"};

bool isRight(std::string_view key) {
  return std::find(rightAligned.begin(), rightAligned.end(), key) != rightAligned.end();
}

// Right-aligned columns count as money unless named here, so a new percentage or count column has
// to be excluded as well.
bool isMoney(std::string_view key) {
  return isRight(key) && key != "qty" && key != "discount_pct" && key != "gst_pct";
}

// Weights are shares of the table's width, not points. With sno, name, hsn, qty, price and amount
// the sum is 6 + 34 + 11 + 14 + 11 + 15 = 91, so the name gets 34/91, a little over a third.
double weightOf(std::string_view key) {
  if (key == "sno") return 6;
  if (key == "name") return 34;
  if (key == "unit") return 9;
  if (key == "qty") return 14;
  if (key == "amount") return 15;
  return 11;  // hsn and every other column
}

// The text without its rupee signs, trimmed: the columns are headed as money.
std::string withoutRupee(std::string text) {
  // The sign takes several bytes in UTF-8, so the whole sequence is erased, and the search starts
  // again until none is left. "₹ 120.00" becomes " 120.00" and the trim then gives "120.00".
  static constexpr std::string_view rupee = "₹";
  for (std::size_t at; (at = text.find(rupee)) != std::string::npos;) text.erase(at, rupee.size());
  return core::trim(text);
}

// A rate in basis points divided by `divisor`, with at least one decimal:
// 1800 over 100 "18.0%", 1800 over 200 "9.0%", 25 over 200 "0.125%".
std::string summaryRate(std::int64_t bp, std::int64_t divisor) {
  // The rate is passed on in thousandths of a percent: 500 over 200 gives 2500, printed "2.5%",
  // and 500 over 100 gives 5000, "5", which gets its ".0" below. The divisors used here, 100 and
  // 200, both divide 1000, so the integer division loses nothing.
  std::string text = domain::tax::TaxGroups::percent(bp * 1000 / divisor);
  if (text.find('.') == std::string::npos) text += ".0";
  return text + "%";
}

// "Rupees: One Hundred Twenty only".
std::string rupeesInWords(std::string words) {
  // The two ends are tested separately, so words that lack one of them keep that end as it came.
  static constexpr std::string_view start = "Rupees ", end = " Only";
  if (words.starts_with(start)) words.replace(0, start.size(), "Rupees: ");
  if (words.ends_with(end)) words.replace(words.size() - end.size(), end.size(), " only");
  return words;
}

using Group = std::vector<TableColumn>;

class Boxed {
public:
  // The table takes at most paper.columns columns; those the layout leaves over are kept in
  // extras_ and printed under the item's name by lineCell(). Columns that belong together come
  // back as a group of two, which shares one cell, one width and one caption.
  Boxed(const BillFacts& facts, const Paper& paper) : facts_(facts), paper_(paper) {
    const auto columns = facts.tableLayout(false, paper.columns);
    extras_ = columns.extras;
    groups_ = TableColumns::grouped(columns.table, [](const TableColumn& c) { return c.key; });
    for (const Group& group : groups_) {
      // A pair gets the room of both its columns: discount and discount_pct weigh 11 each, so
      // their shared cell weighs 22.
      double weight = 0;
      for (const TableColumn& c : group) weight += weightOf(c.key);
      widths_.push_back(layout::Width::flex(weight));
    }
  }

  TextStyle style(double size, bool bold = false, double spacing = 0) const {
    return {.family = layout::families::mono, .size = size, .bold = bold, .letterSpacing = spacing};
  }
  Block text(std::string_view text, std::optional<double> size = std::nullopt, bool bold = false,
             Align align = Align::start) const {
    return layout::text(text, style(size.value_or(paper_.base), bold), {.align = align});
  }
  double small() const { return paper_.base - 1.5; }
  // An amount, quantity or rate: right-aligned on one line, made smaller
  // when wider than its column, never broken (100.0 over 0 misreads).
  Block figure(std::string_view text, bool bold = false, std::optional<double> size = std::nullopt) const {
    return layout::text(text, style(size.value_or(paper_.base), bold),
                        {.align = Align::end, .fit = layout::Fit::shrink});
  }

  std::vector<Block> top(const std::optional<std::string>& label, const std::optional<layout::Picture>& logo) const;
  Block cancelled() const;
  Block partyBox() const;
  Block itemTable() const;
  Block filler() const;
  Block closing(const std::optional<std::string>& upiLink, const std::optional<layout::Picture>& signature) const;

private:
  Block partyRow() const;
  Block headingCell(const Group& group) const;
  Block lineCell(const Group& group, const BillFacts::Line& line, std::size_t row) const;
  Block totalCell(const Group& group) const;
  // A group of two: its columns side by side in equal halves.
  Block halves(const Group& group, const std::function<std::string(const TableColumn&)>& textOf, bool bold) const;
  Block totalsRow() const;
  Block amountLine(const std::string& label, std::int64_t paise, double size, bool bold) const;
  Block taxSummary() const;
  Block notesStrip(const std::optional<std::string>& upiLink) const;
  Block signOff(const std::optional<layout::Picture>& signature) const;

  // Held by reference, so the facts must live as long as this object; addPages() builds the blocks
  // while both are in scope. The paper sizes are a copy.
  const BillFacts& facts_;
  Paper paper_;
  std::vector<TableColumn> extras_;
  std::vector<Group> groups_;
  std::vector<layout::Width> widths_;
};

std::vector<Block> Boxed::top(const std::optional<std::string>& label,
                              const std::optional<layout::Picture>& logo) const {
  std::vector<Block> out;
  if (label) out.push_back(text(*label, small(), false, Align::end));
  if (logo) out.push_back(layout::picture(*logo, paper_.logo));
  out.push_back(layout::text(core::upperCase(facts_.shopName()), style(paper_.shopName, true, 1.5),
                             {.align = Align::centre}));
  for (const std::string& line : facts_.shopLines()) out.push_back(text(line, std::nullopt, false, Align::centre));
  out.push_back(layout::space(0, 6));
  out.push_back(layout::text(facts_.title(), style(paper_.title, true, 2.0), {.align = Align::centre}));
  out.push_back(layout::space(0, 4));
  return out;
}

// An empty block stands for a bill that is not cancelled, so addPages() can place the result
// without a test. A missing or empty reason leaves the bare word, without a colon.
Block Boxed::cancelled() const {
  if (!facts_.cancelled()) return {};
  std::string line = "CANCELLED";
  if (const auto& reason = facts_.inv().cancelReason; reason && !reason->empty()) line += ": " + *reason;
  return text(line, paper_.base + 2, true);
}

Block Boxed::partyRow() const {
  const bool from = facts_.supplierSide();
  std::vector<Block> party{layout::text(
      {{from ? "From " : "M/s. ", style(paper_.base)}, {facts_.partyName(), style(paper_.base, true)}})};
  for (const std::string& line : facts_.partyLines()) party.push_back(text(line));

  const auto custom = facts_.customFields();
  std::vector<Block> details;
  for (const auto& pair : facts_.details()) {
    // details() may list the custom fields too, and partyBox() prints those in a strip of their
    // own. A pair is skipped only when both label and value match, so a custom field that merely
    // shares a label with a detail does not hide it.
    if (std::find(custom.begin(), custom.end(), pair) != custom.end()) continue;
    // The bill number is recognised by the exact label details() gives it. If that text changed,
    // the row would still print, but under the other label and not in bold.
    const bool number = pair.first == "Bill No.";
    details.push_back(layout::row({text(number ? "Inv.No." : pair.first).width(paper_.detailLabel), text(": "),
                                   text(pair.second, std::nullopt, number).flex()}));
    details.push_back(layout::space(0, 3));
  }
  // The party takes three fifths of the width and the details two. Stretching makes both boxes as
  // tall as the taller one, so the rule between them runs the full height of the row.
  return layout::box(
      layout::row({layout::box(layout::column(std::move(party)), {.padding = padded}).flex(3),
                   layout::box(layout::column(std::move(details)), {.padding = padded, .border = {.left = rule}})
                       .flex(2)},
                  {.align = Cross::stretch}),
      {.border = {.bottom = rule}});
}

// The party and details, and the custom fields under them, ruled round.
Block Boxed::partyBox() const {
  std::vector<Block> parts{partyRow()};
  if (const auto custom = facts_.customFields(); !custom.empty()) {
    std::vector<Block> lines;
    for (const auto& [label, value] : custom) lines.push_back(text(label + " : " + value));
    parts.push_back(layout::box(layout::column(std::move(lines)), {.padding = padded, .border = {.bottom = rule}}));
  }
  // The goods table draws no top rule of its own; this box's bottom rule closes it above.
  return layout::box(layout::column(std::move(parts)), {.border = layout::Border::all(rule)});
}

Block Boxed::halves(const Group& group, const std::function<std::string(const TableColumn&)>& textOf,
                    bool bold) const {
  // Both columns are read unchecked, so callers come here only after finding a group of two.
  // Sub-headings, line cells and totals all pass through here with the same gap, which keeps the
  // halves under one another.
  return layout::row({figure(textOf(group[0]), bold).flex(), figure(textOf(group[1]), bold).flex()}, {.gap = 3});
}

Block Boxed::headingCell(const Group& group) const {
  if (group.size() == 2) {
    // A pair that is not the tax pair is captioned "Discount", so another kind of pair would need
    // its own caption here.
    const bool tax = TableColumns::isTaxPair(group[0].key);
    const char* caption = tax ? (facts_.gstShop() ? "GST" : "Tax") : "Discount";
    // The column's own label wins; otherwise the key's ending decides, so "discount_pct" is headed
    // "%" and "discount" is headed "Amt".
    const auto sub = [](const TableColumn& c) {
      if (c.label) return *c.label;
      return std::string(c.key.ends_with("pct") ? "%" : "Amt");
    };
    return layout::box(layout::column({text(caption, std::nullopt, false, Align::centre), halves(group, sub, false)}),
                       {.align = Cross::end});
  }
  const TableColumn& c = group[0];
  std::string heading;
  // A label set on the column comes before the ledger's fixed words, and a key without a fixed
  // word takes the heading the facts give it.
  if (c.label) heading = *c.label;
  else if (c.key == "sno") heading = paper_.snoHeading;
  else if (c.key == "hsn") heading = paper_.hsnHeading;
  else if (c.key == "name") heading = "Description";
  else if (c.key == "qty") heading = "Qty.";
  else if (c.key == "price") heading = "Rate";
  else heading = facts_.heading(c);
  // A one-word heading a little wider than its column ("HSN.Code") is made
  // smaller rather than broken.
  const bool oneWord = heading.find(' ') == std::string::npos;
  return layout::box(layout::text(heading, style(paper_.base),
                                  {.align = isRight(c.key) ? Align::end : Align::start,
                                   .fit = oneWord ? layout::Fit::shrink : layout::Fit::wrap}),
                     {.align = Cross::end});
}

Block Boxed::lineCell(const Group& group, const BillFacts::Line& line, std::size_t row) const {
  // Only money cells lose their rupee sign; quantities and percentages stay as the facts word
  // them. row is the line's index in goods(), counted from 0.
  const auto cellOf = [&](const TableColumn& c) {
    std::string cell = facts_.cell(c.key, line, row);
    return isMoney(c.key) ? withoutRupee(std::move(cell)) : cell;
  };
  if (group.size() == 2) return halves(group, cellOf, false);
  const TableColumn& c = group[0];
  if (c.key == "name") {
    std::vector<Block> lines{text(line.name)};
    // Columns that found no place in the table are not lost: their values follow the name in
    // smaller type, so a line's height depends on how many there are.
    for (const std::string& extra : facts_.extrasFor(line, row, extras_)) lines.push_back(text(extra, small()));
    return layout::column(std::move(lines));
  }
  return isRight(c.key) ? figure(cellOf(c)) : text(cellOf(c));
}

Block Boxed::totalCell(const Group& group) const {
  // A column without a total yields an empty text, which leaves its cell blank but present; each
  // row must keep one cell per group to match widths_.
  const auto totalOf = [&](const TableColumn& c) { return withoutRupee(facts_.columnTotal(c.key).value_or("")); };
  if (group.size() == 2) return halves(group, totalOf, true);
  if (group[0].key == "name") return text("TOTAL", std::nullopt, true);
  return figure(totalOf(group[0]), true);
}

// Column rules only; on a page that the table leaves or continues from, the
// break is ruled across so that each page's part stands closed.
Block Boxed::itemTable() const {
  layout::Table table{.columns = widths_,
                      .cellPadding = cellPadding,
                      .cellAlign = Cross::stretch,
                      .outline = {.right = rule, .left = rule},
                      .betweenColumns = rule,
                      .atBreaks = rule};
  // Heading, lines and total each walk groups_ in the same order, and widths_ was filled in that
  // order too, so a cell's position alone ties it to its column.
  layout::TableRow heading{.ruleBelow = rule};
  for (const Group& group : groups_) heading.cells.push_back(headingCell(group));
  table.heading.push_back(std::move(heading));
  const auto& goods = facts_.goods();
  for (std::size_t i = 0; i < goods.size(); ++i) {
    layout::TableRow row;
    for (const Group& group : groups_) row.cells.push_back(lineCell(group, goods[i], i));
    table.rows.push_back(std::move(row));
  }
  // The switch drops the whole totals row, money columns included, and not just the quantity.
  if (facts_.show("total_qty")) {
    layout::TableRow total{.ruleAbove = rule};
    for (const Group& group : groups_) total.cells.push_back(totalCell(group));
    table.rows.push_back(std::move(total));
  }
  return layout::table(std::move(table));
}

// Empty columns under the table, ruled as it is, that take the page's
// height left over: the column rules run down to the totals.
Block Boxed::filler() const {
  // The widths are the goods table's own; with others the column rules would step sideways where
  // the two tables meet. The single row has one empty cell per column, as the rules between
  // columns need.
  layout::Table table{.columns = widths_,
                      .rows = {{.cells = std::vector<Block>(widths_.size())}},
                      .outline = {.right = rule, .left = rule},
                      .betweenColumns = rule};
  return layout::table(std::move(table)).grow();
}

// The amount has a fixed width and the label takes the rest, so amounts line up under each other
// even though the net amount is set in larger type. An amount too wide for it shrinks.
Block Boxed::amountLine(const std::string& label, std::int64_t paise, double size, bool bold) const {
  // The gap keeps a label off an amount that fills its cell.
  return layout::row({text(label, size, bold, Align::end).flex(),
                      figure(facts_.money().plain(paise), bold, size).width(paper_.amount)},
                     {.gap = 6});
}

Block Boxed::totalsRow() const {
  std::vector<Block> lines;
  for (const auto& [label, amount] : facts_.totals()) lines.push_back(amountLine(label, amount, paper_.base, false));
  // The net amount is the bill's stored total, not a sum of the lines above, so it cannot drift
  // from the record through adding up here.
  lines.push_back(amountLine("Net Amount", facts_.inv().totalPaise, paper_.base + 3, true));
  for (const auto& [label, amount] : facts_.afterTotal())
    lines.push_back(amountLine(label, amount, paper_.base, false));
  // The top rule also closes the goods table, or the filler under it, as neither has a bottom
  // rule.
  return layout::box(layout::row({layout::box(text("E.&.O.E"), {.align = Cross::end}), layout::space(12, 0),
                                  layout::column(std::move(lines)).flex()},
                                 {.align = Cross::stretch}),
                     {.padding = padded, .border = {.top = rule, .bottom = rule}});
}

Block Boxed::taxSummary() const {
  const auto& rows = facts_.taxSummary();
  if (!facts_.gstShop() || !facts_.show("tax_summary") || rows.empty()) return {};
  // The choice is made once for the whole bill, from its IGST total, so that headings and rows
  // agree: five columns with IGST, seven with CGST and the state's share. The branches below must
  // add as many cells as the headings have.
  const bool igst = facts_.inv().igstPaise > 0;
  const std::string state = facts_.stateTax();
  std::vector<std::string> headings{"HSN/SAC", "Taxable"};
  if (igst) headings.insert(headings.end(), {"IGST %", "IGST"});
  else headings.insert(headings.end(), {"CGST %", "CGST", state + " %", state});
  headings.emplace_back("Total tax");

  const auto& money = facts_.money();
  const auto cellRow = [&](const std::vector<std::string>& texts, bool bold) {
    layout::TableRow row;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Amounts and rates in the body go through figure() and shrink to fit. Headings and the
      // first column use text(): the first heading is centred, the other headings stand right over
      // their figures, and the HSN code starts at the left.
      if (i > 0 && !bold) row.cells.push_back(figure(texts[i], false, small()));
      else row.cells.push_back(text(texts[i], small(), bold, i > 0 ? Align::end : bold ? Align::centre : Align::start));
    }
    return row;
  };
  layout::Table table{.columns = std::vector<layout::Width>(headings.size(), layout::Width::flex()),
                      .heading = {cellRow(headings, true)},
                      .cellPadding = layout::Insets::all(5),
                      .outline = layout::Border::all(gridRule),
                      .betweenRows = gridRule,
                      .betweenColumns = gridRule};
  for (const auto& tax : rows) {
    std::vector<std::string> cells{tax.hsn, money.plain(tax.taxable)};
    if (igst) {
      cells.insert(cells.end(), {summaryRate(tax.rateBp, 100), money.plain(tax.igst)});
    } else {
      // Each of the two taxes is charged at half the rate, so 1800 basis points print as "9.0%"
      // twice; dividing by 200 halves the rate and turns it into percent in one step.
      const std::string half = summaryRate(tax.rateBp, 200);
      cells.insert(cells.end(), {half, money.plain(tax.cgst), half, money.plain(tax.sgst)});
    }
    cells.push_back(money.plain(tax.tax()));
    table.rows.push_back(cellRow(cells, false));
  }
  return layout::box(layout::table(std::move(table)), {.padding = padded, .border = {.bottom = rule}});
}

Block Boxed::notesStrip(const std::optional<std::string>& upiLink) const {
  std::vector<Block> lines;
  for (const auto& line : {facts_.notes(), facts_.terms()})
    if (line) lines.push_back(text(*line));
  for (const std::string& line : facts_.bankLines()) lines.push_back(text(line));
  if (const auto paidBy = facts_.paidBy()) lines.push_back(text(*paidBy));
  // The payment code alone is enough to print the strip; only when there is neither text nor code
  // does it vanish with its rule.
  if (lines.empty() && !upiLink) return {};
  // The text column takes the width left over even when it has no lines, which keeps the code at
  // the right edge.
  std::vector<Block> strip{layout::column(std::move(lines)).flex()};
  if (upiLink) {
    strip.push_back(layout::column({layout::shapes(layout::qrCode(*upiLink), paper_.qr, paper_.qr),
                                    text("Scan to pay", paper_.base - 2, false, Align::centre)})
                        .width(paper_.qr));
  }
  return layout::box(layout::row(std::move(strip), {.gap = 6}), {.padding = padded, .border = {.bottom = rule}});
}

Block Boxed::signOff(const std::optional<layout::Picture>& signature) const {
  Block receiver = layout::box(text("Receiver Seal & Signature"), {.padding = padded, .align = Cross::end});
  Block signatory;
  if (facts_.show("signature")) {
    // One line whatever the name's length, so that the row keeps its height.
    std::vector<Block> parts{layout::text(
        {{"for ", style(paper_.base)}, {facts_.signatoryName(), style(paper_.base, true)}},
        {.align = Align::end, .fit = layout::Fit::shrink})};
    // The row's height is fixed, so these fills take up the slack: the name stays at the top and
    // "Authorised Signatory" at the foot, with a signature picture floating between them. Without
    // a picture one fill does it.
    parts.push_back(layout::fill());
    if (signature) {
      parts.push_back(layout::picture(*signature, paper_.signature));
      parts.push_back(layout::fill());
    }
    parts.push_back(text("Authorised Signatory", std::nullopt, false, Align::end));
    signatory = layout::column(std::move(parts));
  }
  // With the signature switched off the right half is empty, yet its box and left rule remain, so
  // the receiver's half keeps its width.
  return layout::row({receiver.flex(), layout::box(signatory, {.padding = padded, .border = {.left = rule},
                                                               .align = Cross::stretch})
                                           .flex()},
                     {.align = Cross::stretch})
      .height(paper_.signOff);
}

// Totals, words, tax summary, notes and sign-off, ruled on three sides: the
// totals row's own rule closes it above.
Block Boxed::closing(const std::optional<std::string>& upiLink,
                     const std::optional<layout::Picture>& signature) const {
  // Every part except the sign-off brings its own bottom rule, so one that is left out takes its
  // rule along and leaves no double line. The sign-off is closed by the bottom rule of the box
  // round them all.
  std::vector<Block> parts{totalsRow()};
  if (facts_.show("amount_in_words"))
    parts.push_back(layout::box(text(rupeesInWords(facts_.words())), {.padding = padded, .border = {.bottom = rule}}));
  parts.push_back(taxSummary());
  parts.push_back(notesStrip(upiLink));
  parts.push_back(signOff(signature));
  return layout::box(layout::column(std::move(parts)), {.border = {.right = rule, .bottom = rule, .left = rule}});
}

// The line atop every page but the document's first: shop, bill, date and
// the page's place among all pages of all copies. Made per page after the
// facts are gone, so it keeps its own texts.
layout::PageBlock runningHeader(std::vector<std::string> heading, const Paper& paper) {
  // heading needs at least three texts, in the order shop, bill, date, since they are read by
  // index without a check. The list is moved into the closure and the base size copied, so nothing
  // refers back to the caller.
  return [heading = std::move(heading), base = paper.base](const layout::PageInfo& page) -> std::optional<Block> {
    // The number counts through the whole document and does not restart per copy: with two flowing
    // copies of two pages each, page 3 opens the second copy and still gets the line, as "Page 3
    // of 4".
    if (page.number == 1) return std::nullopt;
    const auto style = [](double size, bool bold) {
      return TextStyle{.family = layout::families::mono, .size = size, .bold = bold};
    };
    const std::string number = "Page " + std::to_string(page.number) + " of " + std::to_string(page.count);
    return layout::column(
        {layout::row({layout::text(core::upperCase(heading[0]), style(base, true)).flex(),
                      layout::text(heading[1], style(base, true)), layout::space(10, 0),
                      layout::text(heading[2], style(base, false)), layout::space(10, 0),
                      layout::text(number, style(base - 1.5, false))},
                     {.align = Cross::end}),
         layout::space(0, 3), layout::rule(rule).height(rule.width), layout::space(0, 6)});
  };
}

}  // namespace

void TypewriterBill::addPages(layout::Document& document, const BillFacts& facts, bool a5,
                              const std::vector<std::optional<std::string>>& labels,
                              const std::optional<std::string>& upiLink, const StoredPicture& picture) {
  const Paper paper = Paper::of(a5);
  const auto& shop = facts.detail().shop;
  // The picture reader is called only for a picture that is switched on and not empty. What it
  // throws leaves addPages(), and as both pictures are read before the first section is added, the
  // document is then unchanged.
  const auto stored = [&](const std::optional<std::string>& base64, const char* key) -> std::optional<layout::Picture> {
    if (!facts.show(key) || !base64 || base64->empty()) return std::nullopt;
    return picture(*base64);
  };
  const auto logo = stored(shop.logo, "logo");
  // The picture needs both switches. With only "signature_image" off, the signatory's name and
  // caption still print, without a picture.
  const auto signature = facts.show("signature") ? stored(shop.signature, "signature_image") : std::nullopt;

  // Below a letterhead the top margin grows; a negative space would push the
  // bill off the paper.
  const double topSpace = layout::mm(static_cast<double>(std::max<std::int64_t>(facts.setup().regular.topSpaceMm, 0)));
  // The extra space is part of the page format, so it applies to every page of the section and not
  // just the first. On A4 a setting of 20 mm adds about 57 points to the margin of 28, which makes
  // 85.
  const auto format = paper.page.withMargins({paper.margin + topSpace, paper.margin, paper.margin, paper.margin});

  // Everything but the copy label is made once and shared by the copies.
  const Boxed boxed(facts, paper);
  const Block cancelled = boxed.cancelled(), party = boxed.partyBox(), items = boxed.itemTable();
  const Block filler = boxed.filler(), closing = boxed.closing(upiLink, signature);
  const layout::PageBlock header = runningHeader(facts.pageHeading(), paper);
  // Only goods lines are counted: on A4 a bill of 18 tries the single page, and one of 19 flows
  // from the start.
  const bool onePage = facts.goods().size() <= paper.onePage;

  for (const auto& label : labels) {
    std::vector<Block> content = boxed.top(label, logo);
    content.insert(content.end(), {cancelled, party, items});
    // The content is copied here, because a short bill needs it again below with the filler added.
    // The flowing form has no filler, so its totals follow straight after the last goods line.
    layout::Section flowing{.format = format, .content = content, .header = header};
    flowing.content.push_back(closing);
    if (!onePage) {
      document.add(std::move(flowing));
      continue;
    }
    // A bill short by its count of lines that is still too tall for one
    // page (long names, many lines under them) flows rather than lose lines.
    content.insert(content.end(), {filler, closing});
    // The flowing form travels along as the overflow, ready to replace the fixed page. The running
    // header belongs to that form only; the fixed page sets none.
    document.add({.format = format,
                  .content = std::move(content),
                  .flow = layout::Flow::fixedPage,
                  .overflow = std::make_shared<const layout::Section>(std::move(flowing))});
  }
}

}  // namespace tamvio::data::bill_pdf
