// The foot of a page bill: totals beside the amount in words, GST summary and
// payment details; notes and terms beside the signature; the closing lines.
#include <string>
#include <utility>
#include <vector>

#include "data/bill_pdf/invoice_look.h"
#include "data/print/bill_facts.h"
#include "print/qr_code.h"

namespace tamvio::data::bill_pdf::page {

using layout::Align;
using layout::Block;
using layout::Colour;
using layout::Cross;

namespace {

// The label takes all the spare width, which pushes the amount to the right edge, so amounts in
// stacked rows line up.
Block amountRow(const std::string& label, const std::string& amount, const layout::TextStyle& style) {
  return layout::box(layout::row({layout::text(label, style).flex(), layout::text(amount, style, {.align = Align::end})},
                                 {.gap = 4}),
                     {.padding = {1.5, 0, 1.5, 0}});
}

// Runs from the parts of the bill to its total and then to what follows it, such as the balance,
// so that the figures read downwards as a sum.
Block totalsColumn(const Page& page) {
  const auto& facts = page.facts;
  const auto& money = facts.money();
  std::vector<Block> rows;
  for (const auto& [label, amount] : facts.totals()) rows.push_back(amountRow(label, money(amount), page.style(page.base)));
  const std::string total = money(facts.inv().totalPaise);
  // Either kind of band prints the total in white on the brand colour, at size 15 for totalBand
  // and 12 otherwise. Without a band, a thin rule sets the total apart.
  if (page.look.band || page.look.totalBand) {
    const Block band = layout::box(amountRow("Total", total, page.style(page.look.totalBand ? 15 : 12, true, layout::white)),
                                   {.padding = {5, 6, 5, 6}, .fill = page.brand});
    rows.push_back(layout::column({layout::space(0, 3), band, layout::space(0, 3)}));
  } else {
    rows.push_back(layout::rule({.width = 0.6}).height(6));
    rows.push_back(amountRow("Total", total, page.style(12, true)));
  }
  // The row to embolden is found by its exact text, so this breaks quietly if afterTotal() words
  // "Balance" differently.
  for (const auto& [label, amount] : facts.afterTotal())
    rows.push_back(amountRow(label, money(amount), page.style(page.base, label == "Balance")));
  return layout::column(std::move(rows));
}

// Appears when there are bank lines or a UPI link, and either can stand without the other. The QR
// code comes first at a fixed size, and the text takes the rest of the width.
std::optional<Block> paymentRow(const Page& page) {
  const auto bank = page.facts.bankLines();
  if (bank.empty() && !page.upiLink) return std::nullopt;
  std::vector<Block> items;
  if (page.upiLink) {
    const double side = page.a5 ? 70 : 90;
    items.push_back(layout::column({layout::shapes(layout::qrCode(*page.upiLink), side, side).width(side),
                                    layout::text("Scan to pay", page.style(page.base - 2), {.align = Align::centre})},
                                   {.align = Cross::centre}));
    items.push_back(layout::space(10, 0));
  }
  std::vector<Block> lines;
  if (!bank.empty()) {
    lines.push_back(layout::text("Bank details", page.style(page.base, true)));
    for (const std::string& line : bank) lines.push_back(layout::text(line, page.style(page.base)));
  }
  // The id is printed only beside a QR code; a shop's id alone does not bring up this line.
  if (page.upiLink)
    lines.push_back(layout::text("UPI: " + page.facts.detail().shop.upiId.value_or(""), page.style(page.base)));
  items.push_back(layout::column(std::move(lines)).flex());
  return layout::row(std::move(items), {.align = Cross::start});
}

Block leftColumn(const Page& page) {
  const auto& facts = page.facts;
  std::vector<Block> items;
  if (facts.show("amount_in_words")) {
    items.push_back(layout::text("Amount in words", page.style(page.base - 1, false, labelGrey)));
    items.push_back(layout::text(facts.words(), page.style(page.base, true)));
    items.push_back(layout::space(0, 6));
  }
  // On A5 this column is too narrow for the summary's columns, so totalsBlock() sets it below,
  // across the full width.
  if (!page.a5) {
    if (auto summary = taxSummaryTable(page)) {
      items.push_back(std::move(*summary));
      items.push_back(layout::space(0, 6));
    }
  }
  if (auto payment = paymentRow(page)) items.push_back(std::move(*payment));
  if (const auto paidBy = facts.paidBy()) items.push_back(layout::text(*paidBy, page.style(page.base)));
  return layout::column(std::move(items));
}

Block signatureBlock(const Page& page) {
  const layout::TextOptions centre{.align = Align::centre};
  // Without a stored picture a gap of 36 stays between the firm's name and the caption, so the
  // block keeps room for a signature.
  const Block picture = page.signature ? layout::picture(*page.signature, 36) : layout::space(0, 36);
  return layout::column({layout::text("For " + page.facts.signatoryName(), page.style(page.base, true), centre), picture,
                         layout::text("Authorised signatory", page.style(page.base - 1), centre)});
}

}  // namespace

// The totals have a fixed width, 170 on A5 and 220 on A4, and the left column takes what remains
// after a gap of 16.
Block totalsBlock(const Page& page) {
  const Block row = layout::row(
      {leftColumn(page).flex(), layout::space(16, 0), totalsColumn(page).width(page.a5 ? 170 : 220)},
      {.align = Cross::start});
  if (page.a5) {
    // When there is no summary, control falls through to the plain row below, so A5 gets no stray
    // space under the totals.
    if (auto summary = taxSummaryTable(page)) return page.box(layout::column({row, layout::space(0, 6), *summary}));
  }
  return page.box(row);
}

Block closingRow(const Page& page) {
  const auto& facts = page.facts;
  const auto notes = facts.notes();
  const auto terms = facts.terms();
  std::vector<Block> left;
  if (notes) {
    left.push_back(layout::text(*notes, page.style(page.base)));
    left.push_back(layout::space(0, 4));
  }
  if (terms) {
    left.push_back(layout::text("Terms & conditions", page.style(page.base, true)));
    left.push_back(layout::text(*terms, page.style(page.base - 1.5)));
  }
  const bool signature = facts.show("signature");
  // Nothing to close with: no empty box on the page.
  if (left.empty() && !signature) return Block();
  // The left column is added even when it has no notes or terms: its flexible width is what holds
  // the signature at the right edge.
  std::vector<Block> items{layout::column(std::move(left)).flex()};
  if (signature) items.push_back(signatureBlock(page).width(170));
  return page.box(layout::row(std::move(items), {.align = Cross::end}));
}

// Returns separate blocks, not one, so the caller can append them to the page body; the list is
// empty when all three parts are off.
std::vector<Block> closingLines(const Page& page) {
  const auto& facts = page.facts;
  std::vector<Block> out;
  // Gathered first because the layout depends on the count: two blanks get a flexible spacer
  // between them, while a single one, whichever it is, starts at the left margin.
  std::vector<Block> blanks;
  const layout::TextStyle style = page.style(page.base);
  if (facts.show("received_by")) blanks.push_back(layout::text("Received by: ____________________", style));
  if (facts.show("delivered_by")) blanks.push_back(layout::text("Delivered by: ____________________", style));
  if (!blanks.empty()) {
    // The first at the left margin, the last at the right.
    if (blanks.size() == 2) blanks.insert(blanks.begin() + 1, layout::space(0, 0).flex());
    out.push_back(layout::space(0, 14));
    out.push_back(layout::row(std::move(blanks)));
  }
  if (const auto billedBy = facts.billedBy()) {
    out.push_back(layout::space(0, 6));
    out.push_back(layout::text(*billedBy, page.style(page.base - 1.5, false, labelGrey)));
  }
  return out;
}

}  // namespace tamvio::data::bill_pdf::page
