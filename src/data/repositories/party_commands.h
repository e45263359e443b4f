#pragma once
// The commands of parties: parties, the prices agreed with a party and price
// lists. Owned by the BillingRepository and reached through parties().
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json_object.h"
#include "data/repositories/masters_input.h"

namespace tamvio::data::repositories {

class RepositoryGate;

class PartyCommands {
public:
  explicit PartyCommands(RepositoryGate& gate);
  PartyCommands(const PartyCommands&) = delete;
  PartyCommands& operator=(const PartyCommands&) = delete;

  std::string addParty(const std::string& name, const std::optional<std::string>& phone,
                       const PartyOptions& options = {});
  void updateParty(const std::string& partyId, const core::JsonObject& changes);
  // All stored together or none.
  void setPartyPrices(const std::vector<PartyPrice>& prices);
  void setListPrice(const std::string& priceListId, const std::string& itemId,
                    const std::optional<std::int64_t>& pricePaise, bool includesTax);
  std::string savePriceList(const std::optional<std::string>& priceListId, const std::string& name);
  void deletePriceList(const std::string& priceListId);

private:
  RepositoryGate& gate_;
};

}  // namespace tamvio::data::repositories
