/*
 * Builds the firm, godown and stock transfer pages and their dialogs. Most pictures start from
 * placesShop, which fills the books with firms, godowns and transfers and runs pending events; the
 * empty ones use a plain ShotBusiness. Pages go into the column, while a dialog is opened by a
 * detached coroutine on a hidden screen and then drawn by withDialog. The live views are read
 * after placesShop, since it is what fills them.
 */
#include "places_shots.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>

#include "app/errors/error_hooks.h"
#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "core/deterministic_id.h"
#include "data/repositories/place_commands.h"
#include "features/places/firms/firms_screen.h"
#include "features/places/godowns/godowns_screen.h"
#include "features/places/godowns/transfer_form_screen.h"
#include "features/places/godowns/transfers_screen.h"
#include "picker_shots.h"
#include "shot_business.h"

namespace tamvio::shots {

namespace {

// The sample shop with a second firm, godowns and vans, and two transfers.
ShotBusiness* placesShop(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto books = page->graph().repository();
  books->places().setMultiFirm(true);
  // The repository is asked for again after the switch to several firms, and all later writes go
  // through this new one. Keep that order when adding setup steps.
  books = page->graph().repository();
  // The first firm's id is computed from the shop's id, so no query is needed to tie godowns to
  // it.
  const std::string first = core::DeterministicId::firstFirm(shotShopId);
  const std::string second = books->places().saveFirm(
      {{"name", "Sharma Medicals"}, {"gstin", "27AAPFU0939F1ZV"}, {"state_code", "27"}, {"phone", "9876543210"}},
      std::nullopt);
  books->places().setMultiGodown(true);
  const std::string back =
      books->places().saveGodown({{"name", "Back room"}, {"kind", "godown"}, {"firm_id", first}}, std::nullopt);
  const std::string van =
      books->places().saveGodown({{"name", "Delivery van"}, {"kind", "van"}, {"firm_id", first}}, std::nullopt);
  // An inactive godown, so that the page has one to show beside those in use.
  books->places().saveGodown({{"name", "Old store"}, {"kind", "godown"}, {"firm_id", first}, {"is_active", false}},
                             std::nullopt);
  books->places().saveGodown({{"name", "Medicals depot"}, {"kind", "godown"}, {"firm_id", second}}, std::nullopt);
  std::string sugar, rice;
  // Ids are taken by exact product name from the live view, which must already hold a value here.
  // A name that is not found leaves its id empty, and the transfers below would then carry that
  // empty id.
  for (const auto& row : **page->graph().views().sellableItems()->value().value()) {
    if (row.item.name == "Sugar") sugar = row.item.id;
    if (row.item.name == "Basmati Rice") rice = row.item.id;
  }
  // Each transfer names a saved godown at one end and passes nullopt at the other. Quantities are
  // in thousandths, so 10000 is ten.
  books->places().createTransfer("2026-04-10", std::nullopt, {{sugar, 10000}, {rice, 5000}},
                                 std::string("For the weekly market"), van);
  // This one is cancelled straight after it is made, so the list has a cancelled transfer between
  // two standing ones.
  const std::string undone =
      books->places().createTransfer("2026-04-12", back, {{rice, 2500}}, std::nullopt, std::nullopt);
  books->places().cancelTransfer(undone);
  books->places().createTransfer("2026-04-14", std::nullopt, {{sugar, 4000}}, std::nullopt, back);
  // Callers read the live views as soon as this returns, so the changes above are given a chance
  // to reach them first.
  QApplication::processEvents();
  return page;
}

// The dialog the page's action opened, drawn inside the page.
QWidget* withDialog(ShotBusiness* page, QWidget* screen, const char* name) {
  // The dialog is opened by a coroutine that may need the event loop to get that far. It is then
  // searched for by name under the screen that was given as its parent; if it is missing, the page
  // is returned without it.
  QApplication::processEvents();
  auto* dialog = screen->findChild<QDialog*>(name);
  if (dialog == nullptr) return page;
  placeDialog(*page, dialog);
  return page;
}

}  // namespace

QWidget* firmsShot(ShotContext& shot) {
  auto* page = placesShop(shot);
  page->column()->addWidget(new features::firms::FirmsScreen(page->context()));
  return page;
}

QWidget* firmDialogShot(ShotContext& shot) {
  auto* page = placesShop(shot);
  auto* screen = new features::firms::FirmsScreen(page->context());
  // The screen serves here as the dialog's parent and is not meant to be seen. A child hidden
  // explicitly stays hidden when its parent is shown, and setParent makes the page delete it.
  screen->hide();
  screen->setParent(page);
  const auto& firms = *page->graph().views().allFirms()->value().value();
  // The function waits for an answer that nobody gives in a picture, so it is started detached and
  // not awaited. The empty handler drops any exception.
  app::detached(features::firms::showFirmDialog(screen, page->context(), firms.front()), [](std::exception_ptr) {});
  return withDialog(page, screen, "firm-dialog");
}

QWidget* godownsShot(ShotContext& shot) {
  auto* page = placesShop(shot);
  page->column()->addWidget(new features::godowns::GodownsScreen(page->context()));
  return page;
}

QWidget* godownsEmptyShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::godowns::GodownsScreen(page->context()));
  return page;
}

QWidget* godownFormShot(ShotContext& shot) {
  auto* page = placesShop(shot);
  auto* screen = new features::godowns::GodownsScreen(page->context());
  screen->hide();
  screen->setParent(page);
  const auto& godowns = *page->graph().views().allGodowns()->value().value();
  // The wrapper awaits the form and drops its result, which gives detached a plain Task<>. It
  // captures nothing and takes the godown by value, so the coroutine keeps its own copy after this
  // statement ends; the context is a reference and must outlive it.
  app::detached(
      [](QWidget* view, app::PageContext& context, data::local::Godown godown) -> QCoro::Task<> {
        co_await features::godowns::showGodownForm(view, context, godown);
      }(screen, page->context(), godowns.front()),
      [](std::exception_ptr) {});
  return withDialog(page, screen, "godown-form");
}

QWidget* transfersShot(ShotContext& shot) {
  auto* page = placesShop(shot);
  page->column()->addWidget(new features::godowns::TransfersScreen(page->context()));
  return page;
}

QWidget* transferViewShot(ShotContext& shot) {
  auto* page = placesShop(shot);
  auto* screen = new features::godowns::TransfersScreen(page->context());
  screen->hide();
  screen->setParent(page);
  // The last transfer in the view's own order is opened. The list cannot be empty once
  // placesShop's transfers have reached the view.
  const auto& transfers = *page->graph().views().transfers()->value().value();
  app::detached(features::godowns::showTransfer(screen, page->context(), transfers.back().transfer),
                [](std::exception_ptr) {});
  return withDialog(page, screen, "transfer-view");
}

QWidget* transferFormShot(ShotContext& shot) {
  auto* page = placesShop(shot);
  auto* form = new features::godowns::TransferFormScreen(page->context());
  page->column()->addWidget(form);
  auto* search = form->findChild<QLineEdit*>("transfer-search");
  // Each word is typed and entered as a user would do it, and events run between the two so that
  // the first line is added before the next search begins.
  for (const char* product : {"rice", "sugar"}) {
    search->setText(product);
    emit search->returnPressed();
    QApplication::processEvents();
  }
  // A fraction in the first line's quantity. The check covers the case where the searches added no
  // line.
  if (auto* quantity = form->findChild<QLineEdit*>("transfer-line-0-qty")) quantity->setText("12.5");
  search->setText("soap");  // the suggestions open under the field
  return page;
}

QWidget* transferFormEmptyShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::godowns::TransferFormScreen(page->context()));
  return page;
}

}  // namespace tamvio::shots
