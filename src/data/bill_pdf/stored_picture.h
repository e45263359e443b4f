#pragma once
// Pictures stored on the shop's record (logo, signature) as Base64 text,
// made printable by the bill layouts.
#include <functional>
#include <string_view>

#include "print/picture.h"

namespace tamvio::data::bill_pdf {

// A stored picture (Base64 text) made printable; raises for text that is not
// Base64 or bytes that are not a picture.
using StoredPicture = std::function<tamvio::print::Picture(std::string_view base64)>;

// Stored PNG pictures; PictureError for anything else. The application passes
// its own reader, which also takes JPEG.
tamvio::print::Picture storedPng(std::string_view base64);

}  // namespace tamvio::data::bill_pdf
