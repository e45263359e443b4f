#pragma once
// The reads that screens and providers need, over one open business database.
// Writes nothing and holds nothing but the database: two instances over one
// database behave identically. Most reads are live views (`LiveQuery`), the
// rest return their result once.
//
// Place keys name where stock or documents count: "" = the main place (rows
// without a godown), "firm:" + id = that firm, "firm1:" + id = the business's
// first firm, which also owns rows without a firm, any other text = a godown.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/firms_table.h"
#include "data/local/tables/godowns_table.h"
#include "data/local/tables/gst_filings_table.h"
#include "data/local/tables/invoice_versions_table.h"
#include "data/local/tables/price_lists_table.h"
#include "data/local/tables/sync_rejections_table.h"
#include "data/local/tables/tax_components_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/local/tables/tds_tcs_rates_table.h"
#include "data/repositories/batch_serial.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/bill_summary.h"
#include "data/repositories/binned_bill.h"
#include "data/repositories/counter_closing.h"
#include "data/repositories/item_list_row.h"
#include "data/repositories/item_stock.h"
#include "data/repositories/money_rows.h"
#include "data/repositories/party_balance_rows.h"
#include "data/repositories/price_rows.h"
#include "data/repositories/repeat_bill_row.h"
#include "data/repositories/product_move.h"
#include "data/repositories/service_due.h"
#include "data/repositories/staff_rows.h"
#include "data/repositories/dashboard.h"
#include "data/repositories/live_query.h"
#include "data/repositories/order_reads.h"
#include "data/repositories/payment_detail.h"
#include "domain/loyalty/loyalty_settings.h"

namespace tamvio::data::repositories {

// A place given where only a firm key with a well-formed firm id will do.
class NotAFirm : public std::invalid_argument {
public:
  explicit NotAFirm(const std::string& place) : std::invalid_argument("Not a firm: " + place) {}
};

// A row filter for one place: SQL of our own with at most one "?", and the
// value to bind to it (none for the main place).
struct PlaceCondition {
  std::string condition;
  std::optional<std::string> id{};

  friend bool operator==(const PlaceCondition&, const PlaceCondition&) = default;
};

// The firms a user may see: a document without a firm counts as the first firm's.
struct VisibleFirms {
  std::string firstFirmId;
  std::vector<std::string> firmIds{};
};

// What a document list shows; every filter left empty is not applied.
struct BillFilter {
  std::string type = "sale";
  std::optional<std::string> partyId{};
  // None: everything but the recycle bin.
  std::optional<std::string> status{};
  std::optional<std::string> from{};  // yyyy-MM-dd, inclusive
  std::optional<std::string> to{};    // yyyy-MM-dd, inclusive
  // Matched, as typed, against numbers, names, phones, supplier bill numbers,
  // filled bill fields and the total in whole rupees.
  std::optional<std::string> search{};
  std::int64_t limit = 200;
  std::optional<std::string> createdBy{};
  std::optional<VisibleFirms> firms{};
  // Only final sales and purchases with money still due (BillSummary::duePaise
  // above 0), narrowed in the select so that the rest is never read.
  bool dueOnly = false;
};

class Queries {
public:
  explicit Queries(local::AppDatabase& database) : database_(&database) {}

  local::AppDatabase& database() const { return *database_; }

  // The filter of a place key; with an alias every column is prefixed by it.
  static PlaceCondition placeSql(std::string_view place, std::string_view alias = {});
  // The SQL with every FROM or JOIN of invoices, ledger_entries,
  // stock_movements, payments and expenses narrowed to the firm of the key;
  // unchanged without a key. NotAFirm unless the key is a firm key whose id
  // is a canonical lower-case UUID.
  static std::string scopedTo(std::string_view sql, const std::optional<std::string>& place);
  // The same narrowed to the documents of any of the firm keys; unchanged
  // for an empty list.
  static std::string scopedTo(std::string_view sql, const std::vector<std::string>& places);

  // ---- Document lists and payment detail

  // Newest saved first, higher number first among equals.
  LiveQuery<std::vector<BillSummary>> bills(BillFilter filter = {}) const;
  // The documents `bills` lists, in its order, as keys: what is due is worked
  // out for each and nothing else is read, so that a list of 100 000 is
  // counted and summed at once and its rows are read only as they are shown.
  LiveQuery<std::vector<BillKey>> billKeys(BillFilter filter) const;
  // The documents at those rows, in the order given; none for a row whose
  // document is gone.
  std::vector<std::optional<BillSummary>> billsAt(const std::vector<std::int64_t>& rowIds) const;
  // The recycle bin's documents, last binned first (the higher number first
  // among equals).
  LiveQuery<std::vector<BinnedBill>> deletedBills() const;
  // None while no payment has the id. Runs again only when payments change.
  LiveQuery<std::optional<PaymentDetail>> payment(std::string paymentId) const;
  // Active firms (all with `all`), by name without regard to case.
  LiveQuery<std::vector<local::Firm>> firms(bool all = false) const;
  LiveQuery<std::optional<local::BusinessData>> business() const;

  // ---- Bill preview

  // One document read once, inside whatever transaction is open (the bill
  // preview reads what it has just written); none when the document or its
  // series row is missing.
  std::optional<BillDetail> billNow(const std::string& id) const;
  // Whether some item has a balance other than 0 in some godown.
  bool godownsHoldStock() const;

  // ---- Bills

  // None while the document or its series row is missing.
  LiveQuery<std::optional<BillDetail>> bill(std::string invoiceId) const;
  // By number (dashes optional), party name or any bill-field value, the
  // typed text matching literally; the 20 most recently finalised documents
  // of any type outside the recycle bin.
  // Narrowed, when given, to one creator's documents and to the visible firms.
  std::vector<BillSummary> findBills(std::string_view search, const std::optional<std::string>& createdBy = std::nullopt,
                                     const std::optional<VisibleFirms>& firms = std::nullopt) const;
  // The distinct values a bill field has held on any document, the one of
  // the latest-dated document first; at most 200.
  std::vector<std::string> billFieldValues(std::string_view fieldName) const;
  // Schedules not deleted whose party exists, by party name, then start.
  LiveQuery<std::vector<RepeatBillRow>> repeatBills() const;

  // ---- Items and stock

  // Items not deleted whose name holds the text (literally) or whose barcode
  // is the trimmed text, by name without regard to case.
  LiveQuery<std::vector<ItemStock>> items(std::string search = {}) const;
  // One item by id, binned or not, with its stock and tax rate; none for an unknown id.
  LiveQuery<std::optional<ItemStock>> item(std::string itemId) const;
  // Items not deleted that are not the parent of variants, with their own
  // stock and tax rate, by name without regard to case. A stock movement
  // sums again the movements of the items it touched and makes their rows
  // anew; the list shares every other row with the last one. Only a change
  // of the items or tax rates reads the rows.
  LiveQuery<std::shared_ptr<const ItemStockList>> sellableItems() const;
  // The live variants of a product, by name without regard to case.
  LiveQuery<std::vector<ItemStock>> variantsOf(std::string parentId) const;
  // The items list: only the columns a row shows, for the same items and in
  // the same order as `items`. It follows the items and tax rates only; the
  // stock comes from `stockTotals`, so that a movement does not read the rows.
  LiveQuery<std::vector<ItemListRow>> itemList(std::string search = {}) const;
  // Every item's stock and its live variants' per parent, in two grouped
  // passes over the movements.
  LiveQuery<StockTotals> stockTotals() const;
  // Once, not live: the first rows of `itemList`, and the stock of a few
  // items (with their live variants'), for a list to draw before the whole
  // result is read.
  std::vector<ItemListRow> itemListHead(std::string_view search, std::int64_t limit) const;
  StockTotals stockOf(const std::vector<std::string>& itemIds) const;
  // Stock of an item in one spot: no godown is the main place; with a firm,
  // movements without a firm count as `firstFirmId`'s.
  std::int64_t stockHere(const std::string& itemId, const std::optional<std::string>& firmId,
                         const std::optional<std::string>& godownId, const std::string& firstFirmId) const;
  // Items without movements in the place are absent.
  LiveQuery<std::map<std::string, std::int64_t>> stockInPlace(std::string_view place) const;
  // Keyed by godown (none: the main place) or by firm (none: no firm); a
  // group that nets to 0 keeps its entry.
  LiveQuery<std::map<std::optional<std::string>, std::int64_t>> stockByGodown(std::string itemId) const;
  LiveQuery<std::map<std::optional<std::string>, std::int64_t>> stockByFirm(std::string itemId) const;
  // Narrowed, when given, to the godowns of the visible firms (a godown
  // without a firm counts as the first firm's).
  LiveQuery<std::vector<local::Godown>> godowns(bool all = false,
                                                const std::optional<VisibleFirms>& firms = std::nullopt) const;
  // The 200 newest transfers of every status; narrowed, when given, to the
  // visible firms' transfers (one without a firm counts as the first firm's).
  LiveQuery<std::vector<TransferSummary>> transfers(const std::optional<VisibleFirms>& firms = std::nullopt) const;
  // One transfer's lines in the order they were entered.
  std::vector<TransferLineRow> transferLines(const std::string& transferId) const;
  LiveQuery<std::vector<std::string>> brands() const;
  LiveQuery<std::vector<std::string>> categories(CategoryOf of) const;
  // Newest deleted first.
  LiveQuery<std::vector<local::Item>> deletedItems() const;

  // ---- Batches and serial numbers

  // Every batch of the item whatever its stock: with `oldestFirst` those
  // received earliest first and never-received last, then by expiry (none
  // last) and number.
  LiveQuery<std::vector<domain::batches::BatchStock>> batches(std::string itemId, bool oldestFirst) const;
  // Batches with stock of live items expiring on or before the date.
  LiveQuery<std::vector<ExpiringBatch>> expiringBatches(std::string date) const;
  LiveQuery<std::vector<std::string>> serialsInStock(std::string itemId) const;
  // None when no item or more than one holds the serial number in stock.
  std::optional<std::string> itemOfSerialInStock(const std::string& serial) const;
  // Movements of serial numbers holding the search (spaces dropped, any
  // case), at most 200; a search under two characters without an item gives
  // one empty list.
  LiveQuery<std::vector<SerialMove>> serialHistory(std::string_view search, std::optional<std::string> itemId) const;
  LiveQuery<std::vector<SerialProblem>> serialProblems() const;

  // ---- Prices

  // Supplier side reads final purchases, else final sales.
  // The party's latest five lines of the item, every unit size.
  std::vector<RecentPrice> recentPrices(const std::string& partyId, const std::string& itemId, bool supplierSide) const;
  // Per item and unit size the party's latest line; newest bill first.
  LiveQuery<std::vector<LastPrice>> partyLastPrices(std::string partyId, bool supplierSide) const;
  // Not deleted, by name without regard to case.
  LiveQuery<std::vector<local::PriceList>> priceLists() const;
  LiveQuery<PriceMap> listPrices(std::string priceListId) const;
  LiveQuery<PriceMap> partyOwnPrices(std::string partyId) const;
  // The party's own prices, then its live price list's, each in every
  // selling unit of the item (largest first); a snapshot.
  std::vector<LastPrice> partyListPrices(const std::string& partyId) const;
  // Live parties with an own price for the item, by name.
  LiveQuery<std::vector<PartyItemPrice>> ownPricesOfItem(std::string itemId) const;
  // The unit price on the newest final purchase holding the item, whatever its unit.
  std::optional<std::int64_t> lastPurchasePrice(const std::string& itemId) const;

  // ---- Taxes and GST filings

  // Active and inactive alike: by rate.
  LiveQuery<std::vector<local::TaxRate>> taxRates() const;
  // By rate, then kind.
  LiveQuery<std::vector<local::TaxComponent>> taxComponents() const;
  // By kind ("tcs" before "tds"), rate, then name.
  LiveQuery<std::vector<local::TdsTcsRate>> tdsTcsRates() const;
  // Not deleted: newest month first, then by return type.
  LiveQuery<std::vector<local::GstFiling>> gstFilings() const;
  // Whether a GST return of the month (yyyy-MM) of the date (yyyy-MM-dd) is
  // marked filed, read once.
  bool monthFiled(std::string_view date) const;
  // The document as it stood before each of its edits, highest version first; read once.
  std::vector<local::InvoiceVersion> invoiceVersions(const std::string& invoiceId) const;

  // ---- Product history

  // Every line of the item on any document (every type and status) and its
  // movements that no document explains; newest day first, within a day
  // the movements before the lines, latest finalised first.
  LiveQuery<std::vector<ProductMove>> productHistory(std::string itemId) const;

  // ---- Unit costs

  // The cost of one stock unit per item, every run from a fresh report
  // reader: the FIFO next unit cost, else the average purchase cost, else
  // the typed purchase price; items with none are absent.
  LiveQuery<std::map<std::string, std::int64_t>> averageCosts() const;
  // The same cost for one item, reading only that item's rows; none when it has none.
  LiveQuery<std::optional<std::int64_t>> itemCost(std::string itemId) const;
  // The item's FIFO lots with stock left as of the day, from its rows alone.
  LiveQuery<std::vector<LotRow>> itemLots(std::string itemId, std::string day) const;

  // ---- Parties, statements and payments

  // Parties not deleted whose name holds the text (literally), by name.
  LiveQuery<std::vector<PartyBalance>> parties(std::string search = {}) const;
  // Deleted or not; none while there is no such row.
  LiveQuery<std::optional<local::Party>> party(std::string partyId) const;
  // Per party (or only `partyId`) from final sales and credit notes dated on
  // or after the scheme's start; parties without such documents are absent.
  std::map<std::string, domain::loyalty::LoyaltyBalance> loyaltyTotals(
      const domain::loyalty::LoyaltySettings& settings, const std::optional<std::string>& partyId = {}) const;
  // All figures 0 for a party without such documents.
  domain::loyalty::LoyaltyBalance loyaltyBalance(const std::string& partyId,
                                                 const domain::loyalty::LoyaltySettings& settings) const;
  // The party's ledger lines by date and storing order with a running
  // balance; lines of bills and payments in the recycle bin are left out.
  LiveQuery<std::vector<StatementRow>> statement(std::string partyId) const;
  // "in" or "out": the newest 200 outside the recycle bin, without those
  // recorded together with a bill.
  LiveQuery<std::vector<PaymentSummary>> payments(std::string direction) const;
  // Binned payments not binned together with their bill.
  LiveQuery<std::vector<PaymentSummary>> deletedPayments() const;
  LiveQuery<std::vector<local::Party>> deletedParties() const;

  // ---- Money accounts, expenses and dashboard

  // Plain cash and plain bank always, then the live money accounts by kind and name.
  LiveQuery<std::vector<MoneyAccountBalance>> moneyAccounts() const;
  // Account "cash" or "bank"; no money account id means the plain one. Strictly before the date.
  LiveQuery<std::int64_t> moneyBalanceBefore(std::string account, std::optional<std::string> moneyAccountId,
                                             std::string date) const;
  // Newest first, at most 5000; lines of bills and payments in the recycle bin left out.
  LiveQuery<std::vector<MoneyEntry>> moneyEntries(std::string account, std::optional<std::string> moneyAccountId,
                                                  std::optional<std::string> from, std::optional<std::string> to) const;
  // A month given as yyyy-MM.
  LiveQuery<ExpenseMonth> expenses(std::string month) const;
  // Dashboard panels over final bills of an inclusive period; a scope (a
  // firm key, or none for the whole business) narrows them: NotAFirm at once
  // for any other key.
  LiveQuery<std::vector<HowPaidRow>> howPaid(std::string from, std::string to,
                                             const std::optional<std::string>& scope) const;
  // The six best products, or every category; only groups above nothing.
  LiveQuery<std::vector<SalesByRow>> salesBy(std::string from, std::string to, const std::optional<std::string>& scope,
                                             bool products = false) const;
  LiveQuery<std::vector<DailyTradeRow>> dailyTrade(std::string from, std::string to,
                                                   const std::optional<std::string>& scope) const;

  // ---- Staff and attendance

  // Not deleted, by name without regard to case.
  LiveQuery<std::vector<local::StaffMember>> allStaff() const;
  // The recycle bin's staff, last deleted first.
  LiveQuery<std::vector<local::StaffMember>> deletedStaff() const;
  // Staff not deleted who had joined and not left by the day, with its mark.
  LiveQuery<std::vector<StaffDayRow>> staffDay(std::string date) const;
  // The user's own live staff record with the day's mark; none when the
  // user is no staff member.
  LiveQuery<std::optional<StaffDayRow>> myStaff(std::string userId, std::string date) const;
  // One member's month (yyyy-MM) with the salary earned up to today; none
  // for a missing member. A stored code of no known kind or a bad month
  // fails the emission.
  LiveQuery<std::optional<StaffMonth>> staffMonth(std::string staffId, std::string month, std::string today) const;

  // ---- Sync status and service reminders

  LiveQuery<std::vector<local::SyncRejection>> rejections() const;
  // Operation records not yet accepted by the server.
  LiveQuery<std::int64_t> pendingChanges() const;
  // Whether the operation record is still in the outbox, not yet accepted.
  bool waitingToSend(std::string_view opId) const;
  // Final sale lines with a service interval due by `lastDueDate`, neither
  // done nor put off beyond `today`; earliest due first, then by number.
  LiveQuery<std::vector<ServiceDue>> serviceDue(std::string today, std::string lastDueDate) const;

  // ---- Orders, reservations, containers and loyalty

  // Each line of the order in position order with what is still to be billed
  // on it: the goods of final sales made from the order, per item, are used
  // up by its lines of that item in turn. None of these reads is narrowed to
  // a firm.
  std::vector<OrderPending> orderPending(const std::string& orderId) const;
  // The same, again after every change of documents or their lines.
  LiveQuery<std::vector<OrderPending>> orderPendingLive(std::string orderId) const;
  // Every final sale order with a line still to be billed, oldest saved first.
  std::vector<BillSummary> openOrders() const;
  // The stock held back on `today` (yyyy-MM-dd) by final sale orders (what is
  // still to be billed), and by proformas, quotations still valid and
  // stock-reserving delivery challans from which no final sale or sale order
  // was made; by date, then number. Only one item's lines with `itemId`;
  // the document `except` is left out.
  std::vector<Reservation> reservations(const std::string& today, const std::optional<std::string>& itemId = std::nullopt,
                                        const std::optional<std::string>& except = std::nullopt) const;
  // The reserved quantity per item id, in thousandths of the stock unit.
  std::map<std::string, std::int64_t> reservedByItem(const std::string& today) const;
  // Returnable goods parties still hold (one party's with `partyId`), by
  // party name, then item name.
  LiveQuery<std::vector<ContainerHeld>> containersHeld(std::optional<std::string> partyId = std::nullopt) const;

  // ---- Home dashboard

  // The home figures for the day (yyyy-MM-dd), for the whole business or for
  // a firm place key. The day stays fixed for the life of the view.
  LiveQuery<Dashboard> dashboard(std::string day, std::optional<std::string> place = std::nullopt) const;
  // The Monday of the day's week (the day itself on a Monday); FormatError
  // for a text that is no real yyyy-MM-dd date.
  static std::string mondayOf(std::string_view day);

private:
  local::AppDatabase* database_;
};

}  // namespace tamvio::data::repositories
