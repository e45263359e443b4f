#include "adjust_shots.h"

#include <QLineEdit>
#include <QPushButton>

#include "features/items/adjust_stock_dialog.h"
#include "picker_shots.h"
#include "shot_business.h"

namespace tamvio::shots {

// Three levels of a soap sold by the carton, box and piece, a godown to
// choose, and a count refused for a mistyped piece field.
QWidget* adjustStockShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  data::local::Godown backRoom;
  backRoom.id = "g-back";
  backRoom.name = "Back room";
  data::local::Godown van;
  van.id = "g-van";
  van.name = "Delivery van";
  auto* dialog = new features::items::AdjustStockDialog(
      page->context(), {"pcs", {{"carton", 120000}, {"box", 12000}, {"pcs", 1000}}, {backRoom, van}}, nullptr);
  dialog->findChild<QLineEdit*>("adjust-qty-box")->setText("2");
  dialog->findChild<QLineEdit*>("adjust-qty-pcs")->setText("3,5");
  dialog->findChild<QLineEdit*>("adjust-note")->setText("Counted on the shelf");
  dialog->findChild<QPushButton*>("adjust-save")->click();
  placeDialog(*page, dialog);
  return page;
}

}  // namespace tamvio::shots
