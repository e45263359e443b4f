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
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/hlc.h"
#include "core/json_object.h"
#include "core/moment.h"
#include "data/local/app_database.h"
#include "data/local/store/local_store.h"
#include "data/local/tables/invoice_lines_table.h"
#include "data/local/tables/items_table.h"
#include "data/local/tables/invoice_series_table.h"
#include "data/local/tables/sync_rejections_table.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/document_numbering.h"
#include "data/session/active_business.h"
#include "domain/billing/transaction_settings.h"
#include "domain/repeat/repeat_schedule.h"
#include "domain/rights/user_grid.h"

namespace tamvio::domain::tax {
struct InvoiceResult;
}

namespace tamvio::data::repositories {

struct BillDetail;

// A refused document given a new number: the old and new numbers as shown,
// and the refused records to send again (the renumbered one first).
struct Renumbered {
  std::string from;
  std::vector<std::string> resend;
  std::string to;

  friend bool operator==(const Renumbered&, const Renumbered&) = default;
};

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

  // ---- Document actions

  // The tax result of the lines for a party, as a sale of the current firm;
  // the lines are taken as they are, and nothing is checked or recorded.
  domain::tax::InvoiceResult preview(const std::optional<std::string>& partyId, const std::vector<BillLine>& lines);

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

  // The number prefixes and first numbers of the document and receipt kinds;
  // both maps replace the stored ones whole. Needs "settings". Refused, with
  // nothing recorded: a kind not numbered or a first number outside 1 to
  // 999999 ("Not a starting number for <kind>: <n>"), checked before any
  // prefix; an invalid prefix ("Not a prefix for <kind>: <prefix>"); a prefix
  // that overlaps another kind's (PrefixInUse with that kind), or whose
  // series on this device already numbers documents of another kind
  // (PrefixInUse with that kind).
  void saveTransactionPrefixes(const domain::billing::PrefixMap& prefixes,
                               const domain::billing::StartNumbers& startNumbers);
  // The kinds that already number documents or receipts under their own
  // series prefix on this device, with the given prefixes (none: the stored ones).
  std::set<std::string> startedKinds(const std::optional<domain::billing::PrefixMap>& prefixes = std::nullopt);
  // One bill or payment switch each; needs "settings".
  void saveAskSalesman(bool on);
  void saveLinkPayments(bool on);
  void saveOwnPurchaseNumber(bool on);
  void saveShippingCharge(bool on);

  // Per line of a bill: (sold, returned), in thousandths of the line's unit;
  // returned counts the final credit and debit notes made from the bill.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> returnable(const std::string& billId);
  // The serial numbers stored on a line.
  static std::vector<std::string> serialsOfLine(const local::InvoiceLine& line);
  // A credit note against a final sale, or a debit note against a final
  // supplier bill, for the chosen quantity of each bill line (bill line id to
  // thousandths of its unit) and the chosen serials; with a refund payment
  // of its total when a refund mode is given (always in cash for a walk-in
  // bill). Returns the note's id. Each serial counts once; a serial must be
  // on the bill line and not already returned from it.
  std::string createReturn(const std::string& billId, const std::map<std::string, std::int64_t>& quantities,
                           const std::string& notes, const std::optional<std::string>& refundAccountId,
                           const std::optional<std::string>& refundMode,
                           const std::map<std::string, std::vector<std::string>>& serials = {});

  // Cancels a final document (it stays listed, marked cancelled); refused
  // for a bill with final returns (BillHasReturns false). Needs the rights
  // of its kind and the grid's "cancel" in its firm.
  void cancelBill(const std::string& billId, const std::string& reason);
  // To the recycle bin and back, with the payments taken with the bill. Needs
  // the rights of its kind and "owner" or the grid's "delete" in its firm;
  // PeriodClosed for a bill dated on or before the closed-until date.
  void deleteBill(const std::string& billId);
  void restoreBill(const std::string& billId);
  // A payment to the recycle bin and back: "in" needs "billing" or
  // "collection", "out" needs "purchases"; then "owner" or the grid's "delete".
  void deletePayment(const std::string& paymentId);
  void restorePayment(const std::string& paymentId);
  // A binned party, item or staff member back from the recycle bin.
  void restore(std::string_view kind, const std::string& id);

  // Whether the server refused the record for its number (a bill's finalize
  // or a payment's create) and the server numbers the documents.
  bool canRenumber(const local::SyncRejection& rejection) const;
  // Gives a refused document a fresh shared number: the document row and
  // the refused record take it, the old number is kept for display. Needs a
  // writing device and the rights of the document, as any change does.
  Renumbered renumberRefused(const std::string& opId);
  // The number a document had before it was renumbered, if it was.
  std::optional<std::string> renumberedFrom(const std::string& documentId);

  // Saves a repeat bill (a template for a sale that recurs for one party):
  // a new one, active and made by this device, when no id is given. Needs
  // "billing" and at least one line. Returns the template's id.
  std::string saveRepeatBill(const std::optional<std::string>& templateId, const std::vector<BillLine>& lines,
                             const std::optional<std::string>& notes, const std::string& partyId,
                             const domain::repeat::RepeatSchedule& schedule);
  // A template line as stored: no serials, line id or source line.
  static core::JsonObject templateLineJson(const BillLine& line);
  // The lines of a template's stored JSON, in order (core::FormatError for a
  // value of the wrong kind).
  static std::vector<BillLine> templateLines(std::string_view linesJson);
  // Called with the template id, the due date and the refusal of a bill not made.
  using RepeatRefused = std::function<void(const std::string&, const std::string&, const std::exception&)>;
  // Makes the due bills of the active templates this device makes, oldest
  // date first, and returns their ids. A bill's id and its lines' ids come
  // from the template and the date, so a second try on any device finds the
  // same bill. A refused date is passed to onRefused and the run goes on
  // with the other dates and templates; dates in closed books are skipped.
  // Makes nothing, quietly, before the first pull after a restore, on a
  // view-only device or without "billing".
  std::vector<std::string> makeDueRepeatBills(const RepeatRefused& onRefused = {});
  void moveRepeatBill(const std::string& templateId, const std::string& makerDeviceId);
  void setRepeatBillActive(const std::string& templateId, bool active);
  void deleteRepeatBill(const std::string& templateId);

  // A sale bill for what is still to be billed on each final sale order of
  // the list, in the list's order; returns the ids of the bills made. Other
  // documents, and orders with nothing pending, make nothing. A refusal of a
  // bill ends the call; the bills made before it stay.
  std::vector<std::string> billsFromOrders(const std::vector<std::string>& orderIds);
  // A party's final bills of the type ("sale" or "purchase") with money
  // still due, oldest first: (bill id, due paise).
  std::vector<std::pair<std::string, std::int64_t>> openBills(const std::string& partyId, const std::string& type);
  // The item columns a price typed on a bill line changes, with the price
  // scaled from the line's unit to the item's price unit: the purchase or
  // the sale price and its tax flag where they differ, and a sale price's
  // MRP discount cleared. Empty when nothing differs.
  static core::JsonObject priceChangesFromLine(const local::Item& item, bool priceIncludesTax,
                                               std::int64_t unitPricePaise, bool purchaseSide,
                                               std::int64_t unitSizeMilli);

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
  // True only on the copy a bill preview hands to its maker: numbering then asks no server.
  bool previewing_ = false;

  // ---- Document actions
  struct PreviewCopy {};
  // The same business, device, user and clock, with previewing set.
  BillingRepository(const BillingRepository& source, PreviewCopy);
  // Previews running on this repository: it records nothing meanwhile.
  int openPreviews_ = 0;
  // Needs "settings"; records the stored transaction settings with the change merged in.
  void recordTransactionSettings(const domain::billing::TransactionSettingsChange& change);
  // NotAllowed(rights) when the grid keeps the user out of the document's
  // firm (a document without a firm is the first firm's).
  void requireFirm(const std::optional<std::string>& firm, std::vector<std::string> rights) const;
  // "owner", or a grid with a permission map allowing the action on one of the rows in the firm.
  void requireSavedChange(std::span<const std::string_view> rows, std::string_view action,
                          const std::optional<std::string>& firm) const;
  void bin(const std::string& billId, bool deleting);
  void binMoney(const std::string& paymentId, bool deleting);
  // The refused record's new payload and the old number, kept together with the document's update.
  void keepRenumbered(const local::SyncRejection& rejection, const core::JsonObject& payload,
                      const std::string& oldNumber);
};

}  // namespace tamvio::data::repositories
