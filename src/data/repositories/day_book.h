#pragma once
// The cash and bank day book of a period: opening balances, one row per
// journal that moved cash or bank money, and the period's bills and notes.
// A change is debit minus credit (positive: money came in).
#include <cstdint>
#include <string>
#include <vector>

namespace tamvio::data::repositories {

struct DayBookRow {
  std::string date;  // the journal's latest entry date
  std::string kind;  // the journal's source type
  std::string label;  // empty when the source has none
  std::int64_t cashPaise = 0;
  std::int64_t bankPaise = 0;

  friend bool operator==(const DayBookRow&, const DayBookRow&) = default;
};

struct DayBookDocument {
  std::string date;
  std::string number;
  std::string party;  // empty without a party
  std::string status;
  std::int64_t totalPaise = 0;
  std::string type;

  friend bool operator==(const DayBookDocument&, const DayBookDocument&) = default;
};

struct DayBook {
  std::int64_t openingCashPaise = 0;
  std::int64_t openingBankPaise = 0;
  std::vector<DayBookRow> rows{};  // by date, then in the order written
  std::vector<DayBookDocument> documents{};

  std::int64_t closingCashPaise() const;
  std::int64_t closingBankPaise() const;

  friend bool operator==(const DayBook&, const DayBook&) = default;
};

}  // namespace tamvio::data::repositories
