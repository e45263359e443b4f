// The product page as a person uses it, on the sample shop in a database
// file: stock over firms, places and batches, the unit-level chips, the
// history file as a spreadsheet program reads it, variants, and who sees costs.
#include "features/items/product_screen.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/providers/cells.h"
#include "core/deterministic_id.h"
#include "core/json_object.h"
#include "data/local/sql/table_read.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "features/items/variants_section.h"
#include "ui/look_list.h"
#include "ui/message_bar.h"
#include "../common/pickers/picker_rig.h"

namespace tamvio::features::items {
namespace {

class ProductScreenTest : public pickers::testing::PickerRig {
protected:
  ProductScreenTest() { new ui::MessageBarHost(&page); }
  ~ProductScreenTest() override { closeAndWait([] { return true; }); }

  void run(const std::string& sql, const std::vector<data::sql::SqlValue>& values = {}) {
    data::sql::Statement statement(graph->database()->connection(), sql);
    statement.bindAll(values);
    statement.step();
  }
  std::string idOf(const std::string& name) {
    data::sql::Statement statement(graph->database()->connection(), "SELECT id FROM items WHERE name = ?");
    statement.bindAll({name});
    return statement.step() ? statement.text(0) : std::string();
  }
  ProductScreen* open(const std::string& id) {
    screen.reset();  // its views go with it, so the new page reads afresh
    settle();
    screen = std::make_unique<ProductScreen>(*context, id, &page);
    screen->resize(1000, 760);
    screen->show();
    settle();
    return screen.get();
  }
  // The history is a drawn list: its rows are found by their parts' names.
  ui::LookList* history() { return screen->findChild<ui::LookList*>("product-history"); }
  QString text(const QString& name) {
    if (auto* label = screen->findChild<QLabel*>(name)) return label->text();
    if (auto* button = screen->findChild<QPushButton*>(name)) return button->text();
    if (auto shown = history()->textOf(name)) return *shown;
    return "(none)";
  }
  // On the page and not hidden there: the bar's buttons are kept, hidden
  // where they are not offered (a widget just made shows a moment later).
  bool has(const QString& name) {
    if (history()->isVisibleTo(screen.get()) && history()->textOf(name)) return true;
    for (QWidget* found : screen->findChildren<QWidget*>(name)) {
      bool hidden = false;
      for (QWidget* up = found; up != nullptr && up != screen.get(); up = up->parentWidget()) {
        hidden = hidden || (up->testAttribute(Qt::WA_WState_ExplicitShowHide) && up->isHidden());
      }
      if (!hidden) return true;
    }
    return false;
  }
  void click(const QString& name) {
    auto* button = screen->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
    settle();
  }
  // A user of the shop whose grid names the rows given, and only those.
  void signInWithGrid(std::vector<std::string> rights, domain::rights::Permissions rows) {
    auto grid = std::make_shared<domain::rights::UserGrid>();
    grid->permissions = std::move(rows);
    books();  // made, so that its change tells the screens
    signInAs(std::move(rights), grid);
    settle();
  }
  // The shared file read by Python's csv module, rows as JSON.
  static std::optional<nlohmann::json> readCsv(const QByteArray& bytes) {
    if (std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0) return std::nullopt;
    const auto folder = std::filesystem::temp_directory_path() / ("tamvio-product-csv-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "history.csv", std::ios::binary) << bytes.toStdString();
    std::ofstream(folder / "read.py") << "import csv, json, sys\n"
                                         "raw = open(sys.argv[1], 'rb').read()\n"
                                         "assert raw.startswith(b'\\xef\\xbb\\xbf')\n"
                                         "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
                                         "json.dump(rows, open(sys.argv[2], 'w'))\n";
    const std::string command = "python3 '" + (folder / "read.py").string() + "' '" + (folder / "history.csv").string() +
                                "' '" + (folder / "rows.json").string() + "'";
    std::optional<nlohmann::json> rows;
    if (std::system(command.c_str()) == 0) rows = nlohmann::json::parse(std::ifstream(folder / "rows.json"));
    std::filesystem::remove_all(folder);
    return rows;
  }
  QByteArray shareHistory() {
    click("product-share-csv");
    runUntil([] { return shown<QDialog>("share-or-save") != nullptr; });
    shown<QDialog>("share-or-save")->findChild<QPushButton*>("share-or-save-share")->click();
    runUntil([this] { return !services.shared.empty(); });
    return services.shared.back().content;
  }

  std::unique_ptr<ProductScreen> screen;
};

// Batches in two godowns of two firms, and rows with neither: the first firm
// owns the rows without a firm, the main godown those without a godown.
TEST_F(ProductScreenTest, StockSpreadsOverFirmsPlacesBatchesAndUnitLevels) {
  data::repositories::NewItem syrup;
  syrup.name = "Cough syrup";
  syrup.trackStock = true;
  syrup.extra["base_unit"] = "box";
  syrup.extra["base_size_milli"] = 10000;
  syrup.extra["track_batches"] = true;
  const std::string id = books().items().addItem(syrup);
  const std::string first = core::DeterministicId::firstFirm(features::testing::shopId);
  run("INSERT OR IGNORE INTO firms (id, name) VALUES (?, 'Asha Stores')", {first});
  run("INSERT INTO firms (id, name) VALUES ('firm-two', 'Asha Wholesale')");
  run("INSERT INTO godowns (id, name, firm_id) VALUES ('g-back', 'Back room', ?)", {first});
  run("INSERT INTO godowns (id, name, firm_id) VALUES ('g-depot', 'Depot', 'firm-two')");
  run("INSERT INTO batches (id, item_id, number, expiry_on, mrp_paise) VALUES ('b1', ?, 'B1', '2027-06-30', 9900)", {id});
  run("INSERT INTO batches (id, item_id, number, expiry_on) VALUES ('b2', ?, 'B2', '2026-03-31')", {id});
  const auto move = [&](const char* key, std::int64_t milli, const char* batch, const char* godown, const char* firm) {
    run("INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, occurred_on, batch_id, godown_id, firm_id) "
        "VALUES (?, ?, ?, 'adjustment', '2026-04-01', ?, ?, ?)",
        {std::string(key), id, milli, std::string(batch),
         godown ? data::sql::SqlValue(std::string(godown)) : data::sql::SqlValue(),
         firm ? data::sql::SqlValue(std::string(firm)) : data::sql::SqlValue()});
  };
  move("m1", 25000, "b1", "g-back", first.c_str());
  move("m2", 5000, "b2", "g-depot", "firm-two");
  move("m3", 2000, "b1", nullptr, nullptr);
  open(id);

  EXPECT_EQ(text("product-stock"), "3 box + 2 pcs");
  EXPECT_EQ(text("stock-firm-" + QString::fromStdString(first)), "Asha Stores: 2 box + 7 pcs");
  EXPECT_EQ(text("stock-firm-firm-two"), "Asha Wholesale: 5 pcs");
  EXPECT_EQ(text("stock-place-shop"), "Main Godown: 2 pcs");
  EXPECT_EQ(text("stock-place-g-back"), "Back room: 2 box + 5 pcs");
  EXPECT_EQ(text("stock-place-g-depot"), "Depot: 5 pcs");
  EXPECT_EQ(text("product-batch-B1-title"), "Batch B1 · Exp 06/27");
  EXPECT_EQ(text("product-batch-B1-subtitle"), "2 box + 7 pcs · MRP ₹99.00");
  EXPECT_EQ(text("product-batch-B2-subtitle"), "5 pcs · Expired 03/26");

  // The level chips change the stock fact only; "Mixed" goes back.
  click("stock-level-box");
  EXPECT_EQ(text("product-stock"), "3.2 box");
  EXPECT_EQ(text("stock-place-g-back"), "Back room: 2 box + 5 pcs");
  EXPECT_TRUE(screen->findChild<QPushButton*>("stock-level-box")->property("selected").toBool());
  click("stock-level-mixed");
  EXPECT_EQ(text("product-stock"), "3 box + 2 pcs");

  // A live change redraws: stock taken out shows at once, in the chosen level too.
  click("stock-level-pcs");
  books().items().adjustStock(id, -2000, "broken", {});
  settle();
  EXPECT_EQ(text("product-stock"), "30 pcs");
}

// The history file as a spreadsheet program would read it: the mark, the
// title lines, a row per history row, outgoing quantities guarded.
TEST_F(ProductScreenTest, HistoryCsvReadsBackInPythonsCsvModule) {
  const std::string id = idOf("Basmati Rice");
  books().items().adjustStock(id, -1500, "=spilt, swept", {});
  open(id);
  ASSERT_TRUE(has("move-0"));
  const QByteArray bytes = shareHistory();
  EXPECT_EQ(services.shared.back().fileName, "product-basmati-rice.csv");
  EXPECT_EQ(services.shared.back().mimeType, "text/csv");
  const auto rows = readCsv(bytes);
  if (!rows) GTEST_SKIP() << "python3 is not installed";
  ASSERT_GE(rows->size(), 6u);
  EXPECT_EQ((*rows)[0], nlohmann::json::array({"Product history: Basmati Rice"}));
  EXPECT_EQ((*rows)[1], nlohmann::json::array({"15/04/2026"}));
  EXPECT_EQ((*rows)[2], nlohmann::json::array());
  EXPECT_EQ((*rows)[3], nlohmann::json::array({"Basmati Rice"}));
  EXPECT_EQ((*rows)[4], nlohmann::json::parse(R"(["Type","Bill no.","Name","Date","Quantity","Price","Status"])"));
  bool sawSale = false, sawPurchase = false, sawOpening = false, sawAdjusted = false;
  for (std::size_t i = 5; i < rows->size(); ++i) {
    const auto& row = (*rows)[i];
    ASSERT_EQ(row.size(), 7u) << row.dump();
    const std::string type = row[0];
    const std::string quantity = row[4];
    if (type == "Sale bill") {
      sawSale = true;
      EXPECT_NE(std::string(row[5]), "");
    }
    if (type == "Stock adjusted") {
      sawAdjusted = true;
      EXPECT_EQ(quantity, "'-1.5 kg") << "an outgoing quantity is guarded";
      EXPECT_EQ(std::string(row[2]), "'=spilt, swept") << "so is a note that reads as a formula";
    }
    if (type == "Supplier bill") {
      sawPurchase = true;
      EXPECT_NE(std::string(row[5]), "") << "the owner sees the cost";
    }
    if (type == "Opening stock") sawOpening = true;
    EXPECT_EQ(std::string(row[3]).size(), 10u) << "a dd/mm/yyyy date: " << row.dump();
  }
  EXPECT_TRUE(sawSale && sawPurchase && sawOpening && sawAdjusted);

  // The search filters the list, never the file.
  QTest::keyClicks(screen->findChild<QLineEdit*>("product-history-search"), "no such bill");
  EXPECT_TRUE(has("product-history-empty"));
  EXPECT_EQ(readCsv(shareHistory())->size(), rows->size());
}

// Purchases and reports among the rights, but the grid does not let the
// user view purchase prices: no cost on the page, in the history or the file.
TEST_F(ProductScreenTest, AUserWhoMayNotSeeCostsSeesNoneOnThePageInTheHistoryOrTheFile) {
  const std::string id = idOf("Basmati Rice");
  open(id);
  ASSERT_TRUE(has("product-cost"));
  ASSERT_TRUE(has("product-stock-value"));
  signInWithGrid({"billing", "stock", "items", "purchases", "reports"},
                 {{"items", {"full"}}, {"stock", {"full"}}, {"item_sale_price", {"view"}}, {"reports", {"full"}}});
  EXPECT_FALSE(has("product-cost"));
  EXPECT_FALSE(has("product-stock-value"));
  EXPECT_FALSE(has("product-lot-0"));
  EXPECT_TRUE(has("product-sale-price"));
  for (int n = 0; has("move-" + QString::number(n)); ++n) {
    const QString row = "move-" + QString::number(n);
    if (!text(row + "-title").startsWith("Supplier bill")) continue;
    const QString subtitle = text(row + "-subtitle");
    EXPECT_FALSE(subtitle.contains("@")) << subtitle.toStdString();
    const QString status = text(row + "-end");
    EXPECT_FALSE(status.contains("₹")) << status.toStdString();
  }
  const auto rows = readCsv(shareHistory());
  if (!rows) GTEST_SKIP() << "python3 is not installed";
  bool sawPurchase = false;
  for (std::size_t i = 5; i < rows->size(); ++i) {
    if ((*rows)[i][0] != "Supplier bill") continue;
    sawPurchase = true;
    EXPECT_EQ((*rows)[i][5], "") << (*rows)[i].dump();
  }
  EXPECT_TRUE(sawPurchase);
}

// "Track stock" writes through the repository, which asks for the items
// right again: holding only "stock" shows the button, and the refusal.
TEST_F(ProductScreenTest, TrackStockIsOfferedByRightsAndRefusedWithoutTheItemsRight) {
  data::repositories::NewItem bag;
  bag.name = "Jute bag";
  bag.trackStock = false;
  const std::string id = books().items().addItem(bag);
  open(id);
  ASSERT_TRUE(has("product-not-counted"));
  EXPECT_FALSE(has("product-stock"));
  signInWithGrid({"stock"}, {{"stock", {"full"}}, {"item_sale_price", {"view"}}});
  ASSERT_TRUE(has("product-count-stock"));
  click("product-count-stock");
  EXPECT_EQ(labelTexts(screen.get(), "message-bar-text"),
            (std::vector<std::string>{"You don't have access to this. Ask the owner."}));
  EXPECT_TRUE(has("product-not-counted"));

  signInWithGrid({"items", "stock"}, {{"items", {"full"}}, {"stock", {"full"}}, {"item_sale_price", {"view"}}});
  click("product-count-stock");
  EXPECT_FALSE(has("product-not-counted"));
  EXPECT_EQ(text("product-stock"), "0 pcs");
}

// An item gone from under the page shows the spinner; back again, the page
// and its history search work as before.
TEST_F(ProductScreenTest, AnItemThatGoesAndComesBackRedrawsItsPage) {
  const std::string id = idOf("Basmati Rice");
  open(id);
  ASSERT_TRUE(has("product-history-search"));
  run("UPDATE items SET deleted_at = 5 WHERE id = ?", {id});
  books().items().adjustStock(idOf("Sugar"), 1000, "", {});  // a change the page's item view reads again
  settle();
  EXPECT_EQ(text("product-title"), "");
  EXPECT_FALSE(has("product-stock"));
  books().documents().restore("item", id);
  settle();
  EXPECT_EQ(text("product-title"), "Basmati Rice");
  QTest::keyClicks(screen->findChild<QLineEdit*>("product-history-search"), "zzz");
  EXPECT_TRUE(has("product-history-empty"));
}

// Delete is offered only to a user who may delete products; confirmed, the
// item goes to the bin and the page gives way to the items list, while
// "Cancel" leaves both as they were.
TEST_F(ProductScreenTest, DeleteFromThePageBinsTheItemAndGoesToTheItems) {
  domain::rights::UserGrid noDelete;
  noDelete.permissions = domain::rights::Permissions{{"items", {"view", "create", "edit"}}};
  struct Case {
    const char* label;
    std::vector<std::string> rights;
    std::vector<std::string> visible;
    std::shared_ptr<const domain::rights::UserGrid> grid;
    bool offered;
  };
  const std::vector<Case> cases{
      {"the grid refuses delete", {"items"}, {"items"}, std::make_shared<domain::rights::UserGrid>(noDelete), false},
      {"items only as a view-only right", {"stock"}, {"stock", "items"}, nullptr, false},
      {"own items right, no grid", {"items"}, {"items"}, nullptr, true},
  };
  const std::string id = idOf("Basmati Rice");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    books();
    session.change([&](app::SessionView& view) {
      view.activeUser = std::make_shared<const app::SessionUser>(app::SessionUser{"user-2", "Ravi", "+919800000002"});
      view.rights = c.rights;
      view.visibleRights = c.visible;
      view.grid = c.grid;
    });
    settle();
    open(id);
    EXPECT_EQ(has("product-delete"), c.offered);
  }

  router->go("/items");
  router->push("/item/" + id);
  const auto answer = [&](const char* button) {
    click("product-delete");
    QDialog* dialog = nullptr;
    runUntil([&] { return (dialog = shown<QDialog>("delete-products-dialog")) != nullptr; });
    EXPECT_EQ(dialog->windowTitle(), "Delete Basmati Rice?");
    QTest::mouseClick(part<QPushButton>(dialog, button), Qt::LeftButton);
    runUntil([] { return shown<QDialog>("delete-products-dialog") == nullptr; });
    settle();
  };
  answer("delete-products-cancel");
  EXPECT_EQ(path(), "/item/" + id);
  EXPECT_FALSE(app::runOnce(graph->queries().items().item(id))->item.deletedAt);

  answer("delete-products-confirm");
  runUntil([&] { return path() == "/items"; });
  EXPECT_EQ(router->stack().size(), 2u);  // the page was replaced, not stacked upon
  EXPECT_TRUE(app::runOnce(graph->queries().items().item(id))->item.deletedAt);
}

// A long history is drawn down to its last row, with no widgets of its own per row.
TEST_F(ProductScreenTest, ALongHistoryIsDrawnToItsLastRowWithoutAWidgetPerRow) {
  data::repositories::NewItem salt;
  salt.name = "Rock salt";
  salt.trackStock = true;
  const std::string id = books().items().addItem(salt);
  for (int n = 0; n < 80; ++n) books().items().adjustStock(id, 1000, "count " + std::to_string(n), {});
  open(id);
  EXPECT_TRUE(has("move-0"));
  EXPECT_TRUE(has("move-79"));
  EXPECT_TRUE(text("move-79-title").startsWith("Stock adjusted · count "));
  EXPECT_FALSE(has("move-80"));
  EXPECT_EQ(screen->findChildren<QWidget*>("move-79").size(), 0);
  ASSERT_NE(screen->findChild<QScrollArea*>("product-scroll"), nullptr);
}

// A change underneath sets the page in place: the chip the keys are on, the
// stock fact and the history search stay the same widgets, the focus and the
// typed search stay, and the values follow.
TEST_F(ProductScreenTest, TheBodyKeepsItsWidgetsAndTheFocusWhileTheStockChanges) {
  data::repositories::NewItem syrup;
  syrup.name = "Cough syrup";
  syrup.trackStock = true;
  syrup.extra["base_unit"] = "box";
  syrup.extra["base_size_milli"] = 10000;
  syrup.openingStockMilli = 25000;
  const std::string id = books().items().addItem(syrup);
  open(id);
  ASSERT_EQ(text("product-stock"), "2 box + 5 pcs");
  auto* stock = screen->findChild<QLabel*>("product-stock");
  auto* search = screen->findChild<QLineEdit*>("product-history-search");
  const QPointer<QPushButton> chip = screen->findChild<QPushButton*>("stock-level-pcs");
  ASSERT_FALSE(chip.isNull());

  search->setFocus();
  QTest::keyClicks(search, "zzz");
  EXPECT_TRUE(has("product-history-empty"));
  books().items().adjustStock(id, -1000, "broken", {});
  runUntil([this] { return text("product-stock") == "2 box + 4 pcs"; });
  EXPECT_EQ(screen->findChild<QLabel*>("product-stock"), stock);
  EXPECT_EQ(screen->findChild<QLineEdit*>("product-history-search"), search);
  EXPECT_EQ(page.focusWidget(), search);
  EXPECT_EQ(search->text(), "zzz");
  EXPECT_TRUE(has("product-history-empty"));
  search->clear();
  EXPECT_TRUE(has("move-1"));  // the opening stock and the adjustment

  chip->setFocus();
  QTest::keyClick(chip.data(), Qt::Key_Space);
  settle();
  EXPECT_EQ(text("product-stock"), "24 pcs");
  books().items().adjustStock(id, -2000, "broken", {});
  runUntil([this] { return text("product-stock") == "22 pcs"; });
  EXPECT_EQ(screen->findChild<QPushButton*>("stock-level-pcs"), chip.data());
  EXPECT_TRUE(chip->property("selected").toBool());
  EXPECT_EQ(page.focusWidget(), chip.data());
  EXPECT_EQ(screen->findChild<QLabel*>("product-stock"), stock);
}

// A history row of a bill opens that bill, pressed in the drawn list.
TEST_F(ProductScreenTest, AHistoryRowOfABillOpensTheBill) {
  open(idOf("Basmati Rice"));
  QString row;
  for (int n = 0; row.isEmpty() && has("move-" + QString::number(n)); ++n) {
    if (text("move-" + QString::number(n) + "-title").startsWith("Sale bill")) row = "move-" + QString::number(n);
  }
  ASSERT_FALSE(row.isEmpty());
  ASSERT_TRUE(history()->press(row));
  settle();
  EXPECT_EQ(path().rfind("/bill/", 0), 0u) << path();
}

TEST_F(ProductScreenTest, MakeVariantsRefusesOneHundredAndTenAndMakesSix) {
  books().settings().saveProductSettings({.switches = core::JsonObject{{"variants", true}}});
  data::repositories::NewItem kurta;
  kurta.name = "Kurta";
  kurta.salePricePaise = 49900;
  const std::string id = books().items().addItem(kurta);
  open(id);
  click("product-make-variants");
  runUntil([] { return shown<QDialog>("variants-dialog") != nullptr; });
  QDialog* dialog = shown<QDialog>("variants-dialog");
  auto* save = part<QPushButton>(dialog, "variants-save");
  auto* count = part<QLabel>(dialog, "variants-count");
  auto* sizes = part<QLineEdit>(dialog, "variant-values-1");
  auto* colours = part<QLineEdit>(dialog, "variant-values-2");
  EXPECT_EQ(part<QLineEdit>(dialog, "variant-option-1")->text(), "Size");
  EXPECT_EQ(part<QLineEdit>(dialog, "variant-option-2")->text(), "Colour");

  QTest::keyClicks(sizes, "XS, S, M, L, XL, XXL, 3XL, 4XL, 5XL, 6XL, 7XL");
  QTest::keyClicks(colours, "Red, Blue, Black, White, Green, Pink, Grey, Navy, Maroon, Cream");
  EXPECT_EQ(count->text(), "At most 100 at once");
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FALSE(part<QLabel>(dialog, "variants-preview")->isVisibleTo(dialog));

  sizes->clear();
  colours->clear();
  QTest::keyClicks(sizes, "S, M, s, , L");
  QTest::keyClicks(colours, "Red, Blue");
  EXPECT_EQ(count->text(), "Makes 6 variants");
  EXPECT_EQ(part<QLabel>(dialog, "variants-preview")->text(),
            "Kurta S / Red, Kurta S / Blue, Kurta M / Red, Kurta M / Blue, Kurta L / Red, Kurta L / Blue");
  ASSERT_TRUE(save->isEnabled());
  QTest::mouseClick(save, Qt::LeftButton);
  runUntil([this] { return !labelTexts(&page, "message-bar-text").empty(); });
  EXPECT_EQ(labelTexts(&page, "message-bar-text"), (std::vector<std::string>{"6 variants made"}));
  EXPECT_EQ(text("product-variants-title"), "Variants (6)");
  EXPECT_FALSE(has("product-make-variants"));
  const std::string small = idOf("Kurta S / Red");
  ASSERT_FALSE(small.empty());
  EXPECT_TRUE(has("product-variant-" + QString::fromStdString(small)));

  // A variant's page points back; once its parent is gone, it shows no block but the rest of the page.
  open(small);
  EXPECT_EQ(text("product-variant-of-title"), "Variant of Kurta");
  EXPECT_EQ(text("product-variant-of-subtitle"), "S / Red");
  run("UPDATE items SET deleted_at = 5 WHERE id = ?", {id});
  open(small);
  EXPECT_FALSE(has("product-variant-of"));
  EXPECT_FALSE(has("product-make-variants"));
  EXPECT_EQ(text("product-title"), "Kurta S / Red");
  EXPECT_TRUE(has("product-sale-price"));
}

TEST(VariantsPlan, SaveNeedsANamedFirstOptionValuesForANamedSecondAndAtMostOneHundred) {
  struct Row {
    const char* label;
    std::string firstName, firstValues, secondName, secondValues;
    std::size_t pairs;
    bool saveable;
  };
  const std::vector<Row> rows{
      {"pairs of both options", "Size", "S, M", "Colour", "Red", 2, true},
      {"a named second option without values", "Size", "S, M", "Colour", "", 2, false},
      {"no second name: one per first value", "Size", "S, M", "  ", "Red, Blue", 2, true},
      {"no first name", " ", "S", "", "", 1, false},
      {"no first value", "Size", " , ", "", "", 0, false},
      {"a value over 30 characters dropped", "Size", "S, " + std::string(31, 'x'), "", "", 1, true},
      {"exactly one hundred", "Size", "1,2,3,4,5,6,7,8,9,10", "Colour", "a,b,c,d,e,f,g,h,i,j", 100, true},
      {"one hundred and ten", "Size", "1,2,3,4,5,6,7,8,9,10,11", "Colour", "a,b,c,d,e,f,g,h,i,j", 110, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const VariantsPlan plan = variantsPlan(r.firstName, r.firstValues, r.secondName, r.secondValues);
    EXPECT_EQ(plan.pairs.size(), r.pairs);
    EXPECT_EQ(plan.saveable, r.saveable);
  }
}

// A change of the item underneath sets the bar in place: the button the keys
// are on stays the same widget, focused, and the title follows.
TEST_F(ProductScreenTest, TheBarKeepsItsButtonsAndTheFocusWhileTheItemChanges) {
  const std::string id = idOf("Basmati Rice");
  open(id);
  ASSERT_TRUE(has("product-edit"));
  auto* edit = screen->findChild<QPushButton*>("product-edit");
  edit->setFocus();
  books().items().updateItem(id, core::JsonObject{{"name", "Basmati Rice Gold"}});
  runUntil([this] { return text("product-title") == "Basmati Rice Gold"; });
  EXPECT_EQ(screen->findChild<QPushButton*>("product-edit"), edit);
  EXPECT_TRUE(has("product-edit"));
  EXPECT_EQ(page.focusWidget(), edit);
}

// A serial number's moves, live while open: a move made meanwhile comes in
// under the rows already shown, which stay the same widgets.
TEST_F(ProductScreenTest, ASerialNumbersMovesKeepTheirRowsAsNewMovesComeIn) {
  data::repositories::NewItem phone;
  phone.name = "Galaxy A15";
  phone.trackStock = true;
  phone.extra["track_serials"] = true;
  phone.openingSerials = {"SN-1", "SN-2"};
  phone.openingStockMilli = 2000;
  const std::string id = books().items().addItem(phone);
  open(id);
  runUntil([this] { return has("product-serial-SN-1"); });
  click("product-serial-SN-1");
  runUntil([] { return shown<QDialog>("serial-moves-dialog") != nullptr; });
  QDialog* dialog = shown<QDialog>("serial-moves-dialog");
  ASSERT_NE(dialog, nullptr);
  const QPointer<QWidget> opening = dialog->findChild<QWidget*>("serial-move-0");
  ASSERT_FALSE(opening.isNull());
  const QString openingText = dialog->findChild<QLabel*>("serial-move-0-title")->text();
  EXPECT_EQ(dialog->findChild<QWidget*>("serial-move-1"), nullptr);

  books().items().adjustStock(id, -1000, "", std::nullopt, std::nullopt, {"SN-1"});
  runUntil([dialog] { return dialog->findChild<QWidget*>("serial-move-1") != nullptr; });
  settle();
  EXPECT_EQ(dialog->findChild<QWidget*>("serial-move-0"), opening.data());
  EXPECT_EQ(dialog->findChild<QLabel*>("serial-move-0-title")->text(), openingText);
  EXPECT_NE(dialog->findChild<QLabel*>("serial-move-1-title")->text(), openingText);
  QTest::mouseClick(part<QPushButton>(dialog, "serial-moves-dialog-done"), Qt::LeftButton);
  runUntil([] { return shown<QDialog>("serial-moves-dialog") == nullptr; });
}

}  // namespace
}  // namespace tamvio::features::items
