#include "adjust_shots.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "app/providers/device_choices.h"
#include "data/repositories/place_commands.h"
#include "features/items/adjust_stock_dialog.h"
#include "picker_shots.h"
#include "shot_business.h"

namespace tamvio::shots {

// Three levels of a soap sold by the carton, box and piece, the godowns to
// choose starting on the counter's back room, and a count refused for a
// mistyped piece field.
QWidget* adjustStockShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto books = page->graph().repository();
  books->places().setMultiGodown(true);
  const std::string back = books->places().saveGodown({{"name", "Back room"}, {"kind", "godown"}}, std::nullopt);
  books->places().saveGodown({{"name", "Delivery van"}, {"kind", "van"}}, std::nullopt);
  page->graph().counterGodown().set(back);
  QApplication::processEvents();
  auto* dialog = new features::items::AdjustStockDialog(
      page->context(), {"pcs", {{"carton", 120000}, {"box", 12000}, {"pcs", 1000}}}, nullptr);
  dialog->findChild<QLineEdit*>("adjust-qty-box")->setText("2");
  dialog->findChild<QLineEdit*>("adjust-qty-pcs")->setText("3,5");
  dialog->findChild<QLineEdit*>("adjust-note")->setText("Counted on the shelf");
  dialog->findChild<QPushButton*>("adjust-save")->click();
  placeDialog(*page, dialog);
  return page;
}

}  // namespace tamvio::shots
