#pragma once
// The GSTR-2B statement of the GST portal (the invoices that a shop's
// suppliers filed, as a JSON file) read into invoice entries, and matched
// against the purchase bills the shop recorded, by supplier GSTIN and invoice
// number. Amounts are signed paise; a file entry's amounts are its rupee
// numbers times 100, rounded halves away from zero, read exactly from their
// decimal form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::domain::tax {

// One purchase invoice, from the shop's books or from the statement.
struct PurchaseInvoice {
  std::string gstin;   // the supplier's
  std::string number;  // the invoice number
  std::string date;    // "yyyy-MM-dd" when known
  std::int64_t taxablePaise = 0;
  std::int64_t igstPaise = 0;
  std::int64_t cgstPaise = 0;
  std::int64_t sgstPaise = 0;
  std::optional<std::string> name;  // the supplier's
  // The business counts this bill's tax in the cost of its goods: it claims
  // no input credit on it.
  bool taxInCost = false;

  friend bool operator==(const PurchaseInvoice&, const PurchaseInvoice&) = default;
};

enum class MatchKind {
  matched,
  differs,
  missingInBooks,  // filed by the supplier, not recorded by the shop
  missingIn2b,     // recorded by the shop, not filed by the supplier
};

struct InvoiceMatch {
  MatchKind kind;
  std::optional<PurchaseInvoice> books;   // absent for missingInBooks
  std::optional<PurchaseInvoice> portal;  // absent for missingIn2b

  friend bool operator==(const InvoiceMatch&, const InvoiceMatch&) = default;
};

struct Gstr2b {
  // The invoices of the file, in file order. The root is the top-level
  // object's "data" object when it has one, else the top-level object; the
  // suppliers are root -> "docdata" -> "b2b", each with its "inv" list.
  // Throws core::FormatError for text that is not JSON, for a file without
  // that list ("Not a GSTR-2B file") and for an amount beyond the safe range
  // of money. Entries that are not objects are skipped; odd members read as
  // empty texts or 0.
  static std::vector<PurchaseInvoice> parse(std::string_view text);

  // Pairs by key (GSTIN in upper case, "|", the number normalised: upper
  // case, only A-Z and 0-9, leading zeros of each digit run dropped, so that
  // "INV/007" and "inv-7" meet). A pair whose tax totals and taxable values
  // each differ by at most 100 paise is matched, else differs. Books entries
  // come first, in order; then the statement's entries left over, in order.
  // Of two statement entries with one key the later counts.
  static std::vector<InvoiceMatch> match(const std::vector<PurchaseInvoice>& books,
                                         const std::vector<PurchaseInvoice>& portal);
};

}  // namespace tamvio::domain::tax
