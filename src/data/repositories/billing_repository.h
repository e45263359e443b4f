#pragma once
// The write side of the open business: one method per user action. No method
// writes a table itself: each checks the device and the user, reads what it
// needs, computes through the domain rules, builds operation records and
// hands them to its own LocalStore, which applies and queues them in one
// transaction. A refused method therefore leaves the database as it was
// (the one exception: a firm's new number code, recorded as soon as it is made).
//
// Everything is fixed at construction; the app builds a new repository when
// the business, the user, the user's rights or grid, the current firm, the
// closed-books date or the clock change. There are no fail-open defaults: the
// rights and the grid are required, and an empty rights list allows nothing.
// One thread; every call is synchronous.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/hlc.h"
#include "core/json_object.h"
#include "core/moment.h"
#include "data/local/app_database.h"
#include "data/local/store/local_store.h"
#include "data/local/tables/invoice_series_table.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/document_numbering.h"
#include "data/session/active_business.h"
#include "domain/rights/user_grid.h"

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

  BillingRepository(const BillingRepository&) = delete;
  BillingRepository& operator=(const BillingRepository&) = delete;

  // A new time-ordered id (UUID version 7) on the repository's clock.
  std::string newId() const;
  // Whether the user holds the right; the device is not looked at.
  bool can(std::string_view right) const;

  // Saves a new document, or a new version of a saved one (request.editing),
  // with the payments made with it; returns the document's id. Steps:
  //  1. a database restored from a backup and not yet synced: WaitingForRestoreSync;
  //  2. an edit: the owner, or a grid with a permission map that allows "edit"
  //     in the document's firm (else NotAllowed ["owner"]); only a final bill
  //     other than a credit or debit note; PeriodClosed for a saved date on or
  //     before the closed-until date;
  //  3. rights by kind (ReadOnlyDevice first), the grid's "create" for a new
  //     document, the party rules, the firm restriction (NotAllowed ["billing"]);
  //  4. tax context, batch and supply-kind details, tax (InvalidTaxInput);
  //  5. the due date, the closed books for the document date, the money paid
  //     now and its parts; all of these before a number is taken, so that a
  //     refused document never uses up a shared number;
  //  6. the number (NeedsInternetToNumber), then the records: the new series
  //     (if any), the document, one payment per part, recorded together.
  std::string createBill(const std::vector<BillLine>& lines, const BillRequest& request = {});

  // The printed number the next document of the kind would get; reserves and
  // records nothing. A null firm means the current firm.
  std::string nextNumber(std::string_view kind, const std::optional<std::string>& firmId = std::nullopt);
  // The printed next receipt number of a direction ("in" or "out"); records nothing.
  std::string nextReceiptNumber(std::string_view direction);

private:
  struct OwnSeries {
    local::InvoiceSery series;
    std::optional<local::SyncOp> record;
  };

  // The gate of every record: ReadOnlyDevice, then PeriodClosed, then a
  // record with a new op id, the clock's next stamp and the user's id.
  local::SyncOp op(std::string entity, std::string opType, std::string entityId, core::JsonObject payload);
  // ReadOnlyDevice on a view-only device, else NotAllowed unless one of the rights is held.
  void require(std::vector<std::string> rights) const;
  // NotAllowed(rows) unless the grid, narrowed to the firm, allows the action on one of the rows.
  void requireAction(std::span<const std::string_view> rows, std::string_view action,
                     const std::optional<std::string>& firm) const;
  // The first firm's id stands for documents without a firm.
  std::string firstFirmId() const;

  TakenNumber numberFor(std::string_view kind, const std::optional<std::string>& firm);
  OwnSeries ownSeries(std::string_view kind, const std::optional<std::string>& firm, bool dryRun);
  std::optional<std::string> firmCode(const std::optional<std::string>& firm, bool dryRun);
  std::optional<std::string> transactionSettings();

  local::AppDatabase& database_;
  local::LocalStore store_;
  std::string businessId_;
  std::string makerDeviceId_;
  std::string seriesCode_;
  bool canWrite_;
  SharedNumbers sharedNumbers_;
  std::optional<std::string> booksClosedUntil_;
  std::optional<std::string> userId_;
  std::optional<std::string> madeByName_;
  std::vector<std::string> rights_;
  domain::rights::UserGrid grid_;
  std::optional<std::string> firmId_;
  std::shared_ptr<core::Hlc> hlc_;
  Clock now_;
  // True only while a bill preview runs: numbering then asks no server.
  bool previewing_ = false;
};

}  // namespace tamvio::data::repositories
