#include "item_form_shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/settings_commands.h"
#include "features/items/item_form_screen.h"
#include "shot_business.h"

namespace tamvio::shots {

namespace {

// Every switch the form has a section for.
void switchEverythingOn(ShotBusiness& page) {
  nlohmann::ordered_json switches = nlohmann::ordered_json::object();
  for (const char* key : {"services", "purchase_price", "mrp", "sale_discount", "wholesale", "description", "location",
                          "batches", "serials", "medicines", "containers", "second_unit"}) {
    switches[key] = true;
  }
  page.graph().repository()->settings().saveProductSettings({.switches = switches});
  QApplication::processEvents();
}

// A new product typed above its MRP, kept in batches, with two batch rows,
// a refused expiry and the more-details section open.
QWidget* itemFormNew(ShotContext& shot, bool atEnd) {
  auto* page = new ShotBusiness(shot);
  switchEverythingOn(*page);
  auto* form = new features::items::ItemFormScreen(page->context(), std::nullopt, "8901234567890", "Cough syrup 100 ml");
  page->column()->addWidget(form);
  form->findChild<QLineEdit*>("item-sale-price")->setText("95");
  form->findChild<QLineEdit*>("item-mrp")->setText("90");
  form->findChild<QCheckBox*>("item-track-batches")->setChecked(true);
  form->findChild<QLineEdit*>("item-batch-number-0")->setText("CS-2291");
  form->findChild<QLineEdit*>("item-batch-expiry-0")->setText("13/27");
  form->findChild<QLineEdit*>("item-batch-qty-0")->setText("24");
  form->findChild<QPushButton*>("item-add-batch")->click();
  form->findChild<QPushButton*>("item-save")->click();
  if (atEnd) {
    // Once laid out, the way a person scrolls down to the save button.
    QTimer::singleShot(0, form, [form] {
      QScrollBar* bar = form->findChild<QScrollArea*>()->verticalScrollBar();
      bar->setValue(bar->maximum());
    });
  }
  return page;
}

}  // namespace

QWidget* itemFormNewShot(ShotContext& shot) { return itemFormNew(shot, false); }

// The same form scrolled to its end.
QWidget* itemFormNewEndShot(ShotContext& shot) { return itemFormNew(shot, true); }

// A product sold by the box of 10 pieces, opened for editing.
QWidget* itemFormEditShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  switchEverythingOn(*page);
  data::repositories::NewItem soap;
  soap.name = "Bath soap 125 g";
  soap.unit = "pcs";
  soap.salePricePaise = 42000;
  soap.trackStock = true;
  soap.category = "Toiletries";
  soap.lowStockMilli = 20000;
  soap.extra = nlohmann::ordered_json{{"base_unit", "box"}, {"base_size_milli", 10000}, {"mrp_paise", 45000},
                                      {"brand", "Chandrika"}, {"warranty_months", 6}};
  const std::string id = page->graph().repository()->items().addItem(soap);
  page->column()->addWidget(new features::items::ItemFormScreen(page->context(), id, std::nullopt, std::nullopt));
  return page;
}

// A new product with only its name typed, left by Esc: the form asks first.
QWidget* itemLeaveShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* form = new features::items::ItemFormScreen(page->context(), std::nullopt, std::nullopt, std::nullopt);
  page->column()->addWidget(form);
  showFirst(page, {800, 700});
  form->findChild<QLineEdit*>("item-name")->setText("Kaju katli 500 g");
  askToLeave(form);
  return askedOver(page, "item-leave-dialog");
}

}  // namespace tamvio::shots
