// Item-wise sales (beside purchases for those who see them), sales by
// brand, by salesman and the commission of referrers.
#include "features/reports/builder_support_internal.h"
#include "features/reports/item_sales_rows.h"
#include "features/reports/report_builders_internal.h"
#include "l10n/areas/reports.h"

namespace tamvio::features::reports::builders {

namespace {

// amount × 1000 / quantity, rounded to whole paise; 0 for no quantity.
std::int64_t averageRate(std::int64_t amountPaise, std::int64_t qtyMilli) {
  // The test keeps a row without quantity from dividing by zero. For example, 25000 paise for 2500
  // thousandths gives 25000 × 1000 / 2500 = 10000 paise a unit. When returns make both amount and
  // quantity negative, the rate comes out positive.
  if (qtyMilli == 0) return 0;
  return roundHalfAway(static_cast<double>(amountPaise) * 1000.0 / static_cast<double>(qtyMilli));
}

// "cost not known", or the sales less the cost.
Cell profitCell(std::int64_t sales, const std::optional<std::int64_t>& cost, const ReportsTexts& t) {
  // Without this test an unknown cost would read as zero and the whole sale would look like
  // profit. A cost that is known to be 0 passes on and does give the full sales as profit.
  if (!cost) return TextCell{t.costUnknownShort()};
  return MoneyCell{sales - *cost};
}

}  // namespace

ReportDoc itemSales(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const bool gst = params.ticks.contains("gst");
  // This is the same test itemSalesRows makes before it loads purchases, so the extra columns
  // appear just when the bought side has been read. The tick alone is not enough for a user who
  // does not see all.
  const bool withPurchases = params.ticks.contains("purchases") && params.seesAll;
  const std::string amountLabel = gst ? t.colAmountWithGst() : t.salesExGst();
  const std::vector<ItemSalesRow> rows = itemSalesRows(queries, params);

  ReportSection section{.title = t.rItemSales(),
                        .headers = {t.colSl(), t.kindProduct(), t.qtySold(), t.ifUnit(), t.avgRate(), amountLabel},
                        .rows = {},
                        .billIds = std::nullopt,
                        .searchable = true};
  // Three headers here, three cells per row below and the bought total in the summary hang on the
  // same flag. They have to change together, or rows and headers stop lining up.
  if (withPurchases) {
    section.headers.insert(section.headers.end(), {t.qtyBought(), t.avgPurchaseRate(), t.itemSalesBoughtAmount()});
  }
  std::int64_t soldTotal = 0, boughtTotal = 0, productsSold = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ItemSalesRow& row = rows[i];
    // The quantity is brought to the shown unit first, and the average rate is worked out from
    // that result. Rate, quantity and unit in a row therefore speak of the same unit.
    const std::int64_t soldQty = row.inBase(row.sold.qtyMilli);
    const std::int64_t soldAmount = itemSoldAmount(row, params);
    soldTotal += soldAmount;
    // Counts by the net quantity, so an item listed through "unsold" does not count, nor does one
    // whose returns equal its sales. Such an item's amount, if any, is still in soldTotal.
    if (row.sold.qtyMilli != 0) ++productsSold;
    // The serial number is the place in the sorted list, so the same item can get another number
    // under another sort.
    CellRow cells{TextCell{std::to_string(i + 1)}, TextCell{row.name}, QtyCell{soldQty}, TextCell{row.unit},
                  MoneyCell{averageRate(soldAmount, soldQty)}, MoneyCell{soldAmount}};
    if (withPurchases) {
      const std::int64_t boughtQty = row.inBase(row.bought.qtyMilli);
      const std::int64_t boughtAmount = itemBoughtAmount(row, params);
      boughtTotal += boughtAmount;
      cells.insert(cells.end(), {QtyCell{boughtQty}, MoneyCell{averageRate(boughtAmount, boughtQty)}, MoneyCell{boughtAmount}});
    }
    section.rows.push_back(std::move(cells));
  }
  ReportDoc doc{.title = t.rItemSales(), .subtitle = params.periodLabel};
  doc.summary.push_back({.label = amountLabel, .cell = MoneyCell{soldTotal}, .big = true, .key = "item-sales-total"});
  doc.summary.push_back({.label = t.itemSalesProducts(), .cell = TextCell{std::to_string(productsSold)}});
  if (withPurchases) doc.summary.push_back({.label = t.itemSalesBoughtAmount(), .cell = MoneyCell{boughtTotal}});
  doc.sections.push_back(std::move(section));
  doc.notes.push_back(t.itemSalesNote());
  return doc;
}

// Goes by the period alone: the brand, category and sale filter of the run are not passed to the
// query.
ReportDoc brands(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const auto totals = queries.salesByBrand(params.range);
  ReportSection section{.title = t.rBrands(),
                        .headers = {t.brand(), t.qty(), t.salesExGst(), t.colProfit(), t.colMargin()},
                        .rows = {}};
  std::int64_t sales = 0;
  for (const auto& row : totals) {
    sales += row.taxablePaise;
    // The margin needs a known cost and sales other than zero, since the sales are the divisor.
    // With sales of 20000 and a cost of 15000 it is 5000 out of 20000, a quarter. Otherwise the
    // percent cell gets no value.
    const auto margin = row.costPaise && row.taxablePaise != 0
                            ? percentBp(row.taxablePaise - *row.costPaise, row.taxablePaise)
                            : std::nullopt;
    // Sales without a brand are shown under the "no brand" label. Profit has its own test, so a
    // row with zero sales and a known cost shows a profit figure beside an empty margin.
    section.rows.push_back({TextCell{row.brand.value_or(t.noBrand())}, QtyCell{row.qtyMilli}, MoneyCell{row.taxablePaise},
                            profitCell(row.taxablePaise, row.costPaise, t), PercentCell{margin}});
  }
  ReportDoc doc{.title = t.rBrands(), .subtitle = params.periodLabel};
  doc.summary.push_back({.label = t.salesExGst(), .cell = MoneyCell{sales}, .big = true, .key = "brands-sales"});
  doc.sections.push_back(std::move(section));
  return doc;
}

ReportDoc salesmen(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const auto totals = queries.salesBySalesman(params.range);
  ReportSection section{.title = t.rSalesmen(),
                        .headers = {t.salesman(), t.bills(), t.salesExGst(), t.colProfit(), t.colIncentive()},
                        .rows = {}};
  std::int64_t bills = 0, sales = 0, incentive = 0;
  for (const auto& row : totals) {
    bills += row.bills;
    sales += row.salesPaise;
    // The rate is in hundredths of a percent, hence the division by 10000: 150 on 200000 paise
    // gives 200000 × 150 / 10000 = 3000 paise. No rate gives no value, which is shown as an empty
    // cell, while a rate of 0 shows as zero money.
    const auto earned = row.incentiveBp ? std::optional(roundHalfAway(static_cast<double>(row.salesPaise) *
                                                                      static_cast<double>(*row.incentiveBp) / 10000.0))
                                        : std::nullopt;
    // Adds the amounts already rounded per row, so the total in the summary equals the sum of the
    // column. Rows without a rate add nothing.
    incentive += earned.value_or(0);
    // A row without a staff id gathers sales with no salesman, so the label replaces its name.
    section.rows.push_back({TextCell{row.staffId ? row.name : t.noSalesman()}, NumberCell{row.bills},
                            MoneyCell{row.salesPaise}, profitCell(row.salesPaise, row.costPaise, t),
                            earned ? Cell(MoneyCell{*earned}) : Cell(emptyCell())});
  }
  ReportDoc doc{.title = t.rSalesmen(), .subtitle = params.periodLabel};
  doc.summary.push_back({.label = t.bills(), .cell = NumberCell{bills}});
  doc.summary.push_back({.label = t.salesExGst(), .cell = MoneyCell{sales}, .big = true});
  // The incentive figure joins the summary just when the total is above zero. A shop that sets no
  // incentive rates sees bills and sales alone.
  if (incentive > 0) doc.summary.push_back({.label = t.colIncentive(), .cell = MoneyCell{incentive}, .key = "salesmen-incentive"});
  doc.sections.push_back(std::move(section));
  doc.notes.push_back(t.salesmenNote());
  return doc;
}

ReportDoc commission(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const auto totals = queries.commissions(params.range);
  ReportSection section{.title = t.rCommission(),
                        .headers = {t.colParty(), t.bills(), t.salesExGst(), t.rCommission(), t.youllGive()},
                        .rows = {}};
  std::int64_t bills = 0, earned = 0;
  for (const auto& row : totals) {
    bills += row.bills;
    earned += row.earnedPaise;
    // A negative balance is money owed to the referrer and is shown as a positive amount: -5000
    // becomes 5000. A balance of zero or more shows 0, because the column speaks of what is still
    // to be given. It is not added up, unlike the earned commission.
    section.rows.push_back({TextCell{row.name}, NumberCell{row.bills}, MoneyCell{row.salesPaise},
                            MoneyCell{row.earnedPaise}, MoneyCell{row.balancePaise < 0 ? -row.balancePaise : 0}});
  }
  ReportDoc doc{.title = t.rCommission(), .subtitle = params.periodLabel};
  doc.summary.push_back({.label = t.bills(), .cell = NumberCell{bills}});
  doc.summary.push_back({.label = t.rCommission(), .cell = MoneyCell{earned}, .big = true, .key = "commission-earned"});
  doc.sections.push_back(std::move(section));
  doc.notes.push_back(t.commissionNote());
  return doc;
}

}  // namespace tamvio::features::reports::builders
