#pragma once
// The rows of the item sales summary: per item (or typed line name) what
// was sold, and bought when purchases take part, in the period and filter of
// a report run. The item-wise sales report shows them and the item sales
// workbook writes them, so both list the same rows in the same order.
#include <cstdint>
#include <string>
#include <vector>

#include "data/repositories/sale_documents.h"
#include "features/reports/report_defs.h"

namespace tamvio::features::reports {

struct ItemSalesRow {
  std::string key;   // the item id, or "line:" and the lower-case name of a typed line
  std::string name = {};  // the item's name, else the lines' name
  std::string unit = {};  // the unit quantities are shown in
  std::int64_t baseSizeMilli = 1000;  // thousandths of the stock unit in one shown unit
  data::repositories::ItemTotal sold{};    // returns negative
  data::repositories::ItemTotal bought{};  // all 0 when purchases take no part

  // A quantity in thousandths of the stock unit in thousandths of the shown
  // unit: q × 1000 / base size, rounded half away from zero.
  std::int64_t inBase(std::int64_t qtyMilli) const;
};

// The side's taxable value, with its tax when the "gst" tick is on.
std::int64_t itemSoldAmount(const ItemSalesRow& row, const ReportParams& params);
std::int64_t itemBoughtAmount(const ItemSalesRow& row, const ReportParams& params);

// 1. Sold totals of the period, brand, category and sale filter. 2. Bought
//    totals only with the "purchases" tick for a user who sees all, narrowed
//    only by the filter's firm, place and kind. 3. Every item row, deleted
//    ones too. 4. Keys: the sold ones in order, then bought ones not yet met,
//    then with "unsold" every product or service not deleted in the chosen
//    category and brand. 5. A key without sales is listed only with
//    "unsold". 6. Sorted by the sort key: "amount" or "qty" largest first,
//    else by name; ties by name, without regard to case.
std::vector<ItemSalesRow> itemSalesRows(ReportQueries& queries, const ReportParams& params);

}  // namespace tamvio::features::reports
