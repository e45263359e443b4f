/*
 * Exercises the detail cells of a bill row along the path a typed value takes: whether a row
 * offers the cell, whether the text is refused, how it is written to the row, and what the cell
 * starts from next time. Typed details land in the row's JSON details object, except the HSN code,
 * which the row holds outside it. A last test covers the read-only texts, which also draw on the
 * picked batch and the worked-out tax line.
 */
#include "features/bill/rules/row_details.h"

#include <gtest/gtest.h>

#include "domain/tax/tax_calculator.h"

namespace tamvio::features::billpage {
namespace {

// Slots 1 and 3 named ("Colour", "Size"), slot 2 blank.
domain::products::ProductSettings slotSettings() {
  return domain::products::ProductSettings::fromJson(R"([{"name": "Colour", "on": true}, {"name": ""},
                                                          {"name": "Size", "on": true}])",
                                                     std::nullopt);
}

// Nothing is put on the row itself, so its HSN and model cells fall back to the item's 6205 and
// SH-1. The two flags turn on batch and serial tracking.
BillRow detailedRow(bool batches = false, bool serials = false) {
  BillRow row;
  row.item = data::repositories::ItemStock{};
  row.item->item.id = "item-shirt";
  row.item->item.name = "Shirt";
  row.item->item.hsnSac = "6205";
  row.item->item.modelNo = "SH-1";
  row.item->item.trackBatches = batches;
  row.item->item.trackSerials = serials;
  return row;
}

TEST(RowDetailCells, ExistWhereTheRowCanTakeThem) {
  const auto settings = slotSettings();
  const BillRow plain = detailedRow();
  const BillRow tracked = detailedRow(true, true);
  BillRow typedRow;
  typedRow.typedName = "Loose thread";
  for (const char* key : {"hsn", "model_no", "mrp", "description", "field_1", "field_3"}) {
    EXPECT_TRUE(hasDetailCell(plain, key, settings)) << key;
    EXPECT_TRUE(hasDetailCell(tracked, key, settings)) << key;
  }
  // Slot 2 has a blank name, slot 7 is not in the settings, and price is not a detail.
  for (const char* key : {"field_2", "field_7", "price"}) EXPECT_FALSE(hasDetailCell(plain, key, settings)) << key;
  // Free text for batch, dates and serials is for rows whose item does not track them; a row
  // without an item but with a typed name qualifies too.
  for (const char* key : {"batch", "expiry", "mfg", "serials"}) {
    EXPECT_TRUE(hasDetailCell(plain, key, settings)) << key;
    EXPECT_TRUE(hasDetailCell(typedRow, key, settings)) << key;
    EXPECT_FALSE(hasDetailCell(tracked, key, settings)) << key;
    EXPECT_FALSE(hasDetailCell(BillRow{}, key, settings)) << key;  // an empty row has none
  }
}

TEST(RowDetailCells, TypingWritesTheRowAndTheCellStartsFromIt) {
  struct Case {
    const char* key;
    const char* typed;
    const char* startsBefore;
    const char* startsAfter;
    core::JsonObject details;  // null: none
  };
  // An MRP is stored in paise, so 499.5 becomes 49950. A month is stored as a full date: expiry
  // 3/27 as the last day, 2027-03-31, and manufacture 03/2025 as the first, 2025-03-01; both read
  // back as MM/YY. Text that does not parse, such as 4x or month 13, leaves the row without
  // details.
  const Case cases[] = {
      {"hsn", " 6109 ", "6205", "6109", nullptr},
      {"hsn", "", "6205", "6205", nullptr},  // none on the row: the item's again
      {"model_no", "SH-2", "SH-1", "SH-2", {{"model_no", "SH-2"}}},
      {"mrp", "499.5", "", "499.5", {{"mrp_paise", 49950}}},
      {"mrp", "4x", "", "", nullptr},
      {"description", " cotton ", "", "cotton", {{"description", "cotton"}}},
      {"batch", "B-7", "", "B-7", {{"batch", "B-7"}}},
      {"expiry", "3/27", "", "03/27", {{"expiry_on", "2027-03-31"}}},
      {"mfg", "03/2025", "", "03/25", {{"mfg_on", "2025-03-01"}}},
      {"expiry", "13/27", "", "", nullptr},
      {"serials", " 11, 12 ", "", "11, 12", {{"serial_text", "11, 12"}}},
      {"field_3", "XL", "", "XL", {{"fields", core::JsonObject::array({{{"name", "Size"}, {"value", "XL"}}})}}},
  };
  const auto settings = slotSettings();
  for (const Case& c : cases) {
    BillRow row = detailedRow();
    EXPECT_EQ(detailCellStart(row, c.key, settings), c.startsBefore) << c.key << " " << c.typed;
    typeDetailCell(row, c.key, c.typed, settings);
    EXPECT_EQ(detailCellStart(row, c.key, settings), c.startsAfter) << c.key << " " << c.typed;
    // A row with nothing to store must have no details at all, not an empty object.
    const std::optional<core::JsonObject> expected =
        c.details.is_null() ? std::nullopt : std::optional<core::JsonObject>(c.details);
    EXPECT_EQ(row.details, expected) << c.key << " " << c.typed;
  }
}

TEST(RowDetailCells, CustomFieldsStayInSlotOrderAndEmptyOnesGo) {
  const auto settings = slotSettings();
  BillRow row = detailedRow();
  row.details = core::JsonObject{
      {"fields", core::JsonObject::array({{{"name", "Size"}, {"value", "M"}}, {{"name", "Old slot"}, {"value", "x"}}})}};
  // Colour is typed after Size was stored but must land before it, following the slots. An entry
  // whose name matches no slot is kept, ahead of the others.
  typeDetailCell(row, "field_1", "Blue", settings);
  EXPECT_EQ(row.details->at("fields"),
            core::JsonObject::array({{{"name", "Old slot"}, {"value", "x"}},
                                     {{"name", "Colour"}, {"value", "Blue"}},
                                     {{"name", "Size"}, {"value", "M"}}}));
  EXPECT_EQ(detailCellStart(row, "field_3", settings), "M");
  // Blanks count as empty, so the entry is removed rather than stored with an empty value.
  typeDetailCell(row, "field_3", "  ", settings);
  typeDetailCell(row, "field_1", "", settings);
  EXPECT_EQ(row.details->at("fields"), core::JsonObject::array({{{"name", "Old slot"}, {"value", "x"}}}));
}

TEST(RowDetailCells, RefuseAnMrpOrMonthThatDoesNotRead) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"mrp", "12.50", false}, {"mrp", "12.345", true}, {"mrp", "  ", false},      {"expiry", "3/27", false},
      {"expiry", "march", true}, {"mfg", "00/25", true}, {"model_no", "anything", false},
  };
  // An empty cell is acceptable, while a third decimal or month 00 is refused.
  for (const auto& [key, text, refused] : cases) EXPECT_EQ(detailCellRefuses(key, text), refused) << key << " " << text;
}

TEST(RowCellTexts, ShowWhatTheRowItsBatchAndItsLineHold) {
  const auto settings = slotSettings();
  BillRow row = detailedRow(true, true);
  row.item->item.barcode = "8901234";
  row.item->item.brand = "Loom";
  row.batchId = "b2";
  row.serials = {"S1", "S2"};
  row.qtyMilli = 3000;
  row.details = core::JsonObject{{"mrp_paise", 12050}, {"description", "Blue"},
                                 {"fields", core::JsonObject::array({{{"name", "Size"}, {"value", "XL"}}})}};
  const std::vector<domain::batches::BatchStock> batches{{"b1", "OLD", "2024-01-31", 0, {}, {}},
                                                         {"b2", "B-77", "2025-03-31", 0, {}, "2024-11"}};
  // Amounts in paise for the whole line of three: the tax parts 90 + 90 show as ₹1.80, 1000 / 3
  // gives ₹3.33 before tax and 1180 / 3 gives ₹3.93 with it.
  const domain::tax::LineResult line{1000, 1800, 90, 90, 0, 1180};
  struct Case {
    const char* key;
    std::string text;
  };
  const Case cases[] = {
      {"code", "8901234"},        {"hsn", "6205"},          {"batch", "B-77"},       {"expiry", "03/25"},
      {"mfg", "11/24"},           {"mrp", "₹120.50"},      {"model_no", "SH-1"},    {"brand", "Loom"},
      {"description", "Blue"},    {"serials", "S1, S2"},    {"field_3", "XL"},       {"field_1", ""},
      {"source_no", ""},          {"gst_amt", "₹1.80"},    {"taxable", "₹10.00"},  {"price_before_tax", "₹3.33"},
      {"final_price", "₹3.93"},
  };
  for (const Case& c : cases) EXPECT_EQ(rowCellText(row, c.key, &line, batches, settings), c.text) << c.key;

  // Prices per unit divide by the quantity, so at zero they must stay blank.
  row.qtyMilli = 0;
  for (const char* key : {"price_before_tax", "final_price"}) {
    EXPECT_EQ(rowCellText(row, key, &line, batches, settings), "") << "no quantity: " << key;
  }
  for (const char* key : {"gst_amt", "taxable"}) {
    EXPECT_EQ(rowCellText(row, key, nullptr, batches, settings), "") << "no line: " << key;
  }
  // A batch id that is not in the list gives a blank cell, not the id.
  row.batchId = "gone";
  EXPECT_EQ(rowCellText(row, "batch", &line, batches, settings), "");
}

}  // namespace
}  // namespace tamvio::features::billpage
