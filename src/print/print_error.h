#pragma once
// Failures of the document layer, apart from wrong use of its interface
// (std::invalid_argument).
#include <stdexcept>

namespace tamvio::print {

// Bytes that are not a picture this layer draws.
class PictureError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The PDF could not be made (cairo refused, a document without sections).
class PdfError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace tamvio::print
