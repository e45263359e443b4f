#pragma once
// The results of the profit reports. Sales are taxable values (tax
// excluded); a cost that cannot be worked out is none, never 0.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamvio::data::repositories {

// A labelled total row, shared by several reports.
struct Total {
  std::string label;
  std::optional<std::string> key{};
  std::int64_t qtyMilli = 0;  // a quantity in thousandths, or a count
  std::int64_t amountPaise = 0;
  std::int64_t taxPaise = 0;

  friend bool operator==(const Total&, const Total&) = default;
};

// One final sale bill, net of its final credit notes.
struct BillProfit {
  std::string id;
  std::string number;
  std::string date;
  std::string party;  // empty without a party
  std::int64_t salesPaise = 0;
  std::optional<std::int64_t> costPaise{};  // none when a line's cost is missing

  // The margin on sales in basis points, halves away from zero; none
  // without a cost or without sales.
  std::optional<std::int64_t> marginBp() const;

  friend bool operator==(const BillProfit&, const BillProfit&) = default;
};

// The cost of one document line's goods, and whether it came from the
// purchase price typed on the item.
struct LineCost {
  std::optional<std::int64_t> cost{};
  bool typed = false;

  friend bool operator==(const LineCost&, const LineCost&) = default;
};

struct ProfitReport {
  std::int64_t netSalesPaise = 0;
  std::int64_t goodsCostPaise = 0;  // over the items whose cost is complete
  std::vector<Total> uncostedItems{};  // largest net sales first
  std::vector<Total> typedCostItems{};  // in order of first appearance
  std::int64_t salaryPaise = 0;
  // Largest first; the order is the report's.
  std::vector<std::pair<std::string, std::int64_t>> expenses{};
  std::int64_t discountGivenPaise = 0;
  std::int64_t discountReceivedPaise = 0;  // a credit balance, as a positive amount
  std::int64_t commissionPaise = 0;

  std::int64_t expensesPaise() const;
  std::int64_t netProfitPaise() const;

  friend bool operator==(const ProfitReport&, const ProfitReport&) = default;
};

}  // namespace tamvio::data::repositories
