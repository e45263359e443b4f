#pragma once
// A service reminder that falls due: one final sale line with a service interval.
#include <optional>
#include <string>

namespace tamvio::data::repositories {

struct ServiceDue {
  std::string lineId;
  std::string billId;
  std::string number;
  std::string billDate;
  std::string itemName;
  std::string customer;  // the party, else the cash customer, else empty
  std::optional<std::string> phone;
  std::string dueOn;

  friend bool operator==(const ServiceDue&, const ServiceDue&) = default;
};

}  // namespace tamvio::data::repositories
