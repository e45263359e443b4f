#pragma once
// Checks of the amounts, quantities and codes a repository method is handed,
// made before any record: a value no screen would send is refused by reason
// code instead of reaching the books.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/repositories/repository_errors.h"
#include "domain/posting/account_code.h"
#include "domain/posting/payment_mode.h"

namespace tamvio::data::repositories::checks {

// NotPositive unless the value is 1 or more.
inline void positive(std::int64_t value, std::string_view field) {
  if (value < 1) throw NotPositive(std::string(field));
}

// NotPositive when the value is below 0 (0 itself is no amount, but allowed).
inline void notNegative(std::int64_t value, std::string_view field) {
  if (value < 0) throw NotPositive(std::string(field));
}

// UnknownKind unless the mode is one of the payment modes ("cash", "upi", "bank").
inline void paymentMode(std::string_view mode) {
  using domain::posting::PaymentMode;
  if (!domain::posting::StoredCodes<PaymentMode>::table.find(mode)) throw UnknownKind("mode");
}

// UnknownKind unless the kind names a ledger account that holds money ("cash" or "bank").
inline void moneyKind(std::string_view kind, std::string_view field) {
  using domain::posting::AccountCode;
  const auto code = domain::posting::StoredCodes<AccountCode>::table.find(kind);
  if (code != AccountCode::cash && code != AccountCode::bank) throw UnknownKind(std::string(field));
}

}  // namespace tamvio::data::repositories::checks
