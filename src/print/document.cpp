// The document: measure every section into pages, then paint them into a
// PDF held in memory.
#include "print/document.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <ctime>

#include "print/pagination_internal.h"
#include "print/print_error.h"

namespace tamvio::print {

struct Fonts::Impl {
  internal::GPtr<PangoFontMap> map{pango_cairo_font_map_new()};
};

Fonts::Fonts() : impl_(std::make_unique<Impl>()) {}
Fonts::~Fonts() = default;
Fonts::Fonts(Fonts&&) noexcept = default;
Fonts& Fonts::operator=(Fonts&&) noexcept = default;

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string isoDate(std::chrono::system_clock::time_point moment) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

struct SurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDestroy {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw PdfError(std::string("cairo: ") + cairo_status_to_string(status));
}

}  // namespace

Document::Document(DocumentInfo info) : info_(std::move(info)) {}

void Document::add(Section section) { sections_.push_back(std::move(section)); }

std::string Document::render(const Fonts& fonts) const {
  if (sections_.empty()) throw PdfError("a document needs at least one section");
  std::string bytes;
  // Declared first, destroyed last: the frames below hold Pango layouts of
  // the context, and the context draws on the surface.
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_pdf_surface_create_for_stream(appendBytes, &bytes, 595.28, 841.89));
  check(cairo_surface_status(surface.get()));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, info_.title.c_str());
  if (!info_.author.empty())
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR, info_.author.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, isoDate(info_.created).c_str());
  std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
  check(cairo_status(cr.get()));

  // Text is measured in the context it is painted with: the PDF surface's
  // font options (unhinted metrics) hold in both passes, so measured widths
  // are the painted ones.
  internal::GPtr<PangoContext> pango(pango_font_map_create_context(fonts.impl().map.get()));
  pango_cairo_update_context(cr.get(), pango.get());
  pango_context_set_round_glyph_positions(pango.get(), FALSE);
  {
    internal::LayoutContext context(pango.get(), info_.family);
    std::vector<internal::PlannedPage> pages = internal::planPages(context, sections_);
    for (const internal::PlannedPage& page : pages) {
      cairo_pdf_surface_set_size(surface.get(), page.width, page.height);
      internal::paintPage(cr.get(), page);
      cairo_show_page(cr.get());
    }
    check(cairo_status(cr.get()));
  }
  cr.reset();
  cairo_surface_finish(surface.get());
  check(cairo_surface_status(surface.get()));
  return bytes;
}

}  // namespace tamvio::print
