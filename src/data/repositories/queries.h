#pragma once
// The read side of one open business database: it hands out one read module
// per area; a caller includes this header and the modules it calls. Writes
// nothing and holds nothing but the database: two instances over one
// database behave identically. Most reads are live views (`LiveQuery`), the
// rest return their result once. Every module can also be made on its own
// over the database, for code that reads one area only.
#include <memory>

namespace tamvio::data::local {
class AppDatabase;
}

namespace tamvio::data::repositories {

class DocumentReads;
class HomeReads;
class ItemReads;
class MoneyReads;
class PartyReads;
class PlaceReads;
class SettingsReads;
class StaffReads;
class SyncReads;

class Queries {
public:
  explicit Queries(local::AppDatabase& database);
  ~Queries();

  Queries(const Queries&) = delete;
  Queries& operator=(const Queries&) = delete;

  local::AppDatabase& database() const { return *database_; }

  // Document lists, bills, repeat bills, earlier versions, orders and reservations.
  const DocumentReads& documents() const { return *documents_; }
  // The home screen's day figures and period panels.
  const HomeReads& home() const { return *home_; }
  // Items, stock, batches and serial numbers, product history, unit costs.
  const ItemReads& items() const { return *items_; }
  // Money accounts, expenses, payments, service reminders, containers held.
  const MoneyReads& money() const { return *money_; }
  // Parties, balances, statements, loyalty, party prices, price lists.
  const PartyReads& parties() const { return *parties_; }
  // Firms, godowns, transfers.
  const PlaceReads& places() const { return *places_; }
  // The business row, taxes, GST filings.
  const SettingsReads& settings() const { return *settings_; }
  // Staff and attendance.
  const StaffReads& staff() const { return *staff_; }
  // Refused records and the outbox.
  const SyncReads& sync() const { return *sync_; }

private:
  local::AppDatabase* database_;
  std::unique_ptr<DocumentReads> documents_;
  std::unique_ptr<HomeReads> home_;
  std::unique_ptr<ItemReads> items_;
  std::unique_ptr<MoneyReads> money_;
  std::unique_ptr<PartyReads> parties_;
  std::unique_ptr<PlaceReads> places_;
  std::unique_ptr<SettingsReads> settings_;
  std::unique_ptr<StaffReads> staff_;
  std::unique_ptr<SyncReads> sync_;
};

}  // namespace tamvio::data::repositories
