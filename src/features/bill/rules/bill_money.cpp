/*
 * Works out in paise what is withheld, owed and paid on a draft. The results build on each other:
 * withholding feeds owed, and owed feeds shortCash and paidNow. A null tax result counts as a
 * total of 0 with nothing withheld.
 */
#include "features/bill/rules/bill_money.h"

#include <algorithm>
#include <numeric>

#include "domain/tax/tax_calculator.h"
#include "domain/tax/tds_tcs.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/row_rules.h"

namespace tamvio::features::billpage {

bool withholdShown(const BillDraft& draft, bool switchOn) {
  if (!draft.partyId || !draft.carriesMoney()) return false;
  return switchOn || draft.withholdPaise.value_or(0) > 0;
}

std::int64_t withholding(const BillDraft& draft, const domain::tax::InvoiceResult* result, bool switchOn) {
  if (result == nullptr || !withholdShown(draft, switchOn)) return 0;
  const std::int64_t base = draft.kind == DocumentKind::purchase ? result->totalPaise : result->subtotalPaise;
  const std::int64_t amount = draft.withholdPaise.value_or(domain::tax::TdsTcs::amount(base, draft.withholdMilliPct));
  // The upper bound is raised to at least 0 because std::clamp needs its bounds in order, which a
  // negative total would break.
  return std::clamp<std::int64_t>(amount, 0, std::max<std::int64_t>(result->totalPaise, 0));
}

std::int64_t owed(const BillDraft& draft, const domain::tax::InvoiceResult* result, std::int64_t withheld) {
  const std::int64_t total = result != nullptr ? result->totalPaise : 0;
  // With a total of 100000 and 1000 withheld, a purchase owes 101000 and a sale 99000.
  return draft.kind == DocumentKind::purchase ? total + withheld : total - withheld;
}

std::optional<std::int64_t> shortCash(const BillDraft& draft, std::int64_t amount) {
  if (!draft.cash || draft.payments.size() > 1) return std::nullopt;
  if (!draft.payments.empty() && draft.payments.front()->mode != "cash") return std::nullopt;
  const auto typed = RowRules::paise(draft.paidText);
  if (!typed) {
    // An edited bill with a blank box is not short, since blank there does not mean unpaid.
    if (!draft.editing && amount > 0) return 0;
    return std::nullopt;
  }
  if (*typed < amount) return *typed;
  return std::nullopt;
}

std::int64_t paidNow(const BillDraft& draft, std::int64_t owedPaise) {
  if (!draft.carriesMoney() || draft.editing) return 0;
  // With 100000 owed, 80000 typed pays 80000, while 120000 pays 100000; the excess is change, not
  // payment.
  if (draft.cash) return shortCash(draft, owedPaise).value_or(owedPaise);
  std::int64_t typed = 0;
  if (draft.payments.size() > 1) {
    const auto parts = draft.typedPayments();
    typed = std::accumulate(parts.begin(), parts.end(), std::int64_t{0});
  } else {
    typed = RowRules::paise(draft.paidText).value_or(0);
  }
  return std::clamp<std::int64_t>(typed, 0, std::max<std::int64_t>(owedPaise, 0));
}

}  // namespace tamvio::features::billpage
