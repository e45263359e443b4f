// Whether a bill line moves stock is decided by the computer that makes the
// bill and carried in its record, so two computers whose copies of an item
// disagree about stock tracking still post the same movements. Records made
// before the decision was carried keep each computer's own rule.
#include <gtest/gtest.h>

#include "core/domain_error.h"
#include "data/local/records/invoice_record.h"
#include "data/local/store/invoice_rows.h"
#include "invoice_fixture.h"

namespace tamvio::data::local::testing {
namespace {

// Another computer of the same business: its own database over the same items.
struct OtherComputer {
  AppDatabase database{":memory:"};
  LocalStore store{database, [] { return fixedNow(); }};

  OtherComputer() { seedItems(database); }
  void apply(const SyncOp& record) {
    sql::inTransaction(database.connection(), [&] { store.apply(record); });
  }
  void setTracking(const std::string& itemId, bool tracks) {
    sql::update(database.connection(), ItemsCompanion{.trackStock = tracks}, "\"id\" = ?1", {itemId});
  }
};

// The payload with each line's carried stock effect set, in line order.
Json carrying(Json payload, const std::vector<bool>& effects) {
  for (std::size_t i = 0; i < effects.size(); ++i) payload["lines"][i]["moves_stock"] = effects[i];
  return payload;
}

class LineStockEffectTest : public InvoiceTest {};

TEST_F(LineStockEffectTest, TheCarriedEffectPostsTheSameMovementsOnComputersWhoseItemsDiffer) {
  struct Case {
    std::string label;
    bool tracksHere;
    bool tracksThere;
    bool carried;  // what the maker's copy of the item said
    std::string stockAfterEdit;
  };
  const std::vector<Case> cases = {
      {"made where the item tracks stock, the other has turned tracking off", true, false, true, "item-t=-3000"},
      {"made where tracking was turned off, the other still tracks", false, true, false, ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    resetBooks();
    OtherComputer other;
    setTracking(trackedItem, row.tracksHere);
    other.setTracking(trackedItem, row.tracksThere);
    // an untracked item carried as not moving, and a line without an item
    // carried as moving (nothing to move, so nothing moves)
    const std::vector<bool> effects = {row.carried, false, true};
    const SyncOp made = finalize(
        "inv-1", carrying(bill("sale", {LineDraft{"l1", trackedItem, 2000}, LineDraft{"l2", untrackedItem, 1000},
                                        LineDraft{"l3", std::nullopt, 1000}}),
                          effects));
    const SyncOp edited = edit(
        "inv-1", 1,
        carrying(bill("sale", {LineDraft{"l1", trackedItem, 3000}, LineDraft{"l2", untrackedItem, 1000},
                               LineDraft{"l3", std::nullopt, 1000}}),
                 effects));

    applyTwice(made);
    other.apply(made);
    EXPECT_EQ(stockText(database), row.carried ? "item-t=-2000" : "");
    EXPECT_EQ(booksText(other.database), booksText(database));

    applyTwice(edited);
    other.apply(edited);
    EXPECT_EQ(stockText(database), row.stockAfterEdit);
    EXPECT_EQ(booksText(other.database), booksText(database));

    apply(cancel("inv-1"));
    other.apply(cancel("inv-1"));
    EXPECT_EQ(stockText(database), "") << "a cancel takes back what was moved";
    EXPECT_EQ(booksText(other.database), booksText(database));
    expectSoundBooks();
  }
}

TEST_F(LineStockEffectTest, TheCarriedEffectHoldsOverTheSourceLineRule) {
  // by this computer's rows the line comes from a challan that moved the
  // stock; the record says the sale moves it, and the record holds
  applyTwice(finalize("dc-1", bill("delivery_challan", {LineDraft{"dl1", trackedItem, 2000}})));
  applyTwice(finalize(
      "inv-1", carrying(bill("sale", {LineDraft{"sl1", trackedItem, 2000, 10000, {{"source_line_id", "dl1"}}}},
                             {{"number", 2}}),
                        {true})));
  EXPECT_EQ(rowsText(database, "SELECT source_id, qty_delta_milli FROM stock_movements WHERE kind = 'invoice'"),
            "sl1=-2000");
}

TEST_F(LineStockEffectTest, ARecordWithoutTheEffectKeepsEachComputersOwnRule) {
  OtherComputer other;
  other.setTracking(trackedItem, false);
  const SyncOp made = finalize("inv-1", bill("sale", {LineDraft{"l1", trackedItem, 2000}}));
  applyTwice(made);
  other.apply(made);
  EXPECT_EQ(stockText(database), "item-t=-2000");
  EXPECT_EQ(stockText(other.database), "");
}

TEST_F(LineStockEffectTest, LinesThatCarryNoEffectTakeTheOwnRuleBesideLinesThatCarryOne) {
  // each line keeps its own answer, whatever the lines around it carry
  Json payload = bill("sale", {LineDraft{"m1", trackedItem, 1000}, LineDraft{"m2", trackedItem, 2000},
                               LineDraft{"m3", untrackedItem, 3000}, LineDraft{"m4", trackedItem, 4000},
                               LineDraft{"m5", untrackedItem, 5000}});
  payload["lines"][0]["moves_stock"] = false;
  payload["lines"][3]["moves_stock"] = true;
  payload["lines"][4]["moves_stock"] = true;
  applyTwice(finalize("inv-1", payload));
  EXPECT_EQ(rowsText(database, "SELECT source_id, qty_delta_milli FROM stock_movements WHERE kind = 'invoice' "
                               "ORDER BY source_id"),
            "m2=-2000 m4=-4000 m5=-5000");
}

TEST_F(LineStockEffectTest, TheMakersRuleIsTheStoresRuleOnItsOwnItems) {
  applyTwice(finalize("dc-1", bill("delivery_challan", {LineDraft{"dl1", trackedItem, 2000}})));
  applyTwice(finalize("dc-2", bill("delivery_challan", {LineDraft{"dl2", trackedItem, 1000}},
                                   {{"reserves_stock", true}, {"number", 2}})));
  struct Case {
    std::string label;
    Json payload;
    std::vector<std::optional<bool>> effects;
  };
  const std::vector<Case> cases = {
      {"a sale",
       bill("sale", {LineDraft{"s1", trackedItem}, LineDraft{"s2", untrackedItem}, LineDraft{"s3", std::nullopt},
                     LineDraft{"s4", trackedItem, 1000, 10000, {{"source_line_id", "dl1"}}},
                     LineDraft{"s5", trackedItem, 1000, 10000, {{"source_line_id", "dl2"}}}}),
       {true, false, false, false, true}},
      {"a reserving challan", bill("delivery_challan", {LineDraft{"c1", trackedItem}}, {{"reserves_stock", true}}),
       {false}},
      {"a purchase", bill("purchase", {LineDraft{"p1", trackedItem}, LineDraft{"p2", untrackedItem}}),
       {true, false}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    records::InvoiceRecord record = records::InvoiceRecord::fromJson(row.payload);
    fixStockEffects(db(), record);
    std::vector<std::optional<bool>> effects;
    for (const records::InvoiceLineRecord& line : record.lines) effects.push_back(line.movesStock);
    EXPECT_EQ(effects, row.effects);
  }
}

TEST(InvoiceLineStockEffect, TheKeyComesLastOnlyWhenSetAndReadsBack) {
  const Json old = line(LineDraft{"l1", std::string(trackedItem)});
  const records::InvoiceLineRecord read = records::InvoiceLineRecord::fromJson(old);
  EXPECT_EQ(read.movesStock, std::nullopt);
  EXPECT_EQ(records::InvoiceLineRecord::fromJson(read.toJson()).toJson().dump(), read.toJson().dump());
  EXPECT_FALSE(read.toJson().contains("moves_stock"));

  for (const bool moves : {true, false}) {
    records::InvoiceLineRecord carried = read;
    carried.movesStock = moves;
    const Json json = carried.toJson();
    EXPECT_EQ(std::prev(json.end()).key(), "moves_stock");
    EXPECT_EQ(records::InvoiceLineRecord::fromJson(json), carried);
    EXPECT_EQ(records::InvoiceLineRecord::fromJson(json).toJson().dump(), json.dump());
  }

  Json mistyped = old;
  mistyped["moves_stock"] = "yes";
  EXPECT_THROW(records::InvoiceLineRecord::fromJson(mistyped), core::FormatError);
}

}  // namespace
}  // namespace tamvio::data::local::testing
