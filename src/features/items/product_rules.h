#pragma once
// What the product page writes, worked out without any widget: the facts'
// figures, the stock texts, the lots' lines, the history's filter, groups and
// texts, and the history file. Who may see costs and sale prices comes in as
// flags, so every place (page, history, file) follows the same rule.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/tables/items_table.h"
#include "data/repositories/batch_serial.h"
#include "data/repositories/counter_closing.h"
#include "data/repositories/product_move.h"
#include "domain/reports/report_doc.h"

namespace tamvio::l10n {
class CommonTexts;
class ItemsTexts;
}

namespace tamvio::features::items {

namespace repo = data::repositories;

// What the viewer may see of money on an item.
struct PriceSight {
  bool cost = false;       // purchase prices, costs, lots and stock value
  bool salePrice = false;  // selling prices
};

// ---- The bar's actions

struct ProductActions {
  bool adjust = false;  // adjust stock
  bool edit = false;
  bool remove = false;

  friend bool operator==(const ProductActions&, const ProductActions&) = default;
};
// Adjusting for who may write stock on a device that may write, on a counted
// item; editing for who holds items or stock; deleting as the delete rights say.
ProductActions productActions(const data::local::Item& item, bool canWrite, bool holdsStock, bool holdsItems,
                              bool mayDelete);

// ---- Facts

// The size of the unit prices are quoted in: the base unit's when set, else 1000.
std::int64_t priceBaseSizeOf(const data::local::Item& item);
// The next cost when there is one, else (when costs may be seen) the purchase price.
std::optional<std::int64_t> shownCostOf(const data::local::Item& item, std::optional<std::int64_t> nextCost, bool seesCost);
// The cost fact's amount: a next cost (per stock unit) scaled to the base unit, else the purchase price.
std::int64_t costFactPaise(const data::local::Item& item, std::optional<std::int64_t> nextCost, std::int64_t shownCost);
// The lots' total when every lot has a cost; else the stock at the next cost,
// or at the shown cost per stock unit; rounded once, halves away from zero.
std::int64_t stockValueOf(const data::local::Item& item, std::int64_t stockMilli,
                          const std::optional<std::vector<repo::LotRow>>& lots, std::optional<std::int64_t> nextCost,
                          std::int64_t shownCost);
// The stock in the chosen level ("2.5 box"); in mixed units when none is
// chosen or no level has that size any more.
std::string levelStockText(const data::local::Item& item, std::int64_t stockMilli, std::optional<std::int64_t> level);

// ---- Lots

std::string lotTitle(const l10n::ItemsTexts& texts, const data::local::Item& item, const repo::LotRow& lot);
std::string lotSubtitle(const l10n::ItemsTexts& texts, const repo::LotRow& lot);

// ---- History

// Rows whose number (dashes ignored) or party holds the search, lower-cased.
std::vector<repo::ProductMove> shownMoves(const std::vector<repo::ProductMove>& rows, std::string_view search);
// The lines of one document together, at the place of the first; each stock move alone.
std::vector<std::vector<repo::ProductMove>> groupedMoves(const std::vector<repo::ProductMove>& rows);
std::string moveTypeLabel(const l10n::ItemsTexts& texts, const repo::ProductMove& row);
// Cancelled, what is still due, paid, or nothing; the due of a supplier-side
// bill names no amount for a viewer who may not see costs.
std::string moveStatusLabel(const l10n::ItemsTexts& texts, const repo::ProductMove& row, const PriceSight& sight);
// "2 box (24 pcs)": the quantity without sign in the row's unit, and in the stock unit when they differ.
std::string moveQtyLabel(const repo::ProductMove& row, std::string_view stockUnit);
// The row's unit price when it has one and the viewer may see it: supplier-side
// prices are costs, the others sale prices.
std::optional<std::int64_t> shownMovePrice(const repo::ProductMove& row, const PriceSight& sight);

// One history row as the list shows it.
struct MoveRowText {
  std::string title;
  std::string subtitle;  // lines joined by "\n"
  std::string status;
  bool out = false;  // goods went out: a negative move, or a sale, delivery slip or return to the supplier
  bool cancelled = false;
  std::optional<std::string> billId;  // a document line's bill
};
MoveRowText moveRowText(const l10n::ItemsTexts& texts, const std::vector<repo::ProductMove>& group,
                        const data::local::Item& item, const PriceSight& sight);

// The history as a file (English texts): every row as loaded, in order.
domain::reports::ReportDoc productHistoryDoc(const l10n::ItemsTexts& english, const data::local::Item& item,
                                             const std::vector<repo::ProductMove>& rows, std::string_view today,
                                             const PriceSight& sight);
// ---- One serial number's movements

struct SerialMoveLine {
  std::string name;  // "serial-move-" and its place from 0
  std::string title;
  bool out = false;
  std::optional<std::string> billId{};  // a numbered document's bill, which the row opens

  friend bool operator==(const SerialMoveLine&, const SerialMoveLine&) = default;
};
// The moves of exactly that number (not of longer ones holding it), in order.
std::vector<SerialMoveLine> serialMoveLines(const l10n::CommonTexts& texts, const std::vector<repo::SerialMove>& moves,
                                            const std::string& serial, const std::string& today);

// "product-" + the name with every run of other than A-Z, a-z, 0-9 as one "-", lower-cased, + ".csv".
std::string productCsvName(std::string_view name);

}  // namespace tamvio::features::items
