#pragma once
// What the GSTR-2B check page shows and shares of one match, Qt-free: the
// four sections in their fixed order, each entry's two lines, and the CSV
// document in the page's language.
#include <string>
#include <vector>

#include "data/repositories/date_range.h"
#include "domain/reports/report_doc.h"
#include "domain/tax/gstr2b.h"

namespace tamvio::l10n {
class FilesTexts;
}

namespace tamvio::features::reports {

// matched, differs, not in the books, not filed: the order of the page and the file.
inline constexpr domain::tax::MatchKind gstr2bKinds[] = {
    domain::tax::MatchKind::matched, domain::tax::MatchKind::differs, domain::tax::MatchKind::missingInBooks,
    domain::tax::MatchKind::missingIn2b};

struct Gstr2bCheck {
  static std::string title(const l10n::FilesTexts& texts, domain::tax::MatchKind kind);
  // "Matched (12)".
  static std::string heading(const l10n::FilesTexts& texts, domain::tax::MatchKind kind,
                             const std::vector<domain::tax::InvoiceMatch>& matches);
  // "INV/42 · Sharma Traders" and "Your GST: ₹1,800.00 · Portal GST: ₹1,801.00".
  static std::string firstLine(const domain::tax::InvoiceMatch& match);
  static std::string secondLine(const l10n::FilesTexts& texts, const domain::tax::InvoiceMatch& match);
  static domain::reports::ReportDoc document(const l10n::FilesTexts& texts,
                                             const data::repositories::DateRange& period,
                                             const std::vector<domain::tax::InvoiceMatch>& matches);
  // "gstr2b-check-2024-04-01.csv".
  static std::string fileName(const data::repositories::DateRange& period);
  // IGST + CGST + SGST.
  static std::int64_t taxOf(const domain::tax::PurchaseInvoice& invoice);
};

}  // namespace tamvio::features::reports
