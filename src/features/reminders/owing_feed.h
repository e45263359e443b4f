#pragma once
// The ageing of every party's dues as of a day, as a live query: worked out
// again after each committed change of what it reads, so that a payment or a
// bill moves a customer on the reminders page at once.
#include <memory>
#include <string>
#include <vector>

#include "data/repositories/live_query.h"
#include "data/repositories/party_rows.h"

namespace tamvio::features::reminders {

// Held by the query: the database lives as long as the query does.
data::repositories::LiveQuery<std::vector<data::repositories::AgeingRow>> owingOn(
    std::shared_ptr<data::local::AppDatabase> database, std::string day);

}  // namespace tamvio::features::reminders
