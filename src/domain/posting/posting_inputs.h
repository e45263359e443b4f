#pragma once
// The input records of the posting rules: plain immutable values that the
// local store builds from stored rows. Amounts are paise, quantities
// thousandths of the item's stock unit, dates business-date texts yyyy-MM-dd.
// The rules trust the figures as stored: a bill's total must be its subtotal
// plus its taxes plus its round-off, or its journal fails the balance check.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/posting/account_code.h"
#include "domain/posting/payment_mode.h"

namespace tamvio::domain::posting {

struct InvoiceLineDoc {
  std::string id;  // the invoice line's id
  std::optional<std::string> itemId;
  bool movesStock = false;  // decided by the caller
  std::int64_t stockQtyMilli = 0;  // in the item's stock unit, converted by the caller
  std::optional<std::string> batchId;
  std::optional<std::vector<std::string>> serialNumbers;  // absent when missing or empty

  friend bool operator==(const InvoiceLineDoc&, const InvoiceLineDoc&) = default;
};

struct InvoiceDoc {
  std::string id;
  std::optional<std::string> partyId;
  std::string billDate;
  std::int64_t subtotalPaise = 0;
  std::int64_t cgstPaise = 0;
  std::int64_t sgstPaise = 0;
  std::int64_t igstPaise = 0;
  std::int64_t roundOffPaise = 0;  // signed: positive when the total was rounded up
  std::int64_t totalPaise = 0;
  std::vector<InvoiceLineDoc> lines;
  std::optional<std::string> godownId;
  std::optional<std::string> firmId;
  bool taxInCost = false;  // a purchase's GST is added to the cost instead of claimed

  friend bool operator==(const InvoiceDoc&, const InvoiceDoc&) = default;
};

struct PaymentDoc {
  std::string id;
  std::optional<std::string> partyId;  // none for a payment without a party
  PaymentDirection direction = PaymentDirection::inward;
  PaymentMode mode = PaymentMode::cash;
  std::int64_t amountPaise = 0;
  std::string paidOn;
  std::int64_t discountPaise = 0;
  std::optional<std::string> moneyAccountId;
  std::int64_t tdsPaise = 0;
  std::int64_t tcsPaise = 0;

  friend bool operator==(const PaymentDoc&, const PaymentDoc&) = default;
};

struct ExpenseDoc {
  std::string id;
  PaymentMode mode = PaymentMode::cash;
  std::int64_t amountPaise = 0;
  std::string paidOn;
  std::optional<std::string> moneyAccountId;

  friend bool operator==(const ExpenseDoc&, const ExpenseDoc&) = default;
};

struct StaffPaymentDoc {
  std::string id;
  StaffPaymentKind kind = StaffPaymentKind::advance;
  PaymentMode mode = PaymentMode::cash;
  std::int64_t amountPaise = 0;  // what is paid out now
  std::int64_t advanceDeductedPaise = 0;  // the part of a salary settled against earlier advances
  std::string paidOn;
  std::optional<std::string> moneyAccountId;

  friend bool operator==(const StaffPaymentDoc&, const StaffPaymentDoc&) = default;
};

// The from and to accounts are stored as "cash" or "bank" and read with
// `from<AccountCode>`.
struct MoneyMovementDoc {
  std::string id;
  MoneyMovementKind kind = MoneyMovementKind::transfer;
  std::optional<AccountCode> fromAccount;  // absent for a correction
  std::optional<std::string> fromMoneyAccountId;
  AccountCode toAccount = AccountCode::cash;
  std::optional<std::string> toMoneyAccountId;
  std::int64_t amountPaise = 0;  // signed for a correction
  std::string date;

  friend bool operator==(const MoneyMovementDoc&, const MoneyMovementDoc&) = default;
};

struct TransferLineDoc {
  std::string id;  // the transfer line's id
  std::string itemId;
  std::int64_t qtyMilli = 0;
  std::optional<std::string> batchId;
  std::optional<std::vector<std::string>> serialNumbers;

  friend bool operator==(const TransferLineDoc&, const TransferLineDoc&) = default;
};

struct TransferDoc {
  std::string id;
  std::string date;
  std::optional<std::string> fromGodownId;  // absent: the main place
  std::optional<std::string> toGodownId;    // absent: the main place
  std::vector<TransferLineDoc> lines;  // in line position order
  std::optional<std::string> firmId;

  friend bool operator==(const TransferDoc&, const TransferDoc&) = default;
};

}  // namespace tamvio::domain::posting
