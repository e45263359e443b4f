#pragma once
// One deleted document as the recycle bin lists it: only what the bin shows
// and what its rights check and restore need, read without the payment and
// return sums of a document list's row.
#include <cstdint>
#include <optional>
#include <string>

#include "core/moment.h"

namespace tamvio::data::repositories {

struct BinnedBill {
  std::string id;
  std::string type;                     // "sale", "purchase", ...
  std::optional<std::string> firmId;    // none: the business's own
  std::string billNumber;
  std::optional<std::string> partyName;         // none for a cash customer
  std::optional<std::string> cashCustomerName;  // the walk-in's name, when typed
  std::string invoiceDate;              // yyyy-MM-dd
  std::int64_t totalPaise = 0;
  std::optional<core::Moment> binnedAt;
  std::optional<std::string> binnedByName;

  friend bool operator==(const BinnedBill&, const BinnedBill&) = default;
};

}  // namespace tamvio::data::repositories
