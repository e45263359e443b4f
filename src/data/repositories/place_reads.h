#pragma once
// The reads of places: firms, godowns, stock transfers between them, and
// whether the godowns hold stock at all. Owned by Queries and reached
// through places(); it holds nothing but the database, so a copy reads the
// same.
#include <optional>
#include <string>
#include <vector>

#include "data/local/tables/firms_table.h"
#include "data/local/tables/godowns_table.h"
#include "data/repositories/item_stock.h"
#include "data/repositories/live_query.h"
#include "data/repositories/visible_firms.h"

namespace tamvio::data::local {
class AppDatabase;
}

namespace tamvio::data::repositories {

class PlaceReads {
public:
  explicit PlaceReads(local::AppDatabase& database) : database_(&database) {}

  // Active firms (all with `all`), by name without regard to case.
  LiveQuery<std::vector<local::Firm>> firms(bool all = false) const;
  // Narrowed, when given, to the godowns of the visible firms (a godown
  // without a firm counts as the first firm's).
  LiveQuery<std::vector<local::Godown>> godowns(bool all = false,
                                                const std::optional<VisibleFirms>& firms = std::nullopt) const;
  // The 200 newest transfers of every status; narrowed, when given, to the
  // visible firms' transfers (one without a firm counts as the first firm's).
  LiveQuery<std::vector<TransferSummary>> transfers(const std::optional<VisibleFirms>& firms = std::nullopt) const;
  // One transfer's lines in the order they were entered.
  std::vector<TransferLineRow> transferLines(const std::string& transferId) const;
  // Whether some item has a balance other than 0 in some godown.
  bool godownsHoldStock() const;

private:
  local::AppDatabase* database_;
};

}  // namespace tamvio::data::repositories
