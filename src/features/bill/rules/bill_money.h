#pragma once
// The money a draft settles now: the TDS or TCS withheld, the amount owed,
// what is paid with the bill and how short a walk-in's cash is. Plain
// arithmetic over the draft and its tax result, shared by the totals, the
// payments block and the save.
#include <cstdint>
#include <optional>

namespace tamvio::domain::tax {
struct InvoiceResult;
}

namespace tamvio::features::billpage {

class BillDraft;

// `switchOn` is the business's TDS switch for a sale, its TCS switch for a
// purchase. Shown while on (with a party), or while a sale or purchase with a
// party carries an amount of its own (an edited bill keeps its stored one).
bool withholdShown(const BillDraft& draft, bool switchOn);
// TDS on the taxable subtotal of a sale, TCS on the total of a purchase, in
// whole rupees rounded half up; a typed amount wins; 0..total.
std::int64_t withholding(const BillDraft& draft, const domain::tax::InvoiceResult* result, bool switchOn);
// The total plus the TCS on a purchase, less the TDS on any other kind.
std::int64_t owed(const BillDraft& draft, const domain::tax::InvoiceResult* result, std::int64_t withheld);
// A cash bill with one cash row whose paid box holds less than `amount`
// (blank counts as 0 on a new bill with something owed); else none.
std::optional<std::int64_t> shortCash(const BillDraft& draft, std::int64_t amount);
// Paid with this bill: 0 for other kinds and while editing; on a cash bill
// the short cash or all of it; else what was typed, within 0..owed.
std::int64_t paidNow(const BillDraft& draft, std::int64_t owedPaise);

}  // namespace tamvio::features::billpage
