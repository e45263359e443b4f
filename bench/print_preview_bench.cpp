// The print setup page's preview, where the user waits: one redraw after a
// change (the sample bill laid out in the edited setup, read into the PDF
// view, its first page drawn at the pane's size as the view paints it), for
// the A4 page bill and the 80 mm receipt; and the sample bill made once per opening of the page
// (a fresh in-memory database, the customer, the sale, read back). Cold runs
// load the fonts inside the timing, as the first preview of a run does; warm
// runs keep them, as the application does. The baseline makes the very same
// PDF from the same bill and setup and draws its first page at the same size
// straight with QPdfDocument::render, with no view or widget: what the view
// adds. Goals: a redraw under 150 ms, the sample bill under 200 ms.
#include <benchmark/benchmark.h>

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtPdf/QPdfDocument>
#include <QtWidgets/QWidget>

#include <memory>
#include <string>

#include "app/printing/bill_pdf_makers.h"
#include "data/bill_pdf/stored_picture.h"
#include "features/settings/setup/sample_bill.h"
#include "features/common/sharing/pdf_preview.h"
#include "open_screens.h"
#include "print/document.h"

namespace {

using namespace tamvio;
using domain::printing::BillFormat;

const QSize paneSize(520, 740);

data::local::BusinessData shop() {
  data::local::BusinessData row;
  row.id = "0190a1b2-0000-7000-8000-00000000b001";
  row.name = "Asha Stores";
  row.gstMode = "regular";
  row.gstin = "27AAPFU0939F1ZV";
  row.stateCode = "27";
  row.pincode = "411001";
  row.address = "12 MG Road, Pune";
  row.upiId = "asha@okbank";
  return row;
}

// The sample as the page holds it, in the setup being edited.
data::repositories::BillDetail editedSample(bool thermal) {
  auto bill = features::setup::samplePrintBill(shop(), std::nullopt, core::systemClock());
  bill.shop.printSettings = thermal ? R"({"thermal":{"design":"detailed","bold":true}})"
                                    : R"({"regular":{"design":"modern","top_space_mm":20}})";
  return bill;
}

QByteArray pdfOf(const print::Fonts& fonts, const data::repositories::BillDetail& bill, bool thermal) {
  const app::BillPdfMakers makers = app::billPdfMakers([&fonts]() -> const print::Fonts& { return fonts; },
                                                       core::systemZone(), data::bill_pdf::storedPng);
  return thermal ? makers.receipt(bill, BillFormat::roll80, false, true) : makers.invoice(bill, BillFormat::a4, false);
}

// What the page does on a redraw: the view made from the bytes and drawn,
// its page drawn with it (the view draws its pages as it paints).
QImage redrawView(const print::Fonts& fonts, const data::repositories::BillDetail& bill, bool thermal) {
  QWidget holder;
  holder.resize(paneSize);
  std::unique_ptr<QWidget> view(
      features::sharing::billPdfView("ps-preview", [&] { return pdfOf(fonts, bill, thermal); }, &holder));
  view->resize(paneSize);
  return view->grab().toImage();
}

// The same bytes drawn at the same size without the view.
QImage renderRaw(const print::Fonts& fonts, const data::repositories::BillDetail& bill, bool thermal) {
  QByteArray bytes = pdfOf(fonts, bill, thermal);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  const QSizeF page = document.pagePointSize(0);
  const int width = paneSize.width() - 2 * 12;  // as wide as the view draws it, inside its 12-pixel edges
  const int height = page.width() > 0 ? static_cast<int>(page.height() * width / page.width()) : paneSize.height();
  return document.render(0, QSize(width, height));
}

// Whether the picture holds print: a blank sheet would time a redraw that left the page out.
bool printed(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) return true;
    }
  }
  return false;
}

using Draw = QImage (*)(const print::Fonts&, const data::repositories::BillDetail&, bool);

template <Draw draw>
void cold(benchmark::State& state) {
  bench::screenApplication();
  const bool thermal = state.range(0) == 1;
  const auto bill = editedSample(thermal);
  for (auto _ : state) {
    const print::Fonts fonts;
    benchmark::DoNotOptimize(draw(fonts, bill, thermal));
  }
  state.SetLabel(thermal ? "roll80" : "a4");
}

template <Draw draw>
void warm(benchmark::State& state) {
  bench::screenApplication();
  const bool thermal = state.range(0) == 1;
  const auto bill = editedSample(thermal);
  const print::Fonts fonts;
  if (!printed(draw(fonts, bill, thermal))) state.SkipWithError("the page did not show");
  for (auto _ : state) benchmark::DoNotOptimize(draw(fonts, bill, thermal));
  state.SetLabel(thermal ? "roll80" : "a4");
}

// The first sample of the run (nothing of SQLite's or the schema's warmed up), then later ones.
void sampleBillCold(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(features::setup::samplePrintBill(shop(), std::nullopt, core::systemClock()));
}
BENCHMARK(sampleBillCold)->Unit(benchmark::kMillisecond)->Iterations(1);

void sampleBillWarm(benchmark::State& state) {
  features::setup::samplePrintBill(shop(), std::nullopt, core::systemClock());
  for (auto _ : state) benchmark::DoNotOptimize(features::setup::samplePrintBill(shop(), std::nullopt, core::systemClock()));
}
BENCHMARK(sampleBillWarm)->Unit(benchmark::kMillisecond);

BENCHMARK(cold<redrawView>)->Name("redrawCold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(warm<redrawView>)->Name("redrawWarm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(cold<renderRaw>)->Name("baselineRenderCold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(warm<renderRaw>)->Name("baselineRenderWarm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
