/*
 * Draws the pages that guard the shop's records: backup, recycle bin, closing the year and filed
 * GST months. Each shot first brings the sample books into the state it needs, by deleting,
 * marking or setting a password, and then adds the screen to the page. The backup shots also need
 * a BackgroundWork object, which their page owns and lends to the context for as long as its
 * widgets live. Dialogs that open from a coroutine go through withDialog, which starts the task,
 * lets the event loop show the dialog and moves it into the page.
 */
#include "safety_shots.h"

#include <QApplication>
#include <QDialog>

#include <memory>

#include "app/errors/error_hooks.h"
#include "app/providers/background_work.h"
#include "app/providers/provider_graph.h"
#include "data/backup/backup_service.h"
#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/settings_commands.h"
#include "features/settings/backup_screen.h"
#include "features/settings/close_year_screen.h"
#include "features/settings/gst_filed_screen.h"
#include "features/settings/recycle_bin_screen.h"
#include "picker_shots.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

// The backup settings of the shot's business: a password and one backup made.
class BackupShotPage : public ShotBusiness {
public:
  // The background work is put in the context here, before a caller can make a screen from that
  // context. Without a password no backup is noted either, which leaves the state the new password
  // question starts from.
  explicit BackupShotPage(ShotContext& shot, bool withPassword) : ShotBusiness(shot) {
    work_ = std::make_unique<app::BackgroundWork>(app::BackgroundWork::Sources{
        graph(), preferences_, credentials_, core::fixedClock(shotMoment()),
        [] { return std::optional<std::string>("install-1"); }});
    context().background = work_.get();
    if (withPassword) {
      // Runs detached, with errors dropped, since a constructor cannot await it.
      app::detached(work_->backupService().setPassword("shot-password"), [](std::exception_ptr) {});
      // The moment is 07:00 UTC on 14 April 2026, the same day as in the file name.
      work_->backupService().noteBackup("Sharma General Stores 2026-04-14.billingbackup",
                                        core::fromMillis(1776150000000));
    }
    work_->backupSettings();
    // Lets queued work run before the first screen is built.
    QApplication::processEvents();
  }
  // The child widgets are deleted by hand because Qt would otherwise do it in the base destructor,
  // after work_ and the stores are gone. Only direct children are listed, as each takes its own
  // children with it. The context's pointer is cleared next, before work_ is destroyed, so it
  // never points to a dead object.
  ~BackupShotPage() override {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    context().background = nullptr;
  }

private:
  // Declared before work_ because it is built from these two stores; members are destroyed in
  // reverse, so they also outlive it.
  platform::InMemoryPreferences preferences_;
  platform::InMemoryCredentialStore credentials_;
  std::unique_ptr<app::BackgroundWork> work_;
};

// Starts a dialog's task and returns the page without waiting for an answer. If no dialog of that
// name is found among the page's children, the page is returned as it is.
template <typename T>
QWidget* withDialog(ShotBusiness* page, QCoro::Task<T> task, const char* name) {
  // The lambda captures nothing and takes the task as a parameter, so the coroutine's own frame
  // keeps it alive after the lambda is gone. It also drops the task's result, so a dialog with any
  // answer type fits.
  app::detached([](QCoro::Task<T> open) -> QCoro::Task<> { co_await std::move(open); }(std::move(task)),
                [](std::exception_ptr) {});
  QApplication::processEvents();
  auto* dialog = page->findChild<QDialog*>(name);
  if (dialog != nullptr) placeDialog(*page, dialog);
  return page;
}

// Gives at most count final sales in order of number, and fewer when the shop has fewer. The ids
// are gathered in a list first, so the caller can delete the bills after the query has ended.
std::vector<std::string> saleIds(ShotBusiness& page, int count) {
  data::sql::Statement select(page.graph().database()->connection(),
                              "SELECT id FROM invoices WHERE type = 'sale' AND status = 'final' ORDER BY number LIMIT ?1");
  select.bind(1, static_cast<std::int64_t>(count));
  std::vector<std::string> ids;
  while (select.step()) ids.push_back(select.text(0));
  return ids;
}

}  // namespace

QWidget* backupShot(ShotContext& shot) {
  auto* page = new BackupShotPage(shot, true);
  page->column()->addWidget(new features::settings::BackupScreen(page->context()));
  return page;
}

// The page has no password yet, and the dialog asking for one is placed over the backup screen.
QWidget* backupPasswordShot(ShotContext& shot) {
  auto* page = new BackupShotPage(shot, false);
  page->column()->addWidget(new features::settings::BackupScreen(page->context()));
  return withDialog(page, features::settings::askNewBackupPassword(page, page->context().texts()),
                    "backup-password-dialog");
}

// A payment, three bills and a product in the bin.
QWidget* recycleBinShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto repository = page->graph().repository();
  data::sql::Statement payment(page->graph().database()->connection(),
                               "SELECT id FROM payments WHERE status = 'active' AND party_id IS NOT NULL "
                               "ORDER BY paid_on DESC LIMIT 1");
  // Takes the latest active payment that has a party. When the query finds no row, the deletion is
  // skipped and the bin simply holds less.
  if (payment.step()) repository->money().deletePayment(payment.text(0));
  for (const std::string& id : saleIds(*page, 3)) repository->documents().deleteBill(id);
  data::sql::Statement item(page->graph().database()->connection(),
                            "SELECT id FROM items WHERE deleted_at IS NULL ORDER BY name LIMIT 1");
  if (item.step()) repository->items().deleteItem(item.text(0));
  // Made after the five deletions, one payment, three bills and one item, so the screen opens on a
  // filled bin.
  page->column()->addWidget(new features::settings::RecycleBinScreen(page->context()));
  return page;
}

// Nothing in the bin: the page says so.
QWidget* recycleBinEmptyShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::settings::RecycleBinScreen(page->context()));
  return page;
}

QWidget* closeYearShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::settings::CloseYearScreen(page->context()));
  return page;
}

// The question before the books are closed.
QWidget* closeYearConfirmShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = new features::settings::CloseYearScreen(page->context());
  page->column()->addWidget(screen);
  // Needs the screen already in the page, and is given the object names of the button to press and
  // of the dialog that follows.
  return pressedDialog(page, screen, "close-year-close", "close-year-confirm");
}

QWidget* gstFiledShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto repository = page->graph().repository();
  // Each mark is dated in the month after the one it covers: March on 11 and 14 April, February on
  // 20 March. March has two marks, one for each kind of return.
  repository->settings().markGstFiled("AA270326123456X", "2026-04-11", "2026-03", "gstr1");
  repository->settings().markGstFiled("", "2026-04-14", "2026-03", "gstr3b");
  repository->settings().markGstFiled("AA270226654321Y", "2026-03-20", "2026-02", "gstr3b");
  page->column()->addWidget(new features::settings::GstFiledScreen(page->context()));
  return page;
}

// No month marked yet: the page says so.
QWidget* gstFiledEmptyShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::settings::GstFiledScreen(page->context()));
  return page;
}

// No month is marked beforehand, so the dialog opens over the empty list.
QWidget* gstMarkShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::settings::GstFiledScreen(page->context()));
  return withDialog(page, features::settings::askFiledMark(page, page->context()), "gst-mark-dialog");
}

}  // namespace tamvio::shots
