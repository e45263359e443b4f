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

// A line of the page's sections: a section's heading or one of its entries.
// `key` ends the names of its parts: the section's place ("0"), or the
// section's and the entry's ("0-2"). The last line of a section keeps the
// room under it that parts it from the next.
struct Gstr2bLine {
  enum class Kind { heading, entry };
  Kind kind = Kind::heading;
  std::string key{};
  std::string first{};   // the heading, or the entry's first line
  std::string second{};  // the entry's second line
  bool sectionEnd = false;

  friend bool operator==(const Gstr2bLine&, const Gstr2bLine&) = default;
};

struct Gstr2bCheck {
  static std::string title(const l10n::FilesTexts& texts, domain::tax::MatchKind kind);
  // "Matched (12)".
  static std::string heading(const l10n::FilesTexts& texts, domain::tax::MatchKind kind,
                             const std::vector<domain::tax::InvoiceMatch>& matches);
  // "INV/42 · Sharma Traders" and "Your GST: ₹1,800.00 · Portal GST: ₹1,801.00".
  static std::string firstLine(const domain::tax::InvoiceMatch& match);
  static std::string secondLine(const l10n::FilesTexts& texts, const domain::tax::InvoiceMatch& match);
  // The four sections in order, each its heading and then its entries.
  static std::vector<Gstr2bLine> lines(const l10n::FilesTexts& texts,
                                       const std::vector<domain::tax::InvoiceMatch>& matches);
  static domain::reports::ReportDoc document(const l10n::FilesTexts& texts,
                                             const data::repositories::DateRange& period,
                                             const std::vector<domain::tax::InvoiceMatch>& matches);
  // "gstr2b-check-2024-04-01.csv".
  static std::string fileName(const data::repositories::DateRange& period);
  // IGST + CGST + SGST.
  static std::int64_t taxOf(const domain::tax::PurchaseInvoice& invoice);
};

}  // namespace tamvio::features::reports
