#include "core/picture/picture.h"

#include <algorithm>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace tamvio::core {

namespace {

// Ceiling for a picked file: far above any logo or phone photo, far below
// what could exhaust memory before the decoder even starts.
constexpr qsizetype maxSourceBytes = 40 * 1024 * 1024;
// Decoded pixels may take at most this many megabytes (a 48-megapixel photo).
constexpr int allocationLimitMb = 192;
// Base64 of `maxPictureBytes` is 109,228 characters; refuse text much larger
// than that before decoding it.
constexpr std::size_t maxStoredTextLength = 112 * 1024;
constexpr int sizeLimits[] = {400, 300, 200, 100};
constexpr int jpegQuality = 82;

std::optional<QImage> decoded(const QByteArray& bytes) {
  if (bytes.isEmpty() || bytes.size() > maxSourceBytes) return std::nullopt;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(allocationLimitMb);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return image;
}

// The longer side made `limit` with the aspect kept (the shorter side rounded,
// at least one pixel); smooth scaling averages the source pixels.
QImage fitted(const QImage& image, int limit) {
  const int width = image.width();
  const int height = image.height();
  if (width <= limit && height <= limit) return image;
  const auto scaledSide = [limit](int side, int longer) {
    return std::max(1, static_cast<int>((static_cast<long long>(side) * limit * 2 + longer) / (2LL * longer)));
  };
  const QSize size = width >= height ? QSize(limit, scaledSide(height, width)) : QSize(scaledSide(width, height), limit);
  return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray jpeg(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(jpegQuality);
  if (!writer.write(image)) return {};
  return bytes;
}

// PNG at the strongest compression: Qt's PNG writer maps quality 0 to zlib
// level 9 (its "compression" option does not mean the zlib level, so it is
// left alone). Qt lets libpng pick the row filters adaptively and has no way
// to force the Paeth filter.
QByteArray png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.setQuality(0);
  if (!writer.write(image)) return {};
  return bytes;
}

// Transparent parts become white, as JPEG has no transparency.
QImage onWhite(const QImage& image) {
  QImage canvas(image.size(), QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  painter.drawImage(0, 0, image);
  painter.end();
  return canvas;
}

std::optional<std::string> fits(const QByteArray& bytes) {
  if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) > maxPictureBytes) return std::nullopt;
  return bytes.toBase64().toStdString();
}

}  // namespace

std::optional<std::string> shrinkPicture(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(maxSourceBytes)) return std::nullopt;
  std::optional<QImage> image = decoded(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!image) return std::nullopt;
  QImage current = *image;
  for (int limit : sizeLimits) {
    current = fitted(current, limit);
    if (auto asPng = fits(png(current))) return asPng;
    if (auto asJpeg = fits(jpeg(onWhite(current)))) return asJpeg;
  }
  return std::nullopt;
}

std::optional<QImage> storedPicture(std::string_view base64) {
  if (base64.empty() || base64.size() > maxStoredTextLength) return std::nullopt;
  const QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(
      QByteArray(base64.data(), static_cast<qsizetype>(base64.size())), QByteArray::AbortOnBase64DecodingErrors);
  if (!result) return std::nullopt;
  return decoded(*result);
}

}  // namespace tamvio::core
