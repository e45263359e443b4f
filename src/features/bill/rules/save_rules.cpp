/*
 * Answers, from a draft and a few values passed in, what saving it calls for: a party, a due date,
 * a prescription, the months touched, prices still to ask. The functions share no state.
 * namedSupplier and namedWalkIn feed the party rules, and shortCash decides both asksWhoOwes and
 * partyFromName, which cannot both hold because one needs a blank name and the other a typed one.
 */
#include "features/bill/rules/save_rules.h"

#include <algorithm>
#include <chrono>

#include "core/date_text.h"
#include "core/text.h"
#include "features/bill/rules/bill_checks.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/bill_money.h"

namespace tamvio::features::billpage {

namespace {

bool blank(const std::string& text) { return core::trim(text).empty(); }

}  // namespace

bool namedSupplier(const BillDraft& draft) { return draft.supplierSide() && !draft.partyId && !blank(draft.nameText); }

bool namedWalkIn(const BillDraft& draft) { return !draft.supplierSide() && !draft.partyId && !blank(draft.nameText); }

PartyNeeded partyNeeded(const BillDraft& draft) {
  if (draft.partyId || namedSupplier(draft)) return PartyNeeded::none;
  if (draft.supplierSide()) return PartyNeeded::supplier;
  // A typed walk-in name does not satisfy this, unlike a typed supplier name. A sale order needs
  // its customer even when it is a cash draft.
  if (draft.kind == DocumentKind::saleOrder || (!draft.cash && draft.carriesMoney())) return PartyNeeded::customer;
  return PartyNeeded::none;
}

bool asksWhoOwes(const BillDraft& draft, std::int64_t owedPaise) {
  if (draft.partyId || !blank(draft.nameText)) return false;
  return shortCash(draft, owedPaise).has_value();
}

bool offersPaidInFull(const BillDraft& draft) { return blank(draft.paidText); }

std::string paidInFullText(std::int64_t paise) {
  const std::int64_t cents = paise % 100;
  // The extra zero keeps single-digit paise in place: 1205 gives "12.05", not "12.5".
  return std::to_string(paise / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

bool partyFromName(const BillDraft& draft, std::int64_t owedPaise) {
  if (namedSupplier(draft)) return true;
  return namedWalkIn(draft) && shortCash(draft, owedPaise).has_value();
}

std::optional<std::string> dueDateFor(const BillDraft& draft, std::optional<int> businessTermsDays,
                                      const std::string& today) {
  if (draft.cash || !draft.carriesMoney()) return std::nullopt;
  if (draft.dueDate) return draft.dueDate;
  // Terms chosen on the draft win even when they are empty, which means no due date; the business
  // terms do not fill in for them.
  const std::optional<int> terms = draft.termsChosen ? draft.paymentTermsDays : businessTermsDays;
  if (!terms) return std::nullopt;
  // Counting in sys_days carries the sum over month ends: 30 January plus 15 days is 14 February.
  const std::chrono::sys_days from{core::DateText::parse(draft.date.value_or(today))};
  return core::DateText::of(std::chrono::year_month_day{from + std::chrono::days{*terms}});
}

bool needsPrescription(const std::optional<std::string>& schedule) {
  // The match is exact, so a lower-case "h1" does not count.
  return schedule && (*schedule == "H" || *schedule == "H1" || *schedule == "X" || *schedule == "N");
}

ScheduledRows scheduledRows(const BillDraft& draft) {
  ScheduledRows found;
  if (draft.kind != DocumentKind::sale) return found;
  for (const BillRow* row : draft.filled()) {
    if (!row->item || !needsPrescription(row->item->item.drugSchedule)) continue;
    found.names.push_back(row->item->item.name);
    // needsPrescription is true only for a schedule that is set, so it can be dereferenced. The
    // set keeps each schedule once: two H rows and one X row give three names and two schedules.
    found.schedules.insert(*row->item->item.drugSchedule);
  }
  return found;
}

std::vector<std::string> editMonths(const std::string& savedDate, const std::optional<std::string>& draftDate) {
  std::vector<std::string> months{savedDate.substr(0, 7)};
  const std::string moved = draftDate.value_or(savedDate).substr(0, 7);
  // A move from 28 March to 2 April gives two months, one from 28 to 30 March a single one.
  if (moved != months.front()) months.push_back(moved);
  return months;
}

std::vector<BillRow*> rowsAskedPrice(const BillDraft& draft, const std::set<std::string>& productKeys) {
  std::vector<BillRow*> asked;
  for (BillRow* row : draft.typed()) {
    // The keys must have been made with nameKey too, or known products would be asked about. The
    // pointers lead to the draft's own rows and do not outlive them.
    if (!productKeys.contains(nameKey(row->typedName))) asked.push_back(row);
  }
  return asked;
}

}  // namespace tamvio::features::billpage
