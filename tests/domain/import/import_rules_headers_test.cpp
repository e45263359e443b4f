/*
 * Checks how ImportRules::matchHeaders turns a sheet's header row into a ColumnMap from zero-based
 * column index to field key, for products and for parties. Spelling, punctuation, currency marks
 * and Hindi forms are tried one header at a time, sample sheets and clashes as whole rows. A
 * column with an unknown header, or whose field an earlier column has taken, is absent from the
 * map. The field tables are checked for their size and their required fields.
 */
#include <gtest/gtest.h>

#include "domain/import/import_rules.h"

namespace tamvio::domain::import {
namespace {

TEST(ImportHeaders, ProductsSampleSheet) {
  EXPECT_EQ(ImportRules::matchHeaders({"Name", "Unit", "Sale price", "With tax", "GST %", "HSN", "Barcode", "Category",
                                       "MRP", "Purchase price"},
                                      ImportKind::products),
            (ColumnMap{{0, "name"}, {1, "unit"}, {2, "sale_price"}, {3, "with_tax"}, {4, "gst"}, {5, "hsn"},
                       {6, "barcode"}, {7, "category"}, {8, "mrp"}, {9, "purchase_price"}}));
}

// The three address headers must keep separate keys: "Billing address" is the plain address,
// beside shipping_address and gst_address.
TEST(ImportHeaders, PartiesSampleSheet) {
  EXPECT_EQ(ImportRules::matchHeaders({"Name", "Type", "Mobile", "GSTIN", "State", "Billing address", "Shipping address",
                                       "GST address", "PIN code", "Category"},
                                      ImportKind::parties),
            (ColumnMap{{0, "name"}, {1, "type"}, {2, "phone"}, {3, "gstin"}, {4, "state"}, {5, "address"},
                       {6, "shipping_address"}, {7, "gst_address"}, {8, "pincode"}, {9, "category"}}));
}

// Each header is matched alone, so a miss gives an empty map, not a column with an empty key. The
// kind decides too: "Code" is barcode for products and stays out for parties, while "Balance" is
// you_get for parties and stays out for products.
TEST(ImportHeaders, EverydayHeaders) {
  struct Case {
    const char* header;
    ImportKind kind;
    const char* key;  // "" when the column stays out
  };
  const std::vector<Case> cases{
      {"Item-Name", ImportKind::products, "name"},
      {"item_name", ImportKind::products, "name"},
      {"ITEM NAME", ImportKind::products, "name"},
      {"Item Names", ImportKind::products, ""},  // a plural not in the table
      {"Selling Price (Rs.)", ImportKind::products, "sale_price"},
      {"Price ₹", ImportKind::products, "sale_price"},
      {"MRP (rs)", ImportKind::products, "mrp"},
      {"Mrs", ImportKind::products, ""},  // "rs" inside a word stays
      {"Opening Stock*", ImportKind::products, "stock"},
      {"You'll Get", ImportKind::parties, "you_get"},
      {"You’ll Give", ImportKind::parties, "you_give"},
      {"Credit limit (Rs)", ImportKind::parties, "credit_limit"},
      {"GSTIN/UIN", ImportKind::parties, "gstin"},
      {"Code", ImportKind::products, "barcode"},
      {"Code", ImportKind::parties, ""},
      {"Balance", ImportKind::parties, "you_get"},
      {"Balance", ImportKind::products, ""},
      {"Serial No.", ImportKind::products, "serials"},
      {"IMEI #", ImportKind::products, "serials"},
      {"\xC2\xA0" "Batch\xC2\xA0" "No\xC2\xA0", ImportKind::products, "batch"},  // no-break spaces
      // Hindi
      {"नाम", ImportKind::products, "name"},
      {"सामान का नाम", ImportKind::products, "name"},
      {"बिक्री मूल्य", ImportKind::products, "sale_price"},
      {"जीएसटी %", ImportKind::products, "gst"},
      {"ग्राहक", ImportKind::parties, "name"},
      {"मोबाइल", ImportKind::parties, "phone"},
      {"लेना है", ImportKind::parties, "you_get"},
      {"उधार सीमा", ImportKind::parties, "credit_limit"},
      // Size with the nukta typed precomposed and as base + mark.
      {"\xE0\xA4\xB8\xE0\xA4\xBE\xE0\xA4\x87\xE0\xA5\x9B", ImportKind::products, "size"},
      {"\xE0\xA4\xB8\xE0\xA4\xBE\xE0\xA4\x87\xE0\xA4\x9C\xE0\xA4\xBC", ImportKind::products, "size"},
      // बड़ी इकाई with ड़ precomposed and decomposed.
      {"\xE0\xA4\xAC\xE0\xA5\x9C\xE0\xA5\x80 \xE0\xA4\x87\xE0\xA4\x95\xE0\xA4\xBE\xE0\xA4\x88", ImportKind::products, "base_unit"},
      {"\xE0\xA4\xAC\xE0\xA4\xA1\xE0\xA4\xBC\xE0\xA5\x80 \xE0\xA4\x87\xE0\xA4\x95\xE0\xA4\xBE\xE0\xA4\x88", ImportKind::products,
       "base_unit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const ColumnMap columns = ImportRules::matchHeaders({c.header}, c.kind);
    if (std::string_view(c.key).empty()) {
      EXPECT_TRUE(columns.empty());
    } else {
      EXPECT_EQ(columns, (ColumnMap{{0, c.key}}));
    }
  }
}

TEST(ImportHeaders, LeftmostColumnWinsAndEmptyHeadersAreSkipped) {
  // Columns 1 and 3 both mean sale_price, and 4 and 5 both mean name; the lower index keeps the
  // key. Columns 0, 2 and 6 hold nothing but punctuation and spaces at most, so they stay out.
  EXPECT_EQ(ImportRules::matchHeaders({"", "Rate", "--", "Price", "Item", "Name", " (%) "}, ImportKind::products),
            (ColumnMap{{1, "sale_price"}, {4, "name"}}));
}

TEST(ImportFields, TablesAreComplete) {
  // Adding or removing a field in either table changes these counts, so they must be changed with
  // it.
  EXPECT_EQ(ImportFields::of(ImportKind::products).size(), 27u);
  EXPECT_EQ(ImportFields::of(ImportKind::parties).size(), 13u);
  for (ImportKind kind : {ImportKind::products, ImportKind::parties}) {
    // The comparison works both ways: it fails when name stops being required and when another
    // field becomes required.
    for (const ImportField& field : ImportFields::of(kind)) EXPECT_EQ(field.required, field.key == "name") << field.key;
  }
  EXPECT_EQ(importKindNames.find("parties"), ImportKind::parties);
}

}  // namespace
}  // namespace tamvio::domain::import
