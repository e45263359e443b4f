#pragma once
// The sales analyses: per salesman, per brand, commission per referrer,
// the register of scheduled drugs sold and goods per custom bill field.
// Sales are taxable values net of credit notes; a cost that cannot be
// worked out is none.
#include <cstdint>
#include <optional>
#include <string>

namespace tamvio::data::repositories {

std::int64_t incentiveOf(std::int64_t salesPaise, std::int64_t incentiveBp);

struct SalesmanTotal {
  std::optional<std::string> staffId{};  // none: bills without a salesman
  std::string name{};                    // empty without a salesman or staff row
  std::int64_t bills = 0;
  std::int64_t salesPaise = 0;
  std::optional<std::int64_t> costPaise{};  // none when a bill has no cost
  std::optional<std::int64_t> incentiveBp{};

  std::optional<std::int64_t> incentivePaise() const {
    if (!incentiveBp) return std::nullopt;
    return incentiveOf(salesPaise, *incentiveBp);
  }

  friend bool operator==(const SalesmanTotal&, const SalesmanTotal&) = default;
};

struct BrandTotal {
  std::optional<std::string> brand{};  // none: items without a brand
  std::int64_t qtyMilli = 0;
  std::int64_t taxablePaise = 0;
  std::optional<std::int64_t> costPaise{};

  friend bool operator==(const BrandTotal&, const BrandTotal&) = default;
};

struct CommissionTotal {
  std::string name;
  std::int64_t bills = 0;
  std::int64_t salesPaise = 0;
  std::int64_t earnedPaise = 0;
  std::int64_t balancePaise = 0;  // the party's whole ledger balance

  friend bool operator==(const CommissionTotal&, const CommissionTotal&) = default;
};

struct ScheduleRow {
  std::string date;
  std::string number;
  std::string item;
  std::string schedule;
  std::int64_t qtyMilli = 0;  // in the line's unit
  std::string unit;
  std::optional<std::string> batch{};
  std::optional<std::string> prescription{};  // as stored, a JSON text

  friend bool operator==(const ScheduleRow&, const ScheduleRow&) = default;
};

struct FieldGoods {
  std::string value;
  std::string item;
  std::string unit;
  std::int64_t qtyMilli = 0;
  std::int64_t taxablePaise = 0;

  friend bool operator==(const FieldGoods&, const FieldGoods&) = default;
};

}  // namespace tamvio::data::repositories
