#pragma once
// The money-account choice of the sales and day-book reports as an SQL
// condition: "cash" and "bank" are the plain cash and plain bank books
// (without the separate money accounts; UPI counts as bank), anything else
// is a money account id, bound.
#include <string>
#include <vector>

#include "data/local/sql/sql_value.h"

namespace tamvio::data::repositories {

struct AccountCondition {
  std::string condition;
  std::vector<sql::SqlValue> arguments{};
};

struct SaleFilter {
  // On ledger entries with `ledger`, else on payments; every column prefixed by the alias.
  static AccountCondition accountSql(const std::string& account, const std::string& alias, bool ledger = false);
};

}  // namespace tamvio::data::repositories
