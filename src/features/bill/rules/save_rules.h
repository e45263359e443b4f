#pragma once
// The rules of saving a draft that need no screen: who must be named, when
// the page asks who owes a walk-in bill, the due date, which rows need a
// prescription, which months an edit touches and which typed rows are asked
// their selling price.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tamvio::features::billpage {

class BillDraft;
struct BillRow;

// A supplier-side draft without a party whose name box is not blank.
bool namedSupplier(const BillDraft& draft);
// A customer-side draft without a party whose name box is not blank.
bool namedWalkIn(const BillDraft& draft);

enum class PartyNeeded { none, supplier, customer };
// A party is needed on the supplier side (unless a supplier is typed), for a
// sale order and for a credit draft of a kind that carries money.
PartyNeeded partyNeeded(const BillDraft& draft);

// A walk-in bill short of cash with no name typed: the page asks who owes it.
bool asksWhoOwes(const BillDraft& draft, std::int64_t owedPaise);
// "Paid in full" offered only while the paid-now box is blank.
bool offersPaidInFull(const BillDraft& draft);
// Whole rupees, ".", two-digit paise: 1234 -> "12.34", 500 -> "5.00".
std::string paidInFullText(std::int64_t paise);

// The bill has a party made from the typed name: a named supplier, or a
// named walk-in whose bill is short of cash for the amount owed.
bool partyFromName(const BillDraft& draft, std::int64_t owedPaise);

// The due date sent with the bill: none for a cash draft or a kind that does
// not fall due; else the chosen date, else the bill date plus the terms.
std::optional<std::string> dueDateFor(const BillDraft& draft, std::optional<int> businessTermsDays,
                                      const std::string& today);

// The drug schedules that need a prescription on a sale.
bool needsPrescription(const std::optional<std::string>& schedule);
struct ScheduledRows {
  std::vector<std::string> names;  // one per row, in row order
  std::set<std::string> schedules;
};
// Empty unless the draft is a sale.
ScheduledRows scheduledRows(const BillDraft& draft);

// The "yyyy-MM" months an edit touches: the saved bill's and the draft's
// (the saved date when the draft has none). The first is the saved month.
std::vector<std::string> editMonths(const std::string& savedDate, const std::optional<std::string>& draftDate);

// The typed rows whose name (by nameKey) is no product's yet, in row order.
std::vector<BillRow*> rowsAskedPrice(const BillDraft& draft, const std::set<std::string>& productKeys);

}  // namespace tamvio::features::billpage
