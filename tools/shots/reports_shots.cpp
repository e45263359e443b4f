#include "reports_shots.h"

#include <QApplication>
#include <QLineEdit>

#include "features/reportscreen/report_screen.h"
#include "features/reportscreen/reports_screen.h"
#include "shot_business.h"

namespace tamvio::shots {

namespace {

// The shot owns its shared period.
features::reportscreen::SharedPeriod& sharedOf(ShotBusiness* page) {
  auto* period = new features::reportscreen::SharedPeriod;
  QObject::connect(page, &QObject::destroyed, [period] { delete period; });
  return *period;
}

// Lets the first run finish before the picture is taken.
void settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

QWidget* standalone(ShotContext& shot, const char* key) {
  auto* page = new ShotBusiness(shot);
  features::reportscreen::ReportScreenInputs inputs;
  inputs.reportKey = key;
  page->column()->addWidget(new features::reportscreen::ReportScreen(page->context(), sharedOf(page), inputs));
  settle();
  return page;
}

}  // namespace

QWidget* reportsMenuShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::reportscreen::ReportsScreen(page->context(), sharedOf(page)));
  settle();
  return page;
}

QWidget* reportsSearchShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = new features::reportscreen::ReportsScreen(page->context(), sharedOf(page));
  page->column()->addWidget(screen);
  settle();
  screen->findChild<QLineEdit*>("reports-search")->setText("gst");
  settle();
  return page;
}

QWidget* reportStockShot(ShotContext& shot) { return standalone(shot, "stock"); }
QWidget* reportSalesShot(ShotContext& shot) { return standalone(shot, "sales"); }
QWidget* reportStaffShot(ShotContext& shot) { return standalone(shot, "staff"); }

}  // namespace tamvio::shots
