#pragma once
// What the party prices page works out without Qt: the rows it shows (the
// products of one customer, or the customers of one product), the prices
// typed but not yet saved, "% of the universal price" over the ticked rows,
// and what a save or a sheet import hands the repository.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/repositories/masters_input.h"
#include "data/repositories/price_rows.h"
#include "domain/pricing/party_price_sheet.h"

namespace tamvio::features::pricing {

enum class PricesBy { customer, product };

// One row of the table: a product (by customer) or a customer (by product).
struct PriceRow {
  std::string key;  // the item id by customer, the party id by product
  std::string name;
  std::int64_t universalPaise = 0;
  bool includesTax = true;                // as the item's sale price is
  std::optional<std::int64_t> storedPaise;  // the own price saved; none: the universal one applies

  friend bool operator==(const PriceRow&, const PriceRow&) = default;
};

// A product as the page needs it.
struct PricedItem {
  std::string id;
  std::string name;
  std::int64_t salePricePaise = 0;
  bool includesTax = true;
  std::optional<std::string> barcode;
};

// By customer: every product, with the customer's own price where it has one.
std::vector<PriceRow> rowsOfCustomer(const std::vector<PricedItem>& items, const data::repositories::PriceMap& own);
// By product: the customers that have an own price for it.
std::vector<PriceRow> rowsOfProduct(const PricedItem& item,
                                    const std::vector<data::repositories::PartyItemPrice>& own);

// The rows whose name holds the search (without regard to case), in order.
std::vector<PriceRow> rowsMatching(const std::vector<PriceRow>& rows, std::string_view search);

// A signed percent ("-5", "+2.5", "10") in hundredths of a percent; none when
// it does not read or would take a price below nothing.
std::optional<std::int64_t> percentHundredths(std::string_view text);
// The universal price moved by the percent, to the paisa (halves away from nothing).
std::int64_t percentOf(std::int64_t universalPaise, std::int64_t hundredths);

// The prices typed over the saved ones. Keys are the rows' keys; an entry
// without a price clears the own price.
class PriceDraft {
public:
  PriceDraft() = default;
  explicit PriceDraft(std::map<std::string, std::optional<std::int64_t>> edits) : edits_(std::move(edits)) {}

  // The price the row shows: typed, else saved.
  std::optional<std::int64_t> shown(const PriceRow& row) const;
  // A typed text: empty clears, an amount sets; false (nothing changed) when it does not read.
  [[nodiscard]] PriceDraft typed(const PriceRow& row, std::string_view text, bool* read = nullptr) const;
  // Every ticked row at the universal price moved by the percent.
  [[nodiscard]] PriceDraft withPercent(const std::vector<PriceRow>& rows, const std::set<std::string>& ticked,
                                       std::int64_t hundredths) const;
  // The rows whose shown price differs from the saved one, for the
  // repository; `partyId` by customer, `itemId` by product.
  std::vector<data::repositories::PartyPrice> changes(const std::vector<PriceRow>& rows, PricesBy by,
                                                      const std::string& chosenId) const;
  bool empty() const { return edits_.empty(); }

private:
  std::map<std::string, std::optional<std::int64_t>> edits_;
};

// What the import preview says of a sheet read.
struct ImportPreview {
  int prices = 0;
  int customers = 0;  // distinct
  int skipped = 0;    // rows with a problem
  std::vector<domain::pricing::PriceRowIssue> problems;
};
ImportPreview previewOf(const domain::pricing::PartyPriceSheet& sheet);
// The sheet's prices for the repository, each including tax as its item's sale price does.
std::vector<data::repositories::PartyPrice> importedPrices(const domain::pricing::PartyPriceSheet& sheet,
                                                           const std::vector<PricedItem>& items);

}  // namespace tamvio::features::pricing
