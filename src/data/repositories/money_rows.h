#pragma once
// Rows of the money, expense and dashboard views.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/local/tables/expenses_table.h"
#include "data/repositories/business_position.h"

namespace tamvio::data::repositories {

struct MoneyEntry {
  std::string date;
  std::string sourceType;
  std::string sourceId;
  std::int64_t amountPaise = 0;  // money in is positive
  std::optional<std::string> partyName;
  std::optional<std::string> movementKind;

  friend bool operator==(const MoneyEntry&, const MoneyEntry&) = default;
};

// One entry of an account's passbook as the list holds it before it is
// shown: where its row is (read with moneyEntriesAt) and what it moved.
struct MoneyEntryKey {
  std::int64_t rowId = 0;
  std::int64_t amountPaise = 0;  // money in is positive

  friend bool operator==(const MoneyEntryKey&, const MoneyEntryKey&) = default;
};

struct ExpenseMonth {
  std::vector<local::Expense> expenses;  // every status, newest first
  // Active expenses only, categories in order of first appearance.
  std::vector<std::pair<std::string, std::int64_t>> byCategory;

  std::int64_t totalPaise() const {
    std::int64_t total = 0;
    for (const auto& entry : byCategory) total += entry.second;
    return total;
  }

  friend bool operator==(const ExpenseMonth&, const ExpenseMonth&) = default;
};

struct HowPaidRow {
  std::string prefix;
  std::int64_t cash = 0;
  std::int64_t upi = 0;
  std::int64_t bank = 0;
  std::int64_t unpaid = 0;

  friend bool operator==(const HowPaidRow&, const HowPaidRow&) = default;
};

struct SalesByRow {
  std::string name;
  std::int64_t paise = 0;

  friend bool operator==(const SalesByRow&, const SalesByRow&) = default;
};

struct DailyTradeRow {
  std::string date;
  std::int64_t salesPaise = 0;
  std::int64_t purchasesPaise = 0;

  friend bool operator==(const DailyTradeRow&, const DailyTradeRow&) = default;
};

}  // namespace tamvio::data::repositories
