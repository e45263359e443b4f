#include "core/picture/picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>

#include <cstdint>
#include <random>

namespace tamvio::core {
namespace {

QByteArray encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.write(image);
  return bytes;
}

std::string asBytes(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

QImage decodeBase64(const std::string& text) {
  return QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(text)));
}

// A smooth picture compresses well as PNG.
QImage gradient(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
  }
  return image;
}

// Noise, like a detailed photograph: far beyond 80 KB as PNG. The pixels in
// columns before `clearColumns` are fully transparent.
QImage noise(int width, int height, int clearColumns = 0) {
  std::mt19937 random(7);
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto v = random();
      image.setPixel(x, y, x < clearColumns ? qRgba(0, 0, 0, 0) : qRgba(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, 255));
    }
  }
  return image;
}

bool isPng(const std::string& base64) { return base64.rfind("iVBORw0KGgo", 0) == 0; }
bool isJpeg(const std::string& base64) { return base64.rfind("/9j/", 0) == 0; }

std::size_t decodedSize(const std::string& base64) {
  return static_cast<std::size_t>(QByteArray::fromBase64(QByteArray::fromStdString(base64)).size());
}

TEST(ShrinkPicture, KeepsASmallPictureAtItsSizeAsPng) {
  const auto result = shrinkPicture(asBytes(encode(gradient(300, 200), "png")));
  ASSERT_TRUE(result);
  EXPECT_TRUE(isPng(*result));
  EXPECT_EQ(decodeBase64(*result).size(), QSize(300, 200));
}

TEST(ShrinkPicture, FitsTheLongerSideToTheFirstLimitKeepingTheAspect) {
  const auto tall = shrinkPicture(asBytes(encode(gradient(1200, 1600), "jpeg")));
  ASSERT_TRUE(tall);
  EXPECT_EQ(decodeBase64(*tall).size(), QSize(300, 400));
  const auto wide = shrinkPicture(asBytes(encode(gradient(1000, 333), "png")));
  ASSERT_TRUE(wide);
  EXPECT_EQ(decodeBase64(*wide).size(), QSize(400, 133));
}

TEST(ShrinkPicture, APhotoTooLargeAsPngComesBackAsJpegWithinTheLimit) {
  const auto result = shrinkPicture(asBytes(encode(noise(800, 600), "png")));
  ASSERT_TRUE(result);
  EXPECT_TRUE(isJpeg(*result));
  EXPECT_LE(decodedSize(*result), maxPictureBytes);
  const QImage image = decodeBase64(*result);
  EXPECT_LE(std::max(image.width(), image.height()), 400);
  EXPECT_EQ(image.width() * 3, image.height() * 4);  // 4:3 kept
}

TEST(ShrinkPicture, TransparentPartsOfAJpegResultAreWhite) {
  const auto result = shrinkPicture(asBytes(encode(noise(400, 400, 200), "png")));
  ASSERT_TRUE(result);
  ASSERT_TRUE(isJpeg(*result));
  const QColor clear = decodeBase64(*result).pixelColor(50, 200);
  EXPECT_GE(clear.red(), 245);
  EXPECT_GE(clear.green(), 245);
  EXPECT_GE(clear.blue(), 245);
}

TEST(ShrinkPicture, BytesThatAreNoPictureGiveNothing) {
  const QByteArray png = encode(gradient(64, 64), "png");
  struct Case {
    const char* label;
    std::string bytes;
  };
  const std::vector<Case> cases{
      {"empty", ""},
      {"text", "this is not a picture at all"},
      {"cut PNG", asBytes(png.left(png.size() / 3))},
      {"PNG signature only", asBytes(png.left(8))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(shrinkPicture(c.bytes));
  }
}

// A PNG whose header claims 60000 x 60000 pixels (about 14 GB decoded), with
// correct checksums: refused by the allocation limit, not attempted.
std::uint32_t crc32(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(ShrinkPicture, RefusesAPictureThatWouldTakeTooMuchMemory) {
  QByteArray png = encode(gradient(16, 16), "png");
  // IHDR data starts at byte 16: width, height, then 5 more bytes; its CRC follows.
  const auto putBigEndian = [&png](int at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
  };
  putBigEndian(16, 60000);
  putBigEndian(20, 60000);
  putBigEndian(29, crc32(png.mid(12, 17)));
  EXPECT_FALSE(shrinkPicture(asBytes(png)));
}

TEST(StoredPicture, DecodesWhatShrinkPictureStored) {
  const auto stored = shrinkPicture(asBytes(encode(gradient(120, 80), "png")));
  ASSERT_TRUE(stored);
  const auto image = storedPicture(*stored);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), QSize(120, 80));
}

TEST(StoredPicture, RefusesTextThatIsTooLongNotBase64OrNoPicture) {
  struct Case {
    const char* label;
    std::string text;
  };
  const std::vector<Case> cases{
      {"empty", ""},
      {"far beyond the stored size", std::string(200'000, 'A')},
      {"not Base64", "@@@ not base64 @@@"},
      {"Base64 of text", QByteArray("hello, world").toBase64().toStdString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(storedPicture(c.text));
  }
}

}  // namespace
}  // namespace tamvio::core
