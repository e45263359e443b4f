#pragma once
// A printed document: sections of pages built from blocks, laid out in two
// passes. The first measures every block and breaks the sections into pages,
// numbering them over the whole document; the second paints the pages into a
// PDF with cairo, text shaped by Pango (HarfBuzz), so that Devanagari,
// Gujarati and Bengali text stays text: copyable, searchable, its fonts
// embedded as subsets. Lengths are points (see style.h).
//
// Copies of a bill are sections of one document: "Page N of M" counts the
// pages of all of them.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print/block.h"
#include "print/style.h"

namespace tamvio::print {

struct PageFormat {
  double width = 0;
  double height = 0;  // 0: as tall as the page's content (a roll)
  Insets margins = {};

  static PageFormat a4() { return {595.28, 841.89}; }
  static PageFormat a5() { return {419.53, 595.28}; }
  // A roll of paper: `width` printable, each page as tall as its content.
  static PageFormat roll(double width) { return {width, 0}; }
  PageFormat landscape() const { return {height, width, margins}; }
  PageFormat withMargins(const Insets& m) const { return {width, height, m}; }
  bool isRoll() const { return height <= 0; }
};

// Where a page stands, for its running header and footer. Numbers count
// from 1; `number` and `count` run over the whole document, all sections.
struct PageInfo {
  int number = 1;
  int count = 1;
  int section = 0;  // the section's index, from 0
  int sectionPage = 1;
  int sectionPages = 1;
};

// A running header or footer for one page, or none for that page.
using PageBlock = std::function<std::optional<Block>(const PageInfo&)>;

enum class Flow {
  pages,  // the content runs over as many pages as it needs
  // One page of the format, its content stretched to the page's height (the
  // content's `grow` blocks take what is left over); content too tall for
  // the page runs over more pages instead, as `pages` does, or gives way to
  // the section's `overflow`.
  fixedPage,
};

struct Section {
  PageFormat format;
  std::vector<Block> content;  // top to bottom
  Flow flow = Flow::pages;
  PageBlock header = {};  // at the top margin, above the content
  PageBlock footer = {};  // at the bottom margin (after the content on a roll)
  // With `fixedPage`: the section that runs over pages in this one's place
  // when its content does not fit on one page (a layout of its own for the
  // long case, with its own header), numbered as this section.
  std::shared_ptr<const Section> overflow = {};
};

struct DocumentInfo {
  std::string title;
  std::string author = {};
  std::string family = families::sans;  // for texts whose style names none
  // The creation date written into the PDF, from the caller's clock. Unset it
  // is the epoch, so that the same document always gives the same bytes.
  std::chrono::system_clock::time_point created = {};
};

// The fonts fontconfig finds on this computer, with their loaded faces and
// shaping caches. Make one and keep it: documents rendered with the same
// Fonts skip loading the faces again.
class Fonts {
public:
  Fonts();
  ~Fonts();
  Fonts(Fonts&&) noexcept;
  Fonts& operator=(Fonts&&) noexcept;

  struct Impl;
  Impl& impl() const { return *impl_; }

private:
  std::unique_ptr<Impl> impl_;
};

class Document {
public:
  explicit Document(DocumentInfo info);

  void add(Section section);

  // The PDF's bytes. PdfError for a document without sections or when cairo
  // fails.
  std::string render(const Fonts& fonts) const;

private:
  DocumentInfo info_;
  std::vector<Section> sections_;
};

}  // namespace tamvio::print
