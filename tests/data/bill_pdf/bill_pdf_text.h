#pragma once
// Bill PDFs read back as text for the layout tests: rendered with one set of
// fonts, their text line by line as printed and without spaces, so that a
// row's texts follow one another whatever the gaps between its cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../print/pdf_tools.h"
#include "print/document.h"

namespace tamvio::data::bill_pdf::testing {

inline const tamvio::print::Fonts& fonts() {
  static const tamvio::print::Fonts loaded;
  return loaded;
}

// The text line by line as printed (one page from 1, or all for 0).
inline std::string pageLines(const std::string& pdf, int page = 0) {
  std::vector<std::string> arguments{"pdftotext", "-layout"};
  if (page > 0) arguments.insert(arguments.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
  arguments.insert(arguments.end(), {"{}", "-"});
  return tamvio::print::testing::runOnPdf(pdf, arguments).out;
}

inline std::string flat(const std::string& pdf, int page = 0) {
  return tamvio::print::testing::withoutSpaces(pageLines(pdf, page));
}

inline void expectTexts(const std::string& text, const std::vector<std::string>& present,
                        const std::vector<std::string>& absent) {
  using tamvio::print::testing::withoutSpaces;
  for (const std::string& p : present) EXPECT_NE(text.find(withoutSpaces(p)), std::string::npos) << "missing " << p;
  for (const std::string& a : absent) EXPECT_EQ(text.find(withoutSpaces(a)), std::string::npos) << "printed " << a;
}

inline const tamvio::print::testing::Word* findWord(const std::vector<tamvio::print::testing::Word>& words,
                                                    const std::string& text) {
  const auto found = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == text; });
  return found == words.end() ? nullptr : &*found;
}

}  // namespace tamvio::data::bill_pdf::testing
