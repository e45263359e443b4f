// Stored pictures read for printing: only strict Base64 of a PNG or JPEG of
// a size printed documents take, its colours and transparency kept.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QtEndian>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/printing/stored_pictures.h"
#include "pdf_tools.h"
#include "print/block.h"
#include "print/document.h"
#include "print/print_error.h"
#include "../../widget_test_application.h"

namespace tamvio::app {
namespace {

std::string base64(const QByteArray& bytes) { return bytes.toBase64().toStdString(); }

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
  return bytes;
}

QImage filled(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
  char length[4];
  qToBigEndian(static_cast<quint32>(data.size()), length);
  png.append(length, 4);
  const QByteArray typed = QByteArray(type, 4) + data;
  png.append(typed);
  char crc[4];
  qToBigEndian(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                          static_cast<uInt>(typed.size()))),
               crc);
  png.append(crc, 4);
}

// A well-formed PNG of `width` × `height` black grey pixels whose data holds
// `rows` rows: with fewer rows than its height, a small file claiming a
// picture a decoder would allocate far more for.
QByteArray claimedPng(quint32 width, quint32 height, quint32 rows) {
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray header(13, '\0');
  qToBigEndian(width, header.data());
  qToBigEndian(height, header.data() + 4);
  header[8] = 8;  // bits per sample; colour type 0: grey
  appendChunk(png, "IHDR", header);
  const QByteArray data(static_cast<qsizetype>(width + 1) * rows, '\0');  // each row: filter 0, then its pixels
  appendChunk(png, "IDAT", qCompress(data).mid(4));  // qCompress puts the length before the zlib stream
  appendChunk(png, "IEND", {});
  return png;
}

// The picture alone on a page, rendered in grey: the value at its centre.
int greyAtCentre(const print::Picture& picture) {
  print::Document document({"Picture"});
  document.add({.format = {100, 100}, .content = {print::picture(picture, 50)}});
  const print::Fonts fonts;
  return print::testing::render(document.render(fonts), 1).at(50, 25);
}

TEST(PrintablePicture, ReadsPngAndJpegWithTheirSizeColourAndTransparency) {
  tamvio::testing::offscreenApplication();
  SKIP_WITHOUT_TOOL("pdftoppm");
  struct Case {
    const char* label;
    QByteArray bytes;
    int width, height;
    int grey;  // on white: red 76, blue 29, blue at half cover 142
  };
  const std::vector<Case> cases = {
      {"an opaque red PNG", encoded(filled(30, 20, QColor(255, 0, 0)), "png"), 30, 20, 76},
      {"a half-transparent blue PNG", encoded(filled(30, 20, QColor(0, 0, 255, 128)), "png"), 30, 20, 142},
      {"a red JPEG", encoded(filled(40, 10, QColor(255, 0, 0)).convertToFormat(QImage::Format_RGB32), "jpeg"), 40,
       10, 76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const print::Picture picture = printablePicture(base64(c.bytes));
    EXPECT_EQ(picture.width(), c.width);
    EXPECT_EQ(picture.height(), c.height);
    EXPECT_NEAR(greyAtCentre(picture), c.grey, 6);
  }
}

TEST(PrintablePicture, RefusesWhatIsNotTheBase64OfAPngOrJpegItCanPrint) {
  tamvio::testing::offscreenApplication();
  const std::string png = base64(encoded(filled(8, 8, Qt::red), "png"));
  struct Case {
    const char* label;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"nothing", ""},
      {"text that is not Base64", "not a picture!"},
      {"Base64 broken by a line", png.substr(0, 12) + "\n" + png.substr(12)},
      {"a GIF, which the decoders could read", "R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="},
      {"a BMP", base64(encoded(filled(8, 8, Qt::red), "bmp"))},
      {"a PNG cut inside its header", base64(encoded(filled(8, 8, Qt::red), "png").left(20))},
      {"a PNG claiming 60000 × 60000 pixels", base64(claimedPng(60000, 60000, 4))},
      {"a whole PNG one column over the printed limit", base64(claimedPng(4097, 4096, 4096))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(printablePicture(c.text), print::PictureError);
  }
}

}  // namespace
}  // namespace tamvio::app
