// Texts come back out of the PDF as text, in the fonts they were set in, and
// fitted texts keep to their widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

// Built once and shared by the document and the test that looks for its texts, so both see the
// same strings. The faces listed in the font test follow from these scripts and weights: a case in
// another face needs its entry there too.
const std::vector<ScriptCase>& scriptCases() {
  static const std::vector<ScriptCase> cases = {
      {"bold title", "Tax Invoice", {.size = 14, .bold = true}},
      {"Hindi shop name", "सुरेश किराना स्टोर्स", {.size = 14, .bold = true}},
      {"letter-spaced Hindi shop name", "गणेश किराना भंडार", {.size = 15, .bold = true, .letterSpacing = 1.5}},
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
  // Spaces go from both sides of the comparison, because letter spacing and line ends can put gaps
  // in the extracted text that the source does not have.
  std::string found = withoutSpaces(testing::pageText(pdf));
  for (const ScriptCase& c : scriptCases()) {
    SCOPED_TRACE(c.label);
    EXPECT_NE(found.find(withoutSpaces(c.text)), std::string::npos) << found;
  }
  // This shop name stands only in the table, so finding it proves that cell text comes back too.
  // With spaces removed, name and amount touch only if the row is read across.
  EXPECT_NE(found.find(withoutSpaces("জয় স্টোর₹99.50")), std::string::npos) << found;
}

TEST(PrintText, PdfPassesQpdfCheck) {
  SKIP_WITHOUT_TOOL("qpdf");
  testing::ToolRun check = testing::runOnPdf(scriptDocument(), {"qpdf", "--check", "{}"});
  // qpdf exits with 0 only when it has neither errors nor warnings to report.
  EXPECT_EQ(check.status, 0) << check.out;
}

TEST(PrintText, EveryScriptsFontIsEmbeddedAsSubset) {
  SKIP_WITHOUT_TOOL("pdffonts");
  std::vector<testing::FontRow> listed = testing::fonts(scriptDocument());
  for (const char* face : {"NotoSans-Regular", "NotoSans-Bold", "NotoSansDevanagari-Regular",
                           "NotoSansDevanagari-Bold", "NotoSansBengali-Regular", "NotoSansGujarati-Bold",
                           "LiberationMono", "LiberationMono-Bold"}) {
    SCOPED_TRACE(face);
    // A subset's name has a tag and a plus before the face name. Comparing all that follows the
    // plus keeps "LiberationMono" from matching "LiberationMono-Bold"; a name without a plus never
    // matches.
    auto row = std::find_if(listed.begin(), listed.end(), [&](const testing::FontRow& r) {
      auto plus = r.name.find('+');
      return plus != std::string::npos && r.name.substr(plus + 1) == face;
    });
    // Must stop the test here, since the next checks dereference the iterator.
    ASSERT_NE(row, listed.end());
    EXPECT_TRUE(row->embedded);
    EXPECT_TRUE(row->subset);
    EXPECT_TRUE(row->unicode);
  }
  // Covers fonts outside the list above as well, such as one picked as a fallback.
  for (const testing::FontRow& r : listed) EXPECT_TRUE(r.embedded) << r.name;
}

// One text in a slot `width` wide at the page's left margin (20 pt).
std::string slotPdf(const Block& slot, double width) {
  return renderSections({{.format = PageFormat::a4().withMargins(Insets::all(20)),
                          .content = {row({slot.width(width)})}}});
}

std::vector<testing::Word> wordsOfSlot(const Block& slot, double width) {
  return testing::words(slotPdf(slot, width));
}

// The extents start inside out so that the first word sets both. The height is that of the tallest
// single word, not of all lines together; with no words, lines stays 0.
struct Span {
  double xMin = 1e9, xMax = -1e9, height = 0;
  int lines = 0;
  std::string text;
};

// Sums up the words of one page, which must come in reading order. A word opens a new line when
// its middle lies below the current line's bottom: after a line ending at 36, a word from 21 to 35
// (middle 28) stays on it, and one from 34 to 50 (middle 42) starts the next.
Span spanOf(const std::vector<testing::Word>& words) {
  Span s;
  double lineBottom = -1;
  for (const testing::Word& w : words) {
    s.xMin = std::min(s.xMin, w.xMin);
    s.xMax = std::max(s.xMax, w.xMax);
    s.height = std::max(s.height, w.yMax - w.yMin);
    // Words of another font stand a little higher or lower on the same line,
    // and the boxes of two lines may overlap a little.
    if ((w.yMin + w.yMax) / 2 > lineBottom) {
      ++s.lines;
      lineBottom = w.yMax;
    }
    // A taller word later in the line pushes its bottom down, so the words after it are measured
    // against the full line.
    lineBottom = std::max(lineBottom, w.yMax);
    s.text += withoutSpaces(w.text);
  }
  return s;
}

// The rightmost inked column of the first page, rendered.
int inkRight(const std::string& pdf) {
  testing::Grey page = testing::render(pdf, 1);
  // Stays -1 when the page has no ink.
  int right = -1;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.at(x, y) < 160) right = std::max(right, x);
  return right;
}

struct FitCase {
  const char* label;
  std::string text;
  TextOptions options;
  int lines;
  bool smaller;  // than the same text set without fitting
};

// A cut text shows "…" but keeps its whole text in the PDF's text layer
// (cairo writes what a glyph stands for): a search finds the whole name. So
// its width is checked on the rendered page.
TEST(PrintText, FittedTextsKeepToTheirWidth) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdftoppm");
  const double width = 90;
  const std::string longName = "Extraordinarily long item name";
  const std::vector<FitCase> cases = {
      {"shrink a long name", longName, {.fit = Fit::shrink}, 1, true},
      {"shrink never enlarges", "Rice", {.fit = Fit::shrink}, 1, false},
      {"shrink puts lines on one", "Rice\nand dal", {.fit = Fit::shrink}, 1, false},
      {"ellipsis cuts a long name", longName, {.fit = Fit::ellipsis}, 1, false},
      {"ellipsis leaves a short name", "Rice", {.fit = Fit::ellipsis}, 1, false},
      {"wrap breaks between words", longName, {}, 2, false},
      {"wrap up to two lines", "one two three four five six seven eight nine ten eleven twelve", {.maxLines = 2},
       2, false},
  };
  // Each text is set twice in the same style, once fitted in the narrow slot and once unfitted, so
  // a difference in word height can come only from the fitting.
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.label);
    TextStyle style{.size = 12};
    std::string pdf = slotPdf(text(c.text, style, c.options), width);
    Span fitted = spanOf(testing::words(pdf));
    // 1000 pt is wider than the page, so nothing wraps for lack of room. Only the word height of
    // this setting is used.
    Span plain = spanOf(wordsOfSlot(text(c.text, style, {.fit = Fit::wrap}), 1000));
    EXPECT_EQ(fitted.text, withoutSpaces(c.text));
    EXPECT_EQ(fitted.lines, c.lines);
    EXPECT_GE(fitted.xMin, 20 - 0.5);
    // The slot runs from 20 to 110, so the last inked pixel column may be 110 at most.
    EXPECT_LE(inkRight(pdf), 20 + width + 0.5);
    if (c.smaller) {
      EXPECT_LT(fitted.height, plain.height - 1);
    } else {
      // Wrapping, cutting and a shrink that is not needed must leave the font size alone.
      EXPECT_NEAR(fitted.height, plain.height, 0.1);
    }
  }
}

struct AlignCase {
  Align align;
  Fit fit;
  double centre;  // expected middle of the word, from the slot's left edge (slot 200 wide)
};

TEST(PrintText, AlignmentHoldsForEveryFit) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const std::vector<AlignCase> cases = {
      {Align::start, Fit::wrap, 0}, {Align::centre, Fit::wrap, 100}, {Align::end, Fit::wrap, 200},
      {Align::start, Fit::ellipsis, 0}, {Align::centre, Fit::ellipsis, 100}, {Align::end, Fit::ellipsis, 200},
      {Align::start, Fit::shrink, 0}, {Align::centre, Fit::shrink, 100}, {Align::end, Fit::shrink, 200},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.align)) + " / " + std::to_string(static_cast<int>(c.fit)));
    Span s = spanOf(wordsOfSlot(text("Total", {}, {.align = c.align, .fit = c.fit}), 200));
    double wordWidth = s.xMax - s.xMin;
    // The middle of a word cannot come closer to the slot's edge than half its width. For a word
    // 30 wide the centres 0, 100 and 200 become 15, 100 and 185, then 20 is added for the page
    // margin. The word must be no wider than the slot, as std::clamp needs its lower bound not
    // above the upper one.
    double expected = 20 + std::clamp(c.centre, wordWidth / 2, 200 - wordWidth / 2);
    EXPECT_NEAR((s.xMin + s.xMax) / 2, expected, 1.5);
  }
}

TEST(PrintText, LetterSpacingWidensEveryGap) {
  SKIP_WITHOUT_TOOL("pdftotext");
  Span tight = spanOf(wordsOfSlot(text("INVOICE", {}), 400));
  Span spaced = spanOf(wordsOfSlot(text("INVOICE", {.letterSpacing = 4}), 400));
  // Six gaps between seven letters, and perhaps one after the last.
  EXPECT_GE(spaced.xMax - spaced.xMin, tight.xMax - tight.xMin + 6 * 4 - 0.5);
  // At 4 pt a gap the word grows by 24 to 28 pt, with half a point of slack either way.
  EXPECT_LE(spaced.xMax - spaced.xMin, tight.xMax - tight.xMin + 7 * 4 + 0.5);
  // Wide gaps may make pdftotext split the word; spanOf joins the pieces again.
  EXPECT_EQ(spaced.text, "INVOICE");
}

TEST(PrintText, RunsKeepTheirOwnStylesInOneLine) {
  SKIP_WITHOUT_TOOL("pdftotext");
  // Inside a TEST body a plain Run would name the member function of gtest's Test class, so the
  // type is written with its namespace.
  std::vector<print::Run> runs{{"M/s. ", {.size = 10}}, {"सुरेश किराना", {.size = 10, .bold = true}},
                        {" (Pune)", {.size = 7, .colour = {117, 117, 117}}}};
  std::vector<testing::Word> found = wordsOfSlot(text(runs), 400);
  Span s = spanOf(found);
  EXPECT_EQ(s.lines, 1);
  EXPECT_EQ(s.text, withoutSpaces("M/s. सुरेश किराना (Pune)"));
  // front() and back() below need at least one word.
  ASSERT_FALSE(found.empty());
  // The last word belongs to the 7 pt run and the first to the 10 pt run, so its box must be lower
  // in height.
  EXPECT_LT(found.back().yMax - found.back().yMin, found.front().yMax - found.front().yMin);
}

}  // namespace
}  // namespace tamvio::print
