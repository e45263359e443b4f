#pragma once
// Linear barcodes for printed labels: EAN-13 and Code 128 bars as vector
// shapes made by zint, and a block that draws them with the code printed
// under them in the document's own fonts (zint's text would not be).
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "print/block.h"
#include "print/style.h"

namespace tamvio::print {

enum class Symbology { ean13, code128 };

// A code the symbology cannot carry: for EAN-13 anything but 13 digits with
// the right check digit; for Code 128 characters outside Latin-1, or a code
// too long for one symbol.
class BarcodeError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct Barcode {
  Symbology symbology = Symbology::code128;
  std::string code;  // as given; printed under the bars
  // The bars without quiet zones: the label around them keeps the space
  // clear, and every point of the width goes to the bars. EAN-13 guard bars
  // are as long as the others, the code being printed below all of them.
  Shapes bars;
  int modules = 0;  // the symbol's width in modules (narrowest bar or space)

  // The width of one module when the bars are drawn `width` wide.
  double moduleWidth(double width) const { return modules > 0 ? width / modules : 0; }
};

// BarcodeError when zint refuses the code.
Barcode barcode(Symbology symbology, std::string_view code);

struct BarcodeLook {
  double width = 0;                    // of the bars, narrowed to the room when that is less
  double maxHeight = 0;                // bars and code together
  std::optional<TextStyle> text = {};  // the code under the bars, shrunk to their width; none: bars only
};

// Fills the room it is given, up to `maxHeight`, centred in it both ways;
// the code's line is taken from the bottom and the bars get the rest. Its
// natural height is zero, so that it never pushes a fixed label's texts out:
// grow it in a column, or fix its height.
Block barcodeBlock(const Barcode& barcode, const BarcodeLook& look);

}  // namespace tamvio::print
