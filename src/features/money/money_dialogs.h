#pragma once
// The dialogs of the money accounts page: a new account, moving money
// between two accounts and correcting an account's balance to what is
// really there. Each gives what the user confirmed, or none when closed;
// none records anything itself.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "data/repositories/business_position.h"

class QWidget;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::money {

struct NewAccount {
  std::string kind;  // "cash" or "bank"
  std::string name;
  std::optional<std::string> last4;
  std::int64_t openingPaise = 0;
};

// From and to are accounts of the list given.
struct MoneyMove {
  data::repositories::MoneyAccountBalance from;
  data::repositories::MoneyAccountBalance to;
  std::int64_t amountPaise = 0;
  std::optional<std::string> note;
};

struct Correction {
  data::repositories::MoneyAccountBalance account;
  std::int64_t actualPaise = 0;
  std::optional<std::string> note;
};

QCoro::Task<std::optional<NewAccount>> askNewAccount(QWidget* parent, app::PageContext& context);
QCoro::Task<std::optional<MoneyMove>> askMove(QWidget* parent, app::PageContext& context,
                                              std::vector<data::repositories::MoneyAccountBalance> accounts);
// Starts on the account at `chosen` of the list.
QCoro::Task<std::optional<Correction>> askCorrection(QWidget* parent, app::PageContext& context,
                                                     std::vector<data::repositories::MoneyAccountBalance> accounts,
                                                     std::size_t chosen = 0);

}  // namespace tamvio::features::money
