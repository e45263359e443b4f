/*
 * Works out what a document still owes and the number it is shown under, from the stored row and
 * the sums held beside it.
 */
#include "data/repositories/bill_summary.h"

#include "domain/billing/transaction_prefixes.h"

namespace tamvio::data::repositories {

std::int64_t BillSummary::duePaise() const {
  if (invoice.status != "final" || !kind() || !domain::documents::traitsOf(*kind()).carriesMoney) return 0;
  // A total of 100000 less 1000 TDS, 50000 paid and 60000 returned gives -11000, which counts as
  // 0.
  const std::int64_t due =
      invoice.totalPaise + invoice.tcsPaise - invoice.tdsPaise - paidPaise - returnedPaise;
  return due > 0 ? due : 0;
}

bool BillSummary::overdueOn(std::string_view date) const {
  // Texts in yyyy-MM-dd compare in date order; a bill due on `date` itself is not overdue.
  return duePaise() > 0 && invoice.dueDate && *invoice.dueDate < date;
}

std::string BillSummary::shownNumber(std::optional<std::string_view> transactionSettings) const {
  if (kind() == domain::documents::DocumentKind::purchase &&
      !domain::billing::TransactionPrefixes::ownPurchaseNumber(transactionSettings)) {
    return invoice.supplierBillNumber.value_or("");
  }
  return billNumber;
}

}  // namespace tamvio::data::repositories
