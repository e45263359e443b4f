#include "features/reminders/owing_feed.h"

// The cost books name a member "slots", which Qt's keyword macro (from the
// precompiled header) would eat.
#pragma push_macro("slots")
#undef slots
#include "data/repositories/report_queries.h"
#pragma pop_macro("slots")

namespace tamvio::features::reminders {

namespace repo = data::repositories;

repo::LiveQuery<std::vector<repo::AgeingRow>> owingOn(std::shared_ptr<data::local::AppDatabase> database,
                                                      std::string day) {
  data::local::AppDatabase& held = *database;
  // The whole business: a reminder is about what the customer owes the shop, whichever firm billed it.
  return repo::LiveQuery<std::vector<repo::AgeingRow>>(
      held, {"ledger_entries", "parties", "invoices", "invoice_series"},
      [database = std::move(database), day = std::move(day)] {
        return repo::ReportQueries(*database, std::nullopt).ageing(day);
      });
}

}  // namespace tamvio::features::reminders
