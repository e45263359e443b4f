#pragma once
// The reports list in its two forms and a report page, standalone and
// embedded, over the sample shop.
class QWidget;

namespace tamvio::shots {

struct ShotContext;

QWidget* reportsMenuShot(ShotContext& context);
QWidget* reportsSearchShot(ShotContext& context);
QWidget* reportStockShot(ShotContext& context);
QWidget* reportSalesShot(ShotContext& context);
QWidget* reportStaffShot(ShotContext& context);
QWidget* workbookOptionsShot(ShotContext& context);

}  // namespace tamvio::shots
