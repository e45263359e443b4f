// The reads of the bill view's dialogs: a document's earlier versions and
// whether the month of a date has a GST return marked filed; and the live
// form of what a sale order still has to bill.
#include "data/local/tables/invoice_lines_table.h"
#include "data/local/tables/invoices_table.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/settings_reads.h"
#include "data/repositories/query_support.h"
#include "data/repositories/result_row.h"

namespace tamvio::data::repositories {

std::vector<local::InvoiceVersion> DocumentReads::invoiceVersions(const std::string& invoiceId) const {
  return readRows<local::InvoiceVersion>(database_->connection(),
                                         "SELECT * FROM invoice_versions WHERE invoice_id = ? ORDER BY version DESC",
                                         {invoiceId});
}

bool SettingsReads::monthFiled(std::string_view date) const {
  const std::string period(date.substr(0, 7));
  return !readRows<local::GstFiling>(database_->connection(),
                                     "SELECT * FROM gst_filings WHERE deleted_at IS NULL AND period = ? LIMIT 1",
                                     {period})
              .empty();
}

LiveQuery<std::vector<OrderPending>> DocumentReads::orderPendingLive(std::string orderId) const {
  return LiveQuery<std::vector<OrderPending>>(*database_, tablesOf<local::Invoice, local::InvoiceLine>(),
                                              [queries = *this, orderId = std::move(orderId)] { return queries.orderPending(orderId); });
}

}  // namespace tamvio::data::repositories
