/*
 * Turns one bill into the bytes of a page-size PDF. build() wraps the bill in BillFacts, gives the
 * typewriter and distributor designs to their own page builders, and for other designs fills a
 * page::Page that the block functions read. The logo, signature and UPI link go onto that Page
 * before any block is built, because the blocks take them from there. The body is built once and
 * copied behind a new header block for each copy label, and rendering comes last.
 */
#include "data/bill_pdf/invoice_pdf.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/upi_link.h"
#include "data/bill_pdf/distributor_bill.h"
#include "data/bill_pdf/invoice_look.h"
#include "data/bill_pdf/typewriter_bill.h"
#include "data/print/bill_facts.h"

namespace tamvio::data::bill_pdf {

namespace printing = domain::printing;
namespace layout = tamvio::print;
using data::print::BillFacts;
using layout::Block;

namespace {

// The UPI link a page bill prints: only on a sale, with its switch on.
std::optional<std::string> pageUpiLink(const BillFacts& facts) {
  if (facts.kind() != domain::documents::DocumentKind::sale || !facts.show("upi_qr")) return std::nullopt;
  return InvoicePdf::upiLink(facts.detail());
}

layout::PageFormat pageFormat(const page::Page& page, std::int64_t topSpaceMm) {
  layout::PageFormat format = page.a5 ? layout::PageFormat::a5() : layout::PageFormat::a4();
  // A design that asks for landscape gets it on A4 only; A5 stays upright.
  if (page.look.landscape && !page.a5) format = format.landscape();
  const double side = page.a5 ? 18 : 28;
  // The stored space is not checked when it is read: a negative one leaves
  // none, and at most half the page goes to letterhead, so the body always
  // has room to flow.
  const double top = std::clamp(layout::mm(static_cast<double>(topSpaceMm)), 0.0, format.height / 2);
  // The letterhead space is added to the ordinary margin, so a stored 0 still leaves 18 on A5 or
  // 28 on A4 above the header.
  return format.withMargins({side + top, side, side, side});
}

}  // namespace

std::string InvoicePdf::build(const layout::Fonts& fonts, const repositories::BillDetail& detail,
                              printing::BillFormat format, const InvoiceOptions& options) {
  const BillFacts facts(detail, false, options.setup);
  const auto& regular = facts.setup().regular;
  const bool a5 = format == printing::BillFormat::a5;
  const auto labels = facts.setup().copyLabels(options.allCopies, facts.show("copy_label"));
  layout::Document document({.title = detail.summary.billNumber, .author = detail.shop.name});

  if (regular.design == printing::RegularDesign::typewriter) {
    TypewriterBill::addPages(document, facts, a5, labels, pageUpiLink(facts), options.picture);
    return document.render(fonts);
  }
  if (regular.design == printing::RegularDesign::distributor) {
    DistributorBill::addPages(document, facts, a5, labels, options.picture);
    return document.render(fonts);
  }

  page::Page page(facts, page::Look::of(regular.design), a5);
  const auto& shop = detail.shop;
  // An empty stored logo counts as none, and the picture reader runs only for an image that will
  // be printed.
  if (facts.show("logo") && shop.logo && !shop.logo->empty()) page.logo = options.picture(*shop.logo);
  if (facts.show("signature_image") && shop.signature && !shop.signature->empty())
    page.signature = options.picture(*shop.signature);
  page.upiLink = pageUpiLink(facts);

  // Built once, placed in every copy.
  std::vector<Block> body;
  if (auto notice = page::cancelledNotice(page)) body.push_back(std::move(*notice));
  body.push_back(page::partyBlock(page));
  body.push_back(page::itemsTable(page));
  body.push_back(page::totalsBlock(page));
  body.push_back(page::closingRow(page));
  for (Block& line : page::closingLines(page)) body.push_back(std::move(line));
  body.push_back(layout::space(0, 10));
  const bool brandThanks = page.look.band || page.look.centred;
  body.push_back(layout::text("Thank you for your business!",
                              page.style(page.base, false, brandThanks ? page.brand : page::labelGrey),
                              {.align = layout::Align::centre}));

  const layout::PageFormat pageSize = pageFormat(page, regular.topSpaceMm);
  const layout::PageBlock header = page::runningHeader(page);
  for (const auto& label : labels) {
    std::vector<Block> content{page::headerBlock(page, label)};
    // Copied, not moved: the next label needs the same blocks again.
    content.insert(content.end(), body.begin(), body.end());
    document.add({.format = pageSize, .content = std::move(content), .header = header});
  }
  return document.render(fonts);
}

std::string InvoicePdf::fileName(const repositories::BillDetail& detail) { return detail.summary.billNumber + ".pdf"; }

std::optional<std::string> InvoicePdf::upiLink(const repositories::BillDetail& detail) {
  const auto& invoice = detail.summary.invoice;
  std::int64_t amount = detail.summary.duePaise();
  // With nothing due, the party decides. A total of 50000 paise that is fully paid gives 0, and so
  // no link, when the bill has a partyId; without one the link asks for the full 50000.
  if (amount <= 0) amount = invoice.partyId ? 0 : invoice.totalPaise;
  if (amount <= 0 || invoice.status != "final") return std::nullopt;
  // The view borrows the string inside detail, which outlives the call. A shop without an id
  // passes an empty optional on.
  std::optional<std::string_view> upiId;
  if (detail.shop.upiId) upiId = *detail.shop.upiId;
  return core::upiPayLink(amount, detail.shop.name, upiId, detail.summary.billNumber);
}

}  // namespace tamvio::data::bill_pdf
