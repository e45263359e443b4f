#pragma once
// One HSN (goods) or SAC (service) code of the official list: the code as a
// text of digits (leading zeros kept), its description, further search words
// (may be empty) and whether it is a service code.
#include <string>

namespace tamvio::domain::hsn {

struct HsnCode {
  std::string code;
  std::string description;
  std::string extraWords;
  bool service = false;

  // The code grouped for reading: its first four characters, then pairs,
  // separated by single spaces (10063010 gives "1006 30 10").
  std::string spaced() const;

  friend bool operator==(const HsnCode&, const HsnCode&) = default;
};

// A code offered by a search, with how it was found: through the shop's own
// items, or through the built-in list of everyday goods.
struct HsnMatch {
  HsnCode code;
  bool fromShop = false;
  bool usual = false;

  friend bool operator==(const HsnMatch&, const HsnMatch&) = default;
};

}  // namespace tamvio::domain::hsn
