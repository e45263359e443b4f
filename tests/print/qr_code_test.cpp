// QR codes drawn as vector shapes, read back from the rendered page.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "pdf_tools.h"
#include "print/qr_code.h"
#include "print_test_support.h"

namespace tamvio::print {
namespace {

TEST(PrintQrCode, ReadsBackAtTheSizeItIsDrawn) {
  SKIP_WITHOUT_TOOL("zbarimg");
  SKIP_WITHOUT_TOOL("pdftoppm");
  const std::string link = "upi://pay?pa=shop%40upi&pn=Sharma+Stores&am=1234.50&cu=INR&tn=INV-0012";
  const Shapes code = qrCode(link);
  EXPECT_EQ(code.width, code.height);
  EXPECT_FALSE(code.rects.empty());
  for (const double side : {90.0, 110.0}) {
    SCOPED_TRACE(side);
    const std::string pdf = testing::renderSections(
        {{.format = PageFormat::roll(mm(72)).withMargins(Insets::all(10)), .content = {shapes(code, side, side).width(side)}}});
    EXPECT_EQ(testing::barcodes(pdf, 1), std::vector<std::string>{link});
    // The code fills its square: dark at both far corners' finder patterns.
    const testing::Grey page = testing::render(pdf, 1);
    EXPECT_LT(page.at(11, 11), 128);
    EXPECT_LT(page.at(10 + static_cast<int>(side) - 2, 11), 128);
    EXPECT_GT(page.at(10 + static_cast<int>(side) + 3, 11), 128);
  }
}

TEST(PrintQrCode, TextTooLongForAnyCode) {
  EXPECT_THROW(qrCode(std::string(8000, 'x')), std::invalid_argument);
}

}  // namespace
}  // namespace tamvio::print
