// The application's bill layouts from the provider graph: one set of fonts
// for the run, made at the first print; the choices of each request, the
// application's time zone and its reader of stored pictures reach the PDF.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>

#include <sstream>
#include <string>
#include <vector>

#include "app/printing/bill_pdf_makers.h"
#include "core/moment.h"
#include "data/repositories/bill_detail.h"
#include "pdf_tools.h"
#include "../support/graph_rig.h"

namespace tamvio::app {
namespace {

namespace tools = print::testing;
using domain::printing::BillFormat;

// A sale of two lines with 5% GST at a shop with a UPI id, finished at
// 18:31 UTC (past midnight in India), whose roll setup prints the logo, the
// UPI code and a label on each of two copies.
data::repositories::BillDetail sale() {
  data::repositories::BillDetail bill;
  bill.shop.id = "business-1";
  bill.shop.name = "शर्मा किराना";
  bill.shop.gstMode = "regular";
  bill.shop.gstin = "07AAACS1234F1Z5";
  bill.shop.stateCode = "07";
  bill.shop.upiId = "sharma@upi";
  bill.shop.printSettings = R"({"thermal":{"show":{"copy_label":true,"upi_qr":true,"logo":true}},"copies":[
      {"label":"ORIGINAL FOR RECIPIENT","on":true},{"label":"DUPLICATE FOR TRANSPORTER","on":true}]})";
  bill.summary.billNumber = "INV-0012";
  auto& invoice = bill.summary.invoice;
  invoice.id = "bill-1";
  invoice.type = "sale";
  invoice.status = "final";
  invoice.invoiceDate = "2026-03-09";
  invoice.finalizedAt = core::parseMoment("2026-03-09T18:31:00Z");
  for (const char* name : {"चावल", "ચા"}) {
    data::local::InvoiceLine line;
    line.id = std::string("line-") + name;
    line.invoiceId = invoice.id;
    line.position = static_cast<int>(bill.lines.size()) + 1;
    line.name = name;
    line.unit = "pcs";
    line.qtyMilli = 2000;
    line.unitSizeMilli = 1000;
    line.unitPricePaise = 5000;
    line.taxRateBp = 500;
    line.taxablePaise = 10000;
    line.cgstPaise = line.sgstPaise = 250;
    line.totalPaise = 10500;
    invoice.subtotalPaise += line.taxablePaise;
    invoice.cgstPaise += line.cgstPaise;
    invoice.sgstPaise += line.sgstPaise;
    invoice.totalPaise += line.totalPaise;
    bill.lines.push_back(std::move(line));
  }
  return bill;
}

std::string bytes(const QByteArray& pdf) { return pdf.toStdString(); }

void expectSound(const std::string& pdf) {
  if (!tools::haveTool("qpdf")) return;
  const tools::ToolRun check = tools::runOnPdf(pdf, {"qpdf", "--check", "{}"});
  EXPECT_EQ(check.status, 0) << check.out;
}

TEST(BillPdfMakers, TheGraphMakesItsFontsAtTheFirstPrintAndKeepsThem) {
  testing::GraphRig rig;
  const BillPdfMakers& makers = rig.graph->billPdfMakers();
  EXPECT_EQ(rig.graph->builds().printFonts, 0);  // nothing is loaded before a print
  const std::string first = bytes(makers.receipt(sale(), BillFormat::roll80, false, true));
  const std::string second = bytes(rig.graph->billPdfMakers().receipt(sale(), BillFormat::roll58, true, false));
  EXPECT_EQ(rig.graph->builds().printFonts, 1);
  EXPECT_EQ(&rig.graph->printFonts(), &rig.graph->printFonts());
  EXPECT_EQ(rig.graph->builds().printFonts, 1);
  expectSound(first);
  expectSound(second);
}

TEST(BillPdfMakers, EachRequestsRollCopiesAndUpiChoiceReachTheReceipt) {
  SKIP_WITHOUT_TOOL("pdfinfo");
  SKIP_WITHOUT_TOOL("pdftotext");
  struct Case {
    const char* label;
    BillFormat format;
    bool allCopies, upiQr;
    double width;
    std::size_t pages;
  };
  const std::vector<Case> cases = {
      {"80 mm, the first copy, the UPI code allowed here", BillFormat::roll80, false, true, 204.09, 1},
      {"58 mm, every copy, the UPI code refused here", BillFormat::roll58, true, false, 136.06, 2},
  };
  testing::GraphRig rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string pdf = bytes(rig.graph->billPdfMakers().receipt(sale(), c.format, c.allCopies, c.upiQr));
    expectSound(pdf);
    const auto sizes = tools::pageSizes(pdf);
    ASSERT_EQ(sizes.size(), c.pages);
    EXPECT_NEAR(sizes[0].width, c.width, 0.01);
    const std::string text = tools::withoutSpaces(tools::pageText(pdf));
    EXPECT_EQ(text.find("Scantopay:sharma@upi") != std::string::npos, c.upiQr);
    // The graph's zone is India's: 18:31 UTC is a minute past midnight.
    EXPECT_NE(text.find("09/03/202600:01"), std::string::npos) << text;
  }
}

struct ImageRow {
  int page = 0, width = 0, height = 0;
  friend bool operator==(const ImageRow&, const ImageRow&) = default;
};

// The pictures pdfimages lists, soft masks left out.
std::vector<ImageRow> images(const std::string& pdf) {
  std::istringstream listing(tools::runOnPdf(pdf, {"pdfimages", "-list", "{}"}).out);
  std::vector<ImageRow> rows;
  std::string line;
  while (std::getline(listing, line)) {
    std::istringstream fields(line);
    ImageRow row;
    std::string number, type;
    if (fields >> row.page >> number >> type >> row.width >> row.height && type == "image") rows.push_back(row);
  }
  return rows;
}

TEST(BillPdfMakers, AStoredJpegLogoPrintsOnTheReceipt) {
  SKIP_WITHOUT_TOOL("pdfimages");
  tamvio::testing::offscreenApplication();
  QImage logo(60, 30, QImage::Format_RGB32);
  logo.fill(QColor(200, 30, 30));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(logo));
  auto bill = sale();
  bill.shop.logo = jpeg.toBase64().toStdString();
  testing::GraphRig rig;
  const std::string pdf = bytes(rig.graph->billPdfMakers().receipt(bill, BillFormat::roll80, false, true));
  expectSound(pdf);
  EXPECT_EQ(images(pdf), (std::vector<ImageRow>{{1, 60, 30}}));
}

}  // namespace
}  // namespace tamvio::app
