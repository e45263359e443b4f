#pragma once
// What every write of the open business shares: the store the records go
// to, who and where they come from (business, device, series, user and the
// user's rights and grid, the current firm), the write flag, the
// closed-books date, the clock and its HLC, shared numbering and the bill
// preview state; and the checks and the stamping every record passes.
//
// One gate per repository, fixed at construction and owned by it; the
// command modules hold a reference to it. Only the modules (friends) reach
// its state and its checks, so a screen sees nothing here but the few
// questions any caller may ask.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/hlc.h"
#include "core/json_object.h"
#include "data/local/store/local_store.h"
#include "data/local/tables/invoice_series_table.h"
#include "data/repositories/document_numbering.h"
#include "data/repositories/repository_options.h"
#include "domain/billing/transaction_settings.h"
#include "domain/rights/user_grid.h"

namespace tamvio::data::local {
class AppDatabase;
}

namespace tamvio::data::repositories {

class RepositoryGate {
public:
  using Clock = core::Clock;
  using Options = BillingRepositoryOptions;

  RepositoryGate(std::string businessId, bool canWrite, local::AppDatabase& database, std::string makerDeviceId,
                 std::string seriesCode, std::optional<std::string> madeByName, std::vector<std::string> rights,
                 domain::rights::UserGrid grid, Clock now, Options options);

  RepositoryGate(const RepositoryGate&) = delete;
  RepositoryGate& operator=(const RepositoryGate&) = delete;

  // A new time-ordered id (UUID version 7) on the repository's clock.
  std::string newId() const;
  // Whether the user holds the right; the device is not looked at.
  bool can(std::string_view right) const;
  // New bills get their numbers from the server when they are saved.
  bool sharesNumbers() const { return static_cast<bool>(sharedNumbers_); }

private:
  friend class BillingRepository;
  friend class DocumentCommands;
  friend class ItemCommands;
  friend class MoneyCommands;
  friend class PartyCommands;
  friend class PlaceCommands;
  friend class SettingsCommands;
  friend class StaffCommands;

  struct PreviewCopy {};
  // The same business, device, user and clock, with previewing set.
  RepositoryGate(const RepositoryGate& source, PreviewCopy);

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
  // NotAllowed(rights) when the grid keeps the user out of the document's
  // firm (a document without a firm is the first firm's).
  void requireFirm(const std::optional<std::string>& firm, std::vector<std::string> rights = {"billing"}) const;
  // "owner", or a grid with a permission map allowing the action on one of the rows in the firm.
  void requireSavedChange(std::span<const std::string_view> rows, std::string_view action,
                          const std::optional<std::string>& firm) const;
  // The first firm's id stands for documents without a firm.
  std::string firstFirmId() const;
  // The current firm for the main place, a godown without a firm or an unknown godown.
  std::optional<std::string> godownFirm(const std::optional<std::string>& godownId);
  // The "cancel" record of a money document, stamped now.
  void recordCancel(std::string entity, const std::string& id);

  // Numbering in two steps. askForNumber runs before the write transaction:
  // it records the firm's code and, under shared numbering, asks the server
  // (no network wait holds the file's write lock). numberFor then runs inside
  // the transaction that records the document, so that the highest number it
  // reads cannot be taken by another writer before the insert.
  std::optional<SharedNumber> askForNumber(std::string_view kind, const std::optional<std::string>& firm);
  TakenNumber numberFor(std::string_view kind, const std::optional<std::string>& firm,
                        const std::optional<SharedNumber>& answer);
  // A receipt number from the server's shared numbers; NeedsInternetToNumber when the ask fails.
  SharedNumber sharedReceiptNumber(std::string_view kind, const std::optional<std::string>& firm);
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
  // True only on the copy a bill preview hands to its maker: numbering then asks no server.
  bool previewing_ = false;
  // Previews running on this repository: it records nothing meanwhile.
  int openPreviews_ = 0;
};

}  // namespace tamvio::data::repositories
