// Tables across pages: heading rows repeated, breaks only between rows, a row
// taller than a page cut between its lines, the outline closed on each page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "pdf_tools.h"
#include "print/document.h"
#include "print_test_support.h"

namespace tamvio::print {
namespace {

using testing::renderSections;
using testing::Word;

std::string numbered(const char* prefix, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%03d", prefix, n);
  return text;
}

Table itemTable(int rows) {
  Table t{.columns = {Width::flex(3), Width::content()},
          .heading = {{{text("Item", {.bold = true}), text("Amount", {.bold = true}, {.align = Align::end})},
                       std::nullopt,
                       {},
                       {.width = 1}}},
          .cellPadding = Insets::symmetric(2, 4)};
  for (int i = 1; i <= rows; ++i)
    t.rows.push_back({{text(numbered("Row", i), {.size = 10}), text(numbered("Amt", i), {.size = 10})}});
  return t;
}

struct TableBreakCase {
  int rows;
  int minPages;
};

TEST(PrintTable, BreaksBetweenRowsAndRepeatsItsHeading) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  const double margin = 20;
  for (const TableBreakCase& c : std::vector<TableBreakCase>{{5, 1}, {40, 2}, {100, 3}}) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows");
    std::string pdf = renderSections({{
        .format = PageFormat::a5().withMargins(Insets::all(margin)),
        .content = {text("Before the table"), table(itemTable(c.rows)), text("After the table")},
        .footer = [](const PageInfo& p) -> std::optional<Block> {
          return text("Folio " + std::to_string(p.number), {}, {.align = Align::centre});
        },
    }});
    int pages = static_cast<int>(testing::pageSizes(pdf).size());
    EXPECT_GE(pages, c.minPages);
    if (c.minPages == 1) {
      EXPECT_EQ(pages, 1);
    }
    std::vector<Word> found = testing::words(pdf);
    std::map<std::string, const Word*> rows, amounts;
    std::map<int, const Word*> heading, folio;
    for (const Word& w : found) {
      if (w.text.rfind("Row", 0) == 0) {
        EXPECT_TRUE(rows.emplace(w.text, &w).second) << w.text << " twice";
      }
      if (w.text.rfind("Amt", 0) == 0) amounts.emplace(w.text, &w);
      if (w.text == "Item") {
        EXPECT_TRUE(heading.emplace(w.page, &w).second) << "two headings on a page";
      }
      if (w.text == "Folio") folio.emplace(w.page, &w);
    }
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.rows));
    EXPECT_EQ(heading.size(), static_cast<std::size_t>(pages));  // one heading per page
    const Word* previous = nullptr;
    double rowHeight = 0;
    for (int i = 1; i <= c.rows; ++i) {
      const Word* row = rows[numbered("Row", i)];
      const Word* amount = amounts[numbered("Amt", i)];
      ASSERT_NE(amount, nullptr);
      EXPECT_EQ(row->page, amount->page);  // a row is never split
      EXPECT_NEAR(row->yMin, amount->yMin, 0.5);
      ASSERT_NE(heading[row->page], nullptr);
      EXPECT_GT(row->yMin, heading[row->page]->yMax);  // under its page's heading
      EXPECT_LT(row->yMax, folio[row->page]->yMin);    // above the footer
      if (previous && previous->page == row->page) rowHeight = row->yMin - previous->yMin;
      if (previous && previous->page != row->page) {
        EXPECT_EQ(row->page, previous->page + 1);
        // The page ended only because the next row did not fit above the footer.
        EXPECT_GT(previous->yMax + rowHeight, folio[previous->page]->yMin - rowHeight);
      }
      previous = row;
    }
    const Word* after = nullptr;
    for (const Word& w : found)
      if (w.text == "After") after = &w;
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->page, pages);
  }
}

TEST(PrintTable, RowTallerThanAPageIsCutBetweenItsLines) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdfinfo");
  std::string notes;
  for (int i = 1; i <= 90; ++i) notes += numbered("Note", i) + "\n";
  Table t = itemTable(0);
  t.rows = {{{text("First"), text("x")}}, {{text("Tall"), text(notes)}}, {{text("Last"), text("y")}}};
  t.columns = {Width::flex(1), Width::flex(1)};
  std::string pdf = renderSections({{.format = PageFormat::a5().withMargins(Insets::all(20)), .content = {table(t)}}});
  int pages = static_cast<int>(testing::pageSizes(pdf).size());
  EXPECT_GE(pages, 3);
  std::vector<Word> found = testing::words(pdf);
  std::map<std::string, int> seen;
  std::map<int, int> headings;
  for (const Word& w : found) {
    ++seen[w.text];
    if (w.text == "Item") ++headings[w.page];
    EXPECT_GE(w.yMin, 20 - 0.5) << w.text << " on page " << w.page;
    EXPECT_LE(w.yMax, PageFormat::a5().height - 20 + 0.5) << w.text << " on page " << w.page;
  }
  // Each line once: a line cut through would show on two pages.
  for (int i = 1; i <= 90; ++i) EXPECT_EQ(seen[numbered("Note", i)], 1) << numbered("Note", i);
  for (int page = 1; page <= pages; ++page) EXPECT_EQ(headings[page], 1) << "page " << page;
  EXPECT_EQ(seen["Last"], 1);
}

// Dark bands down the middle of an empty column: the table's horizontal
// lines on that page.
int horizontalLines(const testing::Grey& page, int x) {
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < page.height; ++y) {
    bool dark = page.at(x, y) < 128;
    if (dark && !inBand) ++bands;
    inBand = dark;
  }
  return bands;
}

TEST(PrintTable, OutlineClosesAroundEachPagesPart) {
  SKIP_WITHOUT_TOOL("pdftoppm");
  SKIP_WITHOUT_TOOL("pdfinfo");
  Table t{.columns = {Width::fixed(100), Width::flex()}, .outline = Border::all({.width = 2})};
  for (int i = 1; i <= 60; ++i) t.rows.push_back({{text(numbered("Row", i)), Block()}});
  std::string pdf = renderSections({{.format = PageFormat::a5().withMargins(Insets::all(20)), .content = {table(t)}}});
  std::vector<testing::PageSize> sizes = testing::pageSizes(pdf);
  ASSERT_GE(sizes.size(), 2u);
  for (int page = 1; page <= static_cast<int>(sizes.size()); ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    testing::Grey grey = testing::render(pdf, page);
    int emptyColumn = 20 + 100 + (grey.width - 40 - 100) / 2;
    EXPECT_EQ(horizontalLines(grey, emptyColumn), 2);  // top and bottom, nothing between
    EXPECT_LT(grey.at(21, 40), 128);                   // the left side runs down the page
    EXPECT_LT(grey.at(grey.width - 22, 40), 128);      // and the right one
  }
}

// An outline open at top and bottom is ruled across at the page breaks of
// its section, and only there: where the pages cut the table, and where a
// break falls just after it (what follows went on) or just before it.
TEST(PrintTable, BreaksAreRuledAcrossAnOpenOutline) {
  SKIP_WITHOUT_TOOL("pdftoppm");
  SKIP_WITHOUT_TOOL("pdfinfo");
  const auto open = [](int rows) {
    Table t{.columns = {Width::fixed(100), Width::flex()},
            .outline = {.right = {.width = 2}, .left = {.width = 2}},
            .atBreaks = {.width = 2}};
    for (int i = 1; i <= rows; ++i) t.rows.push_back({{text(numbered("Row", i)), Block()}});
    return table(t);
  };
  struct Case {
    const char* label;
    std::vector<Block> content;
    std::vector<int> rules;  // across the empty column, page by page
  };
  const std::vector<Case> cases = {
      {"cut over three pages", {open(80)}, {1, 2, 1}},
      {"what follows went on", {open(10), space(0, 500)}, {1, 0}},
      {"a break just before it", {space(0, 550), open(3)}, {0, 1}},
      {"on one page", {open(3)}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string pdf = renderSections({{.format = PageFormat::a5().withMargins(Insets::all(20)), .content = c.content}});
    ASSERT_EQ(testing::pageSizes(pdf).size(), c.rules.size());
    for (std::size_t page = 1; page <= c.rules.size(); ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      testing::Grey grey = testing::render(pdf, static_cast<int>(page));
      EXPECT_EQ(horizontalLines(grey, 20 + 100 + (grey.width - 40 - 100) / 2), c.rules[page - 1]);
    }
  }
}

// A table made taller than its rows gives the room to its last row: its
// column rule and outline reach the foot of a fixed page, and a cell that
// stretches gets the whole height.
TEST(PrintTable, TableTallerThanItsRowsStretchesItsLastRow) {
  SKIP_WITHOUT_TOOL("pdftoppm");
  SKIP_WITHOUT_TOOL("pdftotext");
  const double margin = 20;
  Table t{.columns = {Width::flex(), Width::flex()},
          .rows = {{{text("First"), Block()}},
                   {{column({text("Top"), fill(), text("Bottom")}), Block()}}},
          .cellAlign = Cross::stretch,
          .outline = {.bottom = {.width = 2}},
          .betweenColumns = {.width = 2}};
  std::string pdf = renderSections({{.format = PageFormat::a5().withMargins(Insets::all(margin)),
                                     .content = {table(t).grow(), text("Foot")},
                                     .flow = Flow::fixedPage}});
  testing::Grey grey = testing::render(pdf, 1);
  const std::vector<Word> found = testing::words(pdf);
  const auto foot = std::find_if(found.begin(), found.end(), [](const Word& w) { return w.text == "Foot"; });
  const auto bottom = std::find_if(found.begin(), found.end(), [](const Word& w) { return w.text == "Bottom"; });
  ASSERT_TRUE(foot != found.end() && bottom != found.end());
  EXPECT_GT(foot->yMin, grey.height - margin - 20);
  EXPECT_GT(bottom->yMin, foot->yMin - 20);  // the stretched cell's last line sits on the table's foot
  const int middle = grey.width / 2;
  EXPECT_LT(grey.at(middle, static_cast<int>(foot->yMin) - 6), 128);  // the column rule runs to the foot
  EXPECT_EQ(horizontalLines(grey, grey.width / 4), 1);                // the outline's foot, above "Foot"
}

TEST(PrintTable, ContentColumnsShareTheWidthByWhatTheyHold) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const double margin = 20, width = 300;
  auto cell = [](const char* s) { return text(s, {.size = 10}); };
  Table narrow{.columns = {Width::content(), Width::content(), Width::content()},
               .rows = {{{cell("01/04/2024"), cell("Balance at start of the period, carried over from the year before"),
                          cell("₹1,23,456.78")}}},
               .cellPadding = Insets::all(5)};
  Table roomy{.columns = {Width::content(), Width::content()},
              .rows = {{{cell("Left"), cell("Right")}}},
              .cellPadding = Insets::all(5)};
  std::string pdf = renderSections({{.format = PageFormat::a4().withMargins(Insets::all(margin)),
                                     .content = {row({table(narrow).width(width)}), space(0, 40),
                                                 row({table(roomy).width(width)})}}});
  std::vector<Word> found = testing::words(pdf);
  std::map<std::string, const Word*> byText;
  double detailsTop = 1e9, detailsBottom = 0;
  for (const Word& w : found) {
    byText.emplace(w.text, &w);
    if (w.text == "Balance" || w.text == "before") {
      detailsTop = std::min(detailsTop, w.yMin);
      detailsBottom = std::max(detailsBottom, w.yMax);
    }
  }
  // The long text wraps; the date and the amount keep to one line each.
  ASSERT_TRUE(byText.count("01/04/2024") && byText.count("₹1,23,456.78"));
  EXPECT_GT(detailsBottom - detailsTop, 2 * (byText["01/04/2024"]->yMax - byText["01/04/2024"]->yMin));
  EXPECT_LE(byText["₹1,23,456.78"]->xMax, margin + width);
  // Short columns grow in proportion to fill the table: "Right" starts about half way.
  ASSERT_TRUE(byText.count("Right"));
  double leftShare = byText["Left"]->xMax - byText["Left"]->xMin;
  double rightShare = byText["Right"]->xMax - byText["Right"]->xMin;
  double expectedStart = margin + width * (leftShare + 10) / (leftShare + rightShare + 20) + 5;
  EXPECT_NEAR(byText["Right"]->xMin, expectedStart, 2);
}

TEST(PrintTable, RowsMustMatchTheColumns) {
  EXPECT_THROW(table({.columns = {Width::flex(), Width::flex()}, .rows = {{{text("one cell")}}}}),
               std::invalid_argument);
}

}  // namespace
}  // namespace tamvio::print
