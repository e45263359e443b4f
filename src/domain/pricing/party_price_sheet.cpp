/*
 * Turns the text cells of a sheet into party prices by matching headings, customers and products
 * against known words and records. The heading row is resolved first, then lookup maps are built,
 * then each later row passes through the customer, product, price and repeat checks in turn. A row
 * that fails a check is reported and left at once, so it reaches neither the prices nor the set of
 * pairs seen. Names and headings are compared in one normal form, which both sides must go
 * through.
 */
#include "domain/pricing/party_price_sheet.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>

#include "core/decimal_text.h"
#include "core/regex.h"
#include "core/text.h"

namespace tamvio::domain::pricing {

namespace {

enum class Column { customer, product, price };

// Heading words in English, Hindi, Marathi, Gujarati and Bengali.
constexpr std::array<std::pair<Column, std::string_view>, 33> headingWords{{
    {Column::customer, "customer"},
    {Column::customer, "customer name"},
    {Column::customer, "party"},
    {Column::customer, "party name"},
    {Column::customer, "name"},
    {Column::customer, "ग्राहक"},
    {Column::customer, "पार्टी"},
    {Column::customer, "ग्राहकाचे नाव"},
    {Column::customer, "ગ્રાહક"},
    {Column::customer, "গ্রাহক"},
    {Column::product, "product"},
    {Column::product, "product name"},
    {Column::product, "item"},
    {Column::product, "item name"},
    {Column::product, "barcode"},
    {Column::product, "सामान"},
    {Column::product, "माल"},
    {Column::product, "उत्पाद"},
    {Column::product, "માલ"},
    {Column::product, "પ્રોડક્ટ"},
    {Column::product, "পণ্য"},
    {Column::price, "price"},
    {Column::price, "rate"},
    {Column::price, "party price"},
    {Column::price, "customer price"},
    {Column::price, "sale price"},
    {Column::price, "दाम"},
    {Column::price, "भाव"},
    {Column::price, "रेट"},
    {Column::price, "किंमत"},
    {Column::price, "ભાવ"},
    {Column::price, "દર"},
    {Column::price, "দাম"},
}};

// Trimmed, lower-cased, white-space runs made one space; also composed (NFC),
// so that letters typed as base and mark meet their precomposed form.
std::string normalForm(std::string_view text) { return core::normalizeNfc(core::collapseWhiteSpace(core::lowerCase(text))); }

// The word list is normalised once, on first use, and the heading on each call. The whole heading
// must match: "Rate" finds the price column, "Rate per box" finds none.
std::optional<Column> columnOf(std::string_view heading) {
  static const std::vector<std::pair<Column, std::string>> words = [] {
    std::vector<std::pair<Column, std::string>> out;
    for (const auto& [column, word] : headingWords) out.emplace_back(column, normalForm(word));
    return out;
  }();
  const std::string normal = normalForm(heading);
  for (const auto& [column, word] : words) {
    if (word == normal) return column;
  }
  return std::nullopt;
}

// A row may be shorter than the heading row; a cell past its end reads as empty, just like a
// column the sheet does not have.
std::string cellOf(const std::vector<std::string>& row, std::optional<std::size_t> column) {
  if (!column || *column >= row.size()) return {};
  return core::trim(row[*column]);
}

bool blankRow(const std::vector<std::string>& row) {
  return std::all_of(row.begin(), row.end(), [](const std::string& cell) { return core::trim(cell).empty(); });
}

}  // namespace

// "Rs. 1,250.5" loses its currency mark, comma and space, leaving "1250.5", which gives 125050
// paise. A minus sign is not stripped, so a negative price does not read. A cell holding just "₹"
// leaves nothing to match and does not read either.
std::optional<std::int64_t> PartyPriceImport::price(std::string_view cell) {
  static const core::Regex noise(
      R"(₹|rs\.?|inr|,|[\s\x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF}])",
      /*caseless=*/true);
  static const core::Regex amount = core::Regex::whole(R"(([0-9]{1,12})(?:\.([0-9]{1,2}))?)");
  const std::string bare = noise.replaceAll(cell);
  const auto groups = amount.match(bare);
  if (!groups) return std::nullopt;
  return core::scaledDecimal(*(*groups)[1], (*groups)[2], 2);
}

std::optional<PartyPriceSheet> PartyPriceImport::read(const std::vector<std::vector<std::string>>& rows,
                                                      const std::vector<PriceSheetParty>& parties,
                                                      const std::optional<std::string>& chosenPartyId,
                                                      const std::vector<PriceSheetItem>& items) {
  if (rows.empty()) return std::nullopt;
  std::optional<std::size_t> customerColumn, productColumn, priceColumn;
  for (std::size_t i = 0; i < rows.front().size(); ++i) {
    const std::optional<Column> column = columnOf(rows.front()[i]);
    if (!column) continue;
    std::optional<std::size_t>& slot = *column == Column::customer  ? customerColumn
                                       : *column == Column::product ? productColumn
                                                                    : priceColumn;
    // The leftmost column of each kind wins; with both "Price" and "Rate" headings the second is
    // ignored.
    if (!slot) slot = i;
  }
  if (!productColumn || !priceColumn || (!customerColumn && !chosenPartyId)) return std::nullopt;

  // A name or barcode held twice maps to the later one.
  std::map<std::string, std::string> partyByName, itemByName, itemByBarcode;
  for (const PriceSheetParty& party : parties) partyByName[normalForm(party.name)] = party.id;
  for (const PriceSheetItem& item : items) {
    itemByName[normalForm(item.name)] = item.id;
    if (item.barcode) {
      // Barcodes are trimmed but keep their case, as does the product cell they are compared with.
      // Blank ones are left out of the map.
      std::string code = core::trim(*item.barcode);
      if (!code.empty()) itemByBarcode[std::move(code)] = item.id;
    }
  }

  PartyPriceSheet sheet;
  std::set<std::pair<std::string, std::string>> seen;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string>& row = rows[r];
    // Taken from the index, so skipped blank rows still count: index 1 is sheet row 2, the first
    // below the headings.
    const int number = static_cast<int>(r) + 1;
    if (blankRow(row)) continue;
    const auto problem = [&](PriceRowProblem p) { sheet.problems.push_back({number, p}); };

    std::string partyId;
    const std::string customer = cellOf(row, customerColumn);
    // A filled customer cell takes precedence over the party chosen on screen. If its name is
    // unknown the row is refused, not given to the chosen party, which would put the price on the
    // wrong customer.
    if (!customer.empty()) {
      const auto found = partyByName.find(normalForm(customer));
      if (found == partyByName.end()) {
        problem(PriceRowProblem::unknownCustomer);
        continue;
      }
      partyId = found->second;
    } else if (chosenPartyId) {
      partyId = *chosenPartyId;
    } else {
      problem(PriceRowProblem::noCustomer);
      continue;
    }

    const std::string product = cellOf(row, productColumn);
    if (product.empty()) {
      problem(PriceRowProblem::noProduct);
      continue;
    }
    std::string itemId;
    // The name is tried first, so a text that is one item's name and another's barcode means the
    // item with that name.
    if (const auto byName = itemByName.find(normalForm(product)); byName != itemByName.end()) {
      itemId = byName->second;
    } else if (const auto byCode = itemByBarcode.find(product); byCode != itemByBarcode.end()) {
      itemId = byCode->second;
    } else {
      problem(PriceRowProblem::unknownProduct);
      continue;
    }

    const std::string priceCell = cellOf(row, priceColumn);
    // Stays empty for a blank cell, which is a valid row that clears the price; a filled cell that
    // does not read is a problem instead.
    std::optional<std::int64_t> paise;
    if (!priceCell.empty()) {
      paise = price(priceCell);
      if (!paise) {
        problem(PriceRowProblem::badPrice);
        continue;
      }
    }

    // Comes after the price check, so a row with a bad price does not claim its pair and a later
    // good row can still set it. A blank price does claim it. The set takes copies of both ids,
    // which leaves the strings free to be moved below.
    if (!seen.emplace(partyId, itemId).second) {
      problem(PriceRowProblem::repeated);
      continue;
    }
    sheet.prices.push_back({std::move(partyId), std::move(itemId), paise});
  }
  return sheet;
}

}  // namespace tamvio::domain::pricing
