#pragma once
// Rows of the party, statement and payment views.
#include <cstdint>
#include <optional>
#include <string>

#include "data/local/tables/parties_table.h"
#include "data/local/tables/payments_table.h"

namespace tamvio::data::repositories {

// Positive: the party owes the business.
struct PartyBalance {
  local::Party party;
  std::int64_t balancePaise = 0;

  friend bool operator==(const PartyBalance&, const PartyBalance&) = default;
};

struct StatementRow {
  std::string date;
  std::string sourceType;
  std::string sourceId;
  // The bill number of a bill source, else the mode of a payment source, else empty.
  std::string reference;
  std::int64_t amountPaise = 0;   // debit less credit
  std::int64_t balancePaise = 0;  // running, after this line

  friend bool operator==(const StatementRow&, const StatementRow&) = default;
};

struct PaymentSummary {
  local::Payment payment;
  std::optional<std::string> partyName;

  friend bool operator==(const PaymentSummary&, const PaymentSummary&) = default;
};

}  // namespace tamvio::data::repositories
