/*
 * Opens the step editor in its return and repeat modes over the sample shop and takes it to the
 * step to be drawn. `editorOn` makes the screen, and `pressStep` and `tapSome` then act on it in
 * the order a person would: who it is for, the products, then the next step. A party or a saved
 * bill handed to the editor takes the place of the first choice.
 */
#include "step_editor_shots.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "domain/repeat/repeat_schedule.h"
#include "features/bill/return_or_template/new_bill_screen.h"
#include "shot_business.h"
#include "ui/look_list.h"

namespace tamvio::shots {

namespace {

// Clicks the first visible button of that name and stops at once, since a click may rebuild the
// step and delete other buttons in the list.
void pressStep(QWidget* screen, const QString& name) {
  for (auto* button : screen->findChildren<QAbstractButton*>(name)) {
    if (button->isVisibleTo(screen)) {
      button->click();
      return;
    }
  }
}

// Taps the first few sample products, as a person would.
void tapSome(QWidget* screen, int count) {
  auto* list = screen->findChild<ui::LookList*>("item-scroll");
  if (list == nullptr) return;
  int tapped = 0;
  // Only rows that accept the press count: for three taps with row 0 refused, rows 1, 2 and 3 are
  // pressed. A short list ends the loop early.
  for (int row = 0; row < list->model()->rowCount() && tapped < count; ++row) {
    const QString key = list->model()->index(row, 0).data(ui::LookList::keyRole).toString();
    if (list->press("item-" + key)) ++tapped;
  }
}

features::stepeditor::NewBillScreen* editorOn(ShotBusiness* page, const std::string& mode,
                                              std::optional<std::string> party, std::optional<std::string> id) {
  // The page is the parent and deletes the screen; callers only borrow the pointer.
  auto* screen = new features::stepeditor::NewBillScreen(page->context(), mode, std::move(party), std::move(id), page);
  page->column()->addWidget(screen);
  return screen;
}

// An empty string when no party is a customer.
std::string firstCustomer(ShotBusiness* page) {
  for (const auto& row : app::runOnce(page->graph().queries().parties().parties(""))) {
    if (row.party.type == "customer") return row.party.id;
  }
  return {};
}

}  // namespace

QWidget* stepReturnShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = editorOn(page, "credit_note", std::nullopt, std::nullopt);
  // No party was given, so the walk-in choice has to come before the products.
  pressStep(screen, "walk-in");
  tapSome(screen, 3);
  return page;
}

// A walk-in return with products on it, left by Esc: the editor asks first.
QWidget* stepLeaveShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = editorOn(page, "credit_note", std::nullopt, std::nullopt);
  pressStep(screen, "walk-in");
  tapSome(screen, 2);
  askToLeave(screen);
  return askedOver(page, "leave-bill-dialog");
}

QWidget* stepReturnPartyShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = editorOn(page, "credit_note", firstCustomer(page), std::nullopt);
  tapSome(screen, 2);
  // Pressed last, with products already on the return.
  pressStep(screen, "give-back");
  return page;
}

QWidget* stepRepeatCustomersShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  editorOn(page, "repeat", std::nullopt, std::nullopt);
  return page;
}

QWidget* stepRepeatShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  data::repositories::BillLine curd;
  curd.name = "Curd 500 g (daily delivery)";
  curd.unit = "pcs";
  // Quantity in thousandths and price in paise: 30000 is 30 pcs, 3000 is 30 rupees, so the line
  // comes to 900 rupees.
  curd.qtyMilli = 30000;
  curd.unitPricePaise = 3000;
  const std::string id = page->graph().repository()->documents().saveRepeatBill(
      std::nullopt, {curd}, "Leave at the back gate", firstCustomer(page),
      domain::repeat::RepeatSchedule::from("monthly", std::nullopt, 1, "2026-04-01", std::nullopt));
  // The party is left out because the saved bill already carries its customer. The two taps after
  // this act on the open editor, not on the saved bill.
  auto* screen = editorOn(page, "repeat", std::nullopt, id);
  tapSome(screen, 2);
  return page;
}

}  // namespace tamvio::shots
