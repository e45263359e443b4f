#pragma once
// What the reads of promised and lent goods return: an order line with what
// is still to be billed on it, the stock a document holds back, and the
// returnable containers a party still has.
#include <cstdint>
#include <string>

#include "data/local/tables/invoice_lines_table.h"

namespace tamvio::data::repositories {

struct OrderPending {
  local::InvoiceLine line;
  std::int64_t pendingMilli = 0;  // thousandths of the line's own unit

  bool stillPending() const { return pendingMilli > 0; }

  friend bool operator==(const OrderPending&, const OrderPending&) = default;
};

// Stock held back by one document line.
struct Reservation {
  std::string documentId;
  std::string type;
  std::string number;
  std::string party;  // the party's name, else the cash customer's, else empty
  std::string date;
  std::string itemId;
  std::int64_t qtyMilli = 0;  // thousandths of the item's stock unit

  friend bool operator==(const Reservation&, const Reservation&) = default;
};

struct ContainerHeld {
  std::string party;
  std::string itemId;
  std::string item;
  std::int64_t qtyMilli = 0;  // thousandths of the stock unit; below 0 when more came back

  friend bool operator==(const ContainerHeld&, const ContainerHeld&) = default;
};

}  // namespace tamvio::data::repositories
