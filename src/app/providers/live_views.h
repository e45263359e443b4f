#pragma once
// The live views of one open business: thin views over the read side that
// give their result again whenever a committed change touched the tables they
// read, the values derived from the business row's settings, and the two
// report figures. They write nothing. Every view belongs to the business scope
// and ends with it; a keyless view is made on its first read and kept, a keyed
// one is shared by equal keys while somebody holds it.
//
// The inputs that some views watch besides the database (the home firm, the
// document filters of the user, the active user) are cells the graph keeps
// current; a view watching one is made again when it changes.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/providers/cells.h"
#include "core/clock.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/firms_table.h"
#include "data/local/tables/godowns_table.h"
#include "data/local/tables/parties_table.h"
#include "data/local/tables/price_lists_table.h"
#include "data/local/tables/staff_table.h"
#include "data/local/tables/sync_rejections_table.h"
#include "data/local/tables/tax_components_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/local/tables/tds_tcs_rates_table.h"
#include "data/repositories/batch_serial.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/bill_filter.h"
#include "data/repositories/bill_summary.h"
#include "data/repositories/business_position.h"
#include "data/repositories/counter_closing.h"
#include "data/repositories/dashboard.h"
#include "data/repositories/item_stock.h"
#include "data/repositories/live_query.h"
#include "data/repositories/money_rows.h"
#include "data/repositories/order_reads.h"
#include "data/repositories/party_balance_rows.h"
#include "data/repositories/payment_detail.h"
#include "data/repositories/price_rows.h"
#include "data/repositories/product_move.h"
#include "data/repositories/profit_rows.h"
#include "data/repositories/repeat_bill_row.h"
#include "data/repositories/staff_rows.h"
#include "data/repositories/visible_firms.h"
#include "domain/products/product_settings.h"
#include "domain/tax/gst_mode.h"

namespace tamvio::data::repositories {
class Queries;
class StockValueBook;
}

namespace tamvio::app {

namespace repo = data::repositories;

template <typename T>
using ViewPtr = std::shared_ptr<LiveView<T>>;

// A copy of what the view holds now; an empty value while it first loads or
// when it failed.
template <typename T>
T currentOf(const ViewPtr<T>& view) {
  const auto& value = view->value().value();
  return value ? *value : T{};
}

// What the view holds now, where the caller reads it in place; null without a
// view, while it first loads or when it failed.
template <typename T>
const T* valueNow(const ViewPtr<T>& view) {
  if (!view || !view->value().value()) return nullptr;
  return &*view->value().value();
}

// The firms a user's document lists are narrowed to: documents without a firm
// count as the default firm's.
struct FirmScope {
  std::string defaultFirmId;
  std::vector<std::string> firmIds;

  friend bool operator==(const FirmScope&, const FirmScope&) = default;
};

// What the graph hands the views and keeps current.
struct ViewInputs {
  Cell<std::optional<std::string>> homeFirm;      // a place key; none: the whole business
  Cell<std::optional<std::string>> ownOnly;       // the creator every document list keeps; none: all
  Cell<std::optional<FirmScope>> firmScope;       // none: every firm
  Cell<std::optional<std::string>> activeUserId;  // none: no user is active
};

struct PartyLastPricesKey {
  std::string partyId;
  bool purchase = false;
  friend auto operator<=>(const PartyLastPricesKey&, const PartyLastPricesKey&) = default;
};

struct SerialHistoryKey {
  std::optional<std::string> itemId;
  std::string search;
  friend auto operator<=>(const SerialHistoryKey&, const SerialHistoryKey&) = default;
};

struct DocumentsFilterKey {
  std::optional<std::string> from;
  std::optional<std::string> partyId;
  std::optional<std::string> search;
  std::optional<std::string> to;
  std::string type;
  bool dueOnly = false;  // money still due on final sales and purchases only
  friend auto operator<=>(const DocumentsFilterKey&, const DocumentsFilterKey&) = default;
};

using DateRangeKey = std::pair<std::string, std::string>;  // from, to (yyyy-MM-dd)

class LiveViews {
public:
  // `today` gives the business date when a view that needs it is made;
  // `later`, when given, runs the views' recomputes after a change on the
  // event loop instead of inside the commit.
  LiveViews(repo::Queries& queries, ViewInputs& inputs, std::function<std::string()> today, repo::Later later = {});
  LiveViews(const LiveViews&) = delete;
  LiveViews& operator=(const LiveViews&) = delete;

  // ---- The business row and the settings derived from it

  ViewPtr<std::optional<data::local::BusinessData>> business();
  // Parsed again on every change of the row; the empty default while it has none.
  const domain::products::ProductSettings& productSettings();
  // The switch "party_prices" when it is stored, else whether a price list exists.
  bool partyPricesOn();
  // Told when the product settings or the party-price choice may have changed.
  Notice settingsChanged;
  // The GST mode of a firm's documents: none for a firm without a GSTIN, else
  // the business's. An unknown stored mode throws std::invalid_argument.
  domain::tax::GstMode firmGstMode(const std::optional<std::string>& firmId);

  // ---- Keyless views

  ViewPtr<std::vector<data::local::TaxRate>> taxRates();
  ViewPtr<std::vector<data::local::TdsTcsRate>> tdsTcsRates();
  ViewPtr<std::vector<data::local::TaxComponent>> taxComponents();
  ViewPtr<std::vector<data::local::Firm>> allFirms();
  // Every godown, closed ones too, by name; for a user limited to some firms
  // only those firms' godowns (one without a firm counts as the first firm's).
  ViewPtr<std::vector<data::local::Godown>> allGodowns();
  // The godowns offered for choosing: the active ones of `allGodowns` while
  // the business keeps several godowns; one empty list while it does not or
  // while the business row is not known.
  ViewPtr<std::vector<data::local::Godown>> godowns();
  // The 200 newest transfers, narrowed to the user's firms like the godowns.
  ViewPtr<std::vector<repo::TransferSummary>> transfers();
  ViewPtr<std::vector<data::local::PriceList>> priceLists();
  ViewPtr<std::vector<data::local::SyncRejection>> rejections();
  ViewPtr<std::int64_t> pending();
  ViewPtr<std::vector<repo::RepeatBillRow>> repeatBills();
  ViewPtr<std::vector<repo::MoneyAccountBalance>> moneyAccounts();
  // Whether moneyAccounts() is made (and so answers at once).
  bool hasMoneyAccounts() const { return moneyAccounts_ != nullptr; }
  // Makes moneyAccounts() with a first result read on another connection
  // (see readMoneyAccountsApart in live_views_apart.h), unless the view is
  // made already or `changedSince` tells of a change to its tables since
  // that read began: then the view reads for itself.
  ViewPtr<std::vector<repo::MoneyAccountBalance>> moneyAccounts(std::vector<repo::MoneyAccountBalance> readApart,
                                                               bool changedSince);
  ViewPtr<std::vector<data::local::StaffMember>> allStaff();
  ViewPtr<std::vector<repo::SerialProblem>> serialProblems();
  ViewPtr<std::vector<std::string>> brands();
  // The active user's own staff record with today's mark; one none without an active user.
  ViewPtr<std::optional<repo::StaffDayRow>> myStaff();
  // Today's figures of the home firm.
  ViewPtr<repo::Dashboard> dashboard();
  // Items that are not the parent of variants.
  ViewPtr<std::shared_ptr<const repo::ItemStockList>> sellableItems();
  // The stock value of the home firm as of today, worked out again after every
  // change of what the dashboard reads.
  ViewPtr<std::int64_t> stockValue();
  // Starts working out today's stock value of the home firm on another
  // thread, for stockValue() to take when it is first made: the slowest of
  // the home screen's figures is then read beside the others as a business
  // opens, not after them. Nothing once that view is made.
  void startStockValueEarly();
  // The unit cost of each item in paise (FIFO lots, else average, else the
  // typed cost): held, and after a change worked out again only for the
  // items the change touched, never while a bill is saved.
  ViewPtr<std::map<std::string, std::int64_t>> averageCosts();

  // ---- Keyed views

  Family<std::string, LiveView<std::vector<repo::PartyBalance>>> parties;
  Family<std::string, LiveView<std::optional<data::local::Party>>> partyById;
  Family<PartyLastPricesKey, LiveView<std::vector<repo::LastPrice>>> partyLastPrices;
  Family<std::string, LiveView<repo::PriceMap>> partyOwnPrices;
  Family<std::string, LiveView<std::vector<repo::PartyItemPrice>>> ownPricesOfItem;
  // A feed: the one-shot list prices of the party again after every change of
  // the tables they come from; one empty list while party prices are off.
  Family<std::string, LiveView<std::vector<repo::LastPrice>>> partyListPrices;
  Family<std::string, LiveView<std::vector<domain::batches::BatchStock>>> batches;
  Family<std::string, LiveView<std::vector<repo::ItemStock>>> items;
  Family<std::string, LiveView<std::optional<repo::ItemStock>>> itemById;
  Family<std::string, LiveView<std::vector<repo::ItemStock>>> variantsOf;
  // One item's lines and stock moves, newest first.
  Family<std::string, LiveView<std::vector<repo::ProductMove>>> productHistory;
  // One item's FIFO lots left today and its unit cost, from its own rows.
  Family<std::string, LiveView<std::vector<repo::LotRow>>> productLots;
  Family<std::string, LiveView<std::optional<std::int64_t>>> itemCost;
  // Stock per item in one place (a place key, see place_sql.h): an item moved
  // there is present even when its sum is 0.
  Family<std::string, LiveView<std::map<std::string, std::int64_t>>> stockInPlace;
  // One item's stock per firm id and per godown id (none: rows without one).
  Family<std::string, LiveView<std::map<std::optional<std::string>, std::int64_t>>> stockByFirm;
  Family<std::string, LiveView<std::map<std::optional<std::string>, std::int64_t>>> stockByGodown;
  Family<std::string, LiveView<std::optional<repo::BillDetail>>> bill;
  // What a sale order still has to bill, line by line, after every change of documents.
  Family<std::string, LiveView<std::vector<repo::OrderPending>>> orderPending;
  // A party's sale documents, at most 200, narrowed like every document list.
  Family<std::optional<std::string>, LiveView<std::vector<repo::BillSummary>>> bills;
  // "cancelled": the cancelled sale documents; any other kind: its documents outside the bin.
  Family<std::string, LiveView<std::vector<repo::BillSummary>>> documents;
  // At most 100 000 documents as keys; their rows are read with `billsAt` as they are shown.
  Family<DocumentsFilterKey, LiveView<std::vector<repo::BillKey>>> filteredDocuments;
  Family<std::string, LiveView<std::vector<repo::ExpiringBatch>>> expiringBatches;
  Family<std::string, LiveView<std::vector<repo::StatementRow>>> statement;
  Family<std::string, LiveView<std::optional<repo::PaymentDetail>>> payment;
  Family<std::string, LiveView<std::vector<repo::PaymentSummary>>> money;
  Family<std::tuple<std::string, std::optional<std::string>, std::string>, LiveView<std::int64_t>> moneyBalanceBefore;
  Family<std::tuple<std::string, std::optional<std::string>, std::optional<std::string>, std::optional<std::string>>,
         LiveView<std::vector<repo::MoneyEntry>>>
      moneyEntries;
  Family<std::string, LiveView<repo::ExpenseMonth>> expenses;
  Family<std::string, LiveView<std::vector<repo::StaffDayRow>>> staffDay;
  Family<std::pair<std::string, std::string>, LiveView<std::optional<repo::StaffMonth>>> staffMonth;
  Family<std::string, LiveView<std::vector<std::string>>> serialsInStock;
  Family<SerialHistoryKey, LiveView<std::vector<repo::SerialMove>>> serialHistory;
  Family<repo::CategoryOf, LiveView<std::vector<std::string>>> categories;
  // A feed: what open documents hold of the item, after every change of the documents.
  Family<std::string, LiveView<std::vector<repo::Reservation>>> reservations;
  Family<DateRangeKey, LiveView<std::vector<repo::HowPaidRow>>> howPaid;
  Family<DateRangeKey, LiveView<std::vector<repo::SalesByRow>>> bestProducts;
  Family<DateRangeKey, LiveView<std::vector<repo::SalesByRow>>> salesByCategory;
  Family<DateRangeKey, LiveView<std::vector<repo::DailyTradeRow>>> dailyTrade;
  // The profit of one bill, worked out again whenever the bill changes.
  Family<std::string, LiveView<std::optional<repo::BillProfit>>> billProfit;

  // ---- One-shot reads

  // The quick search of documents, narrowed like every document list.
  std::vector<repo::BillSummary> findBills(std::string_view search) const;
  // The documents at the rows of keys this graph gave, in their order; none for one that is gone.
  std::vector<std::optional<repo::BillSummary>> billsAt(const std::vector<std::int64_t>& rowIds) const;

private:
  repo::BillFilter scoped(repo::BillFilter filter) const;
  std::optional<repo::VisibleFirms> visibleFirms() const;
  void businessChanged();

  repo::Queries& queries_;
  ViewInputs& inputs_;
  std::function<std::string()> today_;
  // Views outlive these views when a screen holds them: nothing of theirs runs late after.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  repo::Pacing pace_;
  domain::products::ProductSettings productSettings_;
  std::optional<bool> storedPartyPrices_;
  std::exception_ptr settingsError_;
  bool hasPriceList_ = false;
  Listening businessListening_;
  Listening priceListsListening_;

  ViewPtr<std::optional<data::local::BusinessData>> business_;
  ViewPtr<std::vector<data::local::TaxRate>> taxRates_;
  ViewPtr<std::vector<data::local::TdsTcsRate>> tdsTcsRates_;
  ViewPtr<std::vector<data::local::TaxComponent>> taxComponents_;
  ViewPtr<std::vector<data::local::Firm>> allFirms_;
  ViewPtr<std::vector<data::local::Godown>> allGodowns_;
  ViewPtr<std::vector<data::local::Godown>> godowns_;
  ViewPtr<std::vector<repo::TransferSummary>> transfers_;
  // The business's multi_godown flag as last read; told only when it turns.
  bool multiGodown_ = false;
  Notice multiGodownChanged_;
  ViewPtr<std::vector<data::local::PriceList>> priceLists_;
  ViewPtr<std::vector<data::local::SyncRejection>> rejections_;
  ViewPtr<std::int64_t> pending_;
  ViewPtr<std::vector<repo::RepeatBillRow>> repeatBills_;
  ViewPtr<std::vector<repo::MoneyAccountBalance>> moneyAccounts_;
  ViewPtr<std::vector<data::local::StaffMember>> allStaff_;
  ViewPtr<std::vector<repo::SerialProblem>> serialProblems_;
  ViewPtr<std::vector<std::string>> brands_;
  ViewPtr<std::optional<repo::StaffDayRow>> myStaff_;
  ViewPtr<repo::Dashboard> dashboard_;
  ViewPtr<std::shared_ptr<const repo::ItemStockList>> sellableItems_;
  ViewPtr<std::int64_t> stockValue_;
  // Started early for that firm, until the view takes it.
  std::shared_ptr<repo::StockValueBook> earlyStockValue_;
  std::optional<std::string> earlyStockValueFirm_;
  ViewPtr<std::map<std::string, std::int64_t>> averageCosts_;
};

// The first result of a live query, and no subscription kept.
template <typename T>
T runOnce(const repo::LiveQuery<T>& query) {
  std::optional<T> result;
  query.subscribe([&](const T& value) {
    if (!result) result = value;
  });
  return std::move(*result);
}

}  // namespace tamvio::app
