#pragma once
// The money-account choice of the sales and day-book reports as an SQL
// condition: "cash" and "bank" are the plain cash and plain bank books
// (without the separate money accounts; UPI counts as bank), anything else
// is a money account id, bound.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/local/sql/sql_value.h"
#include "data/repositories/profit_rows.h"

namespace tamvio::data::repositories {

struct AccountCondition {
  std::string condition;
  std::vector<sql::SqlValue> arguments{};
};

// The documents a sales or purchases report narrows to; every field is
// optional and an unset one narrows nothing.
struct SaleFilter {
  std::optional<std::string> firm{};     // a firm place key ("firm:" or "firm1:" and the id)
  std::optional<std::string> counter{};  // the letter of a counter; `counterSeries` decides
  std::vector<std::string> counterSeries{};
  std::optional<std::string> place{};    // a godown id, or empty for the main place
  std::optional<std::string> salesman{};
  std::optional<std::string> person{};   // the user who made the document
  std::optional<std::string> mode{};     // a payment mode that paid part of the document
  std::optional<std::string> account{};  // "cash", "bank" or a money account id that paid part of it
  std::optional<std::string> kind{};     // "bills", "returns", or none for both

  // Whether returns (else bills) are admitted.
  bool includes(bool returns) const;
  // The admitted types as SQL string literals joined by ", " (our own
  // texts), for an "IN (...)" list; empty when none is admitted.
  std::string types(bool purchases) const;
  // The condition on the document alias `i` (empty or starting " AND ")
  // with its arguments in order.
  AccountCondition sql() const;

  // On ledger entries with `ledger`, else on payments; every column prefixed by the alias.
  static AccountCondition accountSql(const std::string& account, const std::string& alias, bool ledger = false);
};

struct CounterChoice {
  std::string letter;
  std::vector<std::string> seriesIds{};

  friend bool operator==(const CounterChoice&, const CounterChoice&) = default;
};

struct PlaceChoice {
  std::string id;  // empty for the main place
  std::optional<std::string> name{};

  friend bool operator==(const PlaceChoice&, const PlaceChoice&) = default;
};

struct NamedChoice {
  std::string id;
  std::string name;

  friend bool operator==(const NamedChoice&, const NamedChoice&) = default;
};

struct SaleFilterChoices {
  std::vector<CounterChoice> counters{};  // "A" first, then by letter
  std::vector<PlaceChoice> godowns{};     // the main place first, then by name
  std::vector<NamedChoice> salesmen{};
  std::vector<NamedChoice> users{};
  std::vector<std::string> modes{};

  friend bool operator==(const SaleFilterChoices&, const SaleFilterChoices&) = default;
};

// Final documents of one type in a period; returns are positive sums that
// subtract only in the net figures.
struct SalesReport {
  std::int64_t billCount = 0;
  std::int64_t taxablePaise = 0;
  std::int64_t taxPaise = 0;
  std::int64_t totalPaise = 0;
  std::int64_t cancelledCount = 0;
  std::int64_t cancelledPaise = 0;
  std::vector<Total> byDay{};
  std::vector<Total> byItem{};  // count: base quantity in thousandths
  std::vector<Total> byParty{};
  std::vector<Total> byUser{};
  std::vector<Total> byCounter{};
  std::int64_t returnCount = 0;
  std::int64_t returnTaxablePaise = 0;
  std::int64_t returnTaxPaise = 0;
  std::int64_t returnTotalPaise = 0;

  std::int64_t netTaxablePaise() const { return taxablePaise - returnTaxablePaise; }
  std::int64_t netTaxPaise() const { return taxPaise - returnTaxPaise; }
  std::int64_t netTotalPaise() const { return totalPaise - returnTotalPaise; }

  friend bool operator==(const SalesReport&, const SalesReport&) = default;
};

}  // namespace tamvio::data::repositories
