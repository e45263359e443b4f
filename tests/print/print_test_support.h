#pragma once
// Documents for the tests, rendered with one set of fonts.
#include <string>
#include <vector>

#include "print/document.h"

namespace tamvio::print::testing {

const Fonts& testFonts();

std::string renderSections(std::vector<Section> sections, DocumentInfo info = {"Test"});

// Lines "<prefix> 1" to "<prefix> count", each its own text block.
std::vector<Block> numberedLines(const std::string& prefix, int count, double size = 10);

}  // namespace tamvio::print::testing
