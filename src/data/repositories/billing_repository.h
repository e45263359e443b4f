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
#include <utility>
#include <vector>

#include "core/clock.h"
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
#include "data/repositories/masters_input.h"
#include "data/repositories/document_numbering.h"
#include "data/repositories/repeat_owed_date.h"
#include "data/session/active_business.h"
#include "domain/billing/transaction_settings.h"
#include "domain/products/product_settings.h"
#include "domain/products/variants.h"
#include "domain/repeat/repeat_schedule.h"
#include "domain/rights/user_grid.h"

namespace tamvio::domain::tax {
struct InvoiceResult;
}  // namespace tamvio::domain::tax
namespace tamvio::domain::billing {
struct AdditionalCharges;
struct BillField;
struct TransactionSettingsChange;
}  // namespace tamvio::domain::billing
namespace tamvio::domain::import {
enum class ImportKind;
struct ImportContext;
struct ImportRow;
}  // namespace tamvio::domain::import
namespace tamvio::domain::loyalty {
struct LoyaltySettings;
}
namespace tamvio::domain::printing {
struct PrintSetup;
}

namespace tamvio::data::local {
struct Item;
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

// ---- items: input records

// One batch of an item's opening stock, as the item form collects it.
struct OpeningBatch {
  std::string number;                   // as typed
  std::optional<std::string> expiryOn;  // yyyy-MM-dd
  std::int64_t qtyMilli = 0;

  // {"number", "expiry_on" (only when set), "qty_milli"}.
  core::JsonObject toJson() const;
};

// A new item: its own arguments and the item form's other columns.
struct NewItem {
  core::JsonObject extra = core::JsonObject::object();  // item column -> value
  std::string name{};
  std::int64_t salePricePaise = 0;
  std::optional<std::string> taxRateId{};
  bool trackStock = false;
  std::string unit = "pcs";
  std::optional<std::string> barcode{};
  std::optional<std::string> category{};
  std::optional<std::string> hsnSac{};
  std::optional<std::int64_t> lowStockMilli{};
  std::vector<OpeningBatch> openingBatches{};
  std::optional<std::string> openingDate{};  // yyyy-MM-dd; none: today
  std::optional<std::string> openingGodownId{};
  std::vector<std::string> openingSerials{};
  std::int64_t openingStockMilli = 0;
  bool priceIncludesTax = true;
};

// What an import recorded.
struct ImportResult {
  int added = 0;
  int updated = 0;

  friend bool operator==(const ImportResult&, const ImportResult&) = default;
};

// ---- settings: input records

// Each member given replaces its business column; none leaves it alone.
struct ProductSettingsChange {
  std::optional<std::int64_t> batchWarningDays{};
  std::optional<std::vector<domain::products::UnitConversionRule>> conversions{};
  std::optional<std::vector<domain::products::CustomField>> customFields{};
  std::optional<core::JsonObject> switches{};  // switch name -> bool
  std::optional<std::vector<domain::products::ShopUnit>> units{};
};

// ---- tax: input records

// A change of a tax group; a member left empty leaves its column alone.
struct TaxGroupChange {
  std::optional<bool> active{};
  bool clearSupplyKind = false;  // with supplyKind empty: clears the supply kind
  std::optional<std::string> label{};
  std::optional<std::vector<std::string>> partIds{};
  std::optional<std::string> supplyKind{};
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
  // New bills get their numbers from the server when they are saved.
  bool sharesNumbers() const { return static_cast<bool>(sharedNumbers_); }

  // Saves a new document, or a new version of a saved one (request.editing),
  // with the payments made with it; returns the document's id. Steps:
  //  1. a database restored from a backup and not yet synced: WaitingForRestoreSync;
  //  2. an edit: the owner, or a grid with a permission map that allows "edit"
  //     in the document's firm (else NotAllowed ["owner"]); only a final bill
  //     other than a credit or debit note; BillNotEditable when the stored
  //     bill is no longer the version the edit was made from ("changed"), has
  //     final returns ("returned") or a bill or order made from it
  //     ("billed"); PeriodClosed for a saved date on or before the
  //     closed-until date;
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
  // The totals createReturn would save for these quantities, taxed by the
  // same rule; none when no quantity is at least 1 thousandth. Checks
  // nothing else: the save refuses what it must.
  std::optional<domain::tax::InvoiceResult> previewReturn(const std::string& billId,
                                                          const std::map<std::string, std::int64_t>& quantities);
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
  // A binned party, item or staff member back from the recycle bin; an item
  // brings back the variants that went to the bin with it.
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
  // same bill. A refused date (closed books included) is passed to
  // onRefused, stays due on later runs until made or dismissed, and the run
  // goes on with the other dates and templates.
  // Makes nothing, quietly, before the first pull after a restore, on a
  // view-only device or without "billing".
  std::vector<std::string> makeDueRepeatBills(const RepeatRefused& onRefused = {});
  void moveRepeatBill(const std::string& templateId, const std::string& makerDeviceId);
  void setRepeatBillActive(const std::string& templateId, bool active);
  void deleteRepeatBill(const std::string& templateId);
  // The dates refused on this device and still due, by template in the
  // order they were made, oldest date first.
  std::vector<RepeatOwedDate> owedRepeatDates();
  // Gives up a refused date of a template: it is not made. Needs "billing".
  void dismissRepeatDate(const std::string& templateId, const std::string& date);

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
  // Keeps a price typed on a bill line on the item, through updateItem (its
  // rights and checks); the bill itself is already saved and stays.
  void setPriceFromLine(const std::string& itemId, bool priceIncludesTax, std::int64_t unitPricePaise,
                        bool purchaseSide, std::int64_t unitSizeMilli);

  // ---- items
  // Items, batches, stock adjustments, categories, variants, in-store
  // barcodes, bulk edits and sheet imports. Item changes take only the item
  // columns a screen may change (never the variant link, the id or clocks):
  // any other key is an argument error. Cost columns need "purchases".

  // A new item with its opening stock; returns its id.
  std::string addItem(const NewItem& item);
  // Records the changed columns (and the new sale price, when it changed).
  void updateItem(const std::string& itemId, const core::JsonObject& changes);
  // Whether the item has moved other than by its opening stock.
  bool hasStockMovements(const std::string& itemId);
  // One stock movement of the item; its date is now.
  void adjustStock(const std::string& itemId, std::int64_t qtyDeltaMilli, const std::string& note,
                   const std::optional<std::string>& godownId, const std::optional<std::string>& batchId = std::nullopt,
                   const std::vector<std::string>& serials = {});
  // The batch of the item with that number (as every device names it); returns its id.
  std::string saveBatch(const std::optional<std::string>& expiryOn, const std::string& itemId,
                        const std::string& number);
  // To the recycle bin, with the item's live variants in the same
  // transaction: a variant left without its parent would still hold stock
  // while the lists and the product page hid it. Needs "items" and the grid's
  // "delete" on "items" in the current firm.
  void deleteItem(const std::string& itemId);
  // A null category clears it. Both need "items" and the grid's "edit" on "items".
  void moveToCategory(const std::vector<std::string>& itemIds, const std::optional<std::string>& category);
  void renameCategory(const std::string& oldName, const std::optional<std::string>& newName);

  // Splits a product into variants along one or two options; returns the
  // new variants' ids in request order. At most 100 new pairs per call.
  std::vector<std::string> makeVariants(const std::string& firstOption, const std::string& secondOption,
                                        const std::string& parentItemId,
                                        const std::vector<domain::products::VariantPair>& pairs);
  // In-store codes for the listed items that have none; returns how many got one.
  int makeBarcodes(const std::vector<std::string>& itemIds);
  // The code the item form proposes; records nothing.
  std::string nextInStoreBarcode();

  // Many items' changes in one transaction, in the order given.
  void bulkUpdateItems(const std::vector<std::pair<std::string, core::JsonObject>>& changes);

  // What the sheet rules need from the database.
  domain::import::ImportContext importContext(domain::import::ImportKind kind);
  // The good rows of a checked sheet, 200 rows per transaction; `progress`
  // gets the rows done after each one. Earlier chunks stay when a later one fails.
  ImportResult importRows(domain::import::ImportKind kind, const std::vector<domain::import::ImportRow>& rows,
                          const std::function<void(int)>& progress, bool updateExisting);

  // ---- settings
  // The business record's settings columns. The closed-books date and the
  // firm and godown switches are not among them: they change only through
  // their own methods and checks.
  void updateBusiness(const core::JsonObject& columns);
  void saveLoyalty(const domain::loyalty::LoyaltySettings& settings);
  // The setup's own members replace the stored ones; other members stay.
  void savePrintSetup(const domain::printing::PrintSetup& setup);
  // The given tax switches set on the stored ones; switches not given stay.
  void saveTaxSettings(const std::vector<std::pair<std::string, bool>>& switches);
  void saveBillFields(const std::map<std::string, domain::billing::BillField, std::less<>>& fields);
  void saveProductSettings(const ProductSettingsChange& change);
  void saveShippingLabel(const std::string& label);
  void saveDocumentNames(const std::map<std::string, std::string, std::less<>>& titles,
                         std::optional<bool> billOfSupplyNoTax);
  void saveCharges(const domain::billing::AdditionalCharges& charges);
  // Needs "users" and "settings"; null reopens every date.
  void closeBooks(const std::optional<std::string>& date);
  // Owner only.
  void markGstFiled(const std::string& arn, const std::string& filedOn, const std::string& period,
                    const std::string& returnType);
  void unmarkGstFiled(const std::string& filingId);

  // ---- tax
  std::string addTaxGroup(const std::string& label, const std::vector<std::string>& componentIds,
                          const std::optional<std::string>& supplyKind);
  void updateTaxGroup(const std::string& groupId, const TaxGroupChange& change);
  std::string addTaxComponent(const std::string& kind, const std::string& label, std::int64_t rateMilliPct);
  void updateTaxComponent(const std::string& componentId, std::optional<bool> active,
                          const std::optional<std::string>& label);
  // Built-in components for a business that has none; false when nothing was made.
  bool ensureTaxParts();
  // A null id makes a new rate; returns the rate's id.
  std::string saveTdsTcsRate(const std::optional<std::string>& id, bool active, const std::string& kind,
                             std::int64_t rateMilliPct, const std::string& name);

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
  // The current firm for the main place, a godown without a firm or an unknown godown.
  std::optional<std::string> godownFirm(const std::optional<std::string>& godownId);
  void ensureFirstFirm();
  void recordBusinessFlag(std::string_view flag, bool on);
  // The "cancel" record of a money document, stamped now.
  void recordCancel(std::string entity, const std::string& id);

  // ---- items (private)
  // NotAllowed ["purchases"] when the columns hold a cost column and the user may not set costs.
  void requireCostRight(const core::JsonObject& columns) const;
  // BarcodeTaken when another live item holds the barcode.
  void checkBarcode(const std::optional<std::string>& barcode, const std::string& itemId);
  // The item update and, for a new sale price, the price history record.
  void itemChangeRecords(const std::string& itemId, const core::JsonObject& changes, const std::string& effectiveAt,
                         std::vector<local::SyncOp>& records);
  core::JsonObject variantFields(const local::Item& parent) const;
  std::int64_t lastInStoreNumber();
  // ---- settings (private)
  // One business update of the columns; no column list is applied here.
  void recordBusinessUpdate(core::JsonObject columns);
  // Needs "settings"; records the stored transaction settings with the change merged in.
  void saveTransactionSettings(const domain::billing::TransactionSettingsChange& change);
  // ---- tax (private)
  std::int64_t checkGroup(const std::vector<std::string>& componentIds);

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

  // ---- Document actions
  struct PreviewCopy {};
  // The same business, device, user and clock, with previewing set.
  BillingRepository(const BillingRepository& source, PreviewCopy);
  // Previews running on this repository: it records nothing meanwhile.
  int openPreviews_ = 0;
  // NotAllowed(rights) when the grid keeps the user out of the document's
  // firm (a document without a firm is the first firm's).
  void requireFirm(const std::optional<std::string>& firm, std::vector<std::string> rights = {"billing"}) const;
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
