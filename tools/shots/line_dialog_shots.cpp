#include "line_dialog_shots.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "features/bill/return_or_template/custom_line_dialog.h"
#include "features/bill/return_or_template/line_dialog.h"
#include "picker_shots.h"
#include "shot_business.h"

namespace tamvio::shots {

// A soap sold by the piece or the box of 12: a percent discount, a
// description, two custom fields, and the quantity refused as empty.
QWidget* lineDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  features::stepeditor::LineDialogSetup setup;
  setup.itemName = "Lux International Creamy Perfection Soap 100 g";
  setup.units = {{"box", 12000}, {"pcs", 1000}};
  setup.quantity = 2000;
  setup.price = 4500;
  setup.discount = features::stepeditor::LineDiscount{true, 1250};
  setup.size = 1000;
  setup.details = core::JsonObject{{"mrp_paise", 5000},
                                   {"description", "Sandal and saffron, pack of 4"},
                                   {"fields", {{{"name", "Colour"}, {"value", "Cream"}}, {{"name", "Lot number"}}}}};
  setup.defaultPrice = [](std::int64_t, std::int64_t size) { return 4500 * size / 1000; };
  setup.mayUpdateProduct = true;
  auto* dialog = new features::stepeditor::LineDialog(shot.texts, setup, nullptr);
  dialog->findChild<QLineEdit*>("line-qty")->clear();
  dialog->findChild<QPushButton*>("line-done")->click();
  placeDialog(*page, dialog);
  return page;
}

// A carry bag for a regular GST firm, the 18 % rate chosen and the price refused as 0.
QWidget* customLineDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* dialog = new features::stepeditor::CustomLineDialog(page->context(), nullptr);
  dialog->findChild<QLineEdit*>("custom-line-name")->setText("Printed carry bag, large");
  dialog->findChild<QLineEdit*>("custom-line-price")->setText("0");
  auto* rate = dialog->findChild<QComboBox*>("custom-line-rate");
  const int index = rate->findData(QVariant::fromValue(std::int64_t{1800}));
  rate->setCurrentIndex(index);
  emit rate->activated(index);
  dialog->findChild<QPushButton*>("custom-line-add")->click();
  placeDialog(*page, dialog);
  return page;
}

}  // namespace tamvio::shots
