#pragma once
// The bill the print setup page previews its designs on: the shop's own
// particulars, a made-up customer and three products, saved and read back
// through the same repository and queries that make real bills, but in a
// database held in memory that lives for this one call. The business's own
// database, outbox and numbering are never touched.
#include <optional>

#include "core/clock.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/firms_table.h"
#include "data/repositories/bill_detail.h"

namespace tamvio::features::setup {

// The sample sale of `business` for `firm` (none: the business itself),
// dated by `now`. Steps: a new in-memory database of the full schema; the
// business row and the firm row copied in; a repository there that may do
// everything; the customer; the sale with 500.00 received in cash; the bill
// read back, its shop that of the business and firm with a UPI id (the
// shop's own, else a made-up one), no base unit sizes and no salesman.
// Throws whatever the repository or the queries throw; the in-memory
// database is dropped either way.
data::repositories::BillDetail samplePrintBill(const data::local::BusinessData& business,
                                               const std::optional<data::local::Firm>& firm, core::Clock now);

}  // namespace tamvio::features::setup
