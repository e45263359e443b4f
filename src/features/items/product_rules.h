#pragma once
// What the product page writes, worked out without any widget: the facts'
// figures, the stock texts, the lots' lines, the history's filter, groups and
// texts, and the history file. Who may see costs and sale prices comes in as
// flags, so every place (page, history, file) follows the same rule.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/tables/firms_table.h"
#include "data/local/tables/godowns_table.h"
#include "data/local/tables/items_table.h"
#include "data/repositories/batch_serial.h"
#include "data/repositories/counter_closing.h"
#include "data/repositories/item_stock.h"
#include "data/repositories/product_move.h"
#include "domain/batches/batch_stock.h"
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

  friend bool operator==(const MoveRowText&, const MoveRowText&) = default;
};
MoveRowText moveRowText(const l10n::ItemsTexts& texts, const std::vector<repo::ProductMove>& group,
                        const data::local::Item& item, const PriceSight& sight);

// The history as a file (English texts): every row as loaded, in order.
domain::reports::ReportDoc productHistoryDoc(const l10n::ItemsTexts& english, const data::local::Item& item,
                                             const std::vector<repo::ProductMove>& rows, std::string_view today,
                                             const PriceSight& sight);
// ---- The page's body as it shows

// One fact tile; "product-reserved" is a button that lists the reservations.
struct FactLine {
  std::string name{};  // the value's object name
  std::string label{};
  std::string value{};
  bool negative = false;  // shown in the error tone

  friend bool operator==(const FactLine&, const FactLine&) = default;
};
// A chip: a unit level (none: mixed units), a firm's or a place's stock, a serial number.
struct ChipLine {
  std::string name{};
  std::string text{};
  bool selected = false;
  std::optional<std::int64_t> level{};
  std::string serial{};

  friend bool operator==(const ChipLine&, const ChipLine&) = default;
};
// A row of a block (a batch, a lot, a serial number's problem); a problem's row opens its serial.
struct BlockRow {
  std::string name{};
  std::string icon{};
  std::string tone{};
  std::string title{};
  std::string subtitle{};
  std::string end{};
  std::string serial{};

  friend bool operator==(const BlockRow&, const BlockRow&) = default;
};

using StockByPlace = std::map<std::optional<std::string>, std::int64_t>;

// What the body is worked out from; lists not loaded yet are null.
struct ProductBodySource {
  const repo::ItemStock& shown;
  PriceSight sight{};
  std::optional<std::int64_t> nextCost{};
  std::int64_t reservedMilli = 0;
  const std::vector<repo::LotRow>* lots = nullptr;
  std::optional<std::int64_t> level{};
  bool holdsReports = false;
  bool mayCount = false;  // may switch stock counting on
  const std::vector<data::local::Firm>* firms = nullptr;
  const StockByPlace* byFirm = nullptr;
  std::string firstFirmId{};  // owns the stock of no firm
  const std::vector<data::local::Godown>* godowns = nullptr;
  const StockByPlace* byGodown = nullptr;
  const std::vector<domain::batches::BatchStock>* batches = nullptr;
  std::string today{};
  std::int64_t batchWarningDays = 0;
  const std::vector<repo::SerialProblem>* problems = nullptr;
  const std::vector<std::string>* serials = nullptr;
};

// Every block of the page below the bar and above the history; an empty
// list or a false flag hides its block.
struct ProductBody {
  std::vector<FactLine> facts;  // in the order they stand
  bool notCounted = false;
  bool offersCount = false;
  std::vector<ChipLine> levels;
  bool firmsShow = false;
  std::vector<ChipLine> firms;
  bool placesShow = false;
  std::vector<ChipLine> places;
  std::string description;
  bool batchesShow = false;
  std::vector<BlockRow> batches;
  std::vector<BlockRow> serialProblems;
  bool serialsShow = false;
  std::string serialsTitle;
  std::vector<ChipLine> serials;
  std::vector<BlockRow> lots;

  friend bool operator==(const ProductBody&, const ProductBody&) = default;
};
ProductBody productBody(const l10n::ItemsTexts& texts, const ProductBodySource& source);

// One history row as the drawn list shows it.
struct HistoryLine {
  int kind = 0;
  std::string key{};  // the parts carry their whole names
  std::string name{};  // "move-" and its place from 0
  MoveRowText text{};

  friend bool operator==(const HistoryLine&, const HistoryLine&) = default;
};
std::vector<HistoryLine> historyLines(const l10n::ItemsTexts& texts, const std::vector<std::vector<repo::ProductMove>>& groups,
                                      const data::local::Item& item, const PriceSight& sight);

// ---- Variants

// What the variants block is shown from, read by the page.
struct VariantsView {
  repo::ItemStock item;
  // A variant's parent as it stands; none while loading, or when it is gone.
  std::optional<repo::ItemStock> parent;
  std::vector<repo::ItemStock> variants;  // a parent's live variants, by name
  bool mayEdit = false;      // the visible rights hold "items"
  bool variantsOn = false;   // the catalogue switch "variants"
  bool seesSalePrice = false;
};

// A row that opens another item: the parent, or one variant.
struct VariantLine {
  std::string name{};
  std::string title{};
  std::string subtitle{};
  std::string itemId{};

  friend bool operator==(const VariantLine&, const VariantLine&) = default;
};
struct VariantsShown {
  enum class Kind { none, variantOf, make, list };
  // None: a variant whose parent is gone, or a product without options the user may not split.
  Kind kind = Kind::none;
  VariantLine parent;  // a variant's
  std::string title;   // a parent's: its variants and their count
  bool mayAdd = false;
  std::string options;
  std::vector<VariantLine> rows;

  friend bool operator==(const VariantsShown&, const VariantsShown&) = default;
};
VariantsShown variantsShown(const l10n::ItemsTexts& texts, const VariantsView& view);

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
