// PartyCommands: parties (customers and suppliers), their own prices of
// items, and price lists with their prices.
#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "core/text.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/repository_gate.h"

namespace tamvio::data::repositories {
namespace {

// Records changes to parties, their own item prices and price lists as sync operations. Each
// command asks the gate first, then builds a JSON payload, wraps it with the gate's op and hands
// it to the gate's store. New parties and lists take a fresh id, while prices take an id derived
// from their owner and item.
constexpr std::string_view partiesRow[] = {"parties"};

// Tests the text as given, without trimming: an absent or empty text adds no key, but a text of
// spaces is stored.
void putNonEmpty(core::JsonObject& payload, const char* key, const std::optional<std::string>& text) {
  if (text && !text->empty()) payload[key] = *text;
}

// Drops only an absent value. A given 0 or empty string still goes into the payload, so a credit
// limit of 0 stays distinct from no limit given.
template <typename T>
void putGiven(core::JsonObject& payload, const char* key, const std::optional<T>& value) {
  if (value) payload[key] = *value;
}

// Tests after trimming, so a text of spaces adds no key.
void putTrimmed(core::JsonObject& payload, const char* key, const std::optional<std::string>& text) {
  if (!text) return;
  std::string trimmed = core::trim(*text);
  if (!trimmed.empty()) payload[key] = std::move(trimmed);
}

// Keeps the key with an explicit null instead of leaving it out. The price reads skip rows with a
// null price, so this is how a special price is taken away.
core::JsonObject priceOrNull(const std::optional<std::int64_t>& pricePaise) {
  return pricePaise ? core::JsonObject(*pricePaise) : core::JsonObject(nullptr);
}

}  // namespace

PartyCommands::PartyCommands(RepositoryGate& gate) : gate_(gate) {}

std::string PartyCommands::addParty(const std::string& name, const std::optional<std::string>& phone,
                                        const PartyOptions& options) {
  gate_.require({"parties", "billing", "purchases", "orders"});
  gate_.requireAction(partiesRow, "create", gate_.firmId_);
  core::JsonObject payload = core::JsonObject::object();
  payload["name"] = name;
  // A customer's payload carries no type key; any other type is written out.
  if (options.type != "customer") payload["type"] = options.type;
  putNonEmpty(payload, "phone", phone);
  putGiven(payload, "address", options.address);
  putTrimmed(payload, "shipping_address", options.shippingAddress);
  putTrimmed(payload, "gst_address", options.gstAddress);
  putGiven(payload, "pincode", options.pincode);
  putGiven(payload, "state_code", options.stateCode);
  putNonEmpty(payload, "gstin", options.gstin);
  putNonEmpty(payload, "category", options.category);
  putGiven(payload, "credit_limit_paise", options.creditLimitPaise);
  // Kind and value go in only as a pair; one without the other is left out.
  if (options.commissionKind && options.commissionValue) {
    payload["commission_kind"] = *options.commissionKind;
    payload["commission_value"] = *options.commissionValue;
  }
  putGiven(payload, "price_list_id", options.priceListId);
  putNonEmpty(payload, "pan", options.pan);
  putGiven(payload, "tds_rate_id", options.tdsRateId);
  // An opening balance of 0 adds neither key. A negative one is kept with its sign, and without a
  // given date it is dated today by the gate's clock.
  if (options.openingYouGetPaise != 0) {
    payload["opening_balance_paise"] = options.openingYouGetPaise;
    payload["opening_balance_date"] = options.openingDate ? *options.openingDate : core::BusinessDate::of(gate_.now_());
  }
  std::string id = gate_.newId();
  gate_.store_.record(gate_.op("party", "create", id, std::move(payload)));
  return id;
}

// Passes the changes on as given, without the trimming or dropping of empty texts that addParty
// does. Empty changes record nothing, but only after both gate checks have run.
void PartyCommands::updateParty(const std::string& partyId, const core::JsonObject& changes) {
  gate_.require({"parties"});
  gate_.requireAction(partiesRow, "edit", gate_.firmId_);
  if (changes.empty()) return;
  gate_.store_.record(gate_.op("party", "update", partyId, changes));
}

void PartyCommands::setPartyPrices(const std::vector<PartyPrice>& prices) {
  gate_.require({"items"});
  if (prices.empty()) return;
  std::vector<local::SyncOp> records;
  records.reserve(prices.size());
  for (const PartyPrice& price : prices) {
    core::JsonObject payload = core::JsonObject::object();
    payload["party_id"] = price.partyId;
    payload["item_id"] = price.itemId;
    payload["price_paise"] = priceOrNull(price.pricePaise);
    payload["includes_tax"] = price.includesTax;
    // The same party and item lead to the same id, so setting a price again addresses the same
    // record although the operation is always a create.
    records.push_back(gate_.op("party_price", "create", core::DeterministicId::partyPrice(price.partyId, price.itemId),
                         std::move(payload)));
  }
  gate_.store_.recordAll(records);
}

void PartyCommands::setListPrice(const std::string& priceListId, const std::string& itemId,
                                     const std::optional<std::int64_t>& pricePaise, bool includesTax) {
  gate_.require({"items"});
  core::JsonObject payload = core::JsonObject::object();
  payload["price_list_id"] = priceListId;
  payload["item_id"] = itemId;
  payload["price_paise"] = priceOrNull(pricePaise);
  payload["includes_tax"] = includesTax;
  gate_.store_.record(gate_.op("price_list_price", "create", core::DeterministicId::listPrice(priceListId, itemId),
                   std::move(payload)));
}

// A given id makes this an update of that list, none a create under a new id; the id used is
// returned either way. The name is sent even when trimming leaves it empty.
std::string PartyCommands::savePriceList(const std::optional<std::string>& priceListId,
                                             const std::string& name) {
  gate_.require({"items"});
  core::JsonObject payload = core::JsonObject::object();
  payload["name"] = core::trim(name);
  std::string id = priceListId ? *priceListId : gate_.newId();
  gate_.store_.record(gate_.op("price_list", priceListId ? "update" : "create", id, std::move(payload)));
  return id;
}

// Parties that point to the list are not changed here; partyListPrices ignores a deleted list when
// it reads.
void PartyCommands::deletePriceList(const std::string& priceListId) {
  gate_.require({"items"});
  gate_.store_.record(gate_.op("price_list", "delete", priceListId, core::JsonObject::object()));
}

}  // namespace tamvio::data::repositories
