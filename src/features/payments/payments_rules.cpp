/*
 * Turns payment records from the repositories into ready texts and flags, with no widget or state
 * of its own. Titles, rights and the page's wording take the direction through isIncoming, so they
 * cannot disagree about which way the money went. The list rows and the payment page share
 * amountOf and modeText, so a payment reads the same in both. paymentPage takes the user's rights
 * as a ready bool and weighs it against the payment's status.
 */
#include "features/payments/payments_rules.h"

#include <algorithm>

#include "core/date_text.h"
#include "core/money.h"
#include "domain/rights/held_rights.h"
#include "features/common/pickers/account_picker.h"
#include "l10n/areas/common_pickers.h"
#include "l10n/areas/payments.h"

namespace tamvio::features::money {
namespace {

namespace repo = data::repositories;

std::string amountOf(std::int64_t paise) { return core::Money(paise).format(); }

// The account the payment went through, by the kind its mode takes; the
// plain account of that kind when the list does not hold it.
std::string accountText(const l10n::PaymentsTexts& texts, const data::local::Payment& payment,
                        const std::vector<repo::MoneyAccountBalance>& accounts) {
  const std::string kind = pickers::accountKindFor(payment.mode);
  // A payment with an account id matches on the id alone, whatever the kind. One without an id
  // matches only an entry that also has none, and then the kind must agree too, or a UPI payment
  // could take the name of the cash entry.
  const auto found = std::find_if(accounts.begin(), accounts.end(), [&](const repo::MoneyAccountBalance& account) {
    return account.accountId == payment.accountId && (payment.accountId || account.kind == kind);
  });
  if (found != accounts.end()) return pickers::accountLabel(l10n::CommonPickersTexts::of(texts), *found);
  // Also reached when the payment names an account that the list lacks, so the line on the page is
  // never left out.
  return kind == "cash" ? texts.cashInHand() : texts.bankUpi();
}

}  // namespace

bool isIncoming(std::string_view direction) { return direction != "out"; }

bool mayChangeMoney(std::string_view direction, bool canWrite, const std::vector<std::string>& editRights) {
  if (!canWrite) return false;
  if (isIncoming(direction)) return domain::rights::holdsAnyRight(editRights, {"billing", "collection"});
  return domain::rights::holdsRight(editRights, "purchases");
}

std::string moneyTitle(const l10n::PaymentsTexts& texts, std::string_view direction) {
  return isIncoming(direction) ? texts.receivePayment() : texts.payOut();
}

std::string noMoneyText(const l10n::PaymentsTexts& texts, std::string_view direction) {
  return isIncoming(direction) ? texts.noMoneyInYet() : texts.noMoneyOutYet();
}

// Cash is the fallback: an empty or unknown mode reads as cash too.
std::string modeText(const l10n::PaymentsTexts& texts, std::string_view mode) {
  if (mode == "upi") return texts.upi();
  if (mode == "bank") return texts.accountKindBank();
  return texts.accountKindCash();
}

std::vector<MoneyRow> moneyRows(const l10n::PaymentsTexts& texts, const std::vector<repo::PaymentSummary>& payments) {
  std::vector<MoneyRow> rows;
  rows.reserve(payments.size());
  for (const repo::PaymentSummary& summary : payments) {
    const data::local::Payment& payment = summary.payment;
    const bool cancelled = payment.status == "cancelled";
    // The parts go date, mode, receipt number, cancelled; the last two are added only when they
    // apply, so no separator is left hanging.
    std::string subtitle = core::DateText::shown(payment.paidOn) + " · " + modeText(texts, payment.mode);
    if (payment.receiptNumber) subtitle += " · " + *payment.receiptNumber;
    if (cancelled) subtitle += " · " + texts.cancelled();
    rows.push_back(MoneyRow{.kind = 0,
                            .key = payment.id,
                            .title = summary.partyName.value_or(texts.walkIn()),
                            .subtitle = std::move(subtitle),
                            .amount = amountOf(payment.amountPaise),
                            .cancelled = cancelled});
  }
  return rows;
}

PaymentPage paymentPage(const l10n::PaymentsTexts& texts, const repo::PaymentDetail& detail,
                        const std::vector<repo::MoneyAccountBalance>& accounts, bool mayChange) {
  const data::local::Payment& payment = detail.payment;
  const bool in = isIncoming(payment.direction);
  PaymentPage page;
  // The two statuses exclude each other; any other, "active" among them, leaves the page without a
  // status text.
  if (payment.status == "cancelled") page.status = texts.cancelled();
  if (payment.status == "deleted") page.status = texts.billInBin();
  page.heading = in ? texts.received() : texts.paidOut();
  page.amount = amountOf(payment.amountPaise);
  page.party = detail.party ? detail.party->name : texts.walkIn();
  // The order of these pushes is the order of the fields. Mode, account and date are always there;
  // the rest follow only when the payment has them, so a discount of 0 paise gives no line.
  page.fields.push_back({"payment-mode-value", texts.colMode(), modeText(texts, payment.mode)});
  page.fields.push_back({"payment-account-value", texts.account(), accountText(texts, payment, accounts)});
  page.fields.push_back({"payment-date-value", texts.date(), core::DateText::shown(payment.paidOn)});
  if (payment.receiptNumber) {
    page.fields.push_back({"payment-receipt-value", in ? texts.receiptNo() : texts.voucherNo(), *payment.receiptNumber});
  }
  if (payment.reference) page.fields.push_back({"payment-reference-value", texts.reference(), *payment.reference});
  if (payment.note) page.fields.push_back({"payment-note-value", texts.note(), *payment.note});
  if (payment.discountPaise > 0) {
    page.fields.push_back({"payment-discount-value", texts.paymentDiscount(), amountOf(payment.discountPaise)});
  }
  if (payment.createdByName && !payment.createdByName->empty()) page.madeBy = texts.madeBy(*payment.createdByName);
  // Allocations and bill ids are paired by position, so both lists must keep the same order. With
  // three allocations and two ids, the third row still shows its number and amount but has an
  // empty key.
  for (std::size_t i = 0; i < detail.allocations.size(); ++i) {
    const std::string id = i < detail.allocatedBills.size() ? detail.allocatedBills[i] : std::string();
    page.settled.push_back(SettledRow{.kind = 0,
                                      .key = id,
                                      .number = detail.allocations[i].first,
                                      .amount = amountOf(detail.allocations[i].second)});
  }
  page.mayCancel = mayChange && payment.status == "active";
  // The books cancel or bin only an active payment.
  page.mayDelete = mayChange && payment.status == "active";
  return page;
}

// Takes the date as stored, not the form DateText shows: a paidOn of "2024-05-01" gives
// "receipt-2024-05-01.pdf".
std::string receiptFileName(const data::local::Payment& payment) { return "receipt-" + payment.paidOn + ".pdf"; }

}  // namespace tamvio::features::money
