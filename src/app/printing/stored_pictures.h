#pragma once
// Pictures stored on the shop's record (the logo, the signature) made
// printable. The text comes from the business record and so from any device
// by sync: it is read as strict Base64, only PNG and JPEG are decoded (known
// by their bytes, whatever they claim to be), and the decoder runs under a
// memory limit.
#include <string_view>

#include "print/picture.h"

namespace tamvio::app {

// The stored picture as pixels for printed documents. print::PictureError
// for text that is not Base64, bytes that are neither PNG nor JPEG, a picture
// of more than print::maxPicturePixels, and one that does not decode.
print::Picture printablePicture(std::string_view base64);

}  // namespace tamvio::app
