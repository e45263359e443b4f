/*
 * Turns stored dates, document types and payment figures into the fixed English words and numbers
 * that workbook sheets show. The functions keep no shared state and can be called in any order.
 * The period and made-on texts build on dayText, while the document wordings look the stored type
 * up with findDocumentKind and fall back to a default when it gives no kind.
 */
#include "features/reports/workbook_cells_internal.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "domain/documents/document_kind.h"

namespace tamvio::features::reports::workbook {

namespace {

using domain::documents::DocumentKind;
using domain::documents::findDocumentKind;

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text must leave here, since substr would throw with a start of npos.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

// Only splits and reverses; the parts are not checked as a date, and text without a dash comes
// back as it was. The parts are views into the caller's string, so nothing is copied until they
// are joined.
std::string dayText(const std::optional<std::string>& date) {
  if (!date || date->empty()) return {};
  std::vector<std::string_view> parts;
  std::string_view rest(*date);
  for (;;) {
    const auto dash = rest.find('-');
    // The part is stored before the test for a missing dash, so the last one is kept too.
    parts.push_back(rest.substr(0, dash));
    if (dash == std::string_view::npos) break;
    rest.remove_prefix(dash + 1);
  }
  std::string out;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (!out.empty()) out += '/';
    out += *part;
  }
  return out;
}

std::string periodText(const data::repositories::DateRange& range, std::string_view joiner) {
  if (range.from == range.to) return dayText(range.from);
  return dayText(range.from) + std::string(joiner) + dayText(range.to);
}

std::string madeOnText(std::string_view madeAt) {
  // "yyyy-MM-dd HH:mm"
  const std::string day = dayText(std::string(madeAt.substr(0, 10)));
  int hour = 0, minute = 0;
  // Text too short to hold a time keeps 0:00 and reads as 12:00 am.
  if (madeAt.size() >= 16) {
    hour = std::stoi(std::string(madeAt.substr(11, 2)));
    minute = std::stoi(std::string(madeAt.substr(14, 2)));
  }
  // Hour 0 gives 12, 12 stays 12, and 14:05 becomes 2:05 pm.
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  char clock[16];
  std::snprintf(clock, sizeof clock, "%d:%02d %s", shown, minute, hour < 12 ? "am" : "pm");
  return "Made on " + day + " at " + clock;
}

Row headingRow(const std::vector<std::string>& headings) {
  Row row;
  row.reserve(headings.size());
  for (const std::string& heading : headings) row.push_back(bold(heading));
  return row;
}

std::string paymentStatus(const data::repositories::SaleTransaction& doc) {
  const bool isReturn = doc.isReturn();
  const std::string back = findDocumentKind(doc.type) == DocumentKind::debitNote ? "Got back" : "Paid back";
  // The order of the tests matters: nothing owed counts as settled even with nothing paid, and the
  // tests below can rely on a positive amount owed. Owing 50000 with 20000 paid gets past both and
  // reads "Part paid", or "Part got back" for a debit note.
  if (doc.owedPaise <= 0 || doc.paidPaise >= doc.owedPaise) return isReturn ? back : "Paid";
  if (doc.paidPaise <= 0) return isReturn ? "Taken off the balance" : "Unpaid";
  if (!isReturn) return "Part paid";
  std::string lower = back;
  lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
  return "Part " + lower;
}

std::string partyText(const data::repositories::SaleTransaction& doc) {
  const auto kind = findDocumentKind(doc.type);
  // On the supplier side the name is returned as it is, even when empty; the walk-in wording is
  // for customers only.
  if (kind == DocumentKind::purchase || kind == DocumentKind::debitNote) return doc.party;
  if (doc.party.empty()) return "Walk-in customer";
  if (doc.walkIn) return doc.party + " (walk-in)";
  return doc.party;
}

std::string typeText(const std::string& type) {
  // An unknown type is treated as a sale, and kinds without a case of their own also read "Sale".
  switch (findDocumentKind(type).value_or(DocumentKind::sale)) {
    case DocumentKind::creditNote: return "Customer return";
    case DocumentKind::purchase: return "Supplier bill";
    case DocumentKind::debitNote: return "Return to supplier";
    default: return "Sale";
  }
}

std::string madeFromText(const data::repositories::SaleTransaction& doc) {
  if (!doc.fromType && !doc.fromNumber) return {};
  std::string word;
  if (const auto kind = findDocumentKind(doc.fromType.value_or(""))) {
    switch (*kind) {
      case DocumentKind::saleOrder: word = "Sale order"; break;
      case DocumentKind::quotation: word = "Quote"; break;
      case DocumentKind::deliveryChallan: word = "Delivery slip"; break;
      case DocumentKind::proforma: word = "Advance bill"; break;
      case DocumentKind::sale:
      case DocumentKind::purchase: word = "Bill"; break;
      case DocumentKind::purchaseOrder: word = "Supplier order"; break;
      case DocumentKind::creditNote:
      case DocumentKind::debitNote: break;
    }
  }
  // Trimming removes the joining space when one half is missing: a quotation without a number
  // gives "Quote", and a number without a word stands alone.
  return trimmed(word + " " + doc.fromNumber.value_or(""));
}

double discountPercent(std::int64_t qtyMilli, std::int64_t unitPricePaise, std::int64_t discountPaise) {
  // The gross is rounded to whole paise first. A quantity of 3000 at 10000 paise gives 30000; a
  // discount of 1000 is then 333.33 hundredths, rounded to 333, so 3.33.
  const double gross = std::round(static_cast<double>(qtyMilli) * static_cast<double>(unitPricePaise) / 1000.0);
  if (gross == 0) return 0;
  return std::round(static_cast<double>(discountPaise) * 10000.0 / gross) / 100.0;
}

}  // namespace tamvio::features::reports::workbook
