/*
 * Holds the calculations behind the party prices table, free of any widget. Rows are built from
 * products and saved own prices, and a PriceDraft lays unsaved edits over them by row key. A draft
 * is not altered in place: typed and withPercent return a new one, which the caller stores. In the
 * end changes compares the draft with the rows and gives the prices to save, while a sheet import
 * takes its own way through previewOf and importedPrices.
 */
#include "features/pricing/party_prices_rules.h"

#include <algorithm>

#include "core/int_math.h"
#include "core/money.h"
#include "core/text.h"

namespace tamvio::features::pricing {

namespace repo = data::repositories;

std::vector<PriceRow> rowsOfCustomer(const std::vector<PricedItem>& items, const repo::PriceMap& own) {
  std::vector<PriceRow> rows;
  rows.reserve(items.size());
  for (const PricedItem& item : items) {
    PriceRow row{.key = item.id, .name = item.name, .universalPaise = item.salePricePaise,
                 .includesTax = item.includesTax};
    // A product without an own price keeps storedPaise empty, which differs from a stored price of
    // 0.
    if (auto found = own.find(item.id); found != own.end()) row.storedPaise = found->second.pricePaise;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<PriceRow> rowsOfProduct(const PricedItem& item, const std::vector<repo::PartyItemPrice>& own) {
  std::vector<PriceRow> rows;
  rows.reserve(own.size());
  for (const repo::PartyItemPrice& price : own) {
    // The universal price and its tax setting belong to the one product, so they repeat on each
    // row.
    rows.push_back({.key = price.party.id, .name = price.party.name, .universalPaise = item.salePricePaise,
                    .includesTax = item.includesTax, .storedPaise = price.pricePaise});
  }
  return rows;
}

std::vector<PriceRow> rowsMatching(const std::vector<PriceRow>& rows, std::string_view search) {
  const std::string wanted = core::lowerCase(core::trim(search));
  // A search of nothing but blanks gives back all rows.
  if (wanted.empty()) return rows;
  std::vector<PriceRow> shown;
  for (const PriceRow& row : rows) {
    if (core::lowerCase(row.name).find(wanted) != std::string::npos) shown.push_back(row);
  }
  return shown;
}

std::optional<std::int64_t> percentHundredths(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The sign was taken off above, so a digit must follow. This refuses "--5", "+" and ".5" before
  // the amount parser sees them.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // An amount with two decimals has the same form as hundredths of a percent, so the money parser
  // serves here: "2.5" gives 250.
  const auto unsignedValue = core::Money::parsePaise(text);
  if (!unsignedValue) return std::nullopt;
  // 10000 hundredths are 100%. "-100" passes and makes the price 0; "-100.01" gives 10001 and is
  // refused.
  if (negative && *unsignedValue > 10000) return std::nullopt;  // below nothing
  return negative ? -*unsignedValue : *unsignedValue;
}

std::int64_t percentOf(std::int64_t universalPaise, std::int64_t hundredths) {
  // Multiplies before dividing, so rounding happens once. 10 paise at +5% is 10 * 10500 / 10000 =
  // 10.5, which becomes 11.
  return core::IntMath::divHalfAway(core::IntMath::product(universalPaise, 10000 + hundredths), 10000);
}

std::optional<std::int64_t> PriceDraft::shown(const PriceRow& row) const {
  // An edit is returned even when it has no price: that means cleared, and must not fall back to
  // the saved price.
  if (auto found = edits_.find(row.key); found != edits_.end()) return found->second;
  return row.storedPaise;
}

PriceDraft PriceDraft::typed(const PriceRow& row, std::string_view text, bool* read) const {
  std::optional<std::int64_t> price;
  // Blank text leaves the price empty and counts as read; it asks for the own price to be cleared.
  const bool blank = text.find_first_not_of(" \t") == std::string_view::npos;
  if (!blank) {
    price = core::Money::parsePaise(text);
    if (!price) {
      if (read != nullptr) *read = false;
      return *this;
    }
  }
  if (read != nullptr) *read = true;
  auto edits = edits_;
  // Going back to the saved price drops the edit instead of storing it. With 500 saved, typing 500
  // paise' worth removes the entry, while blank text stores an empty one; with nothing saved,
  // blank text removes it.
  if (price == row.storedPaise) {
    edits.erase(row.key);
  } else {
    edits[row.key] = price;
  }
  return PriceDraft(std::move(edits));
}

PriceDraft PriceDraft::withPercent(const std::vector<PriceRow>& rows, const std::set<std::string>& ticked,
                                   std::int64_t hundredths) const {
  auto edits = edits_;
  for (const PriceRow& row : rows) {
    if (!ticked.contains(row.key)) continue;
    // Starts from the universal price, not the own or typed one, so applying -5% twice gives the
    // same result as once.
    const std::int64_t price = percentOf(row.universalPaise, hundredths);
    if (price == row.storedPaise) {
      edits.erase(row.key);
    } else {
      edits[row.key] = price;
    }
  }
  return PriceDraft(std::move(edits));
}

std::vector<repo::PartyPrice> PriceDraft::changes(const std::vector<PriceRow>& rows, PricesBy by,
                                                  const std::string& chosenId) const {
  std::vector<repo::PartyPrice> prices;
  for (const PriceRow& row : rows) {
    auto found = edits_.find(row.key);
    // Compared again here because the saved prices may have been reloaded since the edit was made.
    // Edits whose key is not among the rows are left out.
    if (found == edits_.end() || found->second == row.storedPaise) continue;
    repo::PartyPrice price;
    // The row key is the other side of the pair: with a customer chosen it is the item, with a
    // product chosen it is the party.
    price.partyId = by == PricesBy::customer ? chosenId : row.key;
    price.itemId = by == PricesBy::customer ? row.key : chosenId;
    price.pricePaise = found->second;
    price.includesTax = row.includesTax;
    prices.push_back(std::move(price));
  }
  return prices;
}

ImportPreview previewOf(const domain::pricing::PartyPriceSheet& sheet) {
  ImportPreview preview;
  // A set, so a customer with several prices counts once: three prices for two customers give
  // prices 3 and customers 2.
  std::set<std::string> customers;
  for (const auto& price : sheet.prices) customers.insert(price.partyId);
  preview.prices = static_cast<int>(sheet.prices.size());
  preview.customers = static_cast<int>(customers.size());
  preview.skipped = static_cast<int>(sheet.problems.size());
  preview.problems = sheet.problems;
  return preview;
}

std::vector<repo::PartyPrice> importedPrices(const domain::pricing::PartyPriceSheet& sheet,
                                             const std::vector<PricedItem>& items) {
  std::map<std::string, bool> withTax;
  for (const PricedItem& item : items) withTax[item.id] = item.includesTax;
  std::vector<repo::PartyPrice> prices;
  prices.reserve(sheet.prices.size());
  for (const auto& entry : sheet.prices) {
    repo::PartyPrice price;
    price.partyId = entry.partyId;
    price.itemId = entry.itemId;
    price.pricePaise = entry.pricePaise;
    auto found = withTax.find(entry.itemId);
    // A product not found in the list counts as including tax, the same default as PricedItem has.
    price.includesTax = found == withTax.end() || found->second;
    prices.push_back(std::move(price));
  }
  return prices;
}

}  // namespace tamvio::features::pricing
