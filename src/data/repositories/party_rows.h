#pragma once
// The party reports: one party's dealings over a period, and every party's
// balance spread by age over its newest bills. A balance is debit minus
// credit (positive: the party owes the business).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/repositories/profit_rows.h"

namespace tamvio::data::repositories {

struct PartyDocument {
  std::string date;
  std::string id;
  std::int64_t itemCount = 0;  // lines
  std::string number;
  std::int64_t paidPaise = 0;  // active payments allocated to it
  std::string status;
  std::int64_t totalPaise = 0;
  std::string type;

  friend bool operator==(const PartyDocument&, const PartyDocument&) = default;
};

struct PartyPayment {
  std::int64_t amountPaise = 0;
  std::string date;
  std::string direction;  // "in" or "out"
  std::string id;
  std::string mode;

  friend bool operator==(const PartyPayment&, const PartyPayment&) = default;
};

struct PartyHistory {
  std::int64_t openingPaise = 0;
  std::int64_t closingPaise = 0;
  std::vector<PartyDocument> documents{};  // by date, then as finalized; the recycle bin left out
  std::vector<Total> items{};              // largest amount first
  std::vector<PartyPayment> payments{};    // active ones, by date

  // Final documents only: cancelled ones are listed but not counted.
  std::int64_t soldPaise() const { return totalOf("sale"); }
  std::int64_t boughtPaise() const { return totalOf("purchase"); }
  std::int64_t customerReturnsPaise() const { return totalOf("credit_note"); }
  std::int64_t supplierReturnsPaise() const { return totalOf("debit_note"); }
  std::int64_t receivedPaise() const { return paymentsOf("in"); }
  std::int64_t paidOutPaise() const { return paymentsOf("out"); }

  friend bool operator==(const PartyHistory&, const PartyHistory&) = default;

private:
  std::int64_t totalOf(const std::string& type) const {
    std::int64_t sum = 0;
    for (const PartyDocument& document : documents) {
      if (document.type == type && document.status == "final") sum += document.totalPaise;
    }
    return sum;
  }
  std::int64_t paymentsOf(const std::string& direction) const {
    std::int64_t sum = 0;
    for (const PartyPayment& payment : payments) {
      if (payment.direction == direction) sum += payment.amountPaise;
    }
    return sum;
  }
};

struct DueBill {
  std::string number;
  std::string date;
  std::int64_t amountPaise = 0;  // the part of the balance counted on it
  std::optional<std::string> dueDate{};

  friend bool operator==(const DueBill&, const DueBill&) = default;
};

struct AgeingRow {
  std::string id;
  std::string name;
  std::optional<std::string> phone{};
  std::int64_t balancePaise = 0;  // signed
  std::array<std::int64_t, 4> buckets{};  // 0-30, 31-60, 61-90, over 90 days; never negative
  std::int64_t overduePaise = 0;
  std::vector<DueBill> dueBills{};  // newest first

  friend bool operator==(const AgeingRow&, const AgeingRow&) = default;
};

}  // namespace tamvio::data::repositories
