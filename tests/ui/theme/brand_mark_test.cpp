#include "ui/theme/brand_mark.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

#include "ui/theme/colour_mix.h"

namespace tamvio::ui::theme {
namespace {

TEST(Mix, InterpolatesEveryChannelAlphaIncluded) {
  EXPECT_EQ(mix(0xFF1F2B7A, kBlack, 0.0), 0xFF1F2B7Au);
  EXPECT_EQ(mix(0xFF1F2B7A, kBlack, 1.0), kBlack);
  EXPECT_EQ(mix(0x00000000, 0xFFFFFFFF, 0.5), 0x80808080u);
  // 0x1F * 0.55 = 17.05, 0x2B * 0.55 = 23.65, 0x7A * 0.55 = 67.1
  EXPECT_EQ(mix(0xFF1F2B7A, kBlack, 0.45), qRgb(17, 24, 67));
}

TEST(BrandRamp, FollowsItsStops) {
  EXPECT_EQ(brandRampColourAt(0.0).rgba(), 0xFFFFFFFFu);
  EXPECT_EQ(brandRampColourAt(1.0).rgba(), 0xFFF7C64Fu);
  EXPECT_EQ(brandRampColourAt(1.5).rgba(), 0xFFF7C64Fu);
  EXPECT_EQ(brandRampColourAt(0.14).rgba(), 0xFFFFFAE4u);
  // Halfway between the stops at 0.14 and 0.3.
  EXPECT_EQ(brandRampColourAt(0.22).rgba(), mix(0xFFFFFAE4, 0xFFFFF4C8, 0.5));
}

QImage markImage(bool ring) { return brandMarkPixmap(128, ring).toImage().convertToFormat(QImage::Format_ARGB32); }

TEST(BrandMark, PaintsARoundedTileWithTheGoldInitial) {
  const QImage plain = markImage(false);
  ASSERT_EQ(plain.size(), QSize(128, 128));
  // Outside the rounded corner nothing is painted; inside, the blue tile.
  EXPECT_EQ(qAlpha(plain.pixel(1, 1)), 0);
  const QRgb tile = plain.pixel(20, 64);
  EXPECT_EQ(qAlpha(tile), 255);
  EXPECT_GT(qBlue(tile), qRed(tile) + 60);
  // The stem of the initial is light.
  EXPECT_GT(qRed(plain.pixel(50, 80)), 200);
  // The ring lightens the tile's edge and nothing else.
  const QImage ringed = markImage(true);
  EXPECT_GT(qRed(ringed.pixel(64, 2)), qRed(plain.pixel(64, 2)) + 40);
  EXPECT_EQ(ringed.pixel(20, 64), plain.pixel(20, 64));
}

TEST(BrandMark, IconHoldsTheUsualSizes) {
  const QIcon icon = brandMarkIcon();
  for (int size : {16, 32, 256}) EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size)) << size;
}

TEST(BrandLogo, SizesItsWordFromTheMark) {
  BrandLogo logo(46, true);
  EXPECT_DOUBLE_EQ(logo.wordFontSize(), 28.52);
  EXPECT_NEAR(logo.initialBox(), 21.1, 0.05);
  EXPECT_EQ(logo.accessibleName(), "Tamvio");
  logo.resize(logo.sizeHint());
  EXPECT_DOUBLE_EQ(logo.wordScale(), 1.0);
}

TEST(BrandLogo, ShrinksItsWordInANarrowSpaceAndKeepsTheMark) {
  BrandLogo logo(46, false);
  const QSize full = logo.sizeHint();
  logo.resize(full.width() / 2 + 40, full.height());
  EXPECT_GT(logo.wordScale(), 0.0);
  EXPECT_LT(logo.wordScale(), 1.0);
  QImage image(logo.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  logo.render(&image);
  // The mark is drawn whole at its size: its tile colour near its right edge.
  const int middle = logo.height() / 2;
  EXPECT_GT(qBlue(image.pixel(43, middle)), qRed(image.pixel(43, middle)) + 40);
  // Wider than needed: the word never grows.
  logo.resize(full.width() * 2, full.height());
  EXPECT_DOUBLE_EQ(logo.wordScale(), 1.0);
}

}  // namespace
}  // namespace tamvio::ui::theme
