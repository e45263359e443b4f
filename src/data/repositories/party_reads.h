#pragma once
// The reads of parties: the parties with their balances, one party, loyalty
// points, statements, the recycle bin's parties, and prices: the party's
// past and agreed prices, price lists and the last purchase price. Owned by
// Queries and reached through parties(); it holds nothing but the database,
// so a copy reads the same.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/local/tables/parties_table.h"
#include "data/local/tables/price_lists_table.h"
#include "data/repositories/live_query.h"
#include "data/repositories/party_balance_rows.h"
#include "data/repositories/price_rows.h"
#include "domain/loyalty/loyalty_settings.h"

namespace tamvio::data::local {
class AppDatabase;
}

namespace tamvio::data::repositories {

class PartyReads {
public:
  explicit PartyReads(local::AppDatabase& database) : database_(&database) {}

  // ---- Parties and statements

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
  LiveQuery<std::vector<local::Party>> deletedParties() const;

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

private:
  local::AppDatabase* database_;
};

}  // namespace tamvio::data::repositories
