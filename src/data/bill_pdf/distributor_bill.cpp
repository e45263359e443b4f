/*
 * Lays out a landscape bill on A4 or A5 from the facts of one bill. DistributorBill::addPages
 * builds one Layout, takes the items table, the closing blocks and the later pages' heading from
 * it once, and reuses them for each labelled copy; just the top block, which carries the label, is
 * made anew. Layout keeps a reference to the BillFacts, which must outlive it. Amounts are whole
 * paise, and two figures are worked back instead of read: a line's gross from its total, and the
 * addition from the bill's total, so that the printed working ends at the stored bill amount.
 */
#include "data/bill_pdf/distributor_bill.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "domain/places/places.h"
#include "core/int_math.h"
#include "core/quantity.h"
#include "core/text.h"
#include "data/print/bill_facts.h"
#include "domain/billing/document_names.h"
#include "domain/printing/more_details.h"
#include "domain/printing/table_columns.h"
#include "domain/tax/tax_groups.h"

namespace tamvio::data::bill_pdf {

namespace layout = tamvio::print;
using data::print::BillFacts;
using data::print::LabelledValues;
using layout::Align;
using layout::Block;
using layout::Cross;
using layout::TextStyle;
using Line = BillFacts::Line;

namespace {

// The lengths of one paper size, in points; `base` is the font size
// every other size of the layout derives from.
struct Sizes {
  layout::PageFormat page;
  double base, margin, label, logo, signature, blankSignature, payable;

  // The numbers fill the members by position, in the order declared above, so a member added in
  // the middle shifts the meaning of those after it. On A5, 6.6 is the base font and the 14 next
  // to it the margin.
  static Sizes of(bool a5) {
    if (a5) return {layout::PageFormat::a5().landscape(), 6.6, 14, 50, 22, 20, 14, 60};
    return {layout::PageFormat::a4().landscape(), 8.2, 22, 66, 28, 28, 20, 80};
  }
};

const layout::Stroke blackRule{0.7};
const layout::Stroke greyRule{0.4, {117, 117, 117}};

// Sets the top and bottom only; the left and right sides keep the border's defaults.
layout::Border ruled(const layout::Stroke& top, const layout::Stroke& bottom) {
  layout::Border border;
  border.top = top;
  border.bottom = bottom;
  return border;
}

// An empty string counts as missing, so a field stored blank prints neither its label nor an empty
// line.
bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

// The value of the goods before discount and tax.
std::int64_t lineGross(const Line& line) {
  // Undoes the line's sum: with a gross of 10000 paise, a discount of 500 and taxes of 855 + 855,
  // the total is 11210, and 11210 + 500 - 855 - 855 gives 10000 again.
  return line.totalPaise + line.discountPaise - line.cgstPaise - line.sgstPaise - line.igstPaise;
}

// A rate in basis points as a percentage: blank for 0, "18", "2.5", "0.12".
std::string pct(std::int64_t bp) { return bp == 0 ? "" : domain::tax::TaxGroups::percent(bp * 10); }

std::string n(std::int64_t milli) { return core::Quantity::format(milli); }

// The gross value of one stock unit; blank for a line of no quantity.
std::string rate(const Line& line, const domain::printing::PrintMoney& money) {
  // The gross over the quantity in thousandths of the stock unit, scaled back.
  std::int64_t stockMilliMilli = core::IntMath::mul(line.qtyMilli, line.unitSizeMilli);
  // A quantity of zero has no rate; leaving here also keeps zero out of the division below.
  if (stockMilliMilli == 0) return "";
  // Both quantity factors are in thousandths, so their product is in millionths and the gross is
  // multiplied by 1000000 to match. Two cases of 12 with a gross of 240000 paise: 2000 x 12000 =
  // 24000000, and 240000 x 1000000 / 24000000 = 10000 paise a piece. The numerator is a BigInt
  // because it can pass 64 bits.
  core::BigInt numerator = core::IntMath::product(lineGross(line), 1000000);
  // Moves the sign to the numerator, so that the divisor is positive and the quotient unchanged: a
  // gross of -10000 paise over a quantity of -2 still gives a rate of 5000.
  if (stockMilliMilli < 0) {
    stockMilliMilli = -stockMilliMilli;
    numerator = -numerator;
  }
  return money.plain(core::IntMath::divHalfAway(numerator, stockMilliMilli));
}

// One printed column of the items table.
struct ItemColumn {
  std::string heading;
  double flex = 1;
  // Gives the text for a line and its position in the goods, counted from 0.
  std::function<std::string(const Line&, std::size_t)> cell;
  // Set for the product name alone: its cell may wrap and carries the extra details below it, and
  // its entry in the totals row is set to the right, beside the figures.
  bool name = false;
  bool right = false;
  // Left empty, the totals row still gets a blank cell here, so that the columns line up.
  std::optional<std::string> total = {};
};

// Turns the facts into blocks. The methods are const, so one Layout can serve every copy of a
// bill; the pictures are held by value, the facts only by reference.
class Layout {
public:
  Layout(const BillFacts& facts, const Sizes& sizes, std::optional<layout::Picture> logo,
         std::optional<layout::Picture> signature)
      : facts_(facts), sizes_(sizes), b_(sizes.base), logo_(std::move(logo)), signature_(std::move(signature)) {}

  // Without a size the paper's base font is used; other sizes are given relative to b_, so that
  // they follow the paper.
  TextStyle t(std::optional<double> size = std::nullopt, bool bold = false) const {
    return {.size = size.value_or(b_), .bold = bold};
  }
  Block text(std::string_view text, std::optional<double> size = std::nullopt, bool bold = false,
             Align align = Align::start) const {
    return layout::text(text, t(size, bold), {.align = align});
  }

  // Codes and amounts never break: made smaller until they fit.
  Block oneLine(std::string_view text, bool bold, Align align) const {
    return layout::text(text, t(std::nullopt, bold), {.align = align, .fit = layout::Fit::shrink});
  }

  // Each label gets the same fixed width, so the colons stand under one another. An empty list
  // gives an empty column.
  Block rows(const LabelledValues& values) const {
    std::vector<Block> lines;
    for (const auto& [label, value] : values) {
      // The label is compared exactly: detailsBlock drops the dot of "Bill No." first, and without
      // that the bill's number would lose its bold print.
      lines.push_back(layout::row(
          {text(label).width(sizes_.label), text(": "), text(value, std::nullopt, label == "Bill No").flex()}));
    }
    return layout::column(std::move(lines));
  }

  // With `bill` set the line stands out: label and amount are bold and the amount is one point
  // larger, which is why the two are aligned at their lower edge.
  Block money(const std::string& label, std::int64_t paise, bool bill = false) const {
    return layout::row({text(label, std::nullopt, bill).flex(),
                        text(facts_.money().plain(paise), bill ? b_ + 1 : b_, bill, Align::end)},
                       {.align = Cross::end, .gap = 4});
  }

  Block top(const std::optional<std::string>& label) const;
  Block itemsTable() const;
  std::vector<Block> bottom() const;
  Block pageHeading() const;

private:
  Block shopBlock() const;
  Block partyBlock() const;
  Block detailsBlock() const;
  std::vector<ItemColumn> itemColumns() const;
  Block cell(const ItemColumn& column, const Line& line, std::size_t row) const;
  Block taxDetails() const;
  Block moneyBlock() const;

  const BillFacts& facts_;
  Sizes sizes_;
  double b_;
  std::optional<layout::Picture> logo_, signature_;
};

Block Layout::shopBlock() const {
  const auto& shop = facts_.detail().shop;
  std::vector<Block> parts;
  Block name = text(core::upperCase(facts_.shopName()), b_ + 2.5, true).flex();
  if (logo_) {
    parts.push_back(
        layout::row({layout::picture(*logo_, sizes_.logo), layout::space(4, 0), name}, {.align = Cross::centre}));
  } else {
    parts.push_back(name);
  }
  // A field prints when its switch is on and something is stored; if either is missing, no gap is
  // left for it.
  if (facts_.show("tagline") && present(shop.tagline)) parts.push_back(text(*shop.tagline));
  if (facts_.show("address")) {
    if (const auto line = domain::places::addressLine(shop.address, shop.pincode)) parts.push_back(text(*line));
  }
  parts.push_back(layout::space(0, 3));
  LabelledValues values;
  if (facts_.show("phone") && present(shop.phone)) values.emplace_back("Contact No", *shop.phone);
  if (facts_.show("email") && present(shop.email)) values.emplace_back("Email", *shop.email);
  if (facts_.show("gstin") && present(shop.gstin)) values.emplace_back("GSTIN No", *shop.gstin);
  // The shop's own details follow the fixed ones, and only those marked for print are taken.
  if (facts_.show("more_details")) {
    for (const auto& detail : domain::printing::MoreDetails::parse(shop.moreDetails))
      if (detail.print) values.emplace_back(detail.name, detail.value);
  }
  parts.push_back(rows(values));
  return layout::column(std::move(parts));
}

Block Layout::partyBlock() const {
  const auto& detail = facts_.detail();
  const auto& inv = facts_.inv();
  std::vector<Block> parts{text(facts_.partyHeading(), b_ - 1), text(facts_.partyName(), b_ + 1.5, true)};
  if (facts_.show("party_address")) {
    std::optional<std::string> address;
    // The address written on the bill wins over the one in the party's record; a bill with neither
    // prints no address line.
    if (present(inv.billingAddress)) {
      address = inv.billingAddress;
    } else if (detail.party) {
      address = domain::places::addressLine(detail.party->address, detail.party->pincode);
    }
    if (present(address)) parts.push_back(text(*address));
  }
  // No switch is asked here: a shipping address on the bill is printed even where the party's
  // address is hidden.
  if (present(inv.shippingAddress)) parts.push_back(text("Ship to: " + *inv.shippingAddress));
  parts.push_back(layout::space(0, 3));
  LabelledValues values;
  if (facts_.show("party_gstin") && detail.party && present(detail.party->gstin))
    values.emplace_back("GSTIN No", *detail.party->gstin);
  if (facts_.show("party_phone")) {
    // The party's own number comes first; the one noted for a cash customer stands in when there
    // is no party or its number is blank.
    if (detail.party && present(detail.party->phone)) {
      values.emplace_back("Phone", *detail.party->phone);
    } else if (present(inv.cashCustomerPhone)) {
      values.emplace_back("Phone", *inv.cashCustomerPhone);
    }
  }
  // The PAN and the supplier's bill depend on being stored alone, not on a switch.
  if (detail.party && present(detail.party->pan)) values.emplace_back("PAN No", *detail.party->pan);
  if (present(inv.supplierBillNumber)) {
    std::string bill = *inv.supplierBillNumber;
    if (present(inv.supplierBillDate)) bill += " dt " + BillFacts::date(*inv.supplierBillDate);
    values.emplace_back("Supplier bill", bill);
  }
  parts.push_back(rows(values));
  return layout::column(std::move(parts));
}

Block Layout::detailsBlock() const {
  LabelledValues values;
  bool placeOfSupply = false;
  // Taken by value, so that the label can be changed and both strings moved without touching the
  // facts.
  for (auto [label, value] : facts_.details()) {
    if (label == "Bill No.") label = "Bill No";
    if (label == "Place of supply") placeOfSupply = true;
    values.emplace_back(std::move(label), std::move(value));
  }
  if (const auto salesman = facts_.salesman(); present(salesman)) values.emplace_back("Salesman", *salesman);
  if (facts_.gstShop()) {
    const auto& shop = facts_.detail().shop;
    const auto& inv = facts_.inv();
    if (present(shop.stateCode)) values.emplace_back("Seller State", domain::places::stateName(shop.stateCode));
    // The buyer's state is read from the place of supply, so it is left out where the details have
    // named that already.
    if (present(inv.placeOfSupply) && !placeOfSupply)
      values.emplace_back("Buyer State", domain::places::stateName(inv.placeOfSupply));
  }
  return rows(values);
}

Block Layout::top(const std::optional<std::string>& label) const {
  const auto& setup = facts_.setup();
  std::string title = facts_.title();
  // The capitals are softened only while the shop's settings hold no name of their own for sales;
  // a name typed there as "TAX INVOICE" is printed as typed.
  if (title == "TAX INVOICE" &&
      !domain::billing::DocumentNames::parse(facts_.detail().shop.transactionSettings).contains("sale"))
    title = "Tax Invoice";
  // An absent note or copy label becomes an empty block rather than none, so that both sides of
  // the title still stretch and hold it in place.
  Block note = layout::space(0, 0);
  if (present(setup.regular.topNote)) note = text("\"" + *setup.regular.topNote + "\"", std::nullopt, true);
  Block copy = label ? text(*label, std::nullopt, true, Align::end) : layout::space(0, 0);
  std::vector<Block> parts{layout::row({note.flex(), text(title, b_ + 2, true), copy.flex()}, {.align = Cross::end})};
  if (facts_.cancelled()) {
    std::string notice = "CANCELLED";
    if (present(facts_.inv().cancelReason)) notice += ": " + *facts_.inv().cancelReason;
    parts.push_back(text(notice, b_ + 2, true, Align::centre));
  }
  parts.push_back(layout::space(0, 3));
  // Shop, party and details share the width left by the two gaps as 10 : 9 : 8.
  const Block blocks = layout::row(
      {shopBlock().flex(10), layout::space(8, 0), partyBlock().flex(9), layout::space(8, 0), detailsBlock().flex(8)});
  parts.push_back(layout::box(blocks, {.padding = {4, 0, 4, 0}, .border = ruled(blackRule, blackRule)}));
  return layout::column(std::move(parts));
}

// Builds the columns in the order they print. Name, CS, EA, rate, gross and net amount are on
// every bill; the others depend on the chosen columns or, for tax, on a GST shop. The cell
// functions refer to the facts, so the list must be used while those live.
std::vector<ItemColumn> Layout::itemColumns() const {
  const auto& printed = facts_.printColumns();
  // Points into the chosen columns; null means that this one is not chosen.
  const auto find = [&](std::string_view key) -> const domain::printing::TableColumn* {
    for (const auto& column : printed)
      if (column.key == key) return &column;
    return nullptr;
  };
  // Has to cope with a column that is not chosen, since name, price and amount are printed without
  // asking `find`; the standard heading is used then, as it is for a column without a label.
  const auto headingOf = [&](std::string_view key, const char* standard) {
    const auto* column = find(key);
    return column && column->label ? *column->label : std::string(standard);
  };
  const auto& money = facts_.money();
  const auto& goods = facts_.goods();
  const auto sum = [&](const std::function<std::int64_t(const Line&)>& of) {
    std::int64_t total = 0;
    for (const Line& line : goods) total = core::IntMath::add(total, of(line));
    return total;
  };
  // One member pointer serves both the cells and the total, so the foot of the column sums the
  // same field its lines show. With `withTotal` off the total is left to the caller.
  const auto moneyColumn = [&](std::string heading, double flex, std::int64_t Line::*amount, bool withTotal = true) {
    ItemColumn column{std::move(heading), flex,
                      [&money, amount](const Line& line, std::size_t) { return money.plain(line.*amount); }, false,
                      true};
    if (withTotal) column.total = money.plain(sum([amount](const Line& line) { return line.*amount; }));
    return column;
  };
  // `thousandths` gives the column's rate, in thousandths of a percent, of the line's rate in basis points.
  const auto rateColumn = [](std::string heading, std::int64_t thousandthsPerBp) {
    // The factor turns basis points into thousandths of a percent: 10 for the whole rate, 5 for a
    // half. 1800 x 10 = 18000 prints 18, and 1800 x 5 = 9000 prints 9. A line at rate 0 gets a
    // blank cell.
    return ItemColumn{std::move(heading), 3.6,
                      [thousandthsPerBp](const Line& line, std::size_t) {
                        return line.taxRateBp == 0
                                   ? std::string()
                                   : domain::tax::TaxGroups::percent(line.taxRateBp * thousandthsPerBp);
                      },
                      false, true};
  };
  // A local reference lets the cell functions capture the facts themselves instead of `this`.
  const BillFacts& facts = facts_;
  const auto factsCell = [&facts](std::string key) {
    return [&facts, key = std::move(key)](const Line& line, std::size_t row) { return facts.cell(key, line, row); };
  };

  std::vector<ItemColumn> columns;
  if (find("sno"))
    columns.push_back(
        {headingOf("sno", "S."), 2.6, [](const Line&, std::size_t row) { return std::to_string(row + 1); }});
  // Added whether chosen or not, as this column also holds the word that introduces the totals
  // row.
  columns.push_back({headingOf("name", "Product Name"), 22, [](const Line& line, std::size_t) { return line.name; },
                     true, false, "Total:"});
  if (find("hsn"))
    columns.push_back(
        {headingOf("hsn", "HSN Code"), 6.5, [](const Line& line, std::size_t) { return line.hsnSac.value_or(""); }});
  if (find("code")) columns.push_back({headingOf("code", "Barcode"), 8.0, factsCell("code")});
  if (find("mrp")) columns.push_back({headingOf("mrp", "MRP"), 4.6, factsCell("mrp"), false, true});

  // Cases and loose pieces are summed apart, with no carry between them: two lines of 1 case and 8
  // pieces, and 1 case and 7 pieces, total 2 under CS and 15 under EA, whatever a case holds.
  columns.push_back(
      {"CS", 2.8, [&facts](const Line& line, std::size_t) { return std::to_string(facts.casesAndEach(line).cases); },
       false, true, std::to_string(sum([&](const Line& line) { return facts.casesAndEach(line).cases; }))});
  columns.push_back({"EA", 3.4,
                     [&facts](const Line& line, std::size_t) { return n(facts.casesAndEach(line).restMilli); }, false,
                     true, n(sum([&](const Line& line) { return facts.casesAndEach(line).restMilli; }))});
  // Has no total, since rates of different goods do not add up. The figure is worked from the
  // gross, so it is before discount and tax, like the column after it.
  columns.push_back({headingOf("price", "Rate"), 5.4,
                     [&money](const Line& line, std::size_t) { return rate(line, money); }, false, true});
  columns.push_back({"Gross Amt", 6.2, [&money](const Line& line, std::size_t) { return money.plain(lineGross(line)); },
                     false, true, money.plain(sum(lineGross))});
  if (find("discount")) {
    ItemColumn discount = moneyColumn(headingOf("discount", "Disc"), 4.6, &Line::discountPaise, false);
    // Taken from the facts and not summed from the lines, so that it is the same figure
    // DistributorWorking prints as the total deduction.
    discount.total = money.plain(facts_.totalDiscount());
    columns.push_back(std::move(discount));
  }
  if (facts_.gstShop()) {
    // The bill's IGST decides for all its lines: above 0 gives one pair of columns, else the tax
    // is shown in two parts. A GST shop's bill without any tax takes the split columns too.
    if (facts_.inv().igstPaise > 0) {
      columns.push_back(rateColumn("IGST%", 10));
      columns.push_back(moneyColumn("IGST", 5.0, &Line::igstPaise));
    } else {
      // Each half of the rate exactly: 0.25 % prints 0.125 % twice, as the law
      // has it, not a rounded-down half and the rest.
      const std::string state = facts_.stateTax();
      columns.push_back(rateColumn("CGST%", 5));
      columns.push_back(moneyColumn("CGST", 4.8, &Line::cgstPaise));
      columns.push_back(rateColumn(state + "%", 5));
      columns.push_back(moneyColumn(state, 4.8, &Line::sgstPaise));
    }
  }
  columns.push_back(moneyColumn(headingOf("amount", "Net Amt"), 6.4, &Line::totalPaise));
  return columns;
}

Block Layout::cell(const ItemColumn& column, const Line& line, std::size_t row) const {
  const std::string value = column.cell(line, row);
  if (!column.name) return oneLine(value, false, column.right ? Align::end : Align::start);
  std::vector<domain::printing::TableColumn> extras;
  for (const auto& printed : facts_.printColumns()) {
    // HSN and barcode have columns of their own, so they are kept out of the small lines under the
    // name, where they would appear a second time.
    if (printed.key != "hsn" && printed.key != "code" && domain::printing::TableColumns::isDetail(printed.key))
      extras.push_back(printed);
  }
  std::vector<Block> lines{text(value)};
  for (const std::string& extra : facts_.extrasFor(line, row, extras)) lines.push_back(text(extra, b_ - 1.2));
  return layout::column(std::move(lines));
}

// Heading, item rows and totals row are filled by walking the same column list, so each has one
// cell per column in the same order; a cell skipped in one of them would shift its figures.
Block Layout::itemsTable() const {
  const std::vector<ItemColumn> columns = itemColumns();
  layout::Table table;
  table.cellPadding = {1.6, 2, 1.6, 2};
  layout::TableRow heading, totals;
  heading.ruleBelow = blackRule;
  totals.ruleAbove = totals.ruleBelow = blackRule;
  for (const ItemColumn& column : columns) {
    const Align align = column.right ? Align::end : Align::start;
    // Flex values are shares, not lengths: a column left out gives its width to the rest.
    table.columns.push_back(layout::Width::flex(column.flex));
    // Headings of several words may wrap, a single word keeps to one line.
    const bool words = column.heading.find(' ') != std::string::npos;
    heading.cells.push_back(words ? text(column.heading, std::nullopt, true, align)
                                  : oneLine(column.heading, true, align));
    const std::string total = column.total.value_or("");
    totals.cells.push_back(column.name ? text(total, std::nullopt, true, Align::end) : oneLine(total, true, align));
  }
  table.heading.push_back(std::move(heading));
  const auto& goods = facts_.goods();
  for (std::size_t i = 0; i < goods.size(); ++i) {
    layout::TableRow row;
    for (const ItemColumn& column : columns) row.cells.push_back(cell(column, goods[i], i));
    table.rows.push_back(std::move(row));
  }
  // The totals go in as the last ordinary row, so they follow the final item.
  table.rows.push_back(std::move(totals));
  return layout::table(std::move(table));
}

Block Layout::taxDetails() const {
  struct RateRow {
    std::int64_t rateBp, taxable, tax;
  };
  std::vector<RateRow> rates;
  for (const auto& row : facts_.taxSummary()) {
    // Summary rows of one rate are merged, in the order the rates first appear: two rows at 1800
    // bp with taxable 10000 and 5000 and tax 1800 and 900 become one of 15000 and 2700.
    auto found = std::find_if(rates.begin(), rates.end(), [&](const RateRow& r) { return r.rateBp == row.rateBp; });
    // `found` must take the place that insert returns, because growing the vector can invalidate
    // the old iterator.
    if (found == rates.end()) found = rates.insert(rates.end(), RateRow{row.rateBp, 0, 0});
    found->taxable = core::IntMath::add(found->taxable, row.taxable);
    found->tax = core::IntMath::add(found->tax, row.tax());
  }
  // With the tax split, one row covers both parts, so its description names both.
  const std::string desc = facts_.inv().igstPaise > 0 ? "IGST" : "CGST " + facts_.stateTax();
  const auto& money = facts_.money();
  const auto line = [&](std::vector<std::string> cells, bool bold) {
    layout::TableRow row;
    for (std::size_t i = 0; i < cells.size(); ++i)
      row.cells.push_back(text(cells[i], std::nullopt, bold, i == 0 ? Align::start : Align::end));
    return row;
  };
  // Four widths for the four cells given to each call of `line`; a fifth cell would need a fifth
  // width.
  layout::Table table{.columns = std::vector<layout::Width>(4, layout::Width::content()),
                      .cellPadding = {1.5, 4, 1.5, 4},
                      .outline = ruled(greyRule, greyRule),
                      .betweenRows = greyRule};
  table.heading.push_back(line({"Tax Desc", "Tax%", "Taxable Amt", "Tax Amt"}, true));
  for (const RateRow& r : rates)
    table.rows.push_back(line({desc, pct(r.rateBp), money.plain(r.taxable), money.plain(r.tax)}, false));
  return layout::column(
      {text("Tax Details:", std::nullopt, true), layout::space(0, 2), layout::table(std::move(table))});
}

// The first lines lead to the bill amount: gross less deduction, plus addition, plus round-off,
// which is left out when it is 0.
Block Layout::moneyBlock() const {
  const auto& inv = facts_.inv();
  const DistributorWorking working = DistributorWorking::of(facts_);
  std::vector<Block> lines{money("Gross Amount", working.gross), money("Total Deduction(-)", working.deduction),
                           money("Total Addition(+)", working.addition)};
  if (inv.roundOffPaise != 0) lines.push_back(money("Round Off", inv.roundOffPaise));
  lines.push_back(money("Bill Amount", inv.totalPaise, true));
  // TCS and TDS print only above 0, whereas the round-off above may also be negative.
  if (inv.tcsPaise > 0) lines.push_back(money("TCS", inv.tcsPaise));
  if (inv.tdsPaise > 0) lines.push_back(money("TDS cut by customer", inv.tdsPaise));
  for (const auto& [label, amount] : facts_.afterTotal()) lines.push_back(money(label, amount));
  return layout::column(std::move(lines));
}

// Returns the blocks one by one, not as a single column, for addPages to append after the items.
std::vector<Block> Layout::bottom() const {
  std::vector<Block> parts;
  // Remarks, and what is still to be paid or received.
  std::string remarks = "Remarks : ";
  // The heading stays even without notes, with nothing after it.
  if (facts_.notes()) remarks += facts_.inv().notes.value_or("");
  std::vector<Block> remarksRow{text(remarks).flex()};
  // With no amount due, the remarks have the row to themselves.
  if (const auto due = facts_.receivable()) {
    remarksRow.push_back(text(due->first + " Amt: ", std::nullopt, true));
    remarksRow.push_back(text(facts_.money().plain(due->second), b_ + 1, true, Align::end).width(sizes_.payable));
  }
  parts.push_back(layout::box(layout::row(std::move(remarksRow), {.align = Cross::end}),
                              {.padding = {2, 0, 2, 0}, .border = ruled({}, blackRule)}));
  parts.push_back(layout::space(0, 4));

  std::vector<Block> left;
  // All three conditions count: without the check for an empty summary, a bill with no tax rows
  // would print a table of headings alone.
  if (facts_.gstShop() && !facts_.taxSummary().empty() && facts_.show("tax_summary")) left.push_back(taxDetails());
  if (facts_.show("amount_in_words")) {
    left.push_back(layout::space(0, 4));
    left.push_back(text("In Words : " + core::upperCase(facts_.words())));
  }
  if (const auto terms = facts_.terms()) left.push_back(text("Declaration : " + *terms));
  if (const auto bank = facts_.bankLines(); !bank.empty()) left.push_back(text(core::join(bank, "  \xC2\xB7  ")));
  if (const auto paidBy = facts_.paidBy()) left.push_back(text(*paidBy));

  std::vector<Block> right{moneyBlock().flex()};
  if (facts_.show("signature")) {
    right.push_back(layout::space(0, 4));
    right.push_back(text("For : " + core::upperCase(facts_.signatoryName()), std::nullopt, true));
    // Without a picture, blank space keeps the signatory line apart from the shop's name.
    if (signature_) {
      right.push_back(layout::picture(*signature_, sizes_.signature));
    } else {
      right.push_back(layout::space(0, sizes_.blankSignature));
    }
    right.push_back(text("Authorised Signatory", b_ - 1));
  }
  // The left and right columns share the width, less the gap of 16 points, as 9 : 4.
  parts.push_back(layout::row({layout::column(std::move(left)).flex(9), layout::space(16, 0),
                               layout::column(std::move(right), {.align = Cross::end}).flex(4)}));
  parts.push_back(layout::space(0, 2));

  std::vector<Block> closing{text("(E. & O.E.)", std::nullopt, true)};
  if (facts_.show("received_by")) {
    closing.push_back(layout::space(20, 0));
    closing.push_back(text("Customer signature"));
  }
  parts.push_back(layout::row(std::move(closing)));
  return parts;
}

Block Layout::pageHeading() const {
  // Read by position below, so the facts must give at least three entries; the first stretches and
  // pushes the other two to the right edge.
  const std::vector<std::string> heading = facts_.pageHeading();
  const Block line = layout::row({text(core::upperCase(heading[0]), std::nullopt, true).flex(),
                                  text(heading[1], std::nullopt, true), layout::space(10, 0), text(heading[2])},
                                 {.align = Cross::end});
  return layout::column(
      {line, layout::space(0, 2), layout::rule(blackRule).height(blackRule.width), layout::space(0, 4)});
}

std::optional<layout::Picture> storedPictureOf(const std::optional<std::string>& stored, bool shown,
                                               const StoredPicture& picture) {
  // Returns before calling `picture`, so a hidden or unset picture is not decoded at all.
  if (!shown || !present(stored)) return std::nullopt;
  return picture(*stored);
}

}  // namespace

DistributorWorking DistributorWorking::of(const BillFacts& facts) {
  const auto& inv = facts.inv();
  DistributorWorking working;
  for (const Line& line : facts.goods()) working.gross = core::IntMath::add(working.gross, lineGross(line));
  working.deduction = facts.totalDiscount();
  // The addition is the remainder that makes the working come out: tax and whatever else raised
  // the total. With a gross of 10000 paise, a deduction of 500, a round-off of -10 and a total of
  // 11200, it is 11200 + 500 - (-10 + 10000) = 1710, and 10000 - 500 + 1710 - 10 is 11200 again.
  working.addition = core::IntMath::add(core::IntMath::add(inv.totalPaise, working.deduction),
                                        -core::IntMath::add(inv.roundOffPaise, working.gross));
  return working;
}

// Adds one entry to the document for each label; nullopt gives a copy without a label, and an
// empty list adds nothing. `picture` is called at most twice, for logo and signature, whatever the
// number of copies.
void DistributorBill::addPages(layout::Document& document, const BillFacts& facts, bool a5,
                               const std::vector<std::optional<std::string>>& labels, const StoredPicture& picture) {
  const Sizes sizes = Sizes::of(a5);
  const auto& shop = facts.detail().shop;
  // Decoded once, shared by every copy.
  const Layout page(facts, sizes, storedPictureOf(shop.logo, facts.show("logo"), picture),
                    storedPictureOf(shop.signature, facts.show("signature_image"), picture));
  const Block items = page.itemsTable();
  const std::vector<Block> bottom = page.bottom();
  const Block heading = page.pageHeading();
  const double footerSize = sizes.base - 1;

  // Letterhead space as stored; a negative one would push the top of the bill off the paper.
  const double topSpace = layout::mm(static_cast<double>(std::max<std::int64_t>(facts.setup().regular.topSpaceMm, 0)));
  // Only the top margin grows by the letterhead space; the other three stay at the paper's own
  // margin.
  const auto format = sizes.page.withMargins({sizes.margin + topSpace, sizes.margin, sizes.margin, sizes.margin});
  for (const auto& label : labels) {
    std::vector<Block> content{page.top(label), items};
    content.insert(content.end(), bottom.begin(), bottom.end());
    // Header and footer capture their block and font size by value, so that they still work if the
    // document calls them after this method has returned.
    document.add({.format = format,
                  .content = std::move(content),
                  .header = [heading](const layout::PageInfo& info) -> std::optional<Block> {
                    // The first page opens with the full top block, so the short heading starts on
                    // the second.
                    if (info.number == 1) return std::nullopt;
                    return heading;
                  },
                  .footer = [footerSize](const layout::PageInfo& info) -> std::optional<Block> {
                    return layout::text("Page " + std::to_string(info.number) + " of " + std::to_string(info.count),
                                        {.size = footerSize}, {.align = Align::end});
                  }});
  }
}

}  // namespace tamvio::data::bill_pdf
