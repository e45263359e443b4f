#pragma once
// Inputs of the simple documents, and their PDFs read back: every document a
// test makes is first checked to be a sound PDF of A4 portrait pages.
#include <string>
#include <vector>

#include "data/local/tables/business_table.h"
#include "data/local/tables/parties_table.h"
#include "print/document.h"
#include "pdf_tools.h"

namespace tamvio::data::documents::testing {

// The fonts every document test renders with, loaded once.
const print::Fonts& fonts();
local::BusinessData business();
local::Party party(std::string name);

// qpdf finds no fault and pdfinfo gives `pages` A4 portrait pages (any number
// from 1 with 0); a failure names the document.
void expectSoundA4(const std::string& pdf, int pages, const std::string& what);

// The text of one page (from 1) or of all pages (0), white space removed,
// so that a phrase compares whatever line or column it was set in.
std::string squeezed(const std::string& pdf, int page = 0);
// Whether the squeezed text holds the phrase, its white space removed too.
bool shows(const std::string& squeezedText, const std::string& phrase);
// How many times.
int timesShown(const std::string& squeezedText, const std::string& phrase);

// The words of each printed line, left to right and joined without spaces,
// lines top to bottom, page after page: a table row reads as one line.
struct PageLine {
  int page = 0;  // from 1
  double top = 0;
  std::string text;
};
std::vector<PageLine> lines(const std::string& pdf);
// The squeezed texts of `lines` alone.
std::vector<std::string> lineTexts(const std::string& pdf);

// The document's title in its metadata, as pdfinfo gives it.
std::string pdfTitle(const std::string& pdf);

}  // namespace tamvio::data::documents::testing
