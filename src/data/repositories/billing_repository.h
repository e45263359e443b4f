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
#include <utility>
#include <vector>

#include "core/hlc.h"
#include "core/json_object.h"
#include "core/moment.h"
#include "data/local/app_database.h"
#include "data/local/store/local_store.h"
#include "data/local/tables/invoice_series_table.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/masters_input.h"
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
  std::shared_ptr<core::Hlc> hlc{};                // null: a new clock on the series code
  SharedNumbers sharedNumbers{};                   // empty: every device numbers its own series
  std::optional<std::string> userId{};
  std::function<core::Moment()> now{};             // empty: the system clock
};

class BillingRepository {
public:
  using Clock = std::function<core::Moment()>;
  using Options = BillingRepositoryOptions;

  BillingRepository(std::string businessId, bool canWrite, local::AppDatabase& database, std::string makerDeviceId,
                    std::string seriesCode, std::optional<std::string> madeByName, std::vector<std::string> rights,
                    domain::rights::UserGrid grid, Options options = {});

  // For the session's open business and active user: the user's name (the
  // phone when the name is blank) goes into documents; the user's id into
  // every record. A device without a series code may only view: it could
  // neither number its own series nor stamp records apart from other devices.
  BillingRepository(const session::ActiveBusiness& business, local::AppDatabase& database, const ActiveUser& user,
                    Options options = {});

  BillingRepository(const BillingRepository&) = delete;
  BillingRepository& operator=(const BillingRepository&) = delete;

  // A new time-ordered id (UUID version 7).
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

  // ---- masters: payments, money accounts and expenses; parties and prices;
  // staff and attendance; firms, godowns and transfers; a new business's set-up


  // Money received from a party ("billing" or "collection"), set against its
  // open sale bills oldest first, or as bills and linked say; a null date is today.
  void receivePayment(std::int64_t amountPaise, const std::optional<std::string>& date, const std::string& mode,
                      const std::string& partyId, const ReceiptOptions& options = {});
  // Money paid to a party ("purchases"), set against its open supplier bills.
  void payOut(std::int64_t amountPaise, const std::string& mode, const std::string& partyId,
              const std::optional<std::string>& reference, const PayOutOptions& options = {});
  // The rights of the payment's direction, and its firm, are checked.
  void cancelPayment(const std::string& paymentId);

  std::string addExpense(std::int64_t amountPaise, const std::string& category, const std::string& date,
                         const std::string& mode, const std::optional<std::string>& accountId = std::nullopt,
                         const std::optional<std::string>& note = std::nullopt);
  void cancelExpense(const std::string& expenseId);

  std::string addMoneyAccount(const std::optional<std::string>& bankLast4, const std::string& kind,
                              const std::string& name, std::int64_t openingBalancePaise);
  // An empty map records nothing.
  void updateMoneyAccount(const std::string& accountId, const core::JsonObject& changes);
  // AccountHasBalance while its bank or cash ledger holds money.
  void deleteMoneyAccount(const std::string& accountId);
  // Debit less credit of the kind's ledger for the account (null: the entries without one).
  std::int64_t moneyBalance(std::string_view kind, const std::optional<std::string>& accountId);
  void moveMoney(std::int64_t amountPaise, const std::optional<std::string>& fromAccountId, const std::string& fromKind,
                 const std::optional<std::string>& note, const std::optional<std::string>& toAccountId,
                 const std::string& toKind);
  // Records the difference between the actual balance and the books (nothing when none).
  void correctBalance(const std::optional<std::string>& accountId, std::int64_t actualPaise, const std::string& kind,
                      const std::optional<std::string>& note);
  void containerReturn(const std::string& containerItemId, const std::string& partyId, std::int64_t qtyMilli);
  void serviceReminder(const std::string& invoiceLineId, const std::optional<std::string>& doneOn,
                       const std::optional<std::string>& snoozedUntil);

  std::string addParty(const std::string& name, const std::optional<std::string>& phone,
                       const PartyOptions& options = {});
  void updateParty(const std::string& partyId, const core::JsonObject& changes);
  // All stored together or none.
  void setPartyPrices(const std::vector<PartyPrice>& prices);
  void setListPrice(const std::string& priceListId, const std::string& itemId,
                    const std::optional<std::int64_t>& pricePaise, bool includesTax);
  std::string savePriceList(const std::optional<std::string>& priceListId, const std::string& name);
  void deletePriceList(const std::string& priceListId);

  std::string saveStaff(const core::JsonObject& values, const std::optional<std::string>& staffId = std::nullopt);
  void deleteStaff(const std::string& staffId);
  // "attendance", or a user marking their own staff row for today.
  void markDay(const std::string& staffId, const std::string& date, const DayMarks& marks = {});
  void clockIn(const std::string& staffId);
  void clockOut(const std::string& staffId);
  void giveAdvance(std::int64_t amountPaise, const std::string& mode, const std::string& staffId,
                   const std::optional<std::string>& accountId = std::nullopt);
  void paySalary(const std::optional<std::string>& accountId, std::int64_t advanceDeductedPaise,
                 std::int64_t amountPaise, const std::string& mode, const std::string& month,
                 const std::string& staffId);
  void cancelStaffPayment(const std::string& staffPaymentId);

  std::string saveFirm(const core::JsonObject& values, const std::optional<std::string>& firmId);
  std::string saveGodown(const core::JsonObject& values, const std::optional<std::string>& godownId);
  // GodownsNeedFirms (on without multiple firms), GodownsHoldStock (off while a godown holds stock).
  void setMultiGodown(bool on);
  // On makes the first firm; off: FirmsInUse while multiple godowns are on or two firms are active.
  void setMultiFirm(bool on);
  // Start-up: a business with godowns but multiple godowns off hands its
  // godowns without a firm to the first firm and switches both flags on, once
  // per business on this device; does nothing for a user without "settings".
  void moveGodownShopToFirms();
  // A null godown is the main place; returns the transfer's id.
  std::string createTransfer(const std::string& date, const std::optional<std::string>& fromGodownId,
                             const std::vector<TransferLineInput>& lines, const std::optional<std::string>& note,
                             const std::optional<std::string>& toGodownId);
  void cancelTransfer(const std::string& transferId);

  // The profile into the business row, the built-in tax components and
  // groups, and the device's first bill series: all or nothing.
  void prepareNewBusiness(const core::JsonObject& profile);

private:
  struct PaymentInput;
  void payment(const PaymentInput& input);
  // NotAllowed(["billing"]) unless the user may work in the firm (none: the first firm).
  void requireFirm(const std::optional<std::string>& firm) const;
  // The current firm for the main place, a godown without a firm or an unknown godown.
  std::optional<std::string> godownFirm(const std::optional<std::string>& godownId);
  void ensureFirstFirm();
  void recordBusinessFlag(std::string_view flag, bool on);
  // The "cancel" record of a money document, stamped now.
  void recordCancel(std::string entity, const std::string& id);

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
