#pragma once
// Party prices read from a sheet: each row names a customer (or uses the one
// chosen on screen), a product by name or barcode, and a price. The sheet
// keeps the first price of each (party, item) pair in row order; every row it
// cannot use gets exactly one problem, and contributes nothing else.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::domain::pricing {

// In the order in which a row is checked; a row gets the first one met.
enum class PriceRowProblem { noCustomer, unknownCustomer, noProduct, unknownProduct, badPrice, repeated };

struct PartyPriceEntry {
  std::string partyId;
  std::string itemId;
  std::optional<std::int64_t> pricePaise;  // nothing: a blank cell, the pair's own price is cleared

  friend bool operator==(const PartyPriceEntry&, const PartyPriceEntry&) = default;
};

struct PriceRowIssue {
  int row;  // sheet row number, the heading row being 1
  PriceRowProblem problem;

  friend bool operator==(const PriceRowIssue&, const PriceRowIssue&) = default;
};

struct PartyPriceSheet {
  std::vector<PartyPriceEntry> prices;  // one per pair, in row order
  std::vector<PriceRowIssue> problems;  // in row order

  friend bool operator==(const PartyPriceSheet&, const PartyPriceSheet&) = default;
};

struct PriceSheetParty {
  std::string id;
  std::string name;
};

struct PriceSheetItem {
  std::string id;
  std::string name;
  std::optional<std::string> barcode;
};

struct PartyPriceImport {
  // The sheet's prices and problems; the first row holds the headings. Nothing
  // for no rows, or without a product and a price column, or without a
  // customer column when no party is chosen. Raises nothing of its own.
  static std::optional<PartyPriceSheet> read(const std::vector<std::vector<std::string>>& rows,
                                             const std::vector<PriceSheetParty>& parties,
                                             const std::optional<std::string>& chosenPartyId,
                                             const std::vector<PriceSheetItem>& items);
  // The paise of a price cell ("Rs. 1,250.5", "₹ 99"): at most twelve whole
  // digits and two decimals; nothing when it does not read.
  static std::optional<std::int64_t> price(std::string_view cell);
};

}  // namespace tamvio::domain::pricing
