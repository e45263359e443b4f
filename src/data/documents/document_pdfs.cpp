// What the simple documents share: the theme, the letterhead, money and date
// texts and the labels of statement rows and payment modes.
#include "data/documents/document_pdfs.h"

#include "domain/places/places.h"
#include "core/money.h"
#include "data/documents/document_texts_internal.h"
#include "domain/printing/more_details.h"
#include "domain/service/warranty.h"

namespace tamvio::data::documents {

using namespace print;

print::DocumentInfo DocumentPdfs::info(std::string title) {
  // Only the font family is named here; the loaded faces are the `fonts` each builder hands to
  // render.
  return {.title = std::move(title), .family = families::sans};
}

Block DocumentPdfs::header(const local::BusinessData& business, std::string_view title,
                           const std::vector<std::string>& lines) {
  // An empty legal name counts as missing, so a blank field falls back to the business name
  // instead of printing an empty heading.
  const std::string& name = internal::present(business.legalName) ? *business.legalName : business.name;
  std::vector<Block> left{text(name, {.size = 18, .bold = true})};
  if (auto address = domain::places::addressLine(business.address, business.pincode)) left.push_back(text(*address));
  if (internal::present(business.phone)) left.push_back(text("Phone: " + *business.phone));
  if (internal::present(business.gstin)) left.push_back(text("GSTIN: " + *business.gstin));
  const std::vector<std::string> details = domain::printing::MoreDetails::printed(business.moreDetails);
  if (!details.empty()) {
    std::string joined;
    // The separator goes before each detail but the first, so two details print as "A  ·  B" with
    // none left dangling.
    for (const std::string& detail : details) joined += (joined.empty() ? "" : "  ·  ") + detail;
    left.push_back(text(joined));
  }

  const TextOptions right{.align = Align::end};
  std::vector<Block> titleBlock{text(title, {.size = 14, .bold = true}, right)};
  for (const std::string& line : lines) titleBlock.push_back(text(line, {}, right));

  // The flexible left column takes the spare width, which pushes the title block to the right
  // edge.
  return row({column(std::move(left), {.align = Cross::start}).flex(),
              column(std::move(titleBlock), {.align = Cross::end})},
             {.align = Cross::start});
}

std::string DocumentPdfs::rs(std::int64_t paise) { return core::Money(paise).format(); }

// For display only: the statement compares the raw year-first texts, and day-first ones would not
// sort by date.
std::string DocumentPdfs::date(std::string_view businessDate) { return domain::service::Warranty::show(businessDate); }

namespace internal {

print::PageFormat a4Page() { return PageFormat::a4().withMargins(Insets::all(32)); }

// True guarantees a value, so callers may dereference straight after it.
bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

std::string rsWithoutSign(std::int64_t paise) {
  std::string text = DocumentPdfs::rs(paise);
  // The sign is cut from the formatted text rather than the number negated, because negating the
  // smallest int64 would overflow. "-₹50.00" becomes "₹50.00".
  return text.front() == '-' ? text.substr(1) : text;
}

std::string amountText(std::int64_t paise) { return (paise > 0 ? "+ " : "- ") + rsWithoutSign(paise); }

std::string balanceText(std::int64_t paise) {
  if (paise == 0) return "Settled";
  // Above zero the party owes the business; below zero the business owes the party, so -50000
  // paise reads "₹500.00 advance".
  return rsWithoutSign(paise) + (paise > 0 ? " due" : " advance");
}

std::string modeText(std::string_view mode) {
  if (mode == "upi") return "UPI";
  if (mode == "bank") return "Bank transfer";
  return "Cash";
}

std::string detailsLabel(const repositories::StatementRow& row) {
  const std::string_view type = row.sourceType;
  // What the reference holds depends on the type: a document number for bills and purchases, but
  // the payment mode for a payment.
  const std::string& ref = row.reference;
  if (type == "invoice") return "Bill " + ref;
  if (type == "invoice_cancel" || type == "tds_cancel" || type == "tcs_cancel") return "Bill " + ref + " cancelled";
  if (type == "purchase") return "Purchase " + ref;
  if (type == "purchase_cancel") return "Purchase " + ref + " cancelled";
  if (type == "payment") return "Payment (" + modeText(ref) + ")";
  if (type == "payment_cancel") return "Payment cancelled";
  if (type == "tds") return "TDS cut on bill " + ref;
  if (type == "tcs") return "TCS on bill " + ref;
  // Any type not matched above also lands here, so a new source type needs its own branch or it
  // prints as an opening balance.
  return "Opening balance";
}

std::string halfDays(std::int64_t units) {
  const std::string whole = std::to_string(units / 2);
  // Whole-number arithmetic avoids rounding: 1 unit gives 0 with remainder 1, hence "0.5".
  return units % 2 == 0 ? whole : whole + ".5";
}

print::Block gap(double points) { return space(0, points); }

}  // namespace internal

}  // namespace tamvio::data::documents
