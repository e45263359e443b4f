#include "app/printing/stored_pictures.h"

#include <string>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include "print/print_error.h"

namespace tamvio::app {
namespace {

// Far above any stored picture (they are kept under 80 KB), low enough to
// refuse before decoding anything.
constexpr std::size_t maxTextLength = 1024 * 1024;
// The largest picture printed (print::maxPicturePixels) as 32-bit pixels,
// with room for the decoder's own copy.
constexpr int allocationLimitMb = 160;

constexpr QByteArrayView pngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr QByteArrayView jpegSignature("\xFF\xD8\xFF", 3);

const char* formatOf(const QByteArray& bytes) {
  if (bytes.startsWith(pngSignature)) return "png";
  if (bytes.startsWith(jpegSignature)) return "jpeg";
  return nullptr;
}

}  // namespace

print::Picture printablePicture(std::string_view base64) {
  if (base64.size() > maxTextLength) throw print::PictureError("the stored picture is too large");
  const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
      QByteArray(base64.data(), static_cast<qsizetype>(base64.size())), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.isEmpty()) throw print::PictureError("the stored picture is not Base64");
  const char* format = formatOf(decoded.decoded);
  if (format == nullptr) throw print::PictureError("the stored picture is neither PNG nor JPEG");

  QBuffer buffer;
  buffer.setData(decoded.decoded);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);  // the signature chose the decoder
  reader.setAllocationLimit(allocationLimitMb);
  reader.setAutoTransform(true);  // a JPEG's own orientation
  // The size from the header alone: a small file may claim an enormous picture.
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) throw print::PictureError("the stored picture has no size");
  if (static_cast<long long>(size.width()) * size.height() > print::maxPicturePixels) {
    throw print::PictureError("the stored picture is too large to print");
  }
  QImage image = reader.read();
  if (image.isNull()) {
    throw print::PictureError("the stored picture does not decode: " + reader.errorString().toStdString());
  }
  image.convertTo(QImage::Format_RGBA8888);  // straight alpha, bytes in RGBA order
  const auto rowBytes = static_cast<std::size_t>(image.width()) * 4;
  std::string pixels;
  pixels.reserve(rowBytes * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
  }
  return print::Picture::rgba(image.width(), image.height(), pixels);
}

}  // namespace tamvio::app
