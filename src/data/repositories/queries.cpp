/*
 * Builds each read module over the one database the caller passes in and ties their lifetimes to
 * this object, while the database itself is only pointed to, so it must outlive both.
 */
#include "data/repositories/queries.h"

#include "data/repositories/document_reads.h"
#include "data/repositories/home_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/place_reads.h"
#include "data/repositories/settings_reads.h"
#include "data/repositories/staff_reads.h"
#include "data/repositories/sync_reads.h"

namespace tamvio::data::repositories {

Queries::Queries(local::AppDatabase& database)
    : database_(&database),
      documents_(std::make_unique<DocumentReads>(database)),
      home_(std::make_unique<HomeReads>(database)),
      items_(std::make_unique<ItemReads>(database)),
      money_(std::make_unique<MoneyReads>(database)),
      parties_(std::make_unique<PartyReads>(database)),
      places_(std::make_unique<PlaceReads>(database)),
      settings_(std::make_unique<SettingsReads>(database)),
      staff_(std::make_unique<StaffReads>(database)),
      sync_(std::make_unique<SyncReads>(database)) {}

// Defined here, where the module headers are included, because the header only forward-declares
// the modules and `unique_ptr` needs the complete type to delete one.
Queries::~Queries() = default;

}  // namespace tamvio::data::repositories
