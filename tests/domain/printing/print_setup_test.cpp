/*
 * Tests the stored bill-print settings: how PrintSetup reads them from JSON text, changes them by
 * copying and writes them back, and how PrintShow decides whether an element is printed. Reading
 * is lenient member by member, while members it does not recognise are carried along and written
 * out again. Copy labels and table columns are derived from the parsed setup, and paper format
 * codes are read separately.
 */
#include "domain/printing/print_setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "domain/printing/print_show.h"

namespace tamvio::domain::printing {
namespace {

// Both page parts are written in full, but columns, copies and bill_name appear just when they
// differ from unset. Some rows below drop the closing brace from this text to append such members.
const char* const defaultText =
    R"({"regular":{"design":"classic","color":"#1F3A93","top_space_mm":0,"show":{}},)"
    R"("thermal":{"design":"standard","bold":true,"extra_lines":0,"show":{}}})";

TEST(PrintSetup, ReadsStoredTextsAndWritesThemBack) {
  struct Row {
    const char* label;
    std::optional<std::string> stored;
    PrintSetup expected;
    std::string written;
  };
  PrintSetup full;
  // The colour is held with an opaque FF in front of its six digits and written without it, in
  // capitals: #ab12cd becomes 0xFFAB12CD, then #AB12CD. The note keeps its outer spaces in memory
  // and loses them when written.
  full.regular = RegularSetup{RegularDesign::distributor, 0xFFAB12CD, 12,
                              core::JsonObject::parse(R"({"logo":false,"party_balance":true})"), " Wholesale only "};
  full.thermal = ThermalSetup{ThermalDesign::detailed, false, 3, core::JsonObject::parse(R"({"gst":false})")};
  // The stored list has a third column, colour, whose key is not recognised and so is dropped. A
  // column without "on" is on, whereas a copy without "on" is off.
  full.columns = std::vector<TableColumn>{{"name", true, std::nullopt}, {"mrp", false, "M.R.P."}};
  full.copies = std::vector<BillCopy>{{"ORIGINAL", true}, {"  ", false}};
  full.billName = BillName::both;
  full.others = core::JsonObject::parse(R"({"extra":1})");

  // Here an empty column list is a choice of its own, different from an unset one, and must be
  // written as []. The empty copy object becomes a blank copy that is off, and the five-digit
  // colour falls back to the default.
  PrintSetup oddities;
  oddities.copies = std::vector<BillCopy>{{"", false}};
  oddities.columns = std::vector<TableColumn>{};

  // Codes are matched exactly, so "Modern" and "Business" fall back to the classic design and the
  // firm name. A colour without its hash and a columns value that is not an array fall back too.
  const std::vector<Row> rows{
      {"null", std::nullopt, PrintSetup{}, defaultText},
      {"empty", "", PrintSetup{}, defaultText},
      {"empty object", "{}", PrintSetup{}, defaultText},
      {"not an object", "[1,2]", PrintSetup{}, defaultText},
      {"everything set",
       R"({"regular":{"design":"distributor","color":"#ab12cd","top_space_mm":12,)"
       R"("show":{"logo":false,"party_balance":true},"top_note":" Wholesale only "},)"
       R"("thermal":{"design":"detailed","bold":false,"extra_lines":3,"show":{"gst":false}},)"
       R"("columns":[{"key":"name"},{"key":"colour"},{"key":"mrp","on":false,"label":"M.R.P."}],)"
       R"("copies":[{"on":true,"label":"ORIGINAL"},{"label":"  "}],"bill_name":"both","extra":1})",
       full,
       R"({"regular":{"design":"distributor","color":"#AB12CD","top_space_mm":12,)"
       R"("show":{"logo":false,"party_balance":true},"top_note":"Wholesale only"},)"
       R"("thermal":{"design":"detailed","bold":false,"extra_lines":3,"show":{"gst":false}},)"
       R"("columns":[{"key":"name","on":true},{"key":"mrp","on":false,"label":"M.R.P."}],)"
       R"("copies":[{"on":true,"label":"ORIGINAL"},{"on":false,"label":"  "}],"bill_name":"both","extra":1})"},
      {"lenient fallbacks",
       R"({"regular":{"design":"Modern","color":"1F3A93","top_space_mm":null,"show":[1],"top_note":null},)"
       R"("thermal":[],"columns":{},"copies":[{"on":null,"label":null}],"bill_name":"Business"})",
       PrintSetup{RegularSetup{}, ThermalSetup{}, std::nullopt, std::vector<BillCopy>{{"", false}}, BillName::firm},
       R"({"regular":{"design":"classic","color":"#1F3A93","top_space_mm":0,"show":{}},)"
       R"("thermal":{"design":"standard","bold":true,"extra_lines":0,"show":{}},)"
       R"("copies":[{"on":false,"label":""}]})"},
      {"an empty column list stays chosen", R"({"columns":[],"copies":[{}],"regular":{"color":"#12345"}})", oddities,
       std::string(defaultText).substr(0, std::string(defaultText).size() - 1) +
           R"(,"columns":[],"copies":[{"on":false,"label":""}]})"},
      {"bill name business", R"({"bill_name":"business"})",
       PrintSetup{RegularSetup{}, ThermalSetup{}, std::nullopt, std::nullopt, BillName::business},
       std::string(defaultText).substr(0, std::string(defaultText).size() - 1) + R"(,"bill_name":"business"})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const PrintSetup setup = PrintSetup::parse(row.stored);
    EXPECT_EQ(setup, row.expected);
    // Comparing the dumped text also fixes the member order, which comparing the parsed values
    // might not show.
    EXPECT_EQ(setup.toJson().dump(), row.written);
    // Writing may tidy the stored text once, as with the trimmed note, but reading and writing
    // again must change nothing more.
    EXPECT_EQ(PrintSetup::parse(row.written).toJson().dump(), row.written);
  }
}

// A newer version's members, or another area's, outlive a save by this one:
// whatever this version changes, they are written back as they were read.
TEST(PrintSetup, KeepsTheMembersItDoesNotKnowThroughEveryChange) {
  // Unrecognised members sit at three levels here: label_sheet and footer_art at the top, font in
  // the regular part and cut in the thermal part. They are written after the recognised members of
  // their own level.
  const char* stored =
      R"({"label_sheet":{"size":"small"},"regular":{"design":"bold","font":"serif","show":{"logo":false}},)"
      R"("thermal":{"cut":"partial","bold":false},"footer_art":[1,2]})";
  struct Case {
    const char* what;
    std::function<PrintSetup(const PrintSetup&)> change;
    const char* written;
  };
  const std::vector<Case> cases{
      {"read and written back", [](const PrintSetup& s) { return s; },
       R"({"regular":{"design":"bold","color":"#1F3A93","top_space_mm":0,"show":{"logo":false},"font":"serif"},)"
       R"("thermal":{"design":"standard","bold":false,"extra_lines":0,"show":{},"cut":"partial"},)"
       R"("label_sheet":{"size":"small"},"footer_art":[1,2]})"},
      {"the page-size part changed",
       [](const PrintSetup& s) {
         // The new regular part must be copied from s.regular. One built from scratch would lose
         // the stored font and the logo switch.
         return s.copyWith({.regular = s.regular.copyWith({.design = RegularDesign::modern, .topSpaceMm = 20})});
       },
       R"({"regular":{"design":"modern","color":"#1F3A93","top_space_mm":20,"show":{"logo":false},"font":"serif"},)"
       R"("thermal":{"design":"standard","bold":false,"extra_lines":0,"show":{},"cut":"partial"},)"
       R"("label_sheet":{"size":"small"},"footer_art":[1,2]})"},
      {"the roll part and the columns changed",
       [](const PrintSetup& s) {
         // Columns, unset until now, are written before label_sheet, since recognised members come
         // first even when added later.
         return s.copyWith({.thermal = s.thermal.copyWith({.bold = true}),
                            .columns = std::vector<TableColumn>{{"name", true, std::nullopt}}});
       },
       R"({"regular":{"design":"bold","color":"#1F3A93","top_space_mm":0,"show":{"logo":false},"font":"serif"},)"
       R"("thermal":{"design":"standard","bold":true,"extra_lines":0,"show":{},"cut":"partial"},)"
       R"("columns":[{"key":"name","on":true}],"label_sheet":{"size":"small"},"footer_art":[1,2]})"},
  };
  for (const Case& c : cases) {
    const std::string written = c.change(PrintSetup::parse(stored)).toJson().dump();
    EXPECT_EQ(written, c.written) << c.what;
    // Reading the result again shows that the carried members survive repeated saves, not just
    // one.
    EXPECT_EQ(PrintSetup::parse(written).toJson().dump(), written) << c.what << ", read again";
  }
}

// The text is shared with other computers and versions: a value of another
// type reads as its default, the rest of the setup as stored, and only text
// that is not JSON raises.
TEST(PrintSetup, AWrongTypeReadsAsItsDefault) {
  struct Case {
    const char* stored;
    std::function<bool(const PrintSetup&)> holds;
  };
  // Fallbacks differ by member: a column whose "on" is 1 stays on, but a copy whose "on" is the
  // text "true" is off. Elements that are not objects are left out of their list, and their
  // neighbours remain. The number 1.5 is not a whole millimetre count, so the space reads as 0.
  const std::vector<Case> cases{
      {R"({"regular":{"top_space_mm":"12","design":"bold"}})",
       [](const PrintSetup& s) { return s.regular.topSpaceMm == 0 && s.regular.design == RegularDesign::bold; }},
      {R"({"regular":{"top_space_mm":1.5}})", [](const PrintSetup& s) { return s.regular.topSpaceMm == 0; }},
      {R"({"regular":{"top_note":5}})", [](const PrintSetup& s) { return !s.regular.topNote; }},
      {R"({"thermal":{"bold":"yes","extra_lines":2}})",
       [](const PrintSetup& s) { return s.thermal.bold && s.thermal.extraLines == 2; }},
      {R"({"thermal":{"extra_lines":true}})", [](const PrintSetup& s) { return s.thermal.extraLines == 0; }},
      {R"({"columns":[3,{"key":"qty","on":false}]})",
       [](const PrintSetup& s) { return s.columns && s.columns->size() == 1 && !s.columns->front().on; }},
      {R"({"columns":[{"key":"qty","on":1}]})",
       [](const PrintSetup& s) { return s.columns && s.columns->size() == 1 && s.columns->front().on; }},
      {R"({"copies":["ORIGINAL",{"label":"SHOP","on":true}]})",
       [](const PrintSetup& s) { return s.copies && s.copies->size() == 1 && s.copies->front().label == "SHOP"; }},
      {R"({"copies":[{"label":1,"on":"true"}]})",
       [](const PrintSetup& s) { return s.copies && s.copies->front().label.empty() && !s.copies->front().on; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const PrintSetup setup = PrintSetup::parse(c.stored);
    EXPECT_TRUE(c.holds(setup));
    EXPECT_NO_THROW(PrintSetup::parse(setup.toJson().dump()));
  }
  // Broken JSON throws, unlike null or empty text, which give the default setup. Callers must be
  // ready for the exception.
  EXPECT_THROW(PrintSetup::parse("{regular"), nlohmann::json::parse_error);
  // A switch of the wrong type is kept as stored and reads as the design's default.
  const PrintSetup setup = PrintSetup::parse(R"({"regular":{"show":{"logo":"no","decimals":"yes","phone":false}}})");
  // The last three arguments fix the case to the page-size bill of a shop without GST, so just the
  // key and the stored switches vary.
  const auto on = [&](std::string_view key) {
    return PrintShow::on(key, setup.regular.show, setup.regular.design, false, ThermalDesign::standard, false);
  };
  // The expected value comes from defaultFor, so this keeps holding if the design's default for
  // the logo changes.
  EXPECT_EQ(on("logo"), PrintShow::defaultFor("logo", setup.regular.design, ThermalDesign::standard, false));
  EXPECT_EQ(on("decimals"), PrintShow::defaultFor("decimals", setup.regular.design, ThermalDesign::standard, false));
  // A proper boolean beside the two bad switches is still obeyed.
  EXPECT_FALSE(on("phone"));
  // The odd value is written back as the text "no"; it is ignored when deciding, not corrected in
  // storage.
  EXPECT_EQ(setup.toJson()["regular"]["show"]["logo"], "no");
}

TEST(PrintSetup, CopiesWithChanges) {
  const PrintSetup base = PrintSetup::parse(R"({"regular":{"top_note":"Note"},"copies":[{"on":true,"label":"A"}]})");
  // A member left out of the change keeps its old value, so the copies must come through
  // unchanged.
  const PrintSetup changed = base.copyWith({.billName = BillName::business});
  EXPECT_EQ(changed.billName, BillName::business);
  EXPECT_EQ(changed.copies, base.copies);
  EXPECT_EQ(base.copyWith({}).columns, std::nullopt);

  // A note of blanks removes the note, which leaving the member out cannot do: the colour change
  // below keeps "Note". Outer spaces of a real note stay until it is written as JSON.
  EXPECT_EQ(base.regular.copyWith({.topNote = "   "}).topNote, std::nullopt);
  EXPECT_EQ(base.regular.copyWith({.topNote = " New "}).topNote, " New ");
  EXPECT_EQ(base.regular.copyWith({.color = 0xFF000000u}).topNote, "Note");
  EXPECT_EQ(base.thermal.copyWith({.extraLines = 4}).extraLines, 4);
  // Had the copy started from a default-built part this would pass as well, since bold is on by
  // default; the carried-over note above is the stronger check.
  EXPECT_EQ(base.thermal.copyWith({.extraLines = 4}).bold, true);
}

TEST(PrintSetup, LabelsTheCopiesToPrint) {
  struct Row {
    const char* label;
    const char* stored;
    bool all;
    bool show;
    std::vector<std::optional<std::string>> labels;
  };
  // With labels switched off the result is one unlabelled copy, even when all are asked for. An
  // unset list gives both default labels, or the first alone when all is false. A list with no
  // copy that is on and has a label falls back to the original's label alone, not to both
  // defaults.
  const std::vector<Row> rows{
      {"labels switched off", "{}", true, false, {std::nullopt}},
      {"default copies, all", "{}", true, true, {"ORIGINAL FOR RECIPIENT", "DUPLICATE FOR TRANSPORTER"}},
      {"default copies, first", "{}", false, true, {"ORIGINAL FOR RECIPIENT"}},
      {"blank copy falls back", R"({"copies":[{"label":"  "}]})", true, true, {"ORIGINAL FOR RECIPIENT"}},
      {"on but blank falls back", R"({"copies":[{"label":" ","on":true}]})", true, true, {"ORIGINAL FOR RECIPIENT"}},
      {"own labels trimmed", R"({"copies":[{"label":" Shop ","on":true},{"label":"X"},{"label":"Party","on":true}]})",
       true, true, {"Shop", "Party"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(PrintSetup::parse(row.stored).copyLabels(row.all, row.show), row.labels);
  }
}

TEST(PrintSetup, ResolvesItsTableColumnsFromThePageSwitches) {
  // The two parts disagree about sno on purpose. The column comes out off, so the switch is taken
  // from the regular part.
  const PrintSetup setup = PrintSetup::parse(R"({"regular":{"show":{"sno":false}},"thermal":{"show":{"sno":true}}})");
  const auto columns = setup.tableColumns(products::ProductSettings());
  // Switched-off columns stay in the list with their flag false. The size is asserted first
  // because the next line indexes the list.
  ASSERT_EQ(columns.size(), 30u);
  EXPECT_EQ(columns[0], (TableColumn{"sno", false, std::nullopt}));
}

TEST(PrintShow, DecidesEachElement) {
  using R = RegularDesign;
  using T = ThermalDesign;
  // The design of the paper not in use is still passed in, so a row can show that it has no
  // influence: thermal picks between roll and regular.
  struct Row {
    const char* key;
    const char* switches;
    R regular;
    bool gstShop;
    T roll;
    bool thermal;
    bool printed;
  };
  // A true gstShop overrides a stored false for gst on a roll and for signature on a page, and a
  // stored false leaves address printed. By contrast phone obeys its switch. With no stored switch
  // the design decides: tax_summary is off for simple but on for bold, and on a roll just the
  // detailed design of those tried prints it. A key that is not recognised is printed.
  const std::vector<Row> rows{
      {"gst", R"({"gst":false})", R::classic, true, T::standard, true, true},
      {"gst", R"({"gst":false})", R::classic, false, T::standard, true, false},
      {"gst", "{}", R::classic, false, T::standard, true, false},
      {"gst", "{}", R::classic, false, T::detailed, true, true},
      {"signature", "{}", R::classic, true, T::standard, true, false},
      {"signature", R"({"signature":true})", R::classic, true, T::standard, true, true},
      {"signature", R"({"signature":false})", R::classic, true, T::standard, false, true},
      {"signature", "{}", R::classic, false, T::standard, false, true},
      {"party_balance", R"({"party_balance":true})", R::simple, false, T::compact, true, true},
      {"party_balance", "{}", R::classic, false, T::standard, false, false},
      {"tax_summary", "{}", R::simple, false, T::standard, false, false},
      {"tax_summary", "{}", R::bold, false, T::standard, false, true},
      {"tax_summary", "{}", R::simple, false, T::detailed, true, true},
      {"tax_summary", "{}", R::classic, false, T::standard, true, false},
      {"you_saved", "{}", R::classic, false, T::compact, true, false},
      {"you_saved", "{}", R::classic, false, T::compact, false, true},
      {"email", "{}", R::classic, false, T::detailed, true, false},
      {"tagline", "{}", R::classic, false, T::standard, false, true},
      {"copy_label", "{}", R::classic, true, T::standard, false, false},
      {"address", R"({"address":false})", R::classic, true, T::standard, true, true},
      {"phone", R"({"phone":false})", R::classic, true, T::standard, false, false},
      {"unknown_key", "{}", R::classic, false, T::standard, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.key) + " " + row.switches);
    // Switches are parsed from text for each row, as they would be in a stored setup, so "{}"
    // stands for nothing chosen.
    EXPECT_EQ(PrintShow::on(row.key, core::JsonObject::parse(row.switches), row.regular, row.gstShop, row.roll,
                            row.thermal),
              row.printed);
  }
}

TEST(BillFormat, ReadsDeviceCodes) {
  EXPECT_EQ(billFormatFrom("roll58"), BillFormat::roll58);
  EXPECT_EQ(billFormatFrom("a5"), BillFormat::a5);
  EXPECT_EQ(billFormatFrom("A4"), BillFormat::a4);
  // Codes are case-sensitive: "ROLL80" is not taken for roll80 and gives A4, the same fallback as
  // no code at all.
  EXPECT_EQ(billFormatFrom("ROLL80"), BillFormat::a4);
  EXPECT_EQ(billFormatFrom(std::nullopt), BillFormat::a4);
  EXPECT_EQ(billFormatCodes.code(BillFormat::roll80), "roll80");
}

}  // namespace
}  // namespace tamvio::domain::printing
