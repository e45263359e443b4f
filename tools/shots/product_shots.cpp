/*
 * Builds three pictures of the product pages, each on a new ShotBusiness page that is returned to
 * the caller with its screen or dialog already in place. The first picture looks up an item by
 * name, while the second adds its own item through the repository and the rows around it by plain
 * SQL on the same database. Data goes in before the ProductScreen is made, so the screen opens on
 * finished rows. The variants picture stores nothing and works on an item held in memory.
 */
#include "product_shots.h"

#include <QApplication>
#include <QLineEdit>

#include "core/deterministic_id.h"
#include "data/local/sql/connection.h"
#include "data/repositories/item_commands.h"
#include "features/items/product_screen.h"
#include "features/items/variants_section.h"
#include "picker_shots.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

// Steps the statement once, which carries an INSERT through to its end; a SELECT would stop at its
// first row. Values fill the question marks from left to right.
void runSql(ShotBusiness& page, const std::string& sql, const std::vector<data::sql::SqlValue>& values = {}) {
  data::sql::Statement statement(page.graph().database()->connection(), sql);
  statement.bindAll(values);
  statement.step();
}

// Gives an empty string when no item has the name. The query has no ordering, so among items of
// the same name the database picks which one comes back.
std::string itemNamed(ShotBusiness& page, const std::string& name) {
  data::sql::Statement statement(page.graph().database()->connection(), "SELECT id FROM items WHERE name = ?");
  statement.bindAll({name});
  return statement.step() ? statement.text(0) : std::string();
}

}  // namespace

// A product with its bills: facts, lots and a long history.
QWidget* productScreenShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::items::ProductScreen(page->context(), itemNamed(*page, "Basmati Rice")));
  return page;
}

// A product sold by the box with batches in two godowns of two firms, one batch expired.
QWidget* productStockShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  data::repositories::NewItem syrup;
  syrup.name = "Cough syrup 100 ml";
  syrup.trackStock = true;
  syrup.salePricePaise = 11500;
  syrup.extra["base_unit"] = "box";
  // Quantities here are in thousandths: 10000 is 10, and the 25000 moved in below is 25.
  syrup.extra["base_size_milli"] = 10000;
  syrup.extra["track_batches"] = true;
  syrup.extra["location"] = "Rack 3, shelf 2";
  const std::string id = page->graph().repository()->items().addItem(syrup);
  // The first firm's id is worked out from the shop id instead of being read. OR IGNORE keeps a
  // firm row that already has this id, along with its name.
  const std::string first = core::DeterministicId::firstFirm(shotShopId);
  runSql(*page, "INSERT OR IGNORE INTO firms (id, name) VALUES (?, 'Sharma General Stores')", {first});
  runSql(*page, "INSERT INTO firms (id, name) VALUES ('firm-two', 'Sharma Medicals')");
  // Firms come before their godowns, and batches before the movements, because each later row
  // names the ids of earlier ones.
  runSql(*page, "INSERT INTO godowns (id, name, firm_id) VALUES ('g-back', 'Back room', ?)", {first});
  runSql(*page, "INSERT INTO godowns (id, name, firm_id) VALUES ('g-depot', 'Depot', 'firm-two')");
  runSql(*page, "INSERT INTO batches (id, item_id, number, expiry_on, mrp_paise) VALUES ('b1', ?, 'B1', '2027-06-30', 12000)",
         {id});
  runSql(*page, "INSERT INTO batches (id, item_id, number, expiry_on) VALUES ('b2', ?, 'B2', '2026-03-31')", {id});
  // Puts 25 of b1 in the first firm's back room and 5 of b2 in the second firm's depot, 30 in all.
  // The three placeholders take the item, the first firm and the item again.
  runSql(*page,
         "INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, occurred_on, batch_id, godown_id, firm_id) "
         "VALUES ('m1', ?, 25000, 'adjustment', '2026-04-01', 'b1', 'g-back', ?), "
         "('m2', ?, 5000, 'adjustment', '2026-04-02', 'b2', 'g-depot', 'firm-two')",
         {id, first, id});
  page->column()->addWidget(new features::items::ProductScreen(page->context(), id));
  return page;
}

// Sizes and colours typed in: the count and the names the six will get.
QWidget* makeVariantsShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  data::local::Item kurta;
  kurta.id = "kurta";
  kurta.name = "Cotton kurta";
  kurta.unit = "pcs";
  kurta.kind = "product";
  auto* dialog = new features::items::MakeVariantsDialog(page->context(), kurta, nullptr);
  // The fields are found by object name, so a renaming in the dialog has to be followed here.
  // Three sizes by two colours make the six variants.
  dialog->findChild<QLineEdit*>("variant-values-1")->setText("S, M, L");
  dialog->findChild<QLineEdit*>("variant-values-2")->setText("Red, Blue");
  placeDialog(*page, dialog);
  return page;
}

}  // namespace tamvio::shots
