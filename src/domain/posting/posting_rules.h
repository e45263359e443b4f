#pragma once
// The posting rules: one pure function per business event, turning an input
// record into the journal and stock movements the event posts. Every id is
// derived from the event, so re-posting the same event gives the same rows.
// A cancellation posts the mirror of what its event posted, on its own date
// and under its own source type, so both stay in the books side by side.
//
// The rules do not fail on valid inputs; the balance check of JournalDraft
// guards against a faulty rule or figures that do not add up. Money sums
// beyond the safe range fail with core::IntegerOverflow.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/posting/posting.h"
#include "domain/posting/posting_inputs.h"

namespace tamvio::domain::posting {

struct PostingRules {
  // Bills, notes and challans. A sale, a credit-note cancellation, a debit-note
  // cancellation and a purchase post the document's lines as they are; their
  // counterparts post the mirror. Stock moves for lines that move stock and
  // name an item.
  static Posting invoiceFinalized(const InvoiceDoc& doc);
  static Posting invoiceCancelled(const InvoiceDoc& doc, std::string_view cancelDate);
  static Posting creditNote(const InvoiceDoc& doc);
  static Posting creditNoteCancelled(const InvoiceDoc& doc, std::string_view cancelDate);
  static Posting purchaseFinalized(const InvoiceDoc& doc);
  static Posting purchaseCancelled(const InvoiceDoc& doc, std::string_view cancelDate);
  static Posting debitNote(const InvoiceDoc& doc);
  static Posting debitNoteCancelled(const InvoiceDoc& doc, std::string_view cancelDate);
  // A challan posts only stock, never a journal.
  static Posting challanIssued(const InvoiceDoc& doc);
  static Posting challanCancelled(const InvoiceDoc& doc, std::string_view cancelDate);

  // The TDS, TCS and commission a bill carries; nothing when the amount is
  // below 1. The source id is the bill's (or the note's) id.
  static std::optional<Posting> tds(std::string_view billId, std::string_view partyId, std::string_view date,
                                    std::int64_t amountPaise);
  static std::optional<Posting> tdsCancelled(std::string_view billId, std::string_view partyId,
                                             std::string_view date, std::int64_t amountPaise);
  static std::optional<Posting> tcs(std::string_view billId, std::string_view partyId, std::string_view date,
                                    std::int64_t amountPaise);
  static std::optional<Posting> tcsCancelled(std::string_view billId, std::string_view partyId,
                                             std::string_view date, std::int64_t amountPaise);
  // The business owes the earning (referring) party its commission.
  static std::optional<Posting> commission(std::string_view billId, std::string_view earningPartyId,
                                           std::string_view date, std::int64_t amountPaise);
  static std::optional<Posting> commissionCancelled(std::string_view billId, std::string_view earningPartyId,
                                                    std::string_view date, std::int64_t amountPaise);

  // The commission a return takes back: 0 when any figure is below 1, else
  // commission x return total / bill total rounded toward zero, at most the
  // commission. IntegerOverflow when the product leaves the safe range.
  static std::int64_t returnedCommission(std::int64_t commissionPaise, std::int64_t billTotalPaise,
                                         std::int64_t returnTotalPaise);
  // The commission a bill earns: 0 when the value or the subtotal is below 1;
  // kind "percent": the value in basis points (capped at 10000) of the
  // subtotal, rounded half up; any other kind: the flat value, at most the
  // subtotal. IntegerOverflow when the product leaves the safe range.
  static std::int64_t commissionFor(std::string_view kind, std::int64_t value, std::int64_t billSubtotalPaise);

  // Money and staff. Cash mode posts to cash; upi and bank post to bank.
  static Posting payment(const PaymentDoc& doc);
  static Posting paymentCancelled(const PaymentDoc& doc, std::string_view cancelDate);
  static Posting expense(const ExpenseDoc& doc);
  static Posting expenseCancelled(const ExpenseDoc& doc, std::string_view cancelDate);
  static Posting staffPayment(const StaffPaymentDoc& doc);
  static Posting staffPaymentCancelled(const StaffPaymentDoc& doc, std::string_view cancelDate);
  // Throws std::invalid_argument for a transfer whose from and to are the same
  // account and money account: its two lines would share one entry id.
  static Posting moneyMovement(const MoneyMovementDoc& doc);
  static Posting moneyMovementCancelled(const MoneyMovementDoc& doc, std::string_view cancelDate);

  // Openings: `account` is the money account's kind (cash or bank).
  static Posting moneyAccountOpening(std::string_view moneyAccountId, AccountCode account, std::int64_t amountPaise,
                                     std::string_view date);
  // Positive: the party owes the business; negative: the business owes it.
  static Posting partyOpeningBalance(std::string_view partyId, std::int64_t amountPaise, std::string_view date);

  // Stock events.
  // Quantity 0 posts nothing; a negative quantity makes a negative movement.
  static Posting openingStock(std::string_view itemId, std::int64_t qtyMilli, std::string_view date,
                              const std::optional<std::string>& firmId, const std::optional<std::string>& godownId,
                              const std::optional<std::string>& batchId = std::nullopt,
                              const std::optional<std::vector<std::string>>& serials = std::nullopt);
  // Per line, first the source godown's movement, then the target's.
  static Posting stockTransfer(const TransferDoc& doc);
  static Posting stockTransferCancelled(const TransferDoc& doc, std::string_view cancelDate);
  // Returned containers go to the main stock: no batch, godown or firm.
  static Posting containerReturn(std::string_view returnId, std::string_view itemId, std::int64_t qtyMilli,
                                 std::string_view date);
};

}  // namespace tamvio::domain::posting
