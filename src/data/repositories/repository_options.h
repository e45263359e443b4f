#pragma once
// What a repository is built from besides the database and the clock: the
// signed-in user it acts for and the options fixed at its construction.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/repositories/document_numbering.h"
#include "domain/rights/user_grid.h"

namespace tamvio::core {
class Hlc;
}

namespace tamvio::data::repositories {

// The signed-in user the repository acts for. The rights are the plain rights
// the server gave (with "owner" and "admin" where they apply).
struct ActiveUser {
  ActiveUser(std::optional<std::string> id, std::string name, std::string phone, std::vector<std::string> rights,
             domain::rights::UserGrid grid)
      : id(std::move(id)), name(std::move(name)), phone(std::move(phone)), rights(std::move(rights)),
        grid(std::move(grid)) {}

  std::optional<std::string> id;
  std::string name;
  std::string phone;
  std::vector<std::string> rights;
  domain::rights::UserGrid grid;
};

// What a repository is given besides the business, the device and the user's
// rights and grid.
struct BillingRepositoryOptions {
  std::optional<std::string> booksClosedUntil{};   // yyyy-MM-dd; null: nothing is closed
  std::optional<std::string> firmId{};             // the current firm
  std::shared_ptr<core::Hlc> hlc{};                // null: a new clock on the series code and `now`
  SharedNumbers sharedNumbers{};                   // empty: every device numbers its own series
  std::optional<std::string> userId{};
};

}  // namespace tamvio::data::repositories
