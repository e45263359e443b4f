#pragma once
// What the business has, owes and what is the owner's, as of one day: the
// ledger balances grouped by the kind of account, and the stock value.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamvio::data::repositories {

struct MoneyAccountBalance {
  std::optional<std::string> accountId{};  // none for the plain cash and plain bank
  std::string kind;  // "cash", "bank" or the money account's kind
  std::optional<std::string> name{};
  std::optional<std::string> last4{};
  std::optional<std::string> upiId{};
  std::int64_t balancePaise = 0;

  friend bool operator==(const MoneyAccountBalance&, const MoneyAccountBalance&) = default;
};

struct BusinessPosition {
  std::int64_t tdsTcsPaise = 0;
  std::vector<MoneyAccountBalance> money{};  // plain cash, plain bank, then each money account
  std::int64_t toGetPaise = 0;
  std::int64_t toGivePaise = 0;
  std::int64_t staffAdvancePaise = 0;
  std::int64_t gstPaise = 0;  // positive: credit to claim; negative: tax to pay
  std::int64_t stockValuePaise = 0;
  std::int64_t itemsWithoutCost = 0;
  std::int64_t capitalPaise = 0;
  std::int64_t profitPaise = 0;
  std::int64_t otherPaise = 0;

  std::int64_t moneyPaise() const;
  std::int64_t hasPaise() const;
  std::int64_t ownersMoneyPaise() const { return capitalPaise + profitPaise + stockValuePaise; }

  friend bool operator==(const BusinessPosition&, const BusinessPosition&) = default;
};

}  // namespace tamvio::data::repositories
