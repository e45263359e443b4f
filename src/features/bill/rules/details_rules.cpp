/*
 * Works out which detail rows a bill shows and which dates, terms, firm, godown, salesman and
 * commission apply to it. For terms, firm, salesman and godown, a "chosen" flag on the draft
 * separates a settled value, which may be none, from a default supplied by the caller. The due
 * date is either stored on the draft or derived from the bill date and the terms, so the setters
 * clear the stored one when it should be derived again. salesmanOf, godownOf and settleValidUntil
 * also write their default into the draft, so calling them is not a mere read.
 */
#include "features/bill/rules/details_rules.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "core/date_text.h"
#include "core/text.h"
#include "domain/posting/posting_rules.h"
#include "features/bill/rules/bill_draft.h"

namespace tamvio::features::billpage {

namespace {

constexpr std::array<int, 6> fixedTerms{0, 7, 15, 30, 45, 60};
constexpr int validDays = 15;
constexpr std::size_t shownSuggestions = 8;

}  // namespace

bool salesmanKind(DocumentKind kind) {
  const auto& traits = domain::documents::traitsOf(kind);
  return traits.side == domain::documents::DocumentSide::sales && !traits.returnNote;
}

// Return notes are left out even when they have a stock effect.
bool godownKind(DocumentKind kind) {
  const auto& traits = domain::documents::traitsOf(kind);
  return traits.stock != domain::documents::StockEffect::none && !traits.returnNote;
}

DetailRows detailRows(const BillDraft& draft, const DetailSettings& settings, const std::string& today) {
  const bool purchase = draft.kind == DocumentKind::purchase;
  DetailRows rows;
  rows.number = !purchase || settings.ownPurchaseNumber;
  rows.numberShared = rows.number && settings.sharedNumbers && !draft.editing;
  rows.supplierBill = purchase;
  rows.terms = draft.carriesMoney() && !draft.cash;
  // Needs rows.terms set just above. Without a stored due date or terms in effect there is no date
  // to show, and the row stays away.
  rows.due = rows.terms && dueDateOf(draft, today, settings.businessTermsDays).has_value();
  rows.deliverBy = draft.kind == DocumentKind::saleOrder;
  rows.validUntil = draft.kind == DocumentKind::quotation;
  rows.salesman = salesmanKind(draft.kind) && settings.someStaff;
  rows.firm = settings.multiFirm;
  rows.godown = godownKind(draft.kind) && settings.someGodowns;
  return rows;
}

std::string plusDays(const std::string& date, int days) {
  // Adding on the day count carries over month ends: 30 January plus 7 days is 6 February.
  const std::chrono::sys_days day{core::DateText::parse(date)};
  return core::DateText::of(std::chrono::year_month_day{day + std::chrono::days{days}});
}

std::string clampDay(const std::string& day, const std::string& first, const std::string& last) {
  // std::clamp needs its lower bound not above its upper one, so a `last` before `first` is raised
  // to `first`, which is then the result. Days are compared as text, so their form must sort in
  // date order.
  return std::clamp(day, first, std::max(first, last));
}

std::string billDateOf(const BillDraft& draft, const std::string& today) { return draft.date.value_or(today); }

std::optional<int> termsInEffect(const BillDraft& draft, std::optional<int> businessTerms) {
  // Once terms are chosen, none means no terms and does not fall back to the business's.
  return draft.termsChosen ? draft.paymentTermsDays : businessTerms;
}

std::optional<std::string> dueDateOf(const BillDraft& draft, const std::string& today,
                                     std::optional<int> businessTerms) {
  // A stored date wins over the terms. Otherwise a bill of 1 March with 15 days falls due on 16
  // March.
  if (draft.dueDate) return draft.dueDate;
  const auto terms = termsInEffect(draft, businessTerms);
  if (!terms) return std::nullopt;
  return plusDays(billDateOf(draft, today), *terms);
}

void setBillDate(BillDraft& draft, const std::string& date) {
  draft.date = date;
  // A due date not picked by hand is dropped, so that dueDateOf derives it from the new bill date.
  if (!draft.dueDateByHand) draft.dueDate.reset();
}

void chooseTerms(BillDraft& draft, std::optional<int> days) {
  draft.termsChosen = true;
  draft.paymentTermsDays = days;
  // Newly chosen terms overrule even a due date picked by hand, and later changes of the bill date
  // move the due date again.
  draft.dueDate.reset();
  draft.dueDateByHand = false;
}

void pickDueDate(BillDraft& draft, const std::string& date) {
  draft.dueDate = date;
  draft.dueDateByHand = true;
}

std::vector<std::optional<int>> termsEntries(std::optional<int> inEffect) {
  std::vector<std::optional<int>> entries(fixedTerms.begin(), fixedTerms.end());
  // Unusual terms get an entry of their own, so the list can show what is in effect: 21 gives 0,
  // 7, 15, 30, 45, 60, 21, none.
  if (inEffect && std::find(fixedTerms.begin(), fixedTerms.end(), *inEffect) == fixedTerms.end()) {
    entries.emplace_back(inEffect);
  }
  entries.emplace_back(std::nullopt);
  return entries;
}

void settleValidUntil(BillDraft& draft, const std::string& today) {
  // Counts from today, not from the bill date, and leaves a date already there alone.
  if (draft.kind == DocumentKind::quotation && !draft.validUntil) draft.validUntil = plusDays(today, validDays);
}

std::optional<std::string> salesmanOf(BillDraft& draft, bool loaded,
                                      const std::function<std::optional<std::string>()>& proposal) {
  // The proposal is asked for once, after loading. The flag is set even when it proposes nobody,
  // so a later call cannot replace that answer or the user's choice.
  if (!draft.salesmanChosen && loaded) {
    draft.salesmanId = proposal();
    draft.salesmanChosen = true;
  }
  return draft.salesmanId;
}

void chooseSalesman(BillDraft& draft, std::optional<std::string> staffId) {
  draft.salesmanId = std::move(staffId);
  draft.salesmanChosen = true;
}

std::optional<std::string> firmOf(const BillDraft& draft, const std::optional<std::string>& currentFirm) {
  return draft.firmChosen ? draft.firmId : currentFirm;
}

bool firmLocked(const BillDraft& draft) { return draft.editing.has_value(); }

void chooseFirm(BillDraft& draft, const std::string& firmId) {
  if (firmLocked(draft)) return;
  draft.firmId = firmId;
  draft.firmChosen = true;
}

std::optional<std::string> godownOf(BillDraft& draft, const std::optional<std::string>& counterGodown) {
  // Unlike the salesman, the default does not settle the choice: the draft follows the counter's
  // godown on each call until godownChosen is set.
  if (!draft.godownChosen) draft.godownId = counterGodown;
  return draft.godownId;
}

std::vector<Referrer> referrersOf(const std::vector<data::repositories::PartyBalance>& parties) {
  std::vector<Referrer> referrers;
  for (const auto& row : parties) {
    const auto& party = row.party;
    // A commission kind is what makes a party a referrer; a missing value counts as 0.
    if (party.commissionKind) {
      referrers.push_back({party.id, party.name, *party.commissionKind, party.commissionValue.value_or(0)});
    }
  }
  return referrers;
}

void chooseReferrer(BillDraft& draft, std::optional<std::string> partyId) {
  draft.referrerId = std::move(partyId);
  // A typed commission belonged to the earlier referrer, so the new one starts from its own rate.
  draft.typedCommission.reset();
}

std::int64_t commission(const BillDraft& draft, std::int64_t subtotalPaise, const std::vector<Referrer>& referrers) {
  if (draft.kind != DocumentKind::sale || !draft.referrerId) return 0;
  std::int64_t amount = 0;
  const auto found = std::find_if(referrers.begin(), referrers.end(),
                                  [&draft](const Referrer& referrer) { return referrer.id == *draft.referrerId; });
  if (found != referrers.end()) {
    amount = domain::posting::PostingRules::commissionFor(found->kind, found->value, subtotalPaise);
  }
  // A typed amount replaces the computed one, and counts even if the referrer is not in the list.
  if (draft.typedCommission) amount = *draft.typedCommission;
  // Held between 0 and the subtotal: 120000 typed on a subtotal of 100000 paise gives 100000. A
  // negative subtotal gives 0, as the inner max keeps the bounds in order.
  return std::clamp<std::int64_t>(amount, 0, std::max<std::int64_t>(subtotalPaise, 0));
}

std::vector<std::string> fieldSuggestions(const std::vector<std::string>& earlier, const std::string& typed) {
  const std::string query = core::lowerCase(core::trim(typed));
  std::vector<std::string> offered;
  for (const auto& value : earlier) {
    if (offered.size() == shownSuggestions) break;
    const std::string lower = core::lowerCase(value);
    // A value equal to the typed text apart from case is skipped, as it would add nothing. A blank
    // text is found in every value, so the first eight that are not empty are offered.
    if (lower != query && lower.find(query) != std::string::npos) offered.push_back(value);
  }
  return offered;
}

}  // namespace tamvio::features::billpage
