#pragma once
// One payment as shown and printed: the payment with its party, the business
// for the printed header, the documents it settles (printed number, amount)
// and the party's balance over all its ledger entries (debit minus credit:
// positive = the party owes the business; 0 without a party).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/local/tables/business_table.h"
#include "data/local/tables/parties_table.h"
#include "data/local/tables/payments_table.h"

namespace tamvio::data::repositories {

struct PaymentDetail {
  local::Payment payment;
  std::optional<local::Party> party;  // none without a party, or when its row is missing
  local::BusinessData business;
  std::vector<std::pair<std::string, std::int64_t>> allocations;
  // The ids of those documents, in the same order, for the screens to open them.
  std::vector<std::string> allocatedBills;
  std::int64_t partyBalancePaise = 0;

  friend bool operator==(const PaymentDetail&, const PaymentDetail&) = default;
};

}  // namespace tamvio::data::repositories
