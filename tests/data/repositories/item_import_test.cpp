// Sheet imports of products and parties through the repository: the rows of
// the sheet rules, recorded 200 to a transaction.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "data/repositories/item_commands.h"
#include "domain/import/import_rules.h"

namespace tamvio::data::repositories::testing {
namespace {

using domain::import::ImportKind;
using domain::import::ImportRow;
using domain::import::ImportRules;

// Runs product and party imports through the repository and reads the outcome from the tables, the
// outbox payloads and the returned counts. Rows come from a text sheet checked by ImportRules, or
// are built by row() with their values already parsed. They then go to importRows in one call, or
// to startImport and repeated importBatch calls. Both paths save in chunks, so the progress
// callback and the database's change listener show where one ended. Tests that end in
// expectReplayed() call snapshot() before the import.
class ImportTest : public CatalogueFixture {
public:
  // existingId is what marks a row as matching a saved product or party; left empty, the row
  // creates a new one.
  static ImportRow row(int number, Json values, std::optional<std::string> existingId = std::nullopt) {
    ImportRow row;
    row.row = number;
    row.values = std::move(values);
    row.existingId = std::move(existingId);
    return row;
  }
  // New products named P1, P2, ... at 10 rupees.
  static std::vector<ImportRow> products(int count) {
    std::vector<ImportRow> rows;
    for (int n = 1; n <= count; ++n) {
      // Sheet row 1 is the header, so P1 is row 2. The vector counts from 0, which puts P300 at
      // index 299.
      rows.push_back(row(n + 1, Json{{"name", "P" + std::to_string(n)}, {"sale_price_paise", 1000}}));
    }
    return rows;
  }
  // Gives the first item payload with that name. A payload without a name, such as an update,
  // reads as "" and is passed over; no match gives a null Json.
  Json payloadOfItem(const std::string& name) {
    for (const Json& payload : payloadsOf("item")) {
      if (payload.value("name", "") == name) return payload;
    }
    return Json();
  }
};

TEST_F(ImportTest, AThousandRowSheetImportsItsGoodRowsInChunks) {
  domain::import::SheetRows sheet{{"Name", "Sale price", "Stock", "GST"}};
  std::set<std::string> bad;
  for (int n = 1; n <= 1000; ++n) {
    const std::string name = "Product " + std::to_string(n);
    // Multiples of 97 up to 970 give ten broken rows, spread over the sheet, and leave 990 good
    // ones.
    const bool broken = n % 97 == 0;
    if (broken) bad.insert(name);
    sheet.push_back({name, broken ? "ten rupees" : "12.50", "3", "18"});
  }
  const auto repo = as({"items", "stock"});
  const auto rows = ImportRules::check(ImportKind::products, sheet,
                                       ImportRules::matchHeaders(sheet.front(), ImportKind::products),
                                       repo->items().importContext(ImportKind::products));
  ASSERT_EQ(rows.size(), 1000u);
  std::set<std::string> reported;
  for (const ImportRow& checked : rows) {
    if (!checked.problems.empty()) reported.insert(checked.values.value("name", ""));
  }
  EXPECT_EQ(reported, bad);

  snapshot();
  int commits = 0;
  db().setChangeListener([&](const std::set<std::string>&) { ++commits; });
  std::vector<int> progress;
  const ImportResult result = repo->items().importRows(
      ImportKind::products, rows, [&](int done) { progress.push_back(done); }, false);
  const int good = 1000 - static_cast<int>(bad.size());
  EXPECT_EQ(result, (ImportResult{good, 0}));
  // Chunks are cut from the good rows, not from the sheet's rows: four of 200 and a last one of
  // 190 end at 990.
  EXPECT_EQ(progress, (std::vector<int>{200, 400, 600, 800, good}));
  EXPECT_EQ(commits, 5);
  EXPECT_EQ(integer("SELECT count(*) FROM items WHERE name LIKE 'Product %'"), good);
  EXPECT_EQ(integer("SELECT count(*) FROM items WHERE name = 'Product 97'"), 0);
  EXPECT_EQ(text("SELECT sale_price_paise || ' ' || tax_rate_id || ' ' || track_stock FROM items "
                 "WHERE name = 'Product 1'"),
            "1250 " + std::string(gst18) + " 1");
  // A stock of 3 in the sheet is 3000 thousandths, so 990 products open with 2970000 together.
  EXPECT_EQ(integer("SELECT sum(qty_delta_milli) FROM stock_movements WHERE kind = 'opening'"), good * 3000);
  expectReplayed();
}

TEST_F(ImportTest, AFailedChunkIsUnwrittenAndEarlierChunksStay) {
  struct Case {
    std::string label;
    Json spoiled;  // the values of row 300, in the second chunk
    std::string refusal;
  };
  const std::vector<Case> cases{
      {"a purchase price without the right to costs",
       Json{{"name", "P300"}, {"purchase_price_paise", 700}}, "not_allowed purchases"},
      {"a value the store cannot read", Json{{"name", "P300"}, {"sale_price_paise", "ten"}}, "format_error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    run("DELETE FROM items WHERE name LIKE 'P%'");
    auto rows = products(450);
    // The 300th row falls in the second chunk, rows 201 to 400, with good rows before and after it
    // in the same transaction.
    rows[299].values = c.spoiled;
    std::vector<int> progress;
    EXPECT_EQ(refusalText([&] {
                as({"items"})->items().importRows(
                    ImportKind::products, rows, [&](int done) { progress.push_back(done); }, false);
              }),
              c.refusal);
    // Progress is reported once a chunk is saved, so the failed one adds no call. The good rows
    // 201 to 299 are undone with it, and the third chunk is not begun.
    EXPECT_EQ(progress, std::vector<int>{200});
    EXPECT_EQ(integer("SELECT count(*) FROM items WHERE name LIKE 'P%'"), 200);
  }
}

// The same import taken one batch per call, as the import page does between
// turns of the window's event loop.
TEST_F(ImportTest, BatchByBatchEachCallRecordsTheNextTwoHundredRows) {
  run("DELETE FROM items WHERE name LIKE 'P%'");
  const auto repo = as({"items"});
  auto rows = products(450);
  ImportBatches batches = repo->items().startImport(ImportKind::products, rows, false);
  rows.clear();  // the run keeps its own copy of the rows
  EXPECT_EQ(batches.taken(), 450);
  EXPECT_EQ(batches.done(), 0);
  int commits = 0;
  db().setChangeListener([&](const std::set<std::string>&) { ++commits; });
  std::vector<std::pair<int, std::int64_t>> seen;  // rows done, rows in the file
  while (!batches.finished()) {
    repo->items().importBatch(batches);
    // Pairs the run's own count with the rows in the table, which shows that done() does not run
    // ahead of what is saved.
    seen.emplace_back(batches.done(), integer("SELECT count(*) FROM items WHERE name LIKE 'P%'"));
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::int64_t>>{{200, 200}, {400, 400}, {450, 450}}));
  EXPECT_EQ(commits, 3);
  repo->items().importBatch(batches);  // nothing left: nothing recorded
  EXPECT_EQ(commits, 3);
  EXPECT_EQ(batches.result(), (ImportResult{450, 0}));

  // A batch that fails records none of its rows and leaves the counts as they were.
  run("DELETE FROM items WHERE name LIKE 'P%'");
  auto spoiled = products(450);
  spoiled[299].values = Json{{"name", "P300"}, {"sale_price_paise", "ten"}};
  ImportBatches again = repo->items().startImport(ImportKind::products, spoiled, false);
  repo->items().importBatch(again);
  EXPECT_EQ(refusalText([&] { repo->items().importBatch(again); }), "format_error");
  // done() and result() move on after a batch is saved, not when it is tried, so both still agree
  // with the 200 rows in the table.
  EXPECT_EQ(again.done(), 200);
  EXPECT_EQ(again.result(), (ImportResult{200, 0}));
  EXPECT_EQ(integer("SELECT count(*) FROM items WHERE name LIKE 'P%'"), 200);
}

TEST_F(ImportTest, RefusedBeforeAnyRowIsRecorded) {
  // An empty {} takes the place of the progress callback. The view-only device holds the items
  // right and is still refused, so the device is checked apart from the user's rights.
  expectRefusals({
      {"a view-only device",
       [&] { as({"items"}, {.canWrite = false})->items().importRows(ImportKind::products, products(3), {}, false); },
       "read_only_device"},
      {"products without the items right",
       [&] { as({"parties", "stock"})->items().importRows(ImportKind::products, products(3), {}, false); },
       "not_allowed items"},
      {"parties without the parties right",
       [&] { as({"items"})->items().importRows(ImportKind::parties, {row(2, Json{{"name", "Rao"}})}, {}, false); },
       "not_allowed parties"},
  });
}

TEST_F(ImportTest, VariantRowsShareOneParentEach) {
  // Makes Kurta a parent that exists before the import, whereas Shirt and Cap have to be created
  // by it.
  run("UPDATE items SET name = 'Kurta' WHERE id = ?", {itemId(4)});
  const auto variant = [](int n, const char* parent, std::optional<std::string> size,
                          std::optional<std::string> colour) {
    Json values{{"name", std::string(parent) + " " + std::to_string(n)}, {"_variant_of", parent},
                {"sale_price_paise", 49900}, {"brand", "Asha"}};
    values["variant_1"] = size ? Json(*size) : Json(nullptr);
    values["variant_2"] = colour ? Json(*colour) : Json(nullptr);
    return row(n, values);
  };
  // The parents are interleaved and one row writes "kurta" in lower case, so rows must find their
  // parent whatever the case or the position in the sheet.
  std::vector<ImportRow> rows{variant(2, "Shirt", "S", {}), variant(3, "Cap", {}, "Red"),
                              variant(4, "Shirt", "M", {}), variant(5, "kurta", "M", "Blue"),
                              variant(6, "Shirt", "L", {}), variant(7, "Cap", {}, "Blue"),
                              variant(8, "Kurta", "L", "Blue")};
  snapshot();
  const ImportResult result = as({"items"})->items().importRows(ImportKind::products, rows, {}, false);
  // Seven counts the variant rows; the two new parents, Shirt and Cap, are not added.
  EXPECT_EQ(result, (ImportResult{7, 0}));

  // A new parent takes its price and brand from its variants. Shirt has sizes alone, so option_1
  // is Size; Cap has colours alone, so Colour moves up to option_1 and its values to variant_1.
  // Key order matters, because the dumped text is compared.
  EXPECT_EQ(payloadOfItem("Shirt").dump(),
            R"({"sale_price_paise":49900,"brand":"Asha","name":"Shirt","track_stock":true,"option_1":"Size"})");
  EXPECT_EQ(payloadOfItem("Cap").dump(),
            R"({"sale_price_paise":49900,"brand":"Asha","name":"Cap","track_stock":true,"option_1":"Colour"})");
  EXPECT_EQ(text("SELECT group_concat(v, ', ') FROM (SELECT p.name || ':' || c.variant_1 || '/' || "
                 "coalesce(c.variant_2, '-') AS v FROM items c JOIN items p ON p.id = c.parent_item_id "
                 "ORDER BY c.rowid)"),
            "Shirt:S/-, Cap:Red/-, Shirt:M/-, Kurta:M/Blue, Shirt:L/-, Cap:Blue/-, Kurta:L/Blue");
  // The existing parent gets its option names once.
  int parentUpdates = 0;
  for (const auto& record : outbox()) {
    if (record.entity == "item" && record.opType == "update" && record.entityId == itemId(4)) {
      ++parentUpdates;
      EXPECT_EQ(record.payload.dump(), R"({"option_1":"Size","option_2":"Colour"})");
    }
  }
  // Two rows belong to Kurta, but the second finds the option names already set and adds no
  // update.
  EXPECT_EQ(parentUpdates, 1);
  expectReplayed();
}

TEST_F(ImportTest, OpeningStockAndMatchedProducts) {
  const auto batch = [](const char* number, std::int64_t qty) { return Json{{"number", number}, {"qty_milli", qty}}; };
  // Phone's three serials make 3000, one piece each. Syrup's "b 1" and "B 1" are one batch of 2000
  // + 1000 under the first spelling, and its batches replace the 9000. A service keeps no stock,
  // and keys such as parent_item_id and hlc are not carried over.
  std::vector<ImportRow> rows{
      row(2, Json{{"name", "Phone"}, {"opening_serials", {"IM-1", "IM-2", "IM-3"}}, {"opening_stock_milli", nullptr}}),
      row(3, Json{{"name", "Syrup"}, {"opening_stock_milli", 9000},
                  {"opening_batches", Json::array({batch("b 1", 2000), batch("B 1", 1000), batch("B2", 4000)})}}),
      row(4, Json{{"name", "Repair"}, {"kind", "service"}, {"opening_stock_milli", 5000}, {"low_stock_milli", 1}}),
      row(5, Json{{"name", "Smuggled"}, {"parent_item_id", itemId(1)}, {"hlc", "zzz"}}),
      row(6, Json{{"name", "Item 1 renamed"}, {"unit", "box"}, {"sale_price_paise", 1111}, {"category", "Tea"},
                  {"opening_stock_milli", 7000}},
          itemId(1)),
      row(7, Json{{"name", "Item 2"}}, itemId(2)),
  };
  // This row has a problem and the next belongs to another row's line. Both are passed over, which
  // leaves four new products.
  rows.push_back(row(8, Json{{"name", "Broken"}}));
  rows.back().problems = {domain::import::ImportProblem::badNumber};
  rows.push_back(row(9, Json{{"name", "Continued"}}));
  rows.back().partOfLine = 3;

  const auto repo = as({"items"});
  EXPECT_EQ(repo->items().importRows(ImportKind::products, rows, {}, false), (ImportResult{4, 0}));
  EXPECT_EQ(integer("SELECT count(*) FROM outbox WHERE entity_id IN (?, ?)", {itemId(1), itemId(2)}), 0);

  EXPECT_EQ(payloadOfItem("Phone").dump(),
            R"({"name":"Phone","track_stock":true,"opening_stock_milli":3000,"opening_stock_date":"2026-04-01",)"
            R"("opening_serials":["IM-1","IM-2","IM-3"]})");
  EXPECT_EQ(payloadOfItem("Syrup").dump(),
            R"({"name":"Syrup","track_stock":true,"opening_stock_date":"2026-04-01","opening_batches":)"
            R"([{"number":"b 1","qty_milli":3000},{"number":"B2","qty_milli":4000}]})");
  EXPECT_EQ(payloadOfItem("Repair").dump(), R"({"name":"Repair","kind":"service","track_stock":false})");
  EXPECT_EQ(payloadOfItem("Smuggled").dump(), R"({"name":"Smuggled","track_stock":true})");

  snapshot();
  // true lets matched rows update. The four unmatched rows create four more products, since a row
  // without existingId is new even when its name was imported a moment ago.
  EXPECT_EQ(repo->items().importRows(ImportKind::products, rows, {}, true), (ImportResult{4, 2}));
  const auto records = outbox();
  std::vector<std::string> matched;
  for (const auto& record : records) {
    if (record.entityId == itemId(1) || record.entityId == itemId(2) ||
        (record.entity == "item_price" && record.payload["item_id"] == itemId(1))) {
      matched.push_back(record.entity + " " + record.opType + " " + record.payload.dump());
    }
  }
  // The name, unit and opening stock of a matched product are dropped, and a new sale price also
  // gets an item_price record. Item 2 has nothing left to change, yet its empty update is recorded
  // and counted.
  EXPECT_EQ(matched, (std::vector<std::string>{
                         R"(item update {"sale_price_paise":1111,"category":"Tea"})",
                         R"(item_price create {"item_id":")" + itemId(1) +
                             R"(","sale_price_paise":1111,"effective_at":"2026-04-01T06:30:00.000Z"})",
                         R"(item update {})",
                     }));
  EXPECT_EQ(text("SELECT name || ' ' || unit FROM items WHERE id = ?", {itemId(1)}), "Item 1 pcs");
  expectReplayed();
}

TEST_F(ImportTest, PartiesAndTheContextTheRulesRead) {
  run("INSERT INTO tax_rates (id, label, rate_bp, is_active) VALUES ('g18b', 'GST 18% (b)', 1800, 1), "
      "('g0x', 'Exempt', 0, 1), ('g5', 'GST 5%', 500, 0)");
  run("UPDATE tax_rates SET supply_kind = 'exempt' WHERE id = 'g0x'");
  run("UPDATE items SET barcode = 'B-7' WHERE id = ?", {itemId(7)});
  run("UPDATE items SET deleted_at = 1, barcode = 'B-8' WHERE id = ?", {itemId(8)});
  run("UPDATE parties SET phone = '+919876543210' WHERE id = ?", {std::string(customerId)});
  const auto repo = as({"items", "parties"});

  const auto goods = repo->items().importContext(ImportKind::products);
  // The map holds one id per rate. The text "18" found gst18 in the first test; with g18b also at
  // 1800, g18b is the one kept. The exempt and the inactive rate are left out.
  EXPECT_EQ(goods.taxRateIds, (std::map<std::int64_t, std::string>{{1800, "g18b"}}));
  EXPECT_EQ(goods.idsByName.size(), 9u);
  EXPECT_EQ(goods.idsByName.at("item 7"), itemId(7));
  // B-8 is missing because item 8 is deleted, so a code in a sheet cannot match a deleted product.
  EXPECT_EQ(goods.idsByCode, (std::map<std::string, std::string>{{"B-7", itemId(7)}}));
  EXPECT_FALSE(goods.canSetCost);
  const auto people = repo->items().importContext(ImportKind::parties);
  EXPECT_EQ(people.idsByName.at("ravi traders"), customerId);
  EXPECT_EQ(people.idsByCode, (std::map<std::string, std::string>{{"+919876543210", customerId}}));
  EXPECT_TRUE(people.canSetCost);

  snapshot();
  const ImportResult result = repo->items().importRows(
      ImportKind::parties,
      {row(2, Json{{"name", "Kiran"}, {"type", "customer"}, {"opening_paise", -5000}, {"phone", nullptr}}),
       row(3, Json{{"name", "Lakshmi Mills"}, {"type", "supplier"}, {"gstin", "27AAPFU0939F1ZV"}}),
       row(4, Json{{"name", "Ravi Traders"}, {"type", "both"}}, std::string(customerId)),
       row(5, Json{{"name", "Mehta"}, {"address", "Pune"}}, std::string(supplierId))},
      {}, true);
  EXPECT_EQ(result, (ImportResult{2, 2}));
  std::vector<std::string> records;
  for (const auto& record : outbox()) records.push_back(record.entity + " " + record.opType + " " + record.payload.dump());
  // Ravi Traders counts as updated but has no record: the name and type of a matched party are not
  // changed, and the row gave nothing else. Kiran's null phone is dropped, and the opening balance
  // gets a date.
  EXPECT_EQ(records, (std::vector<std::string>{
                         R"(party create {"name":"Kiran","opening_balance_paise":-5000,"opening_balance_date":"2026-04-01"})",
                         R"(party create {"name":"Lakshmi Mills","type":"supplier","gstin":"27AAPFU0939F1ZV"})",
                         R"(party update {"address":"Pune"})",
                     }));
  // The negative opening balance is posted as a credit: the business owes Kiran 5000 paise.
  EXPECT_EQ(integer("SELECT sum(debit_paise) - sum(credit_paise) FROM ledger_entries WHERE account = 'receivables'"),
            -5000);
  expectReplayed();
}

}  // namespace
}  // namespace tamvio::data::repositories::testing
