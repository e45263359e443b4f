// The posting rules of money events: payments, expenses, staff payments,
// money movements, and the opening figures of money accounts and parties.
#include <stdexcept>

#include "core/int_math.h"
#include "core/text.h"
#include "domain/posting/journal_builder.h"
#include "domain/posting/posting_rules.h"

namespace tamvio::domain::posting {

namespace {

using core::IntMath;

AccountCode cashOrBank(PaymentMode mode) { return mode == PaymentMode::cash ? AccountCode::cash : AccountCode::bank; }

// s = +1 for money received, -1 for money paid. TDS and TCS always debit
// their accounts and are taken off the party's side, so the lines add to zero:
// receivables = -s x (amount + discount) - TDS - TCS.
std::vector<AmountLine> paymentLines(const PaymentDoc& doc) {
  const bool inward = doc.direction == PaymentDirection::inward;
  const std::int64_t s = inward ? 1 : -1;
  const std::int64_t gross = IntMath::add(doc.amountPaise, doc.discountPaise);
  const std::int64_t party =
      IntMath::add(IntMath::add(-s * gross, -doc.tdsPaise), -doc.tcsPaise);
  return {
      {cashOrBank(doc.mode), std::nullopt, s * doc.amountPaise, doc.moneyAccountId},
      {inward ? AccountCode::discountGiven : AccountCode::discountReceived, std::nullopt, s * doc.discountPaise,
       std::nullopt},
      {AccountCode::tdsReceivable, std::nullopt, doc.tdsPaise, std::nullopt},
      {AccountCode::tcsPaid, std::nullopt, doc.tcsPaise, std::nullopt},
      {AccountCode::receivables, doc.partyId, party, std::nullopt},
  };
}

std::vector<AmountLine> expenseLines(const ExpenseDoc& doc) {
  return {
      {AccountCode::expenses, std::nullopt, doc.amountPaise, std::nullopt},
      {cashOrBank(doc.mode), std::nullopt, -doc.amountPaise, doc.moneyAccountId},
  };
}

// Staff entries carry no party: the staff member is known through the source.
std::vector<AmountLine> staffPaymentLines(const StaffPaymentDoc& doc) {
  if (doc.kind == StaffPaymentKind::advance) {
    return {
        {AccountCode::staffAdvance, std::nullopt, doc.amountPaise, std::nullopt},
        {cashOrBank(doc.mode), std::nullopt, -doc.amountPaise, doc.moneyAccountId},
    };
  }
  return {
      {AccountCode::salary, std::nullopt, IntMath::add(doc.amountPaise, doc.advanceDeductedPaise), std::nullopt},
      {cashOrBank(doc.mode), std::nullopt, -doc.amountPaise, doc.moneyAccountId},
      {AccountCode::staffAdvance, std::nullopt, -doc.advanceDeductedPaise, std::nullopt},
  };
}

std::optional<std::string> lowerId(const std::optional<std::string>& id) {
  if (!id) return std::nullopt;
  return core::lowerCase(*id);
}

// A transfer moves money from one account to another; a correction (or a
// movement without a from-account) changes one balance against
// balance_correction, its signed amount raising or lowering it.
std::vector<AmountLine> moneyMovementLines(const MoneyMovementDoc& doc) {
  if (doc.kind == MoneyMovementKind::transfer && doc.fromAccount) {
    // Entry ids compare money account ids in lower case, so must this check.
    if (*doc.fromAccount == doc.toAccount && lowerId(doc.fromMoneyAccountId) == lowerId(doc.toMoneyAccountId)) {
      throw std::invalid_argument("A transfer must move money between two different accounts, but money movement " +
                                  doc.id + " names the same account as both its source and its target.");
    }
    return {
        {*doc.fromAccount, std::nullopt, -doc.amountPaise, doc.fromMoneyAccountId},
        {doc.toAccount, std::nullopt, doc.amountPaise, doc.toMoneyAccountId},
    };
  }
  return {
      {doc.toAccount, std::nullopt, doc.amountPaise, doc.toMoneyAccountId},
      {AccountCode::balanceCorrection, std::nullopt, -doc.amountPaise, std::nullopt},
  };
}

Posting journalOnly(std::optional<JournalDraft> journalDraft) { return Posting{std::move(journalDraft), {}}; }

}  // namespace

Posting PostingRules::payment(const PaymentDoc& doc) {
  return journalOnly(journal(SourceType::payment, doc.id, doc.paidOn, paymentLines(doc)));
}

Posting PostingRules::paymentCancelled(const PaymentDoc& doc, std::string_view cancelDate) {
  return journalOnly(journal(SourceType::paymentCancel, doc.id, cancelDate, mirror(paymentLines(doc))));
}

Posting PostingRules::expense(const ExpenseDoc& doc) {
  return journalOnly(journal(SourceType::expense, doc.id, doc.paidOn, expenseLines(doc)));
}

Posting PostingRules::expenseCancelled(const ExpenseDoc& doc, std::string_view cancelDate) {
  return journalOnly(journal(SourceType::expenseCancel, doc.id, cancelDate, mirror(expenseLines(doc))));
}

Posting PostingRules::staffPayment(const StaffPaymentDoc& doc) {
  return journalOnly(journal(SourceType::staffPayment, doc.id, doc.paidOn, staffPaymentLines(doc)));
}

Posting PostingRules::staffPaymentCancelled(const StaffPaymentDoc& doc, std::string_view cancelDate) {
  return journalOnly(
      journal(SourceType::staffPaymentCancel, doc.id, cancelDate, mirror(staffPaymentLines(doc))));
}

Posting PostingRules::moneyMovement(const MoneyMovementDoc& doc) {
  return journalOnly(journal(SourceType::moneyMovement, doc.id, doc.date, moneyMovementLines(doc)));
}

Posting PostingRules::moneyMovementCancelled(const MoneyMovementDoc& doc, std::string_view cancelDate) {
  return journalOnly(
      journal(SourceType::moneyMovementCancel, doc.id, cancelDate, mirror(moneyMovementLines(doc))));
}

Posting PostingRules::moneyAccountOpening(std::string_view moneyAccountId, AccountCode account,
                                          std::int64_t amountPaise, std::string_view date) {
  const std::vector<AmountLine> lines{
      {account, std::nullopt, amountPaise, std::string(moneyAccountId)},
      {AccountCode::openingEquity, std::nullopt, -amountPaise, std::nullopt},
  };
  return journalOnly(journal(SourceType::opening, moneyAccountId, date, lines));
}

Posting PostingRules::partyOpeningBalance(std::string_view partyId, std::int64_t amountPaise, std::string_view date) {
  const std::vector<AmountLine> lines{
      {AccountCode::receivables, std::string(partyId), amountPaise, std::nullopt},
      {AccountCode::openingEquity, std::nullopt, -amountPaise, std::nullopt},
  };
  return journalOnly(journal(SourceType::opening, partyId, date, lines));
}

}  // namespace tamvio::domain::posting
