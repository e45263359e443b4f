// The bulk update table's rules: cells read with the item form's checks,
// tax rates found among the business's own, the column filters, and the
// columns one save writes.
#include "features/items/bulk_update_rules.h"

#include <gtest/gtest.h>

#include "l10n/areas/items_tests.h"

namespace tamvio::features::items {
namespace {

using Value = domain::pricing::BulkEdits::Value;

// Checks the bulk table's rules as plain functions, with no window or database. A typed text goes
// through readBulkCell against the business's rates and becomes a value or a problem; storedValue
// and bulkCellText go the other way, from an item to the text in its cell. bulkRowShown filters on
// those texts, and bulkChanges turns the collected edits into one set of fields per item. Money is
// in paise and rates are in hundredths of a percent, so 120.50 is 12050 and 18 % is 1800.
data::local::TaxRate rate(const char* id, const char* label, std::int64_t bp, std::optional<std::string> kind = {},
                          bool active = true) {
  data::local::TaxRate r;
  r.id = id;
  r.label = label;
  r.rateBp = bp;
  r.supplyKind = std::move(kind);
  r.isActive = active;
  return r;
}

class BulkUpdateRulesTest : public ::testing::Test {
protected:
  // Has to stay declared before t, which refers to it: members are initialised in the order of
  // their declaration.
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::localizationsFor("en");
  const l10n::ItemsTestsTexts& t = l10n::ItemsTestsTexts::of(*texts);
  // An exempt kind at 0 % comes before the plain 0 %; an old 28 % is no longer in use.
  std::vector<data::local::TaxRate> rates{rate("exempt", "Exempt", 0, "exempt"), rate("r0", "GST 0%", 0),
                                          rate("r5", "GST 5%", 500), rate("r18", "GST 18%", 1800),
                                          rate("r28", "GST 28%", 2800, {}, false)};
};

TEST_F(BulkUpdateRulesTest, CellsAreReadAsTheItemFormReadsThem) {
  struct Case {
    BulkColumn column;
    const char* typed;
    // nullptr is a real value here and means the cell is accepted as empty. In refused cases this
    // field is not compared.
    Value value;          // when accepted
    std::string problem;  // when refused
  };
  const std::vector<Case> cases{
      {BulkColumn::salePrice, " 120.50 ", 12050, ""},
      {BulkColumn::salePrice, "", nullptr, t.invalidAmount()},  // the sale price is required
      {BulkColumn::salePrice, "-5", nullptr, t.invalidAmount()},
      {BulkColumn::salePrice, "12,5x", nullptr, t.invalidAmount()},
      {BulkColumn::purchasePrice, "", nullptr, ""},  // cleared
      {BulkColumn::mrp, "99.9", 9990, ""},
      {BulkColumn::gst, "18", "r18", ""},
      {BulkColumn::gst, "18 %", "r18", ""},
      {BulkColumn::gst, "gst 5%", "r5", ""},  // its label, in any case
      {BulkColumn::gst, "0", "r0", ""},       // the plain rate, not the exempt kind
      {BulkColumn::gst, "Exempt", "exempt", ""},
      {BulkColumn::gst, "7", nullptr, t.ipUnknownGst()},
      {BulkColumn::gst, "28", nullptr, t.ipUnknownGst()},  // no longer in use
      {BulkColumn::gst, "", nullptr, ""},
      {BulkColumn::hsn, "1006", "1006", ""},
      {BulkColumn::hsn, "12345678", "12345678", ""},
      {BulkColumn::hsn, "100", nullptr, t.invalidHsn()},
      {BulkColumn::hsn, "123456789", nullptr, t.invalidHsn()},
      {BulkColumn::hsn, "10O6", nullptr, t.invalidHsn()},
      {BulkColumn::category, "  Grocery ", "Grocery", ""},
      {BulkColumn::category, "  ", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(bulkColumnKey(c.column)) + " '" + c.typed + "'");
    const BulkCellRead read = readBulkCell(*texts, c.column, c.typed, rates);
    if (c.problem.empty()) {
      // Two levels are checked: whether there is a value at all says the text was accepted, and
      // the value inside may still be nullptr for a cleared cell.
      ASSERT_TRUE(read.value.has_value()) << read.problem;
      EXPECT_EQ(*read.value, c.value);
    } else {
      EXPECT_FALSE(read.value.has_value());
      EXPECT_EQ(read.problem, c.problem);
    }
  }
}

TEST_F(BulkUpdateRulesTest, CellsShowMoneyPlainAndRatesByLabel) {
  data::local::Item item;
  item.id = "i1";
  item.name = "Basmati";
  item.unit = "kg";
  item.salePricePaise = 12000;
  item.taxRateId = "r5";
  // Stored values are turned back into what a person reads: 12000 paise become 120.00, and the id
  // r5 becomes the label of that rate.
  EXPECT_EQ(bulkCellText(BulkColumn::salePrice, storedValue(item, BulkColumn::salePrice), rates), "120.00");
  EXPECT_EQ(bulkCellText(BulkColumn::gst, storedValue(item, BulkColumn::gst), rates), "GST 5%");
  // The item has no MRP, and its cell stays blank instead of showing 0.00.
  EXPECT_EQ(bulkCellText(BulkColumn::mrp, storedValue(item, BulkColumn::mrp), rates), "");
  EXPECT_EQ(bulkCellText(BulkColumn::unit, storedValue(item, BulkColumn::unit), rates), "kg");
  item.baseUnit = "bag";  // prices are per the base unit then
  EXPECT_EQ(bulkCellText(BulkColumn::unit, storedValue(item, BulkColumn::unit), rates), "bag");
  EXPECT_FALSE(bulkEditable(BulkColumn::name));
  EXPECT_FALSE(bulkEditable(BulkColumn::unit));
}

TEST_F(BulkUpdateRulesTest, EveryFilledFilterMustBeFoundIgnoringCase) {
  // One text per column in the order of BulkColumn; a filter is matched with the cell at the same
  // position.
  const std::array<std::string, kBulkColumns> cells{"Basmati Rice", "120.00", "", "", "GST 5%", "1006", "Grocery", "kg"};
  struct Case {
    // A case may list fewer filters than there are columns. The rest are left empty and hide
    // nothing.
    BulkFilters filters;
    bool shown;
  };
  const std::vector<Case> cases{
      {{}, true},
      {{"rice"}, true},
      {{"RICE", "120"}, true},
      {{"rice", "121"}, false},
      {{"", "", "", "", "", "", "groc"}, true},
      {{"", "", "", "", "", "", " groc "}, true},  // spaces around are no part of it
      {{"", "", "1"}, false},                      // an empty cell holds nothing
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(bulkRowShown(cells, cases[i].filters), cases[i].shown) << i;
}

TEST_F(BulkUpdateRulesTest, ASaveSendsOnlyWhatChangedAndEndsAnMrpDiscount) {
  data::local::Item linked;
  linked.id = "a";
  linked.salePricePaise = 9000;
  // The sale price is tied to the MRP by a discount of 10 %. A price typed by hand breaks that
  // tie, so the save also has to send null for the discount.
  linked.saleMrpDiscountBp = 1000;
  data::local::Item plain;
  plain.id = "b";
  plain.salePricePaise = 5000;
  plain.category = "Old";
  domain::pricing::BulkEdits edits;
  // The arguments are the item's id, the field, the new value and the stored one.
  edits.set("b", "category", "New", "Old");
  edits.set("a", "sale_price_paise", 9500, 9000);
  edits.set("b", "hsn_sac", "1006", nullptr);
  // The new value equals the stored one, so the earlier HSN edit is dropped and the field is
  // missing from what is sent for b.
  edits.set("b", "hsn_sac", nullptr, nullptr);  // typed back: nothing to send
  const auto changes = bulkChanges(edits, {linked, plain});
  ASSERT_EQ(changes.size(), 2u);
  // b comes first because it was edited first, although the item list passed in starts with a.
  EXPECT_EQ(changes[0].first, "b");
  EXPECT_EQ(changes[0].second.dump(), R"({"category":"New"})");
  EXPECT_EQ(changes[1].first, "a");
  // Compared as text, so the order of the fields counts as well, and any extra field would fail
  // the check.
  EXPECT_EQ(changes[1].second.dump(), R"({"sale_price_paise":9500,"sale_mrp_discount_bp":null})");
}

}  // namespace
}  // namespace tamvio::features::items
