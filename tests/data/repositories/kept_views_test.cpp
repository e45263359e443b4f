#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/repositories/home_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "report_business.h"

namespace tamvio::data::repositories {
namespace {

using testing::ReportBusiness;

std::string text(const Dashboard& d) {
  std::ostringstream out;
  out << "today " << d.todaySalesPaise << "/" << d.todayBills << " week " << d.weekSalesPaise << " month "
      << d.monthSalesPaise << " get " << d.toGetPaise << " give " << d.toGivePaise << " cash " << d.cashPaise
      << " bank " << d.bankPaise << " overdue " << d.overduePaise;
  return out.str();
}
std::string text(const std::vector<HowPaidRow>& rows) {
  std::ostringstream out;
  for (const HowPaidRow& r : rows) out << r.prefix << " " << r.cash << " " << r.upi << " " << r.bank << " " << r.unpaid << "; ";
  return out.str();
}
std::string text(const std::vector<DailyTradeRow>& rows) {
  std::ostringstream out;
  for (const DailyTradeRow& r : rows) out << r.date << " " << r.salesPaise << " " << r.purchasesPaise << "; ";
  return out.str();
}
std::string text(const std::vector<SalesByRow>& rows) {
  std::ostringstream out;
  for (const SalesByRow& r : rows) out << r.name << " " << r.paise << "; ";
  return out.str();
}

std::string text(const std::shared_ptr<const ItemStockList>& items) {
  std::ostringstream out;
  for (const ItemStock& item : *items) out << item.item.name << " " << item.stockMilli << "; ";
  return out.str();
}

// A view subscribed once and followed, beside a fresh read of the same query.
struct Followed {
  std::string name;
  std::function<std::string()> fresh;
  std::string last;
  Subscription subscription;
};

template <typename T>
std::unique_ptr<Followed> follow(std::string name, std::function<LiveQuery<T>()> make) {
  auto followed = std::make_unique<Followed>(Followed{std::move(name), {}, {}, {}});
  followed->fresh = [make] {
    std::string first;
    const Subscription once = make().subscribe([&](const T& value) { first = text(value); });
    return first;
  };
  followed->subscription = make().subscribe([view = followed.get()](const T& value) { view->last = text(value); });
  return followed;
}

// The home figures are kept per document and per party and read again only
// where a change touched them, the party balances and the items' stock moved
// by new rows alone: after sales, edits, cancels, bins and restores,
// payments (and their cancels), returns, renamed items, a renamed series, a
// stock adjustment made and changed, a movement removed, a ledger entry
// changed and removed, and the only bill of a day cancelled, each followed
// view says what a fresh read of the file says.
TEST(KeptViews, FollowEveryKindOfChangeToWhatAFreshReadSays) {
  for (const std::uint64_t seed : {7u, 19u}) {
    SCOPED_TRACE(seed);
    ReportBusiness business;
    business.generate(seed, 28, 6);  // 2026-04-01 to 2026-04-28
    const Queries queries(business.database);
    const std::string day = "2026-04-29", from = "2026-04-01", to = "2026-04-30";
    const std::string wholesale = "firm:" + std::string(testing::wholesaleFirmId);
    std::vector<std::unique_ptr<Followed>> views;
    views.push_back(follow<Dashboard>("dashboard", [&] { return queries.home().dashboard(day); }));
    views.push_back(follow<Dashboard>("dashboard of a firm", [&] { return queries.home().dashboard(day, wholesale); }));
    views.push_back(
        follow<std::vector<HowPaidRow>>("how paid", [&] { return queries.home().howPaid(from, to, std::nullopt); }));
    views.push_back(follow<std::vector<HowPaidRow>>("how paid of a firm",
                                                    [&] { return queries.home().howPaid(from, to, wholesale); }));
    views.push_back(follow<std::vector<DailyTradeRow>>(
        "sales and purchases", [&] { return queries.home().dailyTrade(from, to, std::nullopt); }));
    views.push_back(
        follow<std::vector<SalesByRow>>("by category", [&] { return queries.home().salesBy(from, to, std::nullopt); }));
    views.push_back(follow<std::vector<SalesByRow>>(
        "best products", [&] { return queries.home().salesBy(from, to, std::nullopt, true); }));
    views.push_back(
        follow<std::shared_ptr<const ItemStockList>>("items' stock", [&] { return queries.items().sellableItems(); }));

    const auto finalSale = [&](std::size_t n) {
      const std::vector<std::string> sales = business.finalOf("sale");
      return sales[sales.size() - 1 - n % sales.size()];
    };
    // Written past the table layer, which tells the views.
    const auto written = [&](const std::string& text, const std::vector<sql::SqlValue>& values, const char* table) {
      business.run(text, values);
      business.db().markChanged(table);
    };
    const std::string rice = business.itemNamed("Rice").id;
    for (int step = 0; step < 64; ++step) {
      const std::string on = "2026-04-2" + std::to_string(step % 9 + 1);
      const std::string adjustment = "kept-adjustment:" + std::to_string(step / 20);
      std::string did;
      sql::inTransaction(business.db(), [&] {
        switch (step % 10) {
          case 0:
          case 1: {
            did = "a new sale";
            const std::string id = ReportBusiness::uid("kept:" + std::to_string(seed) + ":" + std::to_string(step));
            business.finalize(business.content(id, "sale", on, 1), id);
            break;
          }
          case 2:
          case 3:
            did = "a sale edited, cancelled, binned or restored";
            business.change(finalSale(std::size_t(step)), on);
            break;
          case 4:
            did = "a payment";
            business.payment(finalSale(std::size_t(step) * 3), on);
            break;
          case 5:
            did = "a return";
            business.note(finalSale(std::size_t(step) * 5), on);
            break;
          case 6:
            did = "an item renamed and moved to another category";
            business.run("UPDATE items SET name = name || '!', category = ? WHERE name LIKE 'Rice%' OR name LIKE 'Pens%'",
                         {std::string(step % 16 < 8 ? "Grocery" : "Stationery")});
            business.db().markChanged("items");  // written past the table layer, which tells the views
            break;
          case 7:
            did = "a series renamed";
            business.run("UPDATE invoice_series SET prefix = prefix || 'X' WHERE id = 'series-INV'");
            business.db().markChanged("invoice_series");
            break;
          case 8:
            did = "a stock adjustment made, changed, or a movement removed";
            if (step % 20 == 8) {
              written("INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, occurred_on) "
                      "VALUES (?, ?, ?, 'adjustment', ?) ON CONFLICT (id) DO UPDATE SET qty_delta_milli = "
                      "excluded.qty_delta_milli",
                      {adjustment, rice, std::int64_t{step * 250}, on}, "stock_movements");
              written("UPDATE stock_movements SET qty_delta_milli = qty_delta_milli + 1500 WHERE id = ?",
                      {adjustment}, "stock_movements");
            } else {
              written("DELETE FROM stock_movements WHERE id = (SELECT max(id) FROM stock_movements WHERE item_id = ?)",
                      {rice}, "stock_movements");
            }
            break;
          default:
            did = "a party's ledger entry changed or removed";
            written(step % 20 == 9 ? "UPDATE ledger_entries SET debit_paise = debit_paise + 700 WHERE id = (SELECT "
                                     "max(id) FROM ledger_entries WHERE party_id IS NOT NULL AND debit_paise > 0)"
                                   : "DELETE FROM ledger_entries WHERE id = (SELECT min(id) FROM ledger_entries "
                                     "WHERE party_id IS NOT NULL)",
                    {}, "ledger_entries");
            break;
        }
        // A sale on a day with no other document, cancelled a step later:
        // the day leaves the charts with its last bill.
        const std::string lone = ReportBusiness::uid("kept-lone:" + std::to_string(seed) + ":" + std::to_string(step / 16));
        if (step % 16 == 11) {
          did += ", a sale on a day of its own";
          business.finalize(business.content(lone, "sale", "2026-04-30", 1), lone);
        } else if (step % 16 == 12) {
          did += ", the day's only sale cancelled";
          written("UPDATE invoices SET status = 'cancelled' WHERE id = ?", {lone}, "invoices");
        }
      });
      for (const auto& view : views) {
        EXPECT_EQ(view->last, view->fresh()) << view->name << " after " << did << " (step " << step << ")";
      }
    }
  }
}

}  // namespace
}  // namespace tamvio::data::repositories

namespace tamvio::data::repositories {
namespace {

// A kept view run while a write is still open (a paused view read in the
// middle of it) keeps nothing of it: the write rolled back, the figures are
// those of the file.
TEST(KeptViews, ARunInsideAWriteKeepsNothingOfIt) {
  ReportBusiness business;
  business.generate(3, 10, 4);
  const Queries queries(business.database);
  const std::string day = "2026-04-10";
  Dashboard seen;
  Subscription paused = queries.home().dashboard(day).subscribe([&](const Dashboard& d) { seen = d; }, {},
                                                         Pacing{.later = {}, .watched = [] { return false; }, .owner = {}, .owned = false});
  const Dashboard before = seen;
  const auto pay = [&] { sql::inTransaction(business.db(), [&] { business.payment(business.finalOf("sale").front(), day); }); };
  pay();  // the view is stale now
  {
    sql::Transaction write(business.db());
    const std::string id = ReportBusiness::uid("rolled-back");
    business.finalize(business.content(id, "sale", day, 1), id);
    paused.catchUp();
  }  // rolled back
  pay();
  paused.catchUp();
  Dashboard fresh;
  { const Subscription once = queries.home().dashboard(day).subscribe([&](const Dashboard& d) { fresh = d; }); }
  EXPECT_EQ(text(seen), text(fresh));
  EXPECT_EQ(seen.todayBills, before.todayBills);
}

}  // namespace
}  // namespace tamvio::data::repositories
