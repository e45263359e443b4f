#include "repeat_shots.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/background_work.h"
#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "features/bill/repeat/repeat_bills_screen.h"
#include "features/bill/repeat/schedule_dialog.h"
#include "platform/credential_store.h"
#include "shot_business.h"
#include "../../tests/data/sync/still_timers.h"

namespace tamvio::shots {
namespace {

using domain::repeat::RepeatFrequency;
using domain::repeat::RepeatSchedule;

data::repositories::BillLine rentLine(const char* name, std::int64_t paise) {
  data::repositories::BillLine line;
  line.name = name;
  line.unit = "month";
  line.qtyMilli = 1000;
  line.unitPricePaise = paise;
  return line;
}

// Three templates: one made here with bills already made, one paused, one of another counter.
void threeTemplates(ShotBusiness& page) {
  auto& books = *page.graph().repository();
  const std::string school =
      books.parties().addParty("Little Flowers Tuition Centre (Grade 6 and Grade 8)", std::nullopt, {});
  const std::string milk = books.parties().addParty("Meena Dairy", std::nullopt, {});
  const std::string rent = books.parties().addParty("Gupta Traders", std::nullopt, {});
  books.documents().saveRepeatBill(std::nullopt, {rentLine("Tuition fee", 250000)}, std::nullopt, school,
                       RepeatSchedule{.frequency = RepeatFrequency::monthly, .weekday = std::nullopt, .monthDay = 0,
                                      .startOn = "2026-01-01", .endOn = std::nullopt});
  const std::string weekly =
      books.documents().saveRepeatBill(std::nullopt, {rentLine("Cow milk", 42000)}, std::nullopt, milk,
                           RepeatSchedule{.frequency = RepeatFrequency::weekly, .weekday = 3, .monthDay = std::nullopt,
                                          .startOn = "2026-03-04", .endOn = "2026-12-30"});
  const std::string other =
      books.documents().saveRepeatBill(std::nullopt, {rentLine("Godown rent", 1800000)}, std::nullopt, rent,
                           RepeatSchedule{.frequency = RepeatFrequency::monthly, .weekday = std::nullopt, .monthDay = 15,
                                          .startOn = "2026-05-01", .endOn = std::nullopt});
  books.documents().makeDueRepeatBills();
  books.documents().setRepeatBillActive(weekly, false);
  books.documents().moveRepeatBill(other, "device-2");
}

// The sample shop with the background work that makes repeat bills, its
// timers still: the shot runs the maker once itself.
class MakerShotPage : public ShotBusiness {
public:
  explicit MakerShotPage(ShotContext& shot) : ShotBusiness(shot) {
    work_ = std::make_unique<app::BackgroundWork>(app::BackgroundWork::Sources{
        graph(), preferences_, credentials_, core::fixedClock(shotMoment()),
        [] { return std::optional<std::string>("install-1"); },
        std::make_shared<data::sync::testing::StillTimers>(1776234600000), [](const std::string&) {}});
    work_->start();
    context().background = work_.get();
  }
  ~MakerShotPage() override {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    context().background = nullptr;
  }
  MakerShotPage(const MakerShotPage&) = delete;
  MakerShotPage& operator=(const MakerShotPage&) = delete;

  app::BackgroundWork& work() { return *work_; }

private:
  platform::InMemoryPreferences preferences_;
  platform::InMemoryCredentialStore credentials_;
  std::unique_ptr<app::BackgroundWork> work_;
};

}  // namespace

QWidget* repeatBillsShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  threeTemplates(*page);
  page->column()->addWidget(new features::repeat::RepeatBillsScreen(page->context(), page));
  return page;
}

// The three templates and a weekly tiffin bill from 9 March, with the books
// closed up to 31 March before the maker ran: April's Mondays are made, and the
// tile lists the four March ones it could not make.
QWidget* repeatBillsOwedShot(ShotContext& shot) {
  auto* page = new MakerShotPage(shot);
  threeTemplates(*page);
  const auto books = page->graph().repository();  // held: the closing makes the graph's books anew
  const std::string tiffin = books->parties().addParty("Annapurna Tiffin Service and Caterers", std::nullopt, {});
  data::repositories::BillLine meals = rentLine("Lunch tiffin, 6 days", 90000);
  meals.unit = "week";
  books->documents().saveRepeatBill(std::nullopt, {meals}, std::nullopt, tiffin,
                                   RepeatSchedule{.frequency = RepeatFrequency::weekly, .weekday = 1,
                                                  .monthDay = std::nullopt, .startOn = "2026-03-09",
                                                  .endOn = std::nullopt});
  books->settings().closeBooks("2026-03-31");
  QApplication::processEvents();  // the graph's books follow the closing
  page->column()->addWidget(new features::repeat::RepeatBillsScreen(page->context(), page));
  app::detached(page->work().repeatMaker()->run(), [](std::exception_ptr) {});
  for (int round = 0; round < 4; ++round) QApplication::processEvents();
  return page;
}

// A new weekly schedule with an end date, drawn inside the page.
QWidget* scheduleDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const RepeatSchedule given{.frequency = RepeatFrequency::weekly, .weekday = 5, .monthDay = std::nullopt,
                             .startOn = "2026-04-03", .endOn = "2027-03-26"};
  // The dialog stays open while the picture is taken; the page closes it.
  features::repeat::chooseSchedule(page, shot.texts, given, "2026-04-01");
  QApplication::processEvents();
  auto* dialog = page->findChild<QDialog*>("repeat-schedule-dialog");
  if (dialog == nullptr) return page;
  dialog->hide();
  page->embed(dialog, QRect(QPoint(24, 24), QSize(420, dialog->sizeHint().height())));
  QApplication::processEvents();
  dialog->resize(dialog->width(), dialog->layout()->totalHeightForWidth(dialog->width()));
  page->resize(dialog->width() + 48, dialog->height() + 48);
  return page;
}

}  // namespace tamvio::shots
