/*
 * Turns the matches between the purchase books and the portal's invoices into what is shown and
 * what is shared. lines() gives the page a flat list of headings and entries, while document()
 * gives the same matches as a report with a table per section. Both walk gstr2bKinds and pick out
 * the matches of each kind, so page and file agree in order, and matches keep their given order
 * within a section.
 */
#include "features/files/gstr2b_check.h"

#include "core/money.h"
#include "l10n/areas/files.h"

namespace tamvio::features::reports {
namespace {

using domain::reports::Cell;
using domain::reports::DateCell;
using domain::reports::MoneyCell;
using domain::reports::TextCell;
using domain::tax::InvoiceMatch;
using domain::tax::MatchKind;
using domain::tax::PurchaseInvoice;

// The invoice that identifies a match, the books' own when there is one. At least one side must be
// present, as the portal's is read unchecked.
const PurchaseInvoice& either(const InvoiceMatch& match) { return match.books ? *match.books : *match.portal; }

// Here the portal's name goes first and the books' is the fallback, the reverse of either(). The
// result is empty when neither side has a name.
std::string supplierName(const InvoiceMatch& match) {
  if (match.portal && match.portal->name && !match.portal->name->empty()) return *match.portal->name;
  if (match.books && match.books->name && !match.books->name->empty()) return *match.books->name;
  return {};
}

// A side without the invoice gives a blank cell, so it can't be mistaken for an invoice with zero
// tax.
Cell taxCell(const std::optional<PurchaseInvoice>& invoice) {
  if (!invoice) return TextCell{""};
  return MoneyCell{Gstr2bCheck::taxOf(*invoice)};
}

}  // namespace

// Summed in paise through Money: CGST 90000 and SGST 90000 with no IGST give 180000, shown as
// ₹1,800.00.
std::int64_t Gstr2bCheck::taxOf(const PurchaseInvoice& invoice) {
  return (core::Money(invoice.igstPaise) + core::Money(invoice.cgstPaise) + core::Money(invoice.sgstPaise)).paise();
}

std::vector<Gstr2bLine> Gstr2bCheck::lines(const l10n::FilesTexts& texts, const std::vector<InvoiceMatch>& matches) {
  std::vector<Gstr2bLine> lines;
  int section = 0;
  for (const MatchKind kind : gstr2bKinds) {
    lines.push_back({.kind = Gstr2bLine::Kind::heading,
                     .key = std::to_string(section),
                     .first = heading(texts, kind, matches)});
    // Entries count from 0 again in each section, so the third entry of the second section has the
    // key "1-2".
    int entry = 0;
    for (const InvoiceMatch& match : matches) {
      if (match.kind != kind) continue;
      lines.push_back({.kind = Gstr2bLine::Kind::entry,
                       .key = std::to_string(section) + "-" + std::to_string(entry++),
                       .first = firstLine(match),
                       .second = secondLine(texts, match)});
    }
    // The heading was just added, so there is always a last line. In a section without entries the
    // heading itself carries the mark.
    lines.back().sectionEnd = true;
    ++section;
  }
  return lines;
}

std::string Gstr2bCheck::title(const l10n::FilesTexts& texts, MatchKind kind) {
  switch (kind) {
    case MatchKind::matched: return texts.gstr2bMatched();
    case MatchKind::differs: return texts.gstr2bDiffers();
    case MatchKind::missingInBooks: return texts.gstr2bMissingInBooks();
    case MatchKind::missingIn2b: return texts.gstr2bMissingIn2b();
  }
  // Reached only by a value outside the named kinds.
  return {};
}

std::string Gstr2bCheck::heading(const l10n::FilesTexts& texts, MatchKind kind,
                                 const std::vector<InvoiceMatch>& matches) {
  std::size_t count = 0;
  for (const InvoiceMatch& match : matches) count += match.kind == kind ? 1 : 0;
  return title(texts, kind) + " (" + std::to_string(count) + ")";
}

std::string Gstr2bCheck::firstLine(const InvoiceMatch& match) {
  std::string name = supplierName(match);
  // A supplier without a name on either side is shown by its GSTIN. The CSV leaves the name blank
  // instead, as it has a GSTIN column.
  if (name.empty()) name = either(match).gstin;
  return either(match).number + " \u00B7 " + name;
}

std::string Gstr2bCheck::secondLine(const l10n::FilesTexts& texts, const InvoiceMatch& match) {
  std::string line;
  if (match.books) line = texts.gstr2bBooksTax() + ": " + core::Money(taxOf(*match.books)).format();
  if (match.portal) {
    // The dot parts the two figures, so it is left out when only the portal has the invoice.
    if (!line.empty()) line += " \u00B7 ";
    line += texts.gstr2bPortalTax() + ": " + core::Money(taxOf(*match.portal)).format();
  }
  return line;
}

domain::reports::ReportDoc Gstr2bCheck::document(const l10n::FilesTexts& texts,
                                                 const data::repositories::DateRange& period,
                                                 const std::vector<InvoiceMatch>& matches) {
  domain::reports::ReportDoc doc{.title = texts.gstr2bCheck(), .subtitle = period.from + " \u2013 " + period.to};
  for (const MatchKind kind : gstr2bKinds) {
    // A kind without matches still gets its section with headers and no rows, so the file has the
    // same sections each time.
    domain::reports::ReportSection section{
        .title = title(texts, kind),
        .headers = {texts.colParty(), "GSTIN", texts.colNumber(), texts.date(), texts.gstr2bBooksTax(),
                    texts.gstr2bPortalTax()},
        .rows = {}};
    for (const InvoiceMatch& match : matches) {
      if (match.kind != kind) continue;
      const PurchaseInvoice& invoice = either(match);
      section.rows.push_back({TextCell{supplierName(match)}, TextCell{invoice.gstin}, TextCell{invoice.number},
                              DateCell{invoice.date}, taxCell(match.books), taxCell(match.portal)});
    }
    doc.sections.push_back(std::move(section));
  }
  doc.notes.push_back(texts.gstr2bNote());
  return doc;
}

std::string Gstr2bCheck::fileName(const data::repositories::DateRange& period) {
  return "gstr2b-check-" + period.from + ".csv";
}

}  // namespace tamvio::features::reports
