// Page formats, rolls, fixed pages, page breaks, running headers and footers
// numbered over all sections, and the document's metadata.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "pdf_tools.h"
#include "print/document.h"
#include "print/print_error.h"
#include "print_test_support.h"

namespace tamvio::print {
namespace {

using testing::renderSections;
using testing::Word;

// A space follows each word, the last one too, so a page of One and Two gives "One Two " and
// callers compare with that trailing space.
std::string joined(const std::vector<Word>& words, int page) {
  std::string text;
  for (const Word& w : words)
    if (w.page == page) text += w.text + " ";
  return text;
}

// Page 0 searches all pages. The result points into the caller's vector, so it holds only while
// that vector is neither changed nor destroyed; it is null when no word matches.
const Word* findWord(const std::vector<Word>& words, const std::string& text, int page = 0) {
  auto found = std::find_if(words.begin(), words.end(),
                            [&](const Word& w) { return w.text == text && (page == 0 || w.page == page); });
  return found == words.end() ? nullptr : &*found;
}

struct FormatCase {
  const char* label;
  PageFormat format;
  // In points: 50 mm is 50 * 72 / 25.4 = 141.73.
  double width, height;
};

TEST(PrintPages, PageFormatsGiveTheirSizes) {
  SKIP_WITHOUT_TOOL("pdfinfo");
  const std::vector<FormatCase> cases = {
      {"A4", PageFormat::a4(), 595.28, 841.89},
      {"A5", PageFormat::a5(), 419.53, 595.28},
      {"A4 landscape", PageFormat::a4().landscape(), 841.89, 595.28},
      {"A5 landscape", PageFormat::a5().landscape(), 595.28, 419.53},
      {"label 50 x 25 mm", {mm(50), mm(25)}, 141.73, 70.87},
  };
  std::vector<Section> sections;
  // All formats go into one document, a section of one page each, so page i belongs to case i, and
  // one document has to carry pages of different sizes.
  for (const FormatCase& c : cases) sections.push_back({.format = c.format, .content = {text(c.label)}});
  std::vector<testing::PageSize> sizes = testing::pageSizes(renderSections(sections));
  ASSERT_EQ(sizes.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_NEAR(sizes[i].width, cases[i].width, 0.01);
    EXPECT_NEAR(sizes[i].height, cases[i].height, 0.01);
  }
}

struct RollCase {
  const char* label;
  std::vector<Block> content;
  PageBlock header, footer;
  // In points, with header and footer counted in but not the page's margins.
  double contentHeight;
};

TEST(PrintPages, RollPageIsAsTallAsItsContent) {
  SKIP_WITHOUT_TOOL("pdfinfo");
  const double margin = mm(2);
  // Makes a header or footer of a known height, the same on each page, so that it can be added up
  // exactly.
  auto fixed = [](double h) { return [h](const PageInfo&) -> std::optional<Block> { return space(0, h); }; };
  // The sums are 100 + (5 + 30 + 5) = 140, then 12 + 60 + 20 = 92, then 3 * 10 + 2 * 4 = 38, as
  // the gaps stand only between blocks.
  const std::vector<RollCase> cases = {
      {"spaces and a padded box", {space(0, 100), box(space(0, 30), {.padding = Insets::all(5)})}, {}, {}, 140},
      {"with a header and a footer", {space(0, 60)}, fixed(12), fixed(20), 92},
      {"a column with gaps", {column({space(0, 10), space(0, 10), space(0, 10)}, {.gap = 4})}, {}, {}, 38},
      {"nothing at all", {}, {}, {}, 0},
  };
  std::vector<Section> sections;
  for (const RollCase& c : cases)
    sections.push_back({.format = PageFormat::roll(mm(72)).withMargins(Insets::all(margin)),
                        .content = c.content,
                        .header = c.header,
                        .footer = c.footer});
  std::vector<testing::PageSize> sizes = testing::pageSizes(renderSections(sections));
  ASSERT_EQ(sizes.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_NEAR(sizes[i].width, 204.09, 0.01);
    // A section without content still makes a page, just its two margins high: 2 * 5.67 = 11.34
    // points.
    EXPECT_NEAR(sizes[i].height, cases[i].contentHeight + 2 * margin, 0.011);
  }
}

TEST(PrintPages, RollTextEndsAtItsLastLine) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  std::string pdf = renderSections({{.format = PageFormat::roll(mm(48)).withMargins(Insets::all(mm(2))),
                                     .content = testing::numberedLines("Item", 30, 8)}});
  std::vector<testing::PageSize> sizes = testing::pageSizes(pdf);
  std::vector<Word> found = testing::words(pdf);
  // Thirty lines must stay on a single page: a roll grows instead of breaking.
  ASSERT_EQ(sizes.size(), 1u);
  const Word* last = findWord(found, "30");
  ASSERT_NE(last, nullptr);
  // The last line's box ends within its descent of the bottom margin.
  double bottom = sizes[0].height - mm(2);
  // The first bound catches text running into the margin, the second blank paper left under the
  // last line.
  EXPECT_LE(last->yMax, bottom + 0.5);
  EXPECT_GE(last->yMax, bottom - 4);
}

struct NumberingCase {
  const char* label;
  int copies;
  // Made by explicit breaks, not by text running over, so the total is known beforehand.
  int pagesPerCopy;
};

// Copies are sections of one document: every page counts in "Page N of M",
// and the running header starts on the document's second page.
TEST(PrintPages, PageNumbersRunOverAllCopies) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  const std::vector<NumberingCase> cases = {
      {"one copy of one page", 1, 1},
      {"two copies of one page", 2, 1},
      {"three copies of two pages", 3, 2},
      {"two copies of three pages", 2, 3},
  };
  for (const NumberingCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Section> sections;
    for (int copy = 1; copy <= c.copies; ++copy) {
      std::vector<Block> content;
      for (int part = 1; part <= c.pagesPerCopy; ++part) {
        if (part > 1) content.push_back(pageBreak());
        content.push_back(text("Copy" + std::to_string(copy) + " part" + std::to_string(part)));
      }
      sections.push_back({
          .format = PageFormat::a5().withMargins(Insets::all(20)),
          .content = content,
          .header = [](const PageInfo& p) -> std::optional<Block> {
            // The number counts through the document, sectionPage within the copy. The first page
            // of the second copy therefore does have a head, and it starts again at 1.
            if (p.number == 1) return std::nullopt;
            return text("Running head " + std::to_string(p.sectionPage) + "/" + std::to_string(p.sectionPages));
          },
          .footer = [](const PageInfo& p) -> std::optional<Block> {
            return text("Page " + std::to_string(p.number) + " of " + std::to_string(p.count), {.size = 8},
                        {.align = Align::end});
          },
      });
    }
    std::string pdf = renderSections(sections);
    int total = c.copies * c.pagesPerCopy;
    ASSERT_EQ(testing::pageSizes(pdf).size(), static_cast<std::size_t>(total));
    for (int page = 1; page <= total; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      std::string found = testing::pageText(pdf, page);
      // With two pages per copy, page 4 gives copy 3 / 2 + 1 = 2 and part 3 % 2 + 1 = 2.
      int copy = (page - 1) / c.pagesPerCopy + 1, part = (page - 1) % c.pagesPerCopy + 1;
      EXPECT_NE(found.find("Page " + std::to_string(page) + " of " + std::to_string(total)), std::string::npos)
          << found;
      EXPECT_NE(found.find("Copy" + std::to_string(copy) + " part" + std::to_string(part)), std::string::npos)
          << found;
      std::string head = "Running head " + std::to_string(part) + "/" + std::to_string(c.pagesPerCopy);
      // One comparison checks both ways: the head must be there after page 1 and missing on it.
      EXPECT_EQ(found.find(head) != std::string::npos, page > 1) << found;
    }
  }
}

TEST(PrintPages, FlowingContentStartsUnderEachPagesHeader) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  const double margin = 20, headerHeight = 60;
  std::string pdf = renderSections({{
      .format = PageFormat::a5().withMargins(Insets::all(margin)),
      .content = testing::numberedLines("Line", 80),
      .header = [&](const PageInfo& p) -> std::optional<Block> {
        if (p.number == 1) return std::nullopt;
        // The set height makes the header 60 points tall whatever a line of text measures, so the
        // top of the content can be computed below.
        return column({text("Continued"), space(0, headerHeight - 20)}).height(headerHeight);
      },
      .footer = [](const PageInfo& p) -> std::optional<Block> { return text("Folio " + std::to_string(p.number)); },
  }});
  std::vector<Word> found = testing::words(pdf);
  int pages = static_cast<int>(testing::pageSizes(pdf).size());
  ASSERT_GE(pages, 3);
  std::map<int, int> seen;
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const Word* folio = findWord(found, "Folio", page);
    ASSERT_NE(folio, nullptr);
    // Page 1 has no header and gives that room to the content: lines start at 20 there and at 80
    // on later pages.
    double top = page == 1 ? margin : margin + headerHeight;
    for (const Word& w : found) {
      if (w.page != page || w.text != "Line") continue;
      EXPECT_GE(w.yMin, top - 0.5);
      EXPECT_LE(w.yMax, folio->yMin + 0.5);  // never under the footer
    }
  }
  // Every line once, in order across the pages.
  int expected = 1, lastPage = 1;
  // Stops one short of the end, because each "Line" is read together with the word after it, its
  // number.
  for (std::size_t i = 0; i + 1 < found.size(); ++i) {
    if (found[i].text != "Line") continue;
    EXPECT_EQ(found[i + 1].text, std::to_string(expected));
    EXPECT_GE(found[i].page, lastPage);
    lastPage = found[i].page;
    ++expected;
  }
  // The count ends one past the last line, so lines missing at the end fail here although the loop
  // saw nothing wrong.
  EXPECT_EQ(expected, 81);
}

TEST(PrintPages, FixedPagePutsItsFootAtTheBottom) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  const double margin = 20, height = PageFormat::a5().height;
  std::string pdf = renderSections({{
      .format = PageFormat::a5().withMargins(Insets::all(margin)),
      .content = {text("Top"), fill(1), text("Middle"), fill(3), text("Foot")},
      .flow = Flow::fixedPage,
  }});
  // The fills stretch over what is left of this page and must not push the foot onto a second one.
  ASSERT_EQ(testing::pageSizes(pdf).size(), 1u);
  std::vector<Word> found = testing::words(pdf);
  const Word *top = findWord(found, "Top"), *middle = findWord(found, "Middle"), *foot = findWord(found, "Foot");
  ASSERT_TRUE(top && middle && foot);
  EXPECT_LE(foot->yMax, height - margin + 0.5);
  EXPECT_GE(foot->yMax, height - margin - 6);
  // The room left over, E, is shared 1 : 3 between the two fills: with L
  // the height of a line, the tops stand L + E/4 and L + 3E/4 apart, and
  // three lines and E fill the page between its margins.
  double above = middle->yMin - top->yMin, below = foot->yMin - middle->yMin;
  // The difference below - above is 3E/4 - E/4 = E/2, which doubled gives E; taking E/4 from above
  // leaves L.
  double extra = 2 * (below - above), line = above - extra / 4;
  // Makes sure there is real room to share, out of the 595.28 - 40 = 555.28 points between the
  // margins.
  EXPECT_GT(extra, 400);
  EXPECT_NEAR(3 * line + extra, height - 2 * margin, 0.5);
}

TEST(PrintPages, FixedPageFlowsWhenItsContentIsTooTall) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  std::vector<Block> content = testing::numberedLines("Line", 70);
  // The fill stays in the content when the section flows, and the signature after it must still
  // come out, on the last page.
  content.push_back(fill());
  content.push_back(text("Signature"));
  std::string pdf = renderSections({{
      .format = PageFormat::a5().withMargins(Insets::all(20)),
      .content = content,
      .flow = Flow::fixedPage,
  }});
  int pages = static_cast<int>(testing::pageSizes(pdf).size());
  EXPECT_GE(pages, 2);
  std::string all = testing::pageText(pdf);
  for (int i = 1; i <= 70; ++i) {
    std::string line = "Line " + std::to_string(i) + "\n";
    EXPECT_NE(all.find(line), std::string::npos) << line;
    // The first and the last match are at the same position just when the line occurs once.
    EXPECT_EQ(all.find(line), all.rfind(line)) << line << " printed twice";
  }
  EXPECT_NE(testing::pageText(pdf, pages).find("Signature"), std::string::npos);
}

// A fixed page that does not fit gives way to its overflow section, which
// runs over pages with its own header; one that fits keeps its own content.
TEST(PrintPages, FixedPageGivesWayToItsOverflow) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  struct Case {
    const char* label;
    int lines;
    bool overflows;
  };
  const std::vector<Case> cases = {{"fits", 10, false}, {"too tall", 70, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto format = PageFormat::a5().withMargins(Insets::all(20));
    // The two versions end in different words, which tells further down which of them was printed.
    std::vector<Block> fixed = testing::numberedLines("Line", c.lines);
    fixed.push_back(fill());
    fixed.push_back(text("Fixed foot"));
    std::vector<Block> flowing = testing::numberedLines("Line", c.lines);
    flowing.push_back(text("Flowing foot"));
    const PageBlock header = [](const PageInfo& p) -> std::optional<Block> {
      return text("Head " + std::to_string(p.number) + " of " + std::to_string(p.count));
    };
    // The fixed section has no header of its own, so a "Head" on page 1 can come from the overflow
    // alone.
    Section section{.format = format, .content = fixed, .flow = Flow::fixedPage};
    section.overflow = std::make_shared<const Section>(Section{.format = format, .content = flowing, .header = header});
    // A second section after it numbers its page after the overflow's pages.
    std::string pdf = renderSections({section, {.format = format, .content = {text("Next")}, .header = header}});
    const int pages = static_cast<int>(testing::pageSizes(pdf).size());
    const std::string all = testing::pageText(pdf);
    EXPECT_EQ(all.find("Fixed foot") != std::string::npos, !c.overflows);
    EXPECT_EQ(all.find("Flowing foot") != std::string::npos, c.overflows);
    if (c.overflows) {
      ASSERT_GE(pages, 3);
      // The last page belongs to the second section, so the overflow's pages end one before it;
      // the total in their heads counts that page too.
      for (int page = 1; page < pages; ++page)
        EXPECT_NE(testing::pageText(pdf, page).find("Head " + std::to_string(page) + " of " + std::to_string(pages)),
                  std::string::npos)
            << page;
    } else {
      // One fixed page and the page of the second section.
      EXPECT_EQ(pages, 2);
      EXPECT_EQ(testing::pageText(pdf, 1).find("Head"), std::string::npos);
    }
    EXPECT_NE(testing::pageText(pdf, pages).find("Next"), std::string::npos);
    // The second section goes on counting: it is page 2 after a fixed page, and one past the last
    // overflow page otherwise.
    EXPECT_NE(testing::pageText(pdf, pages).find("Head " + std::to_string(pages)), std::string::npos);
  }
}

struct OversizeCase {
  const char* label;
  Block block;
};

// A block taller than a page is the one thing cut, and only between lines:
// a line cut through would stand past the page's margin, and might show on
// both pages.
TEST(PrintPages, BlocksTallerThanAPageAreCutBetweenLines) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  std::string lines;
  // Line ends inside one string keep all 120 lines in a single block, so there is no boundary
  // between blocks to break at.
  for (int i = 1; i <= 120; ++i) lines += "Note " + std::to_string(i) + "\n";
  // In the row the same text stands at 12 and at 7 points, so the line ends lie at different
  // heights, and a cut that suits one column may run through a line of the other.
  const std::vector<OversizeCase> cases = {
      {"a long text", text(lines)},
      {"a long text in a bordered box", box(text(lines), {.padding = Insets::all(7), .border = Border::all({1})})},
      {"beside a text of other lines", row({text(lines, {.size = 12}).flex(), text(lines, {.size = 7}).flex()})},
  };
  for (const OversizeCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string pdf = renderSections({{.format = PageFormat::a5().withMargins(Insets::all(20)),
                                       .content = {text("Before"), c.block, text("After")}}});
    EXPECT_GE(testing::pageSizes(pdf).size(), 4u);
    std::map<std::string, int> seen;
    std::vector<Word> found = testing::words(pdf);
    // Counting by the number after each "Note" finds lost lines as well as lines printed on two
    // pages.
    for (std::size_t i = 0; i + 1 < found.size(); ++i)
      if (found[i].text == "Note") ++seen[found[i + 1].text];
    for (const Word& w : found) {
      EXPECT_GE(w.yMin, 20 - 0.5) << w.text << " on page " << w.page;
      EXPECT_LE(w.yMax, PageFormat::a5().height - 20 + 0.5) << w.text << " on page " << w.page;
    }
    // The row prints its text twice, once per column. The std::string makes this compare the
    // label's characters instead of two pointers.
    int expectedEach = c.label == std::string("beside a text of other lines") ? 2 : 1;
    // A number that was not found reads as 0 here, since operator[] adds it with that count.
    for (int i = 1; i <= 120; ++i) EXPECT_EQ(seen[std::to_string(i)], expectedEach) << "line " << i;
  }
}

struct BreakCase {
  const char* label;
  std::vector<Block> content;
  std::vector<std::string> pages;  // the words of each page
};

TEST(PrintPages, PageBreaksEndPagesThatHaveContent) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  const std::vector<BreakCase> cases = {
      {"between two texts", {text("One"), pageBreak(), text("Two")}, {"One", "Two"}},
      {"two breaks in a row make no empty page", {text("One"), pageBreak(), pageBreak(), text("Two")}, {"One", "Two"}},
      {"a break first makes no empty page", {pageBreak(), text("One")}, {"One"}},
      {"inside a column in the flow", {column({text("One"), pageBreak(), text("Two")})}, {"One", "Two"}},
      {"inside a row it is ignored", {row({text("One"), pageBreak(), text("Two")}, {.gap = 10})}, {"One Two"}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string pdf = renderSections({{.format = PageFormat::a5(), .content = c.content}});
    std::vector<Word> found = testing::words(pdf);
    // Checked before the words, because an extra empty page has no words that could give it away.
    ASSERT_EQ(testing::pageSizes(pdf).size(), c.pages.size());
    // Pages count from 1 and the table from 0; joined leaves a space after the last word.
    for (std::size_t p = 0; p < c.pages.size(); ++p) EXPECT_EQ(joined(found, static_cast<int>(p) + 1), c.pages[p] + " ");
  }
}

TEST(PrintPages, MetadataAndCreationDateAreWritten) {
  SKIP_WITHOUT_TOOL("pdfinfo");
  // A day plus a time of day gives a point in UTC, down to the second, so the whole stamp can be
  // compared below.
  DocumentInfo info{"Bill 12", "सुरेश किराना स्टोर्स", families::sans,
                    std::chrono::sys_days{std::chrono::year{2026} / 3 / 31} + std::chrono::hours{10} +
                        std::chrono::minutes{20} + std::chrono::seconds{30}};
  std::vector<Section> sections{{.format = PageFormat::a4(), .content = {text("Tax Invoice")}}};
  std::string pdf = renderSections(sections, info);
  std::string listed = testing::runOnPdf(pdf, {"pdfinfo", "-isodates", "{}"}).out;
  // The run of spaces is pdfinfo's own padding, which starts the values in column 18. The line end
  // makes the title match to its last character.
  EXPECT_NE(listed.find("Title:           Bill 12\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("Author:          सुरेश किराना स्टोर्स\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("CreationDate:    2026-03-31T10:20:30Z"), std::string::npos) << listed;
  // Nothing else of the moment of rendering gets in: the same document gives the same bytes.
  EXPECT_EQ(renderSections(sections, info), pdf);
}

TEST(PrintPages, DocumentWithoutSectionsIsRefused) {
  // Building an empty document is allowed; rendering it is what throws.
  Document empty({"Nothing"});
  EXPECT_THROW(empty.render(testing::testFonts()), PdfError);
}

}  // namespace
}  // namespace tamvio::print
