// Stock in hand (with running low, below zero, variants and reservations),
// expiring batches and serial numbers, each as on the period's last day.
#include <chrono>
#include <map>

#include "core/date_text.h"
#include "data/repositories/document_reads.h"
#include "features/reports/builder_support_internal.h"
#include "features/reports/report_builders_internal.h"
#include "l10n/areas/reports.h"

namespace tamvio::features::reports::builders {

using data::repositories::ExpiringRow;
using data::repositories::SerialRow;
using data::repositories::StockRow;

namespace {

// A row without a level counts as low only at zero or below. With a level, equality already
// counts: a level of 5000 and a stock of 5000 is low, 5001 is not.
bool runningLow(const StockRow& row) {
  return row.qtyMilli <= 0 || (row.lowStockMilli && row.qtyMilli <= *row.lowStockMilli);
}

// Twice the level less the stock, or one unit at none (the shortfall below
// none), rounded up to whole units; never below 0.
std::int64_t toBuy(const StockRow& row) {
  // With a level of 5000 and 3200 in stock the want is 10000 - 3200 = 6800, which rounds up to
  // 7000. Without a level, a stock of -2500 wants 2500 and gives 3000, while a stock of exactly 0
  // gives 1000.
  const std::int64_t want = row.lowStockMilli ? 2 * *row.lowStockMilli - row.qtyMilli
                            : row.qtyMilli == 0 ? 1000
                                                : -row.qtyMilli;
  // A stock of at least twice the level, or a positive stock without a level, ends here. The
  // rounding below relies on a positive want, because integer division truncates towards zero.
  if (want <= 0) return 0;
  return (want + 999) / 1000 * 1000;
}

// Used both by the low-only report and by the full one, so the two show the same columns. The
// cells of a row follow the order of the headers, and no rows gives a section with headers alone.
ReportSection runningLowSection(const std::vector<const StockRow*>& rows, const ReportsTexts& t) {
  ReportSection section{.title = t.runningLow(),
                        .headers = {t.kindProduct(), t.colStock(), t.lowStockLevel(), t.colToBuy(), t.ifUnit()},
                        .rows = {}};
  for (const StockRow* row : rows) {
    // Both branches are wrapped in Cell because the conditional needs one common type. A missing
    // level stays an empty cell, so it can be told from a level of 0.
    section.rows.push_back({TextCell{row->name}, QtyCell{row->qtyMilli},
                            row->lowStockMilli ? Cell(QtyCell{*row->lowStockMilli}) : Cell(emptyCell()),
                            QtyCell{toBuy(*row)}, TextCell{row->unit}});
  }
  return section;
}

}  // namespace

// 1. The stock rows of the day (at the chosen place), narrowed to the chosen
//    category and brand. 2. Running low and below zero from those rows.
// 3. Variants grouped by parent in first-met order, their parents' names
//    read once. 4. Reservations of the whole business, read once.
ReportDoc stock(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  // This vector owns the rows, and all the lists below hold pointers into it. It must stay
  // unchanged and alive until the document is built; a copy of a row taken in the loop would leave
  // those pointers dangling.
  const std::vector<StockRow> all = queries.stock(params.range.to, params.place);
  std::vector<const StockRow*> listed, low, belowZero;
  std::vector<std::string> parents;
  std::map<std::string, std::vector<const StockRow*>> variants;
  for (const StockRow& row : all) {
    // A row with no category differs from a chosen one and is left out; the brand test works the
    // same way. Everything after these two tests, variant groups included, sees only the narrowed
    // rows.
    if (params.category && row.category != params.category) continue;
    if (params.brand && row.brand != params.brand) continue;
    listed.push_back(&row);
    if (runningLow(row)) low.push_back(&row);
    // A row below zero is in both lists, since runningLow also holds for it.
    if (row.qtyMilli < 0) belowZero.push_back(&row);
    if (row.parentItemId) {
      // The lookup creates an empty group at the first variant of a parent, and that emptiness is
      // what records the parent once. The check must therefore come before the push. The map is
      // sorted by id, so the separate parents list is what keeps the first-met order.
      auto& group = variants[*row.parentItemId];
      if (group.empty()) parents.push_back(*row.parentItemId);
      group.push_back(&row);
    }
  }

  // The low-only report needs neither parent names nor reservations, so it returns before those
  // two reads. Its count and rows are already narrowed by category and brand.
  if (params.lowOnly) {
    return {.title = t.runningLow(),
            .subtitle = params.periodLabel,
            .summary = {{.label = t.items(), .cell = NumberCell{static_cast<std::int64_t>(low.size())},
                         .key = "running-low"}},
            .sections = {runningLowSection(low, t)},
            .notes = {}};
  }

  const std::map<std::string, std::string> parentNames = queries.itemNames(parents);
  const std::map<std::string, std::int64_t> reserved =
      data::repositories::DocumentReads(queries.database()).reservedByItem(params.today);
  // An item that is not in the map has nothing reserved, so it reads as 0.
  const auto reservedOf = [&](const StockRow& row) {
    const auto found = reserved.find(row.itemId);
    return found == reserved.end() ? std::int64_t{0} : found->second;
  };
  // One listed row with a reservation turns on the two extra columns for the whole table. This has
  // to be known before the in-hand headers and rows are built, as both depend on it.
  bool showReserved = false;
  std::int64_t value = 0;
  bool someWithoutCost = false;
  for (const StockRow* row : listed) {
    if (reservedOf(*row) != 0) showReserved = true;
    // A row without a value adds 0 to the total, so the total covers only what has a known value.
    // The flag below remembers that a cost was missing, for the note at the end.
    value += row->valuePaise().value_or(0);
    if (!row->unitCostPaise) someWithoutCost = true;
  }

  ReportDoc doc{.title = t.rStock(), .subtitle = params.periodLabel};
  // Stock value, unit cost and the note on missing costs appear only when seesAll is set. A new
  // figure that reveals cost belongs behind the same test.
  if (params.seesAll) {
    doc.summary.push_back({.label = t.stockValue(), .cell = MoneyCell{value}, .big = true, .key = "stock-value"});
  }
  doc.summary.push_back({.label = t.items(), .cell = NumberCell{static_cast<std::int64_t>(listed.size())}});
  if (!low.empty()) {
    doc.summary.push_back({.label = t.runningLow(), .cell = NumberCell{static_cast<std::int64_t>(low.size())},
                           .tone = Tone::bad, .key = "running-low"});
  }
  if (!belowZero.empty()) {
    doc.summary.push_back({.label = t.belowZero(), .cell = NumberCell{static_cast<std::int64_t>(belowZero.size())},
                           .tone = Tone::bad});
  }

  // The sections are added even when they have no rows, unlike the summary entries above, which
  // are left out at a count of 0.
  doc.sections.push_back(runningLowSection(low, t));

  ReportSection negative{.title = t.belowZero(), .headers = {t.kindProduct(), t.colStock(), t.ifUnit()}, .rows = {}};
  for (const StockRow* row : belowZero) negative.rows.push_back({TextCell{row->name}, QtyCell{row->qtyMilli}, TextCell{row->unit}});
  doc.sections.push_back(std::move(negative));

  ReportSection together{.title = t.variantsTotals(),
                         .headers = {t.kindProduct(), t.variantsTitle(), t.colStock(), t.ifUnit()},
                         .rows = {}};
  // The value header comes last because the value cell is pushed last in each row below; both hang
  // on the same condition and must change together.
  if (params.seesAll) together.headers.push_back(t.colStockValue());
  for (const std::string& parent : parents) {
    // Each id in parents was recorded together with a first row in its group, so at() finds it and
    // front() below has a row to read.
    const auto& group = variants.at(parent);
    std::int64_t qty = 0, groupValue = 0;
    for (const StockRow* row : group) {
      qty += row->qtyMilli;
      groupValue += row->valuePaise().value_or(0);
    }
    const auto name = parentNames.find(parent);
    // A parent whose name was not found keeps its line with an empty name. The unit shown is that
    // of the first variant, while the quantity sums the whole group: variants of 2000 and 3500
    // give a count of 2 and 5500.
    CellRow cells{TextCell{name == parentNames.end() ? std::string() : name->second},
                  NumberCell{static_cast<std::int64_t>(group.size())}, QtyCell{qty}, TextCell{group.front()->unit}};
    if (params.seesAll) cells.push_back(MoneyCell{groupValue});
    together.rows.push_back(std::move(cells));
  }
  doc.sections.push_back(std::move(together));

  ReportSection inHand{.title = t.rStock(), .headers = {t.kindProduct(), t.category(), t.colStock()}, .rows = {}};
  // The optional headers are pushed in the same order and under the same conditions as the cells
  // in the loop below. A change to one side alone would shift the columns.
  if (showReserved) {
    inHand.headers.push_back(t.reservedStock());
    inHand.headers.push_back(t.freeStock());
  }
  inHand.headers.push_back(t.ifUnit());
  if (params.seesAll) {
    inHand.headers.push_back(t.colCost());
    inHand.headers.push_back(t.colStockValue());
  }
  for (const StockRow* row : listed) {
    CellRow cells{TextCell{row->name}, TextCell{row->category.value_or("")}, QtyCell{row->qtyMilli}};
    if (showReserved) {
      cells.push_back(QtyCell{reservedOf(*row)});
      // Free stock is not held at 0: 3000 in hand with 5000 reserved shows -2000.
      cells.push_back(QtyCell{row->qtyMilli - reservedOf(*row)});
    }
    cells.push_back(TextCell{row->unit});
    if (params.seesAll) {
      // An unknown cost or value is left empty, not shown as 0, so it does not look like stock
      // that cost nothing.
      cells.push_back(row->unitCostPaise ? Cell(MoneyCell{*row->unitCostPaise}) : Cell(emptyCell()));
      const auto rowValue = row->valuePaise();
      cells.push_back(rowValue ? Cell(MoneyCell{*rowValue}) : Cell(emptyCell()));
    }
    inHand.rows.push_back(std::move(cells));
  }
  doc.sections.push_back(std::move(inHand));

  if (params.seesAll && someWithoutCost) doc.notes.push_back(t.costUnknownNote());
  return doc;
}

// Sorts the expiring batches into four separate bands counted from the period's last day, and
// totals the value of the batches placed in them. A batch appears in one band only: one that
// expires in 45 days is under 60 and not repeated under 90.
ReportDoc expiring(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  using core::DateText;
  const std::vector<ExpiringRow> rows = queries.expiringStock(params.range.to);
  const auto day = std::chrono::sys_days(DateText::parse(params.range.to));
  const auto plus = [&](int days) { return DateText::of(day + std::chrono::days(days)); };
  const std::string d30 = plus(30), d60 = plus(60), d90 = plus(90);

  std::vector<std::string> headers{t.kindProduct(), t.actBatch(), t.colExpiry(), t.colStock(), t.ifUnit()};
  if (params.seesAll) headers.push_back(t.colStockValue());
  std::vector<ReportSection> sections{{.title = t.secExpired(), .headers = headers, .rows = {}},
                                      {.title = t.secExpiringWithin(30), .headers = headers, .rows = {}},
                                      {.title = t.secExpiringWithin(60), .headers = headers, .rows = {}},
                                      {.title = t.secExpiringWithin(90), .headers = headers, .rows = {}}};
  std::int64_t value = 0;
  for (const ExpiringRow& row : rows) {
    const std::string& on = row.expiryOn;
    // The dates are compared as text, which matches calendar order only while they are written
    // year first with padded months and days. Expiry on the last day itself is not yet expired and
    // falls in the 30-day band. Anything past 60 days gets index 3, so the check on the next line
    // is what keeps later dates out of the last band.
    const std::size_t at = on < params.range.to ? 0 : on <= d30 ? 1 : on <= d60 ? 2 : 3;
    if (on > d90) continue;  // the query stops at 90 days
    CellRow cells{TextCell{row.item}, TextCell{row.batch}, DateCell{row.expiryOn}, QtyCell{row.qtyMilli},
                  TextCell{row.unit}};
    // The value is wrapped in an optional so that a missing cost stays distinct from a value of 0;
    // it then adds nothing to the total and leaves its cell empty.
    const auto rowValue = row.unitCostPaise ? std::optional(valueOf(row.qtyMilli, *row.unitCostPaise)) : std::nullopt;
    value += rowValue.value_or(0);
    if (params.seesAll) cells.push_back(rowValue ? Cell(MoneyCell{*rowValue}) : Cell(emptyCell()));
    sections[at].rows.push_back(std::move(cells));
  }
  // Counted before the sections are moved into the document; after that move this vector can no
  // longer be relied on.
  const auto expired = static_cast<std::int64_t>(sections[0].rows.size());
  ReportDoc doc{.title = t.rExpiring(), .subtitle = params.periodLabel};
  doc.summary.push_back({.label = t.secExpired(), .cell = NumberCell{expired},
                         .tone = expired == 0 ? Tone::normal : Tone::bad, .key = "expired-batches"});
  if (params.seesAll) doc.summary.push_back({.label = t.stockValue(), .cell = MoneyCell{value}});
  doc.sections = std::move(sections);
  return doc;
}

// Splits the serial numbers by their balance as on the last day: exactly 1 is in stock, and any
// other balance is listed for checking.
ReportDoc serials(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const std::vector<SerialRow> rows = queries.serials(params.range.to);
  ReportSection inStock{.title = t.serialsInStockTitle(),
                        .headers = {t.kindProduct(), t.colModel(), t.serialsButton(), t.colSince()},
                        .rows = {}};
  ReportSection toCheck{.title = t.serialProblemsTitle(),
                        .headers = {t.kindProduct(), t.serialsButton(), t.colStatus()},
                        .rows = {}};
  for (const SerialRow& row : rows) {
    if (row.balance == 1) {
      inStock.rows.push_back({TextCell{row.item}, TextCell{row.modelNo.value_or("")}, CodeCell{row.serial},
                              row.since ? Cell(DateCell{*row.since}) : Cell(emptyCell())});
    } else {
      // A negative balance is worded as sold twice and the remaining ones as in twice, so -1 gives
      // the first text and 2 the second.
      toCheck.rows.push_back({TextCell{row.item}, CodeCell{row.serial},
                              TextCell{row.balance < 0 ? t.serialSoldTwice(row.serial) : t.serialInTwice(row.serial)}});
    }
  }
  ReportDoc doc{.title = t.rSerials(), .subtitle = params.periodLabel};
  doc.summary.push_back({.label = t.serialsInStockTitle(),
                         .cell = NumberCell{static_cast<std::int64_t>(inStock.rows.size())},
                         .key = "serials-in-stock"});
  // With nothing to check, both the summary entry and the section are left out. The counts are
  // read before the sections are moved.
  if (!toCheck.rows.empty()) {
    doc.summary.push_back({.label = t.serialProblemsTitle(),
                           .cell = NumberCell{static_cast<std::int64_t>(toCheck.rows.size())},
                           .tone = Tone::bad, .key = "serials-to-check"});
  }
  doc.sections.push_back(std::move(inStock));
  if (!toCheck.rows.empty()) doc.sections.push_back(std::move(toCheck));
  return doc;
}

}  // namespace tamvio::features::reports::builders
