// Texts come back out of the PDF as text, in the fonts they were set in, and
// fitted texts keep to their widths.
#include <gtest/gtest.h>

#include <algorithm>

#include "pdf_tools.h"
#include "print/document.h"
#include "print_test_support.h"

namespace tamvio::print {
namespace {

using testing::renderSections;
using testing::withoutSpaces;

struct ScriptCase {
  const char* label;
  std::string text;
  TextStyle style;
};

const std::vector<ScriptCase>& scriptCases() {
  static const std::vector<ScriptCase> cases = {
      {"bold title", "Tax Invoice", {.size = 14, .bold = true}},
      {"Hindi shop name", "सुरेश किराना स्टोर्स", {.size = 14, .bold = true}},
      {"Marathi address", "गणेश नगर, पुणे ४११००१", {}},
      {"Bengali shop name", "শ্যামল বস্ত্রালয়", {.size = 12}},
      {"Gujarati shop name", "જયશ્રી ટ્રેડર્સ", {.bold = true}},
      {"rupee amount", "₹1,23,456.78", {.size = 10}},
      {"monospaced amount", "Net Amount 1,23,456.78", {.family = families::mono}},
      {"monospaced Hindi name", "M/s. सुरेश किराना", {.family = families::mono, .bold = true}},
  };
  return cases;
}

std::string scriptDocument() {
  std::vector<Block> content;
  for (const ScriptCase& c : scriptCases()) content.push_back(text(c.text, c.style));
  // Inside table cells too: the copies of a bill print their names there.
  content.push_back(table({.columns = {Width::flex(2), Width::content()},
                           .rows = {{{text("सुरेश किराना स्टोर्स"), text("₹1,23,456.78")}},
                                    {{text("জয় স্টোর"), text("₹99.50")}}},
                           .cellPadding = Insets::all(3)}));
  return renderSections({{.format = PageFormat::a4().withMargins(Insets::all(28)), .content = content}});
}

TEST(PrintText, ShapedIndicTextComesBackAsText) {
  SKIP_WITHOUT_TOOL("pdftotext");
  std::string pdf = scriptDocument();
  std::string found = withoutSpaces(testing::pageText(pdf));
  for (const ScriptCase& c : scriptCases()) {
    SCOPED_TRACE(c.label);
    EXPECT_NE(found.find(withoutSpaces(c.text)), std::string::npos) << found;
  }
  EXPECT_NE(found.find(withoutSpaces("জয় স্টোর₹99.50")), std::string::npos) << found;
}

TEST(PrintText, PdfPassesQpdfCheck) {
  SKIP_WITHOUT_TOOL("qpdf");
  testing::ToolRun check = testing::runOnPdf(scriptDocument(), {"qpdf", "--check", "{}"});
  EXPECT_EQ(check.status, 0) << check.out;
}

TEST(PrintText, EveryScriptsFontIsEmbeddedAsSubset) {
  SKIP_WITHOUT_TOOL("pdffonts");
  std::vector<testing::FontRow> listed = testing::fonts(scriptDocument());
  for (const char* face : {"NotoSans-Regular", "NotoSans-Bold", "NotoSansDevanagari-Regular",
                           "NotoSansDevanagari-Bold", "NotoSansBengali-Regular", "NotoSansGujarati-Bold",
                           "LiberationMono", "LiberationMono-Bold"}) {
    SCOPED_TRACE(face);
    auto row = std::find_if(listed.begin(), listed.end(), [&](const testing::FontRow& r) {
      auto plus = r.name.find('+');
      return plus != std::string::npos && r.name.substr(plus + 1) == face;
    });
    ASSERT_NE(row, listed.end());
    EXPECT_TRUE(row->embedded);
    EXPECT_TRUE(row->subset);
    EXPECT_TRUE(row->unicode);
  }
  for (const testing::FontRow& r : listed) EXPECT_TRUE(r.embedded) << r.name;
}

}  // namespace
}  // namespace tamvio::print
