// A 500-line bill table laid out and painted into a PDF: cold (fonts loaded
// for the run) and warm (the fonts kept, as the application keeps them),
// beside a raw baseline that shapes and paints the same cells with Pango and
// cairo directly, one layout per cell at fixed places, with no measuring,
// breaking or headings.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <string>

#include "print/document.h"

namespace {

using namespace tamvio::print;

// Shared by the table, the raw baseline and the items counters, so the rates of all three runs are
// in bill lines per second and can be compared.
constexpr int lineCount = 500;

// Takes four names in turn, in Devanagari, Bengali, Gujarati and Latin script, so shaping has to
// deal with each of them. The number makes every name differ: itemName(5) is the second name
// followed by 6.
std::string itemName(int i) {
  static const char* names[] = {"बासमती चावल 5 kg", "তুলসী চা পাতা", "ઘી 1 લીટર", "Sunflower oil 1 L"};
  return std::string(names[i % 4]) + " " + std::to_string(i + 1);
}

Document billDocument() {
  TextStyle cell{.size = 9};
  TextStyle head{.size = 9, .bold = true};
  Table t{.columns = {Width::flex(0.5), Width::flex(3.6), Width::flex(1.2), Width::flex(1.2), Width::flex(1.6)},
          .heading = {{{text("#", head), text("Item", head), text("Qty", head, {.align = Align::end}),
                        text("Rate", head, {.align = Align::end}), text("Amount", head, {.align = Align::end})},
                       Colour{230, 230, 230}}},
          .cellPadding = Insets::symmetric(3, 4),
          .outline = Border::all({0.6}),
          .betweenRows = {0.5, {224, 224, 224}}};
  for (int i = 0; i < lineCount; ++i) {
    t.rows.push_back({{text(std::to_string(i + 1), cell), text(itemName(i), cell),
                       text("2.000", cell, {.align = Align::end}), text("1,250.00", cell, {.align = Align::end}),
                       text("2,500.00", cell, {.align = Align::end})}});
  }
  Document document({"Bench", "Bench"});
  document.add({.format = PageFormat::a4().withMargins(Insets::all(28)),
                .content = {text("सुरेश किराना स्टोर्स", {.size = 16, .bold = true}), table(t)},
                .footer = [](const PageInfo& p) -> std::optional<Block> {
                  // The footer is a function of the page because its text needs the page count,
                  // which depends on how the rows break across pages.
                  return text("Page " + std::to_string(p.number) + " of " + std::to_string(p.count), {.size = 8},
                              {.align = Align::end});
                }});
  return document;
}

void tablePdfCold(benchmark::State& state) {
  Document document = billDocument();
  for (auto _ : state) {
    // Made and destroyed inside the loop, so both are timed; the document is built once outside
    // it.
    Fonts fonts;
    benchmark::DoNotOptimize(document.render(fonts));
  }
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(tablePdfCold)->Unit(benchmark::kMillisecond);

void tablePdfWarm(benchmark::State& state) {
  Document document = billDocument();
  Fonts fonts;
  // An untimed first render, so that whatever the fonts load on first use is not counted.
  benchmark::DoNotOptimize(document.render(fonts));
  for (auto _ : state) benchmark::DoNotOptimize(document.render(fonts));
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(tablePdfWarm)->Unit(benchmark::kMillisecond);

// cairo hands over the PDF in pieces, with the closure pointing at the string. The length is
// passed on because PDF data may hold zero bytes.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Baseline: the same cells, each shaped once and shown at a fixed place, 45
// lines a page, on a warm font map.
void rawPangoCairoCells(benchmark::State& state) {
  // This map is owned here and outlives every render, which keeps its loaded fonts between them.
  PangoFontMap* map = pango_cairo_font_map_new();
  auto render = [&] {
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &bytes, 595.28, 841.89);
    cairo_t* cr = cairo_create(surface);
    PangoContext* context = pango_font_map_create_context(map);
    pango_cairo_update_context(cr, context);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, families::sans);
    // An absolute size is in device units, so 9 means 9 points on a PDF surface, like the table's
    // cells; the plain size would be scaled by the font map's resolution.
    pango_font_description_set_absolute_size(font, 9 * PANGO_SCALE);
    const double columnX[] = {32, 60, 330, 400, 470};
    for (int i = 0; i < lineCount; ++i) {
      // Breaks before rows 45, 90 and so on up to 495: 11 breaks, 12 pages, the last with 5 rows.
      if (i > 0 && i % 45 == 0) cairo_show_page(cr);
      std::string cells[] = {std::to_string(i + 1), itemName(i), "2.000", "1,250.00", "2,500.00"};
      for (int c = 0; c < 5; ++c) {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, cells[c].c_str(), -1);
        // The position is the layout's top left corner. The 45th row of a page starts at 40 + 44 *
        // 17 = 788, still inside the height of 841.89.
        cairo_move_to(cr, columnX[c], 40 + (i % 45) * 17.0);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
      }
    }
    pango_font_description_free(font);
    g_object_unref(context);
    cairo_destroy(cr);
    // Finishing writes out the last page and the end of the PDF through appendTo, so it must come
    // before bytes is returned.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
  };
  benchmark::DoNotOptimize(render());
  for (auto _ : state) benchmark::DoNotOptimize(render());
  g_object_unref(map);
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(rawPangoCairoCells)->Unit(benchmark::kMillisecond);

}  // namespace
