/*
 * Converts invoices and their lines to and from JSON through each record's one fields() list, so
 * both directions share keys.
 */
#include "data/local/records/invoice_record.h"

namespace tamvio::data::local::records {

Json InvoiceLineRecord::toJson() const { return writeFields(*this); }
InvoiceLineRecord InvoiceLineRecord::fromJson(const Json& json) { return readFields<InvoiceLineRecord>(json); }

Json InvoiceRecord::toJson() const { return writeFields(*this); }
// A missing series_id, number or finalized_at reads as unset, even for a finalize.
InvoiceRecord InvoiceRecord::fromJson(const Json& json) { return readFields<InvoiceRecord>(json); }

}  // namespace tamvio::data::local::records
