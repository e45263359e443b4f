/*
 * Shows the bulk update table in four states, starting from the same freshly placed screen.
 * Filters and edits go in afterwards through the screen's own widgets and table model, found by
 * object name, so the screen reacts as it does to a user.
 */
#include "bulk_update_shots.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include "features/items/bulk_update_rules.h"
#include "features/items/bulk_update_screen.h"
#include "shot_business.h"

namespace tamvio::shots {

namespace {

using features::items::BulkColumn;

features::items::BulkUpdateScreen* placed(ShotBusiness& page) {
  auto* screen = new features::items::BulkUpdateScreen(page.context());
  page.column()->addWidget(screen);
  // Queued work of the new screen runs before a caller filters or edits it.
  QApplication::processEvents();
  return screen;
}

// Typed into the cell as an edit would leave it.
void typed(features::items::BulkUpdateScreen& screen, int row, BulkColumn column, const char* text) {
  // The enum value serves as the column index, so the order of BulkColumn must match the model's
  // columns. Rows count from 0 as the model has them now.
  auto* model = screen.findChild<QTableView*>("bu-table")->model();
  model->setData(model->index(row, static_cast<int>(column)), QString::fromUtf8(text), Qt::EditRole);
}

}  // namespace

QWidget* bulkUpdateShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  placed(*page);
  return page;
}

QWidget* bulkUpdateFilteredShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = placed(*page);
  screen->findChild<QLineEdit*>("bu-filter-name")->setText("ri");
  return page;
}

QWidget* bulkUpdateEditedShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = placed(*page);
  // One cell in each of rows 0 to 3, so the table needs at least four products.
  typed(*screen, 0, BulkColumn::salePrice, "135");
  typed(*screen, 1, BulkColumn::salePrice, "64.50");
  typed(*screen, 2, BulkColumn::gst, "12");
  typed(*screen, 3, BulkColumn::hsn, "1006");
  return page;
}

QWidget* bulkUpdateErrorShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = placed(*page);
  typed(*screen, 0, BulkColumn::salePrice, "140");
  // The refused cell, with an accepted price in the row above for contrast.
  typed(*screen, 1, BulkColumn::gst, "7");
  return page;
}

}  // namespace tamvio::shots
