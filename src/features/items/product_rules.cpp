/*
 * Turns product records into the text and rows that show a product: prices, stock, lots, movement
 * history, variants and the history report. productBody fills its facts, stock and lower parts
 * from one source, while historyLines words groups of moves such as groupedMoves makes. Quantities
 * and unit sizes are in thousandths, so 1000 is one stock unit, and money is in paise; products
 * are therefore formed before dividing by 1000 or a size. What the user may see comes in as flags,
 * and a hidden price turns into a missing value or a label without its amount.
 */
#include "features/items/product_rules.h"

#include <algorithm>
#include <cctype>

#include "core/date_text.h"
#include "core/int_math.h"
#include "core/money.h"
#include "core/quantity.h"
#include "data/repositories/product_line.h"
#include "domain/documents/document_kind.h"
#include "domain/products/variants.h"
#include "domain/units/unit_conversion.h"
#include "features/common/pickers/batch_picker_model.h"
#include "features/common/search_rules.h"
#include "l10n/areas/items.h"
#include "l10n/areas/display.h"
#include "l10n/areas/common.h"
#include "l10n/date_texts.h"
#include "display/document_kind_words.h"

namespace tamvio::features::items {
namespace {

using core::IntMath;
using data::repositories::ProductLine;

constexpr const char* kDot = " · ";

std::string lowered(std::string_view text) {
  std::string out(text);
  // The lambda takes an unsigned char because std::tolower is undefined for negative values other
  // than EOF, which bytes outside ASCII can be when char is signed.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string withoutDashes(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
  return text;
}

std::string trimmedText(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// Supplier-side documents carry what the shop paid: their prices are costs.
bool supplierSide(const repo::ProductMove& row) { return row.kind && domain::documents::isPurchaseSide(*row.kind); }

// Empty parts are skipped before the separator is added, so a missing number or party leaves no
// doubled or dangling dot.
std::string joinedParts(const std::vector<std::string>& parts, std::string_view between) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += between;
    out += part;
  }
  return out;
}

// Converts a move to thousandths of the stock unit without its sign. With 2000 moved in a unit of
// size 12000 the result is 24000, that is 24 stock units.
std::int64_t stockThousandths(const repo::ProductMove& row) {
  const std::int64_t size = row.qtyMilli < 0 ? -row.qtyMilli : row.qtyMilli;
  return domain::units::UnitConversion::stockQty(size, row.sizeMilli);
}

std::string moveLine(const repo::ProductMove& row, std::string_view stockUnit, const PriceSight& sight) {
  std::string line = moveQtyLabel(row, stockUnit);
  if (const auto price = shownMovePrice(row, sight)) line += std::string(kDot) + "@ " + core::Money(*price).format();
  return line;
}

}  // namespace

// Size of the unit that prices are quoted in, in thousandths of the stock unit. Without a base
// unit, or with a missing or non-positive size, it is 1000, the stock unit itself. The result is
// at least 1, which lets callers divide by it.
std::int64_t priceBaseSizeOf(const data::local::Item& item) {
  if (item.baseUnit && item.baseSizeMilli && *item.baseSizeMilli >= 1) return *item.baseSizeMilli;
  return 1000;
}

// Gives nothing when costs are hidden, otherwise the next cost if there is one, else the stored
// purchase price. The two are on different scales: the next cost is per stock unit and the
// purchase price per base unit, so callers must remember which one they got.
std::optional<std::int64_t> shownCostOf(const data::local::Item& item, std::optional<std::int64_t> nextCost,
                                        bool seesCost) {
  if (!seesCost) return std::nullopt;
  if (nextCost) return nextCost;
  return item.purchasePricePaise;
}

// Brings the cost to the base unit. A next cost of 250 paise with a base size of 12000 gives 250 ×
// 12000 / 1000 = 3000 paise; without a next cost, `shownCost` is already per base unit and is
// returned unchanged.
std::int64_t costFactPaise(const data::local::Item& item, std::optional<std::int64_t> nextCost, std::int64_t shownCost) {
  if (!nextCost) return shownCost;
  return IntMath::divHalfAway(IntMath::product(*nextCost, priceBaseSizeOf(item)), 1000);
}

// Values the stock from the best source at hand: the sum of the lot costs, then the next cost per
// stock unit, then the shown cost per base unit.
std::int64_t stockValueOf(const data::local::Item& item, std::int64_t stockMilli,
                          const std::optional<std::vector<repo::LotRow>>& lots, std::optional<std::int64_t> nextCost,
                          std::int64_t shownCost) {
  if (lots) {
    std::int64_t total = 0;
    bool known = true;
    for (const repo::LotRow& lot : *lots) {
      if (!lot.costPaise) {
        // One lot without a cost makes the whole sum unusable, as a partial total would understate
        // the value. The cost-based formulas below take over.
        known = false;
        break;
      }
      total += *lot.costPaise;
    }
    if (known) return total;
  }
  if (nextCost) return IntMath::divHalfAway(IntMath::product(stockMilli, *nextCost), 1000);
  // stock × (cost × 1000 / base size) / 1000, with the inner division kept exact.
  return IntMath::divHalfAway(IntMath::product(stockMilli, shownCost), priceBaseSizeOf(item));
}

// Shows the stock in one chosen unit, picked by its size: 30000 at a level of 12000 becomes 2500,
// shown as 2.5 of that unit. No level, or a size the item no longer has, falls back to the usual
// stock text.
std::string levelStockText(const data::local::Item& item, std::int64_t stockMilli, std::optional<std::int64_t> level) {
  if (level) {
    for (const auto& [name, size] : ProductLine::units(item)) {
      if (size != *level) continue;
      return core::Quantity::format(IntMath::divHalfAway(IntMath::product(stockMilli, 1000), size)) + " " + name;
    }
  }
  return ProductLine::stockText(item, stockMilli);
}

// Puts the lot's quantity before its price per base unit. A lot of 24000 that cost 6000 paise
// comes to 250 per stock unit, and to 3000 per base unit of 12000.
std::string lotTitle(const l10n::ItemsTexts& texts, const data::local::Item& item, const repo::LotRow& lot) {
  std::string title = ProductLine::stockText(item, lot.qtyMilli) + "  ";
  // The quantity check also keeps the division below from dividing by zero.
  if (!lot.costPaise || lot.qtyMilli < 1) return title + texts.costUnknown();
  const std::int64_t perStock = IntMath::divHalfAway(IntMath::product(*lot.costPaise, 1000), lot.qtyMilli);
  const std::int64_t size = priceBaseSizeOf(item);
  const std::int64_t perBase = IntMath::divHalfAway(IntMath::product(perStock, size), 1000);
  // At size 1000 the price is per stock unit, so the stock unit's name is used even if a base unit
  // is named.
  const std::string unit = item.baseUnit && size != 1000 ? *item.baseUnit : item.unit;
  return title + "@ " + core::Money(perBase).format() + " / " + unit;
}

std::string lotSubtitle(const l10n::ItemsTexts& texts, const repo::LotRow& lot) {
  // Any lot kind other than these three is worded as a purchase bill.
  std::string kind = lot.lotKind == "opening"      ? texts.serialOpening()
                     : lot.lotKind == "adjustment" ? texts.serialAdjusted()
                     : lot.lotKind == "return"     ? texts.lotReturned()
                                                   : texts.purchaseBill();
  // The bill's own date is preferred, with the lot's date as the fallback. Missing numbers and
  // parties go in as empty strings, which joinedParts drops.
  std::vector<std::string> parts{std::move(kind), lot.number.value_or(""), lot.party.value_or(""),
                                 core::DateText::shown(lot.billDate.value_or(lot.date))};
  if (lot.batchNumber) parts.push_back(texts.ifBatch() + " " + *lot.batchNumber);
  return joinedParts(parts, kDot);
}

// Keeps the moves whose number or party contains the search text, ignoring the case of ASCII
// letters; a blank search keeps them all. Order is unchanged.
std::vector<repo::ProductMove> shownMoves(const std::vector<repo::ProductMove>& rows, std::string_view search) {
  const std::string wanted = lowered(trimmedText(search));
  if (wanted.empty()) return rows;
  // Dashes are ignored for numbers only, so "inv12" finds "INV-12", while a party name must match
  // with its dashes.
  const std::string wantedNumber = withoutDashes(wanted);
  std::vector<repo::ProductMove> kept;
  for (const repo::ProductMove& row : rows) {
    const bool byNumber = withoutDashes(lowered(row.number.value_or(""))).find(wantedNumber) != std::string::npos;
    const bool byParty = lowered(row.party.value_or("")).find(wanted) != std::string::npos;
    if (byNumber || byParty) kept.push_back(row);
  }
  return kept;
}

// Gathers the lines of one document into one group, even when other rows lie between them. Groups
// stand in the order of their first row: lines A, adjustment, A give the groups A A and
// adjustment. Rows that are no document, or have no document id, each stand alone, and no group is
// ever empty.
std::vector<std::vector<repo::ProductMove>> groupedMoves(const std::vector<repo::ProductMove>& rows) {
  std::vector<std::vector<repo::ProductMove>> groups;
  std::vector<std::pair<std::string, std::size_t>> started;  // document id, its group
  for (const repo::ProductMove& row : rows) {
    if (row.isDocument && row.docId) {
      const auto found = std::find_if(started.begin(), started.end(), [&](const auto& s) { return s.first == *row.docId; });
      if (found != started.end()) {
        groups[found->second].push_back(row);
        continue;
      }
      // The size before the push is the index the new group is about to get.
      started.emplace_back(*row.docId, groups.size());
    }
    groups.push_back({row});
  }
  return groups;
}

// The document kind decides when there is one. Otherwise the type is used, and for types not
// listed here the sign of the quantity tells goods out from goods in.
std::string moveTypeLabel(const l10n::ItemsTexts& texts, const repo::ProductMove& row) {
  if (row.kind) return display::documentKindName(l10n::DisplayTexts::of(texts), *row.kind);
  const std::string& type = row.type;
  if (type == "opening") return texts.serialOpening();
  if (type == "adjustment") return texts.serialAdjusted();
  return row.qtyMilli < 0 ? texts.goodsOutRow() : texts.goodsInRow();
}

// Cancelled wins over any amount still due.
std::string moveStatusLabel(const l10n::ItemsTexts& texts, const repo::ProductMove& row, const PriceSight& sight) {
  if (row.cancelled()) return texts.cancelled();
  if (const std::int64_t due = row.duePaise(); due >= 1) {
    // The word "due" stays when the amount is hidden: costs need the cost right on supplier
    // documents, other documents need the sale price right.
    if (supplierSide(row) ? !sight.cost : !sight.salePrice) return texts.due();
    return texts.due() + " " + core::Money(due).format();
  }
  // With nothing due, only kinds that carry money count as paid; other rows get an empty status.
  return row.kind && domain::documents::traitsOf(*row.kind).carriesMoney ? texts.paid() : std::string();
}

// Writes the quantity without its sign, in the unit of the move, and adds the stock quantity when
// that unit is not the size of the stock unit, as in "2 box (24 pcs)". Callers that need the
// direction must show it themselves.
std::string moveQtyLabel(const repo::ProductMove& row, std::string_view stockUnit) {
  const std::int64_t size = row.qtyMilli < 0 ? -row.qtyMilli : row.qtyMilli;
  std::string label = core::Quantity::format(size) + " " + (row.unit ? *row.unit : std::string(stockUnit));
  if (row.sizeMilli != 1000) {
    label += " (" + core::Quantity::format(stockThousandths(row)) + " " + std::string(stockUnit) + ")";
  }
  return label;
}

// A price on a supplier document is a cost, so it follows the cost right; any other price follows
// the sale price right. No value means either no price or one that may not be seen.
std::optional<std::int64_t> shownMovePrice(const repo::ProductMove& row, const PriceSight& sight) {
  if (!row.pricePaise) return std::nullopt;
  if (supplierSide(row) ? !sight.cost : !sight.salePrice) return std::nullopt;
  return row.pricePaise;
}

// Words one history row for a group, which must not be empty. Title, status, direction, day and
// bill link come from the first row alone, so the rows should belong to the same document, as
// groupedMoves arranges.
MoveRowText moveRowText(const l10n::ItemsTexts& texts, const std::vector<repo::ProductMove>& group,
                        const data::local::Item& item, const PriceSight& sight) {
  const repo::ProductMove& first = group.front();
  MoveRowText text;
  text.title = joinedParts({moveTypeLabel(texts, first), first.number.value_or(""), first.party.value_or("")}, kDot);
  text.status = moveStatusLabel(texts, first, sight);
  // A bill line's quantity has no sign: the kind of bill says which way the goods went.
  text.out =
      first.qtyMilli < 0 || (first.isDocument && first.kind &&
                             domain::documents::traitsOf(*first.kind).stock == domain::documents::StockEffect::out);
  text.cancelled = first.cancelled();
  if (first.isDocument && first.docId) text.billId = first.docId;
  const std::string day = core::DateText::shown(first.day);
  if (group.size() == 1) {
    text.subtitle = day + kDot + moveLine(first, item.unit, sight);
    return text;
  }
  // Lines may use different units, so they are added up in stock units. One box of 12 and 3 pieces
  // give 15000; each line then follows in its own unit.
  std::int64_t total = 0;
  for (const repo::ProductMove& row : group) total += stockThousandths(row);
  text.subtitle = day + kDot + ProductLine::stockText(item, total);
  for (const repo::ProductMove& row : group) text.subtitle += "\n" + moveLine(row, item.unit, sight);
  return text;
}

// Builds the history as a one-section report with a row per move, not per group. The cells must
// stay in the order of the headers, and `today` serves only as the subtitle.
domain::reports::ReportDoc productHistoryDoc(const l10n::ItemsTexts& english, const data::local::Item& item,
                                             const std::vector<repo::ProductMove>& rows, std::string_view today,
                                             const PriceSight& sight) {
  using namespace domain::reports;
  ReportSection section{.title = item.name,
                        .headers = {english.colType(), english.colBillNo(), english.colName(), english.date(),
                                    english.qty(), english.actPrice(), english.colStatus()},
                        .rows = {}};
  for (const repo::ProductMove& row : rows) {
    const auto price = shownMovePrice(row, sight);
    section.rows.push_back({TextCell{moveTypeLabel(english, row)}, TextCell{row.number.value_or("")},
                            TextCell{row.party.value_or("")}, DateCell{row.day},
                            TextCell{(row.qtyMilli < 0 ? "-" : "") + moveQtyLabel(row, item.unit)},
                            price ? Cell(MoneyCell{*price}) : Cell(TextCell{""}),
                            TextCell{moveStatusLabel(english, row, sight)}});
  }
  return ReportDoc{.title = english.productHistoryCsvTitle(item.name),
                   .subtitle = core::DateText::shown(today),
                   .sections = {std::move(section)}};
}


namespace {

void addFacts(const l10n::ItemsTexts& texts, const ProductBodySource& source, std::vector<FactLine>& facts) {
  const data::local::Item& item = source.shown.item;
  const std::int64_t stock = source.shown.stockMilli;
  const std::string base = ProductLine::baseUnit(item);
  // Dropping the next cost here when costs are hidden keeps it out of the label, the cost line and
  // the stock value alike.
  const std::optional<std::int64_t> nextCost = source.sight.cost ? source.nextCost : std::nullopt;
  const std::optional<std::int64_t> shownCost = shownCostOf(item, nextCost, source.sight.cost);
  const auto money = [](std::int64_t paise) { return core::Money(paise).format(); };
  if (source.sight.salePrice) {
    facts.push_back({"product-sale-price", texts.salePrice() + " / " + base, money(item.salePricePaise)});
    if (item.mrpPaise) facts.push_back({"product-mrp", texts.psShow_mrp(), money(*item.mrpPaise)});
  }
  if (shownCost) {
    facts.push_back({"product-cost", (nextCost ? texts.nextCost() : texts.purchasePriceLabel()) + " / " + base,
                     money(costFactPaise(item, nextCost, *shownCost))});
  }
  if (item.trackStock) {
    // The last value marks the line when the stock is below zero.
    facts.push_back({"product-stock", texts.colStock(), levelStockText(item, stock, source.level), stock < 0});
    if (source.reservedMilli > 0) {
      facts.push_back({"product-reserved", texts.reservedStock(), ProductLine::stockText(item, source.reservedMilli)});
      // Reservations may exceed the stock: 10 in stock with 12 reserved leaves -2 free, which is
      // marked like negative stock.
      const std::int64_t free = stock - source.reservedMilli;
      facts.push_back({"product-free", texts.freeStock(), ProductLine::stockText(item, free), free < 0});
    }
    // Only positive stock is given a value, and only for users who hold reports and see a cost.
    if (source.holdsReports && shownCost && stock > 0) {
      std::optional<std::vector<repo::LotRow>> lots;
      // Without loaded lots the optional stays empty, and stockValueOf works from the cost
      // instead.
      if (source.lots != nullptr) lots = *source.lots;
      facts.push_back({"product-stock-value", texts.stockValue(),
                       money(stockValueOf(item, stock, lots, nextCost, *shownCost))});
    }
  }
  const auto text = [&](const char* name, const std::string& label, const std::optional<std::string>& value) {
    // Fields that are unset or blank get no line at all.
    if (value && !value->empty()) facts.push_back({name, label, *value});
  };
  text("product-location", texts.locationLabel(), item.location);
  text("product-category", texts.category(), item.category);
  text("product-barcode", texts.ifBarcode(), item.barcode);
  text("product-model", texts.colModel(), item.modelNo);
}

void addStock(const l10n::ItemsTexts& texts, const ProductBodySource& source, ProductBody& body) {
  const data::local::Item& item = source.shown.item;
  // Services and other kinds are not reported as uncounted; only an untracked item of kind
  // "product" is.
  body.notCounted = !item.trackStock && item.kind == "product";
  body.offersCount = body.notCounted && source.mayCount;
  // Everything below needs counted stock, so untracked items keep empty level, firm and place
  // lists.
  if (!item.trackStock) return;
  const auto levels = ProductLine::units(item);
  if (levels.size() >= 2) {
    const auto& level = source.level;
    // A remembered level may no longer be among the item's units. The mixed choice is then
    // selected, matching the fallback in levelStockText.
    const bool known =
        level && std::any_of(levels.begin(), levels.end(), [&](const auto& l) { return l.second == *level; });
    body.levels.push_back({.name = "stock-level-mixed", .text = texts.stockMixed(), .selected = !known});
    for (const auto& [name, size] : levels) {
      body.levels.push_back({.name = "stock-level-" + name,
                             .text = texts.stockInUnit(name),
                             .selected = known && *level == size,
                             .level = size});
    }
  }
  // Stands in for a map that is not there, so the lookups below need no null checks; it must live
  // as long as the references to it.
  const StockByPlace none;
  if (source.firms != nullptr && source.firms->size() > 1) {
    body.firmsShow = true;
    const StockByPlace& byFirm = source.byFirm != nullptr ? *source.byFirm : none;
    for (const data::local::Firm& firm : *source.firms) {
      const auto found = byFirm.find(firm.id);
      std::int64_t stock = found == byFirm.end() ? 0 : found->second;
      if (firm.id == source.firstFirmId) {
        // Stock that belongs to no firm is counted under the first firm: 5 of its own plus 3 loose
        // show as 8. A firm without an entry shows zero.
        if (const auto loose = byFirm.find(std::nullopt); loose != byFirm.end()) stock += loose->second;
      }
      body.firms.push_back({.name = "stock-firm-" + firm.id, .text = firm.name + ": " + ProductLine::stockText(item, stock)});
    }
  }
  if (source.godowns != nullptr && !source.godowns->empty()) {
    body.placesShow = true;
    const StockByPlace& byGodown = source.byGodown != nullptr ? *source.byGodown : none;
    // Goes over the places that have a stock entry, not over the godowns, so a godown without an
    // entry gets no row. An entry without an id is the shop.
    for (const auto& [godownId, stock] : byGodown) {
      std::string name = texts.godownShop();
      if (godownId) {
        const auto found = std::find_if(source.godowns->begin(), source.godowns->end(),
                                        [&](const auto& g) { return g.id == *godownId; });
        name = found == source.godowns->end() ? std::string() : found->name;
      }
      body.places.push_back({.name = "stock-place-" + godownId.value_or("shop"),
                             .text = name + ": " + ProductLine::stockText(item, stock)});
    }
  }
}

void addLower(const l10n::ItemsTexts& texts, const ProductBodySource& source, ProductBody& body) {
  const data::local::Item& item = source.shown.item;
  if (item.description) body.description = *item.description;
  // Set from the item alone, so the section can show before its batches are there.
  body.batchesShow = item.trackBatches;
  if (item.trackBatches && source.batches != nullptr) {
    for (const domain::batches::BatchStock& batch : *source.batches) {
      // A warning changes the icon and tone of the row and also adds its text to the subtitle.
      const auto warning = pickers::batchWarning(texts, batch, source.batchWarningDays, source.today);
      std::vector<std::string> parts{ProductLine::stockText(item, batch.stockMilli)};
      if (batch.mrpPaise) parts.push_back(texts.psShow_mrp() + " " + core::Money(*batch.mrpPaise).format());
      if (warning) parts.push_back(warning->text);
      body.batches.push_back({.name = "product-batch-" + batch.number,
                              .icon = warning ? "warning" : "inventory_2",
                              .tone = warning ? "error" : "",
                              .title = pickers::batchText(texts, batch),
                              .subtitle = joinedParts(parts, kDot)});
    }
  }
  if (item.trackSerials) {
    if (source.problems != nullptr) {
      for (const repo::SerialProblem& problem : *source.problems) {
        // The list can hold problems of other items, which are skipped.
        if (problem.itemId != item.id) continue;
        body.serialProblems.push_back(
            {.name = "product-serial-problem-" + problem.serial,
             .icon = "warning",
             .tone = "warning",
             .title = problem.balance < 0 ? texts.serialSoldTwice(problem.serial) : texts.serialInTwice(problem.serial),
             .serial = problem.serial});
      }
    }
    const std::vector<std::string> noSerials;
    // Without loaded serials the section still shows, with a count of 0.
    const std::vector<std::string>& inStock = source.serials != nullptr ? *source.serials : noSerials;
    body.serialsShow = true;
    body.serialsTitle = texts.serialsInStockTitle() + " (" + std::to_string(inStock.size()) + ")";
    for (const std::string& serial : inStock) {
      body.serials.push_back({.name = "product-serial-" + serial, .text = serial, .serial = serial});
    }
  }
  if (source.lots != nullptr) {
    for (std::size_t i = 0; i < source.lots->size(); ++i) {
      const repo::LotRow& lot = (*source.lots)[i];
      // The first lot gets the arrow icon. The amount at the end is the cost of the whole lot,
      // whereas the title gives the price per base unit.
      body.lots.push_back({.name = "product-lot-" + std::to_string(i),
                           .icon = i == 0 ? "arrow_forward" : "inventory_2",
                           .title = lotTitle(texts, item, lot),
                           .subtitle = lotSubtitle(texts, lot),
                           .end = lot.costPaise ? core::Money(*lot.costPaise).format() : ""});
    }
  }
}

}  // namespace

// The three helpers fill separate fields of the body, so none relies on what another has written.
ProductBody productBody(const l10n::ItemsTexts& texts, const ProductBodySource& source) {
  ProductBody body;
  addFacts(texts, source, body.facts);
  addStock(texts, source, body);
  addLower(texts, source, body);
  return body;
}

// Names the rows by their position in `groups`, so a name points to a different move once the
// groups are filtered or reordered.
std::vector<HistoryLine> historyLines(const l10n::ItemsTexts& texts,
                                      const std::vector<std::vector<repo::ProductMove>>& groups,
                                      const data::local::Item& item, const PriceSight& sight) {
  std::vector<HistoryLine> lines;
  lines.reserve(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    lines.push_back({.name = "move-" + std::to_string(i), .text = moveRowText(texts, groups[i], item, sight)});
  }
  return lines;
}


// Picks what the variants section shows: a link to the parent, an offer to make variants, the list
// of variants, or the untouched default.
VariantsShown variantsShown(const l10n::ItemsTexts& texts, const VariantsView& view) {
  using domain::products::Variants;
  const data::local::Item& item = view.item.item;
  VariantsShown shown;
  if (item.parentItemId) {
    // A variant whose parent is absent or deleted gets no link.
    if (!view.parent || view.parent->item.deletedAt) return shown;
    shown.kind = VariantsShown::Kind::variantOf;
    shown.parent = {.name = "product-variant-of",
                    .title = texts.variantOf(view.parent->item.name),
                    .subtitle = Variants::label(item.variant1, item.variant2),
                    .itemId = view.parent->item.id};
    return shown;
  }
  // Without a first option the item has no variants yet. Making them is offered only to editors,
  // with variants turned on, and not for services.
  if (!item.option1) {
    if (view.mayEdit && view.variantsOn && item.kind != "service") shown.kind = VariantsShown::Kind::make;
    return shown;
  }
  shown.kind = VariantsShown::Kind::list;
  shown.title = texts.variantsTitle() + " (" + std::to_string(view.variants.size()) + ")";
  shown.mayAdd = view.mayEdit;
  shown.options = *item.option1;
  if (item.option2) shown.options += kDot + *item.option2;
  for (const repo::ItemStock& variant : view.variants) {
    std::vector<std::string> parts;
    // Stock, price and barcode are each left out when not tracked, not visible or not set, and the
    // rest are joined without gaps.
    if (variant.item.trackStock) parts.push_back(ProductLine::stockText(variant.item, variant.stockMilli));
    if (view.seesSalePrice) parts.push_back(core::Money(variant.item.salePricePaise).format());
    if (variant.item.barcode) parts.push_back(*variant.item.barcode);
    shown.rows.push_back({.name = "product-variant-" + variant.item.id,
                          .title = Variants::label(variant.item.variant1, variant.item.variant2),
                          .subtitle = joinedParts(parts, kDot),
                          .itemId = variant.item.id});
  }
  return shown;
}

// Makes a file name from ASCII letters and digits, with each run of other characters turned into
// one dash: "Tea (250 g)" gives "product-tea-250-g-.csv". Bytes of non-ASCII letters count as
// other characters, so a name made only of them gives "product--.csv".
std::string productCsvName(std::string_view name) {
  std::string slug;
  bool inRun = false;
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (plain) {
      slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      inRun = false;
    } else if (!inRun) {
      slug += '-';
      inRun = true;
    }
  }
  return "product-" + slug + ".csv";
}

// Keeps the moves of exactly this serial, in the order given.
std::vector<SerialMoveLine> serialMoveLines(const l10n::CommonTexts& texts, const std::vector<repo::SerialMove>& moves,
                                            const std::string& serial, const std::string& today) {
  std::vector<SerialMoveLine> lines;
  const l10n::DateTexts dates(texts.localeName());
  for (const repo::SerialMove& move : moves) {
    if (move.serial != serial) continue;
    // Numbered by the lines kept so far, so the names run on without gaps past skipped moves.
    SerialMoveLine line{.name = "serial-move-" + std::to_string(lines.size()),
                        .title = search::serialMoveText(texts, dates, move, today),
                        .out = move.direction < 0};
    // A bill link needs both the invoice id and a number.
    if (move.invoiceId && move.number) line.billId = *move.invoiceId;
    lines.push_back(std::move(line));
  }
  return lines;
}

// Adjusting needs write access, the stock right and a tracked item, while either the items or the
// stock right is enough for editing. `canWrite` has no say in editing or removing here.
ProductActions productActions(const data::local::Item& item, bool canWrite, bool holdsStock, bool holdsItems,
                              bool mayDelete) {
  return {.adjust = canWrite && holdsStock && item.trackStock, .edit = holdsItems || holdsStock, .remove = mayDelete};
}

}  // namespace tamvio::features::items
