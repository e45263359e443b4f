#pragma once
// The report calculations over one open business database, each read once.
// Every report SQL goes through `rows`, which narrows the document tables to
// the report firm when there is one (a "firm:" or "firm1:" place key; none =
// the whole business). An object is made per report run: its cache of FIFO
// cost books is filled as reports ask for them and is never refreshed, so
// fresh figures need a new object.
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/tables/expenses_table.h"
#include "data/repositories/audit_rows.h"
#include "data/repositories/business_position.h"
#include "data/repositories/date_range.h"
#include "data/repositories/day_book.h"
#include "data/repositories/gst_report.h"
#include "data/repositories/order_pending.h"
#include "data/repositories/party_rows.h"
#include "data/repositories/profit_rows.h"
#include "data/repositories/result_row.h"
#include "data/repositories/counter_closing.h"
#include "data/repositories/sale_documents.h"
#include "data/repositories/sale_filter.h"
#include "data/repositories/sales_rows.h"
#include "data/repositories/stock_rows.h"
#include "domain/costing/fifo_book.h"
#include "domain/tax/gstr2b.h"

namespace tamvio::data::repositories {

// A report argument that is neither an integer nor a text (null included).
class UnsupportedReportArgument : public std::invalid_argument {
public:
  using std::invalid_argument::invalid_argument;
};

// A cost book as built, or what failed while building it: either stays cached.
struct CachedFifoBook {
  std::shared_ptr<const domain::costing::FifoBook> book;
  std::exception_ptr failure;
  std::vector<std::string> itemIds;  // every item the book has moves of
};

class ReportQueries {
public:
  ReportQueries(local::AppDatabase& database, std::optional<std::string> reportFirm)
      : database_(&database), reportFirm_(std::move(reportFirm)) {
    if (reportFirm_) firmScope_.push_back(*reportFirm_);
  }
  // Narrowed to the documents of any of these firm keys, as for a user whose
  // rights name only some firms. An empty list would be the whole business:
  // std::invalid_argument.
  ReportQueries(local::AppDatabase& database, std::vector<std::string> firms);

  local::AppDatabase& database() const { return *database_; }
  // The one report firm; none for the whole business or for several firms.
  const std::optional<std::string>& reportFirm() const { return reportFirm_; }
  // Every firm key the documents are narrowed to; empty for the whole business.
  const std::vector<std::string>& firmScope() const { return firmScope_; }
  // Reads only this item's movements and lines for the cost book and the
  // unit costs, so one product's lots and cost need not read the whole shop.
  void narrowToItem(std::string itemId) { onlyItems_ = std::vector<std::string>{std::move(itemId)}; }
  void narrowToItems(std::vector<std::string> itemIds) { onlyItems_ = std::move(itemIds); }

  // The SQL narrowed to the report firm or firms (scopedTo in place_sql.h);
  // NotAFirm when one is not a firm key.
  std::string scoped(std::string_view sql) const;
  // Runs the narrowed SQL once with the arguments bound in order (?1, ?2 by
  // position, plain ? in turn). Each argument must be an integer or a text:
  // anything else throws UnsupportedReportArgument before anything is read.
  std::vector<ResultRow> rows(std::string_view sql, const std::vector<sql::SqlValue>& arguments = {}) const;
  // The integer in a column, 0 when it is null (a sum over no rows).
  static std::int64_t intColumn(const ResultRow& row, std::string_view column);

  // ---- Orders

  // Every line still to be billed on every final sale order, oldest order
  // first. Orders count across every firm, whatever the report firm.
  std::vector<PendingOrderRow> pendingOrders() const;

  // ---- Stock, FIFO cost, serials and expiring stock

  // Every item that tracks stock (variants listed, their parents not), by
  // name. Without a place the value comes from the FIFO lots; at one place
  // (a place key) it is quantity x unit cost.
  std::vector<StockRow> stock(const std::string& day, const std::optional<std::string>& place = std::nullopt);
  // The same rows of the given items only, from a book of their moves alone
  // (each item is costed on its own, so these are the whole book's figures).
  std::vector<StockRow> stockOfItems(const std::string& day, const std::vector<std::string>& itemIds,
                                     const std::optional<std::string>& place = std::nullopt);
  // The FIFO book of every stock movement up to and including the day, built
  // once per day for this object; a failure to build it stays cached too.
  std::shared_ptr<const domain::costing::FifoBook> fifoBook(const std::string& day);
  // The cost of one stock unit per item; items without a cost are absent.
  std::map<std::string, std::int64_t> stockUnitCost(const std::string& day);
  // The cost per unit of what is left of the item (every firm's lots); the
  // last known unit cost when nothing is left; none when a lot holding stock
  // has no cost.
  static std::optional<std::int64_t> stockLotsUnitCost(const domain::costing::FifoBook& book, std::string_view itemId);
  // Serial numbers whose balance is not 0 (the whole business: serials carry no firm).
  std::vector<SerialRow> serials(const std::string& day);
  // Batches with stock that expire within 90 calendar days of the day (or
  // have already expired), soonest first.
  std::vector<ExpiringRow> expiringStock(const std::string& day);
  // Names by item id, items in the recycle bin included; unknown ids are absent.
  std::map<std::string, std::string> itemNames(const std::vector<std::string>& ids) const;

  // ---- Bill profits and profit and loss

  // Final sale bills (one by id, else those dated in the period) with their
  // final credit notes, costed with the FIFO book of `day`.
  std::vector<BillProfit> billProfits(const std::string& day, const std::optional<std::string>& billId,
                                      const DateRange& range = {});
  // The average purchase cost of one stock unit per item.
  std::map<std::string, std::int64_t> averageCost(const std::string& day) const;
  // The purchase price typed on the item, per stock unit, tax taken out for
  // a regular GST business when it includes tax.
  std::map<std::string, std::int64_t> typedCost() const;
  ProfitReport profit(const DateRange& range);

  // ---- GST report

  // The period's GST figures for the whole business, or for one place key
  // (a firm, the main place or a godown).
  GstReport gst(const DateRange& range, const std::optional<std::string>& place = std::nullopt) const;

  // ---- Business position

  BusinessPosition position(const std::string& day);

  // ---- Party history and ageing

  PartyHistory partyHistory(const std::string& partyId, const DateRange& range) const;
  // Every party with a balance as of the day, largest first, spread over its newest bills.
  std::vector<AgeingRow> ageing(const std::string& day) const;

  // ---- Day book

  // Narrowed to the plain cash ("cash"), the plain bank ("bank") or one
  // money account (its id) when a choice is given.
  DayBook dayBook(const DateRange& range, const std::optional<std::string>& account = std::nullopt) const;

  // ---- Staff month, expenses, TDS/TCS and audit registers

  // Every staff member working some of the month, by name; `lastDay` is the
  // last day counted by the salary rule.
  std::vector<StaffMonthRow> staffMonth(const std::string& month, const std::string& lastDay) const;
  // Active expenses paid in the period, by payment date.
  std::vector<local::Expense> expenseList(const DateRange& range) const;
  // Active expenses paid in the period per category, largest first.
  std::vector<std::pair<std::string, std::int64_t>> expenseTotals(const DateRange& range) const;
  // TDS deducted on sales and receipts, TCS collected on purchases and payments, by date.
  std::vector<TdsTcsRow> tdsTcs(const DateRange& range) const;
  // GST returns marked as filed for the months of the period.
  std::vector<FiledMonth> filedMonths(const DateRange& range) const;
  std::vector<CancelledBill> cancelledBills(const DateRange& range) const;
  // Documents that were really edited: a version replaced by an edit (a
  // trip to the recycle bin and back also raises the version, and is no edit).
  std::vector<EditedBill> editedBills(const DateRange& range) const;
  // Final purchases (or debit notes) of suppliers with a GSTIN, for matching.
  std::vector<domain::tax::PurchaseInvoice> purchaseInvoices(const DateRange& range, bool debitNotes = false) const;

  // ---- Sales by salesman and brand, commission, schedule register and goods by field

  // Largest sales first, bills without a salesman last.
  std::vector<SalesmanTotal> salesBySalesman(const DateRange& range);
  // Largest taxable first, items without a brand last.
  std::vector<BrandTotal> salesByBrand(const DateRange& range);
  // Referrer parties, largest earned first.
  std::vector<CommissionTotal> commissions(const DateRange& range) const;
  std::vector<ScheduleRow> scheduleRegister(const DateRange& range) const;
  // Goods sold grouped by the value of one custom bill field (its key).
  std::vector<FieldGoods> goodsByField(const DateRange& range, const std::string& fieldKey) const;

  // ---- Sale filter and sales summary

  // The filter's choices from the final documents (bills and returns) that exist.
  SaleFilterChoices saleFilterChoices(bool purchases) const;
  // `type` is "sale" or "purchase"; its returns are the credit or debit notes.
  SalesReport sales(const DateRange& range, const SaleFilter& filter, const std::string& type = "sale") const;
  // The counts and sums of `sales` alone (bills, returns, cancelled bills),
  // its lists left empty: what the summary needs, in a fraction of the time.
  SalesReport salesTotals(const DateRange& range, const SaleFilter& filter, const std::string& type = "sale") const;

  // ---- Sale documents, their lines and item totals

  // Final documents by date and finalisation; with `first`, only that many
  // from the start of that order.
  std::vector<SaleTransaction> saleTransactions(const DateRange& range, const SaleFilter& filter,
                                                bool purchases = false,
                                                std::optional<std::size_t> first = std::nullopt) const;
  // How many documents saleTransactions gives, and its sums worked out in
  // the database (returns signed -1).
  SaleTransactionSums saleTransactionSums(const DateRange& range, const SaleFilter& filter,
                                          bool purchases = false) const;
  // Every line (charges too) by invoice id, in line order.
  std::map<std::string, std::vector<SaleTransactionLine>> saleTransactionLines(const DateRange& range,
                                                                              const SaleFilter& filter,
                                                                              bool purchases) const;
  // Goods per item (lines without an item per name, without regard to case), returns taken off.
  std::vector<ItemTotal> itemTotals(const DateRange& range, const std::optional<std::string>& brand,
                                    const std::optional<std::string>& category, const SaleFilter& filter,
                                    bool purchases = false) const;

  // ---- Counter closing and product lots

  // Final sale bills and money in and out of the period; with a user, only
  // the rows that user made.
  CounterClosing counterClosing(const DateRange& range, const std::optional<std::string>& userId) const;
  // The item's FIFO lots still holding stock on the day, with the bill each came from.
  std::vector<LotRow> productLots(const std::string& itemId, const std::string& day);

  // ---- Unit costs

  // The FIFO next unit cost of every item the day's book has moves of; items without one are absent.
  std::map<std::string, std::int64_t> nextUnitCosts(const std::string& day);

private:
  // Read as they stand, not narrowed to the report firm.
  std::vector<ResultRow> wholeBusinessRows(std::string_view sql, const std::vector<sql::SqlValue>& arguments = {}) const;
  std::map<std::string, LineCost> lineCosts(const std::vector<ResultRow>& lines, const std::string& day,
                                            const domain::costing::FifoBook& book) const;
  // The business's GST mode ("none" without a business row).
  std::string gstMode() const;
  std::map<std::string, std::string> sourceLabels(const DateRange& range) const;

  local::AppDatabase* database_;
  std::optional<std::string> reportFirm_;
  std::vector<std::string> firmScope_;
  std::optional<std::vector<std::string>> onlyItems_;
  const CachedFifoBook& cachedBook(const std::string& day);
  // Not cached; `onlyItems`: the moves of those items alone.
  CachedFifoBook builtBook(const std::string& day, const std::vector<std::string>* onlyItems);
  std::vector<StockRow> stockRows(const CachedFifoBook& built, const std::string& day,
                                  const std::optional<std::string>& place, const std::vector<std::string>* onlyItems);
  // By day; filled by the FIFO cost reports.
  std::map<std::string, CachedFifoBook> fifoBooks_;
};

}  // namespace tamvio::data::repositories
