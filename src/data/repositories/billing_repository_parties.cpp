// BillingRepository: parties (customers and suppliers), their own prices of
// items, and price lists with their prices.
#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "core/text.h"
#include "data/repositories/billing_repository.h"

namespace tamvio::data::repositories {
namespace {

constexpr std::string_view partiesRow[] = {"parties"};

// Leaves the key out for both null and empty text.
void putNonEmpty(core::JsonObject& payload, const char* key, const std::optional<std::string>& text) {
  if (text && !text->empty()) payload[key] = *text;
}

// Leaves the key out only for null. An empty string counts as given and is written, unlike in
// putNonEmpty.
template <typename T>
void putGiven(core::JsonObject& payload, const char* key, const std::optional<T>& value) {
  if (value) payload[key] = *value;
}

// Text of nothing but blanks is left out like null; other text is written without its outer
// blanks.
void putTrimmed(core::JsonObject& payload, const char* key, const std::optional<std::string>& text) {
  if (!text) return;
  std::string trimmed = core::trim(*text);
  if (!trimmed.empty()) payload[key] = std::move(trimmed);
}

// A missing price becomes an explicit JSON null, so the key stays in the payload and is not simply
// absent.
core::JsonObject priceOrNull(const std::optional<std::int64_t>& pricePaise) {
  return pricePaise ? core::JsonObject(*pricePaise) : core::JsonObject(nullptr);
}

}  // namespace

// Builds a payload of only the fields that carry something, then records it under a new id. The
// rights named here go beyond the "parties" that updateParty asks for.
std::string BillingRepository::addParty(const std::string& name, const std::optional<std::string>& phone,
                                        const PartyOptions& options) {
  require({"parties", "billing", "purchases", "orders"});
  requireAction(partiesRow, "create", firmId_);
  core::JsonObject payload = core::JsonObject::object();
  payload["name"] = name;
  // "customer" is the type that goes unwritten; any other type is put into the payload.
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
  // Kind and value are written together or not at all, as neither means anything alone.
  if (options.commissionKind && options.commissionValue) {
    payload["commission_kind"] = *options.commissionKind;
    payload["commission_value"] = *options.commissionValue;
  }
  putGiven(payload, "price_list_id", options.priceListId);
  putNonEmpty(payload, "pan", options.pan);
  putGiven(payload, "tds_rate_id", options.tdsRateId);
  // An opening balance of 0 writes neither amount nor date. A negative amount passes this test and
  // keeps its sign. Without a given date, today's business date is used.
  if (options.openingYouGetPaise != 0) {
    payload["opening_balance_paise"] = options.openingYouGetPaise;
    payload["opening_balance_date"] = options.openingDate ? *options.openingDate : core::BusinessDate::of(now_());
  }
  std::string id = newId();
  store_.record(op("party", "create", id, std::move(payload)));
  return id;
}

// The changes are recorded as they come, without the trimming and dropping of empty text that
// addParty does. Rights are checked before the empty case, so a caller without them is refused
// even when there is nothing to change.
void BillingRepository::updateParty(const std::string& partyId, const core::JsonObject& changes) {
  require({"parties"});
  requireAction(partiesRow, "edit", firmId_);
  if (changes.empty()) return;
  store_.record(op("party", "update", partyId, changes));
}

// Sends all prices to the store in one recordAll call. Each id is derived from party and item, so
// setting a price again is a "create" with the same id, and a pair that appears twice in the list
// gives two records with one id, in list order.
void BillingRepository::setPartyPrices(const std::vector<PartyPrice>& prices) {
  require({"items"});
  if (prices.empty()) return;
  std::vector<local::SyncOp> records;
  records.reserve(prices.size());
  for (const PartyPrice& price : prices) {
    core::JsonObject payload = core::JsonObject::object();
    payload["party_id"] = price.partyId;
    payload["item_id"] = price.itemId;
    payload["price_paise"] = priceOrNull(price.pricePaise);
    payload["includes_tax"] = price.includesTax;
    records.push_back(op("party_price", "create", core::DeterministicId::partyPrice(price.partyId, price.itemId),
                         std::move(payload)));
  }
  store_.recordAll(records);
}

// Works like setPartyPrices for a single price, with the id derived from the price list and the
// item.
void BillingRepository::setListPrice(const std::string& priceListId, const std::string& itemId,
                                     const std::optional<std::int64_t>& pricePaise, bool includesTax) {
  require({"items"});
  core::JsonObject payload = core::JsonObject::object();
  payload["price_list_id"] = priceListId;
  payload["item_id"] = itemId;
  payload["price_paise"] = priceOrNull(pricePaise);
  payload["includes_tax"] = includesTax;
  store_.record(op("price_list_price", "create", core::DeterministicId::listPrice(priceListId, itemId),
                   std::move(payload)));
}

// A null id creates a list under a new id, a given one renames that list. The name is trimmed in
// both cases, and the id is returned.
std::string BillingRepository::savePriceList(const std::optional<std::string>& priceListId,
                                             const std::string& name) {
  require({"items"});
  core::JsonObject payload = core::JsonObject::object();
  payload["name"] = core::trim(name);
  std::string id = priceListId ? *priceListId : newId();
  store_.record(op("price_list", priceListId ? "update" : "create", id, std::move(payload)));
  return id;
}

void BillingRepository::deletePriceList(const std::string& priceListId) {
  require({"items"});
  store_.record(op("price_list", "delete", priceListId, core::JsonObject::object()));
}

}  // namespace tamvio::data::repositories
