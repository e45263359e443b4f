#pragma once
// The apply branches, one group per kind of record. The store's dispatch
// table is the union of these groups; a pair named in no group writes nothing.
#include <span>

#include "data/local/store/store_context.h"

namespace tamvio::data::local {

// Business, tax groups and components, TDS/TCS rates, godowns, firms, price
// lists and prices, party prices, service reminders, GST filings, staff,
// repeat bills, numbering series.
std::span<const BranchEntry> masterRecordBranches();
// Parties, items (with their opening postings), item prices, batches, stock adjustments.
std::span<const BranchEntry> partyAndItemBranches();
// Money accounts, money movements, expenses, container returns.
std::span<const BranchEntry> moneyBranches();
// The invoice family: finalize, edit, cancel, delete, restore.
std::span<const BranchEntry> invoiceBranches();
// An own invoice record with what its maker fixes for every computer, when
// it does not say already: whether a change (edit, delete, restore) touches a
// month a GST filing covers here, and the commission a credit note takes back
// from the referrer of its source bill as held here; an own goods record with
// whether each line moves stock.
SyncOp withMakerChoices(StoreContext& context, const SyncOp& op);
// Goods in and goods out records.
std::span<const BranchEntry> goodsBranches();
// Payments.
std::span<const BranchEntry> paymentBranches();
// Staff payments and attendance days.
std::span<const BranchEntry> staffBranches();
// Stock transfers between places.
std::span<const BranchEntry> transferBranches();

}  // namespace tamvio::data::local
