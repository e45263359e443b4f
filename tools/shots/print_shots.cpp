/*
 * Makes a PDF of each sample receipt, bill, statement, slip and sticker sheet, and has pdftoppm
 * turn the pages into PNG files. samples pairs a file name with a function that builds the PDF
 * bytes from a PrintContext, which carries the fonts, the bill layouts and the shop.
 * writePrintShots prepares that context once, then makes, writes and renders one sample after
 * another in the given folder. Text is drawn with QPainter, so a QGuiApplication must exist before
 * the call.
 */
#include "print_shots.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <chrono>
#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/printing/bill_pdf_makers.h"
#include "app/printing/stored_pictures.h"
#include "core/error_log.h"
#include "data/documents/document_pdfs.h"
#include "data/labels/sticker_pdf.h"
#include "domain/barcode/ean13.h"
#include "print/document.h"
#include "print_samples.h"

namespace tamvio::shots {
namespace {

using domain::printing::BillFormat;
using data::documents::DocumentPdfs;

// What every sample may use: the application's bill layouts (kept fonts,
// India's time, its reader of stored pictures) and a shop with a logo.
struct PrintContext {
  // Held by reference, so the fonts must outlive the context.
  const print::Fonts& fonts;
  app::BillPdfMakers makers;
  data::local::BusinessData shop;

  // The sample sale in the design, its logo and UPI code switched on; `part`
  // is "thermal" for the roll or "regular" for the page.
  data::repositories::BillDetail sale(const char* part, const char* design) const {
    // Each call works on its own bill, so the design set here does not carry over to other
    // samples.
    auto bill = print_samples::sale();
    bill.shop = shop;
    // For "thermal" and "standard" this gives
    // {"thermal":{"design":"standard","show":{"logo":true,"upi_qr":true}}}. Both words are pasted
    // in without escaping, so they must hold no quotes or backslashes.
    bill.shop.printSettings =
        std::string(R"({")") + part + R"(":{"design":")" + design + R"(","show":{"logo":true,"upi_qr":true}}})";
    return bill;
  }
  std::string receipt(BillFormat format, const char* design) const {
    return makers.receipt(sale("thermal", design), format, false, true).toStdString();
  }
  std::string page(BillFormat format, const char* design) const {
    return makers.invoice(sale("regular", design), format, false).toStdString();
  }
  // Price stickers of the sample sale's products, the sheet's first two labels used already.
  std::string stickers(const char* layout, int start) const {
    std::vector<data::labels::Sticker> labels;
    for (const auto& line : print_samples::sale().lines) {
      if (!line.itemId) continue;  // charges have no sticker
      // Builds the twelve digits that come before an EAN-13 check digit. Adding 100000000 keeps
      // the second part at nine digits, and the factor spreads the codes apart. Position 1 gives
      // 890100007919; its weighted sum is 100, so the check digit is 0 and the barcode
      // 8901000079190.
      const std::string twelve = "890" + std::to_string(100000000 + line.position * 7919);
      labels.push_back({.name = line.name,
                        .pricePaise = line.unitPricePaise,
                        .barcode = twelve + std::to_string(domain::barcode::Ean13::checkDigit(twelve)),
                        .mrpPaise = line.unitPricePaise + 500});
    }
    return data::labels::StickerPdf::build(fonts, labels, data::labels::BarcodeSize::medium,
                                           data::labels::StickerLayout::from(layout), {.shop = shop.name, .start = start});
  }
};

struct PrintSample {
  const char* name;  // file names: <name>.pdf, <name>-<page>.png
  std::function<std::string(const PrintContext&)> make;
};

// One line per sample.
std::vector<PrintSample> samples() {
  // The functions capture nothing and get the context when called, so the list can be built
  // without one. To add a sample, add a line with a name not yet used, as the name becomes the
  // file name and a repeat would overwrite the earlier files. The sticker sheet starts at label 3,
  // the roll at 1.
  return {
      {"receipt-80mm", [](const PrintContext& c) { return c.receipt(BillFormat::roll80, "standard"); }},
      {"receipt-58mm", [](const PrintContext& c) { return c.receipt(BillFormat::roll58, "standard"); }},
      {"receipt-80mm-detailed", [](const PrintContext& c) { return c.receipt(BillFormat::roll80, "detailed"); }},
      {"receipt-58mm-compact", [](const PrintContext& c) { return c.receipt(BillFormat::roll58, "compact"); }},
      {"statement",
       [](const PrintContext& c) {
         const auto s = print_samples::statement();
         return DocumentPdfs::statement(c.fonts, s.business, s.from, s.party, s.rows, s.to);
       }},
      {"payment-receipt",
       [](const PrintContext& c) { return DocumentPdfs::receipt(c.fonts, print_samples::paymentReceipt()); }},
      {"salary-slip",
       [](const PrintContext& c) {
         const auto s = print_samples::salarySlip();
         return DocumentPdfs::salarySlip(c.fonts, s.business, s.staffMonth, s.month, s.monthLabel);
       }},
      {"bill-a4-classic", [](const PrintContext& c) { return c.page(BillFormat::a4, "classic"); }},
      {"bill-a4-modern", [](const PrintContext& c) { return c.page(BillFormat::a4, "modern"); }},
      {"bill-a4-simple", [](const PrintContext& c) { return c.page(BillFormat::a4, "simple"); }},
      {"bill-a4-bold", [](const PrintContext& c) { return c.page(BillFormat::a4, "bold"); }},
      {"bill-a4-compact", [](const PrintContext& c) { return c.page(BillFormat::a4, "compact"); }},
      {"bill-a4-wide", [](const PrintContext& c) { return c.page(BillFormat::a4, "wide"); }},
      {"bill-a5-classic", [](const PrintContext& c) { return c.page(BillFormat::a5, "classic"); }},
      {"bill-a4-typewriter", [](const PrintContext& c) { return c.page(BillFormat::a4, "typewriter"); }},
      {"bill-a4-distributor", [](const PrintContext& c) { return c.page(BillFormat::a4, "distributor"); }},
      {"stickers-a4x65", [](const PrintContext& c) { return c.stickers("a4x65", 3); }},
      {"stickers-roll50x25", [](const PrintContext& c) { return c.stickers("roll50x25", 1); }},
  };
}

// A small logo as the profile screen stores one: PNG bytes as Base64.
std::string sampleLogo() {
  QImage image(240, 96, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so it must be filled before drawing. The transparent ground
  // also leaves the paper visible around the rounded corners.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0xE6, 0x51, 0x00));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(4, 4, 232, 88), 20, 20);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(44);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignCenter, "GANESH");
  // The painter must be finished before the image is saved, so that all drawing is in it and the
  // image is no longer being painted on.
  painter.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "png");
  return png.toBase64().toStdString();
}

}  // namespace

// Returns the number of PNG files made, 0 when pdftoppm is not installed, or -1 when a PDF cannot
// be written or rendered. A sample that throws is reported and left out, which lowers the count
// but does not stop the run.
int writePrintShots(const std::filesystem::path& folder) {
  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  // This comes before the folder is touched, so pictures from an earlier run stay when the tool is
  // missing.
  if (pdftoppm.isEmpty()) {
    std::cerr << "shots: pdftoppm (poppler-utils) is not installed: no pages of printed documents\n";
    return 0;
  }
  // The folder and everything in it is deleted, so that pages of dropped samples or of longer
  // documents do not remain and get counted. Pass a folder that holds nothing else.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const print::Fonts fonts;
  // The zone is 330 minutes, or 5 hours 30, ahead of UTC. The makers' function captures the local
  // fonts by reference, so neither the context nor the makers may be kept after this function
  // returns.
  PrintContext context{fonts, app::billPdfMakers([&fonts]() -> const print::Fonts& { return fonts; },
                                          core::fixedOffsetZone(std::chrono::minutes(330)), app::printablePicture),
                       print_samples::shop()};
  // Set before the loop, because each bill takes its copy of the shop when its sample is made.
  context.shop.logo = sampleLogo();
  for (const PrintSample& sample : samples()) {
    std::string pdf;
    try {
      pdf = sample.make(context);
    } catch (const std::exception& e) {
      std::cerr << "shots: " << sample.name << " not made: " << e.what() << "\n";
      continue;
    }
    const QString base = QString::fromStdString((folder / sample.name).string());
    QFile file(base + ".pdf");
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf.data(), static_cast<qint64>(pdf.size())) < 0) {
      std::cerr << "shots: could not write " << file.fileName().toStdString() << "\n";
      return -1;
    }
    // Closing writes out what is still buffered; pdftoppm reads the file from disk and could
    // otherwise find it cut short.
    file.close();
    QProcess render;
    // At 72 dots per inch one pixel is one PDF point, so an A4 page comes out at about 595 by 842.
    // The last argument is the start of the output name, to which pdftoppm adds the page number
    // and .png.
    render.start(pdftoppm, {"-r", "72", "-png", base + ".pdf", base});
    // Three checks are needed: the process may fail to start or run past 60 seconds, it may crash,
    // or it may end normally with an error code.
    if (!render.waitForFinished(60000) || render.exitStatus() != QProcess::NormalExit || render.exitCode() != 0) {
      std::cerr << "shots: pdftoppm failed on " << sample.name << ": " << render.readAllStandardError().toStdString()
                << "\n";
      return -1;
    }
  }
  // Counts pages, not samples: a document of two pages adds two. The PDF files in the same folder
  // are left out by the name filter.
  return static_cast<int>(QDir(QString::fromStdString(folder.string())).entryList({"*.png"}, QDir::Files).size());
}

}  // namespace tamvio::shots
