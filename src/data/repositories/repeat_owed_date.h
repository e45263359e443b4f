#pragma once
// A due date of a repeat bill that this device was refused and still owes.
#include <string>

namespace tamvio::data::repositories {

struct RepeatOwedDate {
  std::string templateId;
  std::string partyName;
  std::string date;  // yyyy-MM-dd
  friend bool operator==(const RepeatOwedDate&, const RepeatOwedDate&) = default;
};

}  // namespace tamvio::data::repositories
