/*
 * Checks user-defined bill fields from their stored definition to the text shown on a bill.
 * BillFields::parse turns settings text into a map from slot to field, forKind narrows that map to
 * one kind of document, and values reads what was entered for a single bill. shown and printed
 * then join fields and values by slot, using display to format by type. Unusable slots are dropped
 * quietly, while some wrong types deeper inside a field raise. The typing patterns at the end
 * limit what may be entered in number boxes.
 */
#include "domain/billing/bill_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvio::domain::billing {
namespace {

// Writes the fields in map order, so the expected texts also pin the sorting by slot. Kinds are
// always listed, even when empty, but options appear only when there are some.
std::string describe(const BillFieldMap& fields) {
  std::string text;
  for (const auto& [slot, field] : fields) {
    text += slot + ":" + field.name + "/" + std::string(billFieldTypeCodes.code(field.type)) +
            (field.print ? "/print" : "") + "/kinds";
    for (const auto& kind : field.kinds) text += " " + kind;
    if (!field.options.empty()) {
      text += "/options";
      for (const auto& option : field.options) text += " " + option;
    }
    text += ";";
  }
  return text;
}

TEST(BillFields, ReadsDefinitionsAndWritesThemBack) {
  struct Row {
    const char* label;
    std::optional<std::string> stored;
    std::string fields;
    std::string written;  // slot to toJson, as the repository saves them
  };
  // Only a stored false turns printing off; null, a missing key and "no" all leave it on. An
  // unknown type such as "Date" becomes text, and text is left out when written. Options that are
  // not strings are skipped, so ["S",1,"M"] keeps S and M. A date field holds its options in
  // memory, but they are not written back. A blank or missing name, kinds that are not a list, and
  // slots 0 and 7 give no field at all.
  const std::vector<Row> rows{
      {"null", std::nullopt, "", "{}"},
      {"empty", "", "", "{}"},
      {"not an object", R"([{"name":"x"}])", "", "{}"},
      {"one bare slot", R"({"2":{"name":"Vehicle","kinds":["sale"]}})", "2:Vehicle/text/print/kinds sale;",
       R"({"2":{"name":"Vehicle","kinds":["sale"],"print":true}})"},
      {"all shapes",
       R"({"3":{"name":"Size","kinds":["sale","quotation"],"print":false,"type":"choice","options":["S",1,"M"]},)"
       R"("1":{"name":" Due ","kinds":[],"print":null,"type":"date","options":["ignored"]},)"
       R"("4":{"name":"Qty","kinds":["purchase"],"type":"number","options":null}})",
       "1: Due /date/print/kinds/options ignored;3:Size/choice/kinds sale quotation/options S M;4:Qty/number/print/kinds purchase;",
       R"({"1":{"name":" Due ","kinds":[],"print":true,"type":"date"},)"
       R"("3":{"name":"Size","kinds":["sale","quotation"],"print":false,"type":"choice","options":["S","M"]},)"
       R"("4":{"name":"Qty","kinds":["purchase"],"print":true,"type":"number"}})"},
      {"slots that hold no field",
       R"({"1":"x","2":{"name":"   ","kinds":[]},"3":{"kinds":[]},"4":{"name":"A"},"5":{"name":"B","kinds":"sale"},)"
       R"("6":{"name":7,"kinds":[]},"7":{"name":"Seven","kinds":[]},"0":{"name":"Zero","kinds":[]}})",
       "", "{}"},
      {"wrong case type and odd print", R"({"1":{"name":"D","kinds":[],"type":"Date","print":"no"}})",
       "1:D/text/print/kinds;", R"({"1":{"name":"D","kinds":[],"print":true}})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const BillFieldMap fields = BillFields::parse(row.stored);
    EXPECT_EQ(describe(fields), row.fields);
    core::JsonObject written = core::JsonObject::object();
    for (const auto& [slot, field] : fields) written[slot] = field.toJson();
    EXPECT_EQ(written.dump(), row.written);
    core::JsonObject again = core::JsonObject::object();
    // Reads the written form a second time: whatever parse dropped or filled in the first time
    // must come out unchanged now.
    for (const auto& [slot, field] : BillFields::parse(written.dump())) again[slot] = field.toJson();
    EXPECT_EQ(again.dump(), row.written);
  }
}

// A kinds value that is plain text merely drops the slot, yet a number inside the kinds list
// raises. Options differ too: a number inside the list is skipped, while text in place of the list
// raises.
TEST(BillFields, RaisesOnMalformedDefinitions) {
  EXPECT_THROW(BillFields::parse("{1"), nlohmann::json::parse_error);
  EXPECT_THROW(BillFields::parse(R"({"1":{"name":"A","kinds":[],"options":"S,M"}})"), nlohmann::json::type_error);
  EXPECT_THROW(BillFields::parse(R"({"1":{"name":"A","kinds":["sale",3]}})"), nlohmann::json::type_error);
  EXPECT_THROW(BillFields::values("[1"), nlohmann::json::parse_error);
}

TEST(BillFields, PicksTheFieldsOfAKind) {
  const auto fields = BillFields::parse(
      R"({"2":{"name":"B","kinds":["sale"]},"1":{"name":"A","kinds":["purchase","sale"]},"3":{"name":"C","kinds":[]}})");
  // The fields come back unchanged, so A still lists purchase although sale was asked for. C has
  // no kinds and is left out.
  EXPECT_EQ(describe(BillFields::forKind(fields, "sale")), "1:A/text/print/kinds purchase sale;2:B/text/print/kinds sale;");
  EXPECT_TRUE(BillFields::forKind(fields, "quotation").empty());
}

TEST(BillFields, ReadsValuesAndShowsThem) {
  // Blank text and values that are not strings, here slots 1 and 4, are dropped. Slot 9 is kept at
  // this stage even though no field is defined for it.
  const auto values = BillFields::values(R"({"1":"  ","2":"MH12 AB 1234","3":"2025-04-01","4":12,"9":"x","5":"12."})");
  EXPECT_EQ(values, (BillFieldValues{{"2", "MH12 AB 1234"}, {"3", "2025-04-01"}, {"5", "12."}, {"9", "x"}}));
  EXPECT_TRUE(BillFields::values(std::nullopt).empty());
  EXPECT_TRUE(BillFields::values("[\"a\"]").empty());

  const auto fields = BillFields::parse(
      R"({"2":{"name":"Vehicle","kinds":["sale"],"print":false},"5":{"name":"Boxes","kinds":["sale"],"type":"number"}})");
  // A value in slot 3 with no field left is still shown, labelled #3, so it does not vanish from
  // the bill. Slot 9 is not shown at all. The number 12. loses its bare trailing point.
  EXPECT_EQ(BillFields::shown(fields, values),
            (LabelledValues{{"Vehicle", "MH12 AB 1234"}, {"#3", "2025-04-01"}, {"Boxes", "12"}}));
  // Printing is stricter than showing: Vehicle has print off, and the value without a field is
  // left out as well.
  EXPECT_EQ(BillFields::printed(fields, values), (LabelledValues{{"Boxes", "12"}}));
}

TEST(BillFields, DisplaysValuesByType) {
  struct Row {
    BillFieldType type;
    const char* value;
    const char* shown;
  };
  // Text that does not fit its type is shown exactly as stored, so a day that does not exist, such
  // as 30 February, or a date with a line break after it is not reformatted. Text and choice
  // values are never interpreted, even when they look like a number or a date.
  const std::vector<Row> rows{
      {BillFieldType::date, "2025-04-01", "01/04/2025"},
      {BillFieldType::date, "2024-02-29", "29/02/2024"},
      {BillFieldType::date, "2025-02-30", "2025-02-30"},
      {BillFieldType::date, "1 April", "1 April"},
      {BillFieldType::date, "2025-04-01\n", "2025-04-01\n"},
      {BillFieldType::amount, "1250.5", "₹1,250.50"},
      {BillFieldType::amount, "a lot", "a lot"},
      {BillFieldType::number, "12.", "12"},
      {BillFieldType::number, "12.5", "12.5"},
      {BillFieldType::number, "", ""},
      {BillFieldType::text, "12.", "12."},
      {BillFieldType::choice, "2025-04-01", "2025-04-01"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    const BillField field{"F", {}, true, row.type, {}};
    EXPECT_EQ(BillFields::display(&field, row.value), row.shown);
  }
  // With no field to give a type the value stays as it is, point included, as it would for text.
  EXPECT_EQ(BillFields::display(nullptr, "12."), "12.");
}

TEST(BillFields, RestrictsTypedNumbers) {
  const auto& amount = BillFields::typing(BillFieldType::amount);
  const auto& number = BillFields::typing(BillFieldType::number);
  // The pattern has to accept unfinished input such as an empty box, a lone point or "5.", or
  // typing could not get past it.
  for (const char* good : {"", ".", "123456789012.34", "5.", "0.5"}) {
    SCOPED_TRACE(good);
    EXPECT_TRUE(amount.matches(good));
  }
  // An amount allows 12 digits before the point and 2 after it, so the 13-digit number and 1.234
  // fail. The match covers the whole text, including a final line break, and only ASCII digits
  // count.
  for (const char* bad : {"1234567890123", "1.234", "-1", "1,000", "12\n", "१२"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(amount.matches(bad));
  }
  // Numbers other than amounts may have three decimals, but not four.
  EXPECT_TRUE(number.matches("1.234"));
  EXPECT_FALSE(number.matches("1.2345"));
  // Compares addresses: typing must hand out a reference to one shared pattern, not a copy built
  // for the call.
  EXPECT_TRUE(&BillFields::typing(BillFieldType::date) == &number);
}

}  // namespace
}  // namespace tamvio::domain::billing
