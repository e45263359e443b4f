/*
 * Decides which bills a payment settles and turns the typed form into an entry to save. Amounts
 * stay as typed text and are parsed whenever paise are needed; money and discount together form
 * the pool that is spent along the bills in order. Ticks are proposed from that pool until one is
 * changed by hand. The lines on screen and the saved links both come from settledBy(), so they
 * agree.
 */
#include "features/common/payments/payment_rules.h"

#include <algorithm>

#include "core/date_text.h"
#include "core/money.h"
#include "core/text.h"
#include "display/form_checks.h"
#include "features/common/amount_validator.h"
#include "l10n/areas/common_payments.h"
#include "l10n/areas/display.h"

namespace tamvio::features::payments {
namespace {

std::int64_t paiseOf(const std::string& text) { return core::Money::parsePaise(text).value_or(0); }

// As a person types it into the field: "1500", or "1500.05" with paise.
std::string typedAmount(std::int64_t paise) {
  std::string text = std::to_string(paise / 100);
  // The extra zero keeps single paise in the second place: 5 gives ".05" while 50 gives ".50".
  if (const std::int64_t rest = paise % 100; rest != 0) text += (rest < 10 ? ".0" : ".") + std::to_string(rest);
  return text;
}

}  // namespace

// Dates written yyyy-MM-dd sort correctly as plain text. The rotation moves one bill forward and
// keeps the others in order: A, B, C with C asked for becomes C, A, B. An id not in the list
// changes nothing.
std::vector<OpenBill> billsInOrder(std::vector<OpenBill> bills, const std::optional<std::string>& forBill) {
  std::stable_sort(bills.begin(), bills.end(), [](const OpenBill& a, const OpenBill& b) { return a.date < b.date; });
  if (forBill) {
    const auto found = std::find_if(bills.begin(), bills.end(), [&](const OpenBill& bill) { return bill.id == *forBill; });
    if (found != bills.end()) std::rotate(bills.begin(), found, found + 1);
  }
  return bills;
}

// Any mode other than "upi" and "bank" reads as cash.
std::string modeLabel(const l10n::CommonPaymentsTexts& texts, const std::string& mode) {
  if (mode == "upi") return texts.upi();
  if (mode == "bank") return texts.accountKindBank();
  return texts.accountKindCash();
}

PaymentForm PaymentForm::starting(bool incoming, std::vector<OpenBill> bills, const std::optional<std::string>& forBill,
                                  std::string today) {
  PaymentForm form;
  form.incoming = incoming;
  form.date = std::move(today);
  form.bills = billsInOrder(std::move(bills), forBill);
  form.ticks.assign(form.bills.size(), false);
  // The front bill has this id only if billsInOrder() found it. The ticks are sized and the amount
  // set before proposeTicks(), which indexes the one and reads the other.
  if (forBill && !form.bills.empty() && form.bills.front().id == *forBill) {
    form.amountText = typedAmount(form.bills.front().duePaise);
    form.proposeTicks();
  }
  return form;
}

void PaymentForm::typeAmount(std::string text) {
  amountText = std::move(text);
  if (!ticksByHand) proposeTicks();
}

void PaymentForm::typeDiscount(std::string text) {
  discountText = std::move(text);
  if (!ticksByHand) proposeTicks();
}

void PaymentForm::tick(std::size_t at, bool ticked) {
  // Setting a tick to the value it already has does not count as a choice by hand, so the ticks
  // keep following the amount.
  if (at >= ticks.size() || ticks[at] == ticked) return;
  ticks[at] = ticked;
  ticksByHand = true;
}

void PaymentForm::chooseMode(std::string chosen) {
  if (chosen == mode) return;
  mode = std::move(chosen);
  accountId.reset();
}

std::int64_t PaymentForm::amountPaise() const { return paiseOf(amountText); }

// Text left in a closed discount field counts for nothing.
std::int64_t PaymentForm::discountPaise() const { return discountOpen ? paiseOf(discountText) : 0; }

// A bill is ticked if anything is left when its turn comes, even if that covers only part of it. A
// pool of 150 against dues of 100, 80 and 50 ticks the first two: 150, then 50, then -30 is left.
void PaymentForm::proposeTicks() {
  std::int64_t left = poolPaise();
  for (std::size_t i = 0; i < bills.size(); ++i) {
    ticks[i] = left > 0;
    left -= bills[i].duePaise;
  }
}

// Unticked bills are passed over without using up the pool. With 150 and dues of 100 ticked, 80
// unticked and 90 ticked, the first takes 100 and the third 50. Whatever exceeds the ticked dues
// is linked to no bill.
LinkedAmounts settledBy(const std::vector<OpenBill>& bills, const std::vector<bool>& ticks, std::int64_t poolPaise) {
  LinkedAmounts linked;
  std::int64_t left = poolPaise;
  for (std::size_t i = 0; i < bills.size() && i < ticks.size(); ++i) {
    if (!ticks[i] || left <= 0) continue;
    const std::int64_t taken = std::min(left, bills[i].duePaise);
    linked.emplace_back(bills[i].id, taken);
    left -= taken;
  }
  return linked;
}

PaymentLines paymentLines(const l10n::CommonPaymentsTexts& texts, const PaymentForm& form) {
  PaymentLines lines;
  if (form.bills.empty()) {
    lines.oldBalance = texts.oldBalanceOnly();
    return lines;
  }
  for (const OpenBill& bill : form.bills) {
    lines.billLines.push_back(bill.number + " · " + core::DateText::shown(bill.date) + " · " +
                              texts.dueAmount(core::Money(bill.duePaise).format()));
  }
  std::int64_t settled = 0;
  for (const auto& [id, paise] : settledBy(form.bills, form.ticks, form.poolPaise())) settled += paise;
  // Says nothing when the total equals the amount typed. An amount of 1000 with a discount of 50
  // on a due of 1050 settles 1050, so the line appears.
  if (settled != form.amountPaise() && settled > 0) lines.settles = texts.settlesTotal(core::Money(settled).format());
  return lines;
}

// Both fields are checked before returning, so both sentences can show at once. The result holds
// either an entry or at least one error.
PaymentChecked checkPayment(const l10n::CommonPaymentsTexts& texts, const PaymentForm& form) {
  const l10n::DisplayTexts& display = l10n::DisplayTexts::of(texts);
  PaymentChecked checked;
  checked.amountError = amountValidator(display, form.amountText);
  if (form.discountOpen) checked.discountError = display::optionalAmountValidator(display, form.discountText);
  if (checked.amountError || checked.discountError) return checked;
  const std::string note = core::trim(form.note);
  checked.entry = PaymentEntry{
      .amountPaise = form.amountPaise(),
      .discountPaise = form.discountPaise(),
      .mode = form.mode,
      .accountId = form.accountId,
      .date = form.date,
      .note = note.empty() ? std::nullopt : std::optional<std::string>(note),
      .linked = settledBy(form.bills, form.ticks, form.poolPaise()),
  };
  return checked;
}

}  // namespace tamvio::features::payments
