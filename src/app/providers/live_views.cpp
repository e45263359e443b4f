/*
 * Builds the live views over the business's data, tying each database query to the inputs that
 * change what it asks. Keyed views come from families and are shared while held; keyless ones are
 * built at their first call and stay in a slot. Inputs are read inside the function that makes a
 * query, so a rebuild picks up the current ones. The business row also feeds the product settings
 * and the godown flag, which have notices of their own, so an edit of the row that leaves them as
 * they were does not rebuild the views that depend on them.
 */
#include "app/providers/live_views.h"

#include <algorithm>
#include <utility>

// The cost books name a member "slots", which Qt's keyword macro would eat.
#pragma push_macro("slots")
#undef slots
#include "data/repositories/document_reads.h"
#include "data/repositories/home_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/place_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/settings_reads.h"
#include "data/repositories/staff_reads.h"
#include "data/repositories/stored_stock_value.h"
#include "data/repositories/sync_reads.h"
#pragma pop_macro("slots")

namespace tamvio::app {
namespace {

using data::repositories::LiveQuery;

// A keyless view: made on its first read, kept for the scope's life.
template <typename T>
ViewPtr<T> keep(const repo::Pacing& pacing, ViewPtr<T>& slot, std::function<LiveQuery<T>()> make,
                std::vector<Notice*> inputs = {}) {
  // Only the first call uses make and inputs; later calls drop them and give the view already in
  // the slot. One slot must therefore always be asked for with the same recipe, and whatever may
  // change between runs has to be read inside make, not captured beforehand.
  if (!slot) slot = std::make_shared<LiveView<T>>(std::move(make), std::move(inputs), pacing);
  return slot;
}

// Gives a new view on every call. Sharing between holders of an equal key is the work of Family,
// which keeps only a weak pointer, so the view goes with its last holder and the next request
// makes another.
template <typename T>
auto made(const repo::Pacing& pacing, std::vector<Notice*> inputs, std::function<LiveQuery<T>()> make) {
  return std::make_shared<LiveView<T>>(std::move(make), std::move(inputs), pacing);
}

// A query that gives one value and never again.
template <typename T>
LiveQuery<T> constant(data::local::AppDatabase& database, T value) {
  // The table list is empty and the value is held by the query itself, so a view showing it moves
  // on only by being rebuilt through one of its inputs.
  return LiveQuery<T>(database, {}, [value = std::move(value)] { return value; });
}

}  // namespace

// The family functions capture this and reach queries_, inputs_, today_ and pace_ only when
// called, so these may be initialised after the families, but no family may be called before
// construction is done. pace_ copies alive_, which therefore has to be declared before it.
LiveViews::LiveViews(repo::Queries& queries, ViewInputs& inputs, std::function<std::string()> today,
                     repo::Later later)
    : parties([this](const std::string& search) {
        return made<std::vector<repo::PartyBalance>>(pace_, {},
                                                     [this, search] { return queries_.parties().parties(search); });
      }),
      partyById([this](const std::string& id) {
        return made<std::optional<data::local::Party>>(pace_, {}, [this, id] { return queries_.parties().party(id); });
      }),
      partyLastPrices([this](const PartyLastPricesKey& key) {
        return made<std::vector<repo::LastPrice>>(pace_,
            {}, [this, key] { return queries_.parties().partyLastPrices(key.partyId, key.purchase); });
      }),
      partyOwnPrices([this](const std::string& id) {
        return made<repo::PriceMap>(pace_, {}, [this, id] { return queries_.parties().partyOwnPrices(id); });
      }),
      ownPricesOfItem([this](const std::string& id) {
        return made<std::vector<repo::PartyItemPrice>>(pace_, {},
                                                       [this, id] { return queries_.parties().ownPricesOfItem(id); });
      }),
      partyListPrices([this](const std::string& partyId) {
        return made<std::vector<repo::LastPrice>>(pace_, {&settingsChanged}, [this, partyId] {
          auto& database = queries_.database();
          // The switch is asked inside the make function, so when settingsChanged rebuilds the
          // view it swaps the constant empty list for the live query, or the other way round.
          // While the switch is off no price is read for the party.
          if (!partyPricesOn()) return constant(database, std::vector<repo::LastPrice>{});
          return LiveQuery<std::vector<repo::LastPrice>>(
              database, {"parties", "price_lists", "price_list_prices", "party_prices", "items"},
              [this, partyId] { return queries_.parties().partyListPrices(partyId); });
        });
      }),
      batches([this](const std::string& itemId) {
        return made<std::vector<domain::batches::BatchStock>>(pace_, {&settingsChanged}, [this, itemId] {
          // productSettings() throws when the stored settings cannot be read. LiveView::rebuild
          // catches that and holds it as this view's failure, until settingsChanged brings a new
          // attempt.
          return queries_.items().batches(itemId, productSettings().on("batch_oldest_first"));
        });
      }),
      items([this](const std::string& search) {
        return made<std::vector<repo::ItemStock>>(pace_, {}, [this, search] { return queries_.items().items(search); });
      }),
      itemById([this](const std::string& id) {
        return made<std::optional<repo::ItemStock>>(pace_, {}, [this, id] { return queries_.items().item(id); });
      }),
      variantsOf([this](const std::string& id) {
        return made<std::vector<repo::ItemStock>>(pace_, {}, [this, id] { return queries_.items().variantsOf(id); });
      }),
      productHistory([this](const std::string& id) {
        return made<std::vector<repo::ProductMove>>(pace_, {},
                                                    [this, id] { return queries_.items().productHistory(id); });
      }),
      productLots([this](const std::string& id) {
        return made<std::vector<repo::LotRow>>(pace_, {},
                                               [this, id] { return queries_.items().itemLots(id, today_()); });
      }),
      itemCost([this](const std::string& id) {
        return made<std::optional<std::int64_t>>(pace_, {}, [this, id] { return queries_.items().itemCost(id); });
      }),
      stockInPlace([this](const std::string& place) {
        return made<std::map<std::string, std::int64_t>>(
            pace_, {}, [this, place] { return queries_.items().stockInPlace(place); });
      }),
      stockByFirm([this](const std::string& id) {
        return made<std::map<std::optional<std::string>, std::int64_t>>(
            pace_, {}, [this, id] { return queries_.items().stockByFirm(id); });
      }),
      stockByGodown([this](const std::string& id) {
        return made<std::map<std::optional<std::string>, std::int64_t>>(pace_,
            {}, [this, id] { return queries_.items().stockByGodown(id); });
      }),
      bill([this](const std::string& id) {
        return made<std::optional<repo::BillDetail>>(pace_, {}, [this, id] { return queries_.documents().bill(id); });
      }),
      orderPending([this](const std::string& orderId) {
        return made<std::vector<repo::OrderPending>>(
            pace_, {}, [this, orderId] { return queries_.documents().orderPendingLive(orderId); });
      }),
      bills([this](const std::optional<std::string>& partyId) {
        // scoped() reads ownOnly and firmScope while the query is made, so both must be inputs of
        // every view that uses it; without them a held list would keep the limits it was built
        // with.
        return made<std::vector<repo::BillSummary>>(pace_,
            {&inputs_.ownOnly.changed, &inputs_.firmScope.changed},
            [this, partyId] { return queries_.documents().bills(scoped(repo::BillFilter{.partyId = partyId})); });
      }),
      documents([this](const std::string& kind) {
        return made<std::vector<repo::BillSummary>>(pace_,
            {&inputs_.ownOnly.changed, &inputs_.firmScope.changed}, [this, kind] {
              repo::BillFilter filter;
              // "cancelled" picks by status and leaves the filter's type alone; every other kind
              // is passed on as the type.
              if (kind == "cancelled") {
                filter.status = "cancelled";
              } else {
                filter.type = kind;
              }
              return queries_.documents().bills(scoped(std::move(filter)));
            });
      }),
      filteredDocuments([this](const DocumentsFilterKey& key) {
        return made<std::vector<repo::BillKey>>(pace_,
            {&inputs_.ownOnly.changed, &inputs_.firmScope.changed}, [this, key] {
              // Gives keys instead of whole summaries, under a limit of 100000. The key of the
              // family carries the user's filter; the limits by creator and firm are not part of
              // it and are added by scoped(), so a change of those rebuilds the same view.
              repo::BillFilter filter{.partyId = key.partyId,
                                      .from = key.from,
                                      .to = key.to,
                                      .search = key.search,
                                      .limit = 100000};
              filter.dueOnly = key.dueOnly;
              // "cancelled" is no kind of document but the cancelled sale bills, as in the plain list.
              if (key.type == "cancelled") {
                filter.status = "cancelled";
              } else {
                filter.type = key.type;
              }
              return queries_.documents().billKeys(scoped(std::move(filter)));
            });
      }),
      expiringBatches([this](const std::string& date) {
        return made<std::vector<repo::ExpiringBatch>>(pace_, {},
                                                      [this, date] { return queries_.items().expiringBatches(date); });
      }),
      statement([this](const std::string& partyId) {
        return made<std::vector<repo::StatementRow>>(pace_, {},
                                                     [this, partyId] { return queries_.parties().statement(partyId); });
      }),
      payment([this](const std::string& id) {
        return made<std::optional<repo::PaymentDetail>>(pace_, {}, [this, id] { return queries_.money().payment(id); });
      }),
      money([this](const std::string& direction) {
        return made<std::vector<repo::PaymentSummary>>(
            pace_, {}, [this, direction] { return queries_.money().payments(direction); });
      }),
      moneyBalanceBefore([this](const std::tuple<std::string, std::optional<std::string>, std::string>& key) {
        return made<std::int64_t>(pace_, {}, [this, key] {
          return queries_.money().moneyBalanceBefore(std::get<0>(key), std::get<1>(key), std::get<2>(key));
        });
      }),
      moneyEntries([this](const std::tuple<std::string, std::optional<std::string>, std::optional<std::string>,
                                           std::optional<std::string>>& key) {
        return made<std::vector<repo::MoneyEntry>>(pace_, {}, [this, key] {
          return queries_.money().moneyEntries(std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key));
        });
      }),
      expenses([this](const std::string& month) {
        return made<repo::ExpenseMonth>(pace_, {}, [this, month] { return queries_.money().expenses(month); });
      }),
      staffDay([this](const std::string& date) {
        return made<std::vector<repo::StaffDayRow>>(pace_, {},
                                                    [this, date] { return queries_.staff().staffDay(date); });
      }),
      staffMonth([this](const std::pair<std::string, std::string>& key) {
        return made<std::optional<repo::StaffMonth>>(pace_,
            {}, [this, key] { return queries_.staff().staffMonth(key.first, key.second, today_()); });
      }),
      serialsInStock([this](const std::string& itemId) {
        return made<std::vector<std::string>>(pace_, {},
                                              [this, itemId] { return queries_.items().serialsInStock(itemId); });
      }),
      serialHistory([this](const SerialHistoryKey& key) {
        return made<std::vector<repo::SerialMove>>(pace_,
            {}, [this, key] { return queries_.items().serialHistory(key.search, key.itemId); });
      }),
      categories([this](repo::CategoryOf of) {
        return made<std::vector<std::string>>(pace_, {}, [this, of] { return queries_.items().categories(of); });
      }),
      reservations([this](const std::string& itemId) {
        return made<std::vector<repo::Reservation>>(pace_, {}, [this, itemId] {
          // today_() is asked by the inner function, at each run, and not once when the query is
          // made. A run after midnight therefore works with the new day without a rebuild.
          return LiveQuery<std::vector<repo::Reservation>>(queries_.database(), {"invoices", "invoice_lines"},
                                                           [this, itemId] {
                                                             return queries_.documents().reservations(today_(), itemId);
                                                           });
        });
      }),
      howPaid([this](const DateRangeKey& range) {
        // The firm comes from homeFirm and is not part of the key, here and in the three views by
        // date range that follow. Changing the firm rebuilds the view in place, so whoever holds
        // it keeps the same pointer and is told of the new figures.
        return made<std::vector<repo::HowPaidRow>>(pace_, {&inputs_.homeFirm.changed}, [this, range] {
          return queries_.home().howPaid(range.first, range.second, inputs_.homeFirm.get());
        });
      }),
      bestProducts([this](const DateRangeKey& range) {
        return made<std::vector<repo::SalesByRow>>(pace_, {&inputs_.homeFirm.changed}, [this, range] {
          // The last argument is all that sets this apart from salesByCategory, which makes the
          // same call without it.
          return queries_.home().salesBy(range.first, range.second, inputs_.homeFirm.get(), true);
        });
      }),
      salesByCategory([this](const DateRangeKey& range) {
        return made<std::vector<repo::SalesByRow>>(pace_, {&inputs_.homeFirm.changed}, [this, range] {
          return queries_.home().salesBy(range.first, range.second, inputs_.homeFirm.get());
        });
      }),
      dailyTrade([this](const DateRangeKey& range) {
        return made<std::vector<repo::DailyTradeRow>>(pace_, {&inputs_.homeFirm.changed}, [this, range] {
          return queries_.home().dailyTrade(range.first, range.second, inputs_.homeFirm.get());
        });
      }),
      billProfit([this](const std::string& billId) {
        return made<std::optional<repo::BillProfit>>(pace_, {}, [this, billId] {
          // The bill's own query is made only to ask which tables it depends on and is never
          // subscribed to. The profit then runs again on the same writes that would refresh the
          // bill, and a table added to that query is followed here too.
          const auto tables = queries_.documents().bill(billId).tables();
          return LiveQuery<std::optional<repo::BillProfit>>(
              queries_.database(), tables, [this, billId]() -> std::optional<repo::BillProfit> {
                repo::ReportQueries reports(queries_.database(), std::nullopt);
                auto rows = reports.billProfits(today_(), billId);
                // No row for the id gives an empty result, not a failure.
                if (rows.empty()) return std::nullopt;
                return std::move(rows.front());
              });
        });
      }),
      queries_(queries),
      inputs_(inputs),
      today_(std::move(today)),
      pace_{.later = std::move(later), .watched = {}, .owner = alive_, .owned = true} {}

// Replaces createdBy and firms whatever the caller put there; the other fields pass through
// unchanged. A new list of bills should go through here, so that it keeps the same limits as the
// rest.
repo::BillFilter LiveViews::scoped(repo::BillFilter filter) const {
  filter.createdBy = inputs_.ownOnly.get();
  filter.firms = visibleFirms();
  return filter;
}

// No scope stays nullopt and does not become a VisibleFirms with an empty list, so a query can
// tell the absence of a scope from a scope that names no firms.
std::optional<repo::VisibleFirms> LiveViews::visibleFirms() const {
  const auto& scope = inputs_.firmScope.get();
  if (!scope) return std::nullopt;
  return repo::VisibleFirms{scope->defaultFirmId, scope->firmIds};
}

std::vector<std::optional<repo::BillSummary>> LiveViews::billsAt(const std::vector<std::int64_t>& rowIds) const {
  return queries_.documents().billsAt(rowIds);
}

std::vector<repo::BillSummary> LiveViews::findBills(std::string_view search) const {
  // Only the two limits are wanted, so an empty filter is sent through scoped() and they are taken
  // out of it. This is a single read at the time of the call: a later change of the inputs does
  // not repeat it.
  const repo::BillFilter scope = scoped({});
  return queries_.documents().findBills(search, scope.createdBy, scope.firms);
}

ViewPtr<std::optional<data::local::BusinessData>> LiveViews::business() {
  // The block runs once, to attach the listener and take in the first row. The slot is filled
  // before businessChanged() runs, because that reads it, and because a listener told from there
  // may come back into business() and must find the view in place.
  if (!business_) {
    business_ = keep<std::optional<data::local::BusinessData>>(pace_, business_,
                                                               [this] { return queries_.settings().business(); });
    businessListening_ = business_->changed.listen([this] { businessChanged(); });
    // Called by hand because a result that arrived while the view was being built was told before
    // anybody listened.
    businessChanged();
  }
  return business_;
}

// A row whose settings cannot be read holds that failure for the readers of
// the settings; the views over them fail with it too.
void LiveViews::businessChanged() {
  // Two optionals lie inside each other: the outer is empty until a first result has come, the
  // inner when that result holds no business. Both have to be tested before the row is used.
  const auto& row = business_->value().value();
  // No row counts as false. The flag is stored before the notice is told, since the godown list
  // reads it during its rebuild, and the notice is told only when the flag flips.
  if (const bool multiGodown = row && *row && (*row)->multiGodown; multiGodown != multiGodown_) {
    multiGodown_ = multiGodown;
    multiGodownChanged_.tell();
  }
  domain::products::ProductSettings settings;
  std::optional<bool> stored;
  std::exception_ptr failure;
  try {
    if (row && *row) {
      const auto& data = **row;
      settings = domain::products::ProductSettings::fromJson(data.itemCustomFields, data.itemSettings,
                                                            data.customUnits, data.unitConversions,
                                                            data.batchWarningDays);
      // Left empty when the switch is not among the stored ones, so that partyPricesOn() can tell
      // a stored "off" from no choice at all.
      if (settings.switches().contains("party_prices")) stored = settings.on("party_prices");
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // A failure never counts as unchanged, as two exceptions cannot be compared by what they say.
  // The same good settings twice stay silent the second time; a bad row tells the listeners each
  // time it is seen, and so does the first good one after it.
  if (!failure && !settingsError_ && settings == productSettings_ && stored == storedPartyPrices_) return;
  // All three are stored before the notice is told, because listeners call productSettings() and
  // partyPricesOn() from within it.
  productSettings_ = std::move(settings);
  storedPartyPrices_ = stored;
  settingsError_ = failure;
  settingsChanged.tell();
}

const domain::products::ProductSettings& LiveViews::productSettings() {
  // Called for its effect: the first call builds the view and takes in the row, and the listener
  // attached there keeps the settings current afterwards. Until a row has come the default
  // settings are returned, without an error.
  business();
  if (settingsError_) std::rethrow_exception(settingsError_);
  return productSettings_;
}

bool LiveViews::partyPricesOn() {
  // Refreshes storedPartyPrices_ and throws when the settings cannot be read. A stored switch
  // decides alone; without one, having a price list decides. Stored off with two lists gives
  // false, nothing stored with one list gives true, and nothing stored with no list gives false.
  productSettings();
  if (storedPartyPrices_) return *storedPartyPrices_;
  // The price lists are watched only once the answer depends on them. If they arrive after this
  // call, the listener in priceLists() tells settingsChanged, and the views that asked are
  // rebuilt.
  if (!priceLists_) {
    priceLists();
  }
  return hasPriceList_;
}

// Starts from the business's mode, or "none" while there is no row, and lowers it to none for a
// firm without a GSTIN. A firm with one keeps the business's mode, and so does an id not in the
// list or a list not loaded yet. The answer is for this moment only; nothing here tells the caller
// when it changes.
domain::tax::GstMode LiveViews::firmGstMode(const std::optional<std::string>& firmId) {
  // The reference outlives the pointer returned by business(), because the slot keeps the view
  // alive; the same holds for the firms below.
  const auto& row = business()->value().value();
  const auto mode = domain::tax::gstModeFrom(row && *row ? (*row)->gstMode : std::string("none"));
  if (!firmId) return mode;
  const auto& firms = allFirms()->value().value();
  if (!firms) return mode;
  const auto firm = std::find_if(firms->begin(), firms->end(), [&](const auto& f) { return f.id == *firmId; });
  if (firm != firms->end() && (!firm->gstin || firm->gstin->empty())) return domain::tax::GstMode::none;
  return mode;
}

ViewPtr<std::vector<data::local::TaxRate>> LiveViews::taxRates() {
  return keep<std::vector<data::local::TaxRate>>(pace_, taxRates_, [this] { return queries_.settings().taxRates(); });
}
ViewPtr<std::vector<data::local::TdsTcsRate>> LiveViews::tdsTcsRates() {
  return keep<std::vector<data::local::TdsTcsRate>>(pace_, tdsTcsRates_,
                                                    [this] { return queries_.settings().tdsTcsRates(); });
}
ViewPtr<std::vector<data::local::TaxComponent>> LiveViews::taxComponents() {
  return keep<std::vector<data::local::TaxComponent>>(pace_, taxComponents_,
                                                      [this] { return queries_.settings().taxComponents(); });
}
ViewPtr<std::vector<data::local::Firm>> LiveViews::allFirms() {
  return keep<std::vector<data::local::Firm>>(pace_, allFirms_, [this] { return queries_.places().firms(true); });
}
// visibleFirms() is read when the query is made, so firmScope has to be an input here, as it is
// for godowns() and transfers().
ViewPtr<std::vector<data::local::Godown>> LiveViews::allGodowns() {
  return keep<std::vector<data::local::Godown>>(pace_,
      allGodowns_, [this] { return queries_.places().godowns(true, visibleFirms()); }, {&inputs_.firmScope.changed});
}
ViewPtr<std::vector<data::local::Godown>> LiveViews::godowns() {
  business();  // keeps the flag current
  return keep<std::vector<data::local::Godown>>(pace_,
      godowns_,
      [this] {
        // While the flag is off the list is empty, even if godowns are stored. When it turns on,
        // multiGodownChanged_ rebuilds the view with the live query. business() has to be called
        // before the view is built, or the first build could see a flag not yet read.
        if (!multiGodown_) return constant(queries_.database(), std::vector<data::local::Godown>{});
        return queries_.places().godowns(false, visibleFirms());
      },
      {&inputs_.firmScope.changed, &multiGodownChanged_});
}
ViewPtr<std::vector<repo::TransferSummary>> LiveViews::transfers() {
  return keep<std::vector<repo::TransferSummary>>(pace_,
      transfers_, [this] { return queries_.places().transfers(visibleFirms()); }, {&inputs_.firmScope.changed});
}
ViewPtr<std::vector<data::local::PriceList>> LiveViews::priceLists() {
  if (!priceLists_) {
    // Called to fill the slot, which the update function below reads; the block then attaches its
    // listener once.
    keep<std::vector<data::local::PriceList>>(pace_, priceLists_, [this] { return queries_.parties().priceLists(); });
    const auto update = [this] {
      const auto& lists = priceLists_->value().value();
      const bool has = lists && !lists->empty();
      // Only the step between no list and some list matters to partyPricesOn(). Going from 0 lists
      // to 1 or from 1 to 0 tells settingsChanged; going from 2 to 3 is silent. The flag is stored
      // first, since the listeners ask for it.
      if (has == hasPriceList_) return;
      hasPriceList_ = has;
      settingsChanged.tell();
    };
    priceListsListening_ = priceLists_->changed.listen(update);
    // Takes in a result that came before the listener was attached.
    update();
  }
  return priceLists_;
}
ViewPtr<std::vector<data::local::SyncRejection>> LiveViews::rejections() {
  return keep<std::vector<data::local::SyncRejection>>(pace_, rejections_,
                                                       [this] { return queries_.sync().rejections(); });
}
ViewPtr<std::int64_t> LiveViews::pending() {
  return keep<std::int64_t>(pace_, pending_, [this] { return queries_.sync().pendingChanges(); });
}
ViewPtr<std::vector<repo::RepeatBillRow>> LiveViews::repeatBills() {
  return keep<std::vector<repo::RepeatBillRow>>(pace_, repeatBills_,
                                                [this] { return queries_.documents().repeatBills(); });
}
ViewPtr<std::vector<repo::MoneyAccountBalance>> LiveViews::moneyAccounts() {
  return keep<std::vector<repo::MoneyAccountBalance>>(pace_, moneyAccounts_,
                                                      [this] { return queries_.money().moneyAccounts(); });
}
ViewPtr<std::vector<repo::MoneyAccountBalance>> LiveViews::moneyAccounts(
    std::vector<repo::MoneyAccountBalance> readApart, bool changedSince) {
  // Rows read elsewhere are used only to start a view that does not exist yet, and only if nothing
  // changed since they were read. Otherwise they could be older than what the view would show, and
  // they are dropped.
  if (moneyAccounts_ || changedSince) return moneyAccounts();
  // Only the first build takes the read; a rebuild reads afresh.
  auto first = std::make_shared<std::optional<std::vector<repo::MoneyAccountBalance>>>(std::move(readApart));
  return keep<std::vector<repo::MoneyAccountBalance>>(pace_, moneyAccounts_, [this, first] {
    auto query = queries_.money().moneyAccounts();
    if (!*first) return query;
    auto given = query.withFirst(std::move(**first));
    // Moving the rows out leaves the optional still engaged, so without the reset a rebuild would
    // pass the check above and start from moved-from rows.
    first->reset();
    return given;
  });
}
ViewPtr<std::vector<data::local::StaffMember>> LiveViews::allStaff() {
  return keep<std::vector<data::local::StaffMember>>(pace_, allStaff_, [this] { return queries_.staff().allStaff(); });
}
ViewPtr<std::vector<repo::SerialProblem>> LiveViews::serialProblems() {
  return keep<std::vector<repo::SerialProblem>>(pace_, serialProblems_,
                                                [this] { return queries_.items().serialProblems(); });
}
ViewPtr<std::map<std::string, std::int64_t>> LiveViews::averageCosts() {
  return keep<std::map<std::string, std::int64_t>>(pace_, averageCosts_,
                                                   [this] { return queries_.items().averageCosts(); });
}
ViewPtr<std::vector<std::string>> LiveViews::brands() {
  return keep<std::vector<std::string>>(pace_, brands_, [this] { return queries_.items().brands(); });
}

ViewPtr<std::optional<repo::StaffDayRow>> LiveViews::myStaff() {
  return keep<std::optional<repo::StaffDayRow>>(pace_,
      myStaff_,
      [this] {
        // With no active user the view holds an empty result and asks nothing of the staff tables;
        // a change of user rebuilds it with that user's query.
        const auto& userId = inputs_.activeUserId.get();
        if (!userId) return constant(queries_.database(), std::optional<repo::StaffDayRow>{});
        return queries_.staff().myStaff(*userId, today_());
      },
      {&inputs_.activeUserId.changed});
}

ViewPtr<repo::Dashboard> LiveViews::dashboard() {
  return keep<repo::Dashboard>(pace_,
      dashboard_, [this] { return queries_.home().dashboard(today_(), inputs_.homeFirm.get()); },
      {&inputs_.homeFirm.changed});
}

ViewPtr<std::shared_ptr<const repo::ItemStockList>> LiveViews::sellableItems() {
  // The list is held by shared pointer to const, so readers can keep it without copying the items,
  // and none of them can change it for the others.
  return keep<std::shared_ptr<const repo::ItemStockList>>(pace_, sellableItems_,
                                                          [this] { return queries_.items().sellableItems(); });
}

ViewPtr<std::int64_t> LiveViews::stockValue() {
  return keep<std::int64_t>(pace_,
      stockValue_,
      [this] {
        // What the figure is worked out from: the movements, the items, the bill lines and the business.
        auto tables = queries_.home().dashboard(today_(), inputs_.homeFirm.get()).tables();
        tables.insert({"items", "invoice_lines", "business"});
        // Kept between runs: a save works out again only the items it moved.
        const std::optional<std::string> firm = inputs_.homeFirm.get();
        // Taking the early book out of its member lets only one build use it. If it was begun for
        // firm A and homeFirm is B by now, it is dropped and a new book is made for B; a later
        // rebuild finds the member empty and makes its own.
        std::shared_ptr<repo::StockValueBook> book = std::exchange(earlyStockValue_, nullptr);
        if (!book || earlyStockValueFirm_ != firm) book = std::make_shared<repo::StockValueBook>(queries_.database(), firm);
        // The query's function owns the book, so all runs between two rebuilds share it. The firm
        // is fixed in the book, which is why a change of homeFirm needs a new one. The day is
        // asked at each run.
        return LiveQuery<std::int64_t>(queries_.database(), tables, [this, book] { return book->valueOn(today_()); });
      },
      {&inputs_.homeFirm.changed});
}

void LiveViews::startStockValueEarly() {
  // Does nothing once the view or an early book exists, so repeated calls are harmless. It helps
  // only before the first call of stockValue(), which takes the book over.
  if (stockValue_ || earlyStockValue_) return;
  // Noted beside the book so that stockValue() can see whether the book still fits the chosen
  // firm.
  earlyStockValueFirm_ = inputs_.homeFirm.get();
  earlyStockValue_ = std::make_shared<repo::StockValueBook>(queries_.database(), earlyStockValueFirm_);
  earlyStockValue_->startEarly(today_());
}

}  // namespace tamvio::app
