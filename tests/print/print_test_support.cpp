/*
 * Moves a test's sections into one Document and renders it, and builds plain numbered text blocks;
 * renders made here share one Fonts object, created on first use and kept afterwards.
 */
#include "print_test_support.h"

namespace tamvio::print::testing {

const Fonts& testFonts() {
  static const Fonts fonts;
  return fonts;
}

std::string renderSections(std::vector<Section> sections, DocumentInfo info) {
  Document document(std::move(info));
  for (Section& s : sections) document.add(std::move(s));
  return document.render(testFonts());
}

std::vector<Block> numberedLines(const std::string& prefix, int count, double size) {
  std::vector<Block> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(text(prefix + " " + std::to_string(i), {.size = size}));
  return lines;
}

}  // namespace tamvio::print::testing
