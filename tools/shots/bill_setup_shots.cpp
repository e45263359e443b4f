/*
 * Puts the bill setup pages and dialogs on a ShotBusiness built from the shot context. Settings a
 * shot needs go into the repository first, because the screen or dialog is then built over the
 * same graph. Dialogs are opened by coroutine tasks that are started and left running; after a
 * turn of the event loop they are found by object name and drawn inside the page. When the name is
 * not found, the page is returned without its dialog.
 */
#include "bill_setup_shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>

#include "app/errors/error_hooks.h"
#include "app/providers/print_settings.h"
#include "app/providers/provider_graph.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "features/items/item_form_screen.h"
#include "features/settings/setup/charges_dialog.h"
#include "features/settings/setup/document_names_dialog.h"
#include "features/common/item_settings_screen.h"
#include "features/settings/setup/printer_settings_tile.h"
#include "picker_shots.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

// The task is a by-value parameter, so it moves into this coroutine's frame and lives there while
// the dialog waits for an answer, after the caller's own variable has gone.
QCoro::Task<> openedTask(QCoro::Task<> task) { co_await std::move(task); }

// The dialog the task opened over the page, drawn inside it.
QWidget* dialogFrom(ShotBusiness* page, QCoro::Task<> task, const char* name) {
  // The empty handler drops an exception handed to it, so a dialog that fails to open shows up
  // only as a page with no dialog.
  app::detached(openedTask(std::move(task)), [](std::exception_ptr) {});
  // Work the task has queued gets its turn here, before the dialog is searched for.
  QApplication::processEvents();
  // The search goes through all descendants of the page, so the dialog has to be parented
  // somewhere under it and carry exactly this object name.
  auto* dialog = page->findChild<QDialog*>(name);
  if (dialog != nullptr) placeDialog(*page, dialog);
  return page;
}

// A grocery with MRP, batches and two of its own fields on.
void withSettings(ShotBusiness& page) {
  // The custom fields are stored together with their own switch. Callers run this before they
  // build a screen, so that the screen starts from these values.
  page.graph().repository()->settings().saveProductSettings(
      {.batchWarningDays = 45,
       .customFields = std::vector<domain::products::CustomField>{{1, "Brand", true, true}, {2, "Pack size", true, false}},
       .switches = nlohmann::ordered_json{{"mrp", true}, {"mrp_on_stickers", true}, {"batches", true},
                                          {"custom_fields", true}, {"second_unit", true}}});
}

}  // namespace

QWidget* productSettingsShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  withSettings(*page);
  // Made without a parent: adding it to the column's layout gives it one, and that parent then
  // deletes it.
  page->column()->addWidget(new features::setup::ProductSettingsScreen(page->context()));
  return page;
}

// The item form of a new product with the drawer over it.
QWidget* itemSettingsDrawerShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  withSettings(*page);
  auto* form = new features::items::ItemFormScreen(page->context(), std::nullopt, std::nullopt, "Toor dal");
  page->column()->addWidget(form);
  // The drawer is opened with the form as its parent, so the search below starts at the form.
  app::detached(openedTask(features::setup::showItemSettingsDrawer(form, page->context())), [](std::exception_ptr) {});
  QApplication::processEvents();
  if (auto* drawer = form->findChild<QDialog*>("item-settings-drawer")) {
    // Pinned to the right edge at full height: on a page 1280 wide the drawer starts at x = 800.
    page->embed(drawer, QRect(page->width() - 480, 0, 480, page->height()));
  }
  return page;
}

// The drawer with a switch changed, closed as Esc closes it: it asks before the change is dropped.
QWidget* itemSettingsLeaveShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  withSettings(*page);
  auto* form = new features::items::ItemFormScreen(page->context(), std::nullopt, std::nullopt, "Toor dal");
  page->column()->addWidget(form);
  showFirst(page, {1100, 900});
  app::detached(openedTask(features::setup::showItemSettingsDrawer(form, page->context())), [](std::exception_ptr) {});
  // One round can queue work for the next, so the loop is turned several times before the drawer
  // is looked up.
  for (int round = 0; round < 4; ++round) QApplication::processEvents();
  auto* drawer = form->findChild<QDialog*>("item-settings-drawer");
  if (drawer == nullptr) return page;
  // A click toggles the box, so the drawer holds a change whichever way the switch was stored.
  if (auto* description = drawer->findChild<QCheckBox*>("ps-description")) description->click();
  // This has to follow the click: with nothing changed there would be no question to show.
  drawer->reject();
  return askedOver(page, "item-settings-leave-dialog");
}

// Charges on: packing taxed at 18 %, making charges by percent, a SAC typed a digit short.
QWidget* chargesDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  // The standard list is the starting point, and the indexes below need it to hold at least two
  // charges.
  domain::billing::AdditionalCharges charges = domain::billing::AdditionalCharges::standard();
  charges.on = true;
  charges.list[0].on = true;
  charges.list[1].on = true;
  charges.list[1].taxed = true;
  charges.list[1].sac = "998540";
  page->graph().repository()->settings().saveCharges(charges);
  dialogFrom(page, features::setup::showChargesDialog(page, page->context(), true), "charges-dialog");
  // Typed after the dialog opened from the stored charges: 998 stands only in the field, while the
  // repository still holds 998540.
  if (auto* sac = page->findChild<QLineEdit*>("charge-1-sac")) sac->setText("998");
  return page;
}

QWidget* documentNamesShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->graph().repository()->settings().saveDocumentNames(
      {{"quotation", "ESTIMATE"}, {"delivery_challan", "GOODS NOTE"}}, true);
  return dialogFrom(page, features::setup::showDocumentNamesDialog(page, page->context(), true), "doc-names-dialog");
}

QWidget* printerTileShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->setContentsMargins(24, 24, 24, 24);
  page->column()->addWidget(new features::setup::PrintSettingsTile(page->context()));
  // The stretch takes the spare height, so the tile stays at the top at its own size.
  page->column()->addStretch(1);
  return page;
}

// An 80 mm roll on the counter's printer, without asking, two copies.
QWidget* printerDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  app::PrintSettings settings;
  settings.format = domain::printing::BillFormat::roll80;
  settings.printerUrl = "Counter-Thermal";
  settings.printerName = "Counter-Thermal";
  settings.direct = true;
  settings.copies = 2;
  // Saving is a coroutine as well. It is started here and given a turn of the event loop, so that
  // the dialog opened next can find the new settings.
  app::detached(page->graph().printSettings().save(settings), [](std::exception_ptr) {});
  QApplication::processEvents();
  return dialogFrom(page, features::setup::showPrintSettingsDialog(page, page->context()), "printer-settings-dialog");
}

}  // namespace tamvio::shots
