#pragma once
// The write side of the open business: it owns the gate every record passes
// (the store, the device, the user and the checks) and hands out one command
// module per area; a caller includes this header and the modules it calls.
// No command writes a table itself: each checks the device and the user,
// reads what it needs, computes through the domain rules, builds operation
// records and hands them to the repository's LocalStore, which applies and
// queues them in one transaction. A refused command therefore leaves the
// database as it was (the one exception: a firm's new number code, recorded
// as soon as it is made).
//
// Everything is fixed at construction; the app builds a new repository when
// the business, the user, the user's rights or grid, the current firm, the
// closed-books date or the clock change. There are no fail-open defaults: the
// rights and the grid are required, and an empty rights list allows nothing.
// One thread; every call is synchronous.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "data/repositories/repository_options.h"

namespace tamvio::data::local {
class AppDatabase;
}
namespace tamvio::data::session {
struct ActiveBusiness;
}

namespace tamvio::data::repositories {

struct BillDetail;
class DocumentCommands;
class ItemCommands;
class MoneyCommands;
class PartyCommands;
class PlaceCommands;
class RepositoryGate;
class SettingsCommands;
class StaffCommands;

class BillingRepository {
public:
  using Clock = core::Clock;
  using Options = BillingRepositoryOptions;

  BillingRepository(std::string businessId, bool canWrite, local::AppDatabase& database, std::string makerDeviceId,
                    std::string seriesCode, std::optional<std::string> madeByName, std::vector<std::string> rights,
                    domain::rights::UserGrid grid, Clock now, Options options = {});

  // For the session's open business and active user: the user's name (the
  // phone when the name is blank) goes into documents; the user's id into
  // every record. A device without a series code may only view: it could
  // neither number its own series nor stamp records apart from other devices.
  BillingRepository(const session::ActiveBusiness& business, local::AppDatabase& database, const ActiveUser& user,
                    Clock now, Options options = {});
  ~BillingRepository();

  BillingRepository(const BillingRepository&) = delete;
  BillingRepository& operator=(const BillingRepository&) = delete;

  // Bills, returns, cancelling and the recycle bin, renumbering, repeat bills, orders, prefixes.
  DocumentCommands& documents() { return *documents_; }
  // Items, variants, barcodes, categories, bulk edits, imports.
  ItemCommands& items() { return *items_; }
  // Payments, expenses, money accounts, container returns, service reminders.
  MoneyCommands& money() { return *money_; }
  // Parties, party prices, price lists.
  PartyCommands& parties() { return *parties_; }
  // Firms, godowns, transfers.
  PlaceCommands& places() { return *places_; }
  // Business settings, tax set-up, closing books, a new business's set-up.
  SettingsCommands& settings() { return *settings_; }
  // Staff, attendance, advances, salaries.
  StaffCommands& staff() { return *staff_; }

  // A new time-ordered id (UUID version 7) on the repository's clock.
  std::string newId() const;
  // Whether the user holds the right; the device is not looked at.
  bool can(std::string_view right) const;
  // New bills get their numbers from the server when they are saved.
  bool sharesNumbers() const;

  // Saves a document through the repository it is handed and returns its id.
  using MakeDocument = std::function<std::string(BillingRepository&)>;
  // The document exactly as saving it would make it, with nothing of it kept:
  // `make` runs against a preview copy of this repository (whose shared
  // numbering asks no server) inside a transaction that is always rolled
  // back, outbox included. While it runs this repository records nothing
  // (PreviewOpen), so a real save is never numbered as a preview, mixed into
  // it or undone with it. The refusals of `make` pass unchanged; none when
  // the document cannot be read back.
  std::optional<BillDetail> previewBill(const MakeDocument& make);

private:
  struct PreviewCopy {};
  // The same business, device, user and clock, with previewing set.
  BillingRepository(const BillingRepository& source, PreviewCopy);
  explicit BillingRepository(std::unique_ptr<RepositoryGate> gate);

  // Declared in this order: every module holds the gate, and the documents
  // hold the items and the settings.
  std::unique_ptr<RepositoryGate> gate_;
  std::unique_ptr<ItemCommands> items_;
  std::unique_ptr<MoneyCommands> money_;
  std::unique_ptr<PartyCommands> parties_;
  std::unique_ptr<PlaceCommands> places_;
  std::unique_ptr<SettingsCommands> settings_;
  std::unique_ptr<StaffCommands> staff_;
  std::unique_ptr<DocumentCommands> documents_;
};

}  // namespace tamvio::data::repositories
