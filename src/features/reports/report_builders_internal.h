#pragma once
// The builder of every report of the catalogue, for the catalogue and the
// builders' tests only. Each takes the run's report queries, parameters and
// texts and returns the report's document; a failing query fails it.
#include "features/reports/report_defs.h"

namespace tamvio::features::reports::builders {

#define TAMVIO_REPORT_BUILDER(name) \
  ReportDoc name(ReportQueries& queries, const ReportParams& params, const ReportsTexts& texts)

// Stock
TAMVIO_REPORT_BUILDER(stock);
TAMVIO_REPORT_BUILDER(expiring);
TAMVIO_REPORT_BUILDER(serials);
// Parties
TAMVIO_REPORT_BUILDER(partyHistory);
TAMVIO_REPORT_BUILDER(ageing);
// Registers, counter closing and day book
TAMVIO_REPORT_BUILDER(sales);
TAMVIO_REPORT_BUILDER(purchases);
TAMVIO_REPORT_BUILDER(counter);
TAMVIO_REPORT_BUILDER(dayBook);
// Items, brands, salesmen and commission
TAMVIO_REPORT_BUILDER(itemSales);
TAMVIO_REPORT_BUILDER(brands);
TAMVIO_REPORT_BUILDER(salesmen);
TAMVIO_REPORT_BUILDER(commission);
// Orders, bill fields, registers, containers and loyalty
TAMVIO_REPORT_BUILDER(pendingOrders);
TAMVIO_REPORT_BUILDER(byField);
TAMVIO_REPORT_BUILDER(scheduleRegister);
TAMVIO_REPORT_BUILDER(containers);
TAMVIO_REPORT_BUILDER(loyalty);
// GST, TDS and TCS, bill history
TAMVIO_REPORT_BUILDER(gst);
TAMVIO_REPORT_BUILDER(gstPurchases);
TAMVIO_REPORT_BUILDER(tdsTcs);
TAMVIO_REPORT_BUILDER(billHistory);
// The business as a whole
TAMVIO_REPORT_BUILDER(profit);
TAMVIO_REPORT_BUILDER(billProfit);
TAMVIO_REPORT_BUILDER(position);
TAMVIO_REPORT_BUILDER(yearEnd);
TAMVIO_REPORT_BUILDER(staff);
TAMVIO_REPORT_BUILDER(expenses);

#undef TAMVIO_REPORT_BUILDER

// The first parts of the reports that have one: see ReportDef::firstPart.
ReportFirstPart salesFirstPart(ReportQueries& queries, const ReportParams& params, const ReportsTexts& texts,
                               std::size_t rows);
ReportFirstPart purchasesFirstPart(ReportQueries& queries, const ReportParams& params, const ReportsTexts& texts,
                                   std::size_t rows);

// The period just before `range`, which the registers compare with: months
// back for a period starting on a month's first day, else as many days back.
DateRange previousRange(const DateRange& range);

}  // namespace tamvio::features::reports::builders
