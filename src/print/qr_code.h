#pragma once
// QR codes as vector shapes for printed documents: the dark modules as
// rectangles, drawn by `shapes()` at any size without blurring.
#include <string_view>

#include "print/block.h"

namespace tamvio::print {

// The QR code of a UTF-8 text, without a quiet zone. std::invalid_argument
// when the text does not fit in a QR code.
Shapes qrCode(std::string_view text);

}  // namespace tamvio::print
