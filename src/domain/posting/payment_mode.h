#pragma once
// The small enums of payments, expenses, staff payments and money movements,
// stored by code in the `mode`, `direction` and `kind` columns. The codes are a
// stored format: never change one, never reorder.
#include <array>

#include "domain/posting/stored_codes.h"

namespace tamvio::domain::posting {

// Cash posts to the cash account; upi and bank both post to the bank account.
enum class PaymentMode { cash, upi, bank };

template <>
struct StoredCodes<PaymentMode> {
  static constexpr bool parsed = true;
  static constexpr core::EnumCodes<PaymentMode, 3> table{{
      "cash",
      "upi",
      "bank",
  }};
};

// inward: money received from a party; outward: money paid to a party.
enum class PaymentDirection { inward, outward };

template <>
struct StoredCodes<PaymentDirection> {
  static constexpr bool parsed = true;
  static constexpr core::EnumCodes<PaymentDirection, 2> table{{
      "in",
      "out",
  }};
};

enum class StaffPaymentKind { advance, salary };

template <>
struct StoredCodes<StaffPaymentKind> {
  static constexpr bool parsed = true;
  static constexpr core::EnumCodes<StaffPaymentKind, 2> table{{
      "advance",
      "salary",
  }};
};

// transfer: between two money accounts; correction: a balance correction of one.
enum class MoneyMovementKind { transfer, correction };

template <>
struct StoredCodes<MoneyMovementKind> {
  static constexpr bool parsed = true;
  static constexpr core::EnumCodes<MoneyMovementKind, 2> table{{
      "transfer",
      "correction",
  }};
};

}  // namespace tamvio::domain::posting
