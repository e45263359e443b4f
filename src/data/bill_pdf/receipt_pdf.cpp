/*
 * Turns one bill into a PDF for a thermal roll, as a single narrow column of text rows.
 * ReceiptPdf::build() reads the bill through BillFacts, picks the sizes for the roll width and
 * settles the UPI link and logo. A Receipt then makes the blocks: body() runs once and its result
 * is copied into every page, while top() runs for each copy label because the label is printed
 * there. Receipt keeps only a reference to the facts, so they must outlive it.
 */
#include "data/bill_pdf/receipt_pdf.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/quantity.h"
#include "data/bill_pdf/invoice_pdf.h"
#include "data/print/bill_facts.h"
#include "domain/billing/transport.h"
#include "domain/medicines/prescription.h"
#include "domain/tax/tax_groups.h"
#include "print/print_error.h"
#include "print/qr_code.h"

namespace tamvio::data::bill_pdf {

namespace printing = domain::printing;
namespace layout = tamvio::print;
using layout::Block;
using layout::TextStyle;
using data::print::BillFacts;

namespace {

// Sizes of one roll width, in points.
struct Roll {
  double width, small, body, large, logo, qr;

  // Any format other than roll58 gets the sizes of the wider roll, so a page-size format passed
  // here still yields a receipt.
  static Roll of(printing::BillFormat format) {
    if (format == printing::BillFormat::roll58) return {layout::mm(48), 7, 8, 11, 32, 90};
    return {layout::mm(72), 8, 9, 13, 40, 110};
  }
};

// A tax rate in basis points as a percentage with at least one decimal: 1800
// "18.0", 250 "2.5", 25 "0.25".
std::string summaryRate(std::int64_t bp) {
  std::string text = std::to_string(bp / 100) + ".";
  // The remainder is written digit by digit so that a leading zero survives: 1805 gives "18." and
  // a remainder of 5, then '0' and '5', so "18.05". For 250 the remainder is 50, which adds '5'
  // and drops the trailing zero. This counts on a rate that is not negative.
  const std::int64_t hundredths = bp % 100;
  if (hundredths == 0) return text + "0";
  text += char('0' + hundredths / 10);
  if (hundredths % 10 != 0) text += char('0' + hundredths % 10);
  return text;
}

// "09:05"; nothing for a bill without a finalisation moment.
std::optional<std::string> timeOfDay(core::Moment moment, const core::LocalZone& zone) {
  // A moment of exactly zero, the clock's epoch, stands for "not set".
  if (moment.time_since_epoch().count() == 0) return std::nullopt;
  const auto local = zone(moment);
  // Rounding the local time down to whole days gives local midnight, and what is left is the time
  // of day. The zone must be applied first, or midnight would be taken in the wrong zone.
  const std::chrono::hh_mm_ss clock{local - std::chrono::floor<std::chrono::days>(local)};
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()));
  return std::string(text);
}

// Builds the blocks of one receipt from the facts and the roll's sizes. The roll is copied but the
// facts are only referred to, so an object of this class must not outlive them.
class Receipt {
public:
  Receipt(const BillFacts& facts, const Roll& roll) : facts_(facts), roll_(roll), bold_(facts.setup().thermal.bold) {}

  // Bold needs both the caller's wish and the setup's thermal bold switch; with the switch off the
  // whole receipt prints in normal weight.
  TextStyle t(double size, bool bold = false) const { return {.size = size, .bold = bold && bold_}; }

  // The left text takes the spare width and the right text keeps to the edge. Without a size the
  // body size is used.
  Block row(const std::string& left, const std::string& right, bool bold = false,
            std::optional<double> size = std::nullopt) const {
    const TextStyle style = t(size.value_or(roll_.body), bold);
    return layout::row({layout::text(left, style).flex(), layout::text(right, style, {.align = layout::Align::end})},
                      {.gap = 4});
  }

  Block centre(const std::string& text, double size, bool bold = false) const {
    return layout::text(text, t(size, bold), {.align = layout::Align::centre});
  }

  Block small(const std::string& text) const { return layout::text(text, t(roll_.small)); }

  static Block divider() {
    return layout::column({layout::space(0, 3), layout::rule({.width = 1, .dash = {3, 3}}).height(1), layout::space(0, 3)});
  }

  // Adds the rows of one item, and position counts from 1 because it is printed. The compact
  // design puts everything in one small row. The detailed design gives MRP, discount and GST a row
  // each, and any other design folds discount and rate into the price row.
  void line(std::vector<Block>& out, const BillFacts::Line& line, std::size_t position) const {
    const auto design = facts_.setup().thermal.design;
    const auto& money = facts_.money();
    std::string name = line.name;
    if (facts_.show("sno")) name = std::to_string(position) + ". " + name;
    const std::string total = money.plain(line.totalPaise);
    // Compact returns before extras, unit price, discount and tax are looked at, so their switches
    // have no effect in this design.
    if (design == printing::ThermalDesign::compact) {
      out.push_back(row(name + "  " + facts_.qty(line), total, false, roll_.small));
      return;
    }
    const bool detailed = design == printing::ThermalDesign::detailed;
    out.push_back(layout::text(name, t(roll_.body, detailed)));
    for (const std::string& extra : facts_.lineExtras(line, detailed)) out.push_back(small("  " + extra));
    std::string price = money.plain(line.unitPricePaise);
    if (BillFacts::shownPer(line)) price += "/" + line.unit;
    // The rate is stored in basis points and percent() takes thousandths of a percent, hence the
    // factor of 10: 1800 becomes 18000.
    const std::string rate = domain::tax::TaxGroups::percent(line.taxRateBp * 10) + "%";
    const bool discount = facts_.show("discount") && line.discountPaise > 0;
    std::string left = "  " + facts_.qty(line) + " x " + price;
    // The short form has one row to spend, so the discount and rate join the quantity and price on
    // the left, and the line total stays at the right.
    if (!detailed) {
      if (discount) left += " - " + money.plain(line.discountPaise);
      if (facts_.gstShop() && facts_.show("gst")) left += "  " + rate;
      out.push_back(row(left, total));
      return;
    }
    out.push_back(row(left, total));
    if (const auto mrp = BillFacts::lineMrp(line); mrp && facts_.show("mrp")) out.push_back(row("  MRP", money.plain(*mrp)));
    if (discount) out.push_back(row("  Discount", "-" + money.plain(line.discountPaise)));
    // Adding all three amounts gives the line's whole tax whether it was charged as CGST with SGST
    // or as IGST. A line with no tax gets no row.
    const std::int64_t tax = line.cgstPaise + line.sgstPaise + line.igstPaise;
    if (facts_.gstColumn() && tax > 0) out.push_back(row("  GST " + rate, money.plain(tax)));
  }

  // Everything but the top of the page, the same on every copy.
  std::vector<Block> body(const std::optional<std::string>& upiLink, const core::LocalZone& zone) const;
  std::vector<Block> top(const std::optional<layout::Picture>& logo, const std::optional<std::string>& label) const;

private:
  const BillFacts& facts_;
  Roll roll_;
  bool bold_;
};

// Kept apart from body() because the copy label is the one thing that differs between copies; the
// logo is left out when none was loaded.
std::vector<Block> Receipt::top(const std::optional<layout::Picture>& logo,
                                const std::optional<std::string>& label) const {
  std::vector<Block> out;
  if (logo) out.push_back(layout::picture(*logo, roll_.logo));
  out.push_back(centre(facts_.shopName(), roll_.large, true));
  for (const std::string& line : facts_.shopLines()) out.push_back(centre(line, roll_.small));
  out.push_back(layout::space(0, 3));
  out.push_back(centre(facts_.title(), roll_.body, true));
  if (label) out.push_back(centre(*label, roll_.small));
  return out;
}

// The order of the blocks here is the order on the paper: bill number and customer, goods, sums,
// payment, then notes and closing lines. Optional sections bring their own divider or space, so
// one that is switched off leaves no gap.
std::vector<Block> Receipt::body(const std::optional<std::string>& upiLink, const core::LocalZone& zone) const {
  const auto& detail = facts_.detail();
  const auto& inv = facts_.inv();
  const auto& money = facts_.money();
  // Sign, symbol and amount.
  auto signedMoney = [&](std::int64_t paise) { return money(paise); };
  std::vector<Block> out;
  out.push_back(divider());
  std::string when = BillFacts::date(inv.invoiceDate);
  if (const auto time = timeOfDay(inv.finalizedAt, zone)) when += " " + *time;
  out.push_back(row("No: " + detail.summary.billNumber, when));
  // The name is printed for a bill with a party or with a cash customer's name that is not empty.
  // Otherwise the line is left out, so a nameless counter sale does not show a placeholder.
  const bool named = detail.party || (inv.cashCustomerName && !inv.cashCustomerName->empty());
  if (named) out.push_back(layout::text(facts_.partyName(), t(roll_.body, true)));
  for (const std::string& line : facts_.partyLines()) out.push_back(small(line));
  if (facts_.show("place_of_supply") && facts_.gstShop()) {
    // Only this one entry of the details is wanted on a roll, and it is picked by its label text,
    // which must match what details() uses.
    for (const auto& [label, value] : facts_.details())
      if (label == "Place of supply") out.push_back(small("Place of supply: " + value));
  }
  auto labelled = [&](const std::vector<std::pair<std::string, std::string>>& rows) {
    for (const auto& [label, value] : rows) out.push_back(small(label + ": " + value));
  };
  labelled(facts_.customFields());
  labelled(domain::billing::Transport::parse(inv.transport).printed());
  labelled(domain::medicines::Prescription::parse(inv.prescription).printed());
  if (facts_.cancelled()) out.push_back(centre("CANCELLED", roll_.body, true));
  out.push_back(divider());

  const auto& goods = facts_.goods();
  for (std::size_t i = 0; i < goods.size(); ++i) line(out, goods[i], i + 1);
  out.push_back(divider());

  if (facts_.show("total_qty"))
    out.push_back(row("Items: " + std::to_string(goods.size()), "Qty: " + core::Quantity::format(facts_.totalQtyMilli())));
  // Every charge prints, so that the receipt adds up to its total; then the
  // GST, by rate and HSN code or as the bill's tax amounts.
  for (const auto& [label, amount] : facts_.rollTotals()) out.push_back(row(label, signedMoney(amount)));
  // The roll has no room for split columns, so each row shows the full rate and the whole tax. A
  // rate of 1800 with HSN 3004 starts "GST 18.0% (3004) on", followed by the taxable amount;
  // without a code the brackets go too.
  if (facts_.gstShop() && facts_.show("tax_summary")) {
    for (const auto& tax : facts_.taxSummary()) {
      std::string left = "GST " + summaryRate(tax.rateBp) + "%";
      if (!tax.hsn.empty()) left += " (" + tax.hsn + ")";
      left += " on " + money.plain(tax.taxable);
      out.push_back(row(left, money.plain(tax.tax())));
    }
  }
  // Printed just above the total, since it is the last amount that goes into it; a zero is left
  // out.
  if (inv.roundOffPaise != 0) out.push_back(row("Round off", signedMoney(inv.roundOffPaise)));
  out.push_back(layout::space(0, 2));
  out.push_back(row("TOTAL", signedMoney(inv.totalPaise), true, roll_.large));
  if (facts_.show("amount_in_words")) out.push_back(small(facts_.words()));
  for (const auto& [label, amount] : facts_.afterTotal()) {
    // The balance is the figure the customer looks for, so it alone gets body size and bold; the
    // other rows stay small.
    const bool balance = label == "Balance";
    out.push_back(row(label, signedMoney(amount), balance, balance ? roll_.body : roll_.small));
  }
  // A due date matters only while money is still owed, so a fully paid bill drops the line even
  // when a date is stored.
  if (facts_.show("due_date") && inv.dueDate && !inv.dueDate->empty() && detail.summary.duePaise() > 0)
    out.push_back(small("Due by " + BillFacts::date(*inv.dueDate)));
  if (const auto paidBy = facts_.paidBy()) out.push_back(small(*paidBy));
  if (upiLink) {
    out.push_back(layout::space(0, 4));
    // The code has a fixed width, and the column around it is what centres it on the paper.
    out.push_back(layout::column({layout::shapes(layout::qrCode(*upiLink), roll_.qr, roll_.qr).width(roll_.qr)},
                                {.align = layout::Cross::centre}));
    out.push_back(centre("Scan to pay: " + detail.shop.upiId.value_or(""), roll_.small));
  }
  if (const auto bank = facts_.bankLines(); !bank.empty()) {
    out.push_back(divider());
    for (const std::string& line : bank) out.push_back(centre(line, roll_.small));
  }
  if (const auto notes = facts_.notes()) {
    out.push_back(divider());
    out.push_back(small(*notes));
  }
  if (const auto terms = facts_.terms()) {
    out.push_back(divider());
    out.push_back(centre(*terms, roll_.small));
  }
  if (facts_.show("signature")) {
    out.push_back(layout::space(0, 18));
    out.push_back(layout::text("Authorised signatory", t(roll_.small), {.align = layout::Align::end}));
  }
  if (const auto billedBy = facts_.billedBy()) out.push_back(centre(*billedBy, roll_.small));
  out.push_back(layout::space(0, 3));
  out.push_back(centre("Thank you! Visit again", roll_.body));
  // Blank paper at the end, to bring the last line clear of the printer. A negative setting counts
  // as 0. Three extra lines at a body size of 9 give 3 x 9 x 1.4 = 37.8.
  const double feed = static_cast<double>(std::max<std::int64_t>(facts_.setup().thermal.extraLines, 0)) * roll_.body * 1.4;
  if (feed > 0) out.push_back(layout::space(0, feed));
  return out;
}

}  // namespace

std::string ReceiptPdf::build(const layout::Fonts& fonts, const repositories::BillDetail& detail,
                              printing::BillFormat format, const ReceiptOptions& options) {
  const BillFacts facts(detail, true, options.setup);
  const Roll roll = Roll::of(format);
  std::optional<std::string> upiLink;
  // The caller's option, the setup's switch and the kind of document must all agree before a link
  // is asked for, and upiLink() may still return none when nothing is payable.
  if (options.upiQr && facts.show("upi_qr") && facts.kind() == domain::documents::DocumentKind::sale)
    upiLink = InvoicePdf::upiLink(detail);
  std::optional<layout::Picture> logo;
  if (facts.show("logo") && detail.shop.logo && !detail.shop.logo->empty()) logo = options.picture(*detail.shop.logo);

  const Receipt receipt(facts, roll);
  // Built before the loop because nothing in it depends on the copy label.
  const std::vector<Block> body = receipt.body(upiLink, options.zone);
  layout::Document document({.title = detail.summary.billNumber, .author = detail.shop.name});
  // The margin of 2 mm on each side comes out of the roll's width, so the narrow roll of 48 mm
  // leaves 44 mm for text and the wide one of 72 mm leaves 68 mm.
  const auto page = layout::PageFormat::roll(roll.width).withMargins(layout::Insets::all(layout::mm(2)));
  for (const auto& label : facts.setup().copyLabels(options.allCopies, facts.show("copy_label"))) {
    std::vector<Block> content = receipt.top(logo, label);
    // The body is copied so that it is still whole for the next label; only the finished content
    // is moved into the document.
    content.insert(content.end(), body.begin(), body.end());
    document.add({.format = page, .content = std::move(content)});
  }
  return document.render(fonts);
}

}  // namespace tamvio::data::bill_pdf
