#pragma once
// One document as the document lists show it: the invoices row with its
// printed number, its party's name and what has been paid against it and
// returned from it. `paidPaise` counts active payments only and never exceeds
// the amount owed (total less TDS plus TCS).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/local/tables/invoices_table.h"
#include "domain/documents/document_kind.h"

namespace tamvio::data::repositories {

struct BillSummary {
  local::Invoice invoice;
  std::string billNumber;
  std::optional<std::string> partyName;  // none for a cash customer
  std::int64_t paidPaise = 0;
  // The number of a final document made from this one: a sale or purchase,
  // or for a quotation also a sale order.
  std::optional<std::string> billedAs;
  // Final credit notes made from a sale, final debit notes from a purchase.
  std::int64_t returnedPaise = 0;
  std::optional<std::string> sourceNumber;
  std::optional<std::string> sourceDate;

  // The kind of `invoice.type`, read from the one stored text so that the two
  // never disagree; none for a stored code of no kind (older data), which owes
  // nothing and reads as no particular kind.
  std::optional<domain::documents::DocumentKind> kind() const {
    return domain::documents::findDocumentKind(invoice.type);
  }

  // What is still to be settled: only final sales and purchases owe anything,
  // and never less than nothing.
  std::int64_t duePaise() const;
  // Something is still due and the due date (yyyy-MM-dd) is before `date`.
  bool overdueOn(std::string_view date) const;
  // The number the shop knows the document by: a supplier bill of a business
  // that does not number its purchases goes by the supplier's number (or
  // none); every other document by its own.
  std::string shownNumber(std::optional<std::string_view> transactionSettings) const;

  friend bool operator==(const BillSummary&, const BillSummary&) = default;
};

// One document of a long list before it is drawn: where its row is, and what
// the list's count and sums take from it.
struct BillKey {
  std::int64_t rowId = 0;
  std::int64_t totalPaise = 0;
  std::int64_t duePaise = 0;  // as BillSummary::duePaise
  bool cancelled = false;

  friend bool operator==(const BillKey&, const BillKey&) = default;
};

}  // namespace tamvio::data::repositories
