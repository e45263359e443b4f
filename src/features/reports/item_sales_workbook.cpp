// The item sales summary as one sheet: the rows the item-wise report shows,
// numbered, with quantities in each item's shown unit, average rates and a
// totals row.
#include <cmath>

#include "features/reports/item_sales_rows.h"
#include "features/reports/workbook_cells_internal.h"
#include "features/reports/workbook_exports.h"
#include "l10n/areas/reports.h"

namespace tamvio::features::reports {

namespace workbook {
namespace {

// amount × 1000 / quantity in the shown unit, half away from zero; 0 without a quantity.
std::int64_t averageRate(std::int64_t amountPaise, std::int64_t qtyMilli) {
  // Without a quantity there is no rate, so 0 stands in for a division by zero. For example, 9999
  // paise for 2000 thousandths gives 4999.5, which rounds to 5000.
  if (qtyMilli == 0) return 0;
  return static_cast<std::int64_t>(std::round(static_cast<double>(amountPaise) * 1000.0 / static_cast<double>(qtyMilli)));
}

// Steps: 1. the rows; 2. the period ("To" joins two days); 3. the headings
// of the chosen columns; 4. shop, title, filter, headings, rows, totals.
std::vector<XlsxSheet> buildItemSales(ReportQueries& queries, const ReportParams& params,
                                      const std::set<std::string>& chosen, const std::string& shop) {
  // The rows arrive filtered and sorted, and are written in that order without further change.
  const std::vector<ItemSalesRow> rows = itemSalesRows(queries, params);
  const bool gst = params.ticks.contains("gst");
  // Repeats the test itemSalesRows uses to load purchases, so the purchase columns are left out
  // when their figures were not read.
  const bool bought = params.ticks.contains("purchases") && params.seesAll;
  // "unit" and "gst_split" are the two keys that change the sheet. The other columns of the list
  // are written whatever chosen holds.
  const bool unit = chosen.contains("unit");
  const bool split = chosen.contains("gst_split");

  // The order built here is the pattern for the item rows and the totals row below. A column added
  // or moved here needs the same change in both, or its cells end up under the wrong heading.
  std::vector<std::string> headings{"Sl.", "Item Description", "S.Qty"};
  if (unit) headings.emplace_back("Unit");
  headings.emplace_back("S.Rate");
  headings.emplace_back(gst ? "S.Amount (with GST)" : "S.Amount");
  if (split) headings.insert(headings.end(), {"Value before GST", "GST"});
  if (bought) headings.insert(headings.end(), {"P.Qty", "P.Rate", gst ? "P.Amount (with GST)" : "P.Amount"});

  XlsxSheet sheet{"Item Summary", {}, {}};
  sheet.rows.push_back({bold(shop)});
  sheet.rows.push_back({bold(std::string(bought ? "Purchase & Sales Item Summary" : "Sales Item Summary") + " - " +
                             periodText(params.range, " To "))});
  // The filter row appears only when there is a label, so the headings stand on the fourth row
  // without a filter and on the fifth with one.
  if (!params.filterLabel.empty()) sheet.rows.push_back({text("Only: " + params.filterLabel)});
  sheet.rows.push_back({});
  sheet.rows.push_back(headingRow(headings));

  std::int64_t soldSum = 0, taxableSum = 0, taxSum = 0, boughtSum = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ItemSalesRow& item = rows[i];
    const std::int64_t soldQty = item.inBase(item.sold.qtyMilli);
    // With the "gst" tick this amount includes the tax, and so does the rate worked out from it
    // below.
    const std::int64_t soldAmount = itemSoldAmount(item, params);
    soldSum += soldAmount;
    Row row{whole(static_cast<std::int64_t>(i + 1)), text(item.name), quantity(soldQty)};
    if (unit) row.push_back(text(item.unit));
    row.push_back(money(averageRate(soldAmount, soldQty)));
    row.push_back(money(soldAmount));
    // The split does not depend on the "gst" tick. With the tick on, the two cells add up to the
    // sold amount; with it off, the first one equals the sold amount and the tax stands beside it.
    if (split) {
      taxableSum += item.sold.taxablePaise;
      taxSum += item.sold.taxPaise;
      row.push_back(money(item.sold.taxablePaise));
      row.push_back(money(item.sold.taxPaise));
    }
    if (bought) {
      const std::int64_t boughtQty = item.inBase(item.bought.qtyMilli);
      const std::int64_t boughtAmount = itemBoughtAmount(item, params);
      boughtSum += boughtAmount;
      row.push_back(quantity(boughtQty));
      row.push_back(money(averageRate(boughtAmount, boughtQty)));
      row.push_back(money(boughtAmount));
    }
    sheet.rows.push_back(std::move(row));
  }
  sheet.rows.push_back({});
  // Items come in different units and rates do not add up, so the cells under serial number,
  // quantity, unit and rate stay empty. They are still pushed, because the sums have to reach
  // their own columns.
  Row totals{std::nullopt, bold("Total"), std::nullopt};
  if (unit) totals.push_back(std::nullopt);
  totals.push_back(std::nullopt);
  totals.push_back(money(soldSum, true));
  if (split) {
    totals.push_back(money(taxableSum, true));
    totals.push_back(money(taxSum, true));
  }
  // Two empty cells step over the purchase quantity and rate, which puts the sum under the
  // purchase amount.
  if (bought) totals.insert(totals.end(), {std::nullopt, std::nullopt, money(boughtSum, true)});
  sheet.rows.push_back(std::move(totals));

  // Columns count from 0: the serial number is narrow, the item name wide, and the loop gives the
  // rest one width however many were chosen.
  sheet.widths = {{0, 6}, {1, 34}};
  for (std::size_t column = 2; column < headings.size(); ++column) sheet.widths[static_cast<int>(column)] = 14;
  return {std::move(sheet)};
}

}  // namespace
}  // namespace workbook

// Built on the first call and shared by later ones. The five entries marked true are the columns
// buildItemSales writes without a test; the last two must keep the keys it looks for in chosen.
const ExcelExport& itemSalesExcel() {
#define TEXT(member) [](const ReportsTexts& t) { return t.member(); }
  static const ExcelExport value{{{"sl", TEXT(colSl), true},
                                  {"item", TEXT(kindProduct), true},
                                  {"qty", TEXT(qtySold), true},
                                  {"rate", TEXT(avgRate), true},
                                  {"amount", TEXT(amount), true},
                                  {"unit", TEXT(ifUnit)},
                                  {"gst_split", TEXT(itemSalesGstSplit)}},
                                 workbook::buildItemSales};
#undef TEXT
  return value;
}

}  // namespace tamvio::features::reports
