#pragma once
// Rendered PDFs read back by tools nobody here wrote: qpdf checks the file,
// poppler's tools give its pages, fonts, texts and pixels. Each helper
// writes the bytes to a private temporary file and runs the tool without a
// shell.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::print::testing {

bool haveTool(std::string_view name);

#define SKIP_WITHOUT_TOOL(name) \
  if (!::tamvio::print::testing::haveTool(name)) GTEST_SKIP() << (name) << " is not installed"

struct ToolRun {
  int status = -1;
  std::string out;
};
// The tool's standard output and exit status; "{}" in the arguments is the PDF's path.
ToolRun runOnPdf(const std::string& pdf, const std::vector<std::string>& arguments);

struct PageSize {
  double width = 0, height = 0;
};
std::vector<PageSize> pageSizes(const std::string& pdf);  // pdfinfo

struct FontRow {
  std::string name;  // "ABCDEF+NotoSans-Regular" for a subset
  bool embedded = false, subset = false, unicode = false;
};
std::vector<FontRow> fonts(const std::string& pdf);  // pdffonts

// The text of one page (from 1) or of all pages (0), pdftotext in reading order.
std::string pageText(const std::string& pdf, int page = 0);
std::string withoutSpaces(std::string_view text);

struct Word {
  int page = 0;  // from 1
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the top-left corner
};
std::vector<Word> words(const std::string& pdf);  // pdftotext -bbox

// One page rendered at 72 dpi in grey: pixel (x, y) is point (x, y).
struct Grey {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
Grey render(const std::string& pdf, int page);  // pdftoppm

// The texts of the barcodes and QR codes on one page (from 1), as zbarimg
// reads them from the page rendered at `dpi` (300: modules of a code a few
// points wide stay several pixels; 203: a thermal label printer's dots).
std::vector<std::string> barcodes(const std::string& pdf, int page, int dpi = 300);
// The same, each prefixed with its symbology as zbarimg names it: "EAN-13:2000000000015", "CODE-128:A-12".
std::vector<std::string> namedBarcodes(const std::string& pdf, int page, int dpi = 300);

}  // namespace tamvio::print::testing
