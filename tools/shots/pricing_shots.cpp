/*
 * Builds the party prices page, its import preview and the price list pages over the sample shop.
 * The pictures that need real parties or products take them from sampleOf, and somePrices or the
 * price list commands then write prices for them. Prices are saved before the screen is made. A
 * shop with too few parties or products gives a barer picture, not a failure.
 */
#include "pricing_shots.h"

#include <optional>
#include <string>
#include <vector>

#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "features/pricing/party_prices_screen.h"
#include "features/pricing/price_list_screen.h"
#include "features/pricing/price_lists_screen.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

// A customer and up to four products, held as ids for the commands and names for the import rows.
// The customer fields stay empty when no party fits, and items may be empty, so check before
// indexing.
struct Sample {
  std::string customer;
  std::string customerName;
  std::vector<std::pair<std::string, std::string>> items;  // id, name
};

// The first customer and the first products of the sample shop.
Sample sampleOf(ShotBusiness& page) {
  Sample sample;
  for (const auto& row : app::runOnce(page.graph().queries().parties().parties())) {
    // Any party that is not a supplier will do. The test for an empty id keeps the first match
    // while the loop runs on.
    if (row.party.type != "supplier" && sample.customer.empty()) {
      sample.customer = row.party.id;
      sample.customerName = row.party.name;
    }
  }
  for (const auto& stock : app::runOnce(page.graph().queries().items().items())) {
    if (sample.items.size() < 4) sample.items.emplace_back(stock.item.id, stock.item.name);
  }
  return sample;
}

// The customer's own prices of two products, and a second customer's of the first.
void somePrices(ShotBusiness& page, const Sample& sample) {
  // Both products are indexed below, so with fewer than two nothing is saved at all.
  if (sample.items.size() < 2) return;
  // Prices are in paise: Rs. 95 and Rs. 42 for the customer, against Rs. 98 for the other customer
  // below. The two prices of the first product differ so that the page by product has something to
  // compare.
  std::vector<data::repositories::PartyPrice> prices{{sample.customer, sample.items[0].first, 9500, true},
                                                     {sample.customer, sample.items[1].first, 4200, true}};
  for (const auto& row : app::runOnce(page.graph().queries().parties().parties())) {
    // The first other customer is enough, hence the break. If there is none, the two prices above
    // are still saved.
    if (row.party.id != sample.customer && row.party.type != "supplier") {
      prices.push_back({row.party.id, sample.items[0].first, 9800, true});
      break;
    }
  }
  page.graph().repository()->parties().setPartyPrices(prices);
}

}  // namespace

QWidget* partyPricesByCustomerShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const Sample sample = sampleOf(*page);
  somePrices(*page, sample);
  page->column()->addWidget(
      new features::pricing::PartyPricesScreen(page->context(), sample.customer, std::nullopt, page));
  return page;
}

QWidget* partyPricesByProductShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const Sample sample = sampleOf(*page);
  somePrices(*page, sample);
  // The page is opened for a product and no customer, the reverse of the shot above. Without
  // products both are nullopt.
  const std::optional<std::string> item =
      sample.items.empty() ? std::nullopt : std::optional(sample.items.front().first);
  page->column()->addWidget(new features::pricing::PartyPricesScreen(page->context(), std::nullopt, item, page));
  return page;
}

QWidget* partyPricesImportShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const Sample sample = sampleOf(*page);
  auto* screen = new features::pricing::PartyPricesScreen(page->context(), sample.customer, std::nullopt, page);
  page->column()->addWidget(screen);
  // The rows are shaped like a sheet: a header, then a name and a price as text. With four
  // products that makes seven rows, as two rows with faults follow.
  std::vector<std::vector<std::string>> rows{{"Product", "Price"}};
  // The price carries a currency mark and a thousands comma, so the preview must deal with more
  // than bare digits.
  for (const auto& [id, name] : sample.items) rows.push_back({name, "Rs. 1,250.50"});
  // One row names a product the shop does not have, and the next has a known product but a price
  // that is no number. They give the preview rows it cannot take as they stand.
  rows.push_back({"Unknown thing", "12"});
  rows.push_back({sample.items.empty() ? "x" : sample.items.front().second, "abc"});
  screen->importRows(std::move(rows));
  return embedded(page, "pp-import-preview", 420);
}

QWidget* priceListsShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto& parties = page->graph().repository()->parties();
  parties.savePriceList(std::nullopt, "Hotel rate");
  parties.savePriceList(std::nullopt, "Wholesale");
  page->column()->addWidget(new features::pricing::PriceListsScreen(page->context(), page));
  return page;
}

QWidget* priceListsEmptyShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::pricing::PriceListsScreen(page->context(), page));
  return page;
}

QWidget* priceListShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const Sample sample = sampleOf(*page);
  auto& parties = page->graph().repository()->parties();
  const std::string id = parties.savePriceList(std::nullopt, "Hotel rate");
  // One price of Rs. 90 goes on the list when the shop has a product; otherwise the list is shown
  // empty.
  if (!sample.items.empty()) parties.setListPrice(id, sample.items.front().first, 9000, true);
  page->column()->addWidget(new features::pricing::PriceListScreen(page->context(), id, page));
  return page;
}

}  // namespace tamvio::shots
