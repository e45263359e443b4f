#pragma once
// A period of business days: `from` and `to` are "yyyy-MM-dd" texts and both
// days belong to it. Every report over a period takes one.
#include <string>

namespace tamvio::data::repositories {

struct DateRange {
  std::string from;
  std::string to;

  friend bool operator==(const DateRange&, const DateRange&) = default;
};

}  // namespace tamvio::data::repositories
