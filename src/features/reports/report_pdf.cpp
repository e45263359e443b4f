// The PDF writer: the shop's letterhead, the summary lines, one ruled table
// per section that has rows, then the notes, flowing over A4 pages.
#include "core/text.h"
#include "data/documents/document_pdfs.h"
#include "features/reports/report_writers.h"
#include "print/block.h"
#include "print/document.h"

namespace tamvio::features::reports {

using namespace print;
using namespace domain::reports;
using data::documents::DocumentPdfs;

namespace {

// Lays a report document out as a list of print blocks and renders them into the bytes of a PDF.
// toPdf gathers the blocks from top to bottom: letterhead, summary lines, a table for each section
// with rows, then the notes. Small helpers make the single blocks, and the page flow splits the
// finished list over pages. Cells are printed through display(), unlike the workbook, which writes
// numeric cells as numbers.
inline constexpr Colour headingFill{0xEE, 0xEE, 0xEE};
inline constexpr Colour noteGrey{0x61, 0x61, 0x61};
inline constexpr double tableSize = 8;

Block gap(double points) { return space(0, points); }

Block summaryLine(const SummaryLine& line) {
  const TextStyle style{.bold = line.big};
  return box(row({text(line.label, style).flex(), text(line.cell.display(), style, {.align = Align::end})},
                 {.align = Cross::start, .gap = 8}),
             {.padding = Insets::symmetric(2, 0)});
}

// The section must have at least one row, because rows.front() is read without a check; toPdf
// keeps to this by skipping empty sections. Each row also needs at least as many cells as there
// are headers. Cells beyond the headers are not printed.
Block sectionTable(const ReportSection& section) {
  const std::size_t columns = section.headers.size();
  std::vector<Align> align(columns, Align::start);
  // The first row alone decides the alignment. The loop also stops at that row's end, so a header
  // without a cell below it stays left-aligned.
  for (std::size_t i = 0; i < columns && i < section.rows.front().size(); ++i) {
    if (section.rows.front()[i].numeric()) align[i] = Align::end;
  }
  const Stroke line{.width = 0.5, .colour = {0x9E, 0x9E, 0x9E}};
  Table table{.columns = std::vector<Width>(columns, Width::content()),
              .cellPadding = Insets::symmetric(2, 3),
              .outline = Border::all(line),
              .betweenRows = line,
              .betweenColumns = line};
  TableRow heading{.fill = headingFill};
  for (std::size_t i = 0; i < columns; ++i) {
    heading.cells.push_back(text(section.headers[i], {.size = tableSize, .bold = true}, {.align = align[i]}));
  }
  table.heading.push_back(std::move(heading));
  table.rows.reserve(section.rows.size());
  for (const std::vector<Cell>& cells : section.rows) {
    TableRow r;
    r.cells.reserve(columns);
    for (std::size_t i = 0; i < columns; ++i) {
      r.cells.push_back(text(cells[i].display(), {.size = tableSize}, {.align = align[i]}));
    }
    table.rows.push_back(std::move(r));
  }
  // The qualifier is needed because the local variable `table` hides the function of the same
  // name.
  return print::table(std::move(table));
}

}  // namespace

std::string toPdf(const ReportDoc& doc, const Fonts& fonts, const data::local::BusinessData& shop) {
  // An empty subtitle gives no line at all, so the letterhead gets no blank one.
  const std::vector<std::string> lines = doc.subtitle.empty() ? std::vector<std::string>{} : std::vector{doc.subtitle};
  std::vector<Block> content{DocumentPdfs::header(shop, core::upperCase(doc.title), lines), gap(16)};
  for (const SummaryLine& line : doc.summary) content.push_back(summaryLine(line));
  for (const ReportSection& section : doc.sections) {
    // Leaves out the section's gap and title together with its table. The workbook keeps the title
    // and headings of such a section.
    if (section.rows.empty()) continue;
    content.push_back(gap(14));
    content.push_back(text(section.title, {.size = 12, .bold = true}));
    content.push_back(gap(4));
    content.push_back(sectionTable(section));
  }
  for (const std::string& note : doc.notes) {
    content.push_back(gap(10));
    content.push_back(text(note, {.size = tableSize, .colour = noteGrey}));
  }
  // The document information takes the title as it stands; upper case is for the printed
  // letterhead.
  Document document(DocumentPdfs::info(doc.title));
  document.add({.format = PageFormat::a4().withMargins(Insets::all(28)), .content = std::move(content), .flow = Flow::pages});
  return document.render(fonts);
}

}  // namespace tamvio::features::reports
