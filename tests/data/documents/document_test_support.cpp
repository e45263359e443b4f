/*
 * Makes the sample business and party the tests put into documents, and reads finished PDFs back
 * through external tools. Reading takes two routes: page text stripped of white space for phrase
 * searches, and rows rebuilt from word positions for checks on order and layout. Phrases are
 * stripped like the page text before a search, so callers can write them with normal spacing. The
 * loaded fonts are the one state kept between calls.
 */
#include "document_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace tamvio::data::documents::testing {

namespace tools = print::testing;

const print::Fonts& fonts() {
  static const print::Fonts loaded;
  return loaded;
}

local::BusinessData business() {
  local::BusinessData b;
  b.id = "business-1";
  b.name = "Sharma Kirana";
  b.phone = "98100 12345";
  b.address = "12 Station Road, Nagpur";
  b.pincode = "440001";
  b.gstin = "27ABCDE1234F1Z5";
  return b;
}

local::Party party(std::string name) {
  local::Party p;
  p.id = "party-1";
  p.name = std::move(name);
  return p;
}

void expectSoundA4(const std::string& pdf, int pages, const std::string& what) {
  SCOPED_TRACE(what);
  // Each tool is looked for on its own, so a machine without qpdf still checks the page sizes, and
  // one without pdfinfo stops after the qpdf check.
  if (tools::haveTool("qpdf")) {
    const tools::ToolRun check = tools::runOnPdf(pdf, {"qpdf", "--check", "{}"});
    EXPECT_EQ(check.status, 0) << check.out;
  }
  if (!tools::haveTool("pdfinfo")) return;
  const std::vector<tools::PageSize> sizes = tools::pageSizes(pdf);
  if (pages > 0) {
    EXPECT_EQ(sizes.size(), static_cast<std::size_t>(pages));
  } else {
    EXPECT_GE(sizes.size(), 1u);
  }
  for (const tools::PageSize& size : sizes) {
    // A4 in points: 210 mm / 25.4 * 72 = 595.28, and 297 mm gives 841.89. Landscape pages fail
    // because width and height are compared separately.
    EXPECT_NEAR(size.width, 595.28, 0.01);
    EXPECT_NEAR(size.height, 841.89, 0.01);
  }
}

std::string squeezed(const std::string& pdf, int page) { return tools::withoutSpaces(tools::pageText(pdf, page)); }

bool shows(const std::string& squeezedText, const std::string& phrase) {
  return squeezedText.find(tools::withoutSpaces(phrase)) != std::string::npos;
}

int timesShown(const std::string& squeezedText, const std::string& phrase) {
  const std::string wanted = tools::withoutSpaces(phrase);
  int count = 0;
  for (std::size_t at = squeezedText.find(wanted); at != std::string::npos;
       at = squeezedText.find(wanted, at + wanted.size()))
    ++count;
  return count;
}

std::vector<PageLine> lines(const std::string& pdf) {
  std::vector<tools::Word> words = tools::words(pdf);
  std::stable_sort(words.begin(), words.end(), [](const tools::Word& a, const tools::Word& b) {
    return a.page != b.page ? a.page < b.page : a.yMax < b.yMax;
  });
  // Words whose bottoms lie within 3 pt share a line: texts of different
  // sizes set on one row differ by less than that at their baselines.
  std::vector<PageLine> found;
  std::vector<tools::Word> current;
  auto flush = [&] {
    if (current.empty()) return;
    std::sort(current.begin(), current.end(),
              [](const tools::Word& a, const tools::Word& b) { return a.xMin < b.xMin; });
    // The words are sorted by now, so the line takes its top from its leftmost word.
    PageLine line{current.front().page, current.front().yMin, {}};
    for (const tools::Word& w : current) line.text += w.text;
    found.push_back(std::move(line));
    current.clear();
  };
  for (const tools::Word& w : words) {
    // Measured from the line's first word, not the previous one, so a line cannot drift: bottoms
    // at 100, 102 and 104 give two lines, as 104 is 4 below 100.
    if (!current.empty() && (w.page != current.front().page || w.yMax - current.front().yMax > 3)) flush();
    current.push_back(w);
  }
  // The loop flushes when a new line begins, so the last line is still waiting here.
  flush();
  return found;
}

std::vector<std::string> lineTexts(const std::string& pdf) {
  std::vector<std::string> texts;
  for (PageLine& line : lines(pdf)) texts.push_back(std::move(line.text));
  return texts;
}

std::string pdfTitle(const std::string& pdf) {
  std::istringstream lines(tools::runOnPdf(pdf, {"pdfinfo", "{}"}).out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Title:", 0) == 0) return line.substr(line.find_first_not_of(' ', 6));
  }
  return {};
}

}  // namespace tamvio::data::documents::testing
