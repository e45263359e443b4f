/*
 * Builds the serial, batch and unit pickers and the units screen over the sample shop, and offers
 * pressedDialog to other shots. Each picker picture makes its dialog without a parent, fills it
 * through its named child fields where needed, and then hands it to placeDialog to be drawn inside
 * the page. Items and settings are saved first, since the pickers and the screen work from them.
 */
#include "picker_shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/providers/live_views.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "features/items/units_screen.h"
#include "features/common/pickers/batch_picker.h"
#include "features/common/pickers/serial_picker.h"
#include "features/common/pickers/unit_picker.h"
#include "shot_business.h"

namespace tamvio::shots {

// Clicks the named button inside the screen, then looks for the opened dialog by object name among
// the application's top-level widgets, as a dialog is a window of its own. If the button or the
// dialog is not found, the page is returned without a dialog, so a wrong name shows up in the
// picture and not as an error.
QWidget* pressedDialog(ShotBusiness* page, QWidget* screen, const char* button, const char* name) {
  // A page with no size yet gets 1000 by 800, so that it is laid out before the click. A page that
  // has a size keeps it.
  page->resize(page->size().isEmpty() ? QSize(1000, 800) : page->size());
  QApplication::processEvents();
  if (auto* pressed = screen->findChild<QAbstractButton*>(button)) pressed->click();
  // Several rounds are run because handling one event may queue another before the dialog is up.
  for (int i = 0; i < 4; ++i) QApplication::processEvents();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == name) {
      placeDialog(*page, top);
      break;
    }
  }
  return page;
}

// A sale of three pieces: two numbers typed, one of them not in stock and one a mistyped IMEI.
QWidget* serialPickerShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  data::repositories::NewItem phone;
  phone.name = "Redmi Note 13 5G (8 GB, 256 GB)";
  phone.trackStock = true;
  phone.extra["track_serials"] = true;
  phone.openingSerials = {"490154203237518", "356938035643809", "352099001761481", "SN-AX-0041", "SN-AX-0042",
                          "SN-AX-0043",      "SN-AX-0044",      "SN-AX-0045",      "SN-AX-0046"};
  // Stock is in thousandths, so 9000 is nine pieces, one for each of the nine opening serials.
  // Change the two together.
  phone.openingStockMilli = 9000;
  const std::string id = page->graph().repository()->items().addItem(phone);
  auto* dialog = new features::pickers::SerialPicker(
      page->context(),
      {.itemId = id, .itemName = phone.name, .current = {"356938035643809"}, .flow = features::pickers::SerialFlow::out,
       .pieces = 3},
      nullptr);
  // The last number differs from the stocked 490154203237518 in its final digit. That digit is the
  // IMEI's Luhn check digit, which works out to 8 for these first fourteen, so 9 fails the check.
  dialog->findChild<QPlainTextEdit*>("serial-field")->setPlainText("356938035643809\nzz-991\n490154203237519");
  placeDialog(*page, dialog);
  return page;
}

// Batches expired, expiring and fine, the current one marked, and a refused expiry in the form.
QWidget* batchPickerShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  data::repositories::NewItem tablets;
  tablets.name = "Paracetamol 500 mg (Calpol)";
  tablets.unit = "strip";
  tablets.trackStock = true;
  tablets.extra["track_batches"] = true;
  tablets.openingBatches = {{"CP-2291", "2026-03-31", 4000},
                            {"CP-2305", "2026-04-30", 12500},
                            {"CP-2410", "2027-01-31", 60000},
                            {"CP-LOOSE", std::nullopt, 3000}};
  const std::string id = page->graph().repository()->items().addItem(tablets);
  const auto batches = app::runOnce(page->graph().queries().items().batches(id, false));
  // The third batch is marked as current. The size is checked first because indexing past the end
  // would be undefined; with fewer batches none is marked.
  const std::optional<std::string> current = batches.size() > 2 ? std::optional(batches[2].id) : std::nullopt;
  auto* dialog = new features::pickers::BatchPicker(page->context(), {{id, tablets.name, tablets.unit}, current, true},
                                                    nullptr);
  dialog->findChild<QLineEdit*>("batch-new-number")->setText("CP-2502");
  // There is no month 13, so this cannot be read as month and year. The click on the add button
  // below is what makes the form judge it.
  dialog->findChild<QLineEdit*>("batch-new-expiry")->setText("13/27");
  dialog->findChild<QPushButton*>("batch-add")->click();
  placeDialog(*page, dialog);
  return page;
}

// A three-unit medicine; the shop uses second and third units.
QWidget* unitPickerShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* dialog = new features::pickers::UnitPicker(
      page->context(),
      {.base = "box", .secondary = "strip", .baseRate = 10000, .granular = "tab", .secondaryRate = 10000},
      domain::products::ProductSettings::fromJson(std::nullopt, R"({"second_unit":true,"granular_unit":true})"),
      nullptr);
  placeDialog(*page, dialog);
  return page;
}

// The shop's own units and conversions above the standard units.
QWidget* unitsScreenShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  // The settings are saved and pending events run before the screen is made, so that it opens with
  // these units and conversions already in place.
  page->graph().repository()->settings().saveProductSettings(
      {.conversions = std::vector<domain::products::UnitConversionRule>{{"thaila", "kg", 50000}, {"peti", "pcs", 24000}},
       .units = std::vector<domain::products::ShopUnit>{{"Thaila", "thl"}, {"Peti", "pt"}}});
  QApplication::processEvents();
  page->column()->addWidget(new features::items::UnitsScreen(page->context()));
  return page;
}

}  // namespace tamvio::shots
