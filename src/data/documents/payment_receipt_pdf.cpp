// The receipt of a payment received, or the voucher of one paid out.
#include "core/int_math.h"
#include "core/text.h"
#include "data/documents/document_pdfs.h"
#include "data/documents/document_texts_internal.h"
#include "domain/billing/document_names.h"

namespace tamvio::data::documents {

using namespace print;
using core::IntMath;
using internal::gap;

namespace {

inline constexpr Colour cancelledText{0xC6, 0x28, 0x28};
inline constexpr Colour cancelledBand{0xFF, 0xCD, 0xD2};
inline constexpr Colour frameGrey{0xBD, 0xBD, 0xBD};

// The business's own heading for the document kind. A stored settings text
// that is not JSON reads as no heading: it must not stop the receipt.
std::string letterheadTitle(const local::BusinessData& business, bool in) {
  const std::string_view fallback = in ? "PAYMENT RECEIPT" : "PAYMENT VOUCHER";
  try {
    return domain::billing::DocumentNames::title(business.transactionSettings, in ? "payment_in" : "payment_out",
                                                 fallback);
  } catch (const nlohmann::json::exception&) {
    return std::string(fallback);
  }
}

// The last eight characters (code points) of the payment id, in capitals.
std::string shortId(std::string_view id) {
  std::vector<std::size_t> starts;
  core::forEachCodePoint(id, [&](char32_t, std::size_t start, std::size_t) { starts.push_back(start); });
  const std::size_t from = starts.size() > 8 ? starts[starts.size() - 8] : 0;
  return core::upperCase(id.substr(from));
}

Block leftAndRight(std::string left, std::string right) {
  return row({text(left).flex(), text(right)}, {.align = Cross::start});
}

std::string balanceLine(std::int64_t balance) {
  if (balance > 0) return "Balance due now: " + DocumentPdfs::rs(balance);
  if (balance < 0) return "Balance in your favour: " + internal::rsWithoutSign(balance);
  return "All bills settled. Thank you!";
}

}  // namespace

// One A4 page, top to bottom: letterhead with the date and the receipt
// number (or a short reference), the cancelled band, who paid or was paid,
// the amount box, the discount, TDS and TCS lines, the mode, the bills it
// settles, the party's balance and who entered it. Content taller than the
// page runs on to another page rather than being cut.
std::string DocumentPdfs::receipt(const print::Fonts& fonts, const repositories::PaymentDetail& detail) {
  const local::Payment& p = detail.payment;
  const bool in = p.direction == "in";

  std::vector<std::string> lines{"Date: " + date(p.paidOn)};
  if (internal::present(p.receiptNumber))
    lines.push_back(std::string(in ? "Receipt" : "Voucher") + " no.: " + *p.receiptNumber);
  else
    lines.push_back("Ref: " + shortId(p.id));
  std::vector<Block> content{header(detail.business, letterheadTitle(detail.business, in), lines)};

  if (p.status == "cancelled") {
    content.push_back(gap(12));
    content.push_back(box(text("CANCELLED", {.bold = true, .colour = cancelledText}),
                          {.padding = Insets::all(8), .fill = cancelledBand}));
  }

  content.push_back(gap(24));
  content.push_back(text(in ? "Received with thanks from" : "Paid to", {.colour = internal::grey}));
  content.push_back(text(detail.party ? detail.party->name : "Walk-in customer", {.size = 16, .bold = true}));
  if (detail.party && internal::present(detail.party->phone)) content.push_back(text(*detail.party->phone));

  content.push_back(gap(20));
  content.push_back(box(row({text("Amount", {.size = 14}).flex(), text(rs(p.amountPaise), {.size = 20, .bold = true})},
                            {.align = Cross::centre}),
                        {.padding = Insets::all(14), .border = Border::all({.width = 1, .colour = frameGrey})}));

  const std::int64_t withDiscount = IntMath::add(p.amountPaise, p.discountPaise);
  if (p.discountPaise > 0) {
    content.push_back(gap(6));
    content.push_back(text("Discount: " + rs(p.discountPaise) + "  (settles " + rs(withDiscount) + ")"));
  }
  if (p.tdsPaise > 0) {
    content.push_back(gap(6));
    content.push_back(text("TDS cut by customer: " + rs(p.tdsPaise) + "  (settles " +
                           rs(IntMath::add(withDiscount, p.tdsPaise)) + ")"));
  }
  if (p.tcsPaise > 0) {
    content.push_back(gap(6));
    content.push_back(text("Includes TCS: " + rs(p.tcsPaise)));
  }

  content.push_back(gap(12));
  std::string paidBy = "Paid by: " + internal::modeText(p.mode);
  if (internal::present(p.reference)) paidBy += "  ·  Ref: " + *p.reference;
  content.push_back(text(paidBy));

  if (!detail.allocations.empty()) {
    content.push_back(gap(16));
    content.push_back(text("Against bills", {.bold = true}));
    for (const auto& [number, amount] : detail.allocations) content.push_back(leftAndRight(number, rs(amount)));
  }

  if (detail.party) {
    content.push_back(gap(16));
    content.push_back(text(balanceLine(detail.partyBalancePaise)));
  }

  if (internal::present(p.createdByName)) {
    content.push_back(gap(24));
    content.push_back(text("By " + *p.createdByName, {.colour = internal::grey}));
  }

  Document document(info(in ? "Receipt" : "Payment voucher"));
  document.add({.format = internal::a4Page(), .content = std::move(content), .flow = Flow::fixedPage});
  return document.render(fonts);
}

}  // namespace tamvio::data::documents
