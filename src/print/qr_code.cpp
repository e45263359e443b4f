/*
 * Encodes a text with zint and copies the vector rectangles it yields into a `Shapes` value that
 * no longer depends on zint.
 */
#include "print/qr_code.h"

#include <zint.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace tamvio::print {

Shapes qrCode(std::string_view text) {
  const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
  if (!symbol) throw std::bad_alloc();
  symbol->symbology = BARCODE_QRCODE;
  symbol->input_mode = UNICODE_MODE;
  const int encoded =
      ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  // Codes below `ZINT_ERROR` are warnings and pass.
  if (encoded >= ZINT_ERROR) throw std::invalid_argument(std::string("QR code: ") + symbol->errtxt);
  if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || symbol->vector == nullptr)
    throw std::invalid_argument(std::string("QR code: ") + symbol->errtxt);
  Shapes shapes{.width = symbol->vector->width, .height = symbol->vector->height, .rects = {}};
  // The list belongs to the symbol, which is freed on return, so each rectangle is copied. The
  // size and rectangles share zint's units, which drawing scales later.
  for (const zint_vector_rect* rect = symbol->vector->rectangles; rect != nullptr; rect = rect->next)
    shapes.rects.push_back({rect->x, rect->y, rect->width, rect->height});
  return shapes;
}

}  // namespace tamvio::print
