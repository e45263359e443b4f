/*
 * Holds the rules behind a bill's totals: which taxes and charges apply, discounts, cash left to
 * pay or hand back, and loyalty points. Most functions only compute an answer from their
 * arguments. keepChargesInStep is the exception, as it rebuilds the draft's charges from the
 * business set-up. The cash figures take the owed amount as input and share the paid box with
 * shortCash.
 */
#include "features/bill/rules/bill_totals.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "core/text.h"
#include "features/bill/rules/bill_money.h"
#include "features/bill/rules/row_rules.h"

namespace tamvio::features::billpage {

bool gstApplies(const BillDraft& draft, domain::tax::GstMode firmMode) {
  // Supplier-side documents carry GST whatever the firm's own mode is.
  return firmMode == domain::tax::GstMode::regular || draft.supplierSide();
}

std::string withholdKind(const BillDraft& draft) { return draft.kind == DocumentKind::purchase ? "tcs" : "tds"; }

namespace {

std::int64_t rateOf(const domain::billing::AdditionalCharge& charge, const std::vector<data::local::TaxRate>& taxRates) {
  // An untaxed charge, one without a rate id and one whose id is not in the list all come out at
  // 0.
  if (!charge.taxed || !charge.taxRateId) return 0;
  const auto found = std::find_if(taxRates.begin(), taxRates.end(),
                                  [&](const data::local::TaxRate& rate) { return rate.id == *charge.taxRateId; });
  return found == taxRates.end() ? 0 : found->rateBp;
}

}  // namespace

// Rebuilds the draft's charges in set-up order, keeping typed values, and returns the entries that
// no longer belong. The caller owns those and decides when they are destroyed.
std::vector<std::unique_ptr<DraftCharge>> keepChargesInStep(
    BillDraft& draft, const std::optional<domain::billing::AdditionalCharges>& setup,
    const std::vector<data::local::TaxRate>& taxRates) {
  std::vector<std::unique_ptr<DraftCharge>> gone;
  // Without a set-up there is nothing to compare with, so the charges stay as they are.
  if (!setup) return gone;
  std::map<int, std::unique_ptr<DraftCharge>> bySlot;
  // Moving the entries out leaves null pointers in draft.charges until the kept list replaces it
  // below, so the draft's charges must not be read in between.
  for (auto& entry : draft.charges) {
    const int slot = entry->slot;
    if (bySlot.contains(slot)) {
      gone.push_back(std::move(entry));  // a slot twice keeps its first entry
    } else {
      bySlot.emplace(slot, std::move(entry));
    }
  }
  std::vector<std::unique_ptr<DraftCharge>> kept;
  // The supplier side keeps no charges: the kept list stays empty and all entries are returned.
  if (!draft.supplierSide()) {
    for (const auto& [position, charge] : setup->active()) {
      const int slot = static_cast<int>(position);
      std::unique_ptr<DraftCharge> entry;
      if (auto found = bySlot.find(slot); found != bySlot.end()) {
        entry = std::move(found->second);
        bySlot.erase(found);
      } else {
        entry = std::make_unique<DraftCharge>();
        entry->slot = slot;
      }
      // The same number is a percentage in one kind and paise in the other, so a value typed for
      // the old kind is cleared.
      if (entry->percent != charge.percent) {
        entry->value = 0;
        entry->valueText.clear();
      }
      entry->name = core::trim(charge.name);
      entry->sac = charge.sac;
      entry->percent = charge.percent;
      entry->taxRateBp = rateOf(charge, taxRates);
      kept.push_back(std::move(entry));
    }
  }
  // What is left matched no active charge.
  for (auto& [slot, entry] : bySlot) gone.push_back(std::move(entry));
  draft.charges = std::move(kept);
  return gone;
}

std::vector<std::int64_t> shippingRates(const std::vector<data::local::TaxRate>& taxRates) {
  std::vector<std::int64_t> rates;
  for (const auto& rate : taxRates) {
    if (rate.isActive && rate.rateBp >= 1) rates.push_back(rate.rateBp);
  }
  // std::unique removes only neighbouring duplicates, so sorting comes first: 1800, 500, 1800
  // gives 500, 1800.
  std::sort(rates.begin(), rates.end());
  rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
  return rates;
}

// Basis points are hundredths of a percent as paise are of a rupee, so one formatter serves both.
std::string percentText(std::int64_t basisPoints) { return RowRules::plain(basisPoints) + "%"; }

std::optional<domain::billing::LineDiscount> billDiscountOf(std::string_view text, bool percent) {
  const auto value = RowRules::paise(text);
  if (!value || *value == 0) return std::nullopt;
  // A percentage is held in hundredths and capped at 100 percent, so 12000 becomes 10000. A fixed
  // amount is not capped here.
  return domain::billing::LineDiscount{percent, percent ? std::clamp<std::int64_t>(*value, 0, 10000) : *value};
}

namespace {

// The cash typed in the one cash row of a cash bill; none for any other bill.
std::optional<std::int64_t> cashTyped(const BillDraft& draft) {
  if (!draft.cash || draft.payments.size() != 1 || draft.payments.front()->mode != "cash") return std::nullopt;
  return RowRules::paise(draft.paidText);
}

}  // namespace

std::optional<std::int64_t> pendingCash(const BillDraft& draft, std::int64_t owedPaise) {
  const auto short_ = shortCash(draft, owedPaise);
  if (!short_) return std::nullopt;
  // With 50000 owed and 30000 typed, 20000 is pending; a blank box on a new bill leaves all of it
  // pending.
  return owedPaise - *short_;
}

std::optional<std::int64_t> changeToGive(const BillDraft& draft, std::int64_t owedPaise) {
  const auto typed = cashTyped(draft);
  // Only cash above the owed amount gives change: 60000 against 50000 returns 10000, and an exact
  // payment returns none.
  if (!typed || *typed <= owedPaise) return std::nullopt;
  return *typed - owedPaise;
}

std::int64_t pointsLeft(const domain::loyalty::LoyaltyBalance& balance) {
  return std::max<std::int64_t>(balance.earnedPoints - balance.usedPoints, 0);
}

bool canUsePoints(std::int64_t available, const domain::loyalty::LoyaltySettings& settings) {
  // At least one point is needed even when the settings ask for a minimum of 0.
  return available >= 1 && available >= settings.minPoints;
}

std::optional<std::int64_t> pointsToUse(std::string_view text, std::int64_t available,
                                        const domain::loyalty::LoyaltySettings& settings) {
  const std::string trimmed = core::trim(text);
  std::int64_t points = 0;
  const char* end = trimmed.data() + trimmed.size();
  const auto [stop, error] = std::from_chars(trimmed.data(), end, points);
  // The whole text must be a number: from_chars stops at the first other character, so "12a" is
  // refused, as is a value too large for 64 bits.
  if (trimmed.empty() || error != std::errc{} || stop != end || trimmed.front() == '-') return std::nullopt;
  // A request above the available points is refused, not cut down to what is there.
  if (points < 1 || points > available || points < settings.minPoints) return std::nullopt;
  return points;
}

std::string nextPaymentMode(const BillDraft& draft) {
  const bool upi = std::any_of(draft.payments.begin(), draft.payments.end(),
                               [](const auto& payment) { return payment->mode == "upi"; });
  // Suggests "upi" once; when a payment already uses it, each further suggestion is "bank".
  return upi ? "bank" : "upi";
}

}  // namespace tamvio::features::billpage
