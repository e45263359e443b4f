// Items, batches, stock adjustments, categories, variants, in-store barcodes
// and bulk edits, through the repository.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "core/deterministic_id.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/item_commands.h"
#include "domain/barcode/ean13.h"

namespace tamvio::data::repositories::testing {
namespace {

using domain::products::VariantPair;
using domain::rights::UserGrid;

// Id of the one godown SetUp adds. It belongs to firmX, so a call that passes this id can have its
// firm worked out from the godown's row.
constexpr const char* godownX = "0190a1b2-0000-7000-8000-0000000000a1";
// The rights for which the successful edits in these tests pass. The refusal cases take one or
// more of them away: "purchases" is the one that opens cost prices, "items" and "stock" the
// catalogue and adjustments.
const std::vector<std::string> catalogueRights{"items", "stock", "purchases"};

// Fixture for the item commands. Tests shape rows directly with run() or moved(), act through a
// repository made by as() with chosen rights, then compare the records written since the latest
// snapshot() with the ones expected.
class ItemsTest : public CatalogueFixture {
public:
  // Runs before each test, after the base set-up whose item rows the two updates below change. The
  // firm goes in before the godown that refers to it.
  void SetUp() override {
    CatalogueFixture::SetUp();
    run("INSERT INTO firms (id, name) VALUES (?, 'Asha Wholesale')", {std::string(firmX)});
    run("INSERT INTO godowns (id, name, firm_id) VALUES (?, 'Back room', ?)",
        {std::string(godownX), std::string(firmX)});
    // Item 2 is the live holder of this barcode; the "barcode_taken" cases collide with it.
    run("UPDATE items SET barcode = '8901234567890' WHERE id = ?", {itemId(2)});
    // Item 3 starts each test deleted but with a barcode, which lets a test show that a deleted
    // item's code does not block a live one.
    run("UPDATE items SET barcode = 'GONE-1', deleted_at = 1 WHERE id = ?", {itemId(3)});
  }

  // A stock movement of the item of the kind ("opening", "invoice", ...).
  void moved(int n, const std::string& kind) {
    // The id is built from the kind and the item number, so one item can have one movement of each
    // kind; the same pair twice would give the same id. The quantity is +1000 whatever the kind,
    // even for "invoice".
    run("INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, occurred_on) "
        "VALUES (?, ?, 1000, ?, '2026-03-01')",
        {"move-" + kind + std::to_string(n), itemId(n), kind});
  }

  // A new item that is accepted as it stands, with no cost and no barcode. Cases change one thing
  // in it, so a refusal can come only from that change.
  static NewItem tea() {
    NewItem item;
    item.name = "Tea 250 g";
    item.salePricePaise = 12000;
    item.taxRateId = gst18;
    item.trackStock = true;
    return item;
  }
};

// Each row is a label, an action and the error text expected from it. The rows set up first are
// shared by the cases, so changing one of them can alter why another case is refused.
TEST_F(ItemsTest, RefusalsLeaveNothingWritten) {
  // Item 4 counts as sold and item 6 only has opening stock. The difference matters: the sale bars
  // item 4 from becoming a service, while the opening stock bars item 6 from a first split into
  // variants.
  moved(4, "invoice");
  moved(6, "opening");
  // Makes item 7 a variant of item 5, for the case that asks for variants of a variant.
  run("UPDATE items SET parent_item_id = ? WHERE id = ?", {itemId(5), itemId(7)});
  UserGrid viewOnlyItems;
  // This grid is combined with the full catalogueRights below, so those refusals come from the
  // grid and not from a missing right: both must allow an action.
  viewOnlyItems.permissions = domain::rights::Permissions{{"items", {"view"}}, {"stock", {"view"}}};
  UserGrid onlyFirmX;
  // Limits the user to firmX. The adjustment case gives no godown, so the stock counts as the
  // first firm's and is out of this user's reach.
  onlyFirmX.firmIds = std::vector<std::string>{firmX};
  const auto all = as(catalogueRights);
  // Everything the catalogue needs except "purchases", so only cost columns are refused to this
  // user.
  const auto clerk = as({"items", "stock"});
  NewItem costly = tea();
  // The cost has no field of its own here and comes in through the extra columns, which therefore
  // need the same check of rights.
  costly.extra["purchase_price_paise"] = 9000;
  NewItem linked = tea();
  // The column exists, yet it is refused as "Not an item field": a parent is set by makeVariants
  // alone, not by addItem or an update.
  linked.extra["parent_item_id"] = itemId(5);
  NewItem taken = tea();
  taken.barcode = "8901234567890";
  std::vector<VariantPair> many;
  // 150 distinct values, V0 to V149, are over the limit of 100 new variants in one call.
  for (int n = 0; n < 150; ++n) many.push_back({"V" + std::to_string(n), std::nullopt});
  // Builds the change object key by key, in the order given; a key listed twice would keep its
  // last value.
  const auto changes = [](std::initializer_list<std::pair<const char*, Json>> entries) {
    Json object = Json::object();
    for (const auto& [key, value] : entries) object[key] = value;
    return object;
  };

  expectRefusals({
      {"a view-only device", [&] { as(catalogueRights, {.canWrite = false})->items().addItem(tea()); },
       "read_only_device"},
      {"no catalogue right", [&] { as({"billing"})->items().addItem(tea()); }, "not_allowed items stock"},
      {"the grid allows no new item", [&] { as(catalogueRights, {.grid = viewOnlyItems})->items().addItem(tea()); },
       "not_allowed items stock"},
      {"a cost without the right to costs", [&] { clerk->items().addItem(costly); }, "not_allowed purchases"},
      {"a new item may not name a parent", [&] { all->items().addItem(linked); }, "Not an item field: parent_item_id"},
      {"a barcode another live item holds", [&] { all->items().addItem(taken); }, "barcode_taken"},
      {"an empty change still needs the right", [&] { as({"stock"})->items().updateItem(itemId(1), Json::object()); },
       "not_allowed items"},
      {"the grid allows no change to items",
       [&] {
         as(catalogueRights, {.grid = viewOnlyItems})->items().updateItem(itemId(1), changes({{"name", "Chai"}}));
       },
       "not_allowed items"},
      {"a change may not move an item under a parent",
       [&] {
         all->items().updateItem(itemId(1), changes({{"parent_item_id", itemId(5)}}));
       },
       "Not an item field: parent_item_id"},
      {"a change may not touch the clocks",
       [&] {
         all->items().updateItem(itemId(1), changes({{"hlc", "z"}}));
       },
       "Not an item field: hlc"},
      {"a cost change without the right",
       [&] {
         // The opening unit cost is guarded like the purchase price: both need the "purchases"
         // right.
         clerk->items().updateItem(itemId(1), changes({{"opening_unit_cost_paise", 5}}));
       },
       "not_allowed purchases"},
      {"another item's barcode",
       [&] {
         // Item 2 holds this code from SetUp.
         all->items().updateItem(itemId(1), changes({{"barcode", "8901234567890"}}));
       },
       "barcode_taken"},
      {"a sold product to a service",
       [&] {
         // Item 4 has an invoice movement. An item moved by its opening stock alone may make the
         // same change, as ItemChangesAndTheirPriceHistory shows.
         all->items().updateItem(itemId(4), changes({{"kind", "service"}}));
       },
       "becomes_service"},
      {"an adjustment in closed books",
       [&] { as(catalogueRights, {.booksClosedUntil = "2026-04-01"})->items().adjustStock(itemId(1), 1000, "", {}); },
       "period_closed 2026-04-01"},
      {"an adjustment of the first firm's stock by a user of another firm",
       [&] { as(catalogueRights, {.grid = onlyFirmX})->items().adjustStock(itemId(1), 1000, "", {}); },
       "not_allowed stock"},
      {"an adjustment without the stock right", [&] { as({"items"})->items().adjustStock(itemId(1), 1000, "", {}); },
       "not_allowed stock"},
      {"a batch without a right", [&] { as({"billing"})->items().saveBatch({}, itemId(1), "B1"); },
       "not_allowed items stock purchases"},
      {"categories without the items right", [&] { as({"stock"})->items().renameCategory("Tea", "Chai"); },
       "not_allowed items"},
      {"categories without the grid's edit on items",
       [&] { as(catalogueRights, {.grid = viewOnlyItems})->items().moveToCategory({itemId(1)}, "Chai"); },
       "not_allowed items"},
      {"a rename without the grid's edit on items",
       [&] { as(catalogueRights, {.grid = viewOnlyItems})->items().renameCategory("Tea", "Chai"); },
       "not_allowed items"},
      {"a delete on a view-only device",
       [&] { as(catalogueRights, {.canWrite = false})->items().deleteItem(itemId(1)); }, "read_only_device"},
      {"a delete without the items right", [&] { as({"stock"})->items().deleteItem(itemId(1)); }, "not_allowed items"},
      {"a delete the grid does not allow",
       [&] { as(catalogueRights, {.grid = viewOnlyItems})->items().deleteItem(itemId(1)); }, "not_allowed items"},
      {"variants of a variant",
       [&] {
         all->items().makeVariants("Size", "", itemId(7), {{"S", {}}});
       },
       "A variant cannot have variants."},
      {"a first split of an item with stock",
       [&] {
         // Item 6 holds 1000 of opening stock and has no variants yet, so this would be its first
         // split. A later split is not held back by stock.
         all->items().makeVariants("Size", "", itemId(6), {{"S", {}}});
       },
       "has_stock_for_variants"},
      {"variants where the grid allows no new item",
       [&] {
         as(catalogueRights, {.grid = viewOnlyItems})->items().makeVariants("Size", "", itemId(2), {{"S", {}}});
       },
       "not_allowed items"},
      {"more new variants than one call makes", [&] { all->items().makeVariants("Size", "", itemId(1), many); },
       "At most 100 variants can be made at once."},
      {"variants of an item that does not exist",
       [&] {
         // The id has the right form but no row, and the error names both the id and the table.
         all->items().makeVariants("Size", "", "0190a1b2-0000-7000-8000-00000000dead", {{"S", {}}});
       },
       "no row 0190a1b2-0000-7000-8000-00000000dead in items"},
      {"barcodes without the items right", [&] { as({"stock"})->items().makeBarcodes({itemId(1)}); },
       "not_allowed items"},
      {"an empty bulk edit still needs the right", [&] { as({"stock"})->items().bulkUpdateItems({}); },
       "not_allowed items"},
      {"two items swapping their barcodes",
       [&] {
         // Gives item 8 a code first, so both codes of the swap are held when the edit starts. The
         // edit is refused even though the codes would be unique once both changes were made.
         run("UPDATE items SET barcode = '111' WHERE id = ?", {itemId(8)});
         all->items().bulkUpdateItems({{itemId(2), changes({{"barcode", "111"}})},
                               {itemId(8), changes({{"barcode", "8901234567890"}})}});
       },
       "barcode_taken"},
      {"one new barcode for two items",
       [&] {
         // No item holds 222 beforehand, so a look at the stored barcodes alone would pass both
         // entries; the entries of one edit must also be compared with each other.
         all->items().bulkUpdateItems(
             {{itemId(1), changes({{"barcode", "222"}})}, {itemId(9), changes({{"barcode", "222"}})}});
       },
       "barcode_taken"},
      {"a bulk cost change without the right",
       [&] {
         // The first entry is allowed to this user on its own; one cost column in the second
         // refuses the edit as a whole.
         clerk->items().bulkUpdateItems({{itemId(1), changes({{"sale_price_paise", 100}})},
                                 {itemId(9), changes({{"purchase_price_paise", 50}})}});
       },
       "not_allowed purchases"},
      {"a bulk change of a sold product to a service",
       [&] {
         // The bulk path keeps the same rule as updateItem for an item that has been sold.
         all->items().bulkUpdateItems({{itemId(4), changes({{"kind", "service"}})}});
       },
       "becomes_service"},
      {"a bulk change may not move an item under a parent",
       [&] {
         all->items().bulkUpdateItems({{itemId(1), changes({{"parent_item_id", itemId(5)}})}});
       },
       "Not an item field: parent_item_id"},
  });
}

TEST_F(ItemsTest, ANewItemCarriesItsOpeningStockAsOneBatchPerNumber) {
  snapshot();
  NewItem item = tea();
  // Competes with item.name on purpose. The payload must show "Tea 250 g": the typed field
  // overwrites the extra column of the same name, which still keeps its place at the front.
  item.extra["name"] = "typed in the extra columns";
  item.extra["mrp_paise"] = 15000;
  item.barcode = "8900000000017";
  item.category = "Tea";
  item.hsnSac = "0902";
  item.openingStockMilli = 2000;
  item.openingSerials = {"S-1", "S-2"};
  // The godown also settles the firm: the payload carries firmX as opening_firm_id, though the
  // item names no firm.
  item.openingGodownId = godownX;
  // The same batch typed twice (in other case and spacing): one batch of 5 + 3.
  item.openingBatches = {{"lot  7", "2027-01-31", 5000}, {"B-2", std::nullopt, 1000}, {" LOT 7", std::nullopt, 3000}};
  const std::string id = as(catalogueRights)->items().addItem(item);

  const Json payload = lastPayload("item");
  // Compared as text, so the order of the keys counts too. The two spellings of lot 7 are merged
  // into one entry of 5000 + 3000 = 8000, with the spelling and expiry of the first.
  EXPECT_EQ(payload.dump(),
            R"({"name":"Tea 250 g","mrp_paise":15000,"category":"Tea","barcode":"8900000000017","unit":"pcs",)"
            R"("sale_price_paise":12000,"tax_rate_id":")" + std::string(gst18) +
                R"(","hsn_sac":"0902","price_includes_tax":true,"track_stock":true,"opening_stock_milli":2000,)"
                R"("opening_stock_date":"2026-04-01","opening_batches":[{"number":"lot  7","expiry_on":"2027-01-31",)"
                R"("qty_milli":8000},{"number":"B-2","qty_milli":1000}],"opening_serials":["S-1","S-2"],)"
                R"("opening_godown_id":")" + godownX + R"(","opening_firm_id":")" + firmX + R"("})");
  // The stored batch number is trimmed, upper-cased and has its inner spaces reduced to one, so
  // "lot  7" becomes "LOT 7", while the payload keeps what was typed.
  EXPECT_EQ(text("SELECT group_concat(number || ' ' || qty, ', ') FROM (SELECT b.number, "
                 "(SELECT sum(qty_delta_milli) FROM stock_movements m WHERE m.batch_id = b.id) AS qty "
                 "FROM batches b WHERE b.item_id = ? ORDER BY b.number)",
                 {id}),
            "B-2 1000, LOT 7 8000");
  // The plain quantity is added to the batches and does not include them: 2000 + 8000 + 1000 =
  // 11000.
  EXPECT_EQ(integer("SELECT sum(qty_delta_milli) FROM stock_movements WHERE item_id = ?", {id}), 11000);
  expectReplayed();
}

TEST_F(ItemsTest, OpeningStockFollowsTheKindAndTheCurrentFirm) {
  // One way of filling in the tea item, the firm the repository works in (none when empty), and
  // the opening keys its record should carry, in payload order.
  struct Case {
    std::string label;
    std::function<void(NewItem&)> shape;
    std::optional<std::string> currentFirm;
    std::string openingKeys;
  };
  // The firm is recorded only where there is opening stock and a firm to name. The batches case
  // has neither a godown nor a current firm, so opening_firm_id is absent there.
  const std::vector<Case> cases{
      {"a service tracks no stock, whatever was typed",
       [](NewItem& item) {
         // The kind arrives through the extra columns and still overrules the typed fields: tea()
         // asks for tracked stock, but the record says false and the 4000 is dropped.
         item.extra["kind"] = "service";
         item.openingStockMilli = 4000;
       },
       firmX, "track_stock=false"},
      {"batches without a plain quantity",
       [](NewItem& item) { item.openingBatches = {{"B1", std::nullopt, 1000}}; }, std::nullopt,
       "track_stock=true opening_stock_date opening_batches"},
      {"no godown: the current firm", [](NewItem& item) { item.openingStockMilli = 1000; }, firmX,
       "track_stock=true opening_stock_milli opening_stock_date opening_firm_id"},
      {"serials alone record no opening stock", [](NewItem& item) { item.openingSerials = {"S-9"}; }, firmX,
       "track_stock=true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NewItem item = tea();
    c.shape(item);
    as(catalogueRights, {.firmId = c.currentFirm})->items().addItem(item);
    const Json payload = lastPayload("item");
    // Reduces the payload to one line: the value of track_stock, then the names of the opening
    // keys. An unexpected or missing key changes the line, whatever its value.
    std::string keys = "track_stock=" + payload["track_stock"].dump();
    for (const auto& [key, value] : payload.items()) {
      if (key.starts_with("opening_")) keys += " " + key;
    }
    EXPECT_EQ(keys, c.openingKeys);
  }
}

TEST_F(ItemsTest, ItemChangesAndTheirPriceHistory) {
  // Gives item 6 an opening movement and nothing else, for its change to a service further down.
  moved(6, "opening");
  const auto repo = as(catalogueRights);
  snapshot();
  int commits = 0;
  // Counts change notices, to show that the item update and its price record land in one
  // transaction and not in two.
  db().setChangeListener([&](const std::set<std::string>&) { ++commits; });
  repo->items().updateItem(itemId(1), Json{{"sale_price_paise", 11000}, {"custom_3", "red"}});
  EXPECT_EQ(commits, 1);
  // A changed sale price adds a history record after the item's own. The custom column in the same
  // change adds none.
  EXPECT_EQ(recordKinds(), (std::vector<std::string>{"item update", "item_price create"}));
  EXPECT_EQ(lastPayload("item_price").dump(), R"({"item_id":")" + itemId(1) +
                                                  R"(","sale_price_paise":11000,"effective_at":"2026-04-01T06:30:00.000Z"})");
  // The change names the field custom_3, while the column it lands in is custom3.
  EXPECT_EQ(text("SELECT sale_price_paise || ' ' || custom3 FROM items WHERE id = ?", {itemId(1)}), "11000 red");

  repo->items().updateItem(itemId(2), Json{{"barcode", "8901234567890"}});  // its own barcode
  repo->items().updateItem(itemId(1), Json{{"barcode", "GONE-1"}});         // a deleted item's barcode
  repo->items().updateItem(itemId(6), Json{{"kind", "service"}});           // moved only by its opening stock
  repo->items().updateItem(itemId(9), Json::object());
  // Two records from the price change above, then one for each of the two barcodes and one for the
  // kind. The empty change writes nothing, so the total stays at five.
  EXPECT_EQ(recordKinds().size(), 5u);
  EXPECT_EQ(text("SELECT barcode FROM items WHERE id = ?", {itemId(1)}), "GONE-1");
  EXPECT_EQ(text("SELECT kind FROM items WHERE id = ?", {itemId(6)}), "service");
  expectReplayed();
}

TEST_F(ItemsTest, BatchesAdjustmentsAndCategories) {
  // The deleted item 3 is put in Tea as well, so that the rename at the end can show it is passed
  // over.
  run("UPDATE items SET category = 'Tea' WHERE id IN (?, ?, ?)", {itemId(1), itemId(2), itemId(3)});
  run("UPDATE items SET category = 'Snacks' WHERE id = ?", {itemId(4)});
  const auto repo = as(catalogueRights);
  snapshot();

  const std::string typed = repo->items().saveBatch("2027-03-31", itemId(1), "  lot  9 ");
  // Another spelling without an expiry finds the same batch. The expiry saved the first time
  // stays, as the row read below shows.
  EXPECT_EQ(repo->items().saveBatch(std::nullopt, itemId(1), "LOT 9"), typed);
  // The id is computed from the item and the cleaned number, so saving the same batch again
  // arrives at the same id instead of a second row.
  EXPECT_EQ(typed, core::DeterministicId::batch(itemId(1), "LOT 9"));
  EXPECT_EQ(text("SELECT number || ' ' || expiry_on FROM batches WHERE id = ?", {typed}), "LOT 9 2027-03-31");

  // Only the godown is passed, yet the record also names firmX, the firm the godown belongs to.
  repo->items().adjustStock(itemId(1), -2000, "broken in transit", godownX, typed, {"S-1", "S-2"});
  EXPECT_EQ(lastPayload("stock_adjustment").dump(),
            R"({"firm_id":")" + std::string(firmX) + R"(","item_id":")" + itemId(1) + R"(","batch_id":")" + typed +
                R"(","godown_id":")" + godownX +
                R"(","serials":["S-1","S-2"],"qty_delta_milli":-2000,"note":"broken in transit",)"
                R"("occurred_at":"2026-04-01T06:30:00.000Z"})");
  // With no godown there is no firm to take from it, and the record leaves out both keys rather
  // than writing nulls.
  repo->items().adjustStock(itemId(2), 500, "", std::nullopt);
  EXPECT_EQ(lastPayload("stock_adjustment").dump(),
            R"({"item_id":")" + itemId(2) + R"(","qty_delta_milli":500,"occurred_at":"2026-04-01T06:30:00.000Z"})");
  // One outgoing entry for each of S-1 and S-2, as the quantity was negative. The second
  // adjustment names no serials and adds none.
  EXPECT_EQ(integer("SELECT count(*) FROM serial_entries WHERE direction = -1"), 2);

  // Item 1 is in Tea already: only 4 and 5 move.
  const auto before = recordKinds().size();
  repo->items().moveToCategory({itemId(1), itemId(4), itemId(5)}, "Tea");
  EXPECT_EQ(recordKinds().size(), before + 2);
  // An item already in the category gets no record, so a call that changes nothing leaves nothing
  // to replay.
  repo->items().moveToCategory({itemId(1)}, "Tea");
  EXPECT_EQ(recordKinds().size(), before + 2);
  // The deleted item 3 keeps the old name.
  repo->items().renameCategory("Tea", std::nullopt);
  // Items 1, 2, 4 and 5 lose the category and the third place keeps Tea. The coalesce is needed
  // because group_concat skips nulls, which would hide which item is which.
  EXPECT_EQ(text("SELECT group_concat(coalesce(category, '-'), ',') FROM (SELECT category FROM items ORDER BY id)"),
            "-,-,Tea,-,-,-,-,-,-,-");
  expectReplayed();
}

TEST_F(ItemsTest, VariantsAreMadeOnceEachAndCopyTheParentsColumns) {
  // Fills columns of both sorts: the prices are to reach the variants, while the barcode and
  // custom1 are to stay with the parent.
  run("UPDATE items SET name = 'Shirt', mrp_paise = 99900, purchase_price_paise = 40000, custom1 = 'x', "
      "barcode = '555' WHERE id = ?",
      {itemId(1)});
  const auto repo = as(catalogueRights);
  snapshot();
  const auto ids = repo->items().makeVariants(" Size ", "Colour", itemId(1),
                                      {{"S", "Red"}, {"S", "Blue"}, {"M", "Red"}, {"M", "Blue"}});
  ASSERT_EQ(ids.size(), 4u);
  // The spaces typed around "Size" are gone from the stored option name.
  EXPECT_EQ(text("SELECT option_1 || '/' || option_2 FROM items WHERE id = ?", {itemId(1)}), "Size/Colour");
  // Ordered by rowid to see the order of creation, which follows the pairs as given. A name is the
  // parent's name followed by the values joined with " / ".
  EXPECT_EQ(text("SELECT group_concat(name, ', ') FROM (SELECT name FROM items WHERE parent_item_id = ? "
                 "ORDER BY rowid)",
                 {itemId(1)}),
            "Shirt S / Red, Shirt S / Blue, Shirt M / Red, Shirt M / Blue");
  // The record of the last pair. The cost is copied because this user has the "purchases" right;
  // neither the barcode 555 nor custom1 appears.
  EXPECT_EQ(lastPayload("item").dump(),
            R"({"unit":"pcs","sale_price_paise":10000,"price_includes_tax":true,"track_stock":true,"kind":"product",)"
            R"("track_batches":false,"track_serials":false,"tax_rate_id":")" + std::string(gst18) +
                R"(","mrp_paise":99900,"purchase_price_paise":40000,"name":"Shirt M / Blue","parent_item_id":")" +
                itemId(1) + R"(","variant_1":"M","variant_2":"Blue"})");

  // Again, in other letter case: nothing new, and the options stay.
  EXPECT_TRUE(repo->items().makeVariants("Size", "Colour", itemId(1), {{"s", "RED"}, {"M", "Blue"}}).empty());
  // One update that sets the parent's options and four creates make five. The repeated call adds
  // none.
  EXPECT_EQ(recordKinds().size(), 5u);
  expectReplayed();

  // With stock now, a later value is still added (the stock test is for the first split only).
  moved(1, "invoice");
  snapshot();
  // Small and red exists already and is skipped, so only the large one is made and returned.
  const auto more = repo->items().makeVariants("Size", "Colour", itemId(1), {{"S", "Red"}, {"L", "Red"}});
  EXPECT_EQ(more.size(), 1u);
  // The options are the same as before, so the parent gets no update record this time.
  EXPECT_EQ(recordKinds(), std::vector<std::string>{"item create"});

  // No right to costs: none are copied; a blank second option is none.
  const auto clerk = as({"items"});
  const auto plain = clerk->items().makeVariants("Size", "  ", itemId(2), {{"S", std::nullopt}, {"M", std::nullopt}});
  EXPECT_EQ(text("SELECT coalesce(option_2, 'none') FROM items WHERE id = ?", {itemId(2)}), "none");
  EXPECT_FALSE(lastPayload("item").contains("purchase_price_paise"));
  // Without a second value the key is left out and not written as null.
  EXPECT_FALSE(lastPayload("item").contains("variant_2"));
  expectReplayed();
}

// Stock brought back to zero is no stock: the first split goes ahead.
TEST_F(ItemsTest, AProductWhoseStockCameBackToZeroMaySplitIntoVariants) {
  moved(3, "opening");
  // Item 3 now has two movements that sum to 1000 - 1000 = 0. The test for stock must therefore
  // look at the sum; a check for whether movements exist would refuse the split.
  run("INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, occurred_on) "
      "VALUES ('back-to-zero', ?, -1000, 'adjustment', '2026-03-02')",
      {itemId(3)});
  EXPECT_EQ(as(catalogueRights)->items().makeVariants("Size", "", itemId(3), {{"S", std::nullopt}}).size(), 1u);
}

// A parent goes to the bin with its live variants, in one transaction, so
// that no live variant is left under a binned parent; a variant binned before
// gets no second record, and deleting a variant leaves its parent alone.
TEST_F(ItemsTest, DeletingAParentTakesItsLiveVariantsAlong) {
  run("UPDATE items SET name = 'Shirt' WHERE id = ?", {itemId(1)});
  const auto repo = as(catalogueRights);
  const auto ids = repo->items().makeVariants("Size", "", itemId(1), {{"S", {}}, {"M", {}}, {"L", {}}});
  ASSERT_EQ(ids.size(), 3u);
  // Deleted on its own before the snapshot, so its record is not among those counted below.
  repo->items().deleteItem(ids[2]);
  EXPECT_EQ(integer("SELECT count(*) FROM items WHERE deleted_at IS NULL AND id = ?", {itemId(1)}), 1);
  snapshot();
  repo->items().deleteItem(itemId(1));
  // The parent and its two live variants, three in all. A fourth record would mean that the
  // variant deleted earlier was deleted again.
  EXPECT_EQ(recordKinds(), (std::vector<std::string>{"item delete", "item delete", "item delete"}));
  EXPECT_EQ(integer("SELECT count(*) FROM items WHERE deleted_at IS NULL AND (id = ? OR parent_item_id = ?)",
                    {itemId(1), itemId(1)}),
            0);
  // Other products stay.
  EXPECT_EQ(integer("SELECT count(*) FROM items WHERE deleted_at IS NULL AND id = ?", {itemId(2)}), 1);
  expectReplayed();
}

// The parent back from the bin brings the variants that went with it, in
// one transaction; the one binned before on its own stays in the bin, and
// restoring a variant alone leaves the others where they are.
TEST_F(ItemsTest, RestoringAParentBringsBackTheVariantsBinnedWithIt) {
  const auto repo = as(catalogueRights);
  const auto ids = repo->items().makeVariants("Size", "", itemId(1), {{"S", {}}, {"M", {}}, {"L", {}}});
  ASSERT_EQ(ids.size(), 3u);
  const auto live = [&](const std::string& id) {
    return integer("SELECT count(*) FROM items WHERE deleted_at IS NULL AND id = ?", {id}) == 1;
  };
  // The order matters: this variant goes first and by itself. Deleted after the parent, it would
  // have gone along with it and would come back with it too.
  repo->items().deleteItem(ids[2]);
  repo->items().deleteItem(itemId(1));
  snapshot();
  repo->documents().restore("item", itemId(1));
  // The parent and the two variants that went with it; the third variant gets no restore record.
  EXPECT_EQ(recordKinds(), (std::vector<std::string>{"item restore", "item restore", "item restore"}));
  EXPECT_TRUE(live(itemId(1)));
  EXPECT_TRUE(live(ids[0]));
  EXPECT_TRUE(live(ids[1]));
  EXPECT_FALSE(live(ids[2]));
  expectReplayed();

  // Binned together again, then one variant brought back by itself.
  repo->items().deleteItem(itemId(1));
  repo->documents().restore("item", ids[0]);
  EXPECT_TRUE(live(ids[0]));
  EXPECT_FALSE(live(ids[1]));
  EXPECT_FALSE(live(itemId(1)));
}

TEST_F(ItemsTest, InStoreBarcodesCountOnFromTheSeriesLettersHighest) {
  // The highest number in series B is 41, so the next one made there is 42.
  run("UPDATE items SET barcode = ? WHERE id = ?", {domain::barcode::Ean13::inStore("B", 41), itemId(4)});
  // A deleted item holds the highest code of series A, and its number must still count when the
  // next one is chosen.
  run("UPDATE items SET barcode = ?, deleted_at = 5 WHERE id = ?", {domain::barcode::Ean13::inStore("A", 90), itemId(5)});
  // A higher number under another letter. If the series were not kept apart, B would go on from
  // 501.
  run("UPDATE items SET barcode = ? WHERE id = ?", {domain::barcode::Ean13::inStore("C", 500), itemId(6)});

  // The letter is given in lower case and still continues series B.
  const auto deviceB = as(catalogueRights, {.seriesCode = "b"});
  snapshot();
  // Items 2 and 4 have barcodes already and keep them, so four ids give two new codes.
  EXPECT_EQ(deviceB->items().makeBarcodes({itemId(2), itemId(1), itemId(7), itemId(4)}), 2);
  // Numbers go out in the order of the call: item 1 gets 42 and item 7 gets 43. For 42 the first
  // twelve digits are 202000000042; the EAN-13 weights 1 and 3 give 8 + 3 x 2 = 14, so the check
  // digit is 6.
  EXPECT_EQ(text("SELECT group_concat(coalesce(barcode, '-'), ',') FROM (SELECT barcode FROM items WHERE id IN "
                 "(?, ?, ?) ORDER BY id)",
                 {itemId(1), itemId(2), itemId(7)}),
            "2020000000426,8901234567890,2020000000433");
  expectReplayed();
  // A deleted item's code is never handed out again.
  EXPECT_EQ(as(catalogueRights)->items().nextInStoreBarcode(), domain::barcode::Ean13::inStore("A", 91));
  // No item has a code in series D, so counting starts at 1. The digits 204000000001 give 6 + 3 x
  // 1 = 9, hence the check digit 1.
  EXPECT_EQ(as(catalogueRights, {.seriesCode = "D"})->items().nextInStoreBarcode(), "2040000000011");
}

TEST_F(ItemsTest, ABulkEditLandsWholeWithOneMomentForEveryPrice) {
  const auto repo = as(catalogueRights);
  snapshot();
  // Item 5 is the one entry without a price, so the edit should leave four item updates but only
  // three price records.
  repo->items().bulkUpdateItems({{itemId(1), Json{{"sale_price_paise", 101}}},
                         {itemId(2), Json{{"sale_price_paise", 202}, {"barcode", ""}}},
                         {itemId(5), Json{{"barcode", ""}}},
                         {itemId(3), Json{{"sale_price_paise", 303}}}});
  // Each price record follows directly after the update of its own item, in the order of the
  // entries.
  EXPECT_EQ(recordKinds(), (std::vector<std::string>{"item update", "item_price create", "item update",
                                                     "item_price create", "item update", "item update",
                                                     "item_price create"}));
  // The set folds equal times together, so a size of one means that the three price records share
  // the same moment.
  std::set<std::string> moments;
  for (const Json& payload : payloadsOf("item_price")) moments.insert(payload["effective_at"].get<std::string>());
  EXPECT_EQ(moments.size(), 1u);
  expectReplayed();

  // A record the store refuses undoes the whole edit.
  const auto before = rowCounts();
  // The first entry is valid and comes first, so the failure on the text price arrives when there
  // may already be something to undo.
  EXPECT_ANY_THROW(repo->items().bulkUpdateItems({{itemId(1), Json{{"sale_price_paise", 1}}},
                                          {itemId(2), Json{{"sale_price_paise", "cheap"}}}}));
  // The first entry alone would have added a price row; equal counts show that it did not outlive
  // the failure.
  EXPECT_EQ(rowCounts(), before);
}

}  // namespace
}  // namespace tamvio::data::repositories::testing
