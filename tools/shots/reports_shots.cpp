/*
 * Makes the pictures of the reports list, of single report pages and of the workbook options
 * dialog. The list and report pages get a period object tied to the life of their page, and are
 * then settled, which alternates between the event loop and the worker pool until the reports have
 * had time to load. The dialog skips both steps and is only embedded and measured.
 */
#include "reports_shots.h"

#include <QApplication>
#include <QLineEdit>
#include <QThreadPool>

#include "app/providers/pool_work.h"
#include "features/reportscreen/report_screen.h"
#include "features/reportscreen/reports_screen.h"
#include "features/reportscreen/workbook_options_dialog.h"
#include "shot_business.h"

namespace tamvio::shots {

namespace {

// The shot owns its shared period.
features::reportscreen::SharedPeriod& sharedOf(ShotBusiness* page) {
  // The period has no Qt parent, so the page's destroyed signal is what frees it. Each call makes
  // a new one: screens meant to share a period must be given the same reference, not a second
  // call.
  auto* period = new features::reportscreen::SharedPeriod;
  QObject::connect(page, &QObject::destroyed, [period] { delete period; });
  return *period;
}

// Lets the first run finish before the picture is taken: it is built on the
// pool, and its result starts another read there (the sale filters' choices).
void settle() {
  // The event passes deliver finished results, which may start more pool work, and the wait then
  // lets that work end. One such exchange would miss a read started by an earlier result, hence
  // four rounds.
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    app::workPool().waitForDone();
  }
  // Delivers what the last wait finished; without these passes those results would still be queued
  // when the picture is taken.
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
  // The list is settled before the text goes in, so the search acts on a loaded page, and settled
  // again so its outcome is drawn.
  screen->findChild<QLineEdit*>("reports-search")->setText("gst");
  settle();
  return page;
}

// The sales workbook's options dialog, drawn inside the page at its own height.
QWidget* workbookOptionsShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const auto shape = features::reportscreen::reportShape("sales", shot.texts);
  auto* dialog = new features::reportscreen::WorkbookOptionsDialog(shot.texts, shape->workbookOptions,
                                                                   {"date", "items", "status"}, "xlsx", page);
  const int width = dialog->width();
  page->embed(dialog, QRect(QPoint(24, 24), QSize(width, dialog->sizeHint().height())));
  QApplication::processEvents();
  // The size hint gives only a first height. Once the layout is active, the height is taken again
  // for the fixed width, as wrapped text needs. The page then adds 24 points on each side, so a
  // dialog 400 wide gives a page 448 wide.
  dialog->resize(width, dialog->layout()->totalHeightForWidth(width));
  page->resize(width + 48, dialog->height() + 48);
  return page;
}

QWidget* reportStockShot(ShotContext& shot) { return standalone(shot, "stock"); }
QWidget* reportSalesShot(ShotContext& shot) { return standalone(shot, "sales"); }
QWidget* reportStaffShot(ShotContext& shot) { return standalone(shot, "staff"); }

}  // namespace tamvio::shots
